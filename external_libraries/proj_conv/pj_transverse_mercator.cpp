// Transverse Mercator on the ellipsoid (system 9) and the Universal Transverse Mercator
// built on it (system 1, and the older form that GTRNZ0 uses).
//
// Snyder's series (Professional Paper 1395, (8-9), (8-10) forward, (8-17), (8-18)
// inverse) with the three-term meridian distance of MLFNZ0 and a footpoint latitude
// found by iteration. Within a few degrees of the central meridian the series agree
// with the exact projection to a few centimetres, the truncation of the meridian
// series being the larger part.
//
// A UTM routine keeps a transverse Mercator of its own: an initialisation of system 9
// (or of the other UTM routine) never changes what a UTM routine converts with.
#include "proj_conv/proj_routine.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int TM_FOOTPOINT_STEPS = 6;

class PJ09Z0 : public PJ_ROUTINE<PJ09Z0> {
 public:
  PJ09Z0() : PJ_ROUTINE("PJ09Z0", 8, 91, 92, 94) {}
  static constexpr int NO_CONVERGENCE = 95;
  // Parameters with which the projection is undefined (k0 = 0, e^2 >= 1).
  static constexpr int BAD_PARAMETERS = 96;

  // The same zone keeps its state unless another semi-major axis is given.
  bool KEEPS(const PROJ_PARAMS& params) const { return params(1) == 0.0 || params(1) == c_.a; }

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    const PJ_ELLIPSOID el = PJ_ELLIPSOID_OF(pc, b(1), b(2));
    Const c;
    c.a = el.A;
    c.es = el.ES;
    c.k0 = b(3);
    if (!(c.k0 != 0.0) || !(c.es < 1.0)) {
      fail(pc, BAD_PARAMETERS, PJ_INPUT_ERROR);
      return false;
    }
    c.esp = c.es / (1.0 - c.es);
    c.lon0 = PAKRZ0(b(5));
    c.lat0 = PAKRZ0(b(6));
    c.x0 = b(7);
    c.y0 = b(8);
    c.e0 = E0FNZ0(c.es);
    c.e1 = E1FNZ0(c.es);
    c.e2 = E2FNZ0(c.es);
    c.ml0 = c.a * MLFNZ0(c.e0, c.e1, c.e2, c.lat0);
    PROJ_PRINT_LISTING(pc, {heading("TRANSVERSE MERCATOR"), PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID =", c.a),
                            PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         =", c.es, 12, 9),
                            PJ_NUMBER_LINE(" SCALE FACTOR AT C. MERIDIAN  =", c.k0, 9, 6),
                            PJ_ANGLE_LINE(" LONGITUDE OF C. MERIDIAN     = ", c.lon0),
                            PJ_ANGLE_LINE(" LATITUDE OF ORIGIN           = ", c.lat0),
                            PJ_LENGTH_LINE(" FALSE EASTING                =", c.x0),
                            PJ_LENGTH_LINE(" FALSE NORTHING               =", c.y0)});
    params(1) = c.a;
    params(2) = c.es;
    c_ = c;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    double dlon = geog[0] - c_.lon0;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double lat = geog[1];
    const double sinphi = std::sin(lat), cosphi = std::cos(lat);
    const double al = cosphi * dlon, als = al * al;
    const double c = c_.esp * cosphi * cosphi;
    const double tq = std::tan(lat), t = tq * tq;
    const double n = c_.a / std::sqrt(1.0 - c_.es * sinphi * sinphi);
    const double ml = c_.a * MLFNZ0(c_.e0, c_.e1, c_.e2, lat);
    proj[0] = c_.x0 + c_.k0 * n * al *
                          (1.0 + als / 6.0 * (1.0 - t + c + als / 20.0 * (5.0 - 18.0 * t + t * t + 72.0 * c -
                                                                         58.0 * c_.esp)));
    proj[1] = c_.y0 + c_.k0 * (ml - c_.ml0 +
                               n * tq * (als * (0.5 + als / 24.0 * (5.0 - t + 9.0 * c + 4.0 * c * c +
                                                                    als / 30.0 * (61.0 - 58.0 * t + t * t +
                                                                                  600.0 * c - 330.0 * c_.esp)))));
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const double x = proj[0] - c_.x0, y = proj[1] - c_.y0;
    const double mu = (c_.ml0 + y / c_.k0) / c_.a;
    // Footpoint latitude: the inverse of the meridian series.
    double phi = mu;
    bool settled = false;
    for (int i = 1; i <= TM_FOOTPOINT_STEPS; ++i) {
      const double dphi = (mu + c_.e1 * std::sin(2.0 * phi) - c_.e2 * std::sin(4.0 * phi)) / c_.e0 - phi;
      phi += dphi;
      if (std::fabs(dphi) <= PJ_EPSLN) {
        settled = true;
        break;
      }
    }
    if (!settled) {
      PJ_FAIL(pc, NO_CONVERGENCE,
              {" ERROR PI09Z0", " LATITUDE FAILED TO CONVERGE AFTER" + fmt_i(TM_FOOTPOINT_STEPS, 3) + " ITERATIONS"});
      return;
    }
    pc.PROJ_ERROR = 0;
    if (std::fabs(phi) >= PJ_HALF_PI) {
      geog = {c_.lon0, y >= 0.0 ? PJ_HALF_PI : -PJ_HALF_PI};
      return;
    }
    const double sinphi = std::sin(phi), cosphi = std::cos(phi), tanphi = std::tan(phi);
    const double c = c_.esp * cosphi * cosphi, cs = c * c;
    const double t = tanphi * tanphi, ts = t * t;
    const double con = 1.0 - c_.es * sinphi * sinphi;
    const double n = c_.a / std::sqrt(con);
    const double r = n * (1.0 - c_.es) / con;
    const double d = x / (n * c_.k0), ds = d * d;
    const double lat =
        phi - (n * tanphi * ds / r) *
                  (0.5 - ds / 24.0 *
                             (5.0 + 3.0 * t + 10.0 * c - 4.0 * cs - 9.0 * c_.esp -
                              ds / 30.0 * (61.0 + 90.0 * t + 298.0 * c + 45.0 * ts - 252.0 * c_.esp - 3.0 * cs)));
    double lon = c_.lon0 + d *
                               (1.0 - ds / 6.0 *
                                          (1.0 + 2.0 * t + c -
                                           ds / 20.0 * (5.0 - 2.0 * c + 28.0 * t - 3.0 * cs + 8.0 * c_.esp + 24.0 * ts))) /
                               cosphi;
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  struct Const {
    double a = 0, es = 0, esp = 0, k0 = 0, lon0 = 0, lat0 = 0, x0 = 0, y0 = 0, e0 = 0, e1 = 0, e2 = 0, ml0 = 0;
  } c_;
};

// Universal Transverse Mercator: zone 1..60 with central meridian 6 zone - 183 degrees,
// scale 0.9996, false easting 500 km and a false northing of 10 000 km in the southern
// hemisphere. PJ1AZ0 (system 1 of GTPZ0) takes the ellipsoid from positions 14 and 15
// and a negative zone for the south; the older PJ01Z0 (GTRNZ0) always the default
// ellipsoid, and refuses negative zones.
class UTM_ROUTINE : public PROJ_ROUTINE_KIND<UTM_ROUTINE> {
 public:
  explicit UTM_ROUTINE(bool older) : older_(older) {}

  std::string_view NAME() const override { return older_ ? "PJ01Z0" : "PJ1AZ0"; }

  void INIT(PROJ_CONV_DEF& pc, int zone, PROJ_PARAMS& params) override {
    pc.PROJ_ERROR = 0;
    // The same zone keeps its state for the same axis and hemisphere: the hemisphere is
    // that of the zone's sign on input and of the point on output.
    if (INIT_ZONE != 0 && INIT_ZONE == zone && (params(2) < 0.0) == south_ &&
        (older_ || params(14) == axis_given_))
      return;
    PROJ_PARAMS& b = pc.PARAM_BUF;
    b(1) = params(1);
    b(2) = params(2);
    b(14) = params(14);
    b(15) = params(15);
    INIT_ZONE = 0;
    setup(pc, older_ ? zone : std::abs(zone));
  }

  void INIT_FILE(PROJ_CONV_DEF& pc, std::istream& unit, PROJ_PARAMS&) override {
    pc.PROJ_ERROR = 0;
    int zone = 0;
    PROJ_PARAMS record;
    if (!PROJ_READ_PARAM_RECORD(unit, zone, record)) {
      message(pc, 12, {std::string(PJ_MISSING)});
      return;
    }
    pc.PARAM_BUF = record;
    if (INIT_ZONE != 0 && INIT_ZONE == zone) return;
    setup(pc, zone);
  }

  void FORWARD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) override {
    if (INIT_ZONE == 0) {
      message(pc, 13, {std::string(PJ_MISSING)});
      return;
    }
    pc.PROJ_ERROR = 0;
    tm_.FORWARD(pc, geog, proj);
  }

  void INVERSE(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) override {
    if (INIT_ZONE == 0) {
      message(pc, 14, {std::string(PJ_MISSING)});
      return;
    }
    pc.PROJ_ERROR = 0;
    tm_.INVERSE(pc, proj, geog);
  }

 private:
  // The older routine's messages carry its heading; those of PJ1AZ0 are one line.
  void message(PROJ_CONV_DEF& pc, int code, std::vector<std::string> lines) const {
    if (older_) lines.insert(lines.begin(), " ERROR PJ01Z0");
    PJ_FAIL(pc, code, lines);
  }

  void setup(PROJ_CONV_DEF& pc, int z) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    if (z == 0) {
      // The zone of the longitude in position 1.
      const double lon = PAKRZ0(b(1)) * 57.29577951308232;
      z = static_cast<int>(std::floor((lon + 180.0) / 6.0)) + 1;
      while (z > 60) z -= 60;
      while (z < 1) z += 60;
    }
    if (z < 1 || z > 60) {
      message(pc, 11, {" ILLEGAL ZONE NO : " + fmt_i(z, 10)});
      return;
    }
    DMS_PRINT meridian;
    RADDZ0((6.0 * z - 183.0) * 0.0174532925199433, meridian);
    PROJ_PARAMS tm;
    tm(1) = older_ ? 0.0 : b(14);
    tm(2) = older_ ? 0.0 : b(15);
    tm(3) = 0.9996;
    tm(5) = DMSPZ0(meridian);
    tm(7) = 500000.0;
    const bool south = b(2) < 0.0;
    tm(8) = south ? 10000000.0 : 0.0;
    // The transverse Mercator's initialisation overwrites the parameter buffer.
    const double axis_given = b(14);
    // The zone's own transverse Mercator is derived anew, whatever it held.
    const int flag = pc.PARAM_FLAG;
    pc.PARAM_FLAG = 1;
    tm_.INIT_ZONE = 0;
    tm_.INIT(pc, z, tm);
    pc.PARAM_FLAG = flag;
    if (pc.PROJ_ERROR != 0) return;
    if (older_) {
      PROJ_PRINT_LISTING(pc, {" INITIALIZATION PARAMETERS (U T M PROJECTION)", " ZONE = " + fmt_i(z, 2)});
    } else {
      PROJ_PRINT_LISTING(pc, {" INITIALIZATION PARAMETERS (U T M PROJECTION)", " ZONE = " + fmt_i(z, 3),
                              PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID = ", tm(1)),
                              PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         = ", tm(2), 18, 15),
                              PJ_NUMBER_LINE(" SCALE FACTOR AT C. MERIDIAN  = ", 0.9996, 9, 6),
                              " LONGITUDE OF CENTRAL MERIDIAN= " + DMS_TEXT(meridian),
                              PJ_LENGTH_LINE(" FALSE EASTING                = ", 500000.0),
                              PJ_LENGTH_LINE(" FALSE NORTHING               = ", tm(8))});
    }
    axis_given_ = axis_given;
    south_ = south;
    INIT_ZONE = z;
  }

  bool older_;
  double axis_given_ = 0.0;  // position 14 of the last successful initialisation
  bool south_ = false;       // and its hemisphere
  PJ09Z0 tm_;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_TRANSVERSE_MERCATOR() { return std::make_unique<PJ09Z0>(); }
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_UTM(bool older_form) { return std::make_unique<UTM_ROUTINE>(older_form); }
