// Secant root finder.
#include "solvers/secant_lib.h"

#include <cmath>

bool SECANT(const SecantFunction& F, float target, float p, float x[3], float r[2], float& tolx, float& tolf, int& maxit,
            float xmin, float xmax) {
  r[0] = target - F(p, x[0]);
  r[1] = target - F(p, x[1]);
  const float tx = tolx, tf = tolf;
  if (maxit < 1) {
    tolx = 0.0f;
    maxit = 1;
    tolf = r[1];
    return std::fabs(r[1]) < tf;
  }
  float d = 0.0f;
  bool converged = false;
  int i = 1;
  for (; i <= maxit; ++i) {
    // Equal residuals give no secant: the search cannot go on.
    if (r[0] == r[1]) {
      x[2] = x[1];
      d = 0.0f;
      converged = std::fabs(r[1]) < tf;
      break;
    }
    float xn = x[1] - ((x[0] - x[1]) * r[1]) / (r[0] - r[1]);
    bool held = false;
    if (xn < xmin) {
      xn = xmin;
      held = true;
    } else if (xn > xmax) {
      xn = xmax;
      held = true;
    }
    x[2] = xn;
    d = std::fabs(x[1] - x[2]);
    if (d < tx) {
      // A step that vanishes only because the bound holds the estimate is no root.
      converged = !held;
      break;
    }
    x[0] = x[1];
    x[1] = x[2];
    r[0] = r[1];
    r[1] = target - F(p, x[1]);
    if (std::fabs(r[1]) < tf) {
      converged = true;
      break;
    }
  }
  tolx = d;
  tolf = r[1];
  maxit = i;
  return converged;
}
