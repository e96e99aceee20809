// The column solution of the spectral wave model on a stand-alone plane beach of
// 10^4, 10^5 and 10^6 cells (square grids of 5 m cells, 10 m deep at the sea boundary
// rising to 2 m), a spectrum of 10 frequencies and 35 direction bins (cos^2 spread at
// 0.1 Hz peak, 1 m), no wind, the default solver (isolv 0, parallel Gauss-Seidel):
//   - the march of the spectrum (SETIN with every row solved by CALC) per cell x
//     frequency x direction;
//   - one column solve (GSR on the system of a whole row) per unknown;
//   - the peak memory of the process per cell;
//   - the column solve of the largest grid at 1, 2, 4 and 8 threads.
// Each size runs in a child process of its own (so that its peak memory is its own);
// each timing keeps the fastest of `repeat` runs.
//
//   bench_wave_column                   all sizes up to 10^6 cells
//   bench_wave_column --max-cells N     the sizes of at most N cells
//   bench_wave_column --repeat R        (default 2)
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_run.h"
#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_march.h"
#include "waves/wave_solution.h"

namespace {

using bench::Clock;
using bench::seconds_since;
constexpr int NF = 10, ND = 35;
constexpr int THREADS[] = {1, 2, 4, 8};

// The block of the beach, laid out as the set-up lays out a depth grid, with its
// spectrum loaded into the first row.
void set_up(Model& m, int n) {
  GLOBAL& w = m.wave;
  const float dx = 5.0f;
  WAVE_START_VALUES(m);
  w.NI = w.NJ = n;
  w.DX = dx;
  WAVE_ALLOCATE(m);
  w.DVARXX.fill(dx);
  w.DVARYY.fill(dx);
  w.DVARX.fill(dx);
  w.DVARY.fill(dx);
  w.GRID_LX = w.GRID_LY = dx * static_cast<float>(n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) w.D1(i, j) = 10.0f - 8.0f * static_cast<float>(i - 1) / static_cast<float>(n - 1);
  w.DEP0.fill(10.0f);
  w.DMAX = w.DMAX1 = 10.0f;
  w.DMIN = w.DMIN1 = 2.0f;
  w.HSBND = 7.8f;
  w.ISTRROW = 9999;
  w.NIW = w.NJW = n;
  w.akap = 1.0f;
  w.isolv = 0;
  w.iwvbk = 2;
  WAVE_DEPTH_ARRAYS(m);
  WAVE_CELL_CODES(m);

  w.NF = NF;
  w.ND = ND;
  w.DTH = w.pi / static_cast<float>(ND + 1);
  double norm = 0.0;
  for (int k = 1; k <= ND; ++k) {
    w.DCM(k) = static_cast<float>(k) * w.DTH - w.halfpi;
    w.COSA(k) = std::cos(w.DCM(k));
    w.SINA(k) = std::sin(w.DCM(k));
    norm += std::pow(std::cos(w.DCM(k)), 2.0);
  }
  w.DSFD.fill(0.0f);
  for (int f = 1; f <= NF; ++f) {
    w.FCN(f) = 0.06f + 0.01f * static_cast<float>(f - 1);
    w.DF(f) = 0.01f;
    // A peaked shape in frequency about 0.1 Hz.
    const double s = std::exp(-std::pow((w.FCN(f) - 0.1) / 0.02, 2.0));
    for (int k = 1; k <= ND; ++k)
      w.DSFD(f, k) = static_cast<float>(0.0625 / 2.5 * s * std::pow(std::cos(w.DCM(k)), 2.0) / norm);
  }
  w.Hs = 1.0f;
  w.FP = 0.1f;
  w.TP = 10.0f;
  w.IFP = 5;
  w.WCC.fill(1.0f);
  w.HSG.fill(1.0f);
  INITL(m);
}

long peak_bytes() {
  std::ifstream s("/proc/self/status");
  std::string line;
  while (std::getline(s, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024L;
  return 0;
}

// One size in this process: "RUN cells seconds_per_unit", "SOLVE cells seconds_per_unit",
// "PEAK cells bytes_per_cell" and, for the thread table, "GSR threads seconds".
int child(long cells, int repeat, bool threads_table) {
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells))));
  const double units = static_cast<double>(n) * n * NF * ND;
  double run = 1e30, solve = 1e30;
  std::map<int, double> per_threads;
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    for (int r = 0; r < repeat; ++r) {
      Model m;
      set_up(m, n);
      int i0 = 1;
      const Clock::time_point t0 = Clock::now();
      SETIN(m, i0);
      run = std::min(run, seconds_since(t0));
      sink.str("");

      // The system of the whole middle row at the peak frequency, solved again and again.
      GLOBAL& w = m.wave;
      const int i = n / 2, ifr = 5;
      auto solve_once = [&] {
        for (int k = 1; k <= ND; ++k)
          for (int j = 1; j <= n; ++j) w.SCP(j, k) = w.SI(j, ifr, k);
        SGMA(m, i, 1, n, ifr);
        VELOC(m, i, 1, n, w.FCN(ifr));
        int nn = 0, ierr = 0;
        SETAB(m, i, 1, n, nn, w.FCN(ifr), w.DF(ifr), ifr, i0);
        const Clock::time_point t1 = Clock::now();
        GSR(m, i, 1, n, nn, ierr);
        return seconds_since(t1) / nn;
      };
      solve = std::min(solve, solve_once());
      if (threads_table)
        for (int t : THREADS) {
          omp_set_num_threads(t);
          const double s = solve_once() * n * ND;
          per_threads[t] = per_threads.count(t) ? std::min(per_threads[t], s) : s;
        }
    }
  });
  if (status != 0) return status;
  std::printf("RUN %ld %.6e\n", cells, run / units);
  std::printf("SOLVE %ld %.6e\n", cells, solve);
  std::printf("PEAK %ld %.1f\n", cells, static_cast<double>(peak_bytes()) / (static_cast<double>(n) * n));
  for (auto [t, s] : per_threads) std::printf("GSR %d %.6e\n", t, s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 2);
  if (args.cells > 0) return child(args.cells, args.repeat, args.has("--threads-table"));

  std::vector<long> sizes;
  for (long c : {10000L, 100000L, 1000000L})
    if (c <= args.max_cells) sizes.push_back(c);
  std::map<long, double> run, solve, peak;
  std::map<int, double> gsr;
  for (long c : sizes) {
    const std::string opts = "--cells " + std::to_string(c) + " --repeat " + std::to_string(args.repeat) +
                             (c == sizes.back() ? " --threads-table" : "");
    bench::for_child_lines(opts, [&](const std::string& tag, std::istringstream& in) {
      long cells = 0;
      double v = 0.0;
      if (tag == "GSR") {
        int t = 0;
        in >> t >> v;
        gsr[t] = v;
        return;
      }
      in >> cells >> v;
      if (tag == "RUN") run[cells] = v;
      if (tag == "SOLVE") solve[cells] = v;
      if (tag == "PEAK") peak[cells] = v;
    });
  }
  std::printf("Wave column solution, plane beach, %d frequencies x %d directions, isolv 0\n", NF, ND);
  std::printf("(times on a shared machine are noisy; the ratios come from one run each)\n");
  std::printf("%10s %22s %22s %18s\n", "cells", "march ns/(cell f d)", "column solve ns/unknown", "peak bytes/cell");
  for (long c : sizes)
    std::printf("%10ld %22.2f %22.2f %18.1f\n", c, run[c] * 1e9, solve[c] * 1e9, peak[c]);
  if (sizes.size() >= 2) {
    const long a = sizes.front(), b = sizes.back();
    std::printf("march cost ratio %ld / %ld cells: %.2f (target <= 1.5)\n", a, b, run[a] / run[b]);
  }
  if (!gsr.empty()) {
    std::printf("GSR on the largest grid, one row system:\n");
    for (auto [t, s] : gsr)
      std::printf("  %d threads: %.4f s, speed-up %.2f, efficiency %.0f %%\n", t, s, gsr[1] / s,
                  100.0 * gsr[1] / s / t);
  }
  return 0;
}
