// Vector kernels, NaN tests and series utilities of the computational library.
#include "schemes/computational.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "utilities/omp_team.h"

namespace {

// Splits n entries into a serial head of n mod K entries and whole blocks of K.
template <int K>
struct Blocks {
  // For n = 17 and K = 5 the head is 2 and the count 3, together 2 + 3 * 5 = 17 entries. A zero or
  // negative n gives no head and no blocks, so a kernel then touches nothing.
  explicit Blocks(int n) : head(n > 0 ? n % K : 0), count(n > 0 ? n / K : 0) {}
  int head;
  int count;
};

// Threads of a kernel: the caller's team, or the runtime's count.
inline int kernel_team(int team) { return team > 0 ? team : std::max(1, omp_get_max_threads()); }

// Reducing kernel: the head on the calling thread, then the blocks in parallel.
template <int K, class Term>
float reduce_blocks(int n, Term term, int team) {
  const Blocks<K> b(n);
  float sum = 0.0f;
  for (int i = 0; i < b.head; ++i) sum += term(i);
  // Float addition depends on grouping, so changing K or the order of the terms can change the
  // last digits of a sum.
  const float part = OMP_ORDERED_SUM<float>(kernel_team(team), 0, b.count, [&](int blk, float& acc) {
    const int i0 = b.head + blk * K;
    for (int j = 0; j < K; ++j) acc += term(i0 + j);
  });
  return sum + part;
}

// Updating kernel: each entry written by exactly one thread.
template <int K, class Op>
void update_blocks(int n, Op op) {
  const Blocks<K> b(n);
  for (int i = 0; i < b.head; ++i) op(i);
#pragma omp parallel for schedule(static)
  // The blocks do not overlap, so no locking is needed as long as op(i) writes entry i alone.
  for (int blk = 0; blk < b.count; ++blk) {
    const int i0 = b.head + blk * K;
    for (int j = 0; j < K; ++j) op(i0 + j);
  }
}

}  // namespace

float ADBK(int n, const float* a, const float* b, int team) {
  return reduce_blocks<5>(n, [=](int i) { return a[i] * b[i]; }, team);
}

float ADAK(int n, const float* a, int team) {
  return reduce_blocks<7>(n, [=](int i) { return a[i] * a[i]; }, team);
}

float SUMABSK(int n, const float* a, int team) {
  return reduce_blocks<7>(n, [=](int i) { return std::fabs(a[i]); }, team);
}

void CEAMBK(int n, const float* a, const float* b, float* c) {
  update_blocks<8>(n, [=](int i) { c[i] = a[i] * b[i]; });
}

void AEAMBK(int n, float* a, const float* b) {
  update_blocks<8>(n, [=](int i) { a[i] = a[i] * b[i]; });
}

void AEAPBK(int n, float* a, const float* b) {
  update_blocks<8>(n, [=](int i) { a[i] = a[i] + b[i]; });
}

void AESMAK(int n, float s, float* a) {
  // Zeros are stored instead of multiplied, because a NaN or infinity in a times 0 would give NaN.
  if (s == 0.0f) {
    for (int i = 0; i < n; ++i) a[i] = 0.0f;
    return;
  }
  update_blocks<8>(n, [=](int i) { a[i] = a[i] * s; });
}

void AESMBK(int n, float s, const float* b, float* a) {
  // With s zero, b is not read at all, so its contents cannot reach a.
  if (s == 0.0f) {
    for (int i = 0; i < n; ++i) a[i] = 0.0f;
    return;
  }
  update_blocks<8>(n, [=](int i) { a[i] = b[i] * s; });
}

void AESMBPAK(int n, float s, const float* b, float* a) {
  if (s == 0.0f) return;
  update_blocks<5>(n, [=](int i) { a[i] = b[i] * s + a[i]; });
}

// B holds m columns of n entries one after another, and a becomes the sum of the columns weighted
// by c. The first column overwrites a, so a needs no initial value, but c[0] is read whatever m
// is, so m must be at least 1. With n = 100 the third column starts at offset 200.
void AESUMBMCK(int n, int m, const float* B, const float* c, float* a) {
  AESMBK(n, c[0], B, a);
  for (int j = 2; j <= m; ++j)
    AESMBPAK(n, c[j - 1], B + static_cast<long>(j - 1) * n, a);
}

// NaN is the one value unequal to itself. A build option that assumes there are no NaNs may reduce
// these tests to false.
bool ISNANKIND(float x) { return x != x; }
bool ISNANSINGLE(float x) { return x != x; }
bool ISNANDOUBLE(double x) { return x != x; }

// ---------------------------------------------------------------------------
// Series utilities.

namespace {

// One pass of the centred running mean with half-width hw, into t.
void running_mean_pass(int n, int hw, const float* x, float* t) {
  // The half-width shrinks equally on both sides near an end, so the window stays centred. For n =
  // 5 and hw = 2 the windows hold 1, 3, 5, 3 and 1 entries, and the first and last values stay as
  // they are.
  for (int i = 1; i <= n; ++i) {
    int k = i - 1;
    if (hw < k) k = hw;
    if (n - i < k) k = n - i;
    float s = 0.0f;
    for (int j = i - k; j <= i + k; ++j) s += x[j - 1];
    t[i - 1] = s / static_cast<float>(2 * k + 1);
  }
}

void running_mean(int niter, int nw, int n, float* x) {
  if (n <= 0) return;
  const int hw = (nw - 1) / 2;
  std::vector<float> t(static_cast<std::size_t>(n));
  for (int it = 0; it < niter; ++it) {
    // The pass writes to t because later windows still need the unsmoothed values of x.
    running_mean_pass(n, hw, x, t.data());
    for (int i = 0; i < n; ++i) x[i] = t[static_cast<std::size_t>(i)];
  }
}

}  // namespace

void MOVING_AVERAGE(int NITER, int& NW, int N, float* X) {
  // NW is a reference, so the caller sees the widened window: 4 becomes 5.
  if (NW % 2 == 0) NW = NW + 1;
  running_mean(NITER, NW, N, X);
}

void SMOOTHAMPDIR(int NITER, int& NW, int N, float* A, float* D) {
  if (N <= 0) {
    if (NW % 2 == 0) NW = NW + 1;
    return;
  }
  std::vector<float> p(static_cast<std::size_t>(N)), q(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) {
    // Directions are in radians and are averaged as components, since angles jump at a full turn:
    // 359 and 1 degrees must average to 0, not 180.
    p[static_cast<std::size_t>(i)] = A[i] * std::sin(D[i]);
    q[static_cast<std::size_t>(i)] = A[i] * std::cos(D[i]);
  }
  // This call makes NW odd if it was even, so the second call uses the same window for the other
  // component.
  MOVING_AVERAGE(NITER, NW, N, q.data());
  MOVING_AVERAGE(NITER, NW, N, p.data());
  for (int i = 0; i < N; ++i) {
    const float pi = p[static_cast<std::size_t>(i)], qi = q[static_cast<std::size_t>(i)];
    A[i] = std::sqrt(pi * pi + qi * qi);
    // Directions come back between -pi and pi, whatever range they had on entry.
    D[i] = std::atan2(pi, qi);
  }
}

void AVGAMPDIR(int N, const float* A, const float* D, float& AMEAN, float& DMEAN) {
  // Without pairs there is no mean vector; report a zero vector.
  if (N < 1) {
    AMEAN = 0.0f;
    DMEAN = 0.0f;
    return;
  }
  float c = 0.0f, s = 0.0f;
  for (int i = 0; i < N; ++i) {
    c += A[i] * std::cos(D[i]);
    s += A[i] * std::sin(D[i]);
  }
  c = c / static_cast<float>(N);
  s = s / static_cast<float>(N);
  // This is the length of the mean vector, not the mean of the amplitudes: unit vectors at 0 and
  // pi/2 give about 0.707 at pi/4, and opposed ones nearly cancel.
  AMEAN = std::sqrt(c * c + s * s);
  const float d = std::atan2(s, c);
  DMEAN = d < 0.0f ? d + 6.28318548f : d;
}

void ROTATE_VECTOR(int NDIM, int N, float ANG, float* VECX, float* VECY) {
  if (std::fabs(ANG) < 1.0e-4f) return;
  const float a = ANG * 0.0174532924f;
  const float c = std::cos(a), s = std::sin(a);
  const int n = N < NDIM ? N : NDIM;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    // Both components are copied first, because the second result needs the old x after VECX is
    // overwritten. The axes turn by ANG degrees, so (1, 0) with 90 becomes (0, -1).
    const float x = VECX[i], y = VECY[i];
    VECX[i] = c * x + s * y;
    VECY[i] = c * y - s * x;
  }
}

namespace {

// Normalised convolution of x (n) with w (nw) into y (n + nw - 1); a window position
// whose overlapping weights sum to zero gives zero.
void normalised_convolution(int nw, const float* w, int n, const float* x, float* y) {
  const int len = n + nw - 1;
  for (int k = 1; k <= len; ++k) {
    // These limits keep x[k - j] within 0 to n - 1. For n = 5 and nw = 3, position 1 uses only
    // weight 1 and position 7 only weight 3.
    const int lo = k - n + 1 > 1 ? k - n + 1 : 1;
    const int hi = k < nw ? k : nw;
    float sw = 0.0f;
    for (int j = lo; j <= hi; ++j) sw += w[j - 1];
    // Dividing by the weights that overlap keeps a constant series constant up to its ends,
    // provided their sum is not zero.
    const float inv = sw != 0.0f ? 1.0f / sw : 0.0f;
    float s = 0.0f;
    for (int j = lo; j <= hi; ++j) s += (w[j - 1] * inv) * x[k - j];
    y[k - 1] = s;
  }
}

}  // namespace

void CONV1D(int NW, const float* W, int N, float* X) {
  if (N <= 0 || NW <= 0) return;
  std::vector<float> y(static_cast<std::size_t>(N + NW - 1));
  normalised_convolution(NW, W, N, X, y.data());
  // The shift picks the N centred values of the longer result. An even window cannot be centred:
  // NW = 4 gives shift 2, which averages entries i - 1 to i + 2.
  const int shift = NW % 2 == 1 ? (NW - 1) / 2 : NW / 2;
  for (int i = 0; i < N; ++i) X[i] = y[static_cast<std::size_t>(i + shift)];
}

void SMOOTH1D(int NITER, int NW, int N, float* X) {
  if (NW <= 0) return;
  std::vector<float> w(static_cast<std::size_t>(NW), 1.0f / static_cast<float>(NW));
  // Unlike MOVING_AVERAGE, the window is cut on one side at the ends, so end values change: 1, 2,
  // 3 with NW = 3 starts with 1.5.
  for (int it = 0; it < NITER; ++it) CONV1D(NW, w.data(), N, X);
}

void PCA(int NDIM, int N, const float* VX, const float* VY, float& THETA1, float& THETA2, float& LAMBDA1,
         float& LAMBDA2, float& R) {
  const int n = N < NDIM ? N : NDIM;
  // Fewer than two pairs carry no variance.
  if (n < 2) {
    THETA1 = THETA2 = LAMBDA1 = LAMBDA2 = R = 0.0f;
    return;
  }
  float xm = 0.0f, ym = 0.0f;
  for (int i = 0; i < n; ++i) {
    xm += VX[i];
    ym += VY[i];
  }
  xm = xm / static_cast<float>(n);
  ym = ym / static_cast<float>(n);
  const float c = 1.0f / static_cast<float>(n - 1);
  float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float dx = VX[i] - xm, dy = VY[i] - ym;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  sxx = c * sxx;
  syy = c * syy;
  sxy = c * sxy;
  // The half angle gives the axis of largest variance in radians. For the points (1, 1), (2, 2),
  // (3, 3) all three moments are 1, so THETA1 is pi/4, LAMBDA1 is 2 and LAMBDA2 is 0.
  THETA1 = 0.5f * std::atan2(2.0f * sxy, sxx - syy);
  THETA2 = THETA1 + 3.14159274f;
  const float den = std::sqrt(sxx) * std::sqrt(syy);
  // If either component does not vary the correlation has no denominator, and 0 is returned.
  R = den > 0.0f ? sxy / den : 0.0f;
  const float r = std::sqrt((sxx - syy) * (sxx - syy) + 4.0f * sxy * sxy);
  LAMBDA1 = 0.5f * (syy + r + sxx);
  LAMBDA2 = 0.5f * (sxx - r + syy);
}
