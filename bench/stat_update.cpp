// Flow statistics against the implicit step they follow, on closed Cartesian basins of
// 10^5 and 10^6 cells at 1, 2, 4 and 8 threads.
//
// Each basin (square cells of 10 m, uniform depth 5 m, a Gaussian hump of 0.1 m on the
// surface so that the currents, gradients and residuals are not zero) is set up through
// the run's own set-up sequence with flow statistics on ("FLOW_STATISTICS" over a
// window far longer than the run, so that the timed calls sample without writing) and
// advanced by the time loop's calls: TIMING, FLOW_IMP, STAT_UPDATE, FLOW_UPDATE. Both
// FLOW_IMP and STAT_UPDATE are timed in the same steps, so their ratio is measured in
// one run; the share of the step is that ratio. After the timed steps one period end is
// timed too: the normalisation, the 33 datasets written into the statistics file and
// the reset. Every size and thread count is a process of its own whose card asks for
// that many threads; the processes go round the thread counts several times and the
// fastest step of each count is kept, with the statistics time of that same run.
//
//   bench_stat_update                 both sizes
//   bench_stat_update --max-cells N   the sizes up to N cells
//   bench_stat_update --repeat R      R runs of each size and thread count (default 3)
//   bench_stat_update --cells N --threads T   one run, in this process
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "model/model.h"
#include "statistics/statistics.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
using bench::Clock;
using bench::seconds_since;

fs::path write_case(int cells, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_stat_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 20.0 sec\nDURATION_RUN 10000.0 hrs\n"
    << "FLOW_STATISTICS 0 5000 1\nNUM_THREADS " << threads << "\nEND_PARAMETERS\n";
  return dir;
}

struct Times {
  double step = 0.0;   // FLOW_IMP per step (s)
  double stat = 0.0;   // STAT_UPDATE per sampling step (s)
  double write = 0.0;  // one period end of the flow group (s)
};

// One run: set-up, one untimed step, the timed steps, then one period end.
int run_one(int cells, int threads) {
  const fs::path dir = write_case(cells, threads);
  omp_set_num_threads(threads);
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    Model m;
    bench::set_up_basin(m, dir);
    TIMING(m);
    FLOW_IMP(m);
    STAT_UPDATE(m);
    FLOW_UPDATE(m);
    const int steps = cells >= 1000000 ? 4 : 10;
    Times t;
    for (int s = 0; s < steps; ++s) {
      TIMING(m);
      auto t0 = Clock::now();
      FLOW_IMP(m);
      t.step += seconds_since(t0);
      t0 = Clock::now();
      STAT_UPDATE(m);
      t.stat += seconds_since(t0);
      FLOW_UPDATE(m);
      sink.str("");
    }
    t.step /= steps;
    t.stat /= steps;
    // A period that ends at the present step end.
    m.stat.STATFLOW.TEND = m.stat.STATFLOW.TSTART + static_cast<float>(m.time.SIM_TIME_SEC);
    const auto t0 = Clock::now();
    STAT_UPDATE(m);
    t.write = seconds_since(t0);
    if (m.stat.NSTATFLOW != 0) throw RunStop("the period end did not write");
    std::printf("result %d %d %.6e %.6e %.6e\n", cells, threads, t.step, t.stat, t.write);
  });
  fs::remove_all(dir);
  return status;
}

void run_child(int cells, int threads, std::map<int, Times>& best) {
  bench::for_child_lines("--cells " + std::to_string(cells) + " --threads " + std::to_string(threads),
                         [&](const std::string& tag, std::istringstream& in) {
                           int n = 0, th = 0;
                           Times t;
                           in >> n >> th >> t.step >> t.stat >> t.write;
                           if (tag != "result") return;
                           const auto old = best.find(th);
                           if (old == best.end() || t.step < old->second.step) best[th] = t;
                         });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const int repeat = args.repeat;
  if (args.cells > 0) return run_one(static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1);

  std::map<int, std::map<int, Times>> results;
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    for (int r = 0; r < repeat; ++r)
      for (int t : THREADS) run_child(n, t, results[n]);
  }
  std::printf("\nFlow statistics per step against the implicit step (run with the fastest step of %d)\n", repeat);
  std::printf("%9s %7s %12s %12s %12s %10s %14s\n", "cells", "threads", "step ms", "stats ms", "share", "stats x",
              "period end ms");
  for (const auto& [n, byt] : results)
    for (int t : THREADS) {
      const auto it = byt.find(t);
      if (it == byt.end()) {
        std::printf("%9d %7d %12s\n", n, t, "failed");
        continue;
      }
      const Times& x = it->second;
      const auto one = byt.find(1);
      const double speed = one != byt.end() ? one->second.stat / x.stat : 0.0;
      std::printf("%9d %7d %12.3f %12.3f %11.2f%% %10.2f %14.1f\n", n, t, 1e3 * x.step, 1e3 * x.stat,
                  100.0 * x.stat / x.step, speed, 1e3 * x.write);
    }
  return 0;
}
