// Small interpolation routines: barycentric triangle weights and the extrapolation
// taper of the weight builders, linear and quadratic interpolation on a line,
// inverse-distance and bilinear weights of a quadrilateral's corners.
#include <algorithm>
#include <cmath>

#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "interpolation/plagr_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using interp_build::ld_list;
using interp_build::ld_value;

namespace {

// min(t, 1) then max(t, 0); a quotient that is not a number takes the upper bound.
float clamp01(float t) {
  t = t < 1.0f ? t : 1.0f;
  return t > 0.0f ? t : 0.0f;
}

}  // namespace

void INTERP_COEF_TRI(float XI, float YI, const TRI_XY& XT, const TRI_XY& YT, TRI_XY& W) {
  // Normalise to the triangle's bounding box so that the weights do not depend on its
  // size or position.
  const float xmin = std::min({XT[0], XT[1], XT[2]}), xmax = std::max({XT[0], XT[1], XT[2]});
  const float ymin = std::min({YT[0], YT[1], YT[2]}), ymax = std::max({YT[0], YT[1], YT[2]});
  TRI_XY x, y;
  for (int k = 0; k < 3; ++k) {
    x[k] = (XT[k] - xmin) / (xmax - xmin);
    y[k] = (YT[k] - ymin) / (ymax - ymin);
  }
  const float xi = (XI - xmin) / (xmax - xmin), yi = (YI - ymin) / (ymax - ymin);

  // Each corner's weight is the signed area opposite it over the whole area.
  const float d = x[0] * (y[1] - y[2]) + x[1] * (y[2] - y[0]) + x[2] * (y[0] - y[1]);
  const float w1 = (xi * (y[1] - y[2]) + yi * (x[2] - x[1]) + x[1] * y[2] - x[2] * y[1]) / d;
  const float w2 = (xi * (y[2] - y[0]) + yi * (x[0] - x[2]) + x[2] * y[0] - x[0] * y[2]) / d;
  const float w3 = (xi * (y[0] - y[1]) + yi * (x[1] - x[0]) + x[0] * y[1] - x[1] * y[0]) / d;
  const float s = w1 + w2 + w3;
  W = {w1 / s, w2 / s, w3 / s};
  const bool finite = std::isfinite(s) && std::isfinite(W[0]) && std::isfinite(W[1]) && std::isfinite(W[2]);
  if (!finite || std::fabs(s - 1.0f) > 1e-5f)
    DIAG_PRINT_ERROR("Problem calculating interpolation coefficients", ld_list("w = ", W),
                     ld_value("sum = w(1:3) = ", s), ld_list("xt(1:3) = ", XT), ld_list("yt(1:3) = ", YT),
                     ld_value("xi = ", XI), ld_value("yi = ", YI), ld_value("d = ", d));
}

float XTRAPFUNC(float D, float DMAX) {
  const float pi = 3.1415927f;
  return 0.5f + 0.5f * std::cos(pi * std::min(D, DMAX) / DMAX);
}

void INTERP_CHECK_XTRAP_DISTANCE(float DMAX, const std::string& who) {
  if (!(DMAX > 0.0f) || !std::isfinite(DMAX))
    DIAG_PRINT_ERROR("Extrapolation distance must be positive", "  " + who, ld_value("  Distance: ", DMAX));
}

float INTERP1DLIN(const std::array<float, 2>& X, const std::array<float, 2>& Y, float XI) {
  const float t = clamp01((XI - X[0]) / (X[1] - X[0]));
  return (1.0f - t) * Y[0] + t * Y[1];
}

void INTERP_LINEAR_FIT(int NX, std::span<const float> X, float XI, int& ISTART, float& W1, float& W2) {
  NX = std::min(NX, static_cast<int>(X.size()));
  auto x = [&](int i) { return X[static_cast<std::size_t>(i - 1)]; };
  if (NX < 2) {
    // One point (or none): its value is held.
    W1 = NX == 1 ? 1.0f : 0.0f;
    W2 = 0.0f;
    ISTART = 1;
    return;
  }
  if (XI < x(1)) {
    W1 = 1.0f;
    W2 = 0.0f;
    ISTART = 1;
    return;
  }
  if (XI > x(NX)) {
    W1 = 0.0f;
    W2 = 1.0f;
    ISTART = NX - 1;
    return;
  }
  auto good = [&](int i) { return x(i) <= XI && XI <= x(i + 1); };
  // A guess outside the table starts the search at its nearer end.
  const int g = std::clamp(ISTART, 1, NX - 1);
  int i = g;
  while (i < NX - 1 && !(x(i + 1) >= XI)) ++i;
  if (!good(i)) {
    i = g;
    while (i > 1 && !(x(i) <= XI)) --i;
  }
  if (!good(i)) {
    // Only a table that is not increasing gets here: bisection for the last point at
    // or before XI.
    diag_write_screen({"WARNING: Problem calculating starting location in plagr_fit", "  Using Bisection search"});
    i = PLAGR_BISECTION(NX, 1, X, XI);
  }
  ISTART = i;
  const float t = clamp01((XI - x(i)) / (x(i + 1) - x(i)));
  W2 = t;
  W1 = 1.0f - t;
}

float INTERP1DQUAD(const std::array<float, 3>& X, const std::array<float, 3>& Y, float XI) {
  if (XI <= X[0]) return Y[0];
  if (XI >= X[2]) return Y[2];
  // Newton's divided differences.
  const float f1 = (Y[1] - Y[0]) / (X[1] - X[0]);
  const float f2 = ((Y[2] - Y[1]) / (X[2] - X[1]) - f1) / (X[2] - X[0]);
  return (f1 + f2 * (XI - X[1])) * (XI - X[0]) + Y[0];
}

void INTERP_COEF_QUAD(float XI, float YI, const QUAD_XY& XQ, const QUAD_XY& YQ, QUAD_XY& W) {
  const float xmin = std::min({XQ[0], XQ[1], XQ[2], XQ[3]}), xmax = std::max({XQ[0], XQ[1], XQ[2], XQ[3]});
  const float ymin = std::min({YQ[0], YQ[1], YQ[2], YQ[3]}), ymax = std::max({YQ[0], YQ[1], YQ[2], YQ[3]});
  const float xi = (XI - xmin) / (xmax - xmin), yi = (YI - ymin) / (ymax - ymin);
  QUAD_XY w{};
  for (int k = 0; k < 4; ++k) {
    const float dx = (XQ[k] - xmin) / (xmax - xmin) - xi;
    const float dy = (YQ[k] - ymin) / (ymax - ymin) - yi;
    float d = std::sqrt(dx * dx + dy * dy);
    d = d > 1.0e-6f ? d : 1.0e-6f;  // a corner at the point, or no extent, takes the floor
    w[k] = 1.0f / d;
  }
  const float s = ((w[0] + w[1]) + w[2]) + w[3];
  for (int k = 0; k < 4; ++k) W[k] = w[k] / s;
  const float sum = W[0] + W[1] + W[2] + W[3];
  if (!(std::fabs(sum - 1.0f) <= 1.0e-4f))
    DIAG_PRINT_ERROR("Problem calculating quadrilateral interpolation coefficients", ld_list("w(1:4) = ", W),
                     ld_value("wsum = ", sum), ld_list("xq(1:4) = ", XQ), ld_list("yq(1:4) = ", YQ),
                     ld_value("xi = ", XI), ld_value("yi = ", YI));
}

void INTERP_QUAD_MAPPING(const QUAD_XY& XQ, const QUAD_XY& YQ, QUAD_XY& XCOEF, QUAD_XY& YCOEF) {
  XCOEF = {XQ[0], XQ[1] - XQ[0], XQ[3] - XQ[0], XQ[0] - XQ[1] + XQ[2] - XQ[3]};
  YCOEF = {YQ[0], YQ[1] - YQ[0], YQ[3] - YQ[0], YQ[0] - YQ[1] + YQ[2] - YQ[3]};
}

void INTERP_QUAD_BILINEAR_COEF(const QUAD_XY& XCOEF, const QUAD_XY& YCOEF, float XI, float YI, QUAD_XY& W) {
  const float a1 = XCOEF[0], a2 = XCOEF[1], a3 = XCOEF[2], a4 = XCOEF[3];
  const float b1 = YCOEF[0], b2 = YCOEF[1], b3 = YCOEF[2], b4 = YCOEF[3];
  // Eliminating l from the map leaves aa m^2 + bb m + cc = 0. The root is taken in the
  // form -2 cc / (bb + sqrt(bb^2 - 4 aa cc)), equal to (sqrt(..) - bb) / (2 aa) but
  // without the division by aa, which vanishes on a parallelogram.
  const float aa = a4 * b3 - a3 * b4;
  const float bb = a4 * (b1 - YI) + (b4 * (XI - a1) + (b3 * a2 - b2 * a3));
  const float cc = (b1 - YI) * a2 + (XI - a1) * b2;
  const float root = std::sqrt(bb * bb - 4.0f * aa * cc);
  const float den = bb + root;
  const float m = den != 0.0f || aa == 0.0f ? -2.0f * cc / den : (root - bb) / (2.0f * aa);
  float l = (XI - a3 * m - a1) / (a4 * m + a2);
  // Points on the sides come out a rounding error away from the unit square; they are
  // taken onto it, so that a side shared by two cells belongs to both.
  const float tol = 1.0e-5f;
  if (l >= -tol && l <= 1.0f + tol && m >= -tol && m <= 1.0f + tol) {
    l = std::clamp(l, 0.0f, 1.0f);
    const float mc = std::clamp(m, 0.0f, 1.0f);
    W = {(1.0f - mc) * (1.0f - l), (1.0f - mc) * l, l * mc, mc * (1.0f - l)};
  } else {
    W = {0.0f, 0.0f, 0.0f, 0.0f};
  }
}
