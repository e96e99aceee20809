// Culverts through the program in every regime: a basin A held at a level by a string
// on its western column drains through a 1 m barrel into a large closed basin B whose
// level stays below the outlet, so the outfall is free. A's level rises through the
// part-full, submerging-inlet and submerged-inlet regimes; an adverse-slope barrel
// runs part full under a deep headwater; a barrel shape neither circle nor box stops the
// run. The discharges are read from the culvert line of each step, the levels from the
// solution file with h5py.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;
// A: columns 1..3, land: column 4, B: columns 5..20; 5 rows of 60 m cells; beds -3 m.
constexpr int NX = 20, NY = 5;
constexpr double DX = 60.0;
int id(int i, int j) { return (j - 1) * NX + i; }
const int BAY = id(3, 3), SEA = id(5, 3);

std::string grid() {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << NX << "\nGRID_NUMBER_CELLS_Y " << NY << "\nGRID_RESOLUTION_X " << DX
    << "\nGRID_RESOLUTION_Y " << DX << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= NY; ++j) {
    for (int i = 1; i <= NX; ++i) s << (i == 4 ? "-999 " : "3 ");
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// Still water at `a` in A and `b` in B.
std::string initial_levels(double a, double b) {
  std::ostringstream ic;
  ic << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << NX * NY << "\nNC " << NX * NY
     << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int j = 1; j <= NY; ++j)
    for (int i = 1; i <= NX; ++i) ic << (i == 4 ? 0 : 1) << "\n";
  for (int j = 1; j <= NY; ++j)
    for (int i = 1; i <= NX; ++i) ic << (i < 4 ? a : i == 4 ? 0.0 : b) << "\n";
  ic << "ENDDS\nBEGVEC\nND " << NX * NY << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int p = 0; p < NX * NY; ++p) ic << "0 0\n";
  ic << "ENDDS\n";
  return ic.str();
}

struct CulvertRun {
  ProcessResult r;
  std::vector<std::pair<long, double>> flow;  // (step end time in s, culvert line flow)
  std::vector<std::vector<double>> eta;       // the levels every 0.1 h, by full-grid id - 1
};

// A level curve (lines of hours and metres) into an XY series file; its first level.
double write_curve(const fs::path& file, const std::string& curve) {
  std::istringstream points(curve);
  int n = 0;
  double first = 0.0;
  for (double t, v; points >> t >> v; ++n)
    if (n == 0) first = v;
  write_file(file, "XYS 1 " + std::to_string(n) + " \"held\"\n" + curve);
  return first;
}

// A string of the cells of column i.
std::string column_cells(int i) {
  std::string cells;
  for (int j = 1; j <= NY; ++j) cells += std::to_string(id(i, j)) + " ";
  return std::to_string(NY) + "\n" + cells + "\n";
}

std::string level_string(int idnum, const char* series) {
  return "BOUNDARY_BEGIN\n CELLSTRING held.bid " + std::to_string(idnum) + "\n WSE_BEGIN\n  WSE_CURVE " + series +
         "\n  TIME_INTERP_ORDER 1\n WSE_END\nBOUNDARY_END\n";
}

// Runs `hours` in steps of 60 s with A held at the level of the curve `curve` (hours,
// metres) and starting at its first level, B starting at -1.8 m, and the culvert `barrel` (the fields of a flat culvert
// card after its two cells) from A's cell BAY to B's cell SEA. With a `sea_curve` B's
// east column is held at that curve's levels too, and B starts at its first level.
CulvertRun run_culvert(const std::string& tag, const std::string& barrel, const std::string& curve, double hours,
                       const std::string& sea_curve = "") {
  CulvertRun run;
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "case.cart", grid());
  write_file(dir / "held.bid", (sea_curve.empty() ? "1" : "2") + std::string(" strings\n") + column_cells(1) +
                                   (sea_curve.empty() ? "" : column_cells(NX)));
  const double a0 = write_curve(dir / "held.xys", curve);
  const double b0 = sea_curve.empty() ? -1.8 : write_curve(dir / "sea.xys", sea_curve);
  write_file(dir / "ic.dat", initial_levels(a0, b0));
  std::ostringstream cards;
  cards << "GRID_FILE case.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN " << hours
        << "\nINITIAL_CONDITION_FILE ic.dat\nTIME_LIST_1 1 0 " << hours << " 0.1\nWSE_OUT_TIMES_LIST 1\n"
        << level_string(1, "held.xys") << (sea_curve.empty() ? "" : level_string(2, "sea.xys")) << "CULVERT 1\n "
        << BAY << " " << SEA << " " << barrel << "\nEND_PARAMETERS\n";
  write_file(dir / "case.tavcards", cards.str());
  run.r = run_tav({"case.tavcards"}, dir);
  if (run.r.status != 0) return run;
  const std::regex step(R"(, time=\s*([-+0-9.E]+))"), flow(R"(^   Culvert    1 Flow\s+(\S+) m\^3/s$)");
  std::istringstream out(run.r.out);
  std::string line;
  long now = -1;
  while (std::getline(out, line)) {
    std::smatch mt;
    if (line.rfind("ntime=", 0) == 0 && std::regex_search(line, mt, step)) now = std::lround(std::stod(mt[1]));
    if (std::regex_search(line, mt, flow)) run.flow.emplace_back(now, std::stod(mt[1]));
  }
  if (!h5py_python().empty()) run.eta = out_test::steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  return run;
}

// The flow of the step ending at `hours`.
double flow_at(const CulvertRun& run, double hours) {
  const long s = std::lround(hours * 3600.0);
  for (const auto& [t, q] : run.flow)
    if (t == s) return q;
  ADD_FAILURE() << "no culvert line at " << hours << " h";
  return 0.0;
}

// Circular section at depth y of a barrel of radius r0: area and top width.
std::pair<double, double> circle_section(double r0, double y) {
  const double delta = y - r0, b = std::sqrt(r0 * r0 - delta * delta);
  const double alpha = M_PI - std::acos(delta / r0);
  return {alpha * r0 * r0 - (r0 - y) * b, 2.0 * b};
}

// Barrel of 1 m, 10 m long, inverts at -1 m, entry losses 0.5, exit losses 1.0,
// f 0.02, n 0.015.
const char* const LOSSES = " -1.0 -1.0 10 0.5 1.0 0.5 1.0 0.02 0.015 0 180";

}  // namespace

// A's level rises from -0.5 m to 2.3 m over 6 h, 8 mm a step, through every regime of a
// free outfall: critical flow at 0.6666 of the head, the depth of the largest discharge
// once that passes it, the inlet going under from 1.5 D over the invert, and the
// submerged inlet, Q = A sqrt(2 g (eu - zd - D) / (Ken + 1 + f L / (4 R))), at the top.
// For circular and box barrels every step's discharge is finite, the discharge moves by
// less than 5 % from one step to the next, its level rising by 8 mm, and the step is
// never halved; the part-full and submerged-inlet discharges follow their closed forms
// of the level of the culvert's cell.
TEST(StructCulvertRun, a_rising_headwater_runs_smoothly_through_every_regime) {
  struct Case {
    const char* what;
    int type;
    std::function<double(double)> part_full;  // critical discharge at depth y
    double area;
  };
  const Case cases[] = {
      {"circle", 1,
       [](double y) {
         const auto [a, t] = circle_section(0.5, y);
         return a * std::sqrt(G * a / t);
       },
       M_PI * 0.25},
      {"box", 2, [](double y) { return y * std::sqrt(G * y); }, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CulvertRun run = run_culvert(std::string("struct_culvert_rise_") + c.what,
                                       std::to_string(c.type) + " 0 1.0 1.0" + LOSSES, "0.0 -0.5\n6.0 2.3\n", 6.0);
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_EQ(run.r.out.find("Time Step Reduced"), std::string::npos) << run.r.out;
    ASSERT_EQ(run.flow.size(), 360u) << run.r.out;
    // From 10 minutes on, once the start from rest has passed.
    double last = 0.0;
    for (const auto& [t, q] : run.flow) {
      ASSERT_TRUE(std::isfinite(q)) << t << " s";
      if (t > 600) { EXPECT_NEAR(q, last, 0.05 * last) << t << " s"; }
      last = q;
    }
    EXPECT_GT(run.flow.back().second, 2.0 * run.flow[10].second);

    OUT_NEED_H5PY();
    ASSERT_EQ(run.eta.size(), 61u);
    int part = 0, inlet = 0;
    for (std::size_t k = 2; k < run.eta.size(); ++k) {
      const double hours = 0.1 * static_cast<double>(k), eu = run.eta[k][BAY - 1];
      ASSERT_LT(run.eta[k][SEA - 1], -1.0) << hours << " h";  // the outfall stays free
      const double q = flow_at(run, hours);
      if (eu < 0.3) {
        // Critical at 0.6666 of the head, below the largest-discharge depth of either.
        ++part;
        EXPECT_NEAR(q, c.part_full(0.6666 * (eu + 1.0)), 0.01 * q) << hours << " h";
      } else if (eu > 2.0) {
        ++inlet;
        const double closed = c.area * std::sqrt(2.0 * G * (eu + 1.0 - 1.0) / (0.5 + 1.0 + 0.02 * 10.0 / 1.0));
        EXPECT_NEAR(q, closed, 0.01 * closed) << hours << " h";
      }
    }
    EXPECT_GT(part, 10);
    EXPECT_GT(inlet, 3);
  }
}

// A box barrel under a headwater held at 1.5 m (its inlet 2.5 D under water) while the
// tailwater rises from -0.6 m to 0.8 m over 4 h, through the outlet soffit at 0 m,
// 6 mm a step, with an exit loss of 0.3 at the outlet: below the soffit the submerged
// inlet Q = A sqrt(2 g (eu - zd - D) / (Ken + 1 + f L / (4 R))), half a barrel height
// above it the full barrel Q = A sqrt(2 g (eu - ed) / (Ken + Kex + f L / (4 R))),
// which with Kex 0.3 passes sqrt(1.7 / 1.0) = 1.30 times as much at the same head.
// The discharge moves by less than 4 % from one step to the next throughout (the two
// laws' ratio spread over the 85 steps the tailwater takes to rise 0.5 m), the step is
// never halved, and on either side it follows its law at the levels of the two cells.
TEST(StructCulvertRun, a_rising_tailwater_takes_the_discharge_continuously_through_the_outlet_soffit) {
  const CulvertRun run = run_culvert("struct_culvert_soffit",
                                     "2 0 1.0 1.0 -1.0 -1.0 10 0.5 1.0 0.5 0.3 0.02 0.015 0 180", "0.0 1.5\n4.0 1.5\n",
                                     4.0, "0.0 -0.6\n4.0 0.8\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(run.r.out.find("Time Step Reduced"), std::string::npos) << run.r.out;
  ASSERT_EQ(run.flow.size(), 240u) << run.r.out;
  double last = 0.0;
  for (const auto& [t, q] : run.flow) {
    ASSERT_TRUE(std::isfinite(q)) << t << " s";
    if (t > 600) { EXPECT_NEAR(q, last, 0.04 * last) << t << " s"; }
    last = q;
  }

  OUT_NEED_H5PY();
  ASSERT_EQ(run.eta.size(), 41u);
  const double friction = 0.02 * 10.0 / (4.0 * 0.25);  // f L / (4 R), R = A / (2 (W + D))
  int inlet = 0, full = 0;
  for (std::size_t k = 2; k < run.eta.size(); ++k) {
    const double hours = 0.1 * static_cast<double>(k);
    const double eu = run.eta[k][BAY - 1], ed = run.eta[k][SEA - 1];
    const double q = flow_at(run, hours);
    if (ed < -0.05) {
      ++inlet;
      const double law = std::sqrt(2.0 * G * (eu - 0.0) / (0.5 + 1.0 + friction));
      EXPECT_NEAR(q, law, 0.01 * law) << hours << " h";
    } else if (ed > 0.55) {
      ++full;
      const double law = std::sqrt(2.0 * G * (eu - ed) / (0.5 + 0.3 + friction));
      EXPECT_NEAR(q, law, 0.01 * law) << hours << " h";
    }
  }
  EXPECT_GT(inlet, 10);
  EXPECT_GT(full, 3);
}

// A circle on an adverse slope, its inlet 2 m down and its outlet 0.2 m down, under a
// headwater held at 0.5 m with the outlet free: the critical depth of the 2.5 m head
// lies above the barrel, so its section is that of the largest discharge, 0.94 D, and
// the discharge the smaller of that section's critical discharge A sqrt(g A / T) and its
// friction discharge under the 0.7 m of head to the outlet invert (the tailwater below
// the invert gives the barrel no more head), from the first step and without halving it.
TEST(StructCulvertRun, an_adverse_slope_circle_runs_at_its_largest_part_full_discharge) {
  const CulvertRun run = run_culvert("struct_culvert_adverse",
                                     "1 0 1.0 1.0 -2.0 -0.2 10 0.5 1.0 0.5 1.0 0.02 0.015 0 180", "0.0 0.5\n1.0 0.5\n",
                                     1.0);
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(run.r.out.find("Time Step Reduced"), std::string::npos) << run.r.out;
  ASSERT_EQ(run.flow.size(), 60u);
  const double r0 = 0.5, y = 0.94;
  const auto [a, t] = circle_section(r0, y);
  const double wetted = 2.0 * (M_PI - std::acos((y - r0) / r0)) * r0;
  const double qc = a * std::sqrt(G * a / t);
  const double friction = 2.0 * G * 10.0 * 0.015 * 0.015 / std::pow(a / wetted, 1.3333);
  const double qf = a * std::sqrt(2.0 * G * 0.7 / (0.5 + 1.0 + friction));
  const double q = std::min(qc, qf);
  for (const auto& [s, v] : run.flow) {
    ASSERT_TRUE(std::isfinite(v)) << s << " s";
    EXPECT_LE(v, q * 1.001) << s << " s";
  }
  // Half way to the law's discharge at each evaluation: there after a few steps.
  for (std::size_t k = 10; k < run.flow.size(); ++k) EXPECT_NEAR(run.flow[k].second, q, 0.01 * q) << k;
}

// A flat culvert card whose barrel shape is neither 1 (circle) nor 2 (box) stops the
// run before it starts, naming the card, the culvert and the line of the shape.
TEST(StructCulvertRun, a_barrel_shape_other_than_circle_or_box_stops_the_run) {
  const CulvertRun run =
      run_culvert("struct_culvert_shape", std::string("3 0 1.0 1.0") + LOSSES, "0.0 0.5\n1.0 0.5\n", 1.0);
  EXPECT_NE(run.r.status, 0);
  // The shape stands on the culvert's values line, the 15th of the card file.
  EXPECT_NE(run.r.out.find("ERROR: Card CULVERT\n  Culvert 1: barrel shape 3 is not 1 (circular) or 2 (box)\n"
                           "  At line 15 of case.tavcards"),
            std::string::npos)
      << run.r.out;
  EXPECT_TRUE(run.flow.empty());
}
