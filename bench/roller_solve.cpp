// Roller solves on square wave grids of 500 x 500 and 2000 x 2000 points at 1, 2, 4 and
// 8 threads: the time per sweep and per point of a sweep, and the check that the sweeps
// over the tiles of anti-diagonals give the values and the sweep count of one plain
// serial sweep after another.
//
// Each grid (cells of 5 m) is a beach rising along x from 6 m to 0.3 m with waves of 1 m
// coming in at angles that vary along y, a weak longshore current, and breaking in the
// shallower third; the roller starts from zero and is solved with the default settings
// (first-order upwind, Courant number 0.5) to the tolerance 1e-3. The solve is timed
// whole; the sweeps are nearly all of it, and the time per sweep is the solve's time over
// its sweep count. Each thread count runs `repeat` times and keeps its fastest solve.
// The serial reference is the textbook loop over i = 2..NI-1 (outer) and j = 1..NJ
// (inner) with the same iteration control, in this file.
//
//   bench_roller_solve                  both grids
//   bench_roller_solve --max-points N   the grids of at most N points
//   bench_roller_solve --repeat R       R solves of each grid and thread count (default 3)
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "model/model.h"
#include "roller/roller.h"
#include "utilities/diag_lib.h"

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
using bench::Clock;
using bench::seconds_since;

// The wave grid of n x n points with its fields and the roller set up.
void set_up(Model& m, int n) {
  const float d = 5.0f;
  m.steer.NI = m.steer.NJ = n;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  w.DXWAV.allocate(n, d);
  w.DYWAV.allocate(n, d);
  w.XWAVE.allocate(n, 0.0f);
  w.YWAVE.allocate(n, 0.0f);
  for (int i = 1; i <= n; ++i) w.XWAVE(i) = w.YWAVE(i) = (static_cast<float>(i) - 0.5f) * d;
  for (Array2<float>* a : {&w.WHEIGHT, &w.WCOS, &w.WSIN, &w.WDISS, &w.WXRS1, &w.WYRS1}) a->allocate(n, n, 0.0f);
  FLOW_WAVEGRID_DEF& f = m.flwav;
  for (Array2<float>* a : {&f.HWAVE, &f.UWAVE, &f.VWAVE}) a->allocate(n, n, 0.0f);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      const float s = static_cast<float>(i - 1) / static_cast<float>(n - 1);
      const float h = 6.0f - 5.7f * s;
      const float angle = 0.4f * std::sin(6.2831855f * static_cast<float>(j) / static_cast<float>(n));
      f.HWAVE(i, j) = h;
      f.VWAVE(i, j) = 0.1f * std::cos(6.2831855f * static_cast<float>(j) / static_cast<float>(n));
      w.WHEIGHT(i, j) = 1.0f;
      w.WCOS(i, j) = std::cos(angle);
      w.WSIN(i, j) = std::sin(angle);
      if (h < 2.0f) w.WDISS(i, j) = 40.0f * (2.0f - h);
    }
  ROL_DEFAULT(m);
  m.rol.ROL_ON = true;
  ROL_INIT(m);
}

// The plain serial solve of the first-order upwind scheme: the roller of its last sweep
// and its sweep count.
int serial_solve(const Model& in, Array2<float>& S) {
  const ROL_DEF& r = in.rol;
  const int ni = in.steer.NI, nj = in.steer.NJ;
  const float g = in.flow.GRAV, hd = in.flow.HDRY;
  const WAVE_WAVEGRID_DEF& w = in.wavwav;
  const FLOW_WAVEGRID_DEF& f = in.flwav;
  Array2<float> C(ni, nj, 0.0f), CX(ni, nj, 0.0f), CY(ni, nj, 0.0f), D(ni, nj, 0.0f);
  Array2<int> wet(ni, nj, 0);
  S = r.SR;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      C(i, j) = std::sqrt(g * std::max(f.HWAVE(i, j), hd));
      CX(i, j) = w.WCOS(i, j) * C(i, j) + f.UWAVE(i, j);
      CY(i, j) = w.WSIN(i, j) * C(i, j) + f.VWAVE(i, j);
      wet(i, j) = f.HWAVE(i, j) > hd && w.WHEIGHT(i, j) > 1.0e-6f ? 1 : 0;
      if (wet(i, j) == 0) S(i, j) = 0.0f;
    }
  float dtmin = 1.0e20f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni - 1; ++i) dtmin = std::min(dtmin, std::min(r.DELX(i), r.DELY(j)) / std::max(C(i, j), 0.1f));
  const float dt = r.ROL_COURANT * dtmin, g_beta = g * r.ROL_DISSCOEF, eps = r.ROL_EFFCOEF;
  float eref = 0.0f;
  for (int k = 1;; ++k) {
    double sum = 0.0;
    for (int i = 2; i <= ni - 1; ++i)
      for (int j = 1; j <= nj; ++j) {
        if (wet(i, j) == 0) continue;
        const float cx = CX(i, j), cy = CY(i, j);
        float FX = 0.0f, FY = 0.0f;
        if (cx > 0.0f) FX = (cx * S(i, j) - CX(i - 1, j) * S(i - 1, j)) / r.DELX(i - 1);
        else if (cx < 0.0f) FX = (CX(i + 1, j) * S(i + 1, j) - cx * S(i, j)) / r.DELX(i);
        if (cy > 0.0f) FY = j > 1 ? (cy * S(i, j) - CY(i, j - 1) * S(i, j - 1)) / r.DELY(j - 1) : 0.0f;
        else FY = j < nj ? (CY(i, j + 1) * S(i, j + 1) - cy * S(i, j)) / r.DELY(j) : 0.0f;
        const float Dr = S(i, j) * g_beta / C(i, j);
        const float delta = dt * (eps * w.WDISS(i, j) - FX - FY - Dr);
        S(i, j) = std::max(S(i, j) + delta, 0.0f);
        sum += static_cast<double>(delta) * static_cast<double>(delta);
      }
    const float e = static_cast<float>(std::sqrt(sum / (static_cast<double>(ni) * static_cast<double>(nj))));
    if (k == 1) {
      eref = e;
      continue;
    }
    if (k >= 20) {
      const float change = std::fabs(e - eref);
      if (e < r.ROL_NORMTOL || change < 1.0e-6f || change / std::max(e, r.ROL_NORMTOL) < 0.01f) return k;
      if (k % 50 == 0) {
        if (e > eref) return -k;
        eref = e;
      }
    }
    if (k == 1000) return 1001;
  }
}

// The count of the last iteration line of a solve's messages.
int last_count(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  for (std::string l; std::getline(in, l);) {
    int k = 0;
    char e[32];
    if (l.size() == 21 && std::sscanf(l.c_str(), "%d %31s", &k, e) == 2 && std::strchr(e, 'E') != nullptr) count = k;
  }
  return count;
}

struct Result {
  double seconds = 1e30;
  int sweeps = 0;
  bool serial_values = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 3);
  const long max_points = std::atol(args.value("--max-points", "4000000").c_str());
  std::map<int, std::map<int, Result>> results;
  std::map<int, int> serial_sweeps;
  for (int n : {500, 2000}) {
    if (static_cast<long>(n) * n > max_points) continue;
    Model ref;
    set_up(ref, n);
    Array2<float> S;
    serial_sweeps[n] = serial_solve(ref, S);
    for (int rep = 0; rep < args.repeat; ++rep)
      for (int t : THREADS) {
        Model m;
        set_up(m, n);
        omp_set_num_threads(t);
        double seconds = 0.0;
        std::string messages;
        const int status = bench::run_captured([&](std::ostringstream& sink) {
          const auto t0 = Clock::now();
          ROL_SOLVE(m);
          seconds = seconds_since(t0);
          messages = sink.str();
        });
        if (status != 0) return status;
        Result& r = results[n][t];
        r.sweeps = last_count(messages);
        r.serial_values = std::memcmp(m.rol.SR.data(), S.data(), sizeof(float) * static_cast<std::size_t>(n) * n) == 0;
        r.seconds = std::min(r.seconds, seconds);
      }
  }
  std::printf("\nRoller solves, first-order upwind (fastest of %d; a shared machine: times are noisy)\n", args.repeat);
  std::printf("%6s %7s %7s %12s %14s %9s %8s\n", "grid", "threads", "sweeps", "ms/sweep", "ns/point/sweep", "speed-up",
              "serial");
  for (const auto& [n, byt] : results) {
    const double one = byt.at(1).seconds / std::max(byt.at(1).sweeps, 1);
    for (int t : THREADS) {
      const Result& r = byt.at(t);
      const double per_sweep = r.seconds / std::max(r.sweeps, 1);
      const bool same = r.serial_values && r.sweeps == serial_sweeps[n];
      std::printf("%6d %7d %7d %12.3f %14.3f %9.2f %8s\n", n, t, r.sweeps, 1e3 * per_sweep,
                  1e9 * per_sweep / (static_cast<double>(n) * n), one / per_sweep, same ? "same" : "DIFFERS");
    }
    std::printf("%6d  serial reference: %d sweeps\n", n, serial_sweeps[n]);
  }
  return 0;
}
