// Explicit salinity on closed Cartesian basins of 10^5 and 10^6 cells at 1, 2, 4 and 8
// threads, against the explicit flow step of the same basin.
//
// Each basin (the benchmarks' basin of bench_basin.h: square cells of 10 m, 5 m deep,
// closed, a Gaussian hump of 0.1 m on the surface; salinity on at 30 ppt) is set up
// through the explicit Cartesian driver's own set-up from a card file written into a
// scratch directory. Each step runs the driver's step (its salinity call included) and
// then the salinity sub-step once more on its own, timed apart: a step whose salinity
// clock has not reached the interval costs the discharge sums only, one that reaches it
// also the update (the boundary values and the conservative update of every cell).
// Salinity intervals of 1 and 10 steps. Every size, interval and thread count is a
// process of its own; the runs go round the thread counts several times and the
// fastest of each is kept, since a shared machine slows single runs at random. The
// table gives the flow step and the two salinity costs per step and cell, the speed-up
// of the update against one thread and the salinity cost of a mean step (sums, and an
// update every interval) as a fraction of the flow step.
//
//   bench_exp_salinity_step                 both sizes
//   bench_exp_salinity_step --max-cells N   the sizes up to N cells
//   bench_exp_salinity_step --repeat R      R runs of each case (default 3)
//   bench_exp_salinity_step --cells N --threads T --every K   one run in this process
#include <omp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "bench_basin.h"
#include "bench_run.h"
#include "explicit/exp_step.h"
#include "explicit/tav_flow_exp.h"
#include "main/banners.h"
#include "main/prestart.h"
#include "model/model.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr double DT = 0.5;  // s

fs::path write_case(int cells, int threads, int every) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_exp_sal_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME EXPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << DT
    << " sec\nDURATION_RUN 10000.0 hrs\nMANNINGS_N_CONSTANT 0.025\nTURBULENCE_MODEL CONSTANT\n"
       "EDDY_VISCOSITY_CONSTANT 1.0\nCALC_SALINITY ON\nWATER_SALINITY 30.0\nSALINITY_CALC_INTERVAL "
    << DT * every << "\nNUM_THREADS " << threads << "\nEND_PARAMETERS\n";
  return dir;
}

// One run: the set-up, 20 untimed steps, then `rounds` x 20 timed ones. Prints "result
// cells threads every flow sums update", the fastest of each in seconds.
int run_one(int cells, int threads, int every, int rounds) {
  const fs::path dir = write_case(cells, threads, every);
  omp_set_num_threads(threads);
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    Model m;
    bench::name_basin_case(m, dir);
    EXP_SETUP_C(m, EXP_SHARED_SETUP{PRESTART, SIM_START_PRINT, SIM_END_PRINT});
    bench::raise_explicit_hump(m);
    double flow = 1e30, sums = 1e30, update = 1e30;
    for (int s = 0; s < 20 * (rounds + 1); ++s) {
      auto t0 = bench::Clock::now();
      EXP_STEP_C(m);
      const double step = bench::seconds_since(t0);
      t0 = bench::Clock::now();
      UPDATE_SALINITY(m);
      const double sal = bench::seconds_since(t0);
      const bool updated = m.exptrans.tsal == 0.0f;
      EXP_SURFACE_PRESSURE(m);
      EXP_MIRROR_DUMMY_LEVELS(m);
      sink.str("");
      if (s < 20 || m.nupdate.lupdate) continue;
      // The flow step without the salinity call it made.
      double& best = updated ? update : sums;
      best = std::min(best, sal);
      flow = std::min(flow, step - sal);
    }
    std::printf("result %d %d %d %.6e %.6e %.6e\n", cells, threads, every, flow, sums, update);
    std::fflush(stdout);
  });
  fs::remove_all(dir);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const int every_arg = std::atoi(args.value("--every", "1").c_str());
  if (args.cells > 0)
    return run_one(static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1, std::max(every_arg, 1), 2);

  // (cells, every, threads) -> fastest flow, sums, update.
  std::map<std::tuple<int, int, int>, std::tuple<double, double, double>> best;
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    for (int every : {1, 10})
      for (int rep = 0; rep < args.repeat; ++rep)
        for (int t : THREADS)
          bench::for_child_lines("--cells " + std::to_string(n) + " --threads " + std::to_string(t) + " --every " +
                                     std::to_string(every),
                                 [&](const std::string& tag, std::istringstream& in) {
                                   if (tag != "result") return;
                                   int cells = 0, th = 0, ev = 0;
                                   double f = 0.0, su = 0.0, up = 0.0;
                                   in >> cells >> th >> ev >> f >> su >> up;
                                   auto key = std::make_tuple(cells, ev, th);
                                   auto it = best.find(key);
                                   if (it == best.end()) {
                                     best[key] = {f, su, up};
                                     return;
                                   }
                                   auto& [bf, bs, bu] = it->second;
                                   bf = std::min(bf, f);
                                   bs = std::min(bs, su);
                                   bu = std::min(bu, up);
                                 });
  }
  std::printf("\nExplicit salinity, closed Cartesian basin, step %.1f s (fastest of %d runs)\n", DT, args.repeat);
  std::printf("%9s %6s %7s %15s %15s %15s %9s %12s %12s\n", "cells", "every", "threads", "flow ns/cell",
              "sums ns/cell", "update ns/cell", "speed-up", "sums/flow", "mean/flow");
  for (const auto& [key, val] : best) {
    const auto [n, every, t] = key;
    const auto [f, su, up] = val;
    if (!(f < 1e30)) {
      std::printf("%9d %6d %7d %15s\n", n, every, t, "failed");
      continue;
    }
    const auto one = best.find(std::make_tuple(n, every, 1));
    const double speed = one != best.end() ? std::get<2>(one->second) / up : 0.0;
    // A mean step: the sums every step, the rest of an update once an interval.
    const double mean = every > 1 ? ((every - 1) * su + up) / every : up;
    std::printf("%9d %6d %7d %15.2f %15.2f %15.2f %9.2f %12.3f %12.3f\n", n, every, t, 1e9 * f / n,
                every > 1 ? 1e9 * su / n : 0.0, 1e9 * up / n, speed, every > 1 ? su / f : 0.0, mean / f);
  }
  return 0;
}
