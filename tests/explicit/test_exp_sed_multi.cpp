// The explicit multiple-size sediment step under prescribed flows: the mass of a
// closed basin with a gyre shared between water and bed, the equilibrium of a uniform
// channel fed at capacity, the clear-water adaptation of a channel against the
// closed form of the upwind balance, the boundary concentrations and the bed of the
// strings (a mixture entering at the equilibrium of the bed exchange), and results
// that do not depend on the number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "explicit/exp_flow_arrays.h"
#include "exp_test_grids.h"
#include "explicit/exp_sed_multi.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "explicit/lundvork_reference.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_fixtures.h"

namespace {

template <class R>
void set_cells(R& r, const std::vector<int>& cells) {
  r.NCELLS = static_cast<int>(cells.size());
  r.CELLS.allocate(r.NCELLS, 0);
  for (int j = 1; j <= r.NCELLS; ++j) r.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
}

// A flat nx by ny basin of d metre cells, `depth` deep at rest, through the run set-up
// and the sediment set-up of `cards`, then the explicit arrays with the strings `edit`
// adds. Cell (i, j) is (j - 1) nx + i.
std::unique_ptr<Model> sed_basin(int nx, int ny, float d, float depth, const std::string& cards, float dt,
                                 const std::function<void(Model&)>& edit = {}) {
  auto m = sed_test::basin_of("expsed", "basin.cart", sed_test::flat_grid(nx, ny, d, depth), "");
  Model& r = *m;
  sed_test::sed_setup(r, cards);
  r.flow.HMIN = 0.05f;
  r.exp.hdry = 0.05f;
  r.exp.dtexp = dt;
  r.exp.extrapcoef = 1.0f;
  INITIALIZE_FLOW_ARRAYS(r);
  if (edit) edit(r);
  INITIALIZE_ACTIVITYARRAY(r);
  INITIALIZE_BC(r);
  INITIALIZE_TRANSPORT(r);
  r.flow.VIS.fill(0.0f);
  return m;
}

// Prescribed unit discharges on the west (qx) and south (qy) face of every cell, ghosts
// included, with the cell velocities, speeds and depths the capacity reads.
void prescribe_flow(Model& m, const std::function<float(int)>& qx, const std::function<float(int)>& qy) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    e.QX(i) = e.QXN(i) = qx(i);
    e.QY(i) = e.QYN(i) = qy(i);
    e.ETAN(i) = f.ETA(i);
  }
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float h = f.ETA(i) - g.ZB(i);
    f.H(i) = h;
    f.U(i) = 0.5f * (e.QX(i) + e.QX(g.CELL2CELL(2, i))) / h;
    f.V(i) = 0.5f * (e.QY(i) + e.QY(g.CELL2CELL(1, i))) / h;
    f.UV(i) = std::hypot(f.U(i), f.V(i));
    f.IWET(i) = 1;
  }
}

// One sediment interval of T seconds over the prescribed flow, as the driver runs it.
void sed_interval(Model& m, float T) {
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    tr.ADSS(i).QXSUM = m.exp.QXN(i) * T;
    tr.ADSS(i).QYSUM = m.exp.QYN(i) * T;
  }
  for (int c : tr.QGHOSTX) tr.ADSS(c).QXSUM = m.exp.QX(c) * T;
  for (int c : tr.QGHOSTY) tr.ADSS(c).QYSUM = m.exp.QY(c) * T;
  tr.tsed = T;
  SED_EXP(m);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) tr.ADSS(i).QXSUM = tr.ADSS(i).QYSUM = 0.0f;
  tr.tsed = 0.0f;
}

double water_mass(const Model& m, int k) {
  double s = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) s += static_cast<double>(m.sed.CTK(i, k)) * m.exptrans.ADSS(i).VOL;
  return s;
}

// The bed level of every cell, with what single precision did not hold of its changes.
std::vector<double> bed_levels(const Model& m) {
  std::vector<double> z(static_cast<std::size_t>(m.geo.NCELLS) + 1, 0.0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) z[static_cast<std::size_t>(i)] = SED_BED_LEVEL(m, i);
  return z;
}

// (1 - n) rho_s sum A dz / M against the levels z0: the sediment the bed took, in real
// time; with `moved` the sum of the magnitudes of the changes instead.
double bed_mass(const Model& m, const std::vector<double>& z0, bool moved = false) {
  double s = 0.0;
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const double dz = SED_BED_LEVEL(m, i) - z0[static_cast<std::size_t>(i)];
    s += (moved ? std::fabs(dz) : dz) * static_cast<double>(g.DX(i)) * static_cast<double>(g.DY(i));
  }
  return s * m.sed.SOLID_FRACTION * m.sed.SEDIMENT_DENSITY / m.sed.MORPH_ACCEL_FACTOR;
}

// The still water and the bed of every cell, ghosts included, moved so that the bed
// stands at `bed` (the basins are flat): at 4 to 8 m below the datum one step's bed
// change lies below the resolution of the single-precision bed.
void bed_at(Model& m, float bed) {
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    m.flow.ETA(i) += bed - m.geo.ZB(i);
    m.geo.ZB(i) = bed;
  }
}

const std::string ONE_CLASS =
    "SEDIMENT_GRAIN_SIZE 0.3 mm\nTRANSPORT_FORMULA VAN_RIJN\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n";

// A closed basin of 8 by 6 cells of 10 m, 2 m deep, under the divergence-free gyre of
// the stream function psi = 40 m3/s sin(pi x / X) sin(pi y / Y) on the cell corners (no flow
// through the walls, about 1 m/s at its edges), starting clear: the sediment the water takes up is what the bed
// gives, to 1e-5 of the mass exchanged, with the morphological factor 10, the bed 4 m
// and 8 m below the datum.
void closed_gyre(float bed) {
  const int nx = 8, ny = 6;
  const float d = 10.0f;
  auto m = sed_basin(nx, ny, d, 2.0f, ONE_CLASS + "MORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 0\n", 1.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  bed_at(r, bed);
  const auto psi = [&](int ci, int cj) {  // corner (ci, cj), 0-based, m3/s
    return 40.0f * std::sin(3.14159265f * ci / nx) * std::sin(3.14159265f * cj / ny);
  };
  std::vector<int> col(static_cast<std::size_t>(g.NCELLSD + 1), -1), row(col);
  for (int i = 1; i <= g.NCELLS; ++i) {
    col[static_cast<std::size_t>(i)] = g.ICOL(i) - 1;
    row[static_cast<std::size_t>(i)] = g.IROW(i) - 1;
  }
  // West face of a cell: qx = -(psi(top) - psi(bottom)) / dy; south face: qy =
  // (psi(right) - psi(left)) / dx. Ghost cells carry the east and north faces.
  prescribe_flow(
      r,
      [&](int i) {
        if (i > g.NCELLS) return 0.0f;
        const int ci = col[static_cast<std::size_t>(i)], cj = row[static_cast<std::size_t>(i)];
        return -(psi(ci, cj + 1) - psi(ci, cj)) / d;
      },
      [&](int i) {
        if (i > g.NCELLS) return 0.0f;
        const int ci = col[static_cast<std::size_t>(i)], cj = row[static_cast<std::size_t>(i)];
        return (psi(ci + 1, cj) - psi(ci, cj)) / d;
      });
  for (int i = 1; i <= g.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  const std::vector<double> z0 = bed_levels(r);
  double exchanged = 0.0;
  double before = water_mass(r, 1) + bed_mass(r, z0);
  for (int step = 1; step <= 40; ++step) {
    const std::vector<double> z_step = bed_levels(r);
    sed_interval(r, 5.0f);
    exchanged += bed_mass(r, z_step, true);
  }
  const double after = water_mass(r, 1) + bed_mass(r, z0);
  ASSERT_GT(exchanged, 0.0) << "bed " << bed;
  ASSERT_GT(water_mass(r, 1), 0.0) << "bed " << bed;
  EXPECT_LT(std::fabs(after - before), 1e-5 * exchanged)
      << "bed " << bed << " water " << water_mass(r, 1) << " exchanged " << exchanged;
}

TEST(ExpSedMulti, a_closed_gyre_shares_its_sediment_between_water_and_bed) {
  for (float bed : {-4.0f, -8.0f}) closed_gyre(bed);
}

// Three classes under the gyre: the bed takes each class at the fractions it ends the
// step with and the water gives it at those it started with; what the one differs from
// the other, up to sum T alpha w_k A C*_k |dPBK_k| a step (the lag of the fractions), goes
// back to the water, so the sediment of water and bed together stays to the round-off,
// and no fraction leaves [0, 1]. (Without it a closed basin sloshing 1.5 m over a bed of
// 0.1 and 0.3 mm sand made 72 m^3 of grains in two hours, 1.1 % of the sand it moved.)
TEST(ExpSedMulti, three_classes_keep_their_mass_through_the_lag_of_the_fractions) {
  const int nx = 8, ny = 6;
  const float d = 10.0f, T = 5.0f;
  auto m = sed_basin(nx, ny, d, 2.0f,
                     "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\nBED_LAYER_BEGIN\nLAYER 1\nTHICKNESS 2.0\n"
                     "FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\nTRANSPORT_FORMULA VAN_RIJN\n"
                     "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nMORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 0\n"
                     "GLOBAL_SEDIMENT_BUDGET ON\n",
                     1.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  SED_DEF& sd = r.sed;
  ASSERT_EQ(sd.NSED, 3);
  const auto psi = [&](int ci, int cj) {
    return 40.0f * std::sin(3.14159265f * ci / nx) * std::sin(3.14159265f * cj / ny);
  };
  prescribe_flow(
      r,
      [&](int i) {
        if (i > g.NCELLS) return 0.0f;
        const int ci = g.ICOL(i) - 1, cj = g.IROW(i) - 1;
        return -(psi(ci, cj + 1) - psi(ci, cj)) / d;
      },
      [&](int i) {
        if (i > g.NCELLS) return 0.0f;
        const int ci = g.ICOL(i) - 1, cj = g.IROW(i) - 1;
        return (psi(ci + 1, cj) - psi(ci, cj)) / d;
      });
  for (int i = 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= 3; ++k) sd.CTK(i, k) = 0.0f;
  const auto total = [&](const std::vector<double>& z0) {
    double w = 0.0;
    for (int k = 1; k <= 3; ++k) w += water_mass(r, k);
    return w + bed_mass(r, z0);
  };
  const std::vector<double> z0 = bed_levels(r);
  double exchanged = 0.0, lags = 0.0;
  for (int step = 1; step <= 20; ++step) {
    const double before = total(z0);
    const Array2<float> zb_step = [&] {
      Array2<float> p(g.NCELLSD, 3, 0.0f);
      for (int i = 1; i <= g.NCELLS; ++i)
        for (int k = 1; k <= 3; ++k) p(i, k) = sd.PBK(i, k, 1);
      return p;
    }();
    const std::vector<double> z_step = bed_levels(r);
    sed_interval(r, T);
    double lag = 0.0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      double psum = 0.0;
      for (int k = 1; k <= 3; ++k) {
        const float p = sd.PBK(i, k, 1);
        EXPECT_GE(p, 0.0f) << i << " " << k;
        EXPECT_LE(p, 1.0f) << i << " " << k;
        psum += p;
        lag += static_cast<double>(T) * sd.ALPHAT(i) * sd.WSFALL(k) * d * d * sd.CTSTARP(i, k) *
               std::fabs(static_cast<double>(p - zb_step(i, k)));
      }
      EXPECT_NEAR(psum, 1.0, 1e-5) << i;
    }
    exchanged += bed_mass(r, z_step, true);
    lags += lag;
    EXPECT_LE(std::fabs(total(z0) - before), 1e-5 * exchanged) << "step " << step << ", lag " << lag;
    // The budget's balance of the step closes (a volume of grains; nothing leaves the
    // basin) to the round-off of the content and the volume moved.
    const SEDVOL_RECORD& cur = sd.SEDVOLCUR(0);
    EXPECT_EQ(cur.EFFLUX, 0.0f);
    double store = 0.0;
    for (int k = 1; k <= 3; ++k) store += water_mass(r, k) / sd.SEDIMENT_DENSITY;
    EXPECT_LE(std::fabs(cur.BALANCE), 16.0 * std::ldexp(1.0, -24) * (store + cur.GROSS)) << "step " << step;
  }
  ASSERT_GT(exchanged, 0.0);
  // The fractions lag by ten times the bound the steps keep: the water is given back its share.
  ASSERT_GT(lags, 1e-4 * exchanged);
}

// A channel of 20 by 3 cells of 20 m, 4 m deep, 0.8 m/s: a flux string on the west
// column feeds it, a water-level string holds the east column; morphology off. Cell n
// of the first row is cell n.
std::unique_ptr<Model> channel(const std::string& cards) {
  auto m = sed_basin(20, 3, 20.0f, 4.0f, ONE_CLASS + "MORPH_ACCEL_FACTOR 0\n" + cards, 1.0f, [](Model& mm) {
    Q_STR_RECORD& q = FLUX_ALLOC(mm.bnd);
    set_cells(q, {1, 21, 41});
    q.QTYPE = 1;
    q.QCONST = 3.2f * 60.0f;
    H_STR_RECORD& h = SINGLEWSE_ALLOC(mm.bnd);
    set_cells(h, {20, 40, 60});
  });
  Model& r = *m;
  std::vector<int> east;
  for (int c : {20, 40, 60}) east.push_back(r.geo.CELL2CELL(2, c));
  prescribe_flow(
      r,
      [&](int i) { return i <= r.geo.NCELLS || std::find(east.begin(), east.end(), i) != east.end() ? 3.2f : 0.0f; },
      [](int) { return 0.0f; });
  for (int i = 1; i <= r.geo.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  return m;
}

void run_intervals(Model& m, int n, float T) {
  for (int k = 0; k < n; ++k) sed_interval(m, T);
}

}  // namespace

// van Rijn's (1984, 2007) total load of a current of U in h over sand of d (d90 = d):
// the critical velocity Ucr = 0.19 d^0.1 log10(4 h / d90) (0.1 to 0.5 mm), the mobility
// M = (U - Ucr) / sqrt((s - 1) g d), the bed load qb = 0.015 U h (d/h)^1.2 M^1.5 and the
// suspended load qs = 0.012 U d M^2.4 D*^-0.6, D* = d ((s - 1) g / nu^2)^(1/3); the
// capacity is rho_s (qb + qs) / (U h), in kg/m3.
double van_rijn_capacity(double h, double U, double d, double rhos, double rhow, double nu, double g) {
  const double s = rhos / rhow;
  const double dstar = d * std::cbrt((s - 1.0) * g / (nu * nu));
  const double ucr = 0.19 * std::pow(d, 0.1) * std::log10(4.0 * h / d);
  const double M = (U - ucr) / std::sqrt((s - 1.0) * g * d);
  const double qb = 0.015 * U * h * std::pow(d / h, 1.2) * std::pow(M, 1.5);
  const double qs = 0.012 * U * d * std::pow(M, 2.4) * std::pow(dstar, -0.6);
  return rhos * (qb + qs) / (U * h);
}

// Fed at capacity, a uniform channel settles at its capacity in every cell, and the bed
// does not move while morphology is off. The capacity is van Rijn's for 0.8 m/s in 4 m
// over 0.3 mm quartz (2650 kg/m3) in sea water of 1025 kg/m3 and 1.1812e-6 m2/s, g
// 9.81 m/s2: about 0.0596 kg/m3.
TEST(ExpSedMulti, a_uniform_channel_fed_at_capacity_carries_its_capacity) {
  auto m = channel("");
  Model& r = *m;
  // The water and the sand the formula is evaluated for are the channel's.
  ASSERT_EQ(r.sed.SEDIMENT_DENSITY, 2650.0f);
  ASSERT_EQ(r.flow.RHOW, 1025.0f);
  ASSERT_EQ(r.flow.VISKIN, 1.1812e-6f);
  ASSERT_EQ(r.flow.GRAV, 9.81f);
  const Array1<float> zb0 = r.geo.ZB;
  run_intervals(r, 150, 10.0f);
  const double cstar = van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81);
  ASSERT_NEAR(cstar, 0.0596, 0.0005);  // the arithmetic of the formula itself
  for (int i = 1; i <= r.geo.NCELLS; ++i) {
    EXPECT_NEAR(r.sed.CTSTARP(i, 1), cstar, 0.01 * cstar) << i;
    EXPECT_NEAR(r.sed.CTK(i, 1), cstar, 0.01 * cstar) << i;
    EXPECT_EQ(r.geo.ZB(i), zb0(i)) << i;
  }
}

// Clear water enters a channel whose adaptation length is L = 40 m: the steady upwind
// balance q (C[n-1] - C[n]) = (q / L) dx (C[n] - C*) gives C[n] / C* = 1 - (1 + dx/L)^-n.
TEST(ExpSedMulti, clear_water_adapts_to_capacity_as_the_upwind_closed_form) {
  auto m = channel("SEDIMENT_INFLOW_BC CLEAR_WATER\nADAPTATION_LENGTH_TOTAL 40\n");
  Model& r = *m;
  run_intervals(r, 300, 10.0f);
  const float cstar = r.sed.CTSTARP(10, 1);
  ASSERT_GT(cstar, 0.01f);
  for (int n = 1; n <= 19; ++n) {
    const double expected = 1.0 - std::pow(1.0 + 20.0 / 40.0, -n);
    EXPECT_NEAR(r.sed.CTK(n, 1) / cstar, expected, 0.01 * expected) << n;
  }
}

namespace {

// The balance of the step just run against its round-off, 16 eps (S + GROSS), S the
// content of the updated cells (one class), as the budget is checked through the
// program; and something moved.
void expect_step_closed(const Model& r) {
  const SED_DEF& s = r.sed;
  const SEDVOL_RECORD& cur = s.SEDVOLCUR(0);
  double store = 0.0;
  for (int i = 1; i <= r.geo.NCELLS; ++i)
    if (r.exp.ACTIVE(i, 3) != 0) store += s.CTK(i, 1) * r.exptrans.ADSS(i).VOL / (s.BTK(i, 1) * s.SEDIMENT_DENSITY);
  EXPECT_LE(std::fabs(cur.BALANCE), 16.0 * std::ldexp(1.0, -24) * (store + cur.GROSS));
  EXPECT_GT(cur.GROSS, 0.0f);
}

}  // namespace

// The budget of the clear-water channel with the bed moving at the flow's rate: no
// sediment comes in with the river (its ghosts hold 0), so the step's efflux is the
// outflow of the last updated column into the mouth's string cells, T q dy C(19) per
// row over rho_s with the prescribed q = 3.2 m2/s and the concentration the interval
// starts from (no diffusion: the eddy viscosity is 0), to the single precision of the
// three face fluxes; near the closed form C(19) = C* (1 - 1.5^-19) of the adapted
// water (1 %). The step closes to the round-off of its content S and the volume moved:
// 16 eps (S + GROSS), as the budget runs through the program.
TEST(ExpSedMulti, the_budget_of_a_clear_water_channel_takes_its_efflux_at_the_mouth) {
  auto m = channel("SEDIMENT_INFLOW_BC CLEAR_WATER\nADAPTATION_LENGTH_TOTAL 40\nMORPH_ACCEL_FACTOR 1\n"
                   "MORPH_START_TIME 0\nGLOBAL_SEDIMENT_BUDGET ON\n");
  Model& r = *m;
  const SED_DEF& s = r.sed;
  ASSERT_TRUE(s.GLOBAL_SEDIMENT_BUDGET);
  run_intervals(r, 300, 10.0f);
  const double T = 10.0, q = 3.2, dy = 20.0, rho = s.SEDIMENT_DENSITY;
  double by_hand = 0.0;
  for (int c : {19, 39, 59}) by_hand += T * q * dy * s.CTK(c, 1) / rho;
  sed_interval(r, 10.0f);
  const SEDVOL_RECORD& cur = s.SEDVOLCUR(0);
  EXPECT_NEAR(cur.EFFLUX, by_hand, 4.0 * std::ldexp(1.0, -24) * by_hand);
  const double cstar = s.CTSTARP(19, 1);
  EXPECT_NEAR(cur.EFFLUX, 3.0 * T * q * dy * cstar * (1.0 - std::pow(1.5, -19.0)) / rho, 0.01 * by_hand);
  expect_step_closed(r);
}

namespace {

// A 3 by 3 basin of 10 m cells, 2 m deep, one class, with the strings of `edit`;
// CTSTARP of cell i is i / 10 kg/m3 (ghosts included) and CTK is 0.
std::unique_ptr<Model> string_basin(const std::string& cards, const std::function<void(Model&)>& edit) {
  auto m = sed_basin(3, 3, 10.0f, 2.0f, ONE_CLASS + cards, 1.0f, edit);
  Model& r = *m;
  prescribe_flow(r, [](int) { return 0.0f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= r.geo.NCELLSD; ++i) {
    r.sed.CTSTARP(i, 1) = 0.1f * static_cast<float>(i);
    r.sed.CTK(i, 1) = 0.0f;
  }
  return m;
}

void level_string(Model& m, const std::vector<int>& cells) {
  H_STR_RECORD& h = SINGLEWSE_ALLOC(m.bnd);
  set_cells(h, cells);
}

void flux_string(Model& m, const std::vector<int>& cells) {
  Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
  set_cells(q, cells);
  q.QTYPE = 1;
  q.QCONST = 1.0f;
}

}  // namespace

// Water-level string cells: an entering side takes LF (0.5) times the capacity of the
// neighbour across the cell, or under "INFLOW_RATE" rate / (H UV) of that neighbour
// (2.65 kg/m/s / 1 m2/s = 2.65 kg/m3); leaving flow takes the interior neighbour's
// capacity; zero flow enters through east and north sides only. CTK follows CTSTARP.
TEST(ExpSedMulti, level_string_cells_take_their_inflow_from_across_the_cell) {
  struct Case {
    const char* what;
    int cell;        // the string cell (4 west, 6 east, 8 north of the middle cell 5)
    float q;         // unit discharge on both faces across the cell, x or y
    bool rate;       // "INFLOW_RATE"
    float expected;  // CTSTARP and CTK of the cell
  };
  const Case cases[] = {
      {"west, entering", 4, 1.0f, false, 0.5f * 0.5f},
      {"west, still: leaving", 4, 0.0f, false, 0.5f},
      {"west, leaving", 4, -1.0f, false, 0.5f},
      {"east, still: entering", 6, 0.0f, false, 0.5f * 0.5f},
      {"east, leaving", 6, 1.0f, false, 0.5f},
      {"north, entering", 8, -1.0f, false, 0.5f * 0.5f},
      {"north, leaving", 8, 1.0f, false, 0.5f},
      {"west, entering at a rate", 4, 1.0f, true, 2.65f},
      {"east, leaving at a rate", 6, 1.0f, true, 0.5f},
  };
  for (const Case& c : cases) {
    auto m = string_basin(c.rate ? "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 2.65\n"
                                 : "SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n",
                          [&](Model& mm) { level_string(mm, {c.cell}); });
    Model& r = *m;
    const bool y = c.cell == 8;
    const int far = y ? r.geo.CELL2CELL(1, c.cell) : r.geo.CELL2CELL(2, c.cell);
    for (int i : {c.cell, far}) (y ? r.exp.QY(i) : r.exp.QX(i)) = c.q;
    r.flow.H(5) = 2.0f;
    r.flow.UV(5) = 0.5f;
    ZSEDBND_EVAL_EXP(r);
    EXPECT_NEAR(r.sed.CTSTARP(c.cell, 1), c.expected, 1e-6f) << c.what;
    EXPECT_EQ(r.sed.CTK(c.cell, 1), r.sed.CTSTARP(c.cell, 1)) << c.what;
    for (int i = 1; i <= r.geo.NCELLS; ++i)
      if (i != c.cell) {
        EXPECT_FLOAT_EQ(r.sed.CTSTARP(i, 1), 0.1f * static_cast<float>(i)) << c.what << " " << i;
      }
  }
}

// A west flux string passes LF times its cells' capacity to the ghosts beyond them and
// keeps its own; a north one (on the ghosts beyond the north row) takes LF times the
// capacity of the row below. Clear water gives zeros.
TEST(ExpSedMulti, flux_strings_load_the_cell_upstream_of_their_face) {
  for (const char* lf : {"0.5", "0"}) {
    const float f = std::stof(lf);
    auto m = string_basin(std::string("SEDIMENT_INFLOW_LOADING_FACTOR ") + lf + "\n", [](Model& mm) {
      flux_string(mm, {1, 4, 7});
      flux_string(mm, {7, 8, 9});
    });
    Model& r = *m;
    ZSEDBND_EVAL_EXP(r);
    for (int c : {1, 4, 7}) {
      const int w = r.geo.CELL2CELL(4, c);
      EXPECT_NEAR(r.sed.CTSTARP(w, 1), f * 0.1f * c, 1e-6f) << c;
      EXPECT_EQ(r.sed.CTK(w, 1), r.sed.CTSTARP(w, 1));
      if (c != 7) {
        EXPECT_EQ(r.sed.CTK(c, 1), 0.0f) << c;
      }
    }
    const Q_STR_RECORD& north = r.bnd.Q_STR(2);
    for (int j = 1; j <= north.NCELLS; ++j) {
      const int gcell = north.CELLS(j), below = r.geo.CELL2CELL(3, gcell);
      ASSERT_GT(gcell, r.geo.NCELLS);
      EXPECT_NEAR(r.sed.CTK(gcell, 1), f * 0.1f * below, 1e-6f) << j;
    }
  }
}

// The bed of a water-level string cell follows its interior neighbour where the flow
// leaves: east outflow copies the west neighbour, east inflow keeps the bed, still water
// on a west string copies the east neighbour.
TEST(ExpSedMulti, the_bed_of_level_string_cells_follows_the_interior_where_the_flow_leaves) {
  struct Case {
    int cell;
    float qx;
    bool copies;
  };
  for (const Case& c : {Case{6, 1.0f, true}, Case{6, -1.0f, false}, Case{4, 0.0f, true}, Case{4, 1.0f, false}}) {
    auto m = string_basin("", [&](Model& mm) { level_string(mm, {c.cell}); });
    Model& r = *m;
    for (int i = 1; i <= r.geo.NCELLSD; ++i) r.exp.QX(i) = c.qx;
    r.geo.ZB(5) = -1.5f;
    const float own = r.geo.ZB(c.cell);
    ZBNDZB_EXP(r);
    EXPECT_EQ(r.geo.ZB(c.cell), c.copies ? -1.5f : own) << c.cell << " " << c.qx;
  }
}

// A channel with a moving bed gives the same concentrations and bed with one thread
// and with four.
TEST(ExpSedMulti, one_and_four_threads_give_the_same_bits) {
  std::vector<float> results[2];
  for (int t = 0; t < 2; ++t) {
    const int threads = omp_get_max_threads();
    omp_set_num_threads(t == 0 ? 1 : 4);
    auto m = channel("ADAPTATION_LENGTH_TOTAL 40\nSEDIMENT_INFLOW_LOADING_FACTOR 0.3\nMORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 0\n");
    run_intervals(*m, 20, 10.0f);
    omp_set_num_threads(threads);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      results[t].push_back(m->sed.CTK(i, 1));
      results[t].push_back(m->geo.ZB(i));
    }
  }
  EXPECT_EQ(results[0], results[1]);
}

namespace {

// A telescoping basin on the ".tel" text `text` (beds `depth` down at rest), through the
// run set-up and the sediment set-up of `cards`, then the telescoping explicit arrays
// with the strings `edit` adds.
std::unique_ptr<Model> tel_sed_basin(const std::string& text, const std::string& cards, float dt,
                                     const std::function<void(Model&)>& edit = {}) {
  auto m = sed_test::basin_of("expsedtel", "basin.tel", text, "");
  Model& r = *m;
  sed_test::sed_setup(r, cards);
  r.flow.HMIN = 0.05f;
  r.exp.hdry = 0.05f;
  r.exp.dtexp = dt;
  r.exp.extrapcoef = 1.0f;
  INITIALIZE_FLOW_ARRAYS_TEL(r);
  if (edit) edit(r);
  INITIALIZE_ACTIVITYARRAY_TEL(r);
  INITIALIZE_BC_TEL(r);
  INITIALIZE_TRANSPORT_TEL(r);
  r.flow.VIS.fill(0.0f);
  return m;
}

// Prescribed unit discharges of every face, with the cell velocities (the mean of the
// water through each pair of opposite sides over the cell's width), speeds and depths
// the capacity reads.
void prescribe_face_flow(Model& m, const std::function<float(int)>& qx, const std::function<float(int)>& qy) {
  const GEO_DEF& g = m.geo;
  EXP_TELESCOPING& t = m.exptel;
  FLOW_DEF& f = m.flow;
  for (int fc = 1; fc <= t.nxfaces; ++fc) t.XFACE_Q(fc) = t.XFACE_QN(fc) = qx(fc);
  for (int fc = 1; fc <= t.nyfaces; ++fc) t.YFACE_Q(fc) = t.YFACE_QN(fc) = qy(fc);
  for (int i = 1; i <= g.NCELLSD; ++i) m.exp.ETAN(i) = f.ETA(i);
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float h = f.ETA(i) - g.ZB(i);
    float ux = 0.0f, vy = 0.0f;
    for (int slot = 1; slot <= 8; ++slot) {
      const int fc = t.CELLFACES(slot, i);
      if (fc == 0) continue;
      const bool xf = slot >= 3 && slot <= 4 ? true : slot >= 7;
      if (xf) ux += t.XFACE_QN(fc) * t.XFACE_LENGTH(fc);
      else vy += t.YFACE_QN(fc) * t.YFACE_LENGTH(fc);
    }
    f.H(i) = h;
    f.U(i) = 0.5f * ux / g.DY(i) / h;
    f.V(i) = 0.5f * vy / g.DX(i) / h;
    f.UV(i) = std::hypot(f.U(i), f.V(i));
    f.IWET(i) = 1;
  }
}

// One sediment interval of T seconds over the prescribed face flow, as the driver runs it.
void tel_sed_interval(Model& m, float T) {
  EXP_TELESCOPING& t = m.exptel;
  for (int fc = 1; fc <= t.nxfaces; ++fc) t.XSEDTRANSQ(fc) = t.XFACE_QN(fc) * T;
  for (int fc = 1; fc <= t.nyfaces; ++fc) t.YSEDTRANSQ(fc) = t.YFACE_QN(fc) * T;
  m.exptrans.tsed = T;
  SED_EXP_TEL(m);
  for (int fc = 1; fc <= t.nxfaces; ++fc) t.XSEDTRANSQ(fc) = 0.0f;
  for (int fc = 1; fc <= t.nyfaces; ++fc) t.YSEDTRANSQ(fc) = 0.0f;
  m.exptrans.tsed = 0.0f;
}

// A closed telescoping basin of 6 by 4 cells of 20 m, the middle two columns split into
// cells of 10 m, 2 m deep, under the gyre psi = 40 m3/s sin(pi x / X) sin(pi y / Y): the
// water through a face is the difference of psi at its two ends, so every cell, split
// or not, keeps its water and no water crosses the walls. Starting clear, with eddy
// diffusion on (0.5 m2/s), the sediment the water takes up is what the bed gives, to 1e-5 of the
// mass exchanged; `threads` sets the thread count of the run.
std::vector<float> tel_gyre(int threads, float bed, double* imbalance, double* exchanged_out) {
  const int saved = omp_get_max_threads();
  omp_set_num_threads(threads);
  const int nx = 6, ny = 4;
  const float unit = 10.0f, X = 2 * nx * unit, Y = 2 * ny * unit;
  auto m = tel_sed_basin(tel_text_of("gyre", patch_leaves(nx, ny, 2, 4), 2 * nx, 2 * ny, unit,
                                     [](std::size_t) { return 2.0f; }),
                         ONE_CLASS + "MORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 0\n", 1.0f);
  Model& r = *m;
  GEO_DEF& g = r.geo;
  const EXP_TELESCOPING& t = r.exptel;
  const int nc = g.NCELLS;
  bed_at(r, bed);
  const auto psi = [&](float x, float y) {
    return 40.0f * std::sin(3.14159265f * x / X) * std::sin(3.14159265f * y / Y);
  };
  // The common stretch of the sides of two cells.
  const auto overlap = [](float c1, float h1, float c2, float h2) {
    return std::pair<float, float>{std::max(c1 - h1, c2 - h2), std::min(c1 + h1, c2 + h2)};
  };
  prescribe_face_flow(
      r,
      [&](int fc) {
        const int e = t.XFACE_CELLS(1, fc), w = t.XFACE_CELLS(2, fc);
        if (e > nc || w > nc || e == 0 || w == 0) return 0.0f;
        const float x = g.X(e) - 0.5f * g.DX(e);
        const auto [y0, y1] = overlap(g.Y(e), 0.5f * g.DY(e), g.Y(w), 0.5f * g.DY(w));
        return -(psi(x, y1) - psi(x, y0)) / t.XFACE_LENGTH(fc);
      },
      [&](int fc) {
        const int n = t.YFACE_CELLS(1, fc), s = t.YFACE_CELLS(2, fc);
        if (n > nc || s > nc || n == 0 || s == 0) return 0.0f;
        const float y = g.Y(n) - 0.5f * g.DY(n);
        const auto [x0, x1] = overlap(g.X(n), 0.5f * g.DX(n), g.X(s), 0.5f * g.DX(s));
        return (psi(x1, y) - psi(x0, y)) / t.YFACE_LENGTH(fc);
      });
  for (int i = 1; i <= nc; ++i) r.flow.VIS(i) = 0.5f;
  for (int i = 1; i <= g.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  const std::vector<double> z0 = bed_levels(r);
  double exchanged = 0.0;
  const double before = water_mass(r, 1) + bed_mass(r, z0);
  for (int step = 1; step <= 40; ++step) {
    const std::vector<double> z_step = bed_levels(r);
    tel_sed_interval(r, 5.0f);
    exchanged += bed_mass(r, z_step, true);
  }
  *imbalance = water_mass(r, 1) + bed_mass(r, z0) - before;
  *exchanged_out = exchanged;
  omp_set_num_threads(saved);
  std::vector<float> out;
  for (int i = 1; i <= nc; ++i) {
    out.push_back(r.sed.CTK(i, 1));
    out.push_back(g.ZB(i));
  }
  return out;
}

}  // namespace

TEST(ExpSedMulti, a_closed_telescoping_gyre_shares_its_sediment_between_water_and_bed) {
  for (float bed : {-4.0f, -8.0f}) {
    double imbalance = 0.0, exchanged = 0.0;
    const std::vector<float> one = tel_gyre(1, bed, &imbalance, &exchanged);
    ASSERT_GT(exchanged, 0.0) << "bed " << bed;
    EXPECT_LT(std::fabs(imbalance), 1e-5 * exchanged) << "bed " << bed << " exchanged " << exchanged;
    if (bed != -8.0f) continue;
    double imbalance4 = 0.0, exchanged4 = 0.0;
    const std::vector<float> four = tel_gyre(4, bed, &imbalance4, &exchanged4);
    EXPECT_EQ(one, four) << "one and four threads";
  }
}

// Clear water enters a telescoping channel of 20 m cells, 4 m deep, whose columns 4 to 6
// are split into cells of 10 m, at 0.8 m/s from a clear ghost column, adaptation length
// L = 40 m. The steady upwind balance of each cell, q (C_in - C) = (q / L) dx (C - C*),
// gives C / C* = 1 - prod_k (1 + dx_k / L)^-1 over the cells from the inflow to it,
// split ones included (both halves of a split column are fed alike).
TEST(ExpSedMulti, clear_water_on_a_telescoping_channel_adapts_as_the_upwind_product) {
  const int nx = 12;
  const float unit = 10.0f, L = 40.0f;
  auto m = tel_sed_basin(tel_text_of("channel", patch_leaves(nx, 1, 3, 6), 2 * nx, 2, unit,
                                     [](std::size_t) { return 4.0f; }),
                         ONE_CLASS + "MORPH_ACCEL_FACTOR 0\nADAPTATION_LENGTH_TOTAL 40\n", 1.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  const int nc = g.NCELLS;
  prescribe_face_flow(r, [](int) { return 3.2f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= g.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  for (int k = 0; k < 300; ++k) tel_sed_interval(r, 10.0f);
  const float cstar = r.sed.CTSTARP(1, 1);
  ASSERT_GT(cstar, 0.01f);
  for (int i = 1; i <= nc; ++i) {
    double prod = 1.0;
    for (int j = 1; j <= nc; ++j) {
      // The cells crossed by a line along the channel through the lower half of cell i.
      const float y = g.Y(i) - 0.25f * g.DY(i);
      const bool in_row = std::fabs(g.Y(j) - y) < 0.5f * g.DY(j);
      if (in_row && g.X(j) <= g.X(i)) prod /= 1.0 + g.DX(j) / L;
    }
    const double expected = 1.0 - prod;
    EXPECT_NEAR(r.sed.CTSTARP(i, 1), cstar, 1e-3f * cstar) << i;
    EXPECT_NEAR(r.sed.CTK(i, 1) / cstar, expected, 0.01 * expected) << i;
  }
}

namespace {

namespace fs = std::filesystem;

// ---- The implicit step on the same channels ----

// The uniform channel through the program with the implicit solver: 20 by 3 cells of
// 20 m, bed at -4 m, 192 m3/s (3.2 m2/s) in at the west column, the level held at 0 at
// the east column, so 4 m deep at 0.8 m/s. Eddy viscosity off (constant, 0), so that
// neither flow nor sediment diffuses and the implicit step advects upwind; Manning's n
// 0.003, so that the level falls by (n U)^2 / h^(4/3) = 9e-7 of the length, 0.4 mm or
// 1e-4 of the depth over the channel, and the flow is uniform as in the prescribed
// channel. The last of two hours: levels, speeds, concentrations and capacities of
// every cell.
struct ImplicitChannel {
  ProcessResult r;
  std::vector<double> eta, speed, C, Cstar;
};

ImplicitChannel implicit_channel(const std::string& sed_cards, const std::string& grid = "",
                                 const std::string& bid = "", float discharge = 192.0f) {
  const fs::path dir = scratch_dir("expsedimp");
  const int nx = 20, ny = 3;
  if (grid.empty()) {
    write_file(dir / "ch.cart", cart_text(nx, ny, 20.0f, std::vector<std::vector<float>>(ny, std::vector<float>(nx, 4.0f))));
    std::ostringstream b;
    b << "2\n" << ny << "\n";
    for (int j = 0; j < ny; ++j) b << j * nx + 1 << "\n";
    b << ny << "\n";
    for (int j = 1; j <= ny; ++j) b << j * nx << "\n";
    write_file(dir / "ch.bid", b.str());
  } else {
    write_file(dir / "ch.tel", grid);
    write_file(dir / "ch.bid", bid);
  }
  write_file(dir / "ch.tavcards",
             std::string("GRID_FILE ") + (grid.empty() ? "ch.cart" : "ch.tel") +
                 "\nSOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 60 sec\nSIMULATION_DURATION 2 hrs\n"
                 "DURATION_RAMP 0.25 hrs\nMANNINGS_N_CONSTANT 0.003\nTURBULENCE_MODEL CONSTANT\n"
                 "EDDY_VISCOSITY_CONSTANT 0.0\nUSE_WALL_FRICTION OFF\n" +
                 sed_test::WATER +
                 "GLOBAL_SUPER_FILES ON\nTIME_LIST_1 1 2 2 1 hrs\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
                 "SED_OUT_TIMES_LIST 1\nCONC_OUTPUT ON\nCAPACITY_OUTPUT ON\n"
                 "CALC_SEDIMENT_TRANSPORT ON\n" +
                 ONE_CLASS + "MORPH_ACCEL_FACTOR 0\n" + sed_cards +
                 "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE " + std::to_string(discharge) + "\nFLUX_UNITS m^3/s/boundary\n"
                 "FLUX_END\nBOUNDARY_END\nBOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\n"
                 "WSE_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  ImplicitChannel run;
  run.r = run_tav({"ch.tavcards"}, dir);
  const auto last = [&](const char* name) {
    const fs::path p = dir / name;
    if (!fs::exists(p)) return std::vector<double>{};
    const auto steps = dataset_steps(read_file(p));
    return steps.empty() ? std::vector<double>{} : steps.back();
  };
  run.eta = last("ch_eta.dat");
  const std::vector<double> vel = last("ch_vel.dat");
  for (std::size_t k = 0; k + 1 < vel.size(); k += 2) run.speed.push_back(std::hypot(vel[k], vel[k + 1]));
  run.C = last("ch_Ct.dat");
  run.Cstar = last("ch_Ctstar.dat");
  if (run.r.status == 0) fs::remove_all(dir);
  return run;
}

}  // namespace

// Fed at capacity, the implicit step carries the capacity of 0.8 m/s in 4 m through
// the uniform channel as the explicit step does: capacity and concentration of every
// cell at the hand value and at the explicit run's, each within 1 %. Van Rijn's and
// the Lund-VORK capacity (rho_s (qb + qs) / (U h) of the second transcription of the
// formula, ripple roughness, no waves).
TEST(ExpSedMulti, the_implicit_step_carries_the_capacity_of_the_uniform_channel_as_the_explicit_one) {
  const LvRef lv = lundvork_reference(9.81, 0, 0, 0, 0.8, 4.0, 0.0003, 0, 1.1812e-6, 1025.0, 2650.0, 1, 0.0);
  struct Formula {
    const char* card;
    double cstar;
  } const formulas[] = {{"VAN_RIJN", van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81)},
                        {"LUND-VORK", 2650.0 * (lv.qb + lv.qs) / (0.8 * 4.0)}};
  for (const Formula& fm : formulas) {
    SCOPED_TRACE(fm.card);
    const std::string cards = std::string("TRANSPORT_FORMULA ") + fm.card + "\n";
    const ImplicitChannel imp = implicit_channel(cards);
    ASSERT_EQ(imp.r.status, 0) << imp.r.out;
    ASSERT_EQ(imp.C.size(), 60u) << imp.r.out;
    ASSERT_EQ(imp.Cstar.size(), 60u);
    ASSERT_EQ(imp.speed.size(), 60u);
    auto m = channel(cards);
    Model& r = *m;
    run_intervals(r, 150, 10.0f);
    const double cstar = fm.cstar;
    ASSERT_GT(cstar, 1e-3);
    for (int i = 1; i <= 60; ++i) {
      const std::size_t p = static_cast<std::size_t>(i - 1);
      // The flow the hand value is for: 4 m at 0.8 m/s.
      EXPECT_NEAR(imp.eta[p] + 4.0, 4.0, 1e-3) << i;
      EXPECT_NEAR(imp.speed[p], 0.8, 1e-3) << i;
      EXPECT_NEAR(imp.Cstar[p], cstar, 0.01 * cstar) << i;
      EXPECT_NEAR(imp.C[p], cstar, 0.01 * cstar) << i;
      EXPECT_NEAR(r.sed.CTK(i, 1), cstar, 0.01 * cstar) << i;
      EXPECT_NEAR(imp.C[p], r.sed.CTK(i, 1), 0.01 * r.sed.CTK(i, 1)) << i;
    }
  }
}

// Clear water enters the channel whose adaptation length is L. Without diffusion, the
// steady balance of cell n, fully implicit and upwind like the explicit one at steady
// state, is q (C[n-1] - C[n]) = (q / L) dx (C[n] - C*):
//   C[n] = (C[n-1] + (dx / L) C*) / (1 + dx / L),  C[n] / C* = 1 - (1 + dx / L)^-n,
// the same discrete law for both steps. Each step follows it (1 %), and the implicit
// concentrations are the explicit ones (1 %). With dx / L = 0.01 the law is the
// continuous 1 - exp(-x / L) at the cell's downstream face x = n dx to within
// (x dx / 2 L^2) e^(-x/L) / (1 - e^(-x/L)) <= dx / 2 L = 0.5 % of it, so both steps
// follow that too (1 %).
TEST(ExpSedMulti, the_implicit_step_adapts_clear_water_by_the_same_upwind_law_as_the_explicit_one) {
  const double dx = 20.0;
  for (const char* length : {"40", "2000"}) {
    SCOPED_TRACE(length);
    const double L = std::stod(length);
    const std::string cards = std::string("SEDIMENT_INFLOW_BC CLEAR_WATER\nADAPTATION_LENGTH_TOTAL ") + length + "\n";
    const ImplicitChannel imp = implicit_channel(cards);
    ASSERT_EQ(imp.r.status, 0) << imp.r.out;
    ASSERT_EQ(imp.C.size(), 60u) << imp.r.out;
    auto m = channel(cards);
    Model& r = *m;
    run_intervals(r, 300, 10.0f);
    const double cstar = van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81);
    const bool fine = dx / L < 0.02;
    for (int j = 0; j < 3; ++j)
      for (int n = 1; n <= 19; ++n) {
        const int i = j * 20 + n;
        const std::size_t p = static_cast<std::size_t>(i - 1);
        const double law = 1.0 - std::pow(1.0 + dx / L, -n);
        EXPECT_NEAR(imp.Cstar[p], cstar, 0.01 * cstar) << i;
        EXPECT_NEAR(imp.C[p] / imp.Cstar[p], law, 0.01 * law) << "implicit, cell " << i;
        EXPECT_NEAR(r.sed.CTK(i, 1) / r.sed.CTSTARP(i, 1), law, 0.01 * law) << "explicit, cell " << i;
        EXPECT_NEAR(imp.C[p], r.sed.CTK(i, 1), 0.01 * r.sed.CTK(i, 1)) << "cell " << i;
        if (!fine) continue;
        const double cont = 1.0 - std::exp(-n * dx / L);
        EXPECT_NEAR(imp.C[p] / imp.Cstar[p], cont, 0.01 * cont) << "implicit, cell " << i;
        EXPECT_NEAR(r.sed.CTK(i, 1) / r.sed.CTSTARP(i, 1), cont, 0.01 * cont) << "explicit, cell " << i;
      }
  }
}

// The same clear water through the implicit step on a telescoping channel of two rows
// of 20 m cells, 4 m deep, whose columns 4 to 6 are split into cells of 10 m, 128 m3/s
// (3.2 m2/s) in at the west column and the level held at the east one, L = 40 m: the
// steady implicit upwind balance of every cell is that of the explicit one, so
// C / C* = 1 - prod_k (1 + dx_k / L)^-1 over the cells from the inflow to it, split ones
// included (both halves of a split column are fed alike), within 1 %, and the explicit
// step's concentrations on the same grid (1 %).
TEST(ExpSedMulti, the_implicit_step_adapts_clear_water_on_a_telescoping_channel_as_the_upwind_product) {
  const int nx = 12, ny = 2;
  const double L = 40.0, unit = 10.0;
  const std::vector<TelLeaf> leaves = patch_leaves(nx, ny, 3, 6);
  const int nc = static_cast<int>(leaves.size()), row = nc / ny;
  const std::string bid = "2\n2\n1\n" + std::to_string(row + 1) + "\n2\n" + std::to_string(row) + "\n" +
                          std::to_string(nc) + "\n";
  const ImplicitChannel imp =
      implicit_channel("SEDIMENT_INFLOW_BC CLEAR_WATER\nADAPTATION_LENGTH_TOTAL 40\n",
                       tel_text_of("channel", leaves, 2 * nx, 2 * ny, static_cast<float>(unit),
                                   [](std::size_t) { return 4.0f; }),
                       bid, 128.0f);
  ASSERT_EQ(imp.r.status, 0) << imp.r.out;
  ASSERT_EQ(imp.C.size(), static_cast<std::size_t>(nc)) << imp.r.out;
  // The explicit step on the same grid under the prescribed flow, fed clear water from
  // the ghosts of the west edge.
  auto m = tel_sed_basin(tel_text_of("channel", leaves, 2 * nx, 2 * ny, static_cast<float>(unit),
                                     [](std::size_t) { return 4.0f; }),
                         ONE_CLASS + "MORPH_ACCEL_FACTOR 0\nADAPTATION_LENGTH_TOTAL 40\n", 1.0f);
  Model& r = *m;
  ASSERT_EQ(r.geo.NCELLS, nc);
  prescribe_face_flow(r, [](int) { return 3.2f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= r.geo.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  for (int k = 0; k < 300; ++k) tel_sed_interval(r, 10.0f);
  const double cstar = van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81);
  for (int i = 1; i <= nc; ++i) {
    EXPECT_NEAR(imp.C[static_cast<std::size_t>(i - 1)], r.sed.CTK(i, 1), 0.01 * r.sed.CTK(i, 1)) << "cell " << i;
    const TelLeaf& a = leaves[static_cast<std::size_t>(i - 1)];
    double prod = 1.0;
    for (const TelLeaf& b : leaves) {
      // The cells crossed by a line along the channel through the lowest fine unit of
      // cell i, from the inflow to it.
      const bool in_row = b.y <= a.y && a.y < b.y + b.s;
      if (in_row && b.x <= a.x) prod /= 1.0 + b.s * unit / L;
    }
    const double expected = 1.0 - prod;
    const std::size_t p = static_cast<std::size_t>(i - 1);
    EXPECT_NEAR(imp.Cstar[p], cstar, 0.01 * cstar) << i;
    EXPECT_NEAR(imp.C[p] / imp.Cstar[p], expected, 0.01 * expected) << i;
  }
}

namespace {

// Nine cells of 20 m, 2 m deep, the centre one split into four of 10 m: cells 1 to 3
// the south row, 4 west and 9 east of the centre, 5 to 8 the small cells (south-west,
// south-east, north-west, north-east), 10 to 12 the north row. So the first neighbour
// east of cell 4 is 7 (the northern half of its east side), west of 9 is 6, north of 2
// is 5 and south of 11 is 8. With the water-level and flux strings of `edit`, still
// water and CTSTARP of cell i = i / 10 kg/m3 (ghosts included), CTK 0.
std::unique_ptr<Model> tel_string_basin(const std::string& cards, const std::function<void(Model&)>& edit,
                                        const std::string& text = "") {
  auto m = tel_sed_basin(text.empty() ? tel_text_of("refined centre", patch_leaves(3, 3, 1, 2, 1, 2), 6, 6, 10.0f,
                                                    [](std::size_t) { return 2.0f; })
                                      : text,
                         ONE_CLASS + cards, 1.0f, edit);
  Model& r = *m;
  prescribe_face_flow(r, [](int) { return 0.0f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= r.geo.NCELLSD; ++i) {
    r.flow.H(i) = 2.0f;
    r.flow.UV(i) = 0.5f;  // H UV = 1 m2/s
    r.sed.CTSTARP(i, 1) = 0.1f * static_cast<float>(i);
    r.sed.CTK(i, 1) = 0.0f;
  }
  return m;
}

}  // namespace

// Water-level string cells of a telescoping grid. Each open side (west, east, south,
// north in turn, the last deciding) takes the capacity of the updated cell opposite it
// (its first neighbour there), times LF = 0.5 for entering flow (zero flow leaves); a
// corner whose opposite cell is a string cell takes the mean of the two cells opposite
// its two open sides; a cell with no open side, or whose only open sides face ghosts
// across it, keeps its capacity. Under "INFLOW_RATE" an entering side (zero flow enters
// through east and north) takes rate / (H UV) of the cell opposite
// (2.65 / 1 = 2.65 kg/m3; nothing from still water), the later side of a corner
// deciding; without one the cell takes the capacity of the interior cell across its
// first open side, or keeps its own. CTK follows CTSTARP.
TEST(ExpSedMulti, telescoping_level_string_cells_take_their_values_from_across_the_cell) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> strings;
    int cell;
    float qx, qy;
    bool rate;
    float expected;
    bool passage = false;  // a row of one cell between two ghosts
    int still = 0;         // a cell whose water stands still
    int faster = 0;        // a cell of H UV = 2 m2/s
  };
  const Case cases[] = {
      {"west, entering", {{4}}, 4, 1.0f, 0.0f, false, 0.5f * 0.7f},
      {"west, still: leaving", {{4}}, 4, 0.0f, 0.0f, false, 0.7f},
      {"west, leaving", {{4}}, 4, -1.0f, 0.0f, false, 0.7f},
      {"east, entering", {{9}}, 9, -1.0f, 0.0f, false, 0.5f * 0.6f},
      {"east, still: leaving", {{9}}, 9, 0.0f, 0.0f, false, 0.6f},
      {"south, entering", {{2}}, 2, 0.0f, 1.0f, false, 0.5f * 0.5f},
      {"south, leaving", {{2}}, 2, 0.0f, -1.0f, false, 0.5f},
      {"north, entering", {{11}}, 11, 0.0f, -1.0f, false, 0.5f * 0.8f},
      {"north, still: leaving", {{11}}, 11, 0.0f, 0.0f, false, 0.8f},
      {"corner between two string cells: their mean", {{1, 2, 4}}, 1, 1.0f, 1.0f, false, 0.5f * (0.2f + 0.4f)},
      {"corner of a west string: the south side's mean replaces the west side's value", {{1, 4}}, 1, 1.0f, 0.0f,
       false, 0.5f * (0.2f + 0.4f)},
      {"no open side", {{5}}, 5, 1.0f, 1.0f, false, 0.5f},
      {"ghosts across a passage", {{2}}, 2, 1.0f, 0.0f, false, 0.2f, true},
      {"west, entering at a rate", {{4}}, 4, 1.0f, 0.0f, true, 2.65f},
      {"east, still: entering at a rate", {{9}}, 9, 0.0f, 0.0f, true, 2.65f},
      {"corner entering on both sides at a rate: the south side last", {{1}}, 1, 1.0f, 1.0f, true, 1.325f, false, 0, 4},
      {"west, leaving at a rate: the interior cell's capacity", {{4}}, 4, -1.0f, 0.0f, true, 0.7f},
      {"no open side at a rate", {{5}}, 5, 1.0f, 1.0f, true, 0.5f},
      {"west, entering at a rate from still water", {{4}}, 4, 1.0f, 0.0f, true, 0.0f, false, 7},
  };
  for (const Case& c : cases) {
    auto m = tel_string_basin(
        c.rate ? "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 2.65\n"
               : "SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n",
        [&](Model& mm) {
          for (const std::vector<int>& s : c.strings) level_string(mm, s);
        },
        c.passage ? uniform_tel_text(1, 3, 20.0f) : "");
    Model& r = *m;
    const int nc = r.geo.NCELLS;
    r.flow.U(c.cell) = c.qx / r.flow.H(c.cell);
    r.flow.V(c.cell) = c.qy / r.flow.H(c.cell);
    if (c.still != 0) r.flow.UV(c.still) = 0.0f;
    if (c.faster != 0) r.flow.UV(c.faster) = 1.0f;
    ZSEDBND_EVAL_EXP_TEL(r);
    EXPECT_NEAR(r.sed.CTSTARP(c.cell, 1), c.expected, 1e-6f) << c.what;
    std::vector<int> on_strings;
    for (const std::vector<int>& s : c.strings) on_strings.insert(on_strings.end(), s.begin(), s.end());
    for (int i : on_strings) EXPECT_EQ(r.sed.CTK(i, 1), r.sed.CTSTARP(i, 1)) << c.what << ", cell " << i;
    for (int i = 1; i <= nc; ++i)
      if (std::find(on_strings.begin(), on_strings.end(), i) == on_strings.end()) {
        EXPECT_FLOAT_EQ(r.sed.CTSTARP(i, 1), 0.1f * static_cast<float>(i)) << c.what << ", cell " << i;
        EXPECT_EQ(r.sed.CTK(i, 1), 0.0f) << c.what << ", cell " << i;
      }
  }
}

// Flux strings of a telescoping grid on each side: the ghost beyond the string's face
// (upstream of it for inflow) takes LF times the capacity of the string cell, and CTK
// with it; the string cell keeps its capacity and concentration. Clear water gives
// zeros.
TEST(ExpSedMulti, telescoping_flux_strings_load_the_ghost_beyond_their_face) {
  struct Side {
    int cell, slot;  // the string's cell and the CELLMAP slot of the side it lies on
  };
  const Side sides[] = {{4, 7}, {9, 3}, {2, 5}, {11, 1}};
  for (const char* lf : {"0.5", "0"}) {
    const float f = std::stof(lf);
    auto m = tel_string_basin(std::string("SEDIMENT_INFLOW_LOADING_FACTOR ") + lf + "\n", [&](Model& mm) {
      for (const Side& s : sides) flux_string(mm, {s.cell});
    });
    Model& r = *m;
    ZSEDBND_EVAL_EXP_TEL(r);
    std::vector<int> ghosts;
    for (const Side& s : sides) {
      const int g = r.exptel.CELLMAP(s.slot, s.cell);
      ASSERT_GT(g, r.geo.NCELLS) << s.cell;
      ghosts.push_back(g);
      EXPECT_NEAR(r.sed.CTSTARP(g, 1), f * 0.1f * s.cell, 1e-6f) << "ghost of cell " << s.cell << ", LF " << lf;
      EXPECT_EQ(r.sed.CTK(g, 1), r.sed.CTSTARP(g, 1)) << "ghost of cell " << s.cell;
    }
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      if (std::find(ghosts.begin(), ghosts.end(), i) != ghosts.end()) continue;
      EXPECT_FLOAT_EQ(r.sed.CTSTARP(i, 1), 0.1f * static_cast<float>(i)) << "cell " << i << ", LF " << lf;
      EXPECT_EQ(r.sed.CTK(i, 1), 0.0f) << "cell " << i << ", LF " << lf;
    }
  }
}

// A telescoping channel of two rows of 20 m cells, 4 m deep, columns 4 to 6 split into
// cells of 10 m, at 0.8 m/s, fed at capacity by a flux string on the west column and
// held by a water-level string on the east one: the sediment the string brings in
// through its faces keeps every cell at van Rijn's capacity (1 %).
TEST(ExpSedMulti, a_telescoping_channel_fed_at_capacity_by_a_flux_string_carries_its_capacity) {
  const int nx = 12, ny = 2;
  const int row = static_cast<int>(patch_leaves(nx, ny, 3, 6).size()) / ny;
  auto m = tel_sed_basin(tel_text_of("channel", patch_leaves(nx, ny, 3, 6), 2 * nx, 2 * ny, 10.0f,
                                     [](std::size_t) { return 4.0f; }),
                         ONE_CLASS + "MORPH_ACCEL_FACTOR 0\n", 1.0f, [&](Model& mm) {
                           flux_string(mm, {1, row + 1});
                           level_string(mm, {row, 2 * row});
                         });
  Model& r = *m;
  prescribe_face_flow(r, [](int) { return 3.2f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= r.geo.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  for (int k = 0; k < 150; ++k) tel_sed_interval(r, 10.0f);
  const double cstar = van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81);
  for (int i = 1; i <= r.geo.NCELLS; ++i) {
    EXPECT_NEAR(r.sed.CTSTARP(i, 1), cstar, 0.01 * cstar) << i;
    EXPECT_NEAR(r.sed.CTK(i, 1), cstar, 0.01 * cstar) << i;
  }
}

// Diffusion on a telescoping row of three 10 m cells, 2 m deep, in still water, eddy
// viscosity 0.5 m2/s: 1 kg/m3 in the west cell, clear water in the others and 5 kg/m3
// in every ghost. Through an open face one interval of T = 10 s passes
// T K A dC / d = 10 * 0.5 * 20 * 1 / 10 = 10 kg, 0.05 kg/m3 of each 200 m3 cell; a
// wall or dry face between the cells passes nothing, and no face to a ghost passes any,
// whether or not its wall flag is set.
TEST(ExpSedMulti, telescoping_diffusion_passes_no_wall_dry_face_or_face_to_a_ghost) {
  struct Case {
    const char* what;
    bool wall, dry, ghost_faces_open;
    float c1, c2;
  };
  const Case cases[] = {{"open face", false, false, false, 0.95f, 0.05f},
                        {"wall face", true, false, false, 1.0f, 0.0f},
                        {"dry face", false, true, false, 1.0f, 0.0f},
                        {"faces to ghosts without the wall flag", false, false, true, 0.95f, 0.05f}};
  for (const Case& c : cases) {
    auto m = tel_sed_basin(uniform_tel_text(3, 1, 10.0f), ONE_CLASS + "MORPH_ACCEL_FACTOR 0\n", 1.0f);
    Model& r = *m;
    EXP_TELESCOPING& t = r.exptel;
    const int nc = r.geo.NCELLS;
    ASSERT_EQ(nc, 3);
    prescribe_face_flow(r, [](int) { return 0.0f; }, [](int) { return 0.0f; });
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      r.flow.VIS(i) = 0.5f;
      r.sed.CTK(i, 1) = i > nc ? 5.0f : 0.0f;
    }
    r.sed.CTK(1, 1) = 1.0f;
    int between = 0;
    for (int f = 1; f <= t.nxfaces; ++f)
      if (t.XFACE_CELLS(1, f) == 2 && t.XFACE_CELLS(2, f) == 1) between = f;
    ASSERT_GT(between, 0);
    if (c.wall) t.XFACE_WALL(between) = 1;
    if (c.dry) t.XFACE_WET(between) = 0;
    if (c.ghost_faces_open) {
      for (int f = 1; f <= t.nxfaces; ++f)
        if (t.XFACE_CELLS(1, f) > nc || t.XFACE_CELLS(2, f) > nc) t.XFACE_WALL(f) = 0;
      for (int f = 1; f <= t.nyfaces; ++f)
        if (t.YFACE_CELLS(1, f) > nc || t.YFACE_CELLS(2, f) > nc) t.YFACE_WALL(f) = 0;
    }
    tel_sed_interval(r, 10.0f);
    EXPECT_NEAR(r.sed.CTK(1, 1), c.c1, 1e-6f) << c.what;
    EXPECT_NEAR(r.sed.CTK(2, 1), c.c2, 1e-6f) << c.what;
    EXPECT_EQ(r.sed.CTK(3, 1), 0.0f) << c.what;
  }
}

namespace {

// The bed change of cell n of the clear-water channel (L = 40 m, dx / L = 0.5) in
// steady adaptation over an interval T with morphological factor M: the bed gives what
// the water lacks of its capacity, C* - C[n] = C* (1 + dx/L)^-n, at the rate U h / L,
//   dZB[n] = -M T (U h / L) C* (1 + dx/L)^-n / ((1 - p) rho_s),  p = 0.4.
double clear_water_bed_change(double M, double T, int n) {
  const double cstar = van_rijn_capacity(4.0, 0.8, 0.0003, 2650.0, 1025.0, 1.1812e-6, 9.81);
  return -M * T * (3.2 / 40.0) * cstar * std::pow(1.5, -n) / (0.6 * 2650.0);
}

const std::string CLEAR_CHANNEL =
    "SEDIMENT_INFLOW_BC CLEAR_WATER\nADAPTATION_LENGTH_TOTAL 40\nSEDIMENT_POROSITY 0.4\nMORPH_START_TIME 1 hours\n";

}  // namespace

// Before the morphology start time no bed change is formed and the bed stays as it is
// to the bit, however long the water adapts; from the start on, every interval moves it
// by the change of its own length: by hand at the first cell (2 %: capacity and
// concentration each within 1 %), and twice that over an interval twice as long.
TEST(ExpSedMulti, the_bed_waits_for_the_morphology_start_then_moves_by_each_interval) {
  auto m = channel(CLEAR_CHANNEL + "MORPH_ACCEL_FACTOR 10\n");
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  const Array1<float> zb0 = g.ZB;
  r.time.SIM_TIME_HOURS = 0.99f;
  run_intervals(r, 300, 10.0f);
  EXPECT_FALSE(r.sed.MORPH_ACTIVE);
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_EQ(g.ZB(i), zb0(i)) << i;
    EXPECT_EQ(r.sed.DZB(i), 0.0f) << i;
  }
  r.time.SIM_TIME_HOURS = 1.0f;
  sed_interval(r, 10.0f);
  EXPECT_TRUE(r.sed.MORPH_ACTIVE);
  const double first = static_cast<double>(g.ZB(1)) - zb0(1);
  const double want = clear_water_bed_change(10.0, 10.0, 1);
  EXPECT_NEAR(first, want, 0.02 * std::fabs(want));
  const Array1<float> zb1 = g.ZB;
  sed_interval(r, 20.0f);
  for (int i : {1, 2, 3, 21, 41}) {
    const double d10 = static_cast<double>(zb1(i)) - zb0(i), d20 = static_cast<double>(g.ZB(i)) - zb1(i);
    ASSERT_LT(d10, 0.0) << i;
    EXPECT_NEAR(d20, 2.0 * d10, 0.01 * std::fabs(2.0 * d10)) << i;
  }
}

// A bed change beyond half the depth (2 m) is reported in full for the first ten cells
// of a step, then by one line counting the others, and applied all the same. With
// M = 10^6 over T = 10 s, the first six cells of each of the three rows change by more
// than 2 m by hand (2.6 m at the sixth, 1.8 m at the seventh).
TEST(ExpSedMulti, large_bed_changes_are_reported_for_ten_cells_a_step_then_counted) {
  auto m = channel(CLEAR_CHANNEL + "MORPH_ACCEL_FACTOR 1e6\n");
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  run_intervals(r, 300, 10.0f);
  int beyond = 0;
  for (int n = 1; n <= 19; ++n)
    if (std::fabs(clear_water_bed_change(1e6, 10.0, n)) > 2.0) beyond += 3;
  ASSERT_EQ(beyond, 18);
  const Array1<float> zb0 = g.ZB;
  r.time.SIM_TIME_HOURS = 1.0f;
  std::string screen, file;
  {
    CapturedMessages cap;
    sed_interval(r, 10.0f);
    screen = cap.screen();
    file = cap.diag_file();
  }
  const auto count = [](const std::string& text, const std::string& line) {
    int k = 0;
    for (const std::string& l : sed_test::lines_of(text))
      if (l == line) ++k;
    return k;
  };
  const std::string more = " WARNING: Large bed change in " + std::to_string(beyond - 10) + " more cells";
  for (const std::string* text : {&screen, &file}) {
    EXPECT_EQ(count(*text, " WARNING: Large bed change"), 10) << *text;
    EXPECT_EQ(count(*text, more), 1) << *text;
  }
  for (int n = 1; n <= 6; ++n) {
    const double want = clear_water_bed_change(1e6, 10.0, n);
    EXPECT_NEAR(static_cast<double>(g.ZB(n)) - zb0(n), want, 0.02 * std::fabs(want)) << n;
  }
}

// The bed of a telescoping water-level string cell follows its first neighbour across
// the cell where the flow, from the cell's own velocity and depth, leaves through an
// open side (zero flow leaves through west and south); at a corner the y rule comes
// last. The bed of cell i stands at -i / 10 m.
TEST(ExpSedMulti, the_bed_of_telescoping_level_string_cells_follows_the_interior_where_the_flow_leaves) {
  struct Case {
    int cell;
    float u, v;
    int from;  // the cell whose bed it takes, 0 for its own
  };
  for (const Case& c : {Case{9, 1.0f, 0.0f, 6}, Case{9, -1.0f, 0.0f, 0}, Case{4, 0.0f, 0.0f, 7}, Case{4, 1.0f, 0.0f, 0},
                        Case{11, 0.0f, 1.0f, 8}, Case{2, 0.0f, 0.0f, 5}, Case{1, 0.0f, 0.0f, 4}, Case{1, 1.0f, 1.0f, 0}}) {
    auto m = tel_string_basin("", [&](Model& mm) { level_string(mm, {c.cell}); });
    Model& r = *m;
    for (int i = 1; i <= r.geo.NCELLSD; ++i) r.geo.ZB(i) = -0.1f * static_cast<float>(i);
    r.flow.U(c.cell) = c.u;
    r.flow.V(c.cell) = c.v;
    ZBNDZB_EXP_TEL(r);
    EXPECT_FLOAT_EQ(r.geo.ZB(c.cell), -0.1f * static_cast<float>(c.from == 0 ? c.cell : c.from))
        << c.cell << " " << c.u << " " << c.v;
  }
}

// Corners and cells without an entering side on the Cartesian 3 by 3 basin (CTSTARP of
// cell i = i / 10): the south-west corner cell 1 with flow entering through both open
// sides ends with the south side's value, formed from its north neighbour 4 (LF 0.5:
// 0.2, not the west side's 0.1; at a rate, 2.65 / 2 from H UV = 2 at cell 4, not
// 2.65 from cell 2); with one entering side it takes that side's; with none, the
// capacity of the interior cell across its first open side (west: cell 2); a cell with
// no open side keeps its own; clear water entering gives 0.
TEST(ExpSedMulti, level_string_corners_take_the_later_entering_side) {
  struct Case {
    const char* what;
    int cell;
    float qx, qy;  // discharge sums of the cell's x and y faces
    const char* cards;
    float expected;
  };
  const char* const LF = "SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n";
  const char* const RATE = "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 2.65\n";
  const Case cases[] = {
      {"corner entering through both sides", 1, 1.0f, 1.0f, LF, 0.5f * 0.4f},
      {"corner entering through both sides at a rate", 1, 1.0f, 1.0f, RATE, 1.325f},
      {"corner entering through the west side only", 1, 1.0f, -1.0f, LF, 0.5f * 0.2f},
      {"corner entering through neither side", 1, -1.0f, -1.0f, LF, 0.2f},
      {"corner entering through neither side, at a rate", 1, -1.0f, -1.0f, RATE, 0.2f},
      {"no open side", 5, 1.0f, 1.0f, LF, 0.5f},
      {"clear water entering", 4, 1.0f, 0.0f, "SEDIMENT_INFLOW_BC CLEAR_WATER\n", 0.0f},
  };
  for (const Case& c : cases) {
    auto m = string_basin(c.cards, [&](Model& mm) { level_string(mm, {c.cell}); });
    Model& r = *m;
    const GEO_DEF& g = r.geo;
    r.exp.QX(c.cell) = r.exp.QX(g.CELL2CELL(2, c.cell)) = 0.5f * c.qx;
    r.exp.QY(c.cell) = r.exp.QY(g.CELL2CELL(1, c.cell)) = 0.5f * c.qy;
    for (int i = 1; i <= g.NCELLS; ++i) {
      r.flow.H(i) = 2.0f;
      r.flow.UV(i) = i == 4 ? 1.0f : 0.5f;
    }
    ZSEDBND_EVAL_EXP(r);
    EXPECT_NEAR(r.sed.CTSTARP(c.cell, 1), c.expected, 1e-6f) << c.what;
    EXPECT_EQ(r.sed.CTK(c.cell, 1), r.sed.CTSTARP(c.cell, 1)) << c.what;
  }
}

// The budget of the clear-water telescoping channel with the bed moving at the flow's
// rate: its efflux is what leaves through the east faces into the ghost column,
// T q L C per face over rho_s with the concentration of the cell west of the face at
// the start of the interval (the west faces bring in the clear ghosts' nothing; no
// diffusion), to the single precision of the face fluxes, and the step closes to the
// round-off of its content and the volume moved, 16 eps (S + GROSS).
TEST(ExpSedMulti, the_budget_of_a_telescoping_channel_takes_its_efflux_at_the_east_faces) {
  const int nx = 12;
  auto m = tel_sed_basin(tel_text_of("channel", patch_leaves(nx, 1, 3, 6), 2 * nx, 2, 10.0f,
                                     [](std::size_t) { return 4.0f; }),
                         ONE_CLASS + "MORPH_ACCEL_FACTOR 1\nMORPH_START_TIME 0\nADAPTATION_LENGTH_TOTAL 40\n"
                                     "GLOBAL_SEDIMENT_BUDGET ON\n",
                         1.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  const EXP_TELESCOPING& t = r.exptel;
  const SED_DEF& s = r.sed;
  prescribe_face_flow(r, [](int) { return 3.2f; }, [](int) { return 0.0f; });
  for (int i = 1; i <= g.NCELLSD; ++i) r.sed.CTK(i, 1) = 0.0f;
  for (int k = 0; k < 100; ++k) tel_sed_interval(r, 10.0f);
  const double T = 10.0, rho = s.SEDIMENT_DENSITY;
  double by_hand = 0.0;
  int east_faces = 0;
  for (int fc = 1; fc <= t.nxfaces; ++fc) {
    const int e = t.XFACE_CELLS(1, fc), w = t.XFACE_CELLS(2, fc);
    if (e > g.NCELLS && w >= 1 && w <= g.NCELLS) {
      by_hand += T * 3.2 * t.XFACE_LENGTH(fc) * s.CTK(w, 1) / rho;
      ++east_faces;
    }
  }
  ASSERT_EQ(east_faces, 1);
  ASSERT_GT(by_hand, 0.0);
  tel_sed_interval(r, 10.0f);
  const SEDVOL_RECORD& cur = s.SEDVOLCUR(0);
  EXPECT_NEAR(cur.EFFLUX, by_hand, 4.0 * std::ldexp(1.0, -24) * by_hand);
  expect_step_closed(r);
}

namespace {

// Sand of 0.2, 0.3 and 0.5 mm at 30, 30 and 40 % of a 2 m bed, van Rijn's capacity of
// each class without hiding (Parker's factor to the power 0), the bed at ten times the
// rate from 1 h on.
const float MIX_DIAM[3] = {0.0002f, 0.0003f, 0.0005f};
const float MIX_FRACTION[3] = {0.3f, 0.3f, 0.4f};
const std::string MIXTURE =
    "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.2 0.3 0.5\nBED_LAYER_BEGIN\nLAYER 1\nTHICKNESS 2.0\n"
    "FRACTIONS 3 0.3 0.3 0.4\nBED_LAYER_END\nTRANSPORT_FORMULA VAN_RIJN\n"
    "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nHIDING_EXPOSURE_FORMULATION PARKER\n"
    "HIDING_EXPOSURE_COEFFICIENT 0\nSEDIMENT_POROSITY 0.4\nMORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 1 hours\n";

// The uniform channel, 4 m deep at 0.8 m/s (q = 3.2 m2/s), fed from its west column by a
// flux string or a water-level string and held by a water-level string at its east
// column; on a Cartesian grid of 20 by 3 cells of 20 m or a telescoping one of 12 by 2
// cells of 20 m with columns 4 to 6 split into cells of 10 m. `cards` follow the
// mixture's.
struct MixtureChannel {
  std::unique_ptr<Model> m;
  bool tel;
  void interval(float T) {
    if (tel) tel_sed_interval(*m, T);
    else sed_interval(*m, T);
  }
};

MixtureChannel mixture_channel(bool tel, bool level_inflow, const std::string& cards = "", float q = 3.2f) {
  const auto inflow = [level_inflow](Model& mm, const std::vector<int>& cells) {
    if (level_inflow) level_string(mm, cells);
    else flux_string(mm, cells);
  };
  MixtureChannel c{nullptr, tel};
  if (tel) {
    const int nx = 12, ny = 2;
    const int row = static_cast<int>(patch_leaves(nx, ny, 3, 6).size()) / ny;
    c.m = tel_sed_basin(tel_text_of("channel", patch_leaves(nx, ny, 3, 6), 2 * nx, 2 * ny, 10.0f,
                                    [](std::size_t) { return 4.0f; }),
                        MIXTURE + cards, 1.0f, [&](Model& mm) {
                          inflow(mm, {1, row + 1});
                          level_string(mm, {row, 2 * row});
                        });
    prescribe_face_flow(*c.m, [q](int) { return q; }, [](int) { return 0.0f; });
  } else {
    c.m = sed_basin(20, 3, 20.0f, 4.0f, MIXTURE + cards, 1.0f, [&](Model& mm) {
      inflow(mm, {1, 21, 41});
      if (!level_inflow) mm.bnd.Q_STR(1).QCONST = q * 60.0f;
      level_string(mm, {20, 40, 60});
    });
    Model& r = *c.m;
    std::vector<int> east;
    for (int i : {20, 40, 60}) east.push_back(r.geo.CELL2CELL(2, i));
    prescribe_flow(
        r,
        [&](int i) { return i <= r.geo.NCELLS || std::find(east.begin(), east.end(), i) != east.end() ? q : 0.0f; },
        [](int) { return 0.0f; });
  }
  Model& r = *c.m;
  for (int i = 1; i <= r.geo.NCELLSD; ++i)
    for (int k = 1; k <= 3; ++k) r.sed.CTK(i, k) = 0.0f;
  return c;
}

}  // namespace

// A mixture fed at capacity enters at the equilibrium of the cells' exchange with the
// bed, PBK C*_k a class, and the channel neither silts nor scours at its inflow. C*_k
// is van Rijn's capacity of class k for 0.8 m/s in 4 m; after the water has crossed
// the channel three times with the bed held, every cell carries PBK C*_k (1 %). Then
// the bed moves (M = 10): over an interval T the bed routines change class k by
// M T alpha w_k (CTK_k - PBK_k C*_k) / ((1 - p) rho_s), where CTK_k and PBK_k C*_k of
// the steady single-precision update agree to a few units of round-off u = 2^-24 of
// PBK_k C*_k (32 u allowed), and the single-precision bed -4 m rounds each change to
// half its unit in the last place; so the last interval's change DZB is at most
//   E = sum_k M T alpha w_k 32 u PBK_k C*_k / ((1 - p) rho_s)
// and the bed after n intervals moved by at most n (E + ulp(4) / 2).
// A boundary holding the full capacity of each class brings 1 / PBK of it and the bed
// of the first cells rises by the order of 1e-4 m an interval.
TEST(ExpSedMulti, a_mixture_fed_at_capacity_enters_at_the_equilibrium_of_the_bed_exchange) {
  struct Case {
    const char* what;
    bool tel;
    bool level_inflow;
  };
  const Case cases[] = {
      {"Cartesian, flux string", false, false},
      {"Cartesian, water-level string", false, true},
      {"telescoping, flux string", true, false},
      {"telescoping, water-level string", true, true},
  };
  double cstar[3];
  for (int k = 0; k < 3; ++k) cstar[k] = van_rijn_capacity(4.0, 0.8, MIX_DIAM[k], 2650.0, 1025.0, 1.1812e-6, 9.81);
  const float T = 10.0f;
  const int n = 20;
  for (const Case& c : cases) {
    MixtureChannel ch = mixture_channel(c.tel, c.level_inflow);
    Model& r = *ch.m;
    const GEO_DEF& g = r.geo;
    const SED_DEF& s = r.sed;
    ASSERT_EQ(s.NSED, 3) << c.what;
    r.time.SIM_TIME_HOURS = 0.0f;
    for (int j = 0; j < 150; ++j) ch.interval(T);
    ASSERT_FALSE(s.MORPH_ACTIVE) << c.what;
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= 3; ++k) {
        const double want = MIX_FRACTION[k - 1] * cstar[k - 1];
        ASSERT_NEAR(s.PBK(i, k, 1), MIX_FRACTION[k - 1], 1e-6f) << c.what << " cell " << i << " class " << k;
        EXPECT_NEAR(s.CTSTARP(i, k), cstar[k - 1], 0.01 * cstar[k - 1]) << c.what << " cell " << i << " class " << k;
        EXPECT_NEAR(s.CTK(i, k), want, 0.01 * want) << c.what << " cell " << i << " class " << k;
      }
    const Array1<float> zb0 = g.ZB;
    r.time.SIM_TIME_HOURS = 1.0f;
    for (int j = 0; j < n; ++j) ch.interval(T);
    ASSERT_TRUE(s.MORPH_ACTIVE) << c.what;
    const double u = std::ldexp(1.0, -24), rhob = (1.0 - 0.4) * 2650.0;
    const double half_ulp = 0.5 * std::ldexp(1.0, 2 - 23);
    for (int i = 1; i <= g.NCELLS; ++i) {
      double exchange = 0.0;
      for (int k = 1; k <= 3; ++k)
        exchange += s.MORPH_ACCEL_FACTOR * T * s.ALPHAT(i) * s.WSFALL(k) * 32.0 * u * MIX_FRACTION[k - 1] *
                    cstar[k - 1] / rhob;
      EXPECT_LE(std::fabs(s.DZB(i)), exchange) << c.what << " cell " << i;
      EXPECT_LE(std::fabs(static_cast<double>(g.ZB(i)) - zb0(i)), n * (exchange + half_ulp)) << c.what << " cell " << i;
      for (int k = 1; k <= 3; ++k) {
        const double want = MIX_FRACTION[k - 1] * cstar[k - 1];
        EXPECT_NEAR(s.CTK(i, k), want, 0.01 * want) << c.what << " cell " << i << " class " << k;
      }
    }
  }
}

namespace {

// Two classes whose bed fractions and capacities differ from cell to cell, ghosts
// included: PBK(i, 1) = i / 100, PBK(i, 2) = 1 - i / 100, CTSTARP(i, k) = k i / 10.
const std::string TWO_CLASSES =
    "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.2 0.4\nBED_LAYER_BEGIN\nLAYER 1\nTHICKNESS 2.0\nFRACTIONS 2 0.5 0.5\n"
    "BED_LAYER_END\nTRANSPORT_FORMULA VAN_RIJN\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n"
    "SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n";
float two_fraction(int i, int k) { return k == 1 ? 0.01f * i : 1.0f - 0.01f * i; }
float two_capacity(int i, int k) { return 0.1f * k * i; }

}  // namespace

// Every boundary rule gives CTSTARP the capacity it takes from its cells and CTK the
// same rule over the fraction-weighted capacities PBK C* of those cells: an inflow
// (LF = 0.5) from across the cell, leaving flow from the interior cell, a cell with no
// open side from itself, a flux string's ghost from the string cell, a telescoping
// corner the mean of its two cells. "INFLOW_RATE" gives its concentration,
// 2.65 / (H UV = 1) = 2.65 kg/m3, to CTSTARP of every class and splits it in CTK by
// the fractions of the cell across, whose flow carries it: the classes together carry
// the rate's concentration once, to four roundings of at most u = 2^-24 each (the
// card's 2.65 in single precision, the division by the density, the sum of the two
// fractions, 0.01 i and 1 - 0.01 i, and the product of each with the concentration).
TEST(ExpSedMulti, boundary_loads_are_the_fraction_weighted_capacities_of_their_cells) {
  using Sources = std::vector<std::pair<int, float>>;  // cell and factor
  const std::string RATE_CARDS = "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 2.65\n";
  struct Case {
    const char* what;
    bool tel;
    std::string cards;
    std::function<void(Model&)> strings;
    int cell;      // the cell whose flow is set (0: none)
    float qx, qy;  // its unit discharges
    std::function<std::pair<int, Sources>(const Model&)> target;  // the cell written, from what
    float rate;    // the inflow rate's concentration, or 0
    int split;     // the cell whose fractions split the rate
  };
  const auto level = [](std::vector<int> cells) { return [cells](Model& mm) { level_string(mm, cells); }; };
  const auto flux = [](std::vector<int> cells) { return [cells](Model& mm) { flux_string(mm, cells); }; };
  const auto fixed = [](int t, Sources s) { return [t, s](const Model&) { return std::make_pair(t, s); }; };
  const Case cases[] = {
      {"Cartesian west cell, entering", false, "", level({4}), 4, 1.0f, 0.0f, fixed(4, {{5, 0.5f}}), 0.0f, 0},
      {"Cartesian east cell, leaving", false, "", level({6}), 6, 1.0f, 0.0f, fixed(6, {{5, 1.0f}}), 0.0f, 0},
      {"Cartesian cell with no open side", false, "", level({5}), 5, 1.0f, 0.0f, fixed(5, {{5, 1.0f}}), 0.0f, 0},
      {"Cartesian west flux string: its ghost", false, "", flux({4}), 0, 0.0f, 0.0f,
       [](const Model& r) { return std::make_pair(r.geo.CELL2CELL(4, 4), Sources{{4, 0.5f}}); }, 0.0f, 0},
      {"Cartesian north flux string: its cell", false, "", flux({7, 8, 9}), 0, 0.0f, 0.0f,
       [](const Model& r) {
         const int gc = r.bnd.Q_STR(1).CELLS(2);
         return std::make_pair(gc, Sources{{r.geo.CELL2CELL(3, gc), 0.5f}});
       },
       0.0f, 0},
      {"Cartesian west cell, entering at a rate", false, RATE_CARDS, level({4}), 4, 1.0f, 0.0f, fixed(4, {}),
       2.65f, 5},
      {"telescoping west cell, entering at a rate", true, RATE_CARDS, level({4}), 4, 1.0f, 0.0f, fixed(4, {}),
       2.65f, 7},
      {"telescoping west cell, entering", true, "", level({4}), 4, 1.0f, 0.0f, fixed(4, {{7, 0.5f}}), 0.0f, 0},
      {"telescoping corner between two string cells", true, "", level({1, 2, 4}), 1, 1.0f, 1.0f,
       fixed(1, {{2, 0.5f}, {4, 0.5f}}), 0.0f, 0},
      {"telescoping west flux string: its ghost", true, "", flux({4}), 0, 0.0f, 0.0f,
       [](const Model& r) { return std::make_pair(r.exptel.CELLMAP(7, 4), Sources{{4, 0.5f}}); }, 0.0f, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Model> m;
    if (c.tel) {
      m = tel_sed_basin(tel_text_of("refined centre", patch_leaves(3, 3, 1, 2, 1, 2), 6, 6, 10.0f,
                                    [](std::size_t) { return 2.0f; }),
                        TWO_CLASSES + c.cards, 1.0f, c.strings);
      prescribe_face_flow(*m, [](int) { return 0.0f; }, [](int) { return 0.0f; });
    } else {
      m = sed_basin(3, 3, 10.0f, 2.0f, TWO_CLASSES + c.cards, 1.0f, c.strings);
      prescribe_flow(*m, [](int) { return 0.0f; }, [](int) { return 0.0f; });
    }
    Model& r = *m;
    SED_DEF& s = r.sed;
    ASSERT_EQ(s.NSED, 2);
    ASSERT_LT(r.geo.NCELLSD, 100);  // fractions in [0, 1]
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      r.flow.H(i) = 2.0f;
      r.flow.UV(i) = 0.5f;
      for (int k = 1; k <= 2; ++k) {
        s.PBK(i, k, 1) = two_fraction(i, k);
        s.CTSTARP(i, k) = two_capacity(i, k);
        s.CTK(i, k) = 0.0f;
      }
    }
    if (c.cell != 0) {
      if (c.tel) {
        r.flow.U(c.cell) = c.qx / r.flow.H(c.cell);
        r.flow.V(c.cell) = c.qy / r.flow.H(c.cell);
      } else {
        r.exp.QX(c.cell) = r.exp.QX(r.geo.CELL2CELL(2, c.cell)) = c.qx;
        r.exp.QY(c.cell) = r.exp.QY(r.geo.CELL2CELL(1, c.cell)) = c.qy;
      }
    }
    if (c.tel) ZSEDBND_EVAL_EXP_TEL(r);
    else ZSEDBND_EVAL_EXP(r);
    const auto [t, from] = c.target(r);
    double carried = 0.0;
    for (int k = 1; k <= 2; ++k) {
      double cap = c.rate, load = c.split != 0 ? two_fraction(c.split, k) * c.rate : 0.0;
      for (const auto& [o, f] : from) {
        cap += f * two_capacity(o, k);
        load += f * two_fraction(o, k) * two_capacity(o, k);
      }
      EXPECT_NEAR(s.CTSTARP(t, k), cap, 1e-6 * cap) << c.what << ", class " << k;
      EXPECT_NEAR(s.CTK(t, k), load, 1e-6 * load) << c.what << ", class " << k;
      carried += s.CTK(t, k);
    }
    if (c.rate > 0.0f) {
      const double by_hand = 2.65 / (2.0 * 0.5);
      EXPECT_NEAR(carried, by_hand, (std::pow(1.0 + std::ldexp(1.0, -24), 4) - 1.0) * by_hand) << c.what;
    }
  }
}

// A mixture fed at a rate: the channel of three classes at 0.1 m/s (q = 0.4 m2/s),
// below the threshold of motion of every class (van Rijn's critical velocity is about
// 0.4 m/s for 0.2 to 0.5 mm in 4 m), so the capacity is zero, the water only settles
// and a clear channel keeps its mouth clear while the inflow's front crosses it (one
// cell an interval). Under "INFLOW_RATE" R = 1 kg/m/s the water-level string on the
// west column brings R per metre of its width and second (the rate's concentration
// R / (H U) times the discharge q = H U), all classes together: over n intervals of T
// across the width W, n T W R, which the
// budget's efflux (in by the west faces, nothing out by the mouth) returns as -rho_s
// EFFLUX a step. On the way lie fewer than 16 roundings of at most u = 2^-24 each: the
// interval's mean discharge and the cell's H UV (the telescoping cell velocity from its
// faces), the rate's concentration, the sum of the normalised fractions, the load of
// each class, its face flux and the budget's single-precision efflux. A string giving
// every class the rate's concentration brings three times the rate. Each step closes
// its budget, the water's gain and the bed's deposit against what came in, to 16 u of
// its content and the volume moved.
TEST(ExpSedMulti, a_mixture_fed_at_a_rate_brings_the_rate_once) {
  struct Case {
    const char* what;
    bool tel;
    double width;  // m, of the inflow string
  };
  const Case cases[] = {{"Cartesian", false, 3 * 20.0}, {"telescoping", true, 2 * 20.0}};
  const float T = 10.0f;
  const int n = 8;
  const double R = 1.0, u = std::ldexp(1.0, -24);
  for (const Case& c : cases) {
    MixtureChannel ch = mixture_channel(
        c.tel, true, "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 1.0\nGLOBAL_SEDIMENT_BUDGET ON\n",
        0.4f);
    Model& r = *ch.m;
    const GEO_DEF& g = r.geo;
    const SED_DEF& s = r.sed;
    ASSERT_EQ(s.NSED, 3) << c.what;
    ASSERT_EQ(s.SEDIMENT_INFLOW_BC, 2) << c.what;
    const double rho = s.SEDIMENT_DENSITY;
    r.time.SIM_TIME_HOURS = 1.0f;
    double entered = 0.0;
    for (int j = 0; j < n; ++j) {
      ch.interval(T);
      ASSERT_TRUE(s.MORPH_ACTIVE) << c.what;
      const SEDVOL_RECORD& cur = s.SEDVOLCUR(0);
      entered -= rho * cur.EFFLUX;
      double store = 0.0;
      for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= g.NCELLS; ++i)
          if (r.exp.ACTIVE(i, 3) != 0) {
            ASSERT_EQ(s.CTSTARP(i, k), 0.0f) << c.what << " cell " << i;
            store += s.CTK(i, k) * r.exptrans.ADSS(i).VOL / (s.BTK(i, k) * rho);
          }
      EXPECT_GT(cur.GROSS, 0.0f) << c.what;
      EXPECT_LE(std::fabs(cur.BALANCE), 16.0 * u * (store + cur.GROSS)) << c.what << " interval " << j + 1;
    }
    // The mouth is still clear: nothing has left.
    const H_STR_RECORD& mouth = r.bnd.H_STR(2);
    for (int l = 1; l <= mouth.NCELLS; ++l) {
      const int e = mouth.CELLS(l), w = c.tel ? r.exptel.CELLMAP(7, e) : g.CELL2CELL(4, e);
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(s.CTK(w, k), 0.0f) << c.what << " cell " << w;
    }
    const double asked = n * T * c.width * R;
    EXPECT_NEAR(entered, asked, (std::pow(1.0 + u, 16) - 1.0) * asked) << c.what;
  }
}
