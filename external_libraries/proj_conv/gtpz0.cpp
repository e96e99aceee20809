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

  const int z = std::abs(ZONE_IN);
  SPH_OUT = std::abs(SPH_OUT);
  SPH_IN = std::abs(SPH_IN);

  if (SYS_IN < 0 || SYS_IN >= PROJ_SYSTEMS) { STATUS = 1001; return; }
  if (SYS_OUT < 0 || SYS_OUT >= PROJ_SYSTEMS) { STATUS = 1002; return; }
  if (UNIT_IN < 0 || UNIT_IN > 4) { STATUS = 1003; return; }
  if (UNIT_OUT < 0 || UNIT_OUT > 4) { STATUS = 1004; return; }

  double f_in = 0.0, f_out = 0.0;
  STATUS = unit_factors(UNIT_IN, SYSUNT[static_cast<std::size_t>(SYS_IN)], SYSUNT[static_cast<std::size_t>(SYS_OUT)],
                        UNIT_OUT, f_in, f_out, 1005, 1006);
  if (STATUS != 0) return;
  std::array<double, 2> p;
  scale(COORD_IN, f_in, p);

  // The same system, zone and spheroid on both sides: units only.
  if (SYS_IN == SYS_OUT && z == ZONE_OUT && ZONE_IN > 0 && SPH_OUT == SPH_IN) {
    scale(p, f_out, COORD_OUT);
    return;
  }

  // Input side: projected coordinates to geographic radians.
  if (SYS_IN != 0) {
    if (z <= 60 && SYS_IN != 1) { STATUS = 1007; return; }
    pc.CUR_SYSTEM = SYS_IN;
    if (SYS_IN > 2) SPHDZ0(pc, SPH_IN, PARAM_IN(1), PARAM_IN(2));
    PROJ_ROUTINE* r = PROJ_ROUTINE_OF(pc, SYS_IN);
    if (!r) { STATUS = PROJ_NO_ROUTINE; return; }
    if (SYS_IN == 1) {
      // A UTM zone gives its central meridian and, by its sign, the hemisphere.
      if (z != 0 || PARAM_IN(1) == 0.0) {
        PARAM_IN(1) = (6.0 * z - 183.0) * 1.0e6;
        PARAM_IN(2) = ZONE_IN >= 0 ? 40.0e6 : -40.0e6;
      }
      r->INIT(pc, ZONE_IN, PARAM_IN);
    } else {
      r->INIT(pc, z, PARAM_IN);
    }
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
  if (ZONE_OUT <= 60 && SYS_OUT != 1) { STATUS = 1008; return; }
  pc.CUR_SYSTEM = SYS_OUT;
  if (SYS_OUT > 2) SPHDZ0(pc, SPH_OUT, PARAM_OUT(1), PARAM_OUT(2));
  PROJ_ROUTINE* r = PROJ_ROUTINE_OF(pc, SYS_OUT);
  if (!r) { STATUS = PROJ_NO_ROUTINE; return; }
  if (SYS_OUT == 1) {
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

void GTRNZ0(PROJ_CONV_DEF& pc, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
            PROJ_PARAMS& PARAM_IN, int UNIT_IN, std::array<double, 2>& COORD_OUT, int SYS_OUT, int ZONE_OUT,
            PROJ_PARAMS& PARAM_OUT, int UNIT_OUT, int& STATUS) {
  // Its own copy of the internal units of the systems.
  static constexpr std::array<int, PROJ_SYSTEMS> SYSUNT_GTRN = SYSUNT;
  const int z = std::abs(ZONE_IN);
  pc.CUR_SYSTEM = SYS_IN;

  if (SYS_IN < 0 || SYS_IN >= PROJ_SYSTEMS) { STATUS = 1; return; }
  if (SYS_OUT < 0 || SYS_OUT >= PROJ_SYSTEMS) { STATUS = 2; return; }
  if (UNIT_IN < 0 || UNIT_IN > 4) { STATUS = 3; return; }
  if (UNIT_OUT < 0 || UNIT_OUT > 4) { STATUS = 4; return; }

  double f_in = 0.0, f_out = 0.0;
  STATUS = unit_factors(UNIT_IN, SYSUNT_GTRN[static_cast<std::size_t>(SYS_IN)],
                        SYSUNT_GTRN[static_cast<std::size_t>(SYS_OUT)], UNIT_OUT, f_in, f_out, 5, 6);
  if (STATUS != 0) return;
  std::array<double, 2> p;
  scale(COORD_IN, f_in, p);

  if (SYS_IN == SYS_OUT && z == ZONE_OUT && ZONE_IN > 0) {
    scale(p, f_out, COORD_OUT);
    return;
  }

  const auto routine = [](int sys) { return sys == 1 ? PROJ_ROUTINE_PJ01 : sys; };
  if (SYS_IN != 0) {
    if (z <= 60 && SYS_IN != 1) { STATUS = 7; return; }
    pc.CUR_SYSTEM = SYS_IN;
    PROJ_ROUTINE* r = PROJ_ROUTINE_OF(pc, routine(SYS_IN));
    if (!r) { STATUS = PROJ_NO_ROUTINE_GTRN; return; }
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

  if (ZONE_OUT <= 60 && SYS_OUT != 1) { STATUS = 8; return; }
  pc.CUR_SYSTEM = SYS_OUT;
  PROJ_ROUTINE* r = PROJ_ROUTINE_OF(pc, routine(SYS_OUT));
  if (!r) { STATUS = PROJ_NO_ROUTINE_GTRN; return; }
  r->INIT(pc, ZONE_OUT, PARAM_OUT);
  if (pc.PROJ_ERROR != 0) { STATUS = pc.PROJ_ERROR; return; }
  r->FORWARD(pc, p, COORD_OUT);
  STATUS = pc.PROJ_ERROR;
  scale(COORD_OUT, f_out, COORD_OUT);
}
