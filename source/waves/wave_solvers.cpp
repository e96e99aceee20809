// Solvers of the row system of a stretch: Gauss-Seidel with parallel sweeps (GSR) or
// serial sweeps (GSM), and alternating line relaxation on the plane of cells and
// direction bins (ADI). None relaxes: every new value replaces the old one.
//
// Gauss-Seidel starts from the diagonal solution B / AA(1), ignores coefficients below
// 1e-4 and coupled values of 1e-18 or less, and measures convergence by the largest
// relative change of the values at least a thousandth of the largest start value.
// A system left unsolved and every value above 5000 taken as 0 are counted for the
// row report (NUNSOLVED_ROW, NCLIPPED_ROW).
// The parallel sweep gives each thread one contiguous block of unknowns; the shared
// values are read and written whole (relaxed atomic accesses), so a thread sees either
// the last sweep's or this sweep's value of another block.
//
// The line solver eliminates each line of the plane, first along the direction bins of
// every cell, then along the cells of every bin, with a guard of 1e-10 on each pivot;
// its iterate lives in its own planes and only the result goes to SCP.
#include <omp.h>

#include <atomic>
#include <cmath>

#include "model/model.h"
#include "waves/wave_solution.h"
#include "waves/wave_units.h"

namespace {

struct Stopping {
  float tol;
  int cap;
};

// Fine grids (cells of 0.5 m or less) are solved tighter and allowed more sweeps.
Stopping gauss_seidel_stopping(const GLOBAL& w) { return w.DX <= 0.5f ? Stopping{1.0e-6f, 10000} : Stopping{1.0e-3f, 1000}; }
Stopping line_stopping(const GLOBAL& w) { return w.DX <= 0.5f ? Stopping{1.0e-6f, 5000} : Stopping{1.0e-3f, 500}; }

// The start values of Gauss-Seidel; false when none exceeds 1e-20 (nothing to sweep).
bool start_values(GLOBAL& w, int n, float& xmax) {
  bool any = false;
  xmax = 0.0f;
  for (int r = 1; r <= n; ++r) {
    const float a = w.AA(1, r);
    w.X(r) = std::fabs(a) < 1.0e-4f ? 0.0f : w.B(r) / a;
    if (w.X(r) > 1.0e-20f) any = true;
    xmax = std::max(xmax, std::fabs(w.X(r)));
  }
  return any;
}

// The solution into SCP, values above 5000 taken as 0 (and counted).
void copy_solution(GLOBAL& w, int jstart, int jend) {
  int r = 0;
  for (int j = jstart; j <= jend; ++j)
    for (int k = 1; k <= w.ND; ++k) {
      ++r;
      if (w.X(r) > 5000.0f) {
        w.X(r) = 0.0f;
        ++w.NCLIPPED_ROW;
      }
      w.SCP(j, k) = w.X(r);
    }
}

// A system left unsolved: reported by the solver, counted for the row report.
void unsolved(GLOBAL& w, int& ierr, int code) {
  ierr = code;
  ++w.NUNSOLVED_ROW;
}

// One Gauss-Seidel update of unknown r through the accessors of X; returns the change
// measure of the unknown (negative when it does not count).
template <class Load, class Store>
float gauss_seidel_row(const GLOBAL& w, int r, int n, float t, Load load, Store store) {
  float sum = 0.0f;
  for (int c = 2; c <= 5; ++c) {
    const float a = w.AA(c, r);
    if (std::fabs(a) < 1.0e-4f) continue;
    const int q = w.IA(c, r);
    if (q == r || q <= 0 || q > n) continue;
    const float xq = load(q);
    if (!(xq > 1.0e-18f)) continue;
    if (std::fabs(sum) > 100.0f) sum = 0.0f;
    sum += a * xq;
  }
  const float old = load(r);
  const float x = (w.B(r) - sum) / w.AA(1, r);
  store(r, x);
  if (std::fabs(old) >= t) return std::fabs((x - old) / old);
  return -1.0f;
}

}  // namespace

void GSR(Model& m, int i, int jstart, int jend, int n, int& ierr) {
  GLOBAL& w = m.wave;
  const Stopping st = gauss_seidel_stopping(w);
  float xmax = 0.0f;
  if (start_values(w, n, xmax)) {
    const float t = xmax / 1000.0f;
    float* x = w.X.data() - 1;  // x[r] is X(r)
    const GLOBAL& cw = w;
    auto load = [x](int q) { return std::atomic_ref<float>(x[q]).load(std::memory_order_relaxed); };
    auto store = [x](int q, float v) { std::atomic_ref<float>(x[q]).store(v, std::memory_order_relaxed); };
    float err = 100.0f;
    int sweeps = 0;
    while (err > st.tol) {
      if (sweeps >= st.cap) break;
      err = 0.0f;
      ++sweeps;
      bool fault = false;
#pragma omp parallel for schedule(static) reduction(max : err) reduction(|| : fault)
      for (int r = 1; r <= n; ++r) {
        if (std::fabs(cw.AA(1, r)) < 1.0e-4f) continue;
        if (cw.IA(1, r) != r) fault = true;
        const float ch = gauss_seidel_row(cw, r, n, t, load, store);
        if (ch > err) err = ch;
      }
      if (fault) {
        wave_say(m, {ld("GSR TYPE 1:", i)});
        unsolved(w, ierr, 1);
        return;
      }
    }
    if (sweeps >= st.cap) {
      wave_say(m, {ld("GSR TYPE 2:", i, st.cap, err)});
      unsolved(w, ierr, 2);
      return;
    }
  }
  copy_solution(w, jstart, jend);
}

void GSM(Model& m, int i, int jstart, int jend, int n, int& ierr) {
  GLOBAL& w = m.wave;
  const Stopping st = gauss_seidel_stopping(w);
  float xmax = 0.0f;
  if (start_values(w, n, xmax)) {
    const float t = xmax / 1000.0f;
    auto load = [&w](int q) { return w.X(q); };
    auto store = [&w](int q, float v) { w.X(q) = v; };
    int sweeps = 0;
    for (;;) {
      float err = 0.0f;
      ++sweeps;
      for (int r = 1; r <= n; ++r) {
        if (std::fabs(w.AA(1, r)) < 1.0e-4f) continue;
        if (w.IA(1, r) != r) {
          wave_say(m, {ld("GSM TYPE 1:", i)});
          unsolved(w, ierr, 1);
          return;
        }
        const float ch = gauss_seidel_row(w, r, n, t, load, store);
        if (ch > err) err = ch;
      }
      if (sweeps > st.cap) {
        wave_say(m, {ld("GSM TYPE 2:", i, sweeps, err)});
        unsolved(w, ierr, 2);
        return;
      }
      if (err <= st.tol) break;
    }
  }
  copy_solution(w, jstart, jend);
}

void ADI(Model& m, int i, int jstart, int jend, int n, int& ierr) {
  GLOBAL& w = m.wave;
  GLOBAL::ADI_WORK& q = w.ADIW;
  const int nd = w.ND;
  const Stopping st = line_stopping(w);
  if (jend < jstart) return;
  Array2<float>& F = q.F;
  for (int k = 0; k <= nd + 1; ++k)
    for (int j = jstart - 1; j <= jend + 1; ++j) F(j, k) = 0.0f;

  // The plane of the system; the couplings across the ends of the stretch keep their
  // numbers, since a wall may send them to another bin of the end cell.
  bool any = false;
  int r = 0;
  for (int j = jstart; j <= jend; ++j)
    for (int k = 1; k <= nd; ++k) {
      ++r;
      q.AP(j, k) = w.AA(1, r);
      q.AW(j, k) = -w.AA(2, r);
      q.AE(j, k) = -w.AA(3, r);
      q.AS(j, k) = -w.AA(4, r);
      q.AN(j, k) = -w.AA(5, r);
      q.SU(j, k) = w.B(r);
      q.NW(j, k) = w.IA(2, r);
      q.NE(j, k) = w.IA(3, r);
      if (q.AP(j, k) > 1.0e-4f) F(j, k) = w.B(r) / w.AA(1, r);
      if (F(j, k) > 1.0e-20f) any = true;
    }
  // The value an end coupling stands for: the unknown its number names (0 beyond the
  // stretch, where the halo holds 0).
  auto target = [&](int num) -> float {
    if (num <= 0) return 0.0f;
    const int c = num / nd, b = num - c * nd;
    const int bin = b == 0 ? nd : b, pos = b == 0 ? c : c + 1;
    const int row = jstart + pos - 1;
    if (row < jstart - 1 || row > jend + 1) return 0.0f;
    return F(row, bin);
  };
  auto west = [&](int k) { return target(q.NW(jstart, k)); };
  auto east = [&](int k) { return target(q.NE(jend, k)); };

  if (any) {
    Array2<float>& F0 = q.F0;
    Array1<float>& A1 = q.AA1;
    Array1<float>& C1 = q.CC1;
    float err = 0.0f;
    int clipped = 0;  // values above 5000 taken as 0 in the last relaxation
    for (int it = 1;; ++it) {
      // Lines along the direction bins, cell after cell.
      for (int j = jstart; j <= jend; ++j) {
        A1(0) = 0.0f;
        C1(0) = 0.0f;
        for (int k = 1; k <= nd; ++k) {
          const float wv = j == jstart ? west(k) : F(j - 1, k);
          const float ev = j == jend ? east(k) : F(j + 1, k);
          F0(j, k) = F(j, k);
          const float rhs = q.AW(j, k) * wv + q.AE(j, k) * ev + q.SU(j, k);
          const float d = 1.0f / ((q.AP(j, k) + 1.0e-10f) - A1(k - 1) * q.AS(j, k));
          A1(k) = q.AN(j, k) * d;
          C1(k) = (rhs + q.AS(j, k) * C1(k - 1)) * d;
        }
        for (int k = nd; k >= 1; --k) F(j, k) = A1(k) * F(j, k + 1) + C1(k);
      }
      // Lines along the cells, bin after bin.
      err = 0.0f;
      clipped = 0;
      for (int k = 1; k <= nd; ++k) {
        A1(jstart - 1) = 0.0f;
        C1(jstart - 1) = west(k);
        for (int j = jstart; j <= jend; ++j) {
          const float rhs = q.AS(j, k) * F(j, k - 1) + q.AN(j, k) * F(j, k + 1) + q.SU(j, k);
          const float d = 1.0f / ((q.AP(j, k) + 1.0e-10f) - A1(j - 1) * q.AW(j, k));
          A1(j) = q.AE(j, k) * d;
          C1(j) = (rhs + q.AW(j, k) * C1(j - 1)) * d;
        }
        for (int j = jend; j >= jstart; --j) {
          const float e = j == jend ? east(k) : F(j + 1, k);
          F(j, k) = A1(j) * e + C1(j);
          if (std::fabs(F(j, k)) > 5000.0f) {
            F(j, k) = 0.0f;
            ++clipped;
          }
          const float change = std::fabs((F(j, k) - F0(j, k)) / (F0(j, k) + 1.0e-20f));
          if (change > err) err = change;
        }
      }
      if (it == st.cap) {
        wave_say(m, {ld("ADI TYPE 2", i, st.cap, err)});
        unsolved(w, ierr, 2);
        return;
      }
      if (err < st.tol) break;
    }
    w.NCLIPPED_ROW += clipped;
  }
  for (int j = jstart; j <= jend; ++j)
    for (int k = 1; k <= nd; ++k) w.SCP(j, k) = F(j, k);
  (void)n;
}
