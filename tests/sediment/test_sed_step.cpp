// Routines every sediment step shares, on the set-up basin of 4 x 3 cells of 10 m:
// the cell totals and the total-load vector, the rescaling after a change of depth,
// the wave-induced exchange, the orbital velocity of constant waves, the balance, the
// step statistics and the cell dump.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"
#include "sediment/sed_imp.h"

using namespace sed_test;

namespace {

// Two classes of 0.1 and 0.4 mm on the basin.
std::unique_ptr<Model> two_classes(const std::string& tag) {
  auto m = basin(tag);
  sed_setup(*m, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5\n");
  return m;
}

std::unique_ptr<Model> one_class(const std::string& tag, const std::string& cards = "") {
  auto m = basin(tag);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\n" + cards);
  return m;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> l;
  std::istringstream in(text);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  return l;
}

}  // namespace

// q = h u C - (h nu_t / sigma) sum r_k grad C_k - D_s (sum q_bk) grad z_b, zero in dry
// cells; RS is the concentration-weighted suspended fraction.
TEST(SedTotal, cell_totals_and_the_total_load_vector) {
  CapturedMessages cap;
  auto mp = two_classes("sed_total");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const int a = 1, dry = 2, empty = 3;
  const float ctk[] = {1.0f, 3.0f}, rsk[] = {0.5f, 1.0f}, dx[] = {0.1f, 0.2f}, dy[] = {0.0f, -0.1f},
              qb[] = {0.01f, 0.02f};
  for (int i : {a, dry, empty})
    for (int k = 1; k <= 2; ++k) {
      s.CTK(i, k) = i == empty ? 0.0f : ctk[k - 1];
      s.CTKSTAR(i, k) = 2.0f * ctk[k - 1];
      s.RSK(i, k) = rsk[k - 1];
      s.DCTKX(i, k) = dx[k - 1];
      s.DCTKY(i, k) = dy[k - 1];
      s.QBK(i, k) = qb[k - 1];
    }
  for (int i : {a, dry, empty}) {
    f.H(i) = 2.0f;
    f.U(i) = 0.5f;
    f.V(i) = -0.2f;
    f.VIS(i) = 0.1f;
    m.geo.DZBX(i) = 0.01f;
    m.geo.DZBY(i) = 0.0f;
    f.IWET(i) = i == dry ? 0 : 1;
  }
  SED_TOTAL(m);
  EXPECT_FLOAT_EQ(s.CT(a), 4.0f);
  EXPECT_FLOAT_EQ(s.CTSTAR(a), 8.0f);
  EXPECT_FLOAT_EQ(s.RS(a), 3.5f / 4.0f);
  EXPECT_NEAR(s.QTX(a), 0.5f * 2.0f * 4.0f - 2.0f * 0.1f * (0.05f + 0.2f) - 0.01f * 0.1f * 0.03f, 1e-6f);
  EXPECT_NEAR(s.QTY(a), -0.2f * 2.0f * 4.0f - 2.0f * 0.1f * (0.0f - 0.1f), 1e-6f);
  // A dry cell keeps its totals and carries nothing.
  EXPECT_FLOAT_EQ(s.CT(dry), 4.0f);
  EXPECT_EQ(s.QTX(dry), 0.0f);
  EXPECT_EQ(s.QTY(dry), 0.0f);
  // No sediment: no fraction, no advection; the gradients still diffuse.
  EXPECT_EQ(s.RS(empty), 0.0f);
  EXPECT_NEAR(s.QTX(empty), -2.0f * 0.1f * 0.25f - 0.01f * 0.1f * 0.03f, 1e-6f);
}

TEST(SedTotal, the_wave_induced_transport_adds_along_the_wave_direction_when_on) {
  CapturedMessages cap;
  auto mp = one_class("sed_total_waves");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  s.QWS.allocate(nd, 1, 0.3f);
  m.wavfl.WUNITX.allocate(nd, 0.6f);
  m.wavfl.WUNITY.allocate(nd, 0.8f);
  SED_TOTAL(m);
  EXPECT_EQ(s.QTX(1), 0.0f);  // switched off: QWS ignored
  s.WAVE_INDUCED_SED_TRANS = true;
  SED_TOTAL(m);
  EXPECT_FLOAT_EQ(s.QTX(1), 0.18f);
  EXPECT_FLOAT_EQ(s.QTY(1), 0.24f);
}

// H C of every class is kept when the depth changes; shallow cells keep C.
TEST(SedConcDepthChange, rescaling_keeps_the_load_of_each_class) {
  CapturedMessages cap;
  auto mp = two_classes("sed_rescale");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const float g = f.GRAV;
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 2; ++k) s.CTK(i, k) = static_cast<float>(k);
  f.H(1) = 2.0f;
  f.P(1) = g * -1.0f;  // level -1 over the bed at -2: the depth halves
  f.H(2) = 0.08f;      // the old depth below twice the drying depth
  f.P(2) = g * -1.0f;
  f.H(3) = 2.0f;
  f.P(3) = g * -3.0f;  // the bed above the level
  SED_CONCDEPTHCHANGE(m);
  EXPECT_NEAR(f.H(1), 1.0f, 1e-6f);
  EXPECT_NEAR(s.CTK(1, 1), 2.0f, 1e-5f);
  EXPECT_NEAR(s.CTK(1, 2), 4.0f, 1e-5f);
  EXPECT_NEAR(f.H(2), 1.0f, 1e-6f);
  EXPECT_EQ(s.CTK(2, 2), 2.0f);
  EXPECT_FLOAT_EQ(f.H(3), f.HDRY);
  EXPECT_EQ(s.CTK(3, 1), 1.0f);
}

// Waves towards the east over a closed basin: with uniform transport the interior
// exchanges nothing, the west column loses and the east column gains the face's
// transport over its area; any field of transport sums to nothing over the basin.
TEST(SedWave, the_export_of_each_cell_enters_the_bed_exchange) {
  CapturedMessages cap;
  auto mp = one_class("sed_wave", "WAVE_INDUCED_SED_TRANS ON\n");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS, nd = m.geo.NCELLSD;
  // The set-up keeps wave transport off without waves on the flow grid.
  EXPECT_FALSE(s.WAVE_INDUCED_SED_TRANS);
  s.WAVE_INDUCED_SED_TRANS = true;
  s.QWS.allocate(nd, 1, 0.0f);
  s.QWSP.allocate(nd, 1, 0.01f);
  m.wavfl.WUNITX.allocate(nd, 1.0f);
  m.wavfl.WUNITY.allocate(nd, 0.0f);
  s.BEDSLOPE_ON = true;
  s.SB.fill(0.5f);  // a bed-slope term of this step stays
  SED_WAVE(m);
  for (int i = 1; i <= n; ++i) {
    const int x = m.geo.ICOL(i);
    const float e = x == 1 ? 10.0f * 0.01f / 100.0f : x == 4 ? -10.0f * 0.01f / 100.0f : 0.0f;
    EXPECT_NEAR(s.SB(i, 1), 0.5f - e, 1e-7f) << "cell " << i;
    EXPECT_FLOAT_EQ(s.QWS(i, 1), 0.01f);
  }

  // A varying field along a diagonal direction: nothing is made or lost.
  s.BEDSLOPE_ON = false;
  for (int i = 1; i <= n; ++i) {
    s.QWSP(i, 1) = 0.01f * static_cast<float>(i % 5) - 0.015f;
    m.wavfl.WUNITX(i) = 0.6f;
    m.wavfl.WUNITY(i) = 0.8f;
  }
  SED_WAVE(m);
  double sum = 0.0, gross = 0.0;
  for (int i = 1; i <= n; ++i) {
    sum += s.SB(i, 1) * m.geo.AREAP(i);
    gross += std::fabs(s.SB(i, 1) * m.geo.AREAP(i));
  }
  EXPECT_GT(gross, 0.0);
  EXPECT_NEAR(sum, 0.0, 1e-6 * gross);

  // A dry cell closes its faces both ways; a hard bottom reached closes the faces to
  // lower neighbours.
  const int c = cell(m, 2, 2), east = cell(m, 3, 2), west = cell(m, 1, 2), north = cell(m, 2, 3);
  m.flow.IWET(north) = 0;
  s.NHARD = 1;
  s.IDHARD.allocate(1, c);
  s.HARDZB(c) = m.geo.ZB(c);
  m.geo.ZB(east) = -2.5f;
  m.geo.ZB(west) = -1.5f;
  SED_WAVE(m);
  EXPECT_EQ(m.flow.ACOEF(face_to(m, c, north), c), 0.0f);
  EXPECT_EQ(m.flow.ACOEF(face_to(m, north, c), north), 0.0f);
  EXPECT_EQ(m.flow.ACOEF(face_to(m, c, east), c), 0.0f);
  EXPECT_EQ(m.flow.ACOEF(face_to(m, east, c), east), 0.0f);
  EXPECT_NE(m.flow.ACOEF(face_to(m, c, west), c), 0.0f);
}

TEST(SedWave, constant_waves_give_the_linear_orbital_velocity) {
  Model m;
  m.geo.NCELLS = 3;
  m.geo.NCELLSD = 3;
  m.flow.H.allocate(3, 0.0f);
  m.flow.H(1) = 2.0f;
  m.flow.H(2) = 0.5f;  // the height limited to 0.78 h
  m.steer.CONST_WAVE_HEIGHT = 0.5f;
  m.steer.CONST_WAVE_PERIOD = 4.0f;
  UPDATE_CONST_WAVE(m);
  EXPECT_NEAR(m.wavfl.WORB(1), 0.467804f, 0.467804f * 1e-4f);
  EXPECT_NEAR(m.wavfl.WORB(2), 0.837294f, 0.837294f * 1e-4f);
  EXPECT_EQ(m.wavfl.WORB(3), 0.0f);  // dry
  m.steer.CONST_WAVE_HEIGHT = 0.0f;
  UPDATE_CONST_WAVE(m);
  EXPECT_EQ(m.wavfl.WORB(1), 0.0f);
}

// A closed basin whose bed gives up what the water takes into suspension, the bed
// change multiplied by the acceleration factor: storage + bed / M is zero to rounding.
TEST(SedBalance, a_closed_basin_balances_storage_against_the_bed) {
  for (float M : {1.0f, 10.0f}) {
    SCOPED_TRACE(M);
    CapturedMessages cap;
    auto mp = one_class("sed_balance", "GLOBAL_SEDIMENT_BUDGET ON\nMORPH_ACCEL_FACTOR " + std::to_string(M) + "\n");
    Model& m = *mp;
    SED_DEF& s = m.sed;
    const FLOW_DEF& f = m.flow;
    GEO_DEF& g = m.geo;
    const float solid = 1.0f - s.SEDIMENT_POROSITY;
    double stored = 0.0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      s.CTK1(i, 1) = 0.0f;
      s.CTK(i, 1) = 0.1f * static_cast<float>(i);
      const double d = f.H(i) * s.CTK(i, 1) / s.BTK(i, 1) * g.AREAP(i) / s.SEDIMENT_DENSITY;
      stored += d;
      s.DZB(i) = static_cast<float>(-M * d / (solid * g.AREAP(i)));
      g.ZB(i) = g.ZB0(i) + s.DZB(i);
    }
    cap.clear_screen();
    SED_BALANCE(m);
    const SEDVOL_RECORD& c = s.SEDVOLCUR(0);
    EXPECT_NEAR(c.STORAGE, stored, 1e-5 * stored);
    EXPECT_NEAR(c.EROSION, -M * stored, 1e-5 * M * stored);
    EXPECT_EQ(c.DEPOSITION, 0.0f);
    EXPECT_EQ(c.EFFLUX, 0.0f);
    EXPECT_NEAR(c.BALANCE, 0.0f, 1e-5 * stored);
    EXPECT_NEAR(s.SEDVOLNET(0).BALANCE, 0.0f, 1e-5 * stored);
    EXPECT_LT(std::fabs(c.ERRPCT), 1e-3f);
    // The table: two heads, Current, Cumulative, Net.
    const std::vector<std::string> l = lines(cap.screen());
    ASSERT_EQ(l.size(), 5u) << cap.screen();
    EXPECT_EQ(l[0], " Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)");
    EXPECT_EQ(l[2].substr(0, 15), " Current       ");
    EXPECT_EQ(l[3].substr(0, 15), " Cumulative    ");
    EXPECT_EQ(l[4].substr(0, 15), " Net           ");
    EXPECT_EQ(l[2].size(), 15u + 60u);
  }
}

// The open east edge: what leaves through it is the face flux times the cell's
// concentration, what enters brings the boundary's (and with diffusion the face's
// diffusive share towards it); a step whose cells lose what goes out balances, and the
// cumulative line adds the steps.
TEST(SedBalance, the_efflux_is_the_class_flux_through_the_open_faces) {
  CapturedMessages cap;
  auto mp = two_classes("sed_balance_efflux");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  s.SEDVOLCUR.allocate(0, 2, SEDVOL_RECORD{});
  s.SEDVOLCUM.allocate(0, 2, SEDVOL_RECORD{});
  s.SEDVOLNET.allocate(0, 2, SEDVOL_RECORD{});
  BND_DEF& b = m.bnd;
  b.NBNDSTR = 1;
  b.BND_STR.allocate(1);
  BND_STR_RECORD& str = b.BND_STR(1);
  str.NCELLS = 3;
  str.CELLS.allocate(3, 0);
  str.FACES.allocate(3, 0);
  for (int y = 1; y <= 3; ++y) {
    const int c = cell(m, 4, y);
    str.CELLS(y) = c;
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (g.CELL2CELL(k, c) > g.NCELLS && g.IDIRFACE(k, c) == 2) str.FACES(y) = k;
    ASSERT_GT(str.FACES(y), 0);
  }
  const float dt = m.time.STEP_DT_SP, rho = s.SEDIMENT_DENSITY, F = 0.5f;
  ASSERT_GT(dt, 0.0f);
  for (int i = 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= 2; ++k) s.CTK(i, k) = s.CTK1(i, k) = 2.0f;
  double out = 0.0;
  for (int y = 1; y <= 3; ++y) {
    const int c = str.CELLS(y), gh = g.CELL2CELL(str.FACES(y), c);
    f.FLUX(str.FACES(y), c) = F;
    f.H1(c) = f.H(c);
    s.CTK(gh, 1) = 9.0f;  // the boundary's value, not carried out
    // An implicit step of the cell: its suspended content falls by what the face
    // carries out at the new concentration, a (c - 2) = -F c dt.
    for (int k = 1; k <= 2; ++k) {
      const float a = f.H(c) * g.AREAP(c) / s.BTK(c, k);
      const float cnew = 2.0f * a / (a + F * dt);
      s.CTK(c, k) = cnew;
      out += F * cnew * dt / rho;
    }
  }
  // Outflow faces have no coefficient towards the boundary (zero gradient).
  s.BNDACOEF.allocate(3, 2, 0.0f);
  SED_BOUNDARY_RATES(m);
  SED_BALANCE(m);
  const SEDVOL_RECORD& c = s.SEDVOLCUR(0);
  EXPECT_NEAR(c.EFFLUX, out, 1e-5 * out);
  EXPECT_NEAR(s.SEDVOLCUR(1).EFFLUX + s.SEDVOLCUR(2).EFFLUX, c.EFFLUX, 1e-6 * out);
  EXPECT_NEAR(c.BALANCE, 0.0f, 1e-4 * out);
  const float cum1 = s.SEDVOLCUM(0).EFFLUX;

  // Inflow with the upwind coefficient a = |F| of the face: F C_i + a (C_i - C_b) = F C_b,
  // the boundary's concentration comes in (negative efflux).
  for (int y = 1; y <= 3; ++y) f.FLUX(str.FACES(y), str.CELLS(y)) = -F;
  s.BNDACOEF.fill(F);
  cap.clear_screen();
  SED_BOUNDARY_RATES(m);
  SED_BALANCE(m);
  const float in1 = -F * 3.0f * dt * (9.0f + 2.0f) / rho;
  EXPECT_NEAR(s.SEDVOLCUR(0).EFFLUX, in1, 1e-5f * std::fabs(in1));
  EXPECT_NEAR(s.SEDVOLCUM(0).EFFLUX, cum1 + s.SEDVOLCUR(0).EFFLUX, 1e-5f * std::fabs(in1));
  // With diffusion the coefficient is |F| + D, and the face also carries D (C_b - C_i) in.
  const float D = 0.25f;
  s.BNDACOEF.fill(F + D);
  SED_BOUNDARY_RATES(m);
  double diffused = 0.0;
  for (int y = 1; y <= 3; ++y) {
    const int cc = str.CELLS(y), gh = g.CELL2CELL(str.FACES(y), cc);
    for (int k = 1; k <= 2; ++k) diffused += D * (s.CTK(cc, k) - s.CTK(gh, k));
  }
  EXPECT_NEAR(s.SEDOUTRATE(1) + s.SEDOUTRATE(2), in1 * rho / dt + diffused, 1e-5 * std::fabs(in1 * rho / dt));
  // Two classes: 5 + 2 N lines, the class lines numbered with two digits.
  const std::vector<std::string> l = lines(cap.screen());
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[3].substr(0, 15), " Current_01    ");
  EXPECT_EQ(l[4].substr(0, 15), " Current_02    ");
  EXPECT_EQ(l[6].substr(0, 15), " Cummulative_01");
  EXPECT_EQ(l[8].substr(0, 15), " Net           ");
}

TEST(SedStepStat, the_extremes_of_the_step_with_several_classes) {
  CapturedMessages cap;
  auto mp = two_classes("sed_step_stat");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  s.CT.fill(1.0f);
  s.CT(7) = 2.5f;
  s.CT(9) = 2.5f;  // a tie: the lower cell wins
  s.DZB(3) = -0.01f;
  s.DZB(4) = 0.005f;
  s.PBK1(5, 2) = s.PBK(5, 2, 1) + 0.1f;
  for (int i : {3, 5, 7}) ASSERT_EQ(m.geo.MAPID(i), i);  // every cell of the grid active
  SED_STEP_STAT(m);
  EXPECT_NE(cap.screen().find("   Ct(     7)=  2.50000, dzb(     3)= -0.01000, dpbk(     5)=  0.10000"),
            std::string::npos)
      << cap.screen();
  EXPECT_NE(cap.diag_file().find("   Ct(     7)="), std::string::npos);
  // Ties between the first and the last cell, which lie in different threads' shares
  // of the cells: the lower cell wins on any number of threads; a step with no change
  // names cell 1.
  const int n = m.geo.NCELLS;
  ASSERT_GE(n, 8);
  s.CT.fill(1.0f);
  s.CT(1) = s.CT(n) = 3.0f;
  s.DZB.fill(0.0f);
  s.DZB(n) = 0.02f;
  s.DZB(2) = -0.02f;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 2; ++k) s.PBK1(i, k) = s.PBK(i, k, 1);
  const int threads = omp_get_max_threads();
  for (int t : {1, 4}) {
    omp_set_num_threads(t);
    cap.clear_screen();
    SED_STEP_STAT(m);
    EXPECT_NE(cap.screen().find("   Ct(     1)=  3.00000, dzb(     2)= -0.02000, dpbk(     1)=  0.00000"),
              std::string::npos)
        << t << " threads: " << cap.screen();
  }
  omp_set_num_threads(threads);
  // One class: nothing shown.
  auto one = one_class("sed_step_stat_one");
  cap.clear_screen();
  SED_STEP_STAT(*one);
  EXPECT_EQ(cap.screen().find("Ct("), std::string::npos);
}

TEST(SedPrintVar, the_cell_dump_in_its_order) {
  CapturedMessages cap;
  auto mp = one_class("sed_print_var");
  Model& m = *mp;
  m.sed.CTK(6, 1) = 0.25f;
  cap.clear_screen();
  PRINT_SEDVAR(m, 6, 1);
  const std::string out = cap.screen();
  std::size_t at = 0;
  for (const char* label : {"id =", "ks =", " Column =", " Row =", "Ctk1(i,ks) =", "Ctk(i,ks) =", "Ctkstar(i,ks) =",
                            "CtstarP(i,ks) =", "pbk(i,ks,1) =", "Sb(i,ks) =", "alphat(i) =", "su(i) =", "sp(i) =",
                            "h(i) =", "eta(i) =", "zb(i) =", "dzb(i) =", "uv(i) =", "u(i) =", "v(i) ="}) {
    const std::size_t p = out.find(label, at);
    ASSERT_NE(p, std::string::npos) << label << " in\n" << out;
    at = p;
  }
  const std::size_t v = out.find("Ctk(i,ks) =");
  EXPECT_FLOAT_EQ(std::stof(out.substr(v + 11)), 0.25f) << out;
  EXPECT_EQ(out.find("Whgt"), std::string::npos);  // no waves in a flow-only run
  EXPECT_NE(cap.diag_file().find("dzb(i) ="), std::string::npos);
}
