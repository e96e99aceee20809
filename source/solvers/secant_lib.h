// Secant root finder: solves F(p, x) = target for x from two start values.
#pragma once

#include <functional>
#include <limits>

using SecantFunction = std::function<float(float p, float x)>;

// x(0), x(1): start values on entry, the last two points on return; x(2): the last
// secant estimate, kept within [xmin, xmax]. r(0), r(1): target - F at x(0), x(1).
// On entry tolx and tolf are the step and residual tolerances and maxit the iteration
// limit; on return tolx is the last step length, tolf the last residual and maxit the
// iteration count (maxit + 1 when the limit ended the search). Returns true when a
// tolerance test ended the search; false when the limit ran out, the two residuals
// were equal, or the estimate stayed held at a bound of the range.
bool SECANT(const SecantFunction& F, float target, float p, float x[3], float r[2], float& tolx, float& tolf, int& maxit,
            float xmin = -std::numeric_limits<float>::infinity(),
            float xmax = std::numeric_limits<float>::infinity());
