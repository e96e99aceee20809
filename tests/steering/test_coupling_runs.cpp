// Runs coupled inline with the spectral wave model, through the program: the plane
// beach of 28 x 3 cells of 10 m (1:50, 4 m deep at its sea boundary, dry beyond the
// 20th column) under a spectrum of 1 m at 0.1 Hz coming in normal to the shore, the
// wave grid on the flow cells, the wave model run every hour.
//
// A wave-induced set-up and the return current it drives are the same, to round-off,
// whatever way the case is laid out in the world: turned end for end (the wave grid
// then looks the other way along the world's axes) or by a quarter (flow grid and
// waves together); the same beach as a mesh of quadrilaterals or triangles, or stepped
// by the explicit solver, sets up within a few per cent of the Cartesian implicit run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hot_start/run_folder.h"
#include "output/out_lib.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using out_test::steps_of;

namespace {

constexpr int NX = 28, NY = 3;
constexpr double DX = 10.0;

// The still-water depth of column i (1-based) and of a node at x.
double depth_at(double x) { return 4.0 - x / 50.0; }
double column_depth(int i) { return depth_at((i - 0.5) * DX); }

enum class Layout { ORIGINAL, END_FOR_END, QUARTER_TURN };
enum class Grid { CARTESIAN, TELESCOPING, QUADS, TRIANGLES };

struct BeachCase {
  Layout layout = Layout::ORIGINAL;
  Grid grid = Grid::CARTESIAN;
  bool explicit_solver = false;
  double hours = 1.0;
  std::vector<std::string> cards;  // cards added to the card file
  std::string options = "0 0 0 1";  // the wave model's option file
  std::string interval = "1";       // steering interval (hours) on the command line
  std::string sim_lines;            // lines added to the simulation file
  std::string wave_origin_y = "0.0";  // of the wave grid laid out plainly (m)
  double out_every = 0.0;             // hours between outputs; 0: at the start and the end
  int spectra = 6;                    // input spectra, one an hour of their stamps
};

// A Cartesian grid file of nx x ny cells of 10 m from the origin, turned by the card's
// angle, every row of depths `row`.
std::string cart_text(const char* angle, int nx, int ny, const std::string& row) {
  std::string cart = std::string("GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE ") + angle +
                     "\nGRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                     "\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) cart += row;
  return cart + "GRID_DEPTHS_END\n";
}

std::string row_of_depths(bool reversed) {
  std::string r;
  for (int k = 1; k <= NX; ++k) {
    const int i = reversed ? NX + 1 - k : k;
    char b[32];
    std::snprintf(b, sizeof b, "%.2f ", column_depth(i));
    r += b;
  }
  return r + "\n";
}

// The beach as a mesh of the same cells: quadrilaterals, or each square cut into two
// triangles; node depths from the slope; the sea boundary a nodestring up its west side.
std::string beach_mesh(bool triangles) {
  std::string s = "MESH2D\n";
  const auto node = [](int i, int j) { return j * (NX + 1) + i + 1; };
  int id = 0;
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if (triangles) {
        s += "E3T " + std::to_string(++id) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
             std::to_string(c) + " 1\n";
        s += "E3T " + std::to_string(++id) + " " + std::to_string(a) + " " + std::to_string(c) + " " +
             std::to_string(d) + " 1\n";
      } else {
        s += "E4Q " + std::to_string(++id) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
             std::to_string(c) + " " + std::to_string(d) + " 1\n";
      }
    }
  for (int j = 0; j <= NY; ++j)
    for (int i = 0; i <= NX; ++i) {
      char b[96];
      std::snprintf(b, sizeof b, "ND %d %.1f %.1f %.3f\n", node(i, j), i * DX, j * DX, depth_at(i * DX));
      s += b;
    }
  s += "NS";
  for (int j = 0; j <= NY; ++j) s += " " + std::to_string(j < NY ? node(0, j) : -node(0, j));
  return s + "\n";
}

// The beach as a telescoping grid: columns 11 to 16 (x from 100 to 160 m, the surf
// zone) split into four cells of 5 m each, the depth at every cell's own centre; the
// offshore column's cells are the sea string of "beach_tel.bid".
void write_telescoping_beach(const fs::path& dir) {
  struct Leaf {
    int x, y, s;  // on a raster of half cells
  };
  std::vector<Leaf> leaves;
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i)
      if (i >= 10 && i < 16)
        for (int d = 0; d < 4; ++d) leaves.push_back({2 * i + d % 2, 2 * j + d / 2, 1});
      else
        leaves.push_back({2 * i, 2 * j, 2});
  std::map<std::pair<int, int>, int> owner;
  for (std::size_t k = 0; k < leaves.size(); ++k)
    for (int yy = leaves[k].y; yy < leaves[k].y + leaves[k].s; ++yy)
      for (int xx = leaves[k].x; xx < leaves[k].x + leaves[k].s; ++xx) owner[{xx, yy}] = static_cast<int>(k) + 1;
  const auto at = [&](int x, int y) {
    const auto it = owner.find({x, y});
    return it == owner.end() ? 0 : it->second;
  };
  std::string tel = "beach\n0 0 0 " + std::to_string(leaves.size()) + "\n", sea;
  int nsea = 0;
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    const auto [x, y, sz] = leaves[k];
    const int e = sz - 1;
    // Neighbours by side (north, east, south, west), two slots each, the second 0
    // when one cell holds the whole side.
    const int pts[8][2] = {{x, y + sz}, {x + e, y + sz}, {x + sz, y + e}, {x + sz, y},
                           {x + e, y - 1}, {x, y - 1},   {x - 1, y},      {x - 1, y + e}};
    std::string slots;
    for (int side = 0; side < 4; ++side) {
      const int a = at(pts[2 * side][0], pts[2 * side][1]), b = at(pts[2 * side + 1][0], pts[2 * side + 1][1]);
      slots += " " + std::to_string(a) + " " + std::to_string(b != a ? b : 0);
    }
    const double w = sz * DX / 2.0, xc = x * DX / 2.0 + w / 2.0, yc = y * DX / 2.0 + w / 2.0;
    char b[96];
    std::snprintf(b, sizeof b, "%zu %g %g %g %g", k + 1, xc, yc, w, w);
    char d[32];
    std::snprintf(d, sizeof d, " %.4f\n", depth_at(xc));
    tel += b + slots + d;
    if (x == 0) {
      sea += " " + std::to_string(k + 1) + "\n";
      ++nsea;
    }
  }
  write_file(dir / "beach.tel", tel);
  write_file(dir / "beach_tel.bid", " 1\n " + std::to_string(nsea) + "\n" + sea);
}

// Writes the case into `dir`: card file "beach.tavcards", grid, boundary ids and the
// wave model's inputs (simulation file "beach.sim").
void write_beach(const fs::path& dir, const BeachCase& c) {
  const bool reversed = c.layout == Layout::END_FOR_END;
  std::string grid_card, bnd;
  if (c.grid == Grid::CARTESIAN) {
    // A quarter turn: the grid's x axis points north (the card's angle is clockwise).
    const char* angle = c.layout == Layout::QUARTER_TURN ? "270.0" : "0.0";
    write_file(dir / "beach.cart", cart_text(angle, NX, NY, row_of_depths(reversed)));
    const int first = reversed ? NX : 1;
    write_file(dir / "beach.bid", " 1\n 3\n " + std::to_string(first) + "\n " + std::to_string(first + NX) + "\n " +
                                      std::to_string(first + 2 * NX) + "\n");
    grid_card = "GRID_FILE beach.cart\n";
    bnd = "  CELLSTRING beach.bid 1\n";
  } else if (c.grid == Grid::TELESCOPING) {
    write_telescoping_beach(dir);
    grid_card = "GRID_FILE beach.tel\n";
    bnd = "  CELLSTRING beach_tel.bid 1\n";
  } else {
    write_file(dir / "beach.2dm", beach_mesh(c.grid == Grid::TRIANGLES));
    grid_card = "GRID_FILE beach.2dm\n";
    bnd = "  NODESTRING beach.2dm 1\n";
  }

  // The wave grid on the flow cells, its first row at the sea. End for end it looks
  // west from the east end (azimuth 180 degrees, origin at the north-east corner); a
  // quarter turn turns it with the flow grid (azimuth 90 degrees, anticlockwise).
  const std::string head = c.layout == Layout::END_FOR_END    ? std::string("TAV       280.0 30.0 180.0\n")
                           : c.layout == Layout::QUARTER_TURN ? std::string("TAV       0.0 0.0 90.0\n")
                                                              : "TAV       0.0 " + c.wave_origin_y + " 0.0\n";
  std::string dep = "28 3 10.0\n";
  for (int j = 0; j < NY; ++j) dep += row_of_depths(false);
  write_file(dir / "beach.dep", dep);
  write_file(dir / "beach.std", c.options + "\n");
  std::string spc = "10 5\n0.06 0.07 0.08 0.09 0.10 0.11 0.12 0.13 0.14 0.15\n";
  const char* bins =
      "0.00454 0.02270 0.03632 0.02270 0.00454\n0.02151 0.10754 0.17207 0.10754 0.02151\n"
      "0.06534 0.32669 0.52270 0.32669 0.06534\n0.12726 0.63630 1.01807 0.63630 0.12726\n"
      "0.15893 0.79464 1.27142 0.79464 0.15893\n0.12726 0.63630 1.01807 0.63630 0.12726\n"
      "0.06534 0.32669 0.52270 0.32669 0.06534\n0.02151 0.10754 0.17207 0.10754 0.02151\n"
      "0.00454 0.02270 0.03632 0.02270 0.00454\n0.00061 0.00307 0.00492 0.00307 0.00061\n";
  for (int k = 0; k < c.spectra; ++k) spc += "20140101" + std::string(k < 10 ? "0" : "") + std::to_string(k) + " 0.0 0.0 0.10 0.0\n" + bins;
  write_file(dir / "beach.spc", spc);
  write_file(dir / "beach.sim", head + "OPTS  beach.std\nDEP   beach.dep\nSPEC  beach.spc\n" + c.sim_lines);

  // The explicit step of the 5 m cells of the telescoping grid is half that of 10 m.
  const char* step = !c.explicit_solver ? "10.0" : c.grid == Grid::TELESCOPING ? "0.25" : "0.5";
  std::string cards = "TAV_VERSION 5.0\nSOLUTION_SCHEME " + std::string(c.explicit_solver ? "EXPLICIT" : "IMPLICIT") +
                      "\n" + grid_card + "HYDRO_TIMESTEP " + step +
                      " sec\nDURATION_RUN " + std::to_string(c.hours) +
                      " hrs\nRAMP_DURATION 0.5 hrs\nBOTTOM_FRICTION_COEF_CONSTANT 0.01\n"
                      "WAVE_CURRENT_MEAN_STRESS QUAD\nDRYING_DEPTH 0.05\n";
  for (const std::string& l : c.cards) cards += l + "\n";
  cards += "BOUNDARY_BEGIN\n" + bnd + "  WSE_BEGIN\n    WSE_CONSTANT 0.0\n  WSE_END\nBOUNDARY_END\n";
  char times[96];
  std::snprintf(times, sizeof times, "TIME_LIST_1 1 0.0 %.1f %.1f hrs\n", c.hours,
                c.out_every > 0.0 ? c.out_every : c.hours);
  cards += std::string(times) + "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nEND_PARAMETERS\n";
  write_file(dir / "beach.tavcards", cards);
}

ProcessResult run_beach(const fs::path& dir, const BeachCase& c) {
  write_beach(dir, c);
  return run_tav({"beach.tavcards", "beach.sim", c.interval}, dir);
}

// The level and the cross-shore current of the last output, by row (south to north)
// and column from the sea; a case laid out end for end is turned back by a half turn,
// which carries its current's components over with a change of sign.
struct Beach {
  std::vector<std::vector<double>> eta, u;
};
Beach last_output(const fs::path& dir, Layout layout) {
  const auto e = steps_of(dir / "beach_wse.h5", "Simulation/Water_Elevation");
  const auto v = steps_of(dir / "beach_vel.h5", "Simulation/Current_Velocity");
  Beach b;
  if (e.empty() || v.empty()) return b;
  b.eta.assign(NY, std::vector<double>(NX));
  b.u.assign(NY, std::vector<double>(NX));
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      const bool turned = layout == Layout::END_FOR_END;
      const int jj = turned ? NY - 1 - j : j, ii = turned ? NX - 1 - i : i;
      const std::size_t k = static_cast<std::size_t>(jj * NX + ii);
      b.eta[j][i] = e.back()[k];
      b.u[j][i] = (turned ? -1.0 : 1.0) * v.back()[2 * k];
    }
  return b;
}

// The cells of the beach under water (the dry ones hold -999).
bool wet(const Beach& b, int j, int i) { return b.eta[j][i] > -900.0; }

double peak_setup(const Beach& b) {
  double most = 0.0;
  for (int i = 0; i < NX; ++i)
    if (wet(b, 1, i)) most = std::max(most, b.eta[1][i]);
  return most;
}

// The forcings a layout is tried with. With the mass flux the flow hands the wave runs
// a return current of some 6 cm/s across the wave grid's rows, on which the waves
// refract alike on either side of the beach's middle row: the wave fields of the two
// edge rows are mirror images to round-off. The flow's currents in those rows under
// the mass flux are not (some 2.7e-6 m/s of 4.5 cm/s with the current handed over,
// 2.3e-5 m/s of 3 cm/s under the wind sea below, where the wave fields of the edge
// rows are the same to 1e-7), and land on the one or the other edge row by the layout:
// the hold of the cells' u to their faces' range, which acts in every wet cell of the
// edge rows when the mass flux leaves the flow's own velocity nearly nil, lets a
// difference of round-off between the rows grow to that size. With the mass flux the
// currents of the edge rows are compared by their mean, the levels cell by cell.
struct Forcing {
  const char* name;
  std::vector<std::string> cards;
};
const std::vector<Forcing>& forcings() {
  static const std::vector<Forcing> f = {
      {"plain forcing", {}}, {"roller", {"CALC_ROLLER ON"}}, {"wave mass flux", {"WAVE_MASS_FLUX ON"}}};
  return f;
}
bool mass_flux(const Forcing& f) { return !f.cards.empty() && f.cards[0] == "WAVE_MASS_FLUX ON"; }

// The same cells wet, and the level and the cross-shore current of every wet cell
// within 1e-6; with `edge_mean` the current of the two edge rows by their mean.
void expect_same_beach(const Beach& b, const Beach& first, bool edge_mean) {
  const auto current = [&](const Beach& x, int j, int i) {
    const bool edge = j == 0 || j == NY - 1;
    return edge_mean && edge ? 0.5 * (x.u[0][i] + x.u[NY - 1][i]) : x.u[j][i];
  };
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      ASSERT_EQ(wet(b, j, i), wet(first, j, i)) << "row " << j << " column " << i;
      if (!wet(b, j, i)) continue;
      EXPECT_NEAR(b.eta[j][i], first.eta[j][i], 1e-6) << "row " << j << " column " << i;
      EXPECT_NEAR(current(b, j, i), current(first, j, i), 1e-6) << "row " << j << " column " << i;
    }
}

}  // namespace

TEST(CouplingRuns, the_beach_turned_end_for_end_or_by_a_quarter_sets_up_as_laid_out_plainly) {
  OUT_NEED_H5PY();
  for (const Forcing& f : forcings()) {
    SCOPED_TRACE(f.name);
    Beach plain;
    for (const Layout layout : {Layout::ORIGINAL, Layout::END_FOR_END, Layout::QUARTER_TURN}) {
      const fs::path dir = scratch_dir("coupling_layout");
      BeachCase c;
      c.layout = layout;
      c.cards = f.cards;
      c.hours = 2.0;
      const ProcessResult r = run_beach(dir, c);
      ASSERT_EQ(r.status, 0) << r.out;
      const Beach b = last_output(dir, layout);
      ASSERT_EQ(b.eta.size(), static_cast<std::size_t>(NY));
      if (layout == Layout::ORIGINAL) {
        plain = b;
        // The breakers set the level up towards the shore.
        EXPECT_GT(peak_setup(b), 0.02);
        continue;
      }
      expect_same_beach(b, plain, mass_flux(f));
      fs::remove_all(dir);
    }
  }
}

namespace {

// The levels of the last output of a run on `grid` at the places that hold them (cell
// centres, or mesh nodes) of the middle of the beach: y between 10 and 20 m (the mesh's
// nodes at 10 and 20 m), x from 100 to 180 m (the surf zone, where the level rises by
// some 6 cm), as (x, level) pairs.
std::vector<std::pair<double, double>> surf_zone_levels(const fs::path& dir, Grid grid) {
  const auto e = steps_of(dir / "beach_wse.h5", "Simulation/Water_Elevation");
  std::vector<std::pair<double, double>> v;
  if (e.empty()) return v;
  const std::vector<double>& level = e.back();
  const auto keep = [&](double x, double y, std::size_t k) {
    if (x >= 100.0 && x <= 180.0 && y >= 10.0 && y <= 20.0 && k < level.size()) v.emplace_back(x, level[k]);
  };
  if (grid == Grid::QUADS || grid == Grid::TRIANGLES) {
    for (int j = 0; j <= NY; ++j)
      for (int i = 0; i <= NX; ++i) keep(i * DX, j * DX, static_cast<std::size_t>(j * (NX + 1) + i));
  } else if (grid == Grid::TELESCOPING) {
    std::istringstream in(read_file(dir / "beach.tel"));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    for (std::size_t k = 0; std::getline(in, line); ++k) {
      std::istringstream r(line);
      int id = 0;
      double x = 0.0, y = 0.0;
      if (r >> id >> x >> y) keep(x, y, k);
    }
  } else {
    for (int j = 0; j < NY; ++j)
      for (int i = 0; i < NX; ++i) keep((i + 0.5) * DX, (j + 0.5) * DX, static_cast<std::size_t>(j * NX + i));
  }
  return v;
}

// The level of the middle row at x by the linear interpolation of the cell centres of
// a Cartesian run.
double level_at(const Beach& b, double x) {
  const double s = x / DX - 0.5;
  const int i = std::clamp(static_cast<int>(std::floor(s)), 0, NX - 2);
  const double t = s - i;
  return (1.0 - t) * b.eta[1][i] + t * b.eta[1][i + 1];
}

// Runs the beach on `grid` under either solver, with `cards` added, and compares its
// surf zone with the Cartesian implicit run `cart`: within 5 % of that run's peak
// set-up. Returns the surf zone's levels.
std::vector<std::pair<double, double>> expect_setup_as_cartesian(const Beach& cart, Grid grid, bool explicit_solver,
                                                                 double hours, std::size_t places,
                                                                 const std::vector<std::string>& cards = {}) {
  const fs::path dir = scratch_dir("coupling_grid");
  BeachCase c;
  c.grid = grid;
  c.explicit_solver = explicit_solver;
  c.hours = hours;
  c.cards = cards;
  const ProcessResult r = run_beach(dir, c);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"*** Starting TAV-Wave run ***", "*** TAV-Wave run succesful ***"});
  const double peak = peak_setup(cart);
  const auto levels = surf_zone_levels(dir, grid);
  EXPECT_EQ(levels.size(), places);
  for (const auto& [x, level] : levels) EXPECT_NEAR(level, level_at(cart, x), 0.05 * peak) << "x " << x;
  fs::remove_all(dir);
  return levels;
}

}  // namespace

// The beach on a telescoping grid (its surf zone in cells of 5 m) and as a mesh of
// quadrilaterals or of triangles (the level at the nodes) sets up as the Cartesian beach.
TEST(CouplingRuns, the_beach_on_a_telescoping_grid_or_a_mesh_sets_up_as_the_cartesian_beach) {
  OUT_NEED_H5PY();
  const fs::path cdir = scratch_dir("coupling_cart");
  ASSERT_EQ(run_beach(cdir, BeachCase{}).status, 0);
  const Beach cart = last_output(cdir, Layout::ORIGINAL);
  ASSERT_EQ(cart.eta.size(), static_cast<std::size_t>(NY));
  ASSERT_GT(peak_setup(cart), 0.02);
  {
    SCOPED_TRACE("telescoping");
    expect_setup_as_cartesian(cart, Grid::TELESCOPING, false, 1.0, 26);  // 12 columns of 5 m on 2 rows, 2 of 10 m
  }
  for (const Grid g : {Grid::QUADS, Grid::TRIANGLES}) {
    SCOPED_TRACE(g == Grid::QUADS ? "quadrilaterals" : "triangles");
    expect_setup_as_cartesian(cart, g, false, 1.0, 18);  // 9 nodes on each of 2 rows
  }
}

// The explicit solver takes the same wave runs at the same steering times; after two
// hours its level stands within 5 % of the implicit run's peak set-up, on the Cartesian
// and on the telescoping beach, with the wave mass flux as without it. The mass flux
// raises the set-up (the bottom friction acts on the return current under the waves,
// which drags the water shoreward): the explicit beach rises by it as the implicit one
// does, each place to within a fifth of the implicit rise at the shoreline.
TEST(CouplingRuns, the_explicit_beach_sets_up_as_the_implicit_beach) {
  OUT_NEED_H5PY();
  const std::vector<std::string> flux = {"WAVE_MASS_FLUX ON"};
  std::vector<Beach> implicit_runs;  // without and with the mass flux
  for (const std::vector<std::string>& cards : {std::vector<std::string>{}, flux}) {
    const fs::path dir = scratch_dir("coupling_implicit");
    BeachCase c;
    c.hours = 2.0;
    c.cards = cards;
    ASSERT_EQ(run_beach(dir, c).status, 0);
    implicit_runs.push_back(last_output(dir, Layout::ORIGINAL));
    ASSERT_EQ(implicit_runs.back().eta.size(), static_cast<std::size_t>(NY));
    ASSERT_GT(peak_setup(implicit_runs.back()), 0.02);
    fs::remove_all(dir);
  }
  const Beach &plain = implicit_runs[0], &carried = implicit_runs[1];
  const double rise = peak_setup(carried) - peak_setup(plain);
  ASSERT_GT(rise, 0.003);  // some mm on a set-up of some 9 cm
  for (const Grid g : {Grid::CARTESIAN, Grid::TELESCOPING}) {
    SCOPED_TRACE(g == Grid::CARTESIAN ? "cartesian" : "telescoping");
    const std::size_t places = g == Grid::CARTESIAN ? 8 : 26;
    const auto without = expect_setup_as_cartesian(plain, g, true, 2.0, places);
    SCOPED_TRACE("wave mass flux");
    const auto with = expect_setup_as_cartesian(carried, g, true, 2.0, places, flux);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t k = 0; k < with.size(); ++k) {
      const double x = with[k].first;
      EXPECT_NEAR(with[k].second - without[k].second, level_at(carried, x) - level_at(plain, x), 0.2 * rise)
          << "x " << x;
    }
  }
}

namespace {

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The beach steered every quarter of an hour with the wave model's PRYL output
// "beach_waves.h5", run for `hours` with the cards `cards`, its outputs every
// `out_every` hours, `spectra` input spectra.
BeachCase wave_file_beach(double hours, const std::vector<std::string>& cards, double out_every = 0.5,
                          int spectra = 17) {
  BeachCase c;
  c.hours = hours;
  c.interval = "0.25";
  c.out_every = out_every;
  c.options = "0 0 1 1 0 0 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 1";
  c.sim_lines = "PRYL  beach_waves.h5\n";
  c.cards = cards;
  c.spectra = spectra;
  return c;
}

// The beach of wave_file_beach with the wave model's text outputs of `options` in place
// of its PRYL file.
BeachCase text_file_beach(double hours, const std::vector<std::string>& cards, const std::string& options) {
  BeachCase c = wave_file_beach(hours, cards);
  c.options = options;
  c.sim_lines.clear();
  return c;
}

}  // namespace

// With the wave model's PRYL output on ("ipryl" 1), every wave run of the coupled run
// adds one step, at the time of its steering cycle, to each dataset of the wave file,
// the roller's among them; the flow's wave output holds the roller at every output time.
TEST(CouplingRuns, every_wave_run_adds_a_step_to_the_wave_pryl_file_and_the_roller_is_written_each_output) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("coupling_pryl");
  BeachCase c;
  c.hours = 2.0;
  c.options = "0 0 1 1 0 0 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 1";
  c.sim_lines = "PRYL  beach_waves.h5\n";
  c.cards = {"CALC_ROLLER ON", "ROLLER_ENERGY_OUTPUT ON", "ROLLER_STRESS_OUTPUT ON", "ROLLER_DISSIPATION_OUTPUT ON",
             "TIME_LIST_2 1 0.0 2.0 0.5 hrs", "WAVE_OUT_TIMES_LIST 2"};
  const ProcessResult r = run_beach(dir, c);
  ASSERT_EQ(r.status, 0) << r.out;
  // The start's run and one at each steering time, 1 h and 2 h.
  const int runs = 1 + count_of(r.out, "*** Starting TAV-Wave run ***");
  EXPECT_EQ(runs, 3);
  for (const char* name : {"Height", "Period", "Direction", "Wave", "RadStress", "Breaking_Dissipation",
                           "Water_Level", "Currents", "Roller_Energy", "Roller_Stress_Mag", "Dissipation",
                           "Roller_Stress"}) {
    const out_test::H5View d = out_test::h5_dataset(dir / "beach_waves.h5", std::string("Dataset/") + name);
    ASSERT_TRUE(d.count("times")) << name;
    EXPECT_EQ(out_test::numbers(d.at("times")), (std::vector<double>{0.0, 1.0, 2.0})) << name;
    EXPECT_EQ(d.at("shape").substr(0, 2), "3,") << name;
  }
  for (const char* name : {"Roller_Energy", "Roller_Stress", "Roller_Dissipation"}) {
    const auto steps = steps_of(dir / "beach_wave.h5", std::string("Simulation/") + name);
    EXPECT_EQ(steps.size(), 5u) << name;
  }
}

// The tables between the grids are cached in the case's folder. A second run whose wave
// grid lies half a cell further north has the counts of the first; it computes its
// tables again and runs as the same case does in a fresh folder.
TEST(CouplingRuns, a_wave_grid_moved_between_two_runs_gets_new_tables) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("coupling_moved"), fresh = scratch_dir("coupling_moved_fresh");
  ASSERT_EQ(run_beach(dir, BeachCase{}).status, 0);
  BeachCase moved;
  moved.wave_origin_y = "5.0";
  const ProcessResult again = run_beach(dir, moved);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("Calculating flow-to-wave interpolation coefficients"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Calculating wave-to-flow interpolation coefficients"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("The wave grid covers no cell"), std::string::npos) << again.out;
  ASSERT_EQ(run_beach(fresh, moved).status, 0);
  const Beach a = last_output(dir, Layout::ORIGINAL), b = last_output(fresh, Layout::ORIGINAL);
  ASSERT_EQ(a.eta.size(), static_cast<std::size_t>(NY));
  ASSERT_EQ(b.eta.size(), static_cast<std::size_t>(NY));
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      EXPECT_EQ(a.eta[j][i], b.eta[j][i]) << "row " << j << " column " << i;
      EXPECT_EQ(a.u[j][i], b.u[j][i]) << "row " << j << " column " << i;
    }
  // A third run of the moved grid reads the tables the second one wrote.
  const ProcessResult third = run_beach(dir, moved);
  ASSERT_EQ(third.status, 0);
  EXPECT_NE(third.out.find("Reading flow-to-wave interpolation coefficients"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("Reading wave-to-flow interpolation coefficients"), std::string::npos) << third.out;
}

// A wave grid laid 5 km north of the beach (an origin in other coordinates than the
// flow grid's) covers none of its cells: the run goes on as a calm coupled run and says
// so once the tables are known, whether computed or read back from the cache.
TEST(CouplingRuns, a_wave_grid_beside_the_flow_grid_is_warned_of) {
  const fs::path dir = scratch_dir("coupling_beside");
  BeachCase c;
  c.wave_origin_y = "5000.0";
  c.hours = 0.2;
  for (const char* tables : {"Calculating", "Reading"}) {
    SCOPED_TRACE(tables);
    const ProcessResult r = run_beach(dir, c);
    ASSERT_EQ(r.status, 0) << r.out;
    expect_in_order(r.out, {std::string(tables) + " wave-to-flow interpolation coefficients",
                            "WARNING: The wave grid covers no cell of the flow grid: the flow takes no waves from it\n"
                            "  Wave grid origin 0.00, 5000.00 m, azimuth 0.00 degrees\n"
                            "  Simulation file: beach.sim\n"});
  }
}

namespace {

// A flat channel 4 m deep of the beach's cells, the sea held at datum at its west end
// and, with `river`, 120 m^3/s (1 m/s) coming in at its east end against the waves;
// `current` hands the flow's current to the wave runs. The wave heights on the flow
// cells of the last output, the middle row.
std::vector<double> channel_heights(bool river, bool current) {
  const fs::path dir = scratch_dir("coupling_current");
  std::string row;
  for (int i = 0; i < NX; ++i) row += "4.0 ";
  row += "\n";
  std::string dep = "28 3 10.0\n" + row + row + row;
  write_file(dir / "channel.cart", cart_text("0.0", NX, NY, row));
  write_file(dir / "channel.bid", " 2\n 3\n 1\n 29\n 57\n 3\n 28\n 56\n 84\n");
  BeachCase spectrum;
  write_beach(dir, spectrum);  // the wave model's spectrum and options
  write_file(dir / "beach.dep", dep);
  std::string cards = "TAV_VERSION 5.0\nGRID_FILE channel.cart\nHYDRO_TIMESTEP 10.0 sec\nDURATION_RUN 1.0 hrs\n"
                      "RAMP_DURATION 0.5 hrs\nBOTTOM_FRICTION_COEF_CONSTANT 0.01\nDRYING_DEPTH 0.05\n";
  if (!current) cards += "WAVE_CURRENT_VELOCITY NONE\n";
  cards += "BOUNDARY_BEGIN\n  CELLSTRING channel.bid 1\n  WSE_BEGIN\n    WSE_CONSTANT 0.0\n  WSE_END\nBOUNDARY_END\n";
  if (river)
    cards += "BOUNDARY_BEGIN\n  CELLSTRING channel.bid 2\n  FLUX_BEGIN\n    FLUX_VALUE 120.0\n"
             "    FLUX_UNITS m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
  cards += "TIME_LIST_1 1 0.0 1.0 1.0 hrs\nWAVE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nEND_PARAMETERS\n";
  write_file(dir / "beach.tavcards", cards);
  const ProcessResult r = run_tav({"beach.tavcards", "beach.sim", "0.5"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  const auto h = steps_of(dir / "beach_wave.h5", "Simulation/Wave_Height");
  std::vector<double> mid;
  if (!h.empty())
    for (int i = 0; i < NX; ++i) mid.push_back(h.back()[static_cast<std::size_t>(NX + i)]);
  if (river) {
    // The river runs at about 1 m/s along the channel.
    const auto v = steps_of(dir / "beach_vel.h5", "Simulation/Current_Velocity");
    EXPECT_FALSE(v.empty());
    if (!v.empty()) {
      EXPECT_NEAR(v.back()[2 * (NX + 14)], -1.0, 0.2);
    }
  }
  fs::remove_all(dir);
  return mid;
}

}  // namespace

// The flow's current reaches the wave runs when the current method asks for it: waves
// running against a current of 1 m/s grow steeper (higher) along the channel than the
// same waves in the same run without the current handed over; in still water the two
// methods give the same waves.
TEST(CouplingRuns, the_current_reaches_the_wave_runs_when_the_current_method_asks_for_it) {
  OUT_NEED_H5PY();
  const std::vector<double> with = channel_heights(true, true), without = channel_heights(true, false);
  ASSERT_EQ(with.size(), static_cast<std::size_t>(NX));
  ASSERT_EQ(without.size(), static_cast<std::size_t>(NX));
  // Some way in from the sea boundary the current has shortened and raised the waves.
  for (int i = 9; i < 20; ++i) EXPECT_GT(with[i], without[i] + 0.02) << "column " << i + 1;
  const std::vector<double> still = channel_heights(false, true), still_off = channel_heights(false, false);
  ASSERT_EQ(still.size(), static_cast<std::size_t>(NX));
  for (int i = 0; i < NX; ++i) EXPECT_NEAR(still[i], still_off[i], 1e-5) << "column " << i + 1;
}

// Bed method 3 hands the wave runs the bed of the bathymetry update datasets; a run
// whose bed moves with sediment transport but that has no such datasets is refused
// before the first wave run, naming the method and the card it needs.
TEST(CouplingRuns, the_bed_method_of_the_bathymetry_datasets_without_them_is_refused) {
  const fs::path dir = scratch_dir("coupling_bed3");
  BeachCase c;
  c.cards = {"CALC_SEDIMENT_TRANSPORT ON", "SEDIMENT_GRAIN_SIZE 0.2 mm", "WAVE_BED_ELEVATION 3"};
  const ProcessResult r = run_beach(dir, c);
  EXPECT_EQ(r.status, 1) << r.out;
  expect_in_order(r.out, {"The flow-to-wave bed method 3", "BATHYMETRY_UPDATE_DATASET", "WAVE_BED_ELEVATION"});
  EXPECT_EQ(r.out.find("Average wave height"), std::string::npos) << r.out;
}

// A spectrum file cut short inside its second record stops the coupled run at the
// second wave run, naming the file, instead of running on under the first spectrum's
// waves; a file of one whole spectrum is started over at every wave run, as before.
TEST(CouplingRuns, a_spectrum_file_cut_inside_a_record_stops_the_run) {
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut inside the second record" : "one whole spectrum");
    const fs::path dir = scratch_dir("coupling_cut_spectra");
    BeachCase c;
    c.hours = 2.0;
    write_beach(dir, c);
    // The file header (2 lines) and one record (a header line and 10 lines of values).
    const std::string spc = read_file(dir / "beach.spc");
    std::size_t end = 0;
    for (int line = 0; line < (cut ? 14 : 13); ++line) end = spc.find('\n', end) + 1;
    write_file(dir / "beach.spc", spc.substr(0, end));
    const ProcessResult r = run_tav({"beach.tavcards", "beach.sim", c.interval}, dir);
    if (cut) {
      EXPECT_EQ(r.status, 1) << r.out;
      expect_in_order(r.out, {"Average wave height", "end of file encountered reading boundary spectrum",
                              "ERROR: The spectrum file ends inside a spectrum record", "File: beach.spc"});
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      expect_in_order(r.out, {"Average wave height", "*** Reset Input Spectrum ***", "Average wave height"});
    }
  }
}

namespace {

// A sea driven by a wind of 40 m/s alone over the beach, the wave grid along the
// world's axes, the flow grid laid so that the wave model solves from origin corner
// `corner`: 0 the beach as it is (the wind along +x), 2 its mirror image end for end
// (the sea at the east, the wind along -x), 1 and 3 the flow grid turned by a quarter
// anticlockwise or clockwise (the beach along +y or -y of the world, the wave grid of
// 3 x 28 points sloping along its y axis, the wind along it). One wave run an hour for
// one hour.
void write_wind_beach(const fs::path& dir, int corner, const std::vector<std::string>& extra) {
  BeachCase c;
  c.layout = corner == 2 ? Layout::END_FOR_END : Layout::ORIGINAL;
  c.cards = extra;
  write_beach(dir, c);  // the card file, the boundary ids and the option file
  const bool mirrored = corner == 2;
  const char* angle = corner == 1 ? "270.0" : corner == 3 ? "90.0" : "0.0";
  write_file(dir / "beach.cart", cart_text(angle, NX, NY, row_of_depths(mirrored)));
  std::string head, dep;
  double wdir = 0.0;
  if (corner == 0 || corner == 2) {
    head = "TAV       0.0 0.0 0.0\n";
    dep = "28 3 10.0\n";
    for (int j = 0; j < NY; ++j) dep += row_of_depths(mirrored);
    wdir = corner == 0 ? 0.0 : 180.0;
  } else {
    // The flow's rows lie along the world's x, its columns along y: up y from the
    // world's origin (corner 1, the flow grid's y axis pointing west), or down to it
    // from y = 280 m (corner 3, its y axis pointing east).
    head = corner == 1 ? "TAV       -30.0 0.0 0.0\n" : "TAV       0.0 -280.0 0.0\n";
    dep = "3 28 10.0\n";
    for (int q = NX; q >= 1; --q) {
      const int column = corner == 1 ? q : NX + 1 - q;
      char b[32];
      std::snprintf(b, sizeof b, "%.2f ", column_depth(column));
      dep += std::string(b) + b + b + "\n";
    }
    wdir = corner == 1 ? 90.0 : -90.0;
  }
  write_file(dir / "beach.dep", dep);
  std::string spc = "10 5\n0.06 0.07 0.08 0.09 0.10 0.11 0.12 0.13 0.14 0.15\n";
  for (int k = 0; k < 4; ++k) {
    char b[64];
    std::snprintf(b, sizeof b, "201401010%d 40.0 %.1f 0.10 0.0\n", k, wdir);
    spc += b;
    for (int f = 0; f < 10; ++f) spc += "0.0 0.0 0.0 0.0 0.0\n";
  }
  write_file(dir / "beach.spc", spc);
  write_file(dir / "beach.sim", head + "OPTS  beach.std\nDEP   beach.dep\nSPEC  beach.spc\n");
}

}  // namespace

// Whatever corner the wave model solves a wind sea from, the flow sets up alike: the
// forcing, the roller's and the mass flux's among it, reaches the flow in the flow's
// axes. The roller is solved on the wave run's own grid, from its sea boundary; with the
// mass flux the flow hands the wave runs its current. The currents of the edge rows are
// compared by their mean under every forcing (see the layouts above): without the mass
// flux the set-up leaves the cross-shore current nil, and a round-off difference between
// the edge rows grows there to some 1.4e-6 m/s, on the one or the other row by the
// layout (as the mass flux's does; the currents are nil to that).
TEST(CouplingRuns, a_wind_sea_from_every_origin_corner_sets_up_the_beach_alike) {
  OUT_NEED_H5PY();
  for (const Forcing& f : forcings()) {
    SCOPED_TRACE(f.name);
    Beach first;
    for (const int corner : {0, 2, 1, 3}) {
      SCOPED_TRACE(corner);
      const fs::path dir = scratch_dir("coupling_wind_corner");
      write_wind_beach(dir, corner, f.cards);
      const ProcessResult r = run_tav({"beach.tavcards", "beach.sim", "1"}, dir);
      ASSERT_EQ(r.status, 0) << r.out;
      static const char* const CORNERS[] = {"Lower-Left", "Lower-Right", "Upper-Right", "Upper-Left"};
      EXPECT_NE(r.out.find(std::string("*** Set Local ") + CORNERS[corner] + " Corner as Origin"), std::string::npos);
      // The mirror image turns back end for end alone (rows stay where they are).
      Beach b = last_output(dir, Layout::ORIGINAL);
      ASSERT_EQ(b.eta.size(), static_cast<std::size_t>(NY));
      if (corner == 2)
        for (int j = 0; j < NY; ++j) {
          std::reverse(b.eta[j].begin(), b.eta[j].end());
          std::reverse(b.u[j].begin(), b.u[j].end());
          for (double& u : b.u[j]) u = -u;
        }
      if (corner == 0) {
        first = b;
        EXPECT_GT(peak_setup(b), 0.02);
        continue;
      }
      expect_same_beach(b, first, true);
      fs::remove_all(dir);
    }
  }
}

namespace {

// The linear wave length for period t (s) in depth h (m), g = 9.806 (the wave model's).
double wave_length(double t, double h) {
  const double g = 9.806, w = 2.0 * 3.14159265358979 / t;
  double k = w * w / g;
  for (int n = 0; n < 100; ++n) {
    const double f = g * k * std::tanh(k * h) - w * w;
    const double df = g * std::tanh(k * h) + g * k * h / (std::cosh(k * h) * std::cosh(k * h));
    k -= f / df;
  }
  return 2.0 * 3.14159265358979 / k;
}

}  // namespace

// Constant waves in an explicit run follow the depth as in an implicit one: a basin 2 m
// deep filled to 1 m above datum through its west column has, at the end, the wave
// length of its new depth (linear theory to 1 %), not that of the depth it started at.
TEST(CouplingRuns, constant_waves_of_an_explicit_run_take_the_wave_length_of_the_present_depth) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("coupling_const_explicit");
  write_file(dir / "basin.cart", cart_text("0.0", 6, 3, "2.0 2.0 2.0 2.0 2.0 2.0\n"));
  write_file(dir / "basin.bid", " 1\n 3\n 1\n 7\n 13\n");
  write_file(dir / "basin.tavcards",
             "TAV_VERSION 5.0\nSOLUTION_SCHEME EXPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 0.5 sec\n"
             "DURATION_RUN 1.0 hrs\nRAMP_DURATION 0.25 hrs\nBOTTOM_FRICTION_COEF_CONSTANT 0.01\n"
             "CONSTANT_WAVE_HEIGHT 0.5 m\nCONSTANT_WAVE_PERIOD 8.0 s\nCONSTANT_WAVE_DIRECTION 0.0 deg\n"
             "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 1\n  WSE_BEGIN\n    WSE_CONSTANT 1.0\n  WSE_END\nBOUNDARY_END\n"
             "TIME_LIST_1 1 1.0 1.0 1.0 hrs\nWSE_OUT_TIMES_LIST 1\nWAVE_OUT_TIMES_LIST 1\nWAVE_LENGTH_OUTPUT ON\n"
             "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  const auto len = steps_of(dir / "basin_wave.h5", "Simulation/Wave_Length");
  ASSERT_EQ(eta.size(), 1u);
  ASSERT_EQ(len.size(), 1u);
  for (std::size_t c = 0; c < eta[0].size(); ++c) {
    const double h = 2.0 + eta[0][c];
    ASSERT_NEAR(h, 3.0, 0.05) << "cell " << c + 1;
    EXPECT_NEAR(len[0][c], wave_length(8.0, h), 0.01 * wave_length(8.0, h)) << "cell " << c + 1;
  }
  // The length the start's depth gives is some 18 % shorter.
  EXPECT_GT(wave_length(8.0, 3.0), 1.15 * wave_length(8.0, 2.0));
}

// A coupled run split by a hot start gives what the run in one go gives: every quarter of
// an hour a wave run, the beach run for 1 h in one go, and for 0.5 h (a steering time)
// or 0.6 h (between two) with a hot start at its end and continued from it to 1 h. The
// continued run steers at the times the run in one go steers at (its first wave run,
// which sets the coupling up, repeats the last one before the start and passes over the
// spectra of the earlier ones), under the wave states the hot start holds: levels and
// velocities of every output, and every step of the wave model's PRYL file, agree to
// single-precision round-off, and that file holds each wave run's time once; the wave
// model's field files ("wavfld", "break", "radstress") go on from the earlier run's and
// end as those of the run in one go, also when the earlier run went on past its hot
// start. A hot-start file without the wave states (of an earlier version) is warned of;
// the continued run then steers at the same times from a wave run on the wave model's
// own inputs, and writes no time twice; so does a continued run of another steering
// interval, whose wave runs read the spectra on, one a run.
TEST(CouplingRuns, a_coupled_run_split_by_a_hot_start_steers_and_writes_as_the_run_in_one_go) {
  OUT_NEED_H5PY();
  const struct {
    const char* name;
    const char* hot;
    const char* skipped;
    std::vector<std::string> cards;
    bool old_file, field_files;
    int cycles;                        // the steering cycles of the continued run
    double first_hours = 0.0;          // the end of the earlier run; 0: the hot start
    const char* next_interval = "0.25";  // the steering interval of the continued run
    std::vector<std::string> stamps = {"2014010100", "2014010101", "2014010102", "2014010103", "2014010104"};
  } cases[] = {
      // The cycles for 0.75 and 1 h.
      {"at a steering time", "0.5", "Skipping            2  spectra", {}, false, false, 2},
      // The earlier run ran the cycle for 0.75 h after 0.5 h: the cycle for 1 h.
      {"between two steering times", "0.6", "Skipping            3  spectra", {}, false, false, 1},
      {"roller and mass flux", "0.6", "Skipping            3  spectra", {"CALC_ROLLER ON", "WAVE_MASS_FLUX ON"}, false,
       false, 1},
      {"field files", "0.6", "Skipping            3  spectra", {}, false, true, 1},
      // From the wave run of 0.5 h, the cycles for 0.75 and 1 h.
      {"a file without the wave states", "0.6", "Skipping            2  spectra", {}, true, false, 2},
      {"field files, a file without the wave states", "0.6", "Skipping            2  spectra", {}, true, true, 2},
      // The earlier run wrote every output to 1 h; the continued run writes none again.
      {"the earlier run went on to 1 h", "0.5", "Skipping            2  spectra", {}, false, true, 2, 1.0},
      // Steered every half hour from the wave run of 0.5 h: the cycle for 1 h, which
      // reads the spectrum after that of 0.5 h.
      {"another steering interval", "0.6", "Skipping            1  spectra", {}, false, true, 1, 0.0, "0.5",
       {"2014010100", "2014010101", "2014010102", "2014010103", "2014010102"}},
  };
  const auto beach = [](const std::vector<std::string>& cards, double hours, bool field_files,
                        const char* interval = "0.25") {
    BeachCase c;
    c.hours = hours;
    c.interval = interval;
    c.out_every = 0.1;
    c.options = field_files ? "0 0 1 1" : "0 0 1 1 0 0 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 1";
    if (!field_files) c.sim_lines = "PRYL  beach_waves.h5\n";
    c.cards = cards;
    return c;
  };
  const std::vector<double> wave_times = {0.0, 0.25, 0.5, 0.75, 1.0};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const fs::path one = scratch_dir("coupling_hot_one"), two = scratch_dir("coupling_hot_two");
    const ProcessResult a = run_beach(one, beach(k.cards, 1.0, k.field_files));
    ASSERT_EQ(a.status, 0) << a.out;
    std::vector<std::string> first = k.cards;
    first.push_back(std::string("HOT_START_TIME ") + k.hot + " hrs");
    const ProcessResult b =
        run_beach(two, beach(first, k.first_hours > 0.0 ? k.first_hours : std::stod(k.hot), k.field_files));
    ASSERT_EQ(b.status, 0) << b.out;
    if (k.old_file) {
      const ProcessResult d = run_command(
          h5py_python() + " -c \"import h5py\nwith h5py.File('" + (two / "beach_Hot_Start.h5").string() +
          "', 'a') as f:\n  [f['Flow_State'].pop(n) for n in list(f['Flow_State']) if n.startswith('Wave_')]\"");
      ASSERT_EQ(d.status, 0) << d.out;
    }
    std::vector<std::string> next = k.cards;
    next.push_back("INITIAL_CONDITION_FILE beach_Hot_Start.h5");
    const ProcessResult c = run_beach(two, beach(next, 1.0, k.field_files, k.next_interval));
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find(k.skipped), std::string::npos) << c.out;
    EXPECT_EQ(count_of(c.out, "*** Starting TAV-Wave run ***"), k.cycles) << c.out;
    const bool resumed = !k.old_file && std::string(k.next_interval) == "0.25";
    EXPECT_EQ(c.out.find("holds no wave coupling state") == std::string::npos, resumed) << c.out;

    if (k.field_files) {
      // A block a wave run, each with the stamp of its spectrum.
      std::vector<std::string> stamps;
      std::istringstream in(read_file(two / "wavfld"));
      for (std::string line; std::getline(in, line);)
        if (line.find("2014010") != std::string::npos) stamps.push_back(line.substr(line.find("2014010")));
      EXPECT_EQ(stamps, k.stamps);
      if (resumed) {
        for (const char* f : {"wavfld", "break", "radstress"}) EXPECT_EQ(read_file(two / f), read_file(one / f)) << f;
      }
    }
    for (const char* name : {"Height", "Water_Level", "Wave"}) {
      if (k.field_files) break;
      const std::string path = std::string("Dataset/") + name;
      EXPECT_EQ(out_test::numbers(out_test::h5_dataset(two / "beach_waves.h5", path).at("times")), wave_times) << name;
      if (!resumed) continue;
      const auto x = steps_of(one / "beach_waves.h5", path), y = steps_of(two / "beach_waves.h5", path);
      ASSERT_EQ(x.size(), y.size()) << name;
      for (std::size_t s = 0; s < x.size(); ++s)
        for (std::size_t p = 0; p < x[s].size(); ++p)
          EXPECT_NEAR(x[s][p], y[s][p], 1e-6) << name << " " << s << " " << p;
    }
    for (const auto& [file, path] : {std::pair<const char*, const char*>{"beach_wse.h5", "Simulation/Water_Elevation"},
                                     {"beach_vel.h5", "Simulation/Current_Velocity"}}) {
      EXPECT_EQ(out_test::numbers(out_test::h5_dataset(two / file, path).at("times")),
                out_test::numbers(out_test::h5_dataset(one / file, path).at("times")))
          << path;
      if (!resumed) continue;
      const auto x = steps_of(one / file, path), y = steps_of(two / file, path);
      ASSERT_EQ(x.size(), 11u) << path;
      ASSERT_EQ(y.size(), x.size()) << path;
      for (std::size_t s = 0; s < x.size(); ++s)
        for (std::size_t p = 0; p < x[s].size(); ++p)
          EXPECT_NEAR(x[s][p], y[s][p], 1e-6) << path << " " << s << " " << p;
    }
  }
}

// The first wave run of the continued run repeats the last one of the run it continues
// (for 0.75 h, run after 0.5 h), on the flow's state that run was given, which the hot
// start holds: whether the continued run has a folder of its own (its inputs and the hot
// start alone) or finds the wave model's PRYL file deleted, every wave record it writes,
// the one of 0.75 h included, is that of the run in one go (the 0.75 h record was of a
// level of zero, 8 cm lower in height and 9 cm in level), and so is every flow output.
// From a hot start of an earlier version, which lacks that state, the first wave run is
// on the wave model's own inputs: it writes nothing, and the file holds the continued
// run's own wave runs alone.
TEST(CouplingRuns, a_continued_run_writes_the_wave_records_of_the_run_in_one_go_whatever_its_folder_holds) {
  OUT_NEED_H5PY();
  const auto beach = [](const std::vector<std::string>& cards, double hours) {
    return wave_file_beach(hours, cards, 0.1, BeachCase{}.spectra);
  };
  // The run in one go and the earlier run, to its hot start at 0.6 h, side by side.
  const fs::path one = scratch_dir("coupling_own_one"), two = scratch_dir("coupling_own_two");
  {
    auto whole = std::async(std::launch::async, [&] { return run_beach(one, beach({}, 1.0)); });
    const ProcessResult a = run_beach(two, beach({"HOT_START_TIME 0.6 hrs"}, 0.6));
    ASSERT_EQ(a.status, 0) << a.out;
    const ProcessResult w = whole.get();
    ASSERT_EQ(w.status, 0) << w.out;
  }
  const struct {
    const char* name;
    bool own_folder, old_file;
    std::vector<double> wave_times;
  } cases[] = {
      {"a folder of its own", true, false, {0.75, 1.0}},
      {"the wave file deleted", false, false, {0.75, 1.0}},
      {"a folder of its own, a hot start of an earlier version", true, true, {1.0}},
  };
  const BeachCase next = beach({"INITIAL_CONDITION_FILE beach_Hot_Start.h5"}, 1.0);
  std::vector<fs::path> dirs;
  std::vector<std::future<ProcessResult>> runs;
  for (const auto& k : cases) {
    const fs::path dir = scratch_dir("coupling_own_next");
    if (k.own_folder) {
      fs::copy_file(two / "beach_Hot_Start.h5", dir / "beach_Hot_Start.h5");
    } else {
      for (const auto& e : fs::directory_iterator(two)) fs::copy_file(e.path(), dir / e.path().filename());
      fs::remove(dir / "beach_waves.h5");
    }
    if (k.old_file) {
      const ProcessResult d = run_command(
          h5py_python() + " -c \"import h5py\nwith h5py.File('" + (dir / "beach_Hot_Start.h5").string() +
          "', 'a') as f:\n  [f['Flow_State'].pop(n) for n in list(f['Flow_State']) if n.startswith('Wave_Run_')]\"");
      ASSERT_EQ(d.status, 0) << d.out;
    }
    write_beach(dir, next);
    dirs.push_back(dir);
    runs.push_back(std::async(std::launch::async, [dir, &next] {
      return run_tav({"beach.tavcards", "beach.sim", next.interval}, dir);
    }));
  }

  // The largest difference of two steps of a dataset (infinite when their sizes differ).
  const auto largest_difference = [](const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return HUGE_VAL;
    double most = 0.0;
    for (std::size_t p = 0; p < a.size(); ++p) most = std::max(most, std::fabs(a[p] - b[p]));
    return most;
  };
  // Every step of a dataset by its time (hours).
  const auto by_time = [](const out_test::H5View& d) {
    std::map<double, std::vector<double>> steps;
    const std::vector<double> times = out_test::numbers(d.at("times"));
    for (std::size_t s = 0; s < times.size(); ++s)
      steps[std::round(times[s] * 1e4) / 1e4] = out_test::numbers(d.at("values" + std::to_string(s + 1)));
    return steps;
  };
  const std::vector<std::string> waves = {"Dataset/Height", "Dataset/Water_Level", "Dataset/Wave",
                                          "Dataset/Direction", "Dataset/Breaking_Dissipation", "Dataset/Currents"};
  const std::vector<out_test::H5View> wave_one = out_test::h5_datasets(one / "beach_waves.h5", waves);
  const std::pair<const char*, const char*> flows[] = {{"beach_wse.h5", "Simulation/Water_Elevation"},
                                                       {"beach_vel.h5", "Simulation/Current_Velocity"}};
  for (std::size_t c = 0; c < dirs.size(); ++c) {
    SCOPED_TRACE(cases[c].name);
    const ProcessResult r = runs[c].get();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("holds no flow state of the last wave run") == std::string::npos, !cases[c].old_file)
        << r.out;
    const std::vector<out_test::H5View> wave_next = out_test::h5_datasets(dirs[c] / "beach_waves.h5", waves);
    for (std::size_t d = 0; d < waves.size(); ++d) {
      EXPECT_EQ(out_test::numbers(wave_next[d].at("times")), cases[c].wave_times) << waves[d];
      const auto x = by_time(wave_one[d]), y = by_time(wave_next[d]);
      for (const auto& [t, values] : y) {
        ASSERT_EQ(x.count(t), 1u) << waves[d] << " at " << t << " h";
        EXPECT_LE(largest_difference(x.at(t), values), 1e-6) << waves[d] << " at " << t << " h";
      }
    }
    // The flow goes on exactly: every output from the start on.
    for (const auto& [file, path] : flows) {
      const auto x = by_time(out_test::h5_dataset(one / file, path)), y = by_time(out_test::h5_dataset(dirs[c] / file, path));
      EXPECT_EQ(y.count(1.0), 1u) << path;
      for (const auto& [t, values] : y) {
        if (t < 0.65) continue;
        ASSERT_EQ(x.count(t), 1u) << path << " at " << t << " h";
        EXPECT_LE(largest_difference(x.at(t), values), 1e-6) << path << " at " << t << " h";
      }
    }
  }
}

// The same with the wave datasets of the plane beach example, a record every quarter of
// an hour, each stronger than the last: the run continued from a hot start at 0.6 h holds
// the records the run in one go held then (those of 0.5 and 0.75 h) with the wave fields
// of the hot start, and its levels and currents at every output agree with the run in
// one go to single-precision round-off. From a file without the wave fields (of an
// earlier version) it reads the records again, and the currents of the first outputs
// after the start lie within 1e-5 m/s of the run in one go.
TEST(CouplingRuns, a_run_on_wave_datasets_split_by_a_hot_start_takes_the_records_of_the_run_in_one_go) {
  OUT_NEED_H5PY();
  const std::map<std::string, std::string> outputs = {{"TIME_LIST_1", "1 0.0 2.0 0.1 hrs"}};
  const fs::path one = copy_example("plane_beach", "plane_beach", outputs, "datasets_hot_one");
  const fs::path two = copy_example("plane_beach", "plane_beach", outputs, "datasets_hot_two");
  for (const fs::path& dir : {one, two}) {
    const ProcessResult w = run_command(
        h5py_python() + " -c \"import h5py, numpy as np\nwith h5py.File('" + (dir / "plane_beach_waves.h5").string() +
        "', 'a') as f:\n  for n in f['Waves']:\n    g = f['Waves'][n]; v = g['Values'][0]\n"
        "    s = np.array([v * (1.0 + 0.1 * k) for k in range(9)], dtype='<f4')\n"
        "    m = np.sqrt((s ** 2).sum(axis=2)) if s.ndim == 3 else s\n"
        "    for d in ('Times', 'Values', 'Mins', 'Maxs'): del g[d]\n"
        "    g['Times'] = np.arange(9) * 900.0; g['Values'] = s\n"
        "    g['Mins'] = m.min(axis=1).astype('<f4'); g['Maxs'] = m.max(axis=1).astype('<f4')\"");
    ASSERT_EQ(w.status, 0) << w.out;
  }
  const ProcessResult a = run_tav({"plane_beach.tavcards"}, one);
  ASSERT_EQ(a.status, 0) << a.out;
  const std::string cards = read_file(two / "plane_beach.tavcards");
  const auto with = [&](const std::string& lines) {
    std::string text = cards;
    text.insert(text.find("END_PARAMETERS"), lines);
    write_file(two / "plane_beach.tavcards", text);
  };
  for (const bool old_file : {false, true}) {
    SCOPED_TRACE(old_file ? "a file without the wave fields" : "the hot-start file");
    for (const char* f : {"plane_beach_wse.h5", "plane_beach_vel.h5", "plane_beach_Hot_Start.h5"})
      fs::remove(two / f);
    with("DURATION_RUN 0.6 hrs\nHOT_START_TIME 0.6 hrs\n");
    const ProcessResult b = run_tav({"plane_beach.tavcards"}, two);
    ASSERT_EQ(b.status, 0) << b.out;
    if (old_file) {
      const ProcessResult d = run_command(
          h5py_python() + " -c \"import h5py\nwith h5py.File('" + (two / "plane_beach_Hot_Start.h5").string() +
          "', 'a') as f:\n  [f['Flow_State'].pop(n) for n in list(f['Flow_State']) if n.startswith('Wave_')]\"");
      ASSERT_EQ(d.status, 0) << d.out;
    }
    with("INITIAL_CONDITION_FILE plane_beach_Hot_Start.h5\n");
    const ProcessResult c = run_tav({"plane_beach.tavcards"}, two);
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out.find("Read wave states of the step end") != std::string::npos, !old_file) << c.out;
    for (const auto& [file, path, tol] :
         {std::tuple<const char*, const char*, double>{"plane_beach_wse.h5", "Simulation/Water_Elevation", 1e-6},
          {"plane_beach_vel.h5", "Simulation/Current_Velocity", old_file ? 1e-5 : 1e-6}}) {
      const auto x = steps_of(one / file, path), y = steps_of(two / file, path);
      ASSERT_EQ(x.size(), 21u) << path;
      ASSERT_EQ(y.size(), x.size()) << path;
      for (std::size_t s = 0; s < x.size(); ++s)
        for (std::size_t p = 0; p < x[s].size(); ++p)
          EXPECT_NEAR(x[s][p], y[s][p], tol) << path << " " << s << " " << p;
    }
  }
}

// A coupled run in a folder of outputs of two runs: the beach coupled every quarter of an
// hour from 0 to 0.5 h with its hot start kept under another name, its level file then
// replaced by that of a coupled cold run with another bed friction to 0.7 h, and a run
// from the kept hot start to 1 h. It writes every output afresh, the wave model's PRYL
// file among them, and says why: the folder holds, series by series and record by
// record, what the run holds in a folder of its own (it went on with the velocities and
// waves of the first run, and wrote its levels from 0.5 h alone).
TEST(CouplingRuns, a_coupled_run_over_the_files_of_another_run_writes_them_afresh) {
  OUT_NEED_H5PY();
  const auto beach = [](double hours, const std::vector<std::string>& cards) {
    return wave_file_beach(hours, cards, 0.1, BeachCase{}.spectra);
  };
  const fs::path folder = scratch_dir("coupling_folder"), alone = scratch_dir("coupling_folder_alone");
  const fs::path other = scratch_dir("coupling_folder_other");
  ASSERT_EQ(run_beach(folder, beach(0.5, {"HOT_START_TIME 0.5 hrs", "HOT_START_FILE A_keep.h5"})).status, 0);
  ASSERT_EQ(run_beach(other, beach(0.7, {"BOTTOM_FRICTION_COEF_CONSTANT 0.02"})).status, 0);
  fs::copy_file(other / "beach_wse.h5", folder / "beach_wse.h5", fs::copy_options::overwrite_existing);
  const BeachCase last = beach(1.0, {"INITIAL_CONDITION_FILE A_keep.h5"});
  const ProcessResult r = run_beach(folder, last);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("beach_wse.h5 is of another run than the hot start file"), std::string::npos) << r.out;
  fs::copy_file(folder / "A_keep.h5", alone / "A_keep.h5");
  const ProcessResult a = run_beach(alone, last);
  ASSERT_EQ(a.status, 0) << a.out;
  const run_folder::Records fresh = run_folder::records_of(alone);
  ASSERT_TRUE(fresh.count("beach_waves.h5:Dataset/Height"));
  run_folder::expect_records(run_folder::records_of(folder), fresh, 1e-6, "against the run in a folder of its own");
}

namespace {


// The records of the wave model's PRYL file of `dir`, dataset by dataset.
run_folder::Records wave_records(const fs::path& dir) {
  run_folder::Records waves;
  for (auto& [series, records] : run_folder::records_of(dir))
    if (series.starts_with("beach_waves.h5:")) waves[series] = std::move(records);
  return waves;
}

// The bed handed to the wave runs, fixed on the beach, goes out at the first wave run of
// each run alone: a run that goes on with the file of its line writes none when that
// wave run repeats one the file holds ("Wave", which every wave run writes).
constexpr const char* WAVE_BED = "beach_waves.h5:Dataset/Depth";
constexpr const char* WAVE_RUNS = "beach_waves.h5:Dataset/Wave";

// What the wave file of `before` holds after a run that goes on with it from a hot start
// and writes `fresh` in a folder of its own: every dataset its records up to `kept` and
// the run's after them (run_folder::kept_then); the bed its records up to `kept` and the
// run's after the last wave run kept.
run_folder::Records wave_kept_then(const run_folder::Records& before, double kept, const run_folder::Records& fresh) {
  run_folder::Records expected = run_folder::kept_then(before, kept, fresh);
  expected.erase(WAVE_BED);
  double last = -1.0e30;
  if (before.count(WAVE_RUNS))
    for (const run_folder::Record& r : before.at(WAVE_RUNS))
      if (r.time <= kept + run_folder::SAME_TIME) last = r.time;
  std::vector<run_folder::Record> bed;
  if (before.count(WAVE_BED))
    for (const run_folder::Record& r : before.at(WAVE_BED))
      if (r.time <= kept + run_folder::SAME_TIME) bed.push_back(r);
  if (fresh.count(WAVE_BED))
    for (const run_folder::Record& r : fresh.at(WAVE_BED))
      if (r.time > last + run_folder::SAME_TIME) bed.push_back(r);
  if (!bed.empty()) expected[WAVE_BED] = bed;
  return expected;
}

// The records with every wave direction brought into 180 .. 540 degrees: a wave coming
// in normal to the shore heads at 360 on whichever side of 0 round-off put it.
run_folder::Records folded_directions(run_folder::Records r) {
  for (run_folder::Record& d : r["beach_waves.h5:Dataset/Direction"])
    for (double& v : d.values)
      if (v <= 180.0) v += 360.0;
  return r;
}

// The folder of a coupled chain begun by an earlier version, as that version left it
// after the first leg (tests/steering/earlier_coupled_beach.tgz: its outputs, its hot
// start "H1.h5" and the interpolation tables, written by "tav beach.tavcards beach.sim
// 0.25" on the inputs of wave_file_beach): "de5c08e", the version that marked the flow's
// files and hot starts but not the wave file, with wave_file_beach(1.1, {"HOT_START_TIME
// 1.1 hrs", "HOT_START_FILE H1.h5"}); "cd917bb", the version before the marks, with
// wave_file_beach(0.6, {"HOT_START_TIME 0.6 hrs", "HOT_START_FILE H1.h5"}).
void earlier_version_folder(const fs::path& dir, const std::string& version) {
  const ProcessResult r = run_command("tar xzf '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/steering/earlier_coupled_beach.tgz' -C '" + dir.string() +
                                      "' --strip-components=1 " + version);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(fs::exists(dir / "H1.h5"));
}

// A run from the hot start `hot` of `dir` with `cards` in a folder of its own: the
// inputs and the hot start alone.
fs::path continued_alone(const fs::path& dir, const char* hot, const BeachCase& c, const char* name) {
  const fs::path alone = scratch_dir(name);
  fs::copy_file(dir / hot, alone / hot);
  const ProcessResult r = run_beach(alone, c);
  EXPECT_EQ(r.status, 0) << r.out;
  return alone;
}

// Each time of the steering cycle once in every dataset of the records.
void expect_each_time_once(const run_folder::Records& waves, const std::vector<double>& times) {
  for (const auto& [series, records] : waves) {
    if (series == WAVE_BED) continue;
    std::vector<double> held;
    for (const run_folder::Record& r : records) held.push_back(r.time);
    ASSERT_EQ(held.size(), times.size()) << series;
    for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(held[k], times[k], run_folder::SAME_TIME) << series;
  }
}

std::vector<double> quarter_hours(double to) {
  std::vector<double> t;
  for (int k = 0; k * 0.25 <= to + 1e-9; ++k) t.push_back(k * 0.25);
  return t;
}

}  // namespace

// The wave model's PRYL file of a coupled run carries the mark of the run's line of runs,
// as the flow's files do, and follows the rule of the folder: a run from a hot start at T
// of its line keeps the file's records up to T and writes its own after T. Split at 1 h
// and continued in the same folder, after the earlier run went on to 2 h, the file holds
// what the run in one go holds, each quarter hour once, the bed of 0 h alone; so does
// the beach run in three legs (to 0.5 h, 1 h and 1.5 h), whose later legs repeat a wave
// run the file holds at their start (the bed went out again at each). The beach run to
// 2 h in two legs with hot starts at 1 and 2 h, continued from the 2 h one to 4 h (B),
// then from the 1 h one with another friction (Manning's n of 0.05, some twice the drag)
// to 4 h (C): the file holds A's records to 1 h and C's after it, those C writes in a
// folder of its own, whose currents handed to the wave runs are not B's. A chain begun
// by an earlier version goes on with its wave file: by the version that marked the
// flow's files but not the wave file, split at 1.1 h (the file was written afresh from
// 1.25 h), the file holds what the run in one go holds and takes the line's mark; by the
// version before the marks, split at 0.6 h, it holds that version's records to 0.75 h
// and the run's own after. Neither earlier hot start holds the flow's state of its last
// wave run (for 1.25 h, run after 1 h; for 0.75 h, after 0.5 h), which the continued run
// repeats without writing it: the file keeps that wave run's record (it was dropped and
// nothing written in its place), the wave fields the run starts under being its own.
TEST(CouplingRuns, the_wave_pryl_file_holds_the_records_of_its_line_up_to_the_hot_start_and_the_runs_own_after) {
  OUT_NEED_H5PY();
  const std::string manning = "MANNINGS_N_CONSTANT 0.05";
  const auto hot = [](const char* at, const char* file) {
    return std::vector<std::string>{std::string("HOT_START_TIME ") + at + " hrs",
                                    std::string("HOT_START_FILE ") + file};
  };
  const auto from = [](const char* file, std::vector<std::string> more = {}) {
    more.push_back(std::string("INITIAL_CONDITION_FILE ") + file);
    return more;
  };
  struct Run {
    double hours;
    std::vector<std::string> cards;
  };
  const struct {
    const char* name;
    std::vector<Run> earlier;  // the runs of the folder before the last one
    Run last;                  // from the hot start "H1.h5"
    bool as_one_go;            // the last run has the cards of the first
    std::string version = "";  // the earlier version whose folder the runs begin in
    double hot = 1.0;          // the time of "H1.h5"
    double kept = 0.0;         // the last wave record of the earlier runs the file keeps (0: `hot`)
  } cases[] = {
      {"split at 1 h after the earlier run went on to 2 h", {{2.0, hot("1", "H1.h5")}}, {2.0, from("H1.h5")}, true},
      {"from an older hot start with other cards",
       {{1.0, hot("1", "H1.h5")}, {2.0, from("H1.h5", hot("2", "H2.h5"))}, {4.0, from("H2.h5")}},
       {4.0, from("H1.h5", {manning})},
       false},
      {"in three legs",
       {{0.5, hot("0.5", "H05.h5")}, {1.0, from("H05.h5", hot("1", "H1.h5"))}},
       {1.5, from("H1.h5")},
       true},
      {"begun by the version that marked no wave file", {}, {1.5, from("H1.h5")}, true, "de5c08e", 1.1, 1.25},
      // That version's flow is not this one's (its levels at 0.5 h lie some 1 % off).
      {"begun by the version before the marks", {}, {1.0, from("H1.h5")}, false, "cd917bb", 0.6, 0.75},
  };
  std::map<double, run_folder::Records> one_go;  // the run in one go to each end
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const fs::path dir = scratch_dir("coupling_line_folder");
    if (!k.version.empty()) earlier_version_folder(dir, k.version);
    for (const Run& r : k.earlier) {
      const ProcessResult e = run_beach(dir, wave_file_beach(r.hours, r.cards));
      ASSERT_EQ(e.status, 0) << e.out;
      EXPECT_EQ(OUT_PRYL_RUN((dir / "beach_waves.h5").string()), OUT_PRYL_RUN((dir / "beach_wse.h5").string()));
    }
    const run_folder::Records before = wave_records(dir);
    const BeachCase last = wave_file_beach(k.last.hours, k.last.cards);
    const ProcessResult r = run_beach(dir, last);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("is of another run than the hot start file"), std::string::npos) << r.out;
    // The line of the version before the marks carries none.
    const std::string mark = OUT_PRYL_RUN((dir / "beach_waves.h5").string());
    EXPECT_EQ(mark.empty(), k.version == "cd917bb");
    EXPECT_EQ(mark, OUT_PRYL_RUN((dir / "beach_wse.h5").string()));
    const run_folder::Records waves = wave_records(dir);
    ASSERT_FALSE(waves.empty());
    expect_each_time_once(waves, quarter_hours(k.last.hours));

    const fs::path alone = continued_alone(dir, "H1.h5", last, "coupling_line_alone");
    const double kept = k.kept > 0.0 ? k.kept : k.hot;
    run_folder::expect_records(waves, wave_kept_then(before, kept, wave_records(alone)), 1e-6,
                               "against the records of the line to the hot start and the run's own after");
    if (k.as_one_go) {
      if (!one_go.count(k.last.hours)) {
        const fs::path one = scratch_dir("coupling_line_one");
        ASSERT_EQ(run_beach(one, wave_file_beach(k.last.hours, {})).status, 0);
        one_go[k.last.hours] = wave_records(one);
      }
      ASSERT_TRUE(one_go.at(k.last.hours).count(WAVE_BED));
      if (k.version.empty()) {
        run_folder::expect_records(waves, one_go.at(k.last.hours), 1e-6, "against the run in one go");
        continue;
      }
      // An earlier version's records are of its release build, whose round-off is not the
      // test build's: the currents across the beach, nil but for some 1e-6 m/s, differ by
      // up to 1.3e-4 of the largest current, and a wave coming in normal to the shore
      // may head at 0 degrees in one and at 360 in the other (compared to 0.36 degrees).
      run_folder::expect_records(folded_directions(waves), folded_directions(one_go.at(k.last.hours)), 1e-3,
                                 "against the run in one go");
      continue;
    }
    if (!k.version.empty()) continue;
    // The records after the start's wave run (for 1.25 h, on A's flow at 1 h) are not B's:
    // the currents handed to the wave runs differ by a hundred times the tolerance of the
    // comparison above at every one.
    const auto& ours = waves.at("beach_waves.h5:Dataset/Currents");
    const auto& b = before.at("beach_waves.h5:Dataset/Currents");
    ASSERT_EQ(ours.size(), b.size());
    double largest = 0.0;
    for (const run_folder::Record& r : b)
      for (double v : r.values) largest = std::max(largest, std::fabs(v));
    for (std::size_t s = 0; s < ours.size(); ++s) {
      if (ours[s].time < 1.25 + run_folder::SAME_TIME) continue;
      double most = 0.0;
      for (std::size_t p = 0; p < ours[s].values.size(); ++p)
        most = std::max(most, std::fabs(ours[s].values[p] - b[s].values[p]));
      EXPECT_GT(most, 100 * 1e-6 * largest) << "at " << ours[s].time << " h";
    }
  }
}

// A continued coupled run whose folder holds a wave PRYL file of another line of runs
// (that of a cold run with another friction), one without a mark with no flow file
// beside it (of an earlier version, or of no known run), or one the wave model wrote
// alone (no mark, no flow fields; beside the flow files of the line) writes it afresh
// and says so once: the file then holds what the run writes in a folder of its own. A
// wave file that is the run's own hot start stops the run, the file left as it is.
TEST(CouplingRuns, a_continued_run_writes_a_wave_pryl_file_of_another_line_afresh) {
  OUT_NEED_H5PY();
  const fs::path other = scratch_dir("coupling_wave_other"), wave_alone = scratch_dir("coupling_wave_model_alone");
  ASSERT_EQ(run_beach(other, wave_file_beach(2.0, {"BOTTOM_FRICTION_COEF_CONSTANT 0.02"})).status, 0);
  write_beach(wave_alone, wave_file_beach(2.0, {}));
  ASSERT_EQ(run_tav({"beach.sim"}, wave_alone).status, 0);
  const std::string afresh = "The run does not continue the run that wrote its wave output file: it is written afresh";
  enum class File { OTHER_RUN, UNMARKED_ALONE, WAVE_MODEL_ALONE, INPUT };
  const struct {
    const char* name;
    File file;
    const char* why;
  } cases[] = {
      {"of another run", File::OTHER_RUN, "beach_waves.h5 is of another run than the hot start file\n"},
      {"without a mark, no flow file beside it", File::UNMARKED_ALONE,
       "beach_waves.h5 is of another run than the hot start file (of an earlier version)"},
      {"of the wave model alone", File::WAVE_MODEL_ALONE,
       "beach_waves.h5 is of another run than the hot start file (of a run of the wave model alone)"},
      {"the run's hot start", File::INPUT, "Output file is an input of this run"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const fs::path dir = scratch_dir("coupling_wave_afresh");
    ASSERT_EQ(run_beach(dir, wave_file_beach(1.0, {"HOT_START_TIME 1 hrs", "HOT_START_FILE H1.h5"})).status, 0);
    fs::copy_file((k.file == File::WAVE_MODEL_ALONE ? wave_alone : other) / "beach_waves.h5", dir / "beach_waves.h5",
                  fs::copy_options::overwrite_existing);
    if (k.file == File::UNMARKED_ALONE) {
      const ProcessResult d = run_command(h5py_python() + " -c \"import h5py\nwith h5py.File('" +
                                          (dir / "beach_waves.h5").string() + "', 'a') as f:\n  del f['PROPERTIES']['Run']\"");
      ASSERT_EQ(d.status, 0) << d.out;
      ASSERT_EQ(OUT_PRYL_RUN((dir / "beach_waves.h5").string()), "");
      for (const char* f : {"beach_wse.h5", "beach_vel.h5"}) fs::remove(dir / f);
    }
    BeachCase next = wave_file_beach(2.0, {"INITIAL_CONDITION_FILE H1.h5"});
    if (k.file == File::INPUT) next.sim_lines = "PRYL  H1.h5\n";
    const std::string hot_before = read_file(dir / "H1.h5");
    const ProcessResult r = run_beach(dir, next);
    if (k.file == File::INPUT) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(k.why), std::string::npos) << r.out;
      EXPECT_TRUE(read_file(dir / "H1.h5") == hot_before);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, afresh), 1) << r.out;
    EXPECT_NE((r.out + "\n").find(k.why), std::string::npos) << r.out;
    EXPECT_EQ(OUT_PRYL_RUN((dir / "beach_waves.h5").string()), OUT_PRYL_RUN((dir / "beach_wse.h5").string()));
    const fs::path alone = continued_alone(dir, "H1.h5", next, "coupling_wave_alone");
    run_folder::expect_records(wave_records(dir), wave_records(alone), 1e-6, "against the run in a folder of its own");
  }
}

namespace {

// A field file of the wave model: its grid header and its blocks, each from the line
// with its spectrum's stamp.
struct FieldFile {
  std::string header;
  std::vector<std::string> blocks;
};
FieldFile field_file(const fs::path& file) {
  FieldFile f;
  std::istringstream in(read_file(file));
  std::getline(in, f.header);
  for (std::string line; std::getline(in, line);) {
    if (line.find("2014010") != std::string::npos || f.blocks.empty()) f.blocks.emplace_back();
    f.blocks.back() += line + "\n";
  }
  return f;
}

}  // namespace

// The wave model's text files of a coupled run are entered in "TAV_RUNS.txt" with the
// mark of the run's line. A run continued from a hot start at 1 h in a folder whose
// "wavfld" another run wrote (a cold run with another friction, to 2 h, recorded with its
// own mark) writes that file afresh and says so once: it holds its grid header and the
// blocks of the run's own wave runs, its start's among them, which are those of the run
// in one go; the files of its line ("break", "radstress") go on and end as the run in one
// go's.
TEST(CouplingRuns, a_continued_run_writes_a_wave_text_file_of_another_line_afresh) {
  OUT_NEED_H5PY();
  const auto fields = [](double hours, const std::vector<std::string>& cards) {
    return text_file_beach(hours, cards, "0 0 1 1");
  };
  const fs::path one = scratch_dir("coupling_text_one"), other = scratch_dir("coupling_text_other");
  const fs::path dir = scratch_dir("coupling_text_folder");
  ASSERT_EQ(run_beach(one, fields(2.0, {})).status, 0);
  ASSERT_EQ(run_beach(other, fields(2.0, {"BOTTOM_FRICTION_COEF_CONSTANT 0.02"})).status, 0);
  ASSERT_EQ(run_beach(dir, fields(1.0, {"HOT_START_TIME 1 hrs", "HOT_START_FILE H1.h5"})).status, 0);
  const std::string line_mark = OUT_PRYL_RUN((dir / "beach_wse.h5").string());
  const std::string other_mark = OUT_PRYL_RUN((other / "beach_wse.h5").string());
  ASSERT_FALSE(line_mark.empty());
  ASSERT_NE(line_mark, other_mark);
  for (const char* f : {"wavfld", "break", "radstress"})
    EXPECT_NE(read_file(dir / "TAV_RUNS.txt").find(std::string(f) + "\t" + line_mark + "\n"), std::string::npos) << f;
  // "wavfld" of the other run, recorded as the other run records it.
  fs::copy_file(other / "wavfld", dir / "wavfld", fs::copy_options::overwrite_existing);
  std::string record = read_file(dir / "TAV_RUNS.txt");
  const std::string entry = "wavfld\t" + line_mark;
  ASSERT_NE(record.find(entry), std::string::npos) << record;
  record.replace(record.find(entry), entry.size(), "wavfld\t" + other_mark);
  write_file(dir / "TAV_RUNS.txt", record);

  const ProcessResult r = run_beach(dir, fields(2.0, {"INITIAL_CONDITION_FILE H1.h5"}));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "The run does not continue the run that wrote its wave output files: they are written afresh"),
            1)
      << r.out;
  EXPECT_NE(r.out.find("The output file wavfld is of another run than the hot start file"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("The output file break"), std::string::npos) << r.out;
  EXPECT_NE(read_file(dir / "TAV_RUNS.txt").find("wavfld\t" + line_mark + "\n"), std::string::npos);

  const FieldFile got = field_file(dir / "wavfld"), whole = field_file(one / "wavfld");
  EXPECT_EQ(got.header, whole.header);
  const std::size_t runs = 1 + static_cast<std::size_t>(count_of(r.out, "*** Starting TAV-Wave run ***"));
  ASSERT_EQ(got.blocks.size(), runs);
  ASSERT_LT(runs, whole.blocks.size());
  for (std::size_t k = 0; k < runs; ++k)
    EXPECT_EQ(got.blocks[k], whole.blocks[whole.blocks.size() - runs + k]) << "block " << k;
  for (const char* f : {"break", "radstress"}) EXPECT_EQ(read_file(dir / f), read_file(one / f)) << f;
}

// The heights of the save points ("selhts.out"), which the wave model goes on writing at
// the end of the file, hold the wave runs of the coupled run alone: run again in its
// folder with other cards, the beach writes the file the run in a folder of its own
// writes, and a run continued from its hot start goes on at its end.
TEST(CouplingRuns, the_heights_of_the_save_points_hold_the_wave_runs_of_the_run_alone) {
  const auto points = [](double hours, const std::vector<std::string>& cards) {
    return text_file_beach(hours, cards, "0 0 1 1 1\n5 2\n0\n");
  };
  const fs::path dir = scratch_dir("coupling_selhts_folder"), alone = scratch_dir("coupling_selhts_alone");
  ASSERT_EQ(run_beach(dir, points(1.0, {"HOT_START_TIME 1 hrs", "HOT_START_FILE H1.h5"})).status, 0);
  const std::string first = read_file(dir / "selhts.out");
  ASSERT_FALSE(first.empty());
  // Continued from its hot start, the run goes on at the end of the file.
  ProcessResult r = run_beach(dir, points(2.0, {"INITIAL_CONDITION_FILE H1.h5"}));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string continued = read_file(dir / "selhts.out");
  EXPECT_EQ(continued.rfind(first, 0), 0u) << continued;
  EXPECT_GT(continued.size(), first.size());
  // Run again cold with other cards: its own wave runs alone.
  const std::vector<std::string> other = {"BOTTOM_FRICTION_COEF_CONSTANT 0.02"};
  r = run_beach(dir, points(1.0, other));
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(run_beach(alone, points(1.0, other)).status, 0);
  EXPECT_EQ(read_file(dir / "selhts.out"), read_file(alone / "selhts.out"));
}
