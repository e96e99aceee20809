// Texts of ".2dm" meshes for tests, nodes and cells numbered row by row from the lower
// left: a structured patch of nx by ny square quadrilaterals of side h, and the same
// patch with each square cut into two triangles, and a mesh of quadrilaterals between
// given node lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

inline std::string quad_mesh_2dm(int nx, int ny, float h, bool depth_is_node_id) {
  std::string s = "MESH2D\n";
  int id = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n1 = j * (nx + 1) + i + 1;
      s += "E4Q " + std::to_string(++id) + " " + std::to_string(n1) + " " + std::to_string(n1 + 1) + " " +
           std::to_string(n1 + nx + 2) + " " + std::to_string(n1 + nx + 1) + " 1\n";
    }
  id = 0;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      ++id;
      s += "ND " + std::to_string(id) + " " + std::to_string(h * i) + " " + std::to_string(h * j) + " " +
           (depth_is_node_id ? std::to_string(id) : std::string("1")) + "\n";
    }
  return s;
}

// nx by ny squares of side h, each cut into two triangles. `alternate`: the cutting
// diagonal turns from square to square like a chessboard, so that the faces between
// rows join triangles whose centres are level with each other; otherwise every square
// is cut from its lower left to its upper right corner. Interior nodes are moved by up
// to `jitter` h in x and y (a fixed pattern, the same in every run). Node depths are 1.
inline std::string tri_mesh_2dm(int nx, int ny, double h, double jitter, bool alternate) {
  std::ostringstream s;
  s << "MESH2D\n";
  int id = 0;
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if (alternate && (i + j) % 2 == 1) {
        s << "E3T " << ++id << " " << a << " " << b << " " << d << " 1\n";
        s << "E3T " << ++id << " " << b << " " << c << " " << d << " 1\n";
      } else {
        s << "E3T " << ++id << " " << a << " " << b << " " << c << " 1\n";
        s << "E3T " << ++id << " " << a << " " << c << " " << d << " 1\n";
      }
    }
  s.precision(9);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      double x = i * h, y = j * h;
      if (i > 0 && i < nx && j > 0 && j < ny) {
        x += jitter * h * std::sin(12.9898 * i + 78.233 * j);
        y += jitter * h * std::cos(39.3468 * i + 11.135 * j);
      }
      s << "ND " << node(i, j) << " " << x << " " << y << " 1.0\n";
    }
  return s.str();
}

// The node lines of n base cells of side d with a strip a fifth of a cell wide along
// every side between two of them: 0, d - d/10, d + d/10, ..., n d.
inline std::vector<double> strip_lattice_lines(int n, double d) {
  std::vector<double> v = {0.0};
  for (int k = 1; k < n; ++k) {
    v.push_back(k * d - d / 10.0);
    v.push_back(k * d + d / 10.0);
  }
  v.push_back(n * d);
  return v;
}

// The "NS" lines of nodestrings given by their node numbers in order: ten ids to a
// line, the last one negative.
inline std::string nodestring_lines(const std::vector<std::vector<int>>& nodestrings) {
  std::ostringstream s;
  for (const std::vector<int>& ns : nodestrings)
    for (std::size_t k = 0; k < ns.size(); ++k)
      s << (k % 10 == 0 ? "NS" : "") << " " << (k + 1 == ns.size() ? -ns[k] : ns[k])
        << (k % 10 == 9 || k + 1 == ns.size() ? "\n" : "");
  return s.str();
}

// The mesh of the node lines x = xs[i] and y = ys[j] (each increasing), nodes and cells
// numbered row by row from the lower left: quadrilaterals between the lines, or with
// `triangles` each cut into two along diagonals that turn from cell to cell like a
// chessboard, each interior node moved by up to `jitter` times the side of the cells
// beside it in x and y (the fixed pattern of tri_mesh_2dm); each node's depth (m,
// positive down) depth(i, j) of its place (i, j) in the lattice, and the nodestrings
// given by their node numbers in order.
inline std::string node_lattice_2dm(const std::vector<double>& xs, const std::vector<double>& ys, bool triangles,
                                    double jitter, const std::function<double(int i, int j)>& depth,
                                    const std::vector<std::vector<int>>& nodestrings) {
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  const auto node = [nx](int i, int j) { return j * nx + i + 1; };
  std::ostringstream s;
  s << "MESH2D\n";
  int id = 0;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if (!triangles) {
        s << "E4Q " << ++id << " " << a << " " << b << " " << c << " " << d << " 1\n";
      } else if ((i + j) % 2 == 1) {
        s << "E3T " << ++id << " " << a << " " << b << " " << d << " 1\n";
        s << "E3T " << ++id << " " << b << " " << c << " " << d << " 1\n";
      } else {
        s << "E3T " << ++id << " " << a << " " << b << " " << c << " 1\n";
        s << "E3T " << ++id << " " << a << " " << c << " " << d << " 1\n";
      }
    }
  s.precision(9);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      double x = xs[a], y = ys[b];
      if (jitter != 0.0 && i > 0 && i + 1 < nx && j > 0 && j + 1 < ny) {
        const double hx = std::min(xs[a] - xs[a - 1], xs[a + 1] - xs[a]);
        const double hy = std::min(ys[b] - ys[b - 1], ys[b + 1] - ys[b]);
        x += jitter * hx * std::sin(12.9898 * i + 78.233 * j);
        y += jitter * hy * std::cos(39.3468 * i + 11.135 * j);
      }
      s << "ND " << node(i, j) << " " << x << " " << y << " " << depth(i, j) << "\n";
    }
  return s.str() + nodestring_lines(nodestrings);
}

// Quadrilaterals between the node lines x = xs[i] and y = ys[j], each node's depth
// depth(x, y) of its place.
inline std::string lattice_mesh_2dm(const std::vector<double>& xs, const std::vector<double>& ys,
                                    const std::function<double(double x, double y)>& depth,
                                    const std::vector<std::vector<int>>& nodestrings) {
  return node_lattice_2dm(xs, ys, false, 0.0, [&](int i, int j) {
    return depth(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)]);
  }, nodestrings);
}
