// The per-step cost of gridded wind and pressure (WINDPRESFIELD_EVAL) against the
// implicit flow step, on closed Cartesian basins of 10^5 and 10^6 cells.
//
// Each basin (square cells of 10 m, 5 m deep, closed on every side) is driven by a
// single file of wind and pressure (kind 6) on a field grid of 45 x 45 points with
// snapshots an hour apart, set up through the run's own set-up sequence from a card
// file written into a scratch directory. In one process per size and thread count (the
// card asks for that many threads, as a user's run would), the harness times
//   - the evaluation of a step between two snapshots: time interpolation, stress,
//     pressure with its gradient and the five smoothing passes of the gradient;
//   - the evaluation of a step that reads a new snapshot and carries it to the cells;
//   - the implicit step (FLOW_IMP, which calls the evaluation once);
// and reports each time with the share of the step, so that the ratios come from one
// run of one process. The set-ups go round the thread counts several times and the
// fastest of each count is kept, since a shared machine slows single runs at random.
//
//   bench_windpres_eval                 both sizes
//   bench_windpres_eval --max-cells N   the sizes up to N cells
//   bench_windpres_eval --repeat R      R set-ups of each size and thread count (default 3)
//   bench_windpres_eval --cells N --threads T   one size and thread count, in this process
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_basin.h"
#include "bench_run.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "meteorological/windpres_fields.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
using bench::CELL_SIZE;
constexpr int NFIELD = 45;          // field-grid points a side
constexpr int NSNAP = 48;           // snapshots in the file, an hour apart

double now() { return std::chrono::duration<double>(bench::Clock::now().time_since_epoch()).count(); }

fs::path write_case(int cells, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_wp_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  if (!fs::exists(dir / "basin.cart")) {
    bench::write_basin_grid(dir, cells);
    int nx = 0, ny = 0;
    bench::basin_shape(cells, nx, ny);
    // The field grid covers the basin and its ghost cells with a margin of one spacing.
    const double side = std::max(nx, ny) * CELL_SIZE;
    const double d = (side + 2.0 * CELL_SIZE) / (NFIELD - 3);
    const double x0 = -d - CELL_SIZE, y0 = side + d + CELL_SIZE;
    std::ofstream f(dir / "field.txt");
    char line[96];
    for (int s = 0; s < NSNAP; ++s)
      for (int i = 1; i <= NFIELD; ++i)
        for (int j = 1; j <= NFIELD; ++j) {
          const double x = x0 + (j - 1) * d, y = y0 - (i - 1) * d, a = 0.1 * s;
          std::snprintf(line, sizeof line, "%.4f %.4f %.3f\n", 8.0 + 4.0 * std::sin(a + x / side),
                        6.0 * std::cos(a + y / side), 101000.0 + 300.0 * std::sin(a + (x + y) / side));
          f << line;
        }
    std::ofstream c(dir / "basin.tavcards");
    c << "GRID_FILE basin.cart\nHYDRO_TIMESTEP 20.0 sec\nDURATION_RUN 1000.0 hrs\n"
      << "WIND_PRESSURE_SINGLE_FILE field.txt\nWIND_GRID_PARAMETERS " << NFIELD << " " << NFIELD << " " << y0 << " "
      << x0 << " " << d << " " << d << "\nWIND_TIME_INCREMENT 1 hrs\n";
  }
  {
    std::ifstream in(dir / "basin.tavcards");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const std::size_t p = text.find("NUM_THREADS");
    if (p != std::string::npos) text.erase(p);
    std::ofstream c(dir / "basin.tavcards");
    c << text << "NUM_THREADS " << threads << "\nEND_PARAMETERS\n";
  }
  return dir;
}

struct Times {
  double eval = 0.0;      // evaluation of a step between snapshots (s)
  double snapshot = 0.0;  // evaluation of a step that reads a snapshot (s)
  double step = 0.0;      // implicit step (s)
};

Times run_once(int cells, int threads, std::ostringstream& sink) {
  const fs::path dir = write_case(cells, threads);
  omp_set_num_threads(threads);
  Model m;
  bench::set_up_basin(m, dir, false);  // the wind and pressure alone drive the basin
  // One untimed step, then the steps (each calls the evaluation once).
  TIMING(m);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
  sink.str("");
  Times t;
  const int steps = cells >= 1000000 ? 3 : 8;
  double t0 = now();
  for (int s = 0; s < steps; ++s) {
    TIMING(m);
    FLOW_IMP(m);
    FLOW_UPDATE(m);
    sink.str("");
  }
  t.step = (now() - t0) / steps;
  // The evaluation alone at the time of the last step: no snapshot to read.
  const int evals = cells >= 1000000 ? 10 : 40;
  t0 = now();
  for (int k = 0; k < evals; ++k) WINDPRESFIELD_EVAL(m);
  t.eval = (now() - t0) / evals;
  // Steps an hour apart: each reads the next snapshot.
  const int reads = std::min(10, NSNAP - 4);
  t0 = now();
  for (int k = 0; k < reads; ++k) {
    m.time.SIM_TIME_SEC += 3600.0;
    m.time.SIM_TIME_HOURS = static_cast<float>(m.time.SIM_TIME_SEC / 3600.0);
    WINDPRESFIELD_EVAL(m);
  }
  t.snapshot = (now() - t0) / reads;
  sink.str("");
  return t;
}

int run_size(int cells, int threads, int repeat) {
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    // The times of the run with the fastest step, so that its ratios are those of one run.
    Times best;
    for (int r = 0; r < repeat; ++r) {
      const Times t = run_once(cells, threads, sink);
      if (r == 0 || t.step < best.step) best = t;
    }
    std::printf("result %d %d %.6e %.6e %.6e\n", cells, threads, best.step, best.eval, best.snapshot);
  });
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_wp_" + std::to_string(::getpid())));
  return status;
}

void run_child(int cells, int threads, std::map<int, Times>& best) {
  bench::for_child_lines(
      "--cells " + std::to_string(cells) + " --threads " + std::to_string(threads) + " --repeat 1",
      [&](const std::string& tag, std::istringstream& in) {
        int n = 0, t = 0;
        Times x;
        in >> n >> t >> x.step >> x.eval >> x.snapshot;
        if (tag != "result") return;
        // One process's times stay together, so its ratios are those of one run.
        const auto old = best.find(t);
        if (old == best.end() || x.step < old->second.step) best[t] = x;
      });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const int repeat = args.repeat;
  if (args.cells > 0) return run_size(static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1, repeat);

  std::printf("Gridded wind and pressure per step against the implicit step, closed Cartesian basin\n"
              "(fastest step of %d runs, with the evaluation times of that same run)\n",
              repeat);
  std::printf("%9s %7s %12s %12s %8s %8s %14s %8s\n", "cells", "threads", "step ms", "eval ms", "share", "speed-up",
              "snapshot ms", "share");
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    std::map<int, Times> best;
    for (int rep = 0; rep < repeat; ++rep)
      for (int t : THREADS) run_child(n, t, best);
    for (int t : THREADS) {
      const auto it = best.find(t);
      if (it == best.end()) {
        std::printf("%9d %7d %12s\n", n, t, "failed");
        continue;
      }
      const Times& x = it->second;
      const double one = best.count(1) ? best.at(1).eval : 0.0;
      std::printf("%9d %7d %12.2f %12.3f %7.1f%% %8.2f %14.2f %7.1f%%\n", n, t, 1e3 * x.step, 1e3 * x.eval,
                  100.0 * x.eval / x.step, one > 0.0 ? one / x.eval : 0.0, 1e3 * x.snapshot,
                  100.0 * x.snapshot / x.step);
    }
  }
  return 0;
}
