// The explicit multiple-size sediment step (SED_EXP) under a uniform current on closed
// Cartesian basins of 10^5 and 10^6 cells, with 1, 3 and 5 size classes, on 1, 2, 4 and
// 8 threads, beside the implicit sediment step (SED_IMP) of the same case.
//
// The case is that of bench/sediment_step.cpp (the benchmarks' basin of bench_basin.h,
// 5 m deep, the sediment cards of bench_sed.h, a current of 1 m/s along x in every cell
// and through every face between active cells, the bed free to move). Each size, class
// count and thread count runs in a process of its own whose card file asks for its
// thread count; the process sets the case up twice through the run's own set-up
// sequence, first as an explicit run (the Cartesian driver's EXP_SETUP_C, steps of
// 0.5 s, a sediment interval of 5 s) and then as an implicit one (steps of 30 s).
//
// Explicit: the current is prescribed on the driver's face discharges and cells, then
// the driver's refresh (EXP_REFRESH) forms its friction and eddy viscosity. Each
// interval hands SED_EXP the water the faces passed over the interval, as the driver's
// sums over its steps give it; after one untimed interval SED_EXP is timed over several
// intervals (the sums are not timed: a run forms them in its flow steps). Implicit: the
// step as bench/sediment_step.cpp times it. Both start from the concentrations the
// set-up gives and take sand up; the program stops (exit 1) if a step left a class
// without capacity, the water without sand or the bed unmoved.
//
// The runs go round the thread counts several times and the fastest of each is kept,
// since a shared machine slows single runs at random. The table gives the wall time per
// cell and class (ns) of an explicit interval and of an implicit step, the speed-up of
// each against one thread, their ratio per call and per simulated second (an explicit
// interval covers 5 s, an implicit step 30 s), the implicit step's outer iterations
// and the explicit intervals that had to be split into sub-steps. The explicit step is
// a chain of dozens of short parallel loops and barriers (several per class): under
// OMP_WAIT_POLICY=passive each wakes the sleeping threads again, which at 10^5 cells
// costs it about as much as its work on 8 threads, so time it under the wait policy
// the runs use.
//
//   bench_exp_sediment_step                         all sizes and class counts
//   bench_exp_sediment_step --max-cells N           the sizes up to N cells
//   bench_exp_sediment_step --repeat R              R runs of each case (default 2)
//   bench_exp_sediment_step --cells N --classes K [--threads T] [--explicit-only] [--phases]
//       one case, in this process; the explicit step alone, and the sediment routines
//       it calls timed one by one ("phase name seconds"), to find what does not scale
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
#include "explicit/exp_step.h"
#include "explicit/tav_flow_exp.h"
#include "main/banners.h"
#include "main/prestart.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_imp.h"
#include "sediment/sed_morph.h"
#include "sediment/sediment.h"
#include "derivatives/der_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr int CLASSES[] = {1, 3, 5};
constexpr double EXP_DT = 0.5;        // s, explicit flow step
constexpr double EXP_INTERVAL = 5.0;  // s, explicit sediment interval
constexpr double IMP_DT = 30.0;       // s, implicit step

fs::path scratch() { return fs::temp_directory_path() / ("tav_bench_exp_sed_" + std::to_string(::getpid())); }

// The card file of the case for the explicit or the implicit scheme.
void write_cards(const fs::path& dir, int classes, int threads, bool explicit_scheme) {
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME " << (explicit_scheme ? "EXPLICIT" : "IMPLICIT") << "\nGRID_FILE basin.cart\n"
    << "HYDRO_TIMESTEP " << (explicit_scheme ? EXP_DT : IMP_DT) << " sec\nDURATION_RUN 10000.0 hrs\n";
  if (explicit_scheme) c << "SED_TRAN_CALC_INTERVAL " << EXP_INTERVAL << "\n";
  bench::write_sediment_cards(c, classes);
  c << "NUM_THREADS " << threads << "\nEND_PARAMETERS\n";
}

// The uniform current on the explicit driver's state: the unit discharge h U through the
// west face of every active cell whose west neighbour is active, none through y-faces,
// the new levels those of now; then the driver's refresh of friction and eddy viscosity.
void prescribe_explicit(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  bench::uniform_current_cells(m);
  const float q = bench::SED_SPEED * static_cast<float>(bench::DEPTH);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const int w = i <= g.NCELLS ? g.CELL2CELL(4, i) : 0;
    e.QX(i) = e.QXN(i) = w >= 1 && w <= g.NCELLS ? q : 0.0f;
    e.QY(i) = e.QYN(i) = 0.0f;
    e.ETAN(i) = m.flow.ETA(i);
  }
  EXP_REFRESH(m);
}

// One sediment interval of T seconds: the water the faces passed over it, as the
// driver sums it, SED_EXP (timed), and the sums cleared as the driver clears them.
double explicit_interval(Model& m, float T) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int nc = m.geo.NCELLS;
  for (int i = 1; i <= nc; ++i) {
    tr.ADSS(i).QXSUM = e.QXN(i) * T;
    tr.ADSS(i).QYSUM = e.QYN(i) * T;
  }
  tr.tsed = T;
  const auto t0 = bench::Clock::now();
  SED_EXP(m);
  const double sec = bench::seconds_since(t0);
  for (int i = 1; i <= nc; ++i) tr.ADSS(i).QXSUM = tr.ADSS(i).QYSUM = 0.0f;
  tr.tsed = 0.0f;
  return sec;
}

// The sediment routines the explicit step calls, one by one on the state the timed
// intervals left (the bed routines with the interval as their step), each the fastest
// of `rounds` calls, printed as "phase name seconds". The concentration update itself
// is the rest of the step.
void time_phases(Model& m, float T, int rounds, std::ostringstream& sink) {
  SED_DEF& s = m.sed;
  const auto phase = [&](const char* name, const auto& body) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
      const auto t0 = bench::Clock::now();
      body();
      best = std::min(best, bench::seconds_since(t0));
      sink.str("");
    }
    std::printf("phase %s %.6e\n", name, best);
  };
  phase("SED_HIDING_EXPOSURE", [&] { SED_HIDING_EXPOSURE(m); });
  phase("SED_CAPACITY", [&] { SED_CAPACITY(m); });
  phase("SED_VERTICAL_MIXING", [&] { SED_VERTICAL_MIXING(m); });
  phase("ADAPTCOEF", [&] { ADAPTCOEF(m); });
  phase("BTKLOGEXP", [&] { BTKLOGEXP(m); });
  if (s.NSED > 1) phase("MIXING_LAYER", [&] { MIXING_LAYER(m); });
  if (s.BEDSLOPE_ON) phase("BEDSLOPE", [&] { BEDSLOPE(m); });
  const float dt = m.time.STEP_DT_SP;
  m.time.STEP_DT_SP = T;
  phase(s.SINGLE_GRAIN_SIZE ? "BEDCHANGE" : "BEDCHANGESORT", [&] {
    if (s.SINGLE_GRAIN_SIZE) BEDCHANGE(m);
    else BEDCHANGESORT(m);
  });
  m.time.STEP_DT_SP = dt;
  if (s.NSED > 1) {
    phase("BEDGRAD", [&] { BEDGRAD(m); });
    phase("SEDPERCENTILE", [&] {
      SEDPERCENTILE(m, 50, s.D50);
      SEDPERCENTILE(m, 90, s.D90);
    });
  }
  phase("DER_GRAD_EVAL", [&] { DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, m.geo.ZB, m.geo.DZBX, m.geo.DZBY); });
  phase("SED_TOTAL", [&] { SED_TOTAL(m); });
  phase("SED_STEP_STAT", [&] { SED_STEP_STAT(m); });
  std::fflush(stdout);
}

struct Timing {
  double exp = 0.0, imp = 0.0, iters = 0.0;
  long split = 0;  // explicit intervals split into sub-steps
};

Timing run_once(int cells, int classes, int threads, bool implicit_too, bool phases, std::ostringstream& sink) {
  const fs::path dir = scratch();
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  Timing t;
  {
    write_cards(dir, classes, threads, true);
    omp_set_num_threads(threads);
    Model m;
    bench::name_basin_case(m, dir);
    EXP_SETUP_C(m, EXP_SHARED_SETUP{PRESTART, SIM_START_PRINT, SIM_END_PRINT});
    bench::require(m.exp.dtsed == static_cast<float>(EXP_INTERVAL) && !m.exp.st_on && m.sed.NSED == classes,
                   "explicit set-up: not the multiple-size step of the case");
    prescribe_explicit(m);
    const float T = m.exp.dtsed;
    const int steps = cells >= 1000000 ? 5 : 20;
    explicit_interval(m, T);
    sink.str("");
    for (int n = 0; n < steps; ++n) {
      t.exp += explicit_interval(m, T);
      sink.str("");
    }
    t.exp /= steps;
    t.split = m.exptrans.sedsub.nsplit;
    bench::require_real_work(m, "explicit step");
    if (phases) time_phases(m, T, steps, sink);
  }
  if (implicit_too) {
    write_cards(dir, classes, threads, false);
    omp_set_num_threads(threads);
    Model m;
    bench::set_up_basin(m, dir, false);
    bench::prescribe_uniform_current(m);
    t.imp = bench::implicit_step_seconds(m, cells >= 1000000 ? 3 : 8, sink, t.iters);
    bench::require_real_work(m, "implicit step");
  }
  return t;
}

int run_case(int cells, int classes, const std::vector<int>& threads, int repeat, bool implicit_too, bool phases) {
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    std::map<int, Timing> best;
    for (int r = 0; r < repeat; ++r)
      for (int t : threads) {
        const Timing x = run_once(cells, classes, t, implicit_too, phases, sink);
        Timing& b = best[t];
        if (r == 0 || x.exp < b.exp) b.exp = x.exp;
        if (r == 0 || x.imp < b.imp) b.imp = x.imp;
        b.iters = x.iters;
        b.split = x.split;
      }
    for (int t : threads) {
      const Timing& x = best[t];
      std::printf("result %d %d %d %.6e %.6e %.3f %ld\n", cells, classes, t, x.exp, x.imp, x.iters, x.split);
    }
    std::fflush(stdout);
  });
  fs::remove_all(scratch());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 2);
  std::vector<int> threads(std::begin(THREADS), std::end(THREADS));
  if (args.threads > 0) threads = {args.threads};
  if (args.cells > 0)
    return run_case(static_cast<int>(args.cells), std::atoi(args.value("--classes", "1").c_str()), threads,
                    args.repeat, !args.has("--explicit-only"), args.has("--phases"));

  const auto results = bench::run_sediment_cases<Timing>(
      args, std::vector<int>(std::begin(CLASSES), std::end(CLASSES)), threads,
      [](std::map<int, Timing>& best, int t, std::istringstream& in) {
        Timing x;
        in >> x.exp >> x.imp >> x.iters >> x.split;
        const auto old = best.find(t);
        if (old == best.end()) {
          best[t] = x;
          return;
        }
        Timing& b = old->second;
        b.exp = std::min(b.exp, x.exp);
        b.imp = std::min(b.imp, x.imp);
        b.split = std::max(b.split, x.split);
      });
  std::printf("\nExplicit sediment interval (%.0f s) against the implicit sediment step (%.0f s), uniform current"
              " of 1 m/s, closed Cartesian basin (fastest of %d runs; ns per cell and class)\n",
              EXP_INTERVAL, IMP_DT, args.repeat);
  std::printf("%8s %3s %3s %10s %8s %10s %8s %9s %9s %6s %6s\n", "cells", "K", "thr", "explicit", "speed-up",
              "implicit", "speed-up", "exp/imp", "per sim s", "iters", "split");
  for (const auto& r : results) {
    const auto one = r.best.find(1);
    const double per = 1e9 / (static_cast<double>(r.cells) * r.classes);
    for (int t : threads) {
      const auto it = r.best.find(t);
      if (it == r.best.end()) {
        std::printf("%8d %3d %3d %10s\n", r.cells, r.classes, t, "failed");
        continue;
      }
      const Timing& x = it->second;
      const double se = one != r.best.end() ? one->second.exp / x.exp : 0.0;
      const double si = one != r.best.end() ? one->second.imp / x.imp : 0.0;
      // Per simulated second: an interval's cost over its length against a step's.
      const double per_s = (x.exp / EXP_INTERVAL) / (x.imp / IMP_DT);
      std::printf("%8d %3d %3d %10.1f %8.2f %10.1f %8.2f %9.4f %9.3f %6.2f %6ld\n", r.cells, r.classes, t,
                  x.exp * per, se, x.imp * per, si, x.exp / x.imp, per_s, x.iters, x.split);
    }
  }
  return 0;
}
