// Special functions (log-normal, error function, exponential integrals, log-gamma,
// beta), the ascending sort with its index order and the average of a list.
#include "utilities/math_lib.h"

#include <cmath>
#include <utility>

namespace {

constexpr float SQRT2PI = 2.5066283f;
constexpr float SQRTPI = 1.7724539f;
constexpr float SQRT2 = 1.4142135f;
constexpr float EULER = 0.5772157f;

// Lanczos coefficients of the log-gamma series.
constexpr float LANCZOS[6] = {76.18009172947146f,     -86.50532032941677f,    24.01409824083091f,
                              -1.231739572450155f,    0.1208650973866179e-2f, -0.5395239384953e-5f};

}  // namespace

float LOGNPDF(float x, float mu, float sigma) {
  const float z = (std::log(x) - mu) / sigma;
  return std::exp(-0.5f * z * z) / (x * sigma * SQRT2PI);
}

float ERFINV(float x) {
  // Winitzki: erfinv(x) = sign(x) sqrt( sqrt((c + L/2)^2 - L/a) - (c + L/2) ),
  // L = ln(1 - x^2), c = 2/(pi a).
  constexpr float a = 0.140012f;
  constexpr float c = 4.546894f;
  if (x == 0.0f) return 0.0f;
  const float l = std::log(1.0f - x * x);
  const float t = c + 0.5f * l;
  const float r = std::sqrt(std::sqrt(t * t - l / a) - t);
  return x > 0.0f ? r : -r;
}

float LOGNINV(float p, float mu, float sigma) { return std::exp(mu - SQRT2 * sigma * ERFINV(1.0f - 2.0f * p)); }

float ERF(float x) {
  if (x < 0.0f) return -ERF(-x);
  if (x > 3.0f) return 1.0f;
  if (x == 0.0f) return 0.0f;
  // erf(x) = 2x/sqrt(pi) sum_n (-x^2)^n / (n! (2n + 1)); the terms are built one from
  // the other and the sum stops once a term would change the result by 1e-4 or less.
  const float f = 2.0f * x / SQRTPI;
  const float tol = 0.0001f / f;
  const float x2 = x * x;
  float sum = 1.0f;
  float t = 1.0f;
  for (int n = 1; n <= 40; ++n) {
    t = -t * x2 * static_cast<float>(2 * n - 1) / static_cast<float>(n * (2 * n + 1));
    if (std::fabs(t) <= tol) break;
    sum += t;
  }
  return std::fmin(1.0f, f * sum);
}

float EI(float x) {
  if (x == 0.0f) return -1.0e25f;
  if (x < 0.0f) return -E1X(-x);
  float sum = 1.0f;
  float r = 1.0f;
  if (x <= 40.0f) {
    // Ei(x) = gamma + ln x + x sum_k x^k / ((k + 1)! (k + 1)), built term by term.
    for (int k = 1; k <= 100; ++k) {
      const float kp1 = static_cast<float>(k + 1);
      r = r * static_cast<float>(k) * x / (kp1 * kp1);
      sum += r;
      if (std::fabs(r / sum) <= 1.0e-15f) break;
    }
    return EULER + std::log(x) + x * sum;
  }
  // Asymptotic series e^x / x (1 + 1!/x + 2!/x^2 + ...).
  for (int k = 1; k <= 20; ++k) {
    r = r * static_cast<float>(k) / x;
    sum += r;
  }
  return std::exp(x) / x * sum;
}

float GAMMLN(float x) {
  float tmp = x + 5.5f;
  tmp = (x + 0.5f) * std::log(tmp) - tmp;
  float ser = 1.0f;
  for (int j = 1; j <= 6; ++j) ser += LANCZOS[j - 1] / (x + static_cast<float>(j));
  return tmp + std::log(SQRT2PI * ser / x);
}

float BETA(float a, float b) { return std::exp(GAMMLN(a) + GAMMLN(b) - GAMMLN(a + b)); }

std::complex<float> E1Z(std::complex<float> zf) {
  // Zhang and Jin's method. The power series cancels heavily towards |z| = 10 (terms of
  // some thousands for a result of 4e-6), so both branches run in double precision
  // and the series runs until its terms no longer change the sum.
  using C = std::complex<double>;
  constexpr double EULER_D = 0.57721566490153286;
  constexpr double PI_D = 3.14159265358979323846;
  const C z(zf.real(), zf.imag());
  const double a0 = std::abs(z);
  if (a0 == 0.0) return {1.0e30f, 0.0f};
  C ce;
  if (a0 <= 10.0 || (z.real() < 0.0 && a0 < 20.0)) {
    // E1(z) = -gamma - ln z + z sum_k (-z)^k / ((k + 1)! (k + 1)).
    ce = 1.0;
    C cr = 1.0;
    for (int k = 1; k <= 150; ++k) {
      const double kp1 = k + 1.0;
      cr = -cr * static_cast<double>(k) * z / (kp1 * kp1);
      ce += cr;
      if (std::abs(cr) <= std::abs(ce) * 1.0e-15) break;
    }
    ce = -EULER_D - std::log(z) + z * ce;
  } else {
    // Continued fraction E1(z) = e^-z / (z + 1/(1 + 1/(z + 2/(1 + 2/(z + ...))))).
    C ct0 = 0.0;
    for (int k = 120; k >= 1; --k) ct0 = static_cast<double>(k) / (1.0 + static_cast<double>(k) / (z + ct0));
    ce = std::exp(-z) / (z + ct0);
    if (z.real() <= 0.0 && z.imag() == 0.0) ce -= C(0.0, PI_D);
  }
  return {static_cast<float>(ce.real()), static_cast<float>(ce.imag())};
}

float E1X(float x) { return E1Z({x, 0.0f}).real(); }

void ANGLE_COS_SIN(double degrees, double& c, double& s) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  const double quarter = a / 90.0;
  if (quarter == std::floor(quarter)) {
    static constexpr double C[4] = {1.0, 0.0, -1.0, 0.0}, S[4] = {0.0, 1.0, 0.0, -1.0};
    const int q = static_cast<int>(quarter) % 4;
    c = C[q];
    s = S[q];
    return;
  }
  const double r = a * (3.14159265358979323846 / 180.0);
  c = std::cos(r);
  s = std::sin(r);
}

void SORTUP(int n, Array1<float>& X, Array1<int>* IORD) {
  if (n < 1) return;
  Array1<int> idx(n);
  for (int i = 1; i <= n; ++i) idx(i) = i;
  for (int i = 1; i < n; ++i) {
    int p = i;
    for (int j = i + 1; j <= n; ++j)
      if (X(j) < X(p)) p = j;
    if (p != i) {
      std::swap(X(i), X(p));
      std::swap(idx(i), idx(p));
    }
  }
  if (IORD) {
    if (IORD->size() < n) IORD->allocate(n);
    for (int k = 1; k <= n; ++k) (*IORD)(k) = idx(k);
  }
}

float AVGVAL(int n, const Array1<float>& x) {
  if (n < 1) return 0.0f;
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  return sum / static_cast<float>(n);
}
