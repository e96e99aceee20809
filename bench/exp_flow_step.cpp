// The explicit flow step on closed Cartesian basins of 10^5 and 10^6 cells at 1, 2, 4
// and 8 threads.
//
// Each basin (square cells of 10 m, 5 m deep, closed on every side, a Gaussian hump of
// 0.1 m on the surface; advection, Manning friction and the mixing-length eddy
// viscosity) is set up through the explicit Cartesian driver's own set-up from a card
// file and a grid written into a scratch directory, and then advanced by the driver's
// step with the surface pressure and dummy levels of its step end. The step is 0.5 s,
// half the wave limit of 10 / (sqrt(5 g) sqrt 2) = 1.01 s. Every size and thread count
// is a process of its own whose card file asks for that many threads; the runs go
// round the thread counts several times and the fastest of each is kept, since a
// shared machine slows single runs at random.
//
// Every 20th step refreshes friction, velocity derivatives, wall distance and eddy
// viscosity before its momentum update; those steps are timed apart from the plain
// ones. The table gives the wall time per cell and plain step, the speed-up against
// one thread, the cost of a refresh step in plain steps, and the bytes per cell the
// triad a = b + s c would move in the time of a plain step: against the step's own
// traffic (STEP_BYTES below) that is how close the step comes to the memory bound.
// The last column is the wall time of the set-up (grid, fields, first wet/dry update
// with its wall distance) at that thread count.
//
//   bench_exp_flow_step                 both sizes
//   bench_exp_flow_step --max-cells N   the sizes up to N cells
//   bench_exp_flow_step --repeat R      R runs of each size and thread count (default 3)
//   bench_exp_flow_step --cells N --threads T   one run in this process
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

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
constexpr double DT = 0.5;  // s

// Bytes per cell a plain step streams from memory, each array once per loop that reads
// or writes it (4 bytes a value, 16 a neighbour row): face velocities 40, depths 12,
// cell velocities 36, mixing fluxes 60, the two advective passes 48 each, net flux
// terms 48, level check 4, momentum 92, wetting and drying 40, continuity 52, end copy
// 24, surface pressure 8.
constexpr double STEP_BYTES = 512.0;

fs::path scratch() { return fs::temp_directory_path() / ("tav_bench_exp_flow_" + std::to_string(::getpid())); }

fs::path write_case(int cells, int threads) {
  const fs::path dir = scratch();
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME EXPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << DT
    << " sec\nDURATION_RUN 10000.0 hrs\nMANNINGS_N_CONSTANT 0.025\nTURBULENCE_MODEL MIXING-LENGTH\nNUM_THREADS "
    << threads << "\nEND_PARAMETERS\n";
  return dir;
}

// One run: the set-up (timed), one untimed round of 20 steps (first touch, the first
// refresh), then `rounds` timed rounds. Prints "result cells threads plain refresh
// setup", the fastest plain step, the fastest refresh step and the set-up in seconds.
int run_one(int cells, int threads, int rounds) {
  const fs::path dir = write_case(cells, threads);
  omp_set_num_threads(threads);
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    Model m;
    bench::name_basin_case(m, dir);
    const auto t_setup = bench::Clock::now();
    EXP_SETUP_C(m, EXP_SHARED_SETUP{PRESTART, SIM_START_PRINT, SIM_END_PRINT});
    const double setup = bench::seconds_since(t_setup);
    bench::raise_explicit_hump(m);
    double plain = 1e30, refresh = 1e30;
    for (int s = 0; s < 20 * (rounds + 1); ++s) {
      const auto t0 = bench::Clock::now();
      EXP_STEP_C(m);
      EXP_SURFACE_PRESSURE(m);
      EXP_MIRROR_DUMMY_LEVELS(m);
      const double sec = bench::seconds_since(t0);
      sink.str("");
      if (s < 20) continue;
      double& best = m.nupdate.lupdate ? refresh : plain;
      best = std::min(best, sec);
    }
    std::printf("result %d %d %.6e %.6e %.6e\n", cells, threads, plain, refresh, setup);
    std::fflush(stdout);
  });
  fs::remove_all(dir);
  return status;
}

struct SizeResult {
  std::map<int, double> plain, refresh, setup;  // fastest of each thread count
};

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  if (args.cells > 0) return run_one(static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1, 2);

  std::map<int, SizeResult> results;
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    SizeResult& r = results[n];
    for (int rep = 0; rep < args.repeat; ++rep)
      for (int t : THREADS)
        bench::for_child_lines("--cells " + std::to_string(n) + " --threads " + std::to_string(t),
                               [&](const std::string& tag, std::istringstream& in) {
                                 if (tag != "result") return;
                                 int cells = 0, th = 0;
                                 double p = 0.0, f = 0.0, su = 0.0;
                                 in >> cells >> th >> p >> f >> su;
                                 if (!r.plain.count(th) || p < r.plain[th]) r.plain[th] = p;
                                 if (!r.refresh.count(th) || f < r.refresh[th]) r.refresh[th] = f;
                                 if (!r.setup.count(th) || su < r.setup[th]) r.setup[th] = su;
                               });
  }
  const std::map<int, double> gbs = bench::stream_bandwidth(THREADS);

  std::printf("\nExplicit flow step, closed Cartesian basin, step %.1f s (fastest of %d runs)\n", DT, args.repeat);
  std::printf("%9s %7s %10s %14s %8s %16s %10s %14s %12s %10s\n", "cells", "threads", "ms/step", "ns/(step*cell)",
              "speed-up", "refresh/plain", "triad GB/s", "triad B/cell", "bound ratio", "set-up s");
  for (const auto& [n, r] : results) {
    for (int t : THREADS) {
      if (!r.plain.count(t) || !(r.plain.at(t) < 1e30)) {
        std::printf("%9d %7d %10s\n", n, t, "failed");
        continue;
      }
      const double p = r.plain.at(t), f = r.refresh.at(t);
      const double speed = r.plain.count(1) ? r.plain.at(1) / p : 0.0;
      // Bytes per cell the triad moves in the time of one plain step, and the step's
      // time over the time the triad would take for the step's own traffic.
      const double triad_bytes = gbs.at(t) * 1e9 * p / n;
      std::printf("%9d %7d %10.3f %14.2f %8.2f %16.2f %10.1f %14.0f %12.2f %10.2f\n", n, t, 1e3 * p, 1e9 * p / n,
                  speed, f / p, gbs.at(t), triad_bytes, triad_bytes / STEP_BYTES, r.setup.at(t));
    }
  }
  std::printf("(bound ratio: the plain step's time over that of the triad moving the step's %.0f bytes per cell)\n",
              STEP_BYTES);
  return 0;
}
