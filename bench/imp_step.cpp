// The implicit flow step on closed Cartesian basins of 10^4, 10^5 and 10^6 cells, at 1,
// 2, 4 and 8 threads. Each basin (square cells of 50 m, 10 m deep) starts from a
// surface tilted by a cosine across it, so every step iterates on a moving flow. After
// the runs the time per step per cell, the speed-up and parallel efficiency against one
// thread and the peak resident memory per cell are printed for every size.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "flow/flow_imp.h"
#include "flow/flow_wetdry.h"
#include "main/flow_update.h"
#include "main/model.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

std::ostream& quiet() {
  static std::ostringstream sink;
  sink.str("");
  return sink;
}

// Peak resident set of the process (kB), from /proc/self/status.
double peak_kb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      double kb = 0.0;
      in >> kb;
      return kb;
    }
    std::getline(in, key);
  }
  return 0.0;
}

struct Basin {
  Model m;
  int cells = 0;
  double peak_kb_per_cell = 0.0;
};

// A basin of n x n cells, set up once per size through the whole set-up.
Basin& basin(int n) {
  static std::map<int, std::unique_ptr<Basin>> cache;
  auto& b = cache[n];
  if (b) return *b;
  b = std::make_unique<Basin>();
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_imp_" + std::to_string(n));
  fs::create_directories(dir);
  {
    std::ofstream g(dir / "basin.cart");
    g << "GRID_NUMBER_CELLS_X " << n << "\nGRID_NUMBER_CELLS_Y " << n
      << "\nGRID_RESOLUTION_X 50.0\nGRID_RESOLUTION_Y 50.0\nGRID_DEPTHS_BEGIN\n";
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) g << "10.0 ";
      g << '\n';
    }
    g << "GRID_DEPTHS_END\n";
    std::ofstream c(dir / "basin.tavcards");
    c << "GRID_FILE basin.cart\nHYDRO_TIMESTEP 10.0\nDURATION_RUN 100.0\nEND_PARAMETERS\n";
  }
  diag_sink().screen = &quiet();
  Model& m = b->m;
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.CASENAME = "basin";
  m.tav.FLOWFILE = (dir / "basin.tavcards").string();
  PRESTART(m);
  b->cells = m.geo.NCELLS;
  const double L = 50.0 * n;
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    f.P(i) = f.GRAV * static_cast<float>(0.05 * std::cos(3.14159265358979 * m.geo.X(i) / L));
  FLOW_WETDRY(m, 0);
  f.P1 = f.P;
  f.H1 = f.H;
  f.IWET1 = f.IWET;
  FLOW_GRAD_INTERP(m);
  return *b;
}

void implicit_step(benchmark::State& state, int n, int threads) {
  Basin& b = basin(n);
  diag_sink().screen = &quiet();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    TIMING(b.m);
    FLOW_IMP(b.m);
    FLOW_UPDATE(b.m);
    quiet();
  }
  b.peak_kb_per_cell = peak_kb() / b.cells;
  state.counters["cells"] = b.cells;
}

class StepReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // ms per step
};

std::string name(int n, int threads) {
  return "implicit_step/cells:" + std::to_string(n * n) + "/threads:" + std::to_string(threads);
}

}  // namespace

int main(int argc, char** argv) {
  const int sides[3] = {100, 316, 1000};
  const int thread_counts[4] = {1, 2, 4, 8};
  for (int n : sides)
    for (int t : thread_counts) {
      const int iters = n >= 1000 ? 3 : n >= 316 ? 5 : 20;
      benchmark::RegisterBenchmark(name(n, t).c_str(), implicit_step, n, t)
          ->Iterations(iters)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  benchmark::Initialize(&argc, argv);
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nImplicit step per cell (peak memory: resident set of the process after the size's runs)\n");
  std::printf("%10s %8s %12s %14s %10s %11s %14s\n", "cells", "threads", "ms/step", "us/step/cell", "speed-up",
              "efficiency", "peak kB/cell");
  for (int n : sides) {
    const auto one = reporter.times.find(name(n, 1));
    for (int t : thread_counts) {
      const auto r = reporter.times.find(name(n, t));
      if (r == reporter.times.end() || one == reporter.times.end()) continue;
      const double cells = basin(n).cells;
      const double speedup = one->second / r->second;
      std::printf("%10.0f %8d %12.2f %14.4f %10.2f %10.0f%% %14.3f\n", cells, t, r->second,
                  1000.0 * r->second / cells, speedup, 100.0 * speedup / t, basin(n).peak_kb_per_cell);
    }
  }
  benchmark::Shutdown();
  return 0;
}
