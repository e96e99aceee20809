// Checks shared by the weight-builder tests: a field linear in the global coordinates,
// the value a weight set gives for it, and the error stops.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "support/test_support.h"

#include "utilities/array.h"

// Rotation of a local point (x, y) of a grid at origin (x0, y0) and angle a (degrees)
// into global coordinates, in double precision.
struct Placement {
  double x0 = 0, y0 = 0, deg = 0;
  void global(double x, double y, double& gx, double& gy) const {
    const double a = deg * M_PI / 180.0;
    gx = x0 + x * std::cos(a) - y * std::sin(a);
    gy = y0 + x * std::sin(a) + y * std::cos(a);
  }
};

struct LinearField {
  double a = 3.0, b = 0.02, c = -0.035;
  double operator()(double x, double y) const { return a + b * x + c * y; }
};

// Sum of weights and weighted field over the first n entries of column t.
struct Weighted {
  double sum = 0.0, value = 0.0;
};

template <class Src>
Weighted source_list_value(const Array2<int>& INTP, const Array2<float>& CNTP, int t, Src src_value) {
  Weighted w;
  const int n = INTP(0, t);
  for (int k = 1; k <= n; ++k) {
    w.sum += CNTP(k, t);
    w.value += CNTP(k, t) * src_value(INTP(k, t));
  }
  return w;
}

// True when f stops the run with an error whose first line is `first`.
inline bool stops(const std::function<void()>& f, const std::string& first) {
  CapturedMessages cap;
  try {
    f();
  } catch (const RunStop&) {
    return cap.screen().find("ERROR: " + first) != std::string::npos;
  }
  return false;
}
