// Ponding: wet areas without a wet link to an open boundary are dried, compared with a
// breadth-first search over the same grid, on a Cartesian grid and a mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "flow/wetdry_grids.h"

namespace {

// Wet flags kept by ponding, found independently: a breadth-first search from every wet
// cell of the boundary strings (and the wet ghost beyond each string face) through face
// neighbours, stepping on from wet active cells only.
std::vector<int> reachable_water(const Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  std::vector<int> kept(static_cast<std::size_t>(g.NCELLSD) + 1, 0);
  std::deque<int> front;
  auto reach = [&](int c) {
    if (f.IWET(c) == 1 && kept[static_cast<std::size_t>(c)] == 0) {
      kept[static_cast<std::size_t>(c)] = 1;
      if (c <= g.NCELLS) front.push_back(c);
    }
  };
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int n = 1; n <= b.NCELLS; ++n) {
      reach(b.CELLS(n));
      reach(g.CELL2CELL(b.FACES(n), b.CELLS(n)));
    }
  }
  while (!front.empty()) {
    const int c = front.front();
    front.pop_front();
    for (int k = 1; k <= g.NCFACE(c); ++k) reach(g.CELL2CELL(k, c));
  }
  return kept;
}

// Reproducible scatter of wet and dry cells, about `wet_percent` per cent wet.
void scatter_water(Model& m, std::uint32_t seed, int wet_percent) {
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    seed = seed * 1664525u + 1013904223u;
    m.flow.IWET(i) = static_cast<int>((seed >> 16) % 100u) < wet_percent ? 1 : 0;
  }
}

struct PondCase {
  const char* name;
  bool mesh;
  std::uint32_t seed;
  int wet_percent;
};

TEST(Ponding, keeps_exactly_the_water_linked_to_an_open_boundary) {
  const std::vector<PondCase> cases = {
      {"Cartesian, mostly wet", false, 7u, 70},
      {"Cartesian, half wet", false, 12345u, 55},
      {"mesh, mostly wet", true, 99u, 65},
  };
  for (const PondCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = scratch_dir("wetdry_ponding");
    auto mp = c.mesh ? quad_mesh(dir, 9, 7, 5.0f) : cart_grid(dir, 9, 7, 5.0f);
    Model& m = *mp;
    prepare_flow(m, [](float, float) { return -1.0f; });
    set_boundaries(m, true);
    scatter_water(m, c.seed, c.wet_percent);
    const std::vector<int> expected = reachable_water(m);
    int kept = 0, dried = 0;
    for (int i = 1; i <= m.geo.NCELLSD; ++i) {
      kept += expected[static_cast<std::size_t>(i)];
      dried += m.flow.IWET(i) - expected[static_cast<std::size_t>(i)];
    }
    ASSERT_GT(kept, 5);   // the fixture has water linked to the sea
    ASSERT_GT(dried, 3);  // and ponds to remove
    FLOW_POND(m);
    for (int i = 1; i <= m.geo.NCELLSD; ++i) EXPECT_EQ(m.flow.IWET(i), expected[static_cast<std::size_t>(i)]) << i;
    // A second pass finds nothing more to dry.
    const Array1<int> once = m.flow.IWET;
    FLOW_POND(m);
    for (int i = 1; i <= m.geo.NCELLSD; ++i) EXPECT_EQ(m.flow.IWET(i), once(i)) << i;
  }
}

TEST(Ponding, water_reaching_the_sea_only_through_a_dry_cell_or_a_corner_is_a_pond) {
  // Rows from north to south on a grid of 10 m cells open to the west: '~' wet, '.' dry;
  // `expected` after ponding.
  struct MapCase {
    const char* name;
    std::vector<std::string> map, expected;
  };
  // A spiral channel entered from the north-west corner: its far end lies several
  // turns away whatever the numbering of the cells.
  const std::vector<std::string> spiral = {"~~~~~~~~~~", ".........~", ".~~~~~~~.~", ".~.....~.~", ".~.~~~.~.~",
                                           ".~.~...~.~", ".~.~~~~~.~", ".~.......~", ".~~~~~~~~~", ".........."};
  const std::vector<MapCase> cases = {
      {"around a dry boundary cell", {"~~~~~", ".~~~~", "~~~~~"}, {"~~~~~", ".~~~~", "~~~~~"}},
      {"cut off by a dry column", {"~.~~~", "~.~~~", "~.~~~"}, {"~....", "~....", "~...."}},
      {"only a dry boundary cell in front", {".~~~~", ".....", "~...."}, {".....", ".....", "~...."}},
      {"joined at a corner only", {"~~...", "..~~~", "....."}, {"~~...", ".....", "....."}},
      {"spiral channel", spiral, spiral},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int ny = static_cast<int>(c.map.size()), nx = static_cast<int>(c.map[0].size());
    auto mp = cart_grid(scratch_dir("wetdry_pond_maps"), nx, ny, 10.0f);
    Model& m = *mp;
    prepare_flow(m, [](float, float) { return -1.0f; });
    set_boundaries(m, true);
    const float ytop = m.geo.Y(cell_at(m, -1e6f, 1e6f)), xleft = m.geo.X(cell_at(m, -1e6f, 1e6f));
    auto cell_of = [&](int row, int col) { return cell_at(m, xleft + 10.0f * col, ytop - 10.0f * row); };
    m.flow.IWET.fill(1);  // ghosts wet: a wet ghost beyond the sea face saves nothing behind a dry cell
    for (int row = 0; row < ny; ++row)
      for (int col = 0; col < nx; ++col) m.flow.IWET(cell_of(row, col)) = c.map[row][col] == '~' ? 1 : 0;
    FLOW_POND(m);
    for (int row = 0; row < ny; ++row) {
      std::string got;
      for (int col = 0; col < nx; ++col) got += m.flow.IWET(cell_of(row, col)) == 1 ? '~' : '.';
      EXPECT_EQ(got, c.expected[row]) << "row " << row;
    }
    // A wet ghost behind a closed side is reached only from kept water in front of it.
    const BND_STR_RECORD& w = m.bnd.WALL_STR;
    for (int n = 1; n <= w.NCELLS; ++n)
      EXPECT_EQ(m.flow.IWET(m.geo.CELL2CELL(w.FACES(n), w.CELLS(n))), m.flow.IWET(w.CELLS(n))) << n;
  }
}

TEST(Ponding, without_boundary_strings_every_cell_dries) {
  auto mp = cart_grid(scratch_dir("wetdry_pond_closed"), 4, 3, 10.0f);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -1.0f; });
  set_boundaries(m, false);
  m.flow.IWET.fill(1);
  FLOW_POND(m);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) EXPECT_EQ(m.flow.IWET(i), 0) << i;
}

}  // namespace
