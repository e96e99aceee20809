#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_lib.h"
#include "model/model.h"

TEST(FlowLib, equations_of_state_against_published_values) {
  // Check values of the 1980 equation of state at the surface: 35 psu and 5 deg C, and
  // pure water at 0 deg C (standard mean ocean water) and near its maximum at 4 deg C.
  EXPECT_NEAR(WATER_DENSITY_UNESCO(5.0f, 35.0f), 1027.67547f, 0.002f);
  EXPECT_NEAR(WATER_DENSITY_UNESCO(0.0f, 0.0f), 999.842594f, 0.001f);
  EXPECT_NEAR(WATER_DENSITY_UNESCO(4.0f, 0.0f), 999.975f, 0.002f);
  EXPECT_GT(WATER_DENSITY_UNESCO(4.0f, 0.0f), WATER_DENSITY_UNESCO(0.0f, 0.0f));
  EXPECT_GT(WATER_DENSITY_UNESCO(4.0f, 0.0f), WATER_DENSITY_UNESCO(8.0f, 0.0f));
  EXPECT_NEAR(WATER_DENSITY_UNESCO(15.0f, 35.0f), 1025.97f, 0.01f);
  for (float t : {0.0f, 10.0f, 25.0f})
    for (float s : {0.0f, 20.0f, 35.0f}) EXPECT_EQ(WATER_DENSITY_FOFONOFF(t, s), WATER_DENSITY_UNESCO(t, s));
  // Eckart at 0 deg C and no salt: 1000 P0 / (lambda + 0.698 P0).
  EXPECT_NEAR(WATER_DENSITY_EKART(0.0f, 0.0f), 1000.0f * 5890.0f / (1779.5f + 0.698f * 5890.0f), 0.01f);
  EXPECT_NEAR(WATER_DENSITY_EKART(15.0f, 35.0f), WATER_DENSITY_UNESCO(15.0f, 35.0f), 0.5f);
  // The simplified law about 35 ppt agrees with the full one near 35 ppt.
  EXPECT_FLOAT_EQ(WATER_DENSITY_CROWLEY(0.0f, 35.0f), 1028.14f);
  EXPECT_NEAR(WATER_DENSITY_CROWLEY(15.0f, 35.0f), WATER_DENSITY_UNESCO(15.0f, 35.0f), 0.02f);
}

TEST(FlowLib, viscosity_of_water) {
  // Fresh water at 20 deg C: 1.0035e-6 m2/s in the engineering tables.
  EXPECT_NEAR(WATER_VISCOSITY_KINEMATIC(20.0f), 1.0035e-6f, 0.002e-6f);
  EXPECT_NEAR(WATER_VISCOSITY_KINEMATIC(0.0f), 1.793e-6f, 1e-12f);
  // Sea water of 15 deg C and 35 ppt: dynamic viscosity near 1.21e-3 kg/(m s).
  EXPECT_NEAR(WATER_VISCOSITY_DYNAMIC(15.0f, 35.0f), 1.2118e-3f, 1e-6f);
  EXPECT_NEAR(WATER_VISCOSITY_DYNAMIC(15.0f, 35.0f) / WATER_DENSITY_UNESCO(15.0f, 35.0f), 1.1812e-6f, 1e-10f);
  EXPECT_LT(WATER_VISCOSITY_DYNAMIC(25.0f, 35.0f), WATER_VISCOSITY_DYNAMIC(5.0f, 35.0f));
}

TEST(FlowLib, coriolis_parameter) {
  const float omega = static_cast<float>(2.0 * M_PI / 86400.0);
  EXPECT_EQ(CORIOLIS_FPLANE(0.0f), 0.0f);
  EXPECT_NEAR(CORIOLIS_FPLANE(90.0f), 2.0f * omega, 1e-11f);
  EXPECT_NEAR(CORIOLIS_FPLANE(-30.0f), -omega, 1e-11f);
  Array1<float> y(3), fc(3);
  y(1) = -1000.0f, y(2) = 0.0f, y(3) = 5000.0f;
  CORIOLIS_BETAPLANE(y, 0.0f, 0.0f, fc);
  const float beta = 2.0f * omega / 6371000.0f;  // 2.2829e-11 1/(m s) at the equator
  EXPECT_NEAR(beta, 2.2829e-11f, 1e-15f);
  EXPECT_EQ(fc(2), 0.0f);
  EXPECT_NEAR(fc(1), -1000.0f * beta, 1e-15f);
  EXPECT_NEAR(fc(3), 5000.0f * beta, 1e-15f);
}

TEST(FlowLib, streamline_curvature_of_rotation_and_uniform_flow) {
  // Solid-body rotation u = -w y, v = w x: streamlines are circles of radius r.
  const float w = 0.3f;
  struct Point {
    float x, y;
  };
  for (const Point p : {Point{2.0f, 0.0f}, Point{0.0f, 5.0f}, Point{-3.0f, 4.0f}}) {
    const float u = -w * p.y, v = w * p.x;
    const float r = std::hypot(p.x, p.y);
    EXPECT_NEAR(STREAMWISE_CURVATURE(u, v, u * u + v * v, 0.0f, -w, w, 0.0f), 1.0f / r, 1e-5f);
    // Clockwise rotation turns the other way.
    EXPECT_NEAR(STREAMWISE_CURVATURE(-u, -v, u * u + v * v, 0.0f, w, -w, 0.0f), -1.0f / r, 1e-5f);
  }
  EXPECT_EQ(STREAMWISE_CURVATURE(1.0f, 0.5f, 1.25f, 0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(STREAMWISE_CURVATURE(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  // Below 1 mm/s the denominator stays at 1e-9.
  EXPECT_NEAR(STREAMWISE_CURVATURE(1e-4f, 0.0f, 1e-8f, 0.0f, 0.0f, 1.0f, 0.0f), 1e-8f / 1e-9f, 1e-4f);
}

TEST(FlowLib, wet_cells_are_counted_over_active_and_ghost_cells) {
  Model m;
  m.geo.NCELLS = 3;
  m.geo.NCELLSD = 5;
  m.flow.IWET.allocate(5, 0);
  EXPECT_EQ(NUMBER_WET_CELLS(m), 0);
  m.flow.IWET(1) = 1, m.flow.IWET(2) = 2, m.flow.IWET(5) = 1;  // a flag other than 1 is not wet here
  EXPECT_EQ(NUMBER_WET_CELLS(m), 2);
  Model empty;
  EXPECT_EQ(NUMBER_WET_CELLS(empty), 0);
}
