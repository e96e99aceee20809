// Lagrange interpolation in time: the window search and the weights
//   L_t(x) = prod_{o != t} (x - x_o) / (x_t - x_o),   t = 0..m,
// over the m + 1 table points of the window, renormalised to sum to one.
#include "interpolation/plagr_lib.h"

#include <algorithm>
#include <cmath>

#include "utilities/array.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

const char* const START_WARNING = "WARNING: Problem calculating starting location in plagr_fit";

}  // namespace

void PLAGR_CHECK_SERIES(const std::string& what, int NX, std::span<const float> X) {
  if (NX < 1 || X.size() < static_cast<std::size_t>(NX))
    DIAG_PRINT_ERROR("Time series without points", "  Series: " + what);
  for (int i = 1; i <= NX; ++i) {
    if (!std::isfinite(X[i - 1]))
      DIAG_PRINT_ERROR("Time series with a time that is not a number", "  Series: " + what,
                       "  Point: " + fmt_i0(i));
    if (i > 1 && !(X[i - 1] > X[i - 2]))
      DIAG_PRINT_ERROR("Time series times are not strictly increasing", "  Series: " + what,
                       "  Point " + fmt_i0(i - 1) + ": " + ld_real(X[i - 2]),
                       "  Point " + fmt_i0(i) + ": " + ld_real(X[i - 1]));
  }
}

void PLAGR_FIT(int NX, std::span<const float> X, float XI, int N, std::span<float> LB, int MAXORD, int& ORD,
               int& ISTART) {
  auto x = [&](int i) {
    TAV_INDEX_CHECK(i >= 1 && i <= static_cast<long>(X.size()), "PLAGR_FIT X", i, 1, static_cast<long>(X.size()));
    return X[static_cast<std::size_t>(i - 1)];
  };
  auto lb = [&](int i) -> float& { return LB[static_cast<std::size_t>(i - 1)]; };
  N = std::min(N, static_cast<int>(LB.size()));
  NX = std::min(NX, static_cast<int>(X.size()));

  const int m = std::min({NX - 1, N - 1, MAXORD});
  ORD = m;
  for (int k = 1; k <= N; ++k) lb(k) = 0.0f;
  if (m < 0) {
    ISTART = 1;
    return;
  }

  // Outside the table the end value is held; a time that is not a number holds the
  // first value.
  if (XI < x(1) || std::isnan(XI)) {
    lb(1) = 1.0f;
    ISTART = 1;
    return;
  }
  if (XI > x(NX)) {
    lb(m + 1) = 1.0f;
    ISTART = NX - m;
    return;
  }

  auto good = [&](int l) { return x(l) <= XI && XI <= x(l + m); };
  int l = 0;
  bool found = false;
  const int g = ISTART;
  if (g >= 1 && g <= NX - m) {
    // Forward from the guess to the first window whose last point reaches XI.
    l = g;
    ISTART = l;
    while (l < NX - m && !(x(l + m) >= XI)) ISTART = ++l;
    found = good(l);
    if (!found) {
      // Backward from the guess to the last window whose first point is not after XI.
      l = g;
      ISTART = l;
      while (l > 1 && x(l) > XI) ISTART = --l;
      found = good(l);
    }
    if (!found) diag_write_screen({START_WARNING, "  Using Bisection search"});
  }
  if (!found) {
    l = PLAGR_BISECTION(NX, m, X, XI);
    if (!good(l)) diag_write_screen({START_WARNING});
  }
  ISTART = l;

  // Lagrange weights, multiplying before dividing at each factor.
  for (int t = 0; t <= m; ++t) {
    lb(t + 1) = 1.0f;
    for (int o = 0; o <= m; ++o) {
      if (o == t) continue;
      lb(t + 1) = (XI - x(l + o)) * lb(t + 1) / (x(l + t) - x(l + o));
    }
  }
  float s = 0.0f;
  for (int k = 1; k <= m + 1; ++k) s += lb(k);
  for (int k = 1; k <= N; ++k) lb(k) = lb(k) / s;
}

int PLAGR_BISECTION(int NX, int M, std::span<const float> X, float XI) {
  int lower = 1, upper = NX - M + 1;
  while (upper > lower + 1) {
    const int mid = (lower + upper) / 2;
    if (X[static_cast<std::size_t>(mid - 1)] <= XI)
      lower = mid;
    else
      upper = mid;
  }
  return lower;
}

float PLAGR_EVAL(int NY, std::span<const float> Y, int N, std::span<const float> LB, int ORD, int ISTART) {
  float v = 0.0f;
  if (ORD + 1 <= 0) return v;
  for (int k = 0; k <= ORD; ++k) {
    const int i = ISTART + k;
    TAV_INDEX_CHECK(i >= 1 && i <= static_cast<long>(Y.size()), "PLAGR_EVAL Y", i, 1, static_cast<long>(Y.size()));
    TAV_INDEX_CHECK(k < static_cast<long>(LB.size()), "PLAGR_EVAL LB", k + 1, 1, static_cast<long>(LB.size()));
    v += Y[static_cast<std::size_t>(i - 1)] * LB[static_cast<std::size_t>(k)];
  }
  return v;
}
