// The implicit sediment step under a uniform current on closed Cartesian basins of 10^5
// and 10^6 cells, with 1, 3 and 5 size classes, on 1, 2, 4 and 8 threads.
//
// Each basin (the benchmarks' basin of bench_basin.h, 5 m deep, sand of 0.2 mm or
// classes between 0.1 and 0.8 mm, van Rijn's capacity, a constant adaptation length,
// the bed free to move) is set up through the run's own set-up sequence from a card
// file and grid written into a scratch directory, in a process of its own whose card
// file asks for its thread count. The current, 1 m/s along x in every cell and through
// every face between active cells, is prescribed with the friction of that state; the
// concentrations start at 0, so each step takes sand up. After one untimed step the
// whole step (SED_IMP) is timed over several steps, then its phases one by one on the
// state it leaves: the capacity (SED_HIDING_EXPOSURE, SED_CAPACITY), the assembly of
// every class (COEFFSOURCESINK_C, BOUND_C), the solve of every class (SOLVE) and the bed
// change (BEDCHANGE or BEDCHANGESORT). The phases run as often as the step's outer
// iterations call them, so the step is about capacity + iterations x (assembly + solve +
// bed) plus the bed update. The runs go round the thread counts several times and the
// fastest of each is kept, since a shared machine slows single runs at random. The table
// gives wall time per cell and class (ns) of the step and its phases, the speed-up and
// parallel efficiency against one thread, the step's outer iterations and the peak
// memory of the process.
//
//   bench_sediment_step                         all sizes and class counts
//   bench_sediment_step --max-cells N           the sizes up to N cells
//   bench_sediment_step --repeat R              R runs of each case (default 2)
//   bench_sediment_step --cells N --classes K [--threads T]   one case, in this process
#include <omp.h>
#include <unistd.h>

#include <algorithm>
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
#include "bench_sed.h"
#include "friction/friction.h"
#include "model/model.h"
#include "schemes/comp_lib.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_imp.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr int CLASSES[] = {1, 3, 5};
constexpr double DT = 30.0;  // s

fs::path write_case(int cells, int classes, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_sed_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << DT << " sec\nDURATION_RUN 10000.0 hrs\n";
  bench::write_sediment_cards(c, classes);
  c << "NUM_THREADS " << threads << "\nEND_PARAMETERS\n";
  return dir;
}

struct Timing {
  double step = 0.0, capacity = 0.0, assembly = 0.0, solve = 0.0, bed = 0.0, iters = 0.0, mem_mb = 0.0;
};

double peak_memory_mb() {
  std::ifstream in("/proc/self/status");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("VmHWM:", 0) == 0) return std::atof(l.substr(6).c_str()) / 1024.0;
  return 0.0;
}

Timing run_once(int cells, int classes, int threads, std::ostringstream& sink) {
  const fs::path dir = write_case(cells, classes, threads);
  omp_set_num_threads(threads);
  Model m;
  bench::set_up_basin(m, dir, false);
  bench::prescribe_uniform_current(m);
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const int steps = cells >= 1000000 ? 3 : 8;
  Timing t;
  t.step = bench::implicit_step_seconds(m, steps, sink, t.iters);
  bench::require_real_work(m, "implicit step");
  // The phases on the state the steps left.
  const CoefFunction coef = SCALAR_COEF_FUNCTION(f.ADVECTION_SCHEME_CODE);
  for (int n = 0; n < steps; ++n) {
    auto t0 = bench::Clock::now();
    SED_HIDING_EXPOSURE(m);
    SED_CAPACITY(m);
    t.capacity += bench::seconds_since(t0);
    for (int k = 1; k <= s.NSED; ++k) {
      t0 = bench::Clock::now();
      COEFFSOURCESINK_C(m, coef, k);
      BOUND_C(m, k);
      t.assembly += bench::seconds_since(t0);
      for (int i = 1; i <= m.geo.NCELLSD; ++i) s.CTKW(i) = s.CTK(i, k);
      t0 = bench::Clock::now();
      SOLVE(m, f.ACOEF, f.SU, f.SP, s.RSCTK, s.CTKW, 4);
      t.solve += bench::seconds_since(t0);
    }
    t0 = bench::Clock::now();
    if (s.SINGLE_GRAIN_SIZE) BEDCHANGE(m);
    else BEDCHANGESORT(m);
    t.bed += bench::seconds_since(t0);
    sink.str("");
  }
  t.capacity /= steps;
  t.assembly /= steps;
  t.solve /= steps;
  t.bed /= steps;
  t.mem_mb = peak_memory_mb();
  return t;
}

int run_case(int cells, int classes, const std::vector<int>& threads, int repeat) {
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    std::map<int, Timing> best;
    for (int r = 0; r < repeat; ++r)
      for (int t : threads) {
        const Timing x = run_once(cells, classes, t, sink);
        if (r == 0 || x.step < best[t].step) best[t] = x;
      }
    for (int t : threads) {
      const Timing& x = best[t];
      std::printf("result %d %d %d %.6e %.6e %.6e %.6e %.6e %.3f %.1f\n", cells, classes, t, x.step, x.capacity,
                  x.assembly, x.solve, x.bed, x.iters, x.mem_mb);
    }
    std::fflush(stdout);
  });
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_sed_" + std::to_string(::getpid())));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 2);
  std::vector<int> threads(std::begin(THREADS), std::end(THREADS));
  if (args.threads > 0) threads = {args.threads};
  if (args.cells > 0)
    return run_case(static_cast<int>(args.cells), std::atoi(args.value("--classes", "1").c_str()), threads,
                    args.repeat);

  const auto results = bench::run_sediment_cases<Timing>(
      args, std::vector<int>(std::begin(CLASSES), std::end(CLASSES)), threads,
      [](std::map<int, Timing>& best, int t, std::istringstream& in) {
        Timing x;
        in >> x.step >> x.capacity >> x.assembly >> x.solve >> x.bed >> x.iters >> x.mem_mb;
        const auto old = best.find(t);
        if (old == best.end() || x.step < old->second.step) best[t] = x;
      });
  std::printf("\nSediment step under a uniform current of 1 m/s, closed Cartesian basin (fastest of %d runs;"
              " ns per cell and class, per step or per call of the phase)\n",
              args.repeat);
  std::printf("%8s %3s %3s %9s %9s %9s %9s %9s %8s %6s %6s %8s\n", "cells", "K", "thr", "step", "capacity",
              "assembly", "solve", "bed", "speed-up", "eff", "iters", "peak MB");
  for (const auto& r : results) {
    const auto one = r.best.find(1);
    const double per = 1e9 / (static_cast<double>(r.cells) * r.classes);
    for (int t : threads) {
      const auto it = r.best.find(t);
      if (it == r.best.end()) {
        std::printf("%8d %3d %3d %9s\n", r.cells, r.classes, t, "failed");
        continue;
      }
      const Timing& x = it->second;
      const double speed = one != r.best.end() ? one->second.step / x.step : 0.0;
      std::printf("%8d %3d %3d %9.1f %9.1f %9.1f %9.1f %9.1f %8.2f %6.2f %6.2f %8.0f\n", r.cells, r.classes, t,
                  x.step * per, x.capacity * per, x.assembly * per, x.solve * per, x.bed * per, speed, speed / t,
                  x.iters, x.mem_mb);
    }
  }
  return 0;
}
