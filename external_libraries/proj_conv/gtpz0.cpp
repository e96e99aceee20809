// The transformation drivers: one point from one coordinate system to another.
//
// Input coordinates are scaled to the internal unit of the input system, turned into
// geographic radians by the input projection's inverse, projected by the output
// projection's forward and scaled to the output unit. Each projection is initialised
// on every call; a routine whose zone code is unchanged keeps its constants and
// returns at once.
#include <cstdlib>

#include "proj_conv/proj_conv.h"

namespace {

void scale(const std::array<double, 2>& p, double f, std::array<double, 2>& out) {
  out[0] = p[0] * f;
  out[1] = p[1] * f;
}

// Packed degrees-minutes-seconds of an angle in radians.
double packed_of_radians(double angle) {
  DMS_PRINT rec;
  RADDZ0(angle, rec);
  return DMSPZ0(rec);
}

// Unit factors of both sides; the failing side's status, 0 when both exist.
int unit_factors(int unit_in, int sysunit_in, int sysunit_out, int unit_out, double& f_in, double& f_out,
                 int status_in, int status_out) {
  int flag = 0;
  UNTFZ0(unit_in, sysunit_in, f_in, flag);
  if (flag != 0) return status_in;
  UNTFZ0(sysunit_out, unit_out, f_out, flag);
  if (flag != 0) return status_out;
  return 0;
}

// What sets the two drivers apart.
struct Driver {
  int base;          // 1000 for GTPZ0: its statuses are 1001..1008, those of GTRNZ0 1..8
  int no_routine;    // status of a system without a routine
  int utm_routine;   // routine of system 1
  bool spheroids;    // spheroid codes: compared in the shortcut, selected for systems from 3
};

void drive(PROJ_CONV_DEF& pc, const Driver& d, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
           PROJ_PARAMS& PARAM_IN, int UNIT_IN, int& SPH_IN, std::array<double, 2>& COORD_OUT, int SYS_OUT,
           int ZONE_OUT, PROJ_PARAMS& PARAM_OUT, int UNIT_OUT, int& SPH_OUT, int& STATUS) {
  const int z = std::abs(ZONE_IN);
  if (SYS_IN < 0 || SYS_IN >= PROJ_SYSTEMS) { STATUS = d.base + 1; return; }
  if (SYS_OUT < 0 || SYS_OUT >= PROJ_SYSTEMS) { STATUS = d.base + 2; return; }
  if (UNIT_IN < 0 || UNIT_IN > 4) { STATUS = d.base + 3; return; }
  if (UNIT_OUT < 0 || UNIT_OUT > 4) { STATUS = d.base + 4; return; }

  double f_in = 0.0, f_out = 0.0;
  STATUS = unit_factors(UNIT_IN, SYSUNT[static_cast<std::size_t>(SYS_IN)], SYSUNT[static_cast<std::size_t>(SYS_OUT)],
                        UNIT_OUT, f_in, f_out, d.base + 5, d.base + 6);
  if (STATUS != 0) return;
  std::array<double, 2> p;
  scale(COORD_IN, f_in, p);

  // The same system, zone and spheroid on both sides: units only.
  if (SYS_IN == SYS_OUT && z == ZONE_OUT && ZONE_IN > 0 && (!d.spheroids || SPH_OUT == SPH_IN)) {
    scale(p, f_out, COORD_OUT);
    return;
  }
  const auto routine = [&](int sys) { return PROJ_ROUTINE_OF(pc, sys == 1 ? d.utm_routine : sys); };

  // Input side: projected coordinates to geographic radians.
  if (SYS_IN != 0) {
    if (z <= 60 && SYS_IN != 1) { STATUS = d.base + 7; return; }
    pc.CUR_SYSTEM = SYS_IN;
    if (d.spheroids && SYS_IN > 2) SPHDZ0(pc, SPH_IN, PARAM_IN(1), PARAM_IN(2));
    PROJ_ROUTINE* r = routine(SYS_IN);
    if (!r) { STATUS = d.no_routine; return; }
    if (SYS_IN == 1 && d.spheroids && (z != 0 || PARAM_IN(1) == 0.0)) {
      // A UTM zone gives its central meridian and, by its sign, the hemisphere.
      PARAM_IN(1) = (6.0 * z - 183.0) * 1.0e6;
      PARAM_IN(2) = ZONE_IN >= 0 ? 40.0e6 : -40.0e6;
    }
    r->INIT(pc, SYS_IN == 1 ? ZONE_IN : z, PARAM_IN);
    if (pc.PROJ_ERROR != 0) { STATUS = pc.PROJ_ERROR; return; }
    r->INVERSE(pc, p, COORD_OUT);
    STATUS = pc.PROJ_ERROR;
    if (STATUS != 0) return;
    if (SYS_OUT == 0) {
      scale(COORD_OUT, f_out, COORD_OUT);
      return;
    }
    p = COORD_OUT;
  }

  if (SYS_IN == 0 && SYS_OUT == 0) {
    scale(p, f_out, COORD_OUT);
    STATUS = 0;
    return;
  }

  // Output side: geographic radians to the output projection.
  if (ZONE_OUT <= 60 && SYS_OUT != 1) { STATUS = d.base + 8; return; }
  pc.CUR_SYSTEM = SYS_OUT;
  if (d.spheroids && SYS_OUT > 2) SPHDZ0(pc, SPH_OUT, PARAM_OUT(1), PARAM_OUT(2));
  PROJ_ROUTINE* r = routine(SYS_OUT);
  if (!r) { STATUS = d.no_routine; return; }
  if (SYS_OUT == 1 && d.spheroids) {
    // UTM takes the point's longitude for a zone 0 and its latitude's sign for the
    // hemisphere.
    PARAM_OUT(1) = packed_of_radians(p[0]);
    PARAM_OUT(2) = p[1];
  }
  r->INIT(pc, ZONE_OUT, PARAM_OUT);
  if (pc.PROJ_ERROR != 0) { STATUS = pc.PROJ_ERROR; return; }
  r->FORWARD(pc, p, COORD_OUT);
  STATUS = pc.PROJ_ERROR;
  scale(COORD_OUT, f_out, COORD_OUT);
}

}  // namespace

void GTPZ0(PROJ_CONV_DEF& pc, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
           PROJ_PARAMS& PARAM_IN, int UNIT_IN, int& SPH_IN, int MSG_FLAG, int PARAM_FLAG,
           std::array<double, 2>& COORD_OUT, int SYS_OUT, int ZONE_OUT, PROJ_PARAMS& PARAM_OUT, int UNIT_OUT,
           int& SPH_OUT, int& STATUS) {
  pc.MSG_FLAG = MSG_FLAG;
  pc.PARAM_FLAG = PARAM_FLAG;
  pc.CUR_SYSTEM = SYS_IN;
  // The first call makes Clarke 1866 the default ellipsoid.
  if (!pc.FIRST_CALL_DONE) {
    int code = 0;
    double p1 = 0.0, p2 = 0.0;
    SPHDZ0(pc, code, p1, p2);
    pc.FIRST_CALL_DONE = true;
  }
  SPH_OUT = std::abs(SPH_OUT);
  SPH_IN = std::abs(SPH_IN);
  static constexpr Driver GTPZ0_RULES = {1000, PROJ_NO_ROUTINE, 1, true};
  drive(pc, GTPZ0_RULES, COORD_IN, SYS_IN, ZONE_IN, PARAM_IN, UNIT_IN, SPH_IN, COORD_OUT, SYS_OUT, ZONE_OUT,
        PARAM_OUT, UNIT_OUT, SPH_OUT, STATUS);
}

void GTRNZ0(PROJ_CONV_DEF& pc, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
            PROJ_PARAMS& PARAM_IN, int UNIT_IN, std::array<double, 2>& COORD_OUT, int SYS_OUT, int ZONE_OUT,
            PROJ_PARAMS& PARAM_OUT, int UNIT_OUT, int& STATUS) {
  pc.CUR_SYSTEM = SYS_IN;
  int no_spheroid_in = 0, no_spheroid_out = 0;
  static constexpr Driver GTRNZ0_RULES = {0, PROJ_NO_ROUTINE_GTRN, PROJ_ROUTINE_PJ01, false};
  drive(pc, GTRNZ0_RULES, COORD_IN, SYS_IN, ZONE_IN, PARAM_IN, UNIT_IN, no_spheroid_in, COORD_OUT, SYS_OUT,
        ZONE_OUT, PARAM_OUT, UNIT_OUT, no_spheroid_out, STATUS);
}
