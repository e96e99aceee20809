// Text of a ".2dm" mesh for tests: a structured patch of nx by ny square
// quadrilaterals of side h, nodes and cells numbered row by row from the lower left.
// Node depths are the node numbers when depth_is_node_id is set, else 1.
#pragma once

#include <string>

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
