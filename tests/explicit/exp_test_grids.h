// Grids of the explicit tests: Cartesian and telescoping files read by the grid
// readers into a fresh model, the telescoping fixture of twelve records, and random
// telescoping grids made by splitting cells.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_tables.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "support/grid_models.h"
#include "support/test_support.h"

inline std::unique_ptr<Model> exp_cart_model(const std::filesystem::path& dir, const std::string& text) {
  return read_cart_grid(dir, text, false);
}
inline std::unique_ptr<Model> exp_tel_model(const std::filesystem::path& dir, const std::string& text) {
  return read_tel_grid(dir, text, false);
}

// A telescoping grid read and given its face model, with the screen of the reader and
// the set-up; a stop of either is reported, not raised.
struct TelRun {
  std::unique_ptr<Model> m;
  bool stopped = false;
  std::string screen;
};
// `edit` changes the model between the reader and `setup` (the whole face model, or
// some of its steps).
inline TelRun tel_run(const std::string& text, const std::function<void(Model&)>& edit = {},
                      const std::function<void(Model&)>& setup = INITIALIZE_FLOW_ARRAYS_TEL) {
  const std::filesystem::path dir = scratch_dir("exptel");
  TelRun r;
  CapturedMessages cap;
  try {
    r.m = exp_tel_model(dir, text);
    r.m->exp.hdry = 0.05f;
    r.m->exp.adv_on = r.m->exp.mix_on = true;
    if (edit) edit(*r.m);
    setup(*r.m);
  } catch (const RunStop&) {
    r.stopped = true;
  }
  r.screen = cap.screen();
  std::filesystem::remove_all(dir);
  return r;
}

// A Cartesian ".cart" grid of nx by ny cells of h metres with the given depths, rows
// from the south, -999 for land.
inline std::string cart_text(int nx, int ny, float h, const std::vector<std::vector<float>>& depth_rows) {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X " << h
    << "\nGRID_RESOLUTION_Y " << h << "\nGRID_DEPTHS_BEGIN\n";
  for (const auto& row : depth_rows) {
    for (float d : row) s << d << " ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// A closed nx by ny basin of h metre cells, `depth` deep, set up for the explicit step
// with still water at 0 m (step 1 s, drying depth 0.05 m, advection and mixing on);
// cell (i, j) from the south-west is (j - 1) nx + i.
inline std::unique_ptr<Model> exp_cart_basin(int nx, int ny, float h, float depth) {
  const std::filesystem::path dir = scratch_dir("expstep");
  CapturedMessages cap;
  auto m = exp_cart_model(dir, cart_text(nx, ny, h, std::vector<std::vector<float>>(ny, std::vector<float>(nx, depth))));
  std::filesystem::remove_all(dir);
  Model& r = *m;
  const int nd = r.geo.NCELLSD;
  r.exp.hdry = 0.05f;
  r.exp.dtexp = 1.0f;
  r.exp.adv_on = r.exp.mix_on = true;
  FLOW_DEF& f = r.flow;
  for (Array1<float>* a : {&f.U, &f.V, &f.UV, &f.VIS, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.H, &f.P, &f.DISWALL})
    a->allocate(nd, 0.0f);
  r.fric.CFRICT.allocate(nd, 0.0f);
  r.fric.UELWC.allocate(nd, 0.0f);
  INITIALIZE_FLOW_ARRAYS(r);
  INITIALIZE_ACTIVITYARRAY(r);
  return m;
}

// Nine cells of 20 m, rows from the south-west, the centre one split into four cells of
// 10 m. Records 1-3 the south row, 4 and 5 west and east of the centre, 6-8 the north
// row, 9-12 the small cells by rows from the south-west. Neighbour slots run clockwise
// from the western half of the north side.
inline const char* const TEL_TWELVE =
    "nine cells with a refined centre\n"
    "0 0 0 12\n"
    " 1 10 10 20 20    4  0   2  0   0  0   0  0   1\n"
    " 2 30 10 20 20    9 10   3  0   0  0   1  0   1\n"
    " 3 50 10 20 20    5  0   0  0   0  0   2  0   1\n"
    " 4 10 30 20 20    6  0  11  9   1  0   0  0   1\n"
    " 5 50 30 20 20    8  0   0  0   3  0  10 12   1\n"
    " 6 10 50 20 20    0  0   7  0   4  0   0  0   1\n"
    " 7 30 50 20 20    0  0   8  0  12 11   6  0   1\n"
    " 8 50 50 20 20    0  0   0  0   5  0   7  0   1\n"
    " 9 25 25 10 10   11  0  10  0   2  0   4  0   1\n"
    "10 35 25 10 10   12  0   5  0   2  0   9  0   1\n"
    "11 25 35 10 10    7  0  12  0   9  0   4  0   1\n"
    "12 35 35 10 10    7  0   5  0  10  0  11  0   1\n";

// A 20 m cell with a cell 30 m long in y north of it (as wide, so that both cells are
// closed): a size jump across their face that is not a split in two.
inline const char* const TEL_SIZE_JUMP =
    "size jump\n0 0 0 2\n"
    "1 10 10 20 20   2 0   0 0   0 0   0 0   2\n"
    "2 10 35 20 30   0 0   0 0   1 0   0 0   2\n";

// A telescoping grid of nx by ny like cells of h metres, 2 m deep, numbered by rows from
// the south-west: the telescoping twin of a Cartesian grid.
inline std::string uniform_tel_text(int nx, int ny, float h) {
  std::ostringstream tel;
  tel << "uniform\n0 0 0 " << nx * ny << "\n";
  auto id = [&](int i, int j) { return i < 0 || j < 0 || i >= nx || j >= ny ? 0 : j * nx + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      tel << id(i, j) << " " << (i + 0.5f) * h << " " << (j + 0.5f) * h << " " << h << " " << h << " " << id(i, j + 1)
          << " 0 " << id(i + 1, j) << " 0 " << id(i, j - 1) << " 0 " << id(i - 1, j) << " 0 2\n";
  return tel.str();
}

// A cell of a telescoping grid drawn on a raster of fine units: its lower-left corner
// and its size in fine units.
struct TelLeaf {
  int x, y, s;
};

// The ".tel" records of the leaves that tile a raster of nx by ny fine units of h
// metres, numbered in the order of the leaves; `depth` gives the depth (m, positive
// down) of leaf k, called once per leaf in that order.
inline std::string tel_text_of(const std::string& title, const std::vector<TelLeaf>& leaves, int nx, int ny, float h,
                               const std::function<float(std::size_t k)>& depth) {
  std::vector<int> owner(static_cast<std::size_t>(nx * ny), -1);
  for (std::size_t k = 0; k < leaves.size(); ++k)
    for (int y = leaves[k].y; y < leaves[k].y + leaves[k].s; ++y)
      for (int x = leaves[k].x; x < leaves[k].x + leaves[k].s; ++x) owner[static_cast<std::size_t>(y * nx + x)] = static_cast<int>(k);
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= nx || y >= ny ? -1 : owner[static_cast<std::size_t>(y * nx + x)]; };
  // Records: slots clockwise from the western half of the north side.
  std::ostringstream s;
  s << title << "\n0 0 0 " << leaves.size() << "\n";
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    const TelLeaf l = leaves[k];
    // Two points just outside each side, at its first and its second half in slot
    // order: north west then east, east north then south, south east then west, west
    // south then north. One neighbour of the whole side owns both.
    const int e = l.s - 1;
    const int pts[8][2] = {{l.x, l.y + l.s},     {l.x + e, l.y + l.s}, {l.x + l.s, l.y + e}, {l.x + l.s, l.y},
                           {l.x + e, l.y - 1},   {l.x, l.y - 1},       {l.x - 1, l.y},       {l.x - 1, l.y + e}};
    int slot[8];
    for (int side = 0; side < 4; ++side) {
      const int a = at(pts[2 * side][0], pts[2 * side][1]), b = at(pts[2 * side + 1][0], pts[2 * side + 1][1]);
      slot[2 * side] = a + 1;
      slot[2 * side + 1] = b != a ? b + 1 : 0;
    }
    const float size = static_cast<float>(l.s) * h;
    s << k + 1 << " " << (static_cast<float>(l.x) * h + 0.5f * size) << " " << (static_cast<float>(l.y) * h + 0.5f * size)
      << " " << size << " " << size;
    for (int v : slot) s << " " << v;
    s << " " << depth(k) << "\n";
  }
  return s.str();
}

// The leaves of nx by ny cells of two fine units, those whose column (from 0) lies in
// [r0, r1) and whose row lies in [q0, q1) split into four cells of one unit.
inline std::vector<TelLeaf> patch_leaves(int nx, int ny, int r0, int r1, int q0 = 0, int q1 = 1 << 20) {
  std::vector<TelLeaf> leaves;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (i >= r0 && i < r1 && j >= q0 && j < q1) {
        for (int d : {0, 1, 2, 3}) leaves.push_back({2 * i + d % 2, 2 * j + d / 2, 1});
      } else {
        leaves.push_back({2 * i, 2 * j, 2});
      }
    }
  return leaves;
}

// A telescoping grid made from nb by nb cells of size 4h by splitting cells at random
// into four, twice at most, and then as often as it takes for no cell to border one of
// less than half its size. Cells are land (-999) with probability `land`.
inline std::string random_tel_text(unsigned seed, int nb, float h, double land) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int n = 4 * nb;  // fine units across the domain
  std::vector<TelLeaf> leaves;
  for (int j = 0; j < nb; ++j)
    for (int i = 0; i < nb; ++i) leaves.push_back({4 * i, 4 * j, 4});
  auto split = [&](std::size_t k) {
    const TelLeaf l = leaves[k];
    const int s = l.s / 2;
    leaves[k] = {l.x, l.y, s};
    leaves.push_back({l.x + s, l.y, s});
    leaves.push_back({l.x, l.y + s, s});
    leaves.push_back({l.x + s, l.y + s, s});
  };
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0, end = leaves.size(); k < end; ++k)
      if (leaves[k].s > 1 && u(rng) < 0.3) split(k);
  std::vector<int> owner;
  auto build_owner = [&] {
    owner.assign(static_cast<std::size_t>(n * n), -1);
    for (std::size_t k = 0; k < leaves.size(); ++k)
      for (int y = leaves[k].y; y < leaves[k].y + leaves[k].s; ++y)
        for (int x = leaves[k].x; x < leaves[k].x + leaves[k].s; ++x) owner[static_cast<std::size_t>(y * n + x)] = static_cast<int>(k);
  };
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= n || y >= n ? -1 : owner[static_cast<std::size_t>(y * n + x)]; };
  // Balance: a cell bordering one of less than half its size is split, and so is a
  // cell with smaller neighbours on more than two sides (a cell has at most six faces).
  for (bool changed = true; changed;) {
    changed = false;
    build_owner();
    for (std::size_t k = 0, end = leaves.size(); k < end && !changed; ++k) {
      const TelLeaf l = leaves[k];
      int refined_sides = 0;
      for (int side = 0; side < 4; ++side) {
        bool refined = false;
        for (int t = 0; t < l.s; ++t) {
          const int pts[4][2] = {{l.x + t, l.y + l.s}, {l.x + l.s, l.y + t}, {l.x + t, l.y - 1}, {l.x - 1, l.y + t}};
          const int o = at(pts[side][0], pts[side][1]);
          if (o < 0) continue;
          const int os = leaves[static_cast<std::size_t>(o)].s;
          if (2 * os < l.s) changed = true;
          if (os < l.s) refined = true;
        }
        refined_sides += refined ? 1 : 0;
      }
      if (refined_sides > 2) changed = true;
      if (changed) split(k);
    }
  }
  return tel_text_of("random telescoping grid", leaves, n, n, h,
                     [&](std::size_t) { return u(rng) < land ? -999.0f : 2.0f; });
}

// The values of each time step of a QEL dataset file a run wrote.
inline std::vector<std::vector<double>> dataset_steps(const std::string& text) {
  std::vector<std::vector<double>> steps;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("TS ", 0) == 0) {
      steps.emplace_back();
      inside = true;
    } else if (line.rfind("ENDDS", 0) == 0) {
      inside = false;
    } else if (inside) {
      std::istringstream v(line);
      for (double x; v >> x;) steps.back().push_back(x);
    }
  }
  return steps;
}

// The start of a closed basin of nx by ny cells at rest, 0.3 m up in its west half and
// 0.3 m down in its east half, as a QEL dataset file.
inline std::string tilted_basin_start(int nx, int ny) {
  std::ostringstream ic;
  ic << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nOBJID 1\nND " << nx * ny << "\nNC " << nx * ny
     << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) ic << (i < nx / 2 ? " 0.3\n" : " -0.3\n");
  ic << "ENDDS\n";
  return ic.str();
}
