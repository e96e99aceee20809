// The transformation drivers: argument checks and their statuses, the unit shortcut,
// and how a projection routine is driven (spheroid
// selection, the UTM parameters, the re-initialisation rule, error codes and units),
// shown with a small test projection plugged into the package state.
#include <gtest/gtest.h>

#include <cmath>

#include "proj_conv/proj_conv.h"
#include "support/test_support.h"

namespace {

constexpr double PI = 3.141592653589793;

// Plate carree on the axis of position 1: x = a lon, y = a lat. Initialises again
// only for another zone, refuses a negative position 3 (code 181) and counts its
// initialisations.
class PlateCarree : public PROJ_ROUTINE_KIND<PlateCarree> {
 public:
  std::string_view NAME() const override { return "PJ18Z0"; }
  void INIT(PROJ_CONV_DEF& pc, int zone, PROJ_PARAMS& params) override {
    pc.PROJ_ERROR = 0;
    last_zone = zone;
    last_params = params;
    if (INIT_ZONE != 0 && INIT_ZONE == zone) return;
    if (params(3) < 0.0) {
      PROJ_PRINT_ERROR(pc, {" ERROR PJ18Z0", " INPUT DATA ERROR"});
      pc.PROJ_ERROR = 181;
      return;
    }
    pc.PARAM_BUF(1) = params(1);
    a = params(1) > 0.0 ? params(1) : pc.REF_SPHERE_RADIUS;
    ++inits;
    PROJ_PRINT_LISTING(pc, {" INITIALIZATION PARAMETERS (TEST PROJECTION)"});
    params(1) = a;
    INIT_ZONE = zone;
  }
  void INIT_FILE(PROJ_CONV_DEF& pc, std::istream& unit, PROJ_PARAMS& params) override {}
  void FORWARD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) override {
    pc.PROJ_ERROR = 0;
    if (std::fabs(geog[1]) > 1.5) {
      pc.PROJ_ERROR = 183;
      proj = {1.0, 1.0};
      return;
    }
    proj = {a * geog[0], a * geog[1]};
  }
  void INVERSE(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) override {
    pc.PROJ_ERROR = 0;
    geog = {proj[0] / a, proj[1] / a};
  }
  double a = 0.0;
  int inits = 0;
  int last_zone = 0;
  PROJ_PARAMS last_params;
};

PlateCarree& plug(PROJ_CONV_DEF& pc, int system) {
  pc.ROUTINES[static_cast<std::size_t>(system)].P = std::make_unique<PlateCarree>();
  return static_cast<PlateCarree&>(*pc.ROUTINES[static_cast<std::size_t>(system)].P);
}

struct Side {
  int sys, zone, unit, sph;
};

int convert(PROJ_CONV_DEF& pc, const std::array<double, 2>& in, Side i, Side o, std::array<double, 2>& out,
            PROJ_PARAMS& pin, PROJ_PARAMS& pout, int flags = 1) {
  int status = -1;
  GTPZ0(pc, in, i.sys, i.zone, pin, i.unit, i.sph, flags, flags, out, o.sys, o.zone, pout, o.unit, o.sph, status);
  return status;
}

}  // namespace

TEST(Gtpz0, rejected_arguments_leave_the_output_untouched) {
  struct Case {
    Side in, out;
    int status, gtrn;
  };
  const Case cases[] = {
      {{22, 0, 2, 0}, {0, 0, 4, 0}, 1001, 1},    {{0, 0, 4, 0}, {-1, 0, 2, 0}, 1002, 2},
      {{0, 0, 5, 0}, {0, 0, 4, 0}, 1003, 3},     {{0, 0, 4, 0}, {0, 0, 6, 0}, 1004, 4},
      {{2, 3301, 4, 0}, {0, 0, 4, 0}, 1005, 5},  {{0, 0, 4, 0}, {0, 0, 2, 0}, 1006, 6},
      {{9, 30, 2, 0}, {0, 0, 4, 0}, 1007, 7},    {{0, 0, 4, 0}, {9, 30, 2, 0}, 1008, 8},
      {{0, 0, 0, 0}, {18, -61, 2, 0}, 1008, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    CapturedMessages cap;
    PROJ_CONV_DEF pc;
    PROJ_PARAMS pin, pout;
    std::array<double, 2> out = {-7.0, -7.0};
    EXPECT_EQ(convert(pc, {0.5, 0.25}, c.in, c.out, out, pin, pout), c.status);
    EXPECT_EQ(out, (std::array<double, 2>{-7.0, -7.0}));
    int status = -1;
    out = {-7.0, -7.0};
    GTRNZ0(pc, {0.5, 0.25}, c.in.sys, c.in.zone, pin, c.in.unit, out, c.out.sys, c.out.zone, pout, c.out.unit,
           status);
    EXPECT_EQ(status, c.gtrn);
    EXPECT_EQ(cap.screen(), "");
  }
}

TEST(Gtpz0, units_alone_take_the_shortcut) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PROJ_PARAMS pin, pout;
  std::array<double, 2> out{};
  // State plane feet to metres in one zone: only the factor, no routine is made.
  EXPECT_EQ(convert(pc, {1000.0, -2000.0}, {2, 3301, 1, 0}, {2, 3301, 2, 0}, out, pin, pout), 0);
  EXPECT_DOUBLE_EQ(out[0], 1000.0 * 0.3048006096012192);
  EXPECT_DOUBLE_EQ(out[1], -2000.0 * 0.3048006096012192);
  EXPECT_EQ(pc.ROUTINES[2].P, nullptr);
  // Geographic degrees to radians, zones 0 (not the shortcut, the same factor).
  EXPECT_EQ(convert(pc, {-81.5, 30.0}, {0, 0, 4, 0}, {0, 0, 0, 0}, out, pin, pout), 0);
  EXPECT_DOUBLE_EQ(out[0], -81.5 * 0.0174532925199433);
  EXPECT_DOUBLE_EQ(out[1], 30.0 * 0.0174532925199433);
  // Other spheroids on the two sides: no shortcut, the point goes through the zone's
  // routine and back.
  EXPECT_EQ(convert(pc, {1000.0, 0.0}, {2, 3301, 1, 0}, {2, 3301, 2, 8}, out, pin, pout), 0);
  EXPECT_NE(pc.ROUTINES[2].P, nullptr);
  EXPECT_NEAR(out[0], 1000.0 * 0.3048006096012192, 1e-4);
  EXPECT_NEAR(out[1], 0.0, 1e-4);
  // The spheroid codes are replaced by their absolute values.
  int sph_in = -8, sph_out = -3, status = -1;
  GTPZ0(pc, {0.0, 0.0}, 0, 0, pin, 0, sph_in, 1, 1, out, 0, 0, pout, 0, sph_out, status);
  EXPECT_EQ(sph_in, 8);
  EXPECT_EQ(sph_out, 3);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Gtpz0, first_call_lists_the_default_spheroid_once) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PROJ_PARAMS pin, pout;
  std::array<double, 2> out{};
  convert(pc, {0.0, 0.0}, {0, 0, 4, 0}, {0, 0, 0, 0}, out, pin, pout, 0);
  EXPECT_EQ(cap.screen().rfind(" SPHEROID DEFAULT SET TO NUMBER  0\n", 0), 0u) << cap.screen();
  cap.clear_screen();
  convert(pc, {0.0, 0.0}, {0, 0, 4, 0}, {0, 0, 0, 0}, out, pin, pout, 0);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Gtpz0, a_projection_routine_is_driven_through_its_entries) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PlateCarree& pj = plug(pc, 18);
  PROJ_PARAMS pin, pout;
  pout(7) = 250.0;
  std::array<double, 2> out{};
  // Geographic degrees to the projection in feet: spheroid 0 fills the axis, the
  // routine initialises with the zone, and the result is scaled to the unit.
  EXPECT_EQ(convert(pc, {45.0, 30.0}, {0, 0, 4, 0}, {18, 61, 1, 0}, out, pin, pout, 0), 0);
  EXPECT_EQ(pj.last_zone, 61);
  EXPECT_EQ(pj.last_params(1), 6378206.4);
  EXPECT_EQ(pj.last_params(7), 250.0);
  EXPECT_EQ(pout(1), 6378206.4);  // written back into the caller's array
  EXPECT_NEAR(out[0], 6378206.4 * PI / 4.0 * 3.280833333333333, 1e-6);
  EXPECT_NEAR(out[1], 6378206.4 * PI / 6.0 * 3.280833333333333, 1e-6);
  EXPECT_NE(cap.screen().find(" INITIALIZATION PARAMETERS (TEST PROJECTION)"), std::string::npos);
  // The same zone again: no new initialisation, even with other parameters.
  cap.clear_screen();
  pout(1) = 6000000.0;
  EXPECT_EQ(convert(pc, {45.0, 30.0}, {0, 0, 4, 0}, {18, 61, 2, 0}, out, pin, pout, 0), 0);
  EXPECT_EQ(pj.inits, 1);
  EXPECT_NEAR(out[0], 6378206.4 * PI / 4.0, 1e-6);
  EXPECT_EQ(cap.screen(), "");
  // Another zone initialises again with the new parameters; a spheroid code fills only
  // an empty axis.
  EXPECT_EQ(convert(pc, {45.0, 30.0}, {0, 0, 4, 0}, {18, 62, 2, 0}, out, pin, pout), 0);
  EXPECT_EQ(pj.inits, 2);
  EXPECT_NEAR(out[0], 6000000.0 * PI / 4.0, 1e-6);
  // Projection to geographic through the inverse.
  EXPECT_EQ(convert(pc, {6000000.0 * PI / 4.0, 0.0}, {18, 62, 2, 0}, {0, 0, 4, 0}, out, pin, pout), 0);
  EXPECT_NEAR(out[0], 45.0, 1e-12);
  // The routine's own codes become the status; a failed initialisation keeps the zone.
  pout(3) = -1.0;
  EXPECT_EQ(convert(pc, {45.0, 30.0}, {0, 0, 4, 0}, {18, 63, 2, 0}, out, pin, pout), 181);
  EXPECT_EQ(pj.INIT_ZONE, 62);
  pout(3) = 0.0;
  EXPECT_EQ(convert(pc, {45.0, 89.0}, {0, 0, 4, 0}, {18, 62, 2, 0}, out, pin, pout), 183);
}

TEST(Gtpz0, utm_sides_get_their_meridian_and_hemisphere) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PlateCarree& utm = plug(pc, 1);
  PROJ_PARAMS pin, pout;
  std::array<double, 2> out{};
  // A southern input zone: the meridian of zone 17 and -40 degrees, packed.
  convert(pc, {0.0, 0.0}, {1, -17, 2, 0}, {0, 0, 4, 0}, out, pin, pout);
  EXPECT_EQ(utm.last_zone, -17);
  EXPECT_EQ(utm.last_params(1), -81000000.0);
  EXPECT_EQ(utm.last_params(2), -40000000.0);
  // An output side gets the point's longitude, packed, and its latitude.
  pout(1) = 0.0;
  convert(pc, {-75.5, -12.25}, {0, 0, 4, 0}, {1, 0, 2, 0}, out, pin, pout);
  EXPECT_NEAR(utm.last_params(1), -75030000.0, 1e-3);
  EXPECT_NEAR(utm.last_params(2), -12.25 * PI / 180.0, 1e-15);
  EXPECT_EQ(utm.last_zone, 0);
}

TEST(Gtpz0, the_package_state_copies_with_its_routines) {
  PROJ_CONV_DEF pc;
  PlateCarree& pj = plug(pc, 18);
  pj.INIT_ZONE = 64;
  PROJ_CONV_DEF copy = pc;
  ASSERT_NE(copy.ROUTINES[18].P, nullptr);
  EXPECT_NE(copy.ROUTINES[18].P.get(), pc.ROUTINES[18].P.get());
  EXPECT_EQ(copy.ROUTINES[18].P->INIT_ZONE, 64);
}
