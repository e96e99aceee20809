// Wall distance of the mixing-length model on large and irregular grids: the bucketed
// search gives, at every cell and to the bit, the least over every dry cell j other
// than i of |centre i - centre j| - 0.5 sqrt(AREAP(j)), 1e6 m when there is none, never
// below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flow/flow_eddyvis.h"
#include "model/model.h"

namespace {

// Cell layout of a test grid: NCELLS active cells and the ghosts after them.
struct Layout {
  int ncells = 0, nghost = 0;
};

std::unique_ptr<Model> empty_grid(Layout l) {
  auto m = std::make_unique<Model>();
  GEO_DEF& g = m->geo;
  g.NCELLS = l.ncells;
  g.NCELLSD = l.ncells + l.nghost;
  g.X.allocate(g.NCELLSD, 0.0f);
  g.Y.allocate(g.NCELLSD, 0.0f);
  g.AREAP.allocate(g.NCELLSD, 0.0f);
  m->flow.IWET.allocate(g.NCELLSD, 1);
  return m;
}

// Deterministic uniform numbers in [0, 1).
struct Lcg {
  std::uint64_t s;
  double next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

// nx x ny cells of `side` m with a ring of dry ghosts around them, at origin (x0, y0);
// `ghosts` false leaves the ring out.
std::unique_ptr<Model> cartesian(int nx, int ny, float side, double x0, double y0, bool ghosts) {
  const int nghost = ghosts ? 2 * (nx + ny) + 4 : 0;
  auto m = empty_grid({nx * ny, nghost});
  GEO_DEF& g = m->geo;
  FLOW_DEF& f = m->flow;
  int n = 0;
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) {
      ++n;
      g.X(n) = static_cast<float>(x0 + (c + 0.5) * side);
      g.Y(n) = static_cast<float>(y0 + (r + 0.5) * side);
      g.AREAP(n) = side * side;
    }
  if (!ghosts) return m;
  for (int r = -1; r <= ny; ++r)
    for (int c = -1; c <= nx; ++c) {
      if (r >= 0 && r < ny && c >= 0 && c < nx) continue;
      ++n;
      g.X(n) = static_cast<float>(x0 + (c + 0.5) * side);
      g.Y(n) = static_cast<float>(y0 + (r + 0.5) * side);
      g.AREAP(n) = side * side;
      f.IWET(n) = 0;
    }
  return m;
}

// The definition itself, over every pair of cells.
float brute_force(const Model& m, int i) {
  const GEO_DEF& g = m.geo;
  const float *x = g.X.data(), *y = g.Y.data(), *area = g.AREAP.data();  // cell j at [j - 1]
  const int* wet = m.flow.IWET.data();
  float least = 1.0e6f;
  for (int j = 0; j < g.NCELLSD; ++j) {
    if (j == i - 1 || wet[j] != 0) continue;
    const float dx = x[i - 1] - x[j];
    const float dy = y[i - 1] - y[j];
    const float value = std::sqrt(dx * dx + dy * dy) - 0.5f * std::sqrt(area[j]);
    least = std::min(least, value);
  }
  return std::max(least, 0.0f);
}

struct Case {
  std::string name;
  std::function<std::unique_ptr<Model>()> build;
};

}  // namespace

TEST(WallDistance, bucketed_search_equals_the_definition_to_the_bit_at_every_cell) {
  const Case cases[] = {
      // A basin walled by its ghosts with a dry breakwater inside, in map coordinates
      // far from the origin.
      {"walled basin with a breakwater",
       [] {
         auto m = cartesian(40, 30, 10.0f, 512000.0, 6210000.0, true);
         for (int r = 8; r < 22; ++r) m->flow.IWET(r * 40 + 17) = 0;
         return m;
       }},
      // The wall along one side only: the dry centres lie on one line.
      {"a straight wall",
       [] {
         auto m = cartesian(40, 30, 5.0f, 0.0, 0.0, true);
         FLOW_DEF& f = m->flow;
         const GEO_DEF& g = m->geo;
         for (int j = g.NCELLS + 1; j <= g.NCELLSD; ++j) f.IWET(j) = g.Y(j) < 0.0f ? 0 : 1;
         return m;
       }},
      // Columns and rows widening geometrically from 1 m to about 80 m, a dry patch in
      // the fine part and a dry strip in the coarse part.
      {"telescoping widths",
       [] {
         const int nx = 50, ny = 40;
         auto m = empty_grid({nx * ny, 0});
         GEO_DEF& g = m->geo;
         double xc = 0.0;
         int n = 0;
         for (int c = 0; c < nx; ++c) {
           const double dx = std::pow(1.065, c);
           double yc = 0.0;
           for (int r = 0; r < ny; ++r) {
             const double dy = std::pow(1.09, r);
             ++n;
             g.X(n) = static_cast<float>(xc + 0.5 * dx);
             g.Y(n) = static_cast<float>(yc + 0.5 * dy);
             g.AREAP(n) = static_cast<float>(dx * dy);
             if ((c >= 5 && c < 9 && r >= 3 && r < 6) || (c == 42 && r > 20)) m->flow.IWET(n) = 0;
             yc += dy;
           }
           xc += dx;
         }
         return m;
       }},
      // Jittered centres and areas from 0.5 to 400 m2, with a few very large dry cells
      // whose half side exceeds their distance to neighbours (zero there).
      {"irregular mesh",
       [] {
         const int nx = 45, ny = 45;
         auto m = empty_grid({nx * ny, 0});
         GEO_DEF& g = m->geo;
         Lcg rng{7};
         for (int n = 1; n <= nx * ny; ++n) {
           const int c = (n - 1) % nx, r = (n - 1) / nx;
           g.X(n) = static_cast<float>(8.0 * c + 6.0 * rng.next());
           g.Y(n) = static_cast<float>(8.0 * r + 6.0 * rng.next());
           g.AREAP(n) = static_cast<float>(0.5 + 400.0 * rng.next() * rng.next());
           if (rng.next() < 0.03) m->flow.IWET(n) = 0;
           if (n % 997 == 0) {
             m->flow.IWET(n) = 0;
             g.AREAP(n) = 9.0e4f;
           }
         }
         return m;
       }},
      // Everything wet, ghosts too: 1e6 m everywhere.
      {"no dry cell",
       [] {
         auto m = cartesian(30, 20, 10.0f, 0.0, 0.0, true);
         m->flow.IWET.fill(1);
         return m;
       }},
      // A single dry cell: it sees no other dry cell (1e6 m), the rest see it.
      {"one dry cell",
       [] {
         auto m = cartesian(30, 20, 10.0f, 0.0, 0.0, false);
         m->flow.IWET(317) = 0;
         return m;
       }},
      // Scattered dry islands of one to a dozen cells over a wide field, most of the
      // field far from any of them.
      {"scattered islands",
       [] {
         const int nx = 80, ny = 60;
         auto m = cartesian(nx, ny, 20.0f, 300000.0, 0.0, false);
         Lcg rng{11};
         for (int k = 0; k < 15; ++k) {
           const int c0 = static_cast<int>(rng.next() * (nx - 4)), r0 = static_cast<int>(rng.next() * (ny - 4));
           const int cells = 1 + static_cast<int>(rng.next() * 12);
           for (int q = 0; q < cells; ++q) m->flow.IWET((r0 + q / 4) * nx + c0 + q % 4 + 1) = 0;
         }
         return m;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.build();
    const GEO_DEF& g = m->geo;
    Array1<float> d(g.NCELLSD, -1.0f);
    DISTANCE2WALL(*m, d);
    int mismatches = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      const float want = brute_force(*m, i);
      if (std::bit_cast<std::uint32_t>(d(i)) != std::bit_cast<std::uint32_t>(want) && ++mismatches <= 5)
        ADD_FAILURE() << "cell " << i << ": " << d(i) << " against " << want;
    }
    EXPECT_EQ(mismatches, 0);
    // A second call on the same work arrays after a change of the dry set.
    FLOW_DEF& f = m->flow;
    for (int i = 1; i <= g.NCELLS; i += 37) f.IWET(i) = 1 - f.IWET(i);
    DISTANCE2WALL(*m, d);
    for (int i = 1; i <= g.NCELLS; ++i)
      if (std::bit_cast<std::uint32_t>(d(i)) != std::bit_cast<std::uint32_t>(brute_force(*m, i))) {
        ADD_FAILURE() << "after the change, cell " << i << ": " << d(i) << " against " << brute_force(*m, i);
        break;
      }
  }
}

TEST(WallDistance, hand_values_beside_a_wall_and_without_one) {
  // 10 m cells with a ghost ring: the first cell row sees the wall ghost one cell south,
  // 10 m off, less half its 10 m side; the row above 15 m.
  auto m = cartesian(8, 6, 10.0f, 0.0, 0.0, true);
  Array1<float> d(m->geo.NCELLSD, -1.0f);
  DISTANCE2WALL(*m, d);
  EXPECT_EQ(d(4), 5.0f);
  EXPECT_EQ(d(8 + 4), 15.0f);
  m->flow.IWET.fill(1);
  DISTANCE2WALL(*m, d);
  for (int i = 1; i <= m->geo.NCELLS; ++i) EXPECT_EQ(d(i), 1.0e6f) << i;
}
