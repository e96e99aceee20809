// Water running onto a dry bed through the implicit step: a cell wets only with the
// water its faces bring, so the volume is kept as in a closed basin, and the front
// advances as the fluxes carry it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "flow/flow_imp.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Water held by every cell, wet or dry: its level above its bed (a dry cell's level
// never lies below its bed here, since the bed is flat and dry cells start on it).
double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    v += (static_cast<double>(m.flow.P(i)) / m.flow.GRAV - m.geo.ZB(i)) * m.geo.AREAP(i);
  return v;
}

}  // namespace

// A 1 m deep reservoir (x < 300 m) released onto a dry flat bed, frictionless, 10 m
// cells and 0.5 s steps. Ritter's solution has its tip at x0 + 2 c0 t, c0 = sqrt(g h0),
// and its depth h at x0 + (2 c0 - 3 sqrt(g h)) t. A cell passes water on only once it
// holds the drying depth, so the front of the run is where Ritter's depth falls to the
// drying depth: 2 m behind the tip at 20 s with 1 mm, 42 m behind it with the default
// 0.05 m. Checked at 10 s and 20 s: the farthest cell holding water within three cells
// of that point; and, since water enters a dry cell only through its faces, after
// every step the volume the cells hold kept as a closed basin keeps it: to the
// round-off of single-precision levels of 1 m over the 180 cells, well below 1e-6.
TEST(Wetting, a_dam_break_onto_a_dry_bed_follows_ritter_and_keeps_its_water) {
  struct Case {
    const char* card;  // the drying-depth card, or none for the default
    double hdry;
  };
  for (const Case c : {Case{"DRYING_DEPTH 0.001\n", 0.001}, Case{"", 0.05}}) {
    SCOPED_TRACE(c.hdry);
    CapturedMessages cap;
    const int nx = 60, ny = 3;
    const double dx = 10.0, dt = 0.5, x0 = 300.0, h0 = 1.0, g = 9.81, c0 = std::sqrt(g * h0);
    const fs::path dir = scratch_dir("imp_dambreak");
    std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                       "\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n";
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) grid += "0.0 ";
      grid += "\n";
    }
    write_file(dir / "dam.cart", grid + "GRID_DEPTHS_END\n");
    write_file(dir / "basin.tavcards",
               "GRID_FILE dam.cart\nHYDRO_TIMESTEP 0.5 sec\nDURATION_RUN 20.0 sec\nMANNINGS_N_CONSTANT 0.0\n"
               "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\n" +
                   std::string(c.card) + "END_PARAMETERS\n");
    auto mp = prestart_basin(dir);
    Model& m = *mp;
    const GEO_DEF& geo = m.geo;
    ASSERT_FLOAT_EQ(m.flow.HDRY, static_cast<float>(c.hdry));
    start_level(m, [&](float x, float) { return x < x0 ? h0 : 0.0; });
    const double v0 = volume(m);
    ASSERT_NEAR(v0, x0 * ny * dx * h0, 1e-3);

    for (int n = 1; n <= 40; ++n) {
      TIMING(m);
      FLOW_IMP(m);
      FLOW_UPDATE(m);
      EXPECT_NEAR(volume(m), v0, 1e-6 * v0) << "step " << n;
      if (n % 20 != 0) continue;
      const double t = n * dt;
      double front = 0.0;  // east face of the farthest cell holding water
      for (int i = 1; i <= geo.NCELLS; ++i)
        if (m.flow.P(i) / m.flow.GRAV - geo.ZB(i) > 0.0) front = std::max(front, geo.X(i) + 0.5 * dx);
      EXPECT_NEAR(front, x0 + (2.0 * c0 - 3.0 * std::sqrt(g * c.hdry)) * t, 3.0 * dx) << "t = " << t << " s";
    }
  }
}
