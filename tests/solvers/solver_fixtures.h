// Small grids and linear systems for the solver tests and benchmarks.
//
// The builders fill the grid block as the grid readers leave it: active cells
// 1..NCELLS, one ghost cell outside every boundary face, NCFACE, CELL2CELL,
// LLEC2LLEC, IDIRFACE, the face normals FNX/FNY, lengths DS and centre distances DN,
// cell centres XC/YC (ghost centres mirrored across their face) and areas.
//   - build_cartesian: NI x NJ unit cells numbered i + (j-1) NI, faces 1 N, 2 E, 3 S, 4 W.
//   - build_telescoping: a 10 x 10 patch of 2 x 2 cells with an anti-diagonal band
//     refined into 1 x 1 cells; cells on the band's sides have five or six faces, and
//     faces run counter-clockwise from the south-west corner, not in N, E, S, W order.
//   - build_triangles: NI x NJ squares each cut into two triangles (three faces).
// assemble_system fills the shared system of the flow block for a Poisson, an
// anisotropic diffusion or an upwind convection-diffusion equation with Dirichlet
// values in the ghost cells; direct_solve solves the same system in double precision
// with a sparse LU factorisation, independently of the model's solvers.
#pragma once

#include <Eigen/Sparse>
#include <Eigen/SparseLU>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "model/model.h"

namespace solver_fixtures {

inline void allocate_grid(Model& m, int n, int nd, int nmf) {
  GEO_DEF& g = m.geo;
  g.NCELLS = n;
  g.NCELLSD = nd;
  g.NMAXFACES = nmf;
  g.NCFACE.allocate(nd, 0);
  g.CELL2CELL.allocate(nmf, nd, 0);
  g.LLEC2LLEC.allocate(nmf, nd, 0);
  g.IDIRFACE.allocate(nmf, nd, 0);
  g.FNX.allocate(nmf, nd, 0.0f);
  g.FNY.allocate(nmf, nd, 0.0f);
  g.DS.allocate(nmf, nd, 0.0f);
  g.DN.allocate(nmf, nd, 0.0f);
  g.XC.allocate(nd, 0.0f);
  g.YC.allocate(nd, 0.0f);
  g.AREAP.allocate(nd, 0.0f);
}

inline void build_cartesian(Model& m, int ni, int nj) {
  const int n = ni * nj;
  const int nghost = 2 * ni + 2 * nj;
  allocate_grid(m, n, n + nghost, 4);
  GEO_DEF& g = m.geo;
  g.IGRIDTYPE = GRID_CARTESIAN;
  g.NCOLS = ni;
  g.NROWS = nj;
  g.NCELLSSIMPLE = n;
  g.NCELLSJOINT = 0;
  g.NCELLSPOLY = 0;
  const int di[4] = {0, 1, 0, -1}, dj[4] = {1, 0, -1, 0};
  const float nx[4] = {0, 1, 0, -1}, ny[4] = {1, 0, -1, 0};
  int ghost = n;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const int c = i + (j - 1) * ni;
      g.NCFACE(c) = 4;
      g.XC(c) = static_cast<float>(i) - 0.5f;
      g.YC(c) = static_cast<float>(j) - 0.5f;
      g.AREAP(c) = 1.0f;
      for (int k = 1; k <= 4; ++k) {
        const int ii = i + di[k - 1], jj = j + dj[k - 1];
        int nb;
        if (ii >= 1 && ii <= ni && jj >= 1 && jj <= nj) {
          nb = ii + (jj - 1) * ni;
        } else {
          nb = ++ghost;
          g.XC(nb) = g.XC(c) + nx[k - 1];
          g.YC(nb) = g.YC(c) + ny[k - 1];
          g.NCFACE(nb) = 1;
          g.CELL2CELL(1, nb) = c;
          g.LLEC2LLEC(1, nb) = k;
        }
        g.CELL2CELL(k, c) = nb;
        g.LLEC2LLEC(k, c) = nb <= n ? GEO_DEF::KKFACE[k - 1] : 1;
        g.IDIRFACE(k, c) = k;
        g.FNX(k, c) = nx[k - 1];
        g.FNY(k, c) = ny[k - 1];
        g.DS(k, c) = 1.0f;
        g.DN(k, c) = 1.0f;
      }
    }
  }
}

// Polygon cells given by their nodes, counter-clockwise; face k runs from node k to k+1.
// With axis_dirs the face directions of axis-aligned faces are stored (1 N, 2 E, 3 S, 4 W).
inline void build_polygons(Model& m, const std::vector<std::array<double, 2>>& nodes,
                           const std::vector<std::vector<int>>& cells, bool axis_dirs) {
  const int n = static_cast<int>(cells.size());
  int nmf = 0;
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;  // node pair -> (cell, face)
  for (int c = 1; c <= n; ++c) {
    const auto& cn = cells[c - 1];
    const int nf = static_cast<int>(cn.size());
    nmf = std::max(nmf, nf);
    for (int k = 1; k <= nf; ++k) {
      const int a = cn[k - 1], b = cn[k % nf];
      edges[{std::min(a, b), std::max(a, b)}].push_back({c, k});
    }
  }
  int nghost = 0;
  for (const auto& e : edges) nghost += e.second.size() == 1 ? 1 : 0;
  allocate_grid(m, n, n + nghost, nmf);
  GEO_DEF& g = m.geo;
  std::vector<double> cx(n + 1), cy(n + 1);
  for (int c = 1; c <= n; ++c) {
    const auto& cn = cells[c - 1];
    double sx = 0, sy = 0, area = 0;
    const int nf = static_cast<int>(cn.size());
    for (int k = 0; k < nf; ++k) {
      const auto& p = nodes[cn[k]];
      const auto& q = nodes[cn[(k + 1) % nf]];
      sx += p[0];
      sy += p[1];
      area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
    }
    cx[c] = sx / nf;
    cy[c] = sy / nf;
    g.XC(c) = static_cast<float>(cx[c]);
    g.YC(c) = static_cast<float>(cy[c]);
    g.AREAP(c) = static_cast<float>(area);
    g.NCFACE(c) = nf;
  }
  int ghost = n;
  for (int c = 1; c <= n; ++c) {
    const auto& cn = cells[c - 1];
    const int nf = static_cast<int>(cn.size());
    for (int k = 1; k <= nf; ++k) {
      const auto& p = nodes[cn[k - 1]];
      const auto& q = nodes[cn[k % nf]];
      const double ex = q[0] - p[0], ey = q[1] - p[1];
      const double len = std::hypot(ex, ey);
      const double fnx = ey / len, fny = -ex / len;
      const double mx = 0.5 * (p[0] + q[0]), my = 0.5 * (p[1] + q[1]);
      const auto& owners = edges[{std::min(cn[k - 1], cn[k % nf]), std::max(cn[k - 1], cn[k % nf])}];
      int nb = 0, lk = 1;
      double dist;
      if (owners.size() == 2) {
        const auto& other = owners[0].first == c ? owners[1] : owners[0];
        nb = other.first;
        lk = other.second;
        dist = std::hypot(cx[nb] - cx[c], cy[nb] - cy[c]);
      } else {
        nb = ++ghost;
        g.XC(nb) = static_cast<float>(2.0 * mx - cx[c]);
        g.YC(nb) = static_cast<float>(2.0 * my - cy[c]);
        g.NCFACE(nb) = 1;
        g.CELL2CELL(1, nb) = c;
        g.LLEC2LLEC(1, nb) = k;
        dist = 2.0 * std::hypot(mx - cx[c], my - cy[c]);
      }
      g.CELL2CELL(k, c) = nb;
      g.LLEC2LLEC(k, c) = lk;
      g.FNX(k, c) = static_cast<float>(fnx);
      g.FNY(k, c) = static_cast<float>(fny);
      g.DS(k, c) = static_cast<float>(len);
      g.DN(k, c) = static_cast<float>(dist);
      if (axis_dirs) g.IDIRFACE(k, c) = fny > 0.5 ? 1 : fnx > 0.5 ? 2 : fny < -0.5 ? 3 : 4;
    }
  }
}

// 10 x 10 patch of 2 x 2 cells; coarse cells (a, b) with a + b in {10, 11} are refined
// into four unit cells. Cells are numbered row by row of their lower-left corners.
inline void build_telescoping(Model& m) {
  struct Rect {
    int x0, y0, s;
  };
  std::vector<Rect> rects;
  for (int b = 1; b <= 10; ++b)
    for (int a = 1; a <= 10; ++a) {
      const int x0 = 2 * (a - 1), y0 = 2 * (b - 1);
      if (a + b == 10 || a + b == 11) {
        for (int q = 0; q < 4; ++q) rects.push_back({x0 + q % 2, y0 + q / 2, 1});
      } else {
        rects.push_back({x0, y0, 2});
      }
    }
  std::stable_sort(rects.begin(), rects.end(),
                   [](const Rect& p, const Rect& q) { return p.y0 != q.y0 ? p.y0 < q.y0 : p.x0 < q.x0; });
  // Lattice nodes at every unit point; a cell's polygon walks its boundary through
  // every lattice point that a finer neighbour uses (hanging nodes).
  auto node_id = [](int x, int y) { return x + 21 * y; };
  std::vector<std::array<double, 2>> nodes(21 * 21);
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) nodes[node_id(x, y)] = {static_cast<double>(x), static_cast<double>(y)};
  std::vector<int> owner(400, 0);  // unit squares -> rectangle size
  for (const Rect& r : rects)
    for (int y = r.y0; y < r.y0 + r.s; ++y)
      for (int x = r.x0; x < r.x0 + r.s; ++x) owner[x + 20 * y] = r.s;
  auto fine_at = [&](int x, int y) { return x >= 0 && x < 20 && y >= 0 && y < 20 && owner[x + 20 * y] == 1; };
  std::vector<std::vector<int>> cells;
  for (const Rect& r : rects) {
    std::vector<int> cn;
    const int x0 = r.x0, y0 = r.y0, x1 = r.x0 + r.s, y1 = r.y0 + r.s;
    cn.push_back(node_id(x0, y0));
    if (r.s == 2 && fine_at(x0, y0 - 1)) cn.push_back(node_id(x0 + 1, y0));  // south side
    cn.push_back(node_id(x1, y0));
    if (r.s == 2 && fine_at(x1, y0)) cn.push_back(node_id(x1, y0 + 1));      // east side
    cn.push_back(node_id(x1, y1));
    if (r.s == 2 && fine_at(x0, y1)) cn.push_back(node_id(x0 + 1, y1));      // north side
    cn.push_back(node_id(x0, y1));
    if (r.s == 2 && fine_at(x0 - 1, y0)) cn.push_back(node_id(x0, y0 + 1));  // west side
    cells.push_back(cn);
  }
  build_polygons(m, nodes, cells, true);
  GEO_DEF& g = m.geo;
  g.IGRIDTYPE = GRID_TELESCOPING;
  // Joint cells: both cells of every face across which the cell size changes.
  std::vector<char> joint(g.NCELLS + 1, 0);
  for (int c = 1; c <= g.NCELLS; ++c)
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int nb = g.CELL2CELL(k, c);
      if (nb <= g.NCELLS && g.AREAP(nb) != g.AREAP(c)) joint[c] = joint[nb] = 1;
    }
  g.NCELLSJOINT = static_cast<int>(std::count(joint.begin(), joint.end(), 1));
  g.NCELLSSIMPLE = g.NCELLS - g.NCELLSJOINT;
  g.NCELLSPOLY = 0;
}

inline void build_triangles(Model& m, int ni, int nj) {
  std::vector<std::array<double, 2>> nodes;
  auto node_id = [ni](int i, int j) { return i + (ni + 1) * j; };
  for (int j = 0; j <= nj; ++j)
    for (int i = 0; i <= ni; ++i) nodes.push_back({static_cast<double>(i), static_cast<double>(j)});
  std::vector<std::vector<int>> cells;
  for (int j = 0; j < nj; ++j)
    for (int i = 0; i < ni; ++i) {
      cells.push_back({node_id(i, j), node_id(i + 1, j), node_id(i + 1, j + 1)});
      cells.push_back({node_id(i, j), node_id(i + 1, j + 1), node_id(i, j + 1)});
    }
  build_polygons(m, nodes, cells, false);
  GEO_DEF& g = m.geo;
  g.IGRIDTYPE = GRID_MESH;
  g.NCELLSPOLY = g.NCELLS;
  g.NCELLSSIMPLE = 0;
  g.NCELLSJOINT = 0;
}

enum class Equation { Poisson, Anisotropic, ConvectionDiffusion };

// Fills ACOEF, SU, SP and the flow unknowns; PHI(ghost) holds the Dirichlet values
// g(x, y) = 1 + x/10 + sin(y/3), PHI(active) the starting value 0. `reaction` adds a
// linearised sink SP = -reaction * area.
inline void assemble_system(Model& m, Equation eq, Array1<float>& PHI, float reaction = 0.0f) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS, nd = g.NCELLSD, nmf = g.NMAXFACES;
  f.ACOEF.allocate(nmf, nd, 0.0f);
  f.FLUX.allocate(nmf, nd, 0.0f);
  for (Array1<float>* v : {&f.SU, &f.SV, &f.SP, &f.SPU, &f.SPV, &f.RSU, &f.RSV, &f.RSP}) v->allocate(nd, 0.0f);
  f.IWET.allocate(nd, 1);
  PHI.allocate(nd, 0.0f);
  for (int c = n + 1; c <= nd; ++c) PHI(c) = 1.0f + g.XC(c) / 10.0f + std::sin(g.YC(c) / 3.0f);
  const float kx = 1.0f, ky = eq == Equation::Anisotropic ? 0.01f : 1.0f;
  const float u = eq == Equation::ConvectionDiffusion ? 3.0f : 0.0f;
  const float v = eq == Equation::ConvectionDiffusion ? 1.5f : 0.0f;
  for (int c = 1; c <= n; ++c) {
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const float nx = g.FNX(k, c), ny = g.FNY(k, c), len = g.DS(k, c);
      const float d = (kx * nx * nx + ky * ny * ny) * len / g.DN(k, c);
      const float fl = (u * nx + v * ny) * len;
      f.FLUX(k, c) = fl;
      f.ACOEF(k, c) = d + std::max(-fl, 0.0f);
    }
    f.SP(c) = -reaction * g.AREAP(c);
    f.SU(c) = g.AREAP(c) * (0.5f + g.XC(c) / 20.0f);
  }
}

// The matrix of AP phi - sum ACOEF phi_nb = SU with AP = sum ACOEF - SP (no
// relaxation) over the active cells, ghost neighbours moved to the right-hand side.
template <class Scalar, int Options>
void system_matrix(const Model& m, const Array2<float>& ACOEF, const Array1<float>& SU, const Array1<float>& SP,
                   const Array1<float>& PHI, Eigen::SparseMatrix<Scalar, Options>& A,
                   Eigen::Matrix<Scalar, Eigen::Dynamic, 1>& b) {
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  std::vector<Eigen::Triplet<Scalar>> t;
  t.reserve(static_cast<std::size_t>(n) * (g.NMAXFACES + 1));
  b.resize(n);
  for (int c = 1; c <= n; ++c) {
    double ap = -SP(c), rhs = SU(c);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int nb = g.CELL2CELL(k, c);
      ap += ACOEF(k, c);
      if (nb <= n) t.emplace_back(c - 1, nb - 1, static_cast<Scalar>(-ACOEF(k, c)));
      else rhs += static_cast<double>(ACOEF(k, c)) * PHI(nb);
    }
    t.emplace_back(c - 1, c - 1, static_cast<Scalar>(ap));
    b(c - 1) = static_cast<Scalar>(rhs);
  }
  A.resize(n, n);
  A.setFromTriplets(t.begin(), t.end());
}

// Solution of the system by sparse LU in double precision.
inline std::vector<double> direct_solve(const Model& m, const Array2<float>& ACOEF, const Array1<float>& SU,
                                        const Array1<float>& SP, const Array1<float>& PHI) {
  Eigen::SparseMatrix<double> A;
  Eigen::VectorXd b;
  system_matrix(m, ACOEF, SU, SP, PHI, A, b);
  Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(A);
  Eigen::VectorXd x = lu.solve(b);
  return std::vector<double>(x.data(), x.data() + b.size());
}

// Largest difference between the active cells of PHI and a reference, relative to the
// reference's largest magnitude.
inline double relative_error(const Array1<float>& PHI, const std::vector<double>& ref) {
  double emax = 0.0, rmax = 0.0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    emax = std::max(emax, std::fabs(PHI(static_cast<int>(i) + 1) - ref[i]));
    rmax = std::max(rmax, std::fabs(ref[i]));
  }
  return emax / rmax;
}

}  // namespace solver_fixtures
