// The per-step cost of the wave fields of a coupled run (WAVE_EVAL and WAVE_WETDRY)
// against the implicit flow step with waves, on closed Cartesian basins of 10^5 and
// 10^6 cells.
//
// Each basin (square cells of 10 m, 5 m deep, closed on every side, a surface hump) is
// set up through the run's own set-up sequence; the wave fields of the flow cells are
// then given two wave states an hour apart (waves of 1 to 1.5 m and 6 to 8 s from 30
// degrees, forcing in a breaking band across the basin) as a run with wave datasets
// holds them between two records. In one process per size and thread count (the card
// asks for that many threads, as a user's run would), the harness times
//   - the wave fields of a step: WAVE_EVAL between the two states (time interpolation
//     of the eight fields, the direction, the ramp) and WAVE_WETDRY (height limit,
//     wave length for depth and current, dry cells, orbital velocities);
//   - the implicit step of the coupled run (TIMING, WAVE_EVAL, FLOW_IMP, which calls
//     WAVE_WETDRY and takes the wave forcing, and FLOW_UPDATE);
// and reports each time with the share of the step, so that the ratios come from one
// run of one process. Reading a new dataset record happens once per record, not per
// step, and is left out. The set-ups go round the thread counts several times and the
// fastest of each count is kept, since a shared machine slows single runs at random.
//
//   bench_wave_eval                 both sizes
//   bench_wave_eval --max-cells N   the sizes up to N cells
//   bench_wave_eval --repeat R      R set-ups of each size and thread count (default 3)
//   bench_wave_eval --cells N --threads T   one size and thread count, in this process
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench_basin.h"
#include "bench_run.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "model/model.h"
#include "steering/steer_init.h"
#include "steering/wave_eval.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};

double now() { return std::chrono::duration<double>(bench::Clock::now().time_since_epoch()).count(); }

fs::path write_case(int cells, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_we_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "GRID_FILE basin.cart\nHYDRO_TIMESTEP 20.0 sec\nDURATION_RUN 1000.0 hrs\nNUM_THREADS " << threads
    << "\nEND_PARAMETERS\n";
  return dir;
}

// Two wave states an hour apart on every cell, as the datasets' records 1 and 2 give
// them after their preparation, and a run between them with no record due.
void couple_waves(Model& m) {
  WAVE_FLGRID_INIT(m);
  m.tav.WAVEFLAG = true;
  m.tav.noptset = RUNMODE_FLOW_WAVE_DATASETS;
  STEER_DEF& s = m.steer;
  s.WAVE_TIME1 = 0.0f;
  s.WAVE_TIME2 = 3600.0f * 1000.0f;
  s.WAVE_DATA_ENDED = false;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const GEO_DEF& g = m.geo;
  double xmax = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) xmax = std::max(xmax, static_cast<double>(g.XC(i)));
  const float a = 30.0f * 0.017453292f;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const double x = i <= g.NCELLS ? g.XC(i) / std::max(xmax, 1.0) : 0.0;
    const bool breaking = x > 0.4 && x < 0.6;
    w.WHGT1(i) = 1.0f;
    w.WHGT2(i) = 1.5f;
    w.WPER1(i) = 6.0f;
    w.WPER2(i) = 8.0f;
    w.WUNITX1(i) = w.WUNITX2(i) = std::cos(a);
    w.WUNITY1(i) = w.WUNITY2(i) = std::sin(a);
    w.WAVEIBR1(i) = w.WAVEIBR2(i) = breaking ? 1.0f : 0.0f;
    w.WAVEDISS1(i) = w.WAVEDISS2(i) = breaking ? 50.0f : 0.0f;
    w.WAVESTRX1(i) = breaking ? -0.02f : 0.0f;
    w.WAVESTRX2(i) = breaking ? -0.03f : 0.0f;
    w.WAVESTRY1(i) = breaking ? 0.005f : 0.0f;
    w.WAVESTRY2(i) = breaking ? 0.008f : 0.0f;
  }
}

struct Times {
  double waves = 0.0;  // WAVE_EVAL + WAVE_WETDRY of a step (s)
  double step = 0.0;   // implicit step of the coupled run (s)
};

void step(Model& m) {
  TIMING(m);
  WAVE_EVAL(m);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
}

Times run_once(int cells, int threads, std::ostringstream& sink) {
  const fs::path dir = write_case(cells, threads);
  omp_set_num_threads(threads);
  Model m;
  bench::set_up_basin(m, dir);
  couple_waves(m);
  step(m);  // one untimed step
  sink.str("");
  Times t;
  const int steps = cells >= 1000000 ? 3 : 8;
  double t0 = now();
  for (int k = 0; k < steps; ++k) {
    step(m);
    sink.str("");
  }
  t.step = (now() - t0) / steps;
  // The wave fields alone at the time of the last step.
  const int evals = cells >= 1000000 ? 10 : 40;
  t0 = now();
  for (int k = 0; k < evals; ++k) {
    WAVE_EVAL(m);
    WAVE_WETDRY(m);
  }
  t.waves = (now() - t0) / evals;
  sink.str("");
  return t;
}

int run_size(int cells, int threads, int repeat) {
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    // The times of the run with the fastest step, so that its ratio is that of one run.
    Times best;
    for (int r = 0; r < repeat; ++r) {
      const Times t = run_once(cells, threads, sink);
      if (r == 0 || t.step < best.step) best = t;
    }
    std::printf("result %d %d %.6e %.6e\n", cells, threads, best.step, best.waves);
  });
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_we_" + std::to_string(::getpid())));
  return status;
}

void run_child(int cells, int threads, std::map<int, Times>& best) {
  bench::for_child_lines(
      "--cells " + std::to_string(cells) + " --threads " + std::to_string(threads) + " --repeat 1",
      [&](const std::string& tag, std::istringstream& in) {
        int n = 0, t = 0;
        Times x;
        in >> n >> t >> x.step >> x.waves;
        if (tag != "result") return;
        const auto old = best.find(t);
        if (old == best.end() || x.step < old->second.step) best[t] = x;
      });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const int repeat = args.repeat;
  if (args.cells > 0) return run_size(static_cast<int>(args.cells), args.threads > 0 ? args.threads : 1, repeat);

  std::printf("Wave fields of a coupled step (WAVE_EVAL + WAVE_WETDRY) against the implicit step with waves,\n"
              "closed Cartesian basin (fastest step of %d runs, with the wave time of that same run)\n",
              repeat);
  std::printf("%9s %7s %12s %12s %8s %8s %12s\n", "cells", "threads", "step ms", "waves ms", "share", "speed-up",
              "ns per cell");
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
      const double one = best.count(1) ? best.at(1).waves : 0.0;
      std::printf("%9d %7d %12.2f %12.3f %7.1f%% %8.2f %12.2f\n", n, t, 1e3 * x.step, 1e3 * x.waves,
                  100.0 * x.waves / x.step, one > 0.0 ? one / x.waves : 0.0, 1e9 * x.waves / n);
    }
  }
  return 0;
}
