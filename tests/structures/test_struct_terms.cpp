// Terms of the structures in the pressure-correction, momentum and sediment systems on a
// channel of five 20 m cells (the middle row of a 5 x 3 basin, cells 6 to 10 from the
// west): what a weir or culvert takes from one side it gives to the other, the
// neighbours of a weir cell lose their coupling to it and the downstream one gets the
// jet, and a rubble mound of two cells drags, stores and damps as one structure. The
// suspended part of each sediment class passes gates, weirs and culverts as salinity
// does, the rest stays on its side; there is no bed change at gate and weir cells, a
// rubble mound's change fills its pores, and a gate's bottom is a hard bottom.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_test_support.h"
#include "boundaries/bnd_terms.h"
#include "flow/flow_imp.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_update.h"
#include "flow/flow_wetdry.h"
#include "main/timing.h"
#include "structures/struct_flux.h"
#include "structures/structures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Beds -2 m; the channel is the middle row, cells 6..10 from the west.
const char* const CHANNEL = "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 20.0\n"
                            "GRID_RESOLUTION_Y 20.0\nGRID_DEPTHS_BEGIN\n2 2 2 2 2\n2 2 2 2 2\n2 2 2 2 2\nGRID_DEPTHS_END\n";
// Cell k of the channel, k = 1..5.
constexpr int ch(int k) { return 5 + k; }

std::unique_ptr<Model> channel(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "channel.cart", CHANNEL);
  write_file(dir / "basin.tavcards",
             "GRID_FILE channel.cart\nHYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\n" + cards + "END_PARAMETERS\n");
  return prestart_basin(dir);
}

// Levels by column 1..5 on all three rows (the ghosts copy their inner cells), wet
// flags from them.
void set_levels(Model& m, const std::vector<float>& eta) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLS; ++i) f.P(i) = f.GRAV * eta[(i - 1) % 5];
  BND_COPY_TO_CLOSED_GHOSTS(m, f.P);
  FLOW_WETDRY(m, 0);
}

int face_towards(const Model& m, int c, int nb) {
  for (int k = 1; k <= m.geo.NCFACE(c); ++k)
    if (m.geo.CELL2CELL(k, c) == nb) return k;
  return 0;
}

const char* const WEIR = "WEIR 1 1 8 1.0 2 1 0.55 0.4 -1.0 1\n";
const char* const CULVERT = "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n";

// Class ks of the concentrations and suspended fractions by channel column 1..5.
void set_class(Model& m, int nsed, int ks, const std::vector<float>& c, const std::vector<float>& r) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  if (s.CTK.size2() != nsed) {
    s.NSED = nsed;
    s.CTK.allocate(nd, nsed, 0.0f);
    s.RSK.allocate(nd, nsed, 1.0f);
  }
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    s.CTK(i, ks) = c[(i - 1) % 5];
    s.RSK(i, ks) = r[(i - 1) % 5];
  }
}

struct Terms {
  Array1<float> su, sp;
  Array2<float> acoef;
};

// The structure terms of salinity phi, and of class ks of the sediment.
Terms salinity_terms(Model& m, const std::vector<float>& phi) {
  for (int i = 1; i <= m.geo.NCELLS; ++i) m.sal.SAL(i) = phi[(i - 1) % 5];
  m.sal.SUSAL0.fill(0.0f);
  m.flow.SP.fill(0.0f);
  m.flow.ACOEF.fill(1.0f);
  STRUCT_SAL(m);
  STRUCT_SCALAR_SOURCE(m, m.sal.SAL, m.sal.SUSAL0);
  return {m.sal.SUSAL0, m.flow.SP, m.flow.ACOEF};
}

// A pressure-correction assembly whose solve moves no level, after the discharges of
// the current levels: the structures moved exactly those discharges.
void solve_at_rest(Model& m) {
  m.flow.SU.fill(0.0f);
  m.flow.SP.fill(0.0f);
  m.flow.PP.fill(0.0f);
  STRUCT_PP(m);
  STRUCT_FLUX(m);
}
Terms sediment_terms(Model& m, int ks) {
  m.flow.SU.fill(0.0f);
  m.flow.SP.fill(0.0f);
  m.flow.ACOEF.fill(1.0f);
  STRUCT_CTK(m, ks);
  return {m.flow.SU, m.flow.SP, m.flow.ACOEF};
}

}  // namespace

// A weir of method 1 in cell 3 facing the sea to the east, and a culvert from cell 1 to
// cell 5: the pressure-correction sources are equal and opposite on the two sides, and
// each side's diagonal grows by the derivative of the discharge by its own level.
TEST(StructTerms, pressure_correction_takes_from_one_side_what_it_gives_the_other) {
  CapturedMessages cap;
  auto m = channel("struct_pp", "WEIR 1 1 8 1.0 2 1 0.55 0.4 -1.0 1\n"
                                "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n");
  set_levels(*m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
  FLOW_DEF& f = m->flow;
  const STRUCT_DEF& s = m->strc;
  ASSERT_EQ(f.IWET(ch(3)), 0);  // a method-1 weir cell carries no water of its own
  STRUCT_FLUX(*m);
  const LineDischarge w = WEIR_DISCHARGE(0.5f, 0.2f, -1.0f, 0.55f, 0.4f, 1.0f, f.GRAV);
  EXPECT_FLOAT_EQ(s.QWEIR(1), w.q);
  EXPECT_GT(s.QCULVERT(1), 0.0f);

  f.SU.fill(0.0f);
  f.SP.fill(0.0f);
  f.PP.fill(0.0f);
  STRUCT_PP(*m);
  const float g = f.GRAV, L = 20.0f;
  EXPECT_FLOAT_EQ(f.SU(ch(2)), -w.q * L);
  EXPECT_FLOAT_EQ(f.SU(ch(4)), w.q * L);
  EXPECT_FLOAT_EQ(f.SU(ch(1)), -s.QCULVERT(1));
  EXPECT_FLOAT_EQ(f.SU(ch(5)), s.QCULVERT(1));
  EXPECT_EQ(f.SU(ch(3)), 0.0f);
  EXPECT_FLOAT_EQ(f.SP(ch(2)), -std::fabs(w.dq_up) * L / g);
  EXPECT_FLOAT_EQ(f.SP(ch(4)), -std::fabs(w.dq_down) * L / g);
  EXPECT_FLOAT_EQ(f.SP(ch(1)), -s.DQCVDZUP(1) / g);
  EXPECT_FLOAT_EQ(f.SP(ch(5)), s.DQCVDZDOWN(1) / g);
  EXPECT_LT(f.SP(ch(5)), 0.0f);

  // The culvert linearised in the corrections of both ends: the bay end loses what the
  // sea end gains, to first order in the corrections.
  f.SU.fill(0.0f);
  f.SP.fill(0.0f);
  f.PP(ch(1)) = 0.01f * g;
  f.PP(ch(5)) = -0.02f * g;
  STRUCT_PP(*m);
  const float out1 = -(f.SU(ch(1)) + f.SP(ch(1)) * f.PP(ch(1)));  // Q + a PP1 + b PP5 of the bay end
  const float in5 = f.SU(ch(5)) + f.SP(ch(5)) * f.PP(ch(5));      // the same seen from the sea end
  EXPECT_NEAR(out1, in5, 1e-5f * std::fabs(out1));
}

// A step computed again starts the culvert from the discharge the accepted step ended
// with, not from that of the failed attempt: the refresh of the retry moves it half way
// from there to the law's discharge of the restored levels.
TEST(StructTerms, a_step_computed_again_starts_the_culvert_from_the_accepted_discharge) {
  CapturedMessages cap;
  auto mp = channel("struct_retry", "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n");
  Model& m = *mp;
  set_levels(m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
  m.flow.P1 = m.flow.P;
  TIMING(m);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
  const float accepted = m.strc.QCULVERT(1);
  ASSERT_GT(accepted, 0.0f);

  TIMING(m);
  m.strc.QCULVERT(1) = 40.0f;  // what a diverging attempt left
  FLOW_RECALCULATE(m);
  const FLOW_DEF& f = m.flow;
  const float law =
      CULVERT_DISCHARGE(m.strc, 1, f.P1(ch(1)) / f.GRAV, f.P1(ch(5)) / f.GRAV, f.GRAV, f.HMIN).q;
  EXPECT_FLOAT_EQ(m.strc.QCULVERT(1), 0.5f * (accepted + law));
}

// The same weir in momentum: both neighbours lose their coupling to the weir cell, the
// tangential weight stays on their diagonals, the normal component exchanges L |q|, and
// only the sea-side neighbour gets the jet L q^2 / h pointing east, away from the weir.
// The culvert's outflow end (cell 5) gets |u Q| along its angle of 180 degrees.
TEST(StructTerms, momentum_closes_the_weir_faces_and_adds_the_jets) {
  CapturedMessages cap;
  auto m = channel("struct_uv", "WEIR 1 1 8 1.0 2 1 0.55 0.4 -1.0 1\n"
                                "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n");
  set_levels(*m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
  FLOW_DEF& f = m->flow;
  const STRUCT_DEF& s = m->strc;
  STRUCT_FLUX(*m);
  for (Array1<float>* a : {&f.SU, &f.SV, &f.SPU, &f.SPV}) a->fill(0.0f);
  f.ACOEF.fill(1.0f);
  STRUCT_UV(*m);
  const float q = s.QWEIR(1), L = 20.0f;
  ASSERT_GT(q, 0.0f);
  EXPECT_EQ(f.SU(ch(2)), 0.0f);
  EXPECT_FLOAT_EQ(f.SU(ch(4)), L * q * q / f.H(ch(4)));
  for (int nb : {ch(2), ch(4)}) {
    EXPECT_FLOAT_EQ(f.SPU(nb), -L * q) << nb;
    EXPECT_EQ(f.SPV(nb), -1.0f) << nb;
    EXPECT_EQ(f.ACOEF(face_towards(*m, nb, ch(3)), nb), 0.0f) << nb;
  }
  EXPECT_EQ(f.ACOEF(face_towards(*m, ch(4), ch(5)), ch(4)), 1.0f);
  const float Q = s.QCULVERT(1);
  EXPECT_NEAR(f.SU(ch(5)), -std::fabs(s.UVCULVERT(1) * Q), 1e-6f);
  EXPECT_NEAR(f.SV(ch(5)), 0.0f, 1e-6f * std::fabs(f.SU(ch(5))));
  EXPECT_FLOAT_EQ(f.SPU(ch(5)), -Q);
  EXPECT_EQ(f.SU(ch(1)), 0.0f);  // the inflow end gets nothing
}

// A rubble mound of two cells (2 and 3) from the flat card: each cell gets the full
// Forchheimer drag (A + B |u|) g h A, the outside neighbours (1 and 4 along the
// channel) half of it, the mound's cells nothing from each other; every face of the mound has no eddy
// viscosity; each cell stores water in its pores only.
TEST(StructTerms, a_rubble_mound_of_two_cells_acts_as_one_structure) {
  CapturedMessages cap;
  auto m = channel("struct_mound", "RUBBLE_MOUND 1 2 7 8\n 0.5 0.4 2\n");
  set_levels(*m, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f});
  FLOW_DEF& f = m->flow;
  const STRUCT_DEF& s = m->strc;
  ASSERT_EQ(s.NUMRUBMOUND, 1);
  for (int i = 1; i <= m->geo.NCELLS; ++i) f.UV(i) = 0.05f * static_cast<float>(i);
  for (Array1<float>* a : {&f.SU, &f.SV, &f.SP, &f.SPU, &f.SPV}) a->fill(0.0f);
  STRUCT_UV(*m);
  const float A = s.RUBMOUNDA(1), B = s.RUBMOUNDB(1), g = f.GRAV, area = 400.0f;
  auto drag = [&](int c) { return (A + B * f.UV(c)) * g * f.H(c) * area; };
  EXPECT_FLOAT_EQ(f.SPU(ch(2)), -drag(ch(2)));
  EXPECT_FLOAT_EQ(f.SPU(ch(3)), -drag(ch(3)));
  EXPECT_FLOAT_EQ(f.SPV(ch(3)), -drag(ch(3)));
  EXPECT_FLOAT_EQ(f.SPU(ch(1)), -0.5f * drag(ch(1)));
  EXPECT_FLOAT_EQ(f.SPU(ch(4)), -0.5f * drag(ch(4)));
  EXPECT_EQ(f.SPU(ch(5)), 0.0f);
  // The shared diagonal, from which the pressure correction takes the velocity
  // response of each cell, carries the drag as well.
  EXPECT_FLOAT_EQ(f.SP(ch(2)), -drag(ch(2)));
  EXPECT_FLOAT_EQ(f.SP(ch(1)), -0.5f * drag(ch(1)));
  EXPECT_EQ(f.SP(ch(5)), 0.0f);

  f.VISK.fill(1.0f);
  STRUCT_VIS(*m);
  for (int c : {ch(2), ch(3)})
    for (int k = 1; k <= m->geo.NCFACE(c); ++k) EXPECT_EQ(f.VISK(k, c), 0.0f) << c << " " << k;
  EXPECT_EQ(f.VISK(face_towards(*m, ch(1), ch(2)), ch(1)), 0.0f);
  EXPECT_EQ(f.VISK(face_towards(*m, ch(4), ch(5)), ch(4)), 1.0f);

  // Storage: the solid 60 % of each mound cell's storage A / (g dt) is taken back.
  f.SU.fill(0.0f);
  f.SP.fill(0.0f);
  f.P1 = f.P;
  f.P(ch(2)) += 0.01f * g;
  STRUCT_PP(*m);
  const float C = 0.6f * area / (10.0f * g);
  EXPECT_FLOAT_EQ(f.SP(ch(2)), C);
  EXPECT_FLOAT_EQ(f.SP(ch(3)), C);
  EXPECT_NEAR(f.SU(ch(2)), C * 0.01f * g, 1e-4f * C);
  EXPECT_EQ(f.SP(ch(1)), 0.0f);
}

// Ponding: a weir cell takes its own (dry) flag and marks its wet neighbours; the ends
// of a culvert take their own flags; a dry neighbour stays unmarked.
TEST(StructTerms, structures_seed_the_ponding_mark_on_both_sides) {
  CapturedMessages cap;
  auto m = channel("struct_pond", "WEIR 1 1 8 1.0 2 1 0.55 0.4 -1.0 1\n"
                                  "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n");
  const int nd = m->geo.NCELLSD;
  Array1<int> iwet(nd, 0), ipond(nd, 0);
  for (int i : {1, 2, 5}) iwet(ch(i)) = 1;  // cell 4 and the cells beside the channel dry
  ipond(ch(3)) = 1;
  STRUCT_POND(*m, iwet, ipond);
  EXPECT_EQ(ipond(ch(3)), 0);
  EXPECT_EQ(ipond(ch(2)), 1);
  EXPECT_EQ(ipond(ch(4)), 0);
  EXPECT_EQ(ipond(ch(1)), 1);
  EXPECT_EQ(ipond(ch(5)), 1);
}

// Everything suspended: the terms are salinity's, also where a side holds nothing
// (the weir's upstream side carries 0, column 3 being the dry weir cell).
TEST(StructSediment, wholly_suspended_sediment_passes_as_salinity_does) {
  CapturedMessages cap;
  auto mp = channel("struct_ctk_as_salinity", std::string("CALC_SALINITY ON\n") + WEIR + CULVERT);
  Model& m = *mp;
  set_levels(m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
  STRUCT_FLUX(m);
  ASSERT_GT(m.strc.QWEIR(1), 0.0f);
  ASSERT_GT(m.strc.QCULVERT(1), 0.0f);
  solve_at_rest(m);
  for (const std::vector<float>& c : {std::vector<float>{30, 25, 0, 10, 12}, std::vector<float>{4, 0, 7, 3, 0}}) {
    const Terms sal = salinity_terms(m, c);
    set_class(m, 1, 1, c, {1, 1, 1, 1, 1});
    const Terms sed = sediment_terms(m, 1);
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      EXPECT_EQ(sed.su(i), sal.su(i)) << i;
      EXPECT_EQ(sed.sp(i), sal.sp(i)) << i;
      for (int k = 1; k <= m.geo.NCFACE(i); ++k) EXPECT_EQ(sed.acoef(k, i), sal.acoef(k, i)) << i;
    }
  }
}

// The weir discharging from east to west (sea to bay): the sea-side neighbour holds 2
// with a suspended fraction 0.5, so the bay side receives 0.5 x 2 = 1 per unit of water
// and the sea side keeps half of what would leave with it: SP += q L (1 - 0.5). The
// culvert (sea end to bay end) carries 3 x 0.25 and keeps 0.75 of its upstream share.
TEST(StructSediment, only_the_suspended_part_passes_and_the_rest_stays) {
  CapturedMessages cap;
  auto mp = channel("struct_ctk_fraction", std::string(WEIR) + CULVERT);
  Model& m = *mp;
  set_levels(m, {0.2f, 0.2f, 0.2f, 0.5f, 0.5f});
  STRUCT_FLUX(m);
  const float q = m.strc.QWEIR(1), Q = m.strc.QCULVERT(1), L = 20.0f;
  ASSERT_LT(q, 0.0f);
  ASSERT_LT(Q, 0.0f);
  solve_at_rest(m);
  // Two classes: class 2 wholly at the bed on the sea side.
  set_class(m, 2, 1, {1, 1, 0, 2, 3}, {1, 1, 1, 0.5f, 0.25f});
  set_class(m, 2, 2, {1, 1, 0, 2, 3}, {1, 1, 1, 0, 0});
  const Terms t1 = sediment_terms(m, 1);
  EXPECT_FLOAT_EQ(t1.su(ch(2)), -q * L * 2.0f * 0.5f);
  EXPECT_FLOAT_EQ(t1.sp(ch(2)), q * L);
  EXPECT_FLOAT_EQ(t1.sp(ch(4)), -q * L * 0.5f);
  EXPECT_EQ(t1.su(ch(4)), 0.0f);
  EXPECT_FLOAT_EQ(t1.su(ch(1)), -Q * 3.0f * 0.25f);
  EXPECT_FLOAT_EQ(t1.sp(ch(1)), Q);
  EXPECT_FLOAT_EQ(t1.sp(ch(5)), -Q * 0.75f);
  const Terms t2 = sediment_terms(m, 2);
  EXPECT_EQ(t2.su(ch(2)), 0.0f);
  EXPECT_FLOAT_EQ(t2.sp(ch(2)), q * L);     // the water still enters
  EXPECT_FLOAT_EQ(t2.sp(ch(4)), -q * L);    // and none of the class leaves with it
  EXPECT_FLOAT_EQ(t2.sp(ch(5)), -Q);
  EXPECT_EQ(t2.su(ch(1)), 0.0f);
}

TEST(StructSediment, no_bed_change_at_gates_and_weirs_and_pore_filling_in_mounds) {
  CapturedMessages cap;
  // A mound of two cells, columns 4 and 5.
  auto mp = channel("struct_dzb", std::string(WEIR) + "RUBBLE_MOUND 1 2 9 10\n 0.5 0.4 2\n");
  Model& m = *mp;
  const STRUCT_DEF& st = m.strc;
  ASSERT_EQ(st.NUMRUBMOUND, 1);
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  for (int nsed : {1, 3}) {
    SCOPED_TRACE(nsed);
    s.NSED = nsed;
    s.DZB.allocate(nd, -0.2f);
    if (nsed > 1) s.DZBK.allocate(nd, nsed, 0.01f);
    for (int mound : {ch(4), ch(5)}) s.DZB(mound) = 0.01f;
    STRUCT_DZB(m);
    EXPECT_EQ(s.DZB(ch(3)), 0.0f);
    EXPECT_FLOAT_EQ(s.DZB(ch(1)), -0.2f);
    for (int mound : {ch(4), ch(5)}) EXPECT_FLOAT_EQ(s.DZB(mound), 0.01f / 0.4f) << mound;
    if (nsed > 1)
      for (int k = 1; k <= nsed; ++k) {
        EXPECT_EQ(s.DZBK(ch(3), k), 0.0f);
        for (int mound : {ch(4), ch(5)}) EXPECT_FLOAT_EQ(s.DZBK(mound, k), 0.01f / 0.4f) << mound;
        EXPECT_FLOAT_EQ(s.DZBK(ch(1), k), 0.01f);
      }
  }
}

TEST(StructSediment, a_gate_bottom_is_a_hard_bottom) {
  CapturedMessages cap;
  auto mp = channel("struct_hardzb", "TIDE_GATE 1 2 8 13 1.0 1.0\n 2 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 3 0\n");
  Model& m = *mp;
  ASSERT_EQ(m.strc.NUMTIDEGATE, 1);
  const float z = m.strc.ELEVTIDEGATE(1);
  SED_DEF& s = m.sed;
  s.HARDZB.allocate(m.geo.NCELLSD, -999.0f);
  s.HARDZB(13) = z + 0.5f;  // a hard bottom above the gate's stays
  STRUCT_HARDZB(m);
  EXPECT_EQ(s.HARDZB(8), z);
  EXPECT_EQ(s.HARDZB(13), z + 0.5f);
  EXPECT_EQ(s.HARDZB(7), -999.0f);
}
