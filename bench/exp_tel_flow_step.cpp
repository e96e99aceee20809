// The explicit flow step on closed telescoping basins of about 10^5 and 10^6 cells at
// 1, 2, 4 and 8 threads, against the Cartesian step at the same cell count.
//
// The telescoping basin: cells of 20 m, 5 m deep, closed on every side, in blocks of
// 16 x 16 whose middle 8 x 8 cells are split into cells of 10 m, so that some 10 % of
// the faces are transition faces (the count is printed). The Cartesian basin has cells
// of 10 m and as many cells. Both carry the Gaussian hump of 0.1 m of the explicit
// Cartesian benchmark, advection, Manning friction and the default (subgrid) eddy
// viscosity, whose velocity derivatives both steps compute on refresh steps (the
// wall distance of the mixing-length model takes minutes to set up at 10^6 cells), and
// step 0.5 s, half the wave limit of the 10 m cells. Each is set up
// through its driver's own set-up from a card file and a grid written into a scratch
// directory and advanced by the driver's step with the surface pressure and dummy
// levels of its step end. Every grid kind, size and thread count is a process of its
// own; the runs go round the thread counts several times and the fastest of each is
// kept, since a shared machine slows single runs at random.
//
// The table gives the wall time per cell and plain step (steps without the refresh of
// friction and eddy viscosity) of both grids, their ratio and the speed-up of each
// against one thread.
//
//   bench_exp_tel_flow_step                 both sizes
//   bench_exp_tel_flow_step --max-cells N   the sizes up to N cells
//   bench_exp_tel_flow_step --repeat R      R runs of each (default 3)
//   bench_exp_tel_flow_step --cells N --threads T --grid tel|cart   one run in this process
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_basin.h"
#include "bench_run.h"
#include "explicit/tav_flow_exp.h"
#include "main/banners.h"
#include "main/prestart.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr double DT = 0.5;     // s
constexpr int BLOCK = 16;      // coarse cells of a block along each side
constexpr int PATCH_LO = 4, PATCH_HI = 12;  // its split cells, from the block's corner
constexpr double COARSE = 20.0;             // m

bool split(int i, int j) {
  const int a = i % BLOCK, b = j % BLOCK;
  return a >= PATCH_LO && a < PATCH_HI && b >= PATCH_LO && b < PATCH_HI;
}

// Coarse cells along each side of a telescoping basin of about `cells` cells.
int coarse_side(int cells) {
  const double per_block = (BLOCK * BLOCK - (PATCH_HI - PATCH_LO) * (PATCH_HI - PATCH_LO)) +
                           4.0 * (PATCH_HI - PATCH_LO) * (PATCH_HI - PATCH_LO);
  const double blocks = std::sqrt(cells / per_block);
  return std::max(1, static_cast<int>(std::lround(blocks))) * BLOCK;
}

// The telescoping basin "basin.tel" in `dir`; returns its cell count.
int write_tel_basin(const fs::path& dir, int cells) {
  const int n = coarse_side(cells);
  // The first cell number of each coarse cell, by rows from the south-west; a split
  // cell numbers its four cells south-west, south-east, north-west, north-east.
  std::vector<int> first(static_cast<std::size_t>(n) * n + 1);
  int id = 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      first[static_cast<std::size_t>(j) * n + i] = id;
      id += split(i, j) ? 4 : 1;
    }
  const int ncells = id - 1;
  // The cell holding the fine raster point (x, y) of 10 m units, 0 outside.
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= 2 * n || y >= 2 * n) return 0;
    const int i = x / 2, j = y / 2;
    const int c = first[static_cast<std::size_t>(j) * n + i];
    return split(i, j) ? c + x % 2 + 2 * (y % 2) : c;
  };
  std::ofstream g(dir / "basin.tel");
  g << "telescoping basin\n0 0 0 " << ncells << "\n";
  const double fine = COARSE / 2.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const bool s = split(i, j);
      for (int d = 0; d < (s ? 4 : 1); ++d) {
        const int x = 2 * i + (s ? d % 2 : 0), y = 2 * j + (s ? d / 2 : 0), w = s ? 1 : 2, e = w - 1;
        const int pts[8][2] = {{x, y + w},     {x + e, y + w}, {x + w, y + e}, {x + w, y},
                               {x + e, y - 1}, {x, y - 1},     {x - 1, y},     {x - 1, y + e}};
        const double size = w * fine;
        g << at(x, y) << " " << x * fine + 0.5 * size << " " << y * fine + 0.5 * size << " " << size << " " << size;
        for (int side = 0; side < 4; ++side) {
          const int a = at(pts[2 * side][0], pts[2 * side][1]), b = at(pts[2 * side + 1][0], pts[2 * side + 1][1]);
          g << " " << a << " " << (b != a ? b : 0);
        }
        g << " " << bench::DEPTH << "\n";
      }
    }
  return ncells;
}

fs::path scratch() { return fs::temp_directory_path() / ("tav_bench_exp_tel_flow_" + std::to_string(::getpid())); }

void write_cards(const fs::path& dir, const std::string& grid, int threads) {
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME EXPLICIT\nGRID_FILE " << grid << "\nHYDRO_TIMESTEP " << DT
    << " sec\nDURATION_RUN 10000.0 hrs\nMANNINGS_N_CONSTANT 0.025\nNUM_THREADS "
    << threads << "\nEND_PARAMETERS\n";
}

// One run: the set-up, one untimed round of 20 steps, then `rounds` timed rounds.
// Prints "result grid cells threads plain transition-share", the fastest plain step in
// seconds and the share of transition faces.
int run_one(const std::string& grid, int cells, int threads, int rounds) {
  const fs::path dir = scratch();
  fs::create_directories(dir);
  const bool tel = grid == "tel";
  const int n = tel ? write_tel_basin(dir, cells) : cells;
  if (!tel) bench::write_basin_grid(dir, n);
  write_cards(dir, tel ? "basin.tel" : "basin.cart", threads);
  omp_set_num_threads(threads);
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    Model m;
    bench::name_basin_case(m, dir);
    const EXP_SHARED_SETUP shared{PRESTART, SIM_START_PRINT, SIM_END_PRINT};
    if (tel) EXP_SETUP_T(m, shared);
    else EXP_SETUP_C(m, shared);
    bench::raise_explicit_hump(m);
    const EXP_TELESCOPING& t = m.exptel;
    const double share = tel ? static_cast<double>(t.ntbxfaces + t.ntbyfaces) / (t.nxfaces + t.nyfaces) : 0.0;
    double plain = 1e30;
    for (int s = 0; s < 20 * (rounds + 1); ++s) {
      const auto t0 = bench::Clock::now();
      if (tel) EXP_STEP_T(m);
      else EXP_STEP_C(m);
      EXP_SURFACE_PRESSURE(m);
      EXP_MIRROR_DUMMY_LEVELS(m);
      const double sec = bench::seconds_since(t0);
      sink.str("");
      if (s < 20 || m.nupdate.lupdate) continue;
      plain = std::min(plain, sec);
    }
    std::printf("result %s %d %d %.6e %.4f\n", grid.c_str(), m.geo.NCELLS, threads, plain, share);
    std::fflush(stdout);
  });
  fs::remove_all(dir);
  return status;
}

struct Result {
  int cells = 0;
  double share = 0.0;
  std::map<int, double> plain;  // fastest of each thread count
};

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  if (args.cells > 0)
    return run_one(args.value("--grid", "tel"), static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1, 2);

  // By size: the telescoping run first, whose cell count the Cartesian run then takes.
  std::map<int, std::map<std::string, Result>> results;
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    std::map<std::string, Result>& r = results[n];
    for (int rep = 0; rep < args.repeat; ++rep)
      for (const std::string grid : {"tel", "cart"})
        for (int t : THREADS) {
          const int cells = grid == "tel" || r["tel"].cells == 0 ? n : r["tel"].cells;
          bench::for_child_lines("--cells " + std::to_string(cells) + " --threads " + std::to_string(t) + " --grid " + grid,
                                 [&](const std::string& tag, std::istringstream& in) {
                                   if (tag != "result") return;
                                   std::string g;
                                   int c = 0, th = 0;
                                   double p = 0.0, share = 0.0;
                                   in >> g >> c >> th >> p >> share;
                                   Result& res = r[g];
                                   res.cells = c;
                                   res.share = share;
                                   if (!res.plain.count(th) || p < res.plain[th]) res.plain[th] = p;
                                 });
        }
  }

  std::printf("\nExplicit flow step, closed telescoping basin against the Cartesian one, step %.1f s (fastest of %d runs)\n",
              DT, args.repeat);
  std::printf("%9s %9s %7s %18s %18s %10s %12s %12s\n", "tel cells", "tb share", "threads", "tel ns/(step*cell)",
              "cart ns/(step*cell)", "tel/cart", "tel speed-up", "cart speed-up");
  for (auto& [n, r] : results) {
    const Result &tr = r["tel"], &cr = r["cart"];
    for (int t : THREADS) {
      if (!tr.plain.count(t) || !cr.plain.count(t)) {
        std::printf("%9d %9s %7d %18s\n", tr.cells, "", t, "failed");
        continue;
      }
      const double tn = 1e9 * tr.plain.at(t) / tr.cells, cn = 1e9 * cr.plain.at(t) / cr.cells;
      const double ts = tr.plain.count(1) ? tr.plain.at(1) / tr.plain.at(t) : 0.0;
      const double cs = cr.plain.count(1) ? cr.plain.at(1) / cr.plain.at(t) : 0.0;
      std::printf("%9d %9.3f %7d %18.2f %18.2f %10.2f %12.2f %12.2f\n", tr.cells, tr.share, t, tn, cn, tn / cn, ts, cs);
    }
  }
  return 0;
}
