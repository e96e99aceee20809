// The salinity step on closed Cartesian basins of 10^4, 10^5 and 10^6 cells with a
// prescribed flow, against the implicit flow step of the same basin.
//
// Each basin (the benchmarks' basin of bench_basin.h, salinity on) is set up through
// the run's own set-up sequence from a card file and a grid written by this harness
// into a scratch directory. The flow step is timed first, as
// the time loop calls it (TIMING, FLOW_IMP, FLOW_UPDATE) from a Gaussian hump of 0.1 m
// on the surface. The salinity step (SAL_IMP) is then timed under a prescribed flow: a
// solid-body gyre of 0.5 m/s at the rim through every face between wet cells, the
// face viscosity 1 m2/s, a Gaussian salinity pulse in a field of 30 ppt, steps of 20 s,
// the default advection scheme. Its matrix is built once per step and factorised once
// per step; the iterations of the step solve with those factors. Every set-up at every
// thread count (1, 2, 4, 8) is a process of its own whose card file asks for that many
// threads; the set-ups go round the thread counts several times and the fastest of
// each count is kept, since a shared machine slows single runs at random. The table
// gives the wall time per step per cell of both steps, the speed-up of the salinity
// step against one thread, its iterations per step and its cost as a fraction of the
// flow step of the same run.
//
//   bench_salinity_step                 all sizes
//   bench_salinity_step --max-cells N   the sizes up to N cells
//   bench_salinity_step --repeat R      R set-ups of each size and thread count (default 3)
//   bench_salinity_step --cells N [--threads T] [--repeat R]   one size, in this process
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
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench_basin.h"
#include "bench_run.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "model/model.h"
#include "salinity/salinity.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr double DT = 20.0;  // s

fs::path write_case(int cells, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_sal_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << DT << " sec\nDURATION_RUN 10000.0 hrs\n"
    << "CALC_SALINITY ON\nWATER_SALINITY 30\nNUM_THREADS " << threads << "\nEND_PARAMETERS\n";
  return dir;
}

struct Extent {
  double x0, y0, r;
};
Extent extent(const GEO_DEF& g) {
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    xmax = std::max(xmax, static_cast<double>(g.XC(i)));
    ymax = std::max(ymax, static_cast<double>(g.YC(i)));
  }
  return {0.5 * xmax, 0.5 * ymax, 0.5 * std::min(xmax, ymax)};
}

// A still surface, the gyre through every face between active cells, a salinity pulse.
void prescribe(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const Extent e = extent(g);
  const int nd = g.NCELLSD;
  for (int i = 1; i <= nd; ++i) {
    f.H(i) = f.H1(i) = 5.0f;
    for (int k = 1; k <= g.NMAXFACES; ++k) {
      f.FLUX(k, i) = 0.0f;
      f.HK(k, i) = 5.0f;
      f.VISKFL(k, i) = 1.0f;
    }
  }
  for (int i = 1; i <= g.NCELLS; ++i) {
    f.IWET(i) = 1;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb > g.NCELLS) continue;
      // Face centre and the gyre's velocity there: u = w (-(y - y0), x - x0).
      const double xf = 0.5 * (g.XC(i) + g.XC(nb)), yf = 0.5 * (g.YC(i) + g.YC(nb));
      const double w = 0.5 / e.r;
      const double u = -w * (yf - e.y0), v = w * (xf - e.x0);
      f.FLUX(k, i) = static_cast<float>((u * g.FNX(k, i) + v * g.FNY(k, i)) * g.DS(k, i) * 5.0);
    }
  }
  const double r = 0.1 * e.r + bench::CELL_SIZE;
  for (int i = 1; i <= nd; ++i) {
    const double dx = g.XC(i) - e.x0 - 0.5 * e.r, dy = g.YC(i) - e.y0;
    m.sal.SAL(i) = m.sal.SAL1(i) = static_cast<float>(30.0 - 20.0 * std::exp(-(dx * dx + dy * dy) / (r * r)));
  }
  m.time.TIME_ORDER = 1;
  m.time.STEP_DT = DT;
  m.time.STEP_DT_SP = static_cast<float>(DT);
  m.time.RAMP_FACTOR = 1.0f;
}

// Iterations of the last salinity step: the count of its final line in the sink.
int last_iterations(const std::string& log) {
  static const std::regex line(R"(\n    +(\d+) +-?0\.\d{4}E[+-]\d{2} \n   salavg=)");
  std::smatch mt;
  std::string::const_iterator from = log.begin();
  int n = 0;
  while (std::regex_search(from, log.end(), mt, line)) {
    n = std::stoi(mt[1]);
    from = mt[0].second;
  }
  return n;
}

struct Timing {
  double flow = 0.0, sal = 0.0, iters = 0.0;
};

Timing run_once(int cells, int threads, std::ostringstream& sink) {
  const fs::path dir = write_case(cells, threads);
  omp_set_num_threads(threads);
  Model m;
  bench::set_up_basin(m, dir);
  const int steps = cells >= 1000000 ? 3 : cells >= 100000 ? 6 : 30;
  Timing t;
  // The flow step from the hump: one untimed step, then the timed ones.
  TIMING(m);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
  sink.str("");
  auto t0 = bench::Clock::now();
  for (int s = 0; s < steps; ++s) {
    TIMING(m);
    FLOW_IMP(m);
    FLOW_UPDATE(m);
    sink.str("");
  }
  t.flow = bench::seconds_since(t0) / steps;
  // The salinity step under the prescribed flow.
  prescribe(m);
  SAL_IMP(m);
  m.sal.SAL1 = m.sal.SAL;
  sink.str("");
  long iters = 0;
  double sal = 0.0;
  for (int s = 0; s < steps; ++s) {
    t0 = bench::Clock::now();
    SAL_IMP(m);
    sal += bench::seconds_since(t0);
    iters += last_iterations(sink.str());
    m.sal.SAL1 = m.sal.SAL;
    sink.str("");
  }
  t.sal = sal / steps;
  t.iters = static_cast<double>(iters) / steps;
  return t;
}

int run_size(int cells, const std::vector<int>& threads, int repeat) {
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    std::map<int, Timing> best;
    for (int r = 0; r < repeat; ++r)
      for (int t : threads) {
        const Timing x = run_once(cells, t, sink);
        if (r == 0 || x.sal < best[t].sal) best[t] = x;
      }
    for (int t : threads)
      std::printf("result %d %d %.6e %.6e %.2f\n", cells, t, best[t].flow, best[t].sal, best[t].iters);
    std::fflush(stdout);
  });
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_sal_" + std::to_string(::getpid())));
  return status;
}

struct SizeResult {
  int cells = 0;
  std::map<int, Timing> best;
};

void run_child(int cells, int threads, SizeResult& r) {
  bench::for_child_lines("--cells " + std::to_string(cells) + " --threads " + std::to_string(threads) + " --repeat 1",
                         [&](const std::string& tag, std::istringstream& in) {
                           if (tag != "result") return;
                           int n = 0, t = 0;
                           Timing x;
                           in >> n >> t >> x.flow >> x.sal >> x.iters;
                           const auto old = r.best.find(t);
                           if (old == r.best.end() || x.sal < old->second.sal) r.best[t] = x;
                         });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const int repeat = args.repeat;
  std::vector<int> threads(std::begin(THREADS), std::end(THREADS));
  if (args.threads > 0) threads = {args.threads};
  if (args.cells > 0) return run_size(static_cast<int>(args.cells), threads, repeat);

  std::vector<SizeResult> results;
  for (int n : {10000, 100000, 1000000}) {
    if (n > args.max_cells) continue;
    SizeResult r;
    r.cells = n;
    for (int rep = 0; rep < repeat; ++rep)
      for (int t : THREADS) run_child(n, t, r);
    results.push_back(r);
  }
  std::printf("\nSalinity step with a prescribed flow against the implicit flow step, closed Cartesian basin"
              " (fastest of %d runs: wall time per step)\n",
              repeat);
  std::printf("%9s %7s %14s %14s %8s %6s %12s\n", "cells", "threads", "flow ns/cell", "sal ns/cell", "speed-up",
              "iters", "sal / flow");
  for (const SizeResult& r : results) {
    const auto one = r.best.find(1);
    for (int t : THREADS) {
      const auto it = r.best.find(t);
      if (it == r.best.end()) {
        std::printf("%9d %7d %14s\n", r.cells, t, "failed");
        continue;
      }
      const Timing& x = it->second;
      const double speed = one != r.best.end() ? one->second.sal / x.sal : 0.0;
      std::printf("%9d %7d %14.2f %14.2f %8.2f %6.2f %12.3f\n", r.cells, t, 1e9 * x.flow / r.cells,
                  1e9 * x.sal / r.cells, speed, x.iters, x.sal / x.flow);
    }
  }
  return 0;
}
