// Closed forms of the dam break on a flat frictionless bed, a reservoir of depth h0
// released at t = 0, x measured from the dam: Ritter's fan onto a dry bed and Stoker's
// bore onto still water.
#pragma once

#include <cmath>

namespace dam_break {

// Ritter's depth onto a dry bed: h0 behind the rarefaction, (2 c0 - x/t)^2 / (9 g) in
// it, nothing beyond its tip at 2 c0 t, c0 = sqrt(g h0).
inline double ritter_depth(double x, double t, double h0, double g) {
  const double c0 = std::sqrt(g * h0), xi = x / t;
  if (xi <= -c0) return h0;
  if (xi >= 2.0 * c0) return 0.0;
  return (2.0 * c0 - xi) * (2.0 * c0 - xi) / (9.0 * g);
}

// Where Ritter's depth falls to h: x = (2 c0 - 3 sqrt(g h)) t.
inline double ritter_point(double h, double t, double h0, double g) {
  return (2.0 * std::sqrt(g * h0) - 3.0 * std::sqrt(g * h)) * t;
}

// The speed of Stoker's bore onto still water h1: the plateau h2 meets the rarefaction's
// invariant u2 = 2 (sqrt(g h0) - sqrt(g h2)) and the bore's u2 = (h2 - h1)
// sqrt(g (h2 + h1) / (2 h2 h1)), found by bisection; the bore runs at u2 h2 / (h2 - h1).
inline double stoker_bore_speed(double h0, double h1, double g) {
  double lo = h1, hi = h0;
  const auto u_rare = [&](double h2) { return 2.0 * (std::sqrt(g * h0) - std::sqrt(g * h2)); };
  for (int k = 0; k < 200; ++k) {
    const double h2 = 0.5 * (lo + hi);
    const double u_bore = (h2 - h1) * std::sqrt(g * (h2 + h1) / (2.0 * h2 * h1));
    (u_bore > u_rare(h2) ? hi : lo) = h2;
  }
  const double h2 = 0.5 * (lo + hi);
  return u_rare(h2) * h2 / (h2 - h1);
}

}  // namespace dam_break
