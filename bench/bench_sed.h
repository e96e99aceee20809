// What the sediment benchmarks share: the sediment cards of the basin case (sand of
// 0.2 mm, or classes between 0.1 and 0.8 mm, van Rijn's capacity, a constant
// adaptation length, the bed free to move), the uniform current prescribed on the
// basin, and the timed steps of the implicit sediment step.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_basin.h"
#include "bench_run.h"
#include "friction/friction.h"
#include "model/model.h"
#include "sediment/sed_imp.h"

namespace bench {

constexpr float SED_SPEED = 1.0f;  // m/s, along x

// The sediment cards of the case with `classes` size classes: one grain of 0.2 mm, or
// diameters evenly spaced in ln d between 0.1 and 0.8 mm in equal fractions.
inline void write_sediment_cards(std::ostream& c, int classes) {
  c << "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION NET\nTRANSPORT_FORMULA VAN_RIJN\n"
    << "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 50.0\n";
  if (classes == 1) {
    c << "SEDIMENT_GRAIN_SIZE 0.2 mm\n";
    return;
  }
  c << "SEDIMENT_SIZE_CLASS_DIAMETERS " << classes;
  for (int k = 0; k < classes; ++k) c << " " << 0.1 * std::pow(8.0, static_cast<double>(k) / (classes - 1));
  c << "\nSEDIMENT_SIZE_CLASS_FRACTIONS " << classes;
  for (int k = 0; k < classes; ++k) c << " " << 1.0 / classes;
  c << "\nMIXING_LAYER_CONSTANT_THICKNESS 0.05\n";
}

// The uniform current of SED_SPEED along x, 5 m deep, in every cell (ghosts included):
// the cell depths, velocities and speeds the capacity reads, every active cell wet.
inline void uniform_current_cells(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float h = static_cast<float>(DEPTH);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f.H(i) = h;
    f.U(i) = SED_SPEED;
    f.V(i) = 0.0f;
    f.UV(i) = SED_SPEED;
  }
  for (int i = 1; i <= g.NCELLS; ++i) f.IWET(i) = 1;
}

// The uniform current of an implicit run at both time levels, through every face
// between active cells (a wall face passes nothing); the friction of that state.
inline void prescribe_uniform_current(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float h = static_cast<float>(DEPTH);
  uniform_current_cells(m);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f.H1(i) = h;
    f.U1(i) = SED_SPEED;
    f.V1(i) = 0.0f;
    for (int k = 1; k <= g.NMAXFACES; ++k) f.FLUX(k, i) = 0.0f;
  }
  for (int i = 1; i <= g.NCELLS; ++i) {
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (g.CELL2CELL(k, i) > g.NCELLS) continue;
      f.FLUX(k, i) = SED_SPEED * g.FNX(k, i) * g.DS(k, i) * h;
      f.HK(k, i) = h;
    }
  }
  FRIC_EVAL(m);
}

// Stops the benchmark (exit 1) when a step it timed did no real work.
inline void require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark check failed: %s\n", what.c_str());
  std::exit(1);
}

// The largest capacity, total load and bed change of every class over the active cells,
// and the smallest capacity, for the checks that a step did real work.
struct SedimentState {
  float min_capacity = 0.0f, max_capacity = 0.0f, max_load = 0.0f, max_bed_change = 0.0f;
  bool finite = true;
};
inline SedimentState sediment_state(const Model& m) {
  const SED_DEF& s = m.sed;
  SedimentState r;
  r.min_capacity = 1e30f;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    for (int k = 1; k <= s.NSED; ++k) {
      const float cap = s.CTSTARP(i, k), c = s.CTK(i, k);
      r.finite = r.finite && std::isfinite(cap) && std::isfinite(c);
      r.min_capacity = std::min(r.min_capacity, cap);
      r.max_capacity = std::max(r.max_capacity, cap);
      r.max_load = std::max(r.max_load, c);
    }
    r.max_bed_change = std::max(r.max_bed_change, std::fabs(s.DZB(i)));
  }
  return r;
}

// Checks that the sediment steps of `scheme` took sand up: every class has a positive
// capacity in every cell, the water carries sand, the bed moved, nothing is infinite
// or not a number.
inline void require_real_work(const Model& m, const std::string& scheme) {
  const SedimentState r = sediment_state(m);
  std::printf("state %s: capacity %.4g to %.4g kg/m3, largest load %.4g kg/m3, largest bed change %.3g m\n",
              scheme.c_str(), r.min_capacity, r.max_capacity, r.max_load, r.max_bed_change);
  require(r.finite, scheme + ": a capacity or concentration is not finite");
  require(r.min_capacity > 0.0f, scheme + ": a class has no capacity in some cell");
  require(r.max_load > 1e-3f * r.max_capacity, scheme + ": the water took up no sand");
  require(r.max_bed_change > 0.0f, scheme + ": the bed did not move");
}

// The implicit sediment step (SED_IMP) of the case, after one untimed step: the mean wall
// time of `steps` steps (s), and their mean outer iterations in `iters`. Each step starts
// from the concentrations, correction factors and bed the last one left.
inline double implicit_step_seconds(Model& m, int steps, std::ostringstream& sink, double& iters) {
  SED_DEF& s = m.sed;
  const auto shift = [&] {
    s.CTK1 = s.CTK;
    s.BTK1 = s.BTK;
    s.ZB1 = m.geo.ZB;
  };
  SED_IMP(m);
  shift();
  sink.str("");
  double total = 0.0;
  long n_iters = 0;
  for (int n = 0; n < steps; ++n) {
    const auto t0 = Clock::now();
    SED_IMP(m);
    total += seconds_since(t0);
    n_iters += s.SED_ITER;
    shift();
    sink.str("");
  }
  iters = static_cast<double>(n_iters) / steps;
  return total / steps;
}

// The results of one size and class count: the fastest timing of each thread count.
template <class Timing>
struct SedimentCase {
  int cells = 0, classes = 0;
  std::map<int, Timing> best;
};

// Every case of a sediment benchmark (10^5 and 10^6 cells up to --max-cells, each class
// count), each thread count a child process "--cells N --classes K --threads T --repeat
// 1", round the thread counts --repeat times. `merge(best, threads, rest)` takes the
// rest of each "result cells classes threads ..." line a child prints into the case.
template <class Timing, class Merge>
std::vector<SedimentCase<Timing>> run_sediment_cases(const Args& args, const std::vector<int>& classes,
                                                     const std::vector<int>& threads, Merge merge) {
  std::vector<SedimentCase<Timing>> results;
  for (int n : {100000, 1000000}) {
    if (n > args.max_cells) continue;
    for (int k : classes) {
      SedimentCase<Timing> r;
      r.cells = n;
      r.classes = k;
      for (int rep = 0; rep < args.repeat; ++rep)
        for (int t : threads)
          for_child_lines("--cells " + std::to_string(n) + " --classes " + std::to_string(k) + " --threads " +
                              std::to_string(t) + " --repeat 1",
                          [&](const std::string& tag, std::istringstream& in) {
                            if (tag != "result") return;
                            int cells = 0, kk = 0, th = 0;
                            in >> cells >> kk >> th;
                            merge(r.best, th, in);
                          });
      results.push_back(r);
    }
  }
  return results;
}

}  // namespace bench
