// Grids and flow fields for the tests of the scalar deferred corrections: Cartesian,
// telescoping and mesh grids read with the model's own readers, face fluxes of a
// uniform velocity or of a random field (the two entries of a face exact negatives),
// coefficients from a coefficient function with one conductance per face, and the
// corrections themselves as a table of named routines.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "derivatives/derivatives.h"
#include "interpolation/interp_test_grids.h"
#include "schemes/comp_lib.h"
#include "schemes/scalar_corrections.h"

namespace defcor {

enum class Grid { CartUniform, CartVaried, Tel, QuadMesh, ShearedMesh };

inline const char* grid_name(Grid k) {
  switch (k) {
    case Grid::CartUniform: return "uniform Cartesian";
    case Grid::CartVaried: return "varied Cartesian";
    case Grid::Tel: return "telescoping";
    case Grid::QuadMesh: return "square mesh";
    case Grid::ShearedMesh: return "sheared mesh";
  }
  return "";
}

// The uniform Cartesian grid with its column widths and row heights replaced.
inline std::string cart_varied(const std::vector<float>& dx, const std::vector<float>& dy) {
  std::istringstream in(cart_uniform(static_cast<int>(dx.size()), static_cast<int>(dy.size()), 1.0f));
  std::ostringstream out;
  std::string line;
  const std::vector<float>* sizes = nullptr;
  std::size_t n = 0;
  while (std::getline(in, line)) {
    if (line.find("_END") != std::string::npos) sizes = nullptr;
    if (sizes != nullptr)
      out << (*sizes)[n++] << "\n";
    else
      out << line << "\n";
    if (line == "GRID_RESOLUTION_X_BEGIN") sizes = &dx, n = 0;
    if (line == "GRID_RESOLUTION_Y_BEGIN") sizes = &dy, n = 0;
  }
  return out.str();
}

// Telescoping channel one coarse row high: nx coarse cells of side 2h, of which the
// columns r0..r1 (0-based) are each split into four cells of side h. Every open side
// gets its ghost cell from the reader.
inline std::string tel_channel(int nx, float h, int r0, int r1) {
  const float H = 2.0f * h;
  auto refined = [&](int c) { return c >= r0 && c <= r1; };
  // Record numbers: a coarse column has one record, a refined one four (SW, SE, NW, NE).
  std::vector<int> first(nx + 1, 1);
  for (int c = 0; c < nx; ++c) first[c + 1] = first[c] + (refined(c) ? 4 : 1);
  const int n = first[nx] - 1;
  enum { SW = 0, SE = 1, NW = 2, NE = 3 };
  auto small = [&](int c, int q) { return first[c] + q; };
  std::ostringstream s;
  s << "telescoping channel\n0.0 0.0 0.0 " << n << "\n";
  // Slots: N west half, N east half, E north half, E south half, S east half, S west
  // half, W south half, W north half.
  auto record = [&](int id, float x, float y, float d, const int (&sl)[8]) {
    s << id << " " << x << " " << y << " " << d << " " << d;
    for (int v : sl) s << " " << v;
    s << " 2.0\n";
  };
  for (int c = 0; c < nx; ++c) {
    const float x0 = H * static_cast<float>(c);
    // The cells across the west and east sides, lower then upper half.
    int wlo, whi, elo, ehi;
    if (c == 0) {
      wlo = 0, whi = 0;
    } else if (refined(c - 1)) {
      wlo = small(c - 1, SE), whi = small(c - 1, NE);
    } else {
      wlo = first[c - 1], whi = 0;
    }
    if (c == nx - 1) {
      elo = 0, ehi = 0;
    } else if (refined(c + 1)) {
      elo = small(c + 1, SW), ehi = small(c + 1, NW);
    } else {
      elo = first[c + 1], ehi = 0;
    }
    if (!refined(c)) {
      // Two cells on a side: upper half first on the east side, lower half first on the west.
      const int e1 = ehi != 0 ? ehi : elo, e2 = ehi != 0 ? elo : 0;
      record(first[c], x0 + h, h, H, {0, 0, e1, e2, 0, 0, wlo, whi});
    } else {
      // A coarse or ghost neighbour serves both small cells of that side.
      const int wl = wlo, wu = whi != 0 ? whi : wlo, el = elo, eu = ehi != 0 ? ehi : elo;
      record(small(c, SW), x0 + 0.5f * h, 0.5f * h, h, {small(c, NW), 0, small(c, SE), 0, 0, 0, wl, 0});
      record(small(c, SE), x0 + 1.5f * h, 0.5f * h, h, {small(c, NE), 0, el, 0, 0, 0, small(c, SW), 0});
      record(small(c, NW), x0 + 0.5f * h, 1.5f * h, h, {0, 0, small(c, NE), 0, small(c, SW), 0, wu, 0});
      record(small(c, NE), x0 + 1.5f * h, 1.5f * h, h, {0, 0, eu, 0, small(c, SE), 0, small(c, NW), 0});
    }
  }
  return s.str();
}

// The square mesh with every node moved east by `shear` times its height: parallelograms.
inline std::string sheared_mesh(int nx, int ny, float h, float shear) {
  std::istringstream in(quad_mesh_text(nx, ny, h));
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ND ", 0) == 0) {
      std::istringstream f(line.substr(3));
      int id;
      float x, y, z;
      f >> id >> x >> y >> z;
      out << "ND " << id << " " << x + shear * y << " " << y << " " << z << "\n";
    } else {
      out << line << "\n";
    }
  }
  return out.str();
}

// A model with its grid read: every cell wet, FINTP built and the flow fields of the
// corrections allocated (zero fluxes, coefficients and sources).
inline std::unique_ptr<Model> with_flow(std::unique_ptr<Model> m) {
  m = with_weights(std::move(m));
  const GEO_DEF& g = m->geo;
  m->flow.IWET1.allocate(1, g.NCELLSD, 1);
  m->flow.FLUX.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  m->flow.ACOEF.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  m->flow.SU.allocate(1, g.NCELLSD, 0.0f);
  return m;
}

// The grid of a kind, prepared by with_flow.
inline std::unique_ptr<Model> make_grid(Grid kind, const std::string& tag) {
  const auto dir = scratch_dir("defcor_" + tag);
  std::unique_ptr<Model> m;
  switch (kind) {
    case Grid::CartUniform: m = read_cart(dir, cart_uniform(8, 6, 10.0f)); break;
    case Grid::CartVaried: m = read_cart(dir, cart_varied({10, 14, 20, 8, 12, 10, 25}, {6, 10, 15, 10, 7, 12})); break;
    case Grid::Tel: m = read_tel(dir, tel_channel(9, 5.0f, 3, 5)); break;
    case Grid::QuadMesh: m = read_mesh(dir, quad_mesh_text(8, 5, 10.0f)); break;
    case Grid::ShearedMesh: m = read_mesh(dir, sheared_mesh(7, 5, 10.0f, 0.35f)); break;
  }
  return with_flow(std::move(m));
}

// Both gradient operators of the model's default scheme.
inline void add_gradient_operators(Model& m) {
  DER_DEFAULT(m);
  DER_INIT(m);
}

// Face fluxes from a face function f(k, i) evaluated in the first cell of each pair;
// the neighbour's entry is its negative.
inline void set_fluxes(Model& m, const std::function<float(int, int)>& f) {
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb >= 1 && nb <= g.NCELLS && nb < i) continue;
      m.flow.FLUX(k, i) = f(k, i);
      if (nb >= 1 && nb <= g.NCELLS) m.flow.FLUX(g.LLEC2LLEC(k, i), nb) = -m.flow.FLUX(k, i);
    }
}

// Flux of a uniform velocity (u, v) through each face of unit depth.
inline void uniform_velocity(Model& m, float u, float v) {
  const GEO_DEF& g = m.geo;
  set_fluxes(m, [&](int k, int i) { return (u * g.FNX(k, i) + v * g.FNY(k, i)) * g.DS(k, i); });
}

// Coefficients from a coefficient function with the conductance D(k, i) of the first
// cell of each pair on both sides of the face.
inline void set_coefficients(Model& m, CoefFunction f, const std::function<float(int, int)>& D) {
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb >= 1 && nb <= g.NCELLS && nb < i) continue;
      const float d = D(k, i);
      m.flow.ACOEF(k, i) = f(d, m.flow.FLUX(k, i));
      if (nb >= 1 && nb <= g.NCELLS) {
        const int kk = g.LLEC2LLEC(k, i);
        m.flow.ACOEF(kk, nb) = f(d, m.flow.FLUX(kk, nb));
      }
    }
}

// A cell field (ghosts included) from a function of the cell centre.
inline Array1<float> sample(const GEO_DEF& g, const std::function<float(float, float)>& f) {
  Array1<float> a(1, g.NCELLSD, 0.0f);
  for (int i = 1; i <= g.NCELLSD; ++i) a(i) = f(g.X(i), g.Y(i));
  return a;
}

inline Array1<float> random_field(int n, unsigned seed, float lo, float hi) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  Array1<float> a(1, n, 0.0f);
  for (int i = 1; i <= n; ++i) a(i) = d(gen);
  return a;
}

// A correction as the tests call it: scalar, its gradient, the source it lowers.
using Run = std::function<void(Model&, const Array1<float>&, const Array1<float>&, const Array1<float>&,
                               Array1<float>&)>;
struct Routine {
  std::string name;
  bool regular;   // regular-grid form (no gradient)
  bool skewness;  // offset correction only
  Run run;
};

inline std::vector<Routine> routines() {
  std::vector<Routine> r;
  r.push_back({"DEFCORHLPA", true, false,
               [](Model& m, const Array1<float>& p, const Array1<float>&, const Array1<float>&, Array1<float>& s) {
                 DEFCORHLPA(m, p, s);
               }});
  r.push_back({"DEFCORHLPAGRAD", false, false,
               [](Model& m, const Array1<float>& p, const Array1<float>& gx, const Array1<float>& gy,
                  Array1<float>& s) { DEFCORHLPAGRAD(m, p, gx, gy, s); }});
  const std::pair<const char*, NvdFunction> nvd[] = {
      {"GAMMADEFCOR", GAMMADEFCOR}, {"CUBISTADEFCOR", CUBISTADEFCOR},
      {"ALVSMARTDEFCOR", ALVSMARTDEFCOR}, {"HOABDEFCOR", HOABDEFCOR}};
  for (const auto& [name, fn] : nvd) {
    const NvdFunction f = fn;
    r.push_back({std::string("DEFCORGAMMA/") + name, true, false,
                 [f](Model& m, const Array1<float>& p, const Array1<float>&, const Array1<float>&,
                     Array1<float>& s) { DEFCORGAMMA(m, f, p, s); }});
    r.push_back({std::string("DEFCORGAMMAGRAD/") + name, false, false,
                 [f](Model& m, const Array1<float>& p, const Array1<float>& gx, const Array1<float>& gy,
                     Array1<float>& s) { DEFCORGAMMAGRAD(m, f, p, gx, gy, s); }});
  }
  r.push_back({"DEFCORPARAGRAD", false, true,
               [](Model& m, const Array1<float>&, const Array1<float>& gx, const Array1<float>& gy,
                  Array1<float>& s) { DEFCORPARAGRAD(m, gx, gy, s); }});
  return r;
}

inline bool is_mesh(Grid k) { return k == Grid::QuadMesh || k == Grid::ShearedMesh; }

// The regular forms run only on the Cartesian grids (all simple cells).
inline bool applies(const Routine& r, Grid k) { return !r.regular || k == Grid::CartUniform || k == Grid::CartVaried; }

}  // namespace defcor
