// A first-order Godunov scheme for the one-dimensional frictionless shallow-water
// equations, the reference of what a first-order upwind scheme makes of a flow on the
// same cells and steps:
//   h_t + (hu)_x = 0,  (hu)_t + (h u^2 + g h^2/2)_x = 0,
// cell averages advanced by explicit Euler steps with the HLL flux of each face (wave
// speeds of Davis, with the dry-bed speeds u - 2c and u + 2c where one side holds no
// water), walls at both ends.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace hll_reference {

struct State {
  double h, q;  // depth and discharge per unit width
};

inline State flux(const State& l, const State& r, double g) {
  const double ul = l.h > 0.0 ? l.q / l.h : 0.0, ur = r.h > 0.0 ? r.q / r.h : 0.0;
  const double cl = std::sqrt(g * l.h), cr = std::sqrt(g * r.h);
  double sl = std::min(ul - cl, ur - cr), sr = std::max(ul + cl, ur + cr);
  if (l.h <= 0.0) sl = ur - 2.0 * cr;
  if (r.h <= 0.0) sr = ul + 2.0 * cl;
  const State fl{l.q, l.q * ul + 0.5 * g * l.h * l.h}, fr{r.q, r.q * ur + 0.5 * g * r.h * r.h};
  if (sl >= 0.0) return fl;
  if (sr <= 0.0) return fr;
  const double w = 1.0 / (sr - sl);
  return {(sr * fl.h - sl * fr.h + sl * sr * (r.h - l.h)) * w, (sr * fl.q - sl * fr.q + sl * sr * (r.q - l.q)) * w};
}

// Depths of the n cells of width dx after `steps` steps of dt from the depths h0 at rest.
inline std::vector<double> depths(std::vector<double> h, double dx, double dt, int steps, double g) {
  const std::size_t n = h.size();
  std::vector<double> q(n, 0.0);
  std::vector<State> f(n + 1);
  for (int s = 0; s < steps; ++s) {
    for (std::size_t k = 0; k <= n; ++k) {
      // Face k between cells k-1 and k; a wall mirrors the cell inside.
      const State l = k == 0 ? State{h[0], -q[0]} : State{h[k - 1], q[k - 1]};
      const State r = k == n ? State{h[n - 1], -q[n - 1]} : State{h[k], q[k]};
      f[k] = flux(l, r, g);
    }
    for (std::size_t i = 0; i < n; ++i) {
      h[i] = std::max(0.0, h[i] - dt / dx * (f[i + 1].h - f[i].h));
      q[i] = h[i] > 0.0 ? q[i] - dt / dx * (f[i + 1].q - f[i].q) : 0.0;
    }
  }
  return h;
}

}  // namespace hll_reference
