// Evaluation of the operators for scalar and vector fields: dry cells, ghost entries,
// the second stage's use of the entry gradients, the reduced evaluation, thread
// counts, and the derivatives at single cells.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "derivatives/der_fixtures.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"

namespace {

// Tests below pick entries by position: 0 is Cartesian, 2 telescoping with DER_CBGGCR, 4 and 5 the
// triangle mesh with DER_CBGGCR and DER_CBWLSFS. A new case therefore belongs at the end. The list
// is built on the first call and shared afterwards.
const std::vector<GridCase>& cases() {
  static const std::vector<GridCase> c = {
      {"cartesian", "g.cart", cart_text({3, 5, 2, 4, 2}, {4, 2, 5, 3}), DER_CBGG},
      {"cartesian", "g.cart", cart_text({3, 5, 2, 4, 2}, {4, 2, 5, 3}), DER_CBFD},
      {"telescoping", "g.tel", tel_text(4, 4, 1.0f, 1, 2, 1, 2), DER_CBGGCR},
      {"telescoping", "g.tel", tel_text(4, 4, 1.0f, 1, 2, 1, 2), DER_CBWLSFS},
      {"mesh", "g.2dm", tri_mesh_text(5, 10.0f, 0.25f), DER_CBGGCR},
      {"mesh", "g.2dm", tri_mesh_text(5, 10.0f, 0.25f), DER_CBWLSFS},
  };
  return c;
}

Array1<float> wavy(const GEO_DEF& g, double phase) {
  return sample(g, [phase](double x, double y) { return std::sin(0.9 * x + phase) + std::cos(0.7 * y - phase) * x; });
}

// A starting gradient that differs from cell to cell.
Array1<float> ramp(const GEO_DEF& g, float scale) {
  Array1<float> a(g.NCELLSD, 0.0f);
  // The values depend only on cell number and scale, so a test can rebuild the same starting
  // gradient after an evaluation has overwritten its copy.
  for (int i = 1; i <= g.NCELLSD; ++i) a(i) = scale * std::sin(0.37f * i);
  return a;
}

// Values are compared with ==, so +0 and -0 count as equal. Two NaNs also count as equal, which
// needs the extra test because NaN == NaN is false. No tolerance is applied.
bool bitwise_equal(const Array1<float>& a, const Array1<float>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 1; i <= a.size(); ++i)
    if (!(a(i) == b(i)) && !(std::isnan(a(i)) && std::isnan(b(i)))) return false;
  return true;
}

}  // namespace

TEST(DerEval, dry_cells_get_zero_and_ghost_entries_are_left_alone) {
  for (const GridCase& c : cases()) {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), c.file, c.text);
    const int dry = 7;
    // The cell is dried before the operators are built, so GRADOP_WET leaves it out from the
    // start.
    m->flow.IWET(dry) = 0;
    setup_derivatives(*m, c.scheme);
    const Array1<float> phi = wavy(m->geo, 0.3);
    Array1<float> gx(m->geo.NCELLSD, 0.0f), gy(m->geo.NCELLSD, 0.0f);
    // The marker -77 in the ghost entries reveals any write there; the evaluation may store
    // results in cells 1 to NCELLS only.
    for (int i = m->geo.NCELLS + 1; i <= m->geo.NCELLSD; ++i) gx(i) = gy(i) = -77.0f;
    DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, gx, gy);
    EXPECT_EQ(gx(dry), 0.0f) << c.name << " " << c.scheme;
    EXPECT_EQ(gy(dry), 0.0f) << c.name << " " << c.scheme;
    for (int i = m->geo.NCELLS + 1; i <= m->geo.NCELLSD; ++i) {
      EXPECT_EQ(gx(i), -77.0f);
      EXPECT_EQ(gy(i), -77.0f);
    }
    // The wetness-blind record still differentiates the dry cell.
    DER_GRAD_EVAL(*m, m->der.GRADOP_ALL, 0, phi, gx, gy);
    EXPECT_NE(gx(dry), 0.0f) << c.name << " " << c.scheme;
  }
}

TEST(DerEval, second_stage_reads_the_entry_gradients_at_joint_cells_only) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), cases()[2].file, cases()[2].text);
  setup_derivatives(*m, DER_CBGGCR);
  const GEO_DEF& g = m->geo;
  const Array1<float> phi = wavy(g, 0.1);
  // The same operator and field are evaluated twice, once from ramps and once from zeros. Any
  // difference between the results can therefore come only from the gradients held in the arrays
  // on entry.
  Array1<float> ax = ramp(g, 1.0f), ay = ramp(g, -2.0f), bx(g.NCELLSD, 0.0f), by(g.NCELLSD, 0.0f);
  DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, ax, ay);
  DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, bx, by);
  Array1<int> joint(g.NCELLS, 0);
  for (int j = 1; j <= g.NCELLSJOINT; ++j) joint(g.IDCELLJOINT(j)) = 1;
  int differ = 0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (joint(i) == 0) {
      EXPECT_EQ(ax(i), bx(i)) << i;
      EXPECT_EQ(ay(i), by(i)) << i;
    } else if (ax(i) != bx(i) || ay(i) != by(i)) {
      ++differ;
    }
  }
  // Without this count the test would also pass if the entry gradients were never read. One
  // differing joint cell is enough, since a single cell may happen to agree.
  EXPECT_GT(differ, 0);
}

TEST(DerEval, second_stage_entries_at_cells_that_are_not_joint_cells_are_saved_too) {
  // A hand-made record: cell 5 of a Cartesian patch is listed as a joint cell and its
  // x derivative takes the y gradient of its simple neighbour 6 with weight 1.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_uniform_text(3, 3, 1.0f));
  GEO_DEF& g = m->geo;
  // The geometry's own joint list is replaced, so that cell 5 is the only cell the second stage
  // visits.
  g.NCELLSJOINT = 1;
  g.IDCELLJOINT.allocate(1, 5);
  GRAD_OPERATOR op;
  op.ISCHEME = DER_CBGGCR;
  // Scheme, column count and entries per column must be known before DER_GRAD_ALLOC sizes the
  // arrays.
  op.NCELLSOP = g.NCELLSD;
  op.NMAXC = 3;
  DER_GRAD_ALLOC(*m, op);
  op.NGX(5) = 1;
  op.IGX(1, 5) = 6;
  op.WGXY(1, 5) = 1.0f;
  Array1<float> phi(g.NCELLSD, 0.0f), gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
  // This entry value must be set aside before the first stage runs. The field is zero, so the
  // first stage overwrites gy(6) with 0, yet cell 5 needs the old value: gx(5) = 0 + 1 * 7.5 =
  // 7.5. If only joint cells were saved, the 7.5 would be lost, as cell 6 is not one.
  gy(6) = 7.5f;
  DER_GRAD_EVAL(*m, op, 0, phi, gx, gy);
  EXPECT_EQ(gx(5), 7.5f);
  EXPECT_EQ(gy(6), 0.0f);
}

TEST(DerEval, reduced_evaluation_touches_joint_cells_only_and_never_limits) {
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), cases()[0].file, cases()[0].text);
    setup_derivatives(*m, DER_CBGG, 5);
    const Array1<float> phi = wavy(m->geo, 0.2);
    Array1<float> gx = ramp(m->geo, 1.0f), gy = ramp(m->geo, 2.0f);
    const Array1<float> gx0 = gx, gy0 = gy;
    // This Cartesian grid has no joint cells, so the reduced evaluation has nothing to do and must
    // return both ramps unchanged, even with a limiter code passed in.
    DER_GRAD_EVAL_RECON(*m, m->der.GRADOP_WET, 5, phi, gx, gy);
    EXPECT_TRUE(bitwise_equal(gx, gx0));
    EXPECT_TRUE(bitwise_equal(gy, gy0));
  }
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), cases()[2].file, cases()[2].text);
    setup_derivatives(*m, DER_CBGGCR, 5);
    const GEO_DEF& g = m->geo;
    const Array1<float> phi = wavy(g, 0.2);
    // The copies fx and fy are taken before either call, so that both evaluations start from the
    // same entry gradients.
    Array1<float> gx = ramp(g, 1.0f), gy = ramp(g, 2.0f), fx = gx, fy = gy;
    DER_GRAD_EVAL_RECON(*m, m->der.GRADOP_WET, 5, phi, gx, gy);
    DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, fx, fy);  // the unlimited full evaluation
    Array1<int> joint(g.NCELLS, 0);
    for (int j = 1; j <= g.NCELLSJOINT; ++j) joint(g.IDCELLJOINT(j)) = 1;
    // The ramps are rebuilt here because gx and gy no longer hold their starting values. Joint
    // cells are compared with the full evaluation and all other cells with these ramps.
    const Array1<float> sx = ramp(g, 1.0f), sy = ramp(g, 2.0f);
    for (int i = 1; i <= g.NCELLS; ++i) {
      EXPECT_EQ(gx(i), joint(i) ? fx(i) : sx(i)) << i;
      EXPECT_EQ(gy(i), joint(i) ? fy(i) : sy(i)) << i;
    }
  }
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), cases()[4].file, cases()[4].text);
    setup_derivatives(*m, DER_CBGGCR, 7);
    const Array1<float> phi = wavy(m->geo, 0.2);
    Array1<float> gx = ramp(m->geo, 1.0f), gy = ramp(m->geo, 2.0f), fx = gx, fy = gy;
    // On the triangle mesh the reduced call is expected to match the full evaluation under the
    // same limiter 7 in every entry. The restriction to joint cells and the missing limiter
    // checked above do not carry over to this grid type.
    DER_GRAD_EVAL_RECON(*m, m->der.GRADOP_WET, 7, phi, gx, gy);
    DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 7, phi, fx, fy);
    EXPECT_TRUE(bitwise_equal(gx, fx));
    EXPECT_TRUE(bitwise_equal(gy, fy));
  }
}

TEST(DerEval, vector_evaluation_equals_the_scalar_evaluation_of_each_component) {
  for (const GridCase& c : cases())
    for (int ilim : {0, 2, 5, 8}) {
      CapturedMessages cap;
      auto m = grid_model(cap.dir(), c.file, c.text);
      setup_derivatives(*m, c.scheme, ilim);
      // The scalar and vector LCD limiters treat joint-cell faces apart.
      if (ilim == 8 && m->geo.NCELLSJOINT > 0) continue;
      const GEO_DEF& g = m->geo;
      const Array1<float> u = wavy(g, 0.0), v = wavy(g, 1.3);
      Array1<float> dux = ramp(g, 1.0f), duy = ramp(g, -1.0f), dvx = ramp(g, 0.5f), dvy = ramp(g, 3.0f);
      // The copies must be made before the vector call overwrites its arguments. The second stage
      // reads the entry gradients, so different starting values would give different results even
      // if both evaluations agreed.
      Array1<float> sux = dux, suy = duy, svx = dvx, svy = dvy;
      DER_GRADVEC_EVAL(*m, m->der.GRADOP_WET, ilim, u, v, dux, duy, dvx, dvy);
      DER_GRAD_EVAL(*m, m->der.GRADOP_WET, ilim, u, sux, suy);
      DER_GRAD_EVAL(*m, m->der.GRADOP_WET, ilim, v, svx, svy);
      const std::string what = c.name + " scheme " + std::to_string(c.scheme) + " limiter " + std::to_string(ilim);
      EXPECT_TRUE(bitwise_equal(dux, sux)) << what;
      EXPECT_TRUE(bitwise_equal(duy, suy)) << what;
      EXPECT_TRUE(bitwise_equal(dvx, svx)) << what;
      EXPECT_TRUE(bitwise_equal(dvy, svy)) << what;
      Array1<float> rux = ramp(g, 1.0f), ruy = ramp(g, -1.0f), rvx = ramp(g, 0.5f), rvy = ramp(g, 3.0f);
      // Unlike the scalar reduced form, the vector one is expected to equal the full evaluation on
      // these grids, Cartesian included, with the limiter applied. Its inputs are fresh ramps with
      // the same scales as above.
      DER_GRADVEC_EVAL_RECON(*m, m->der.GRADOP_WET, ilim, u, v, rux, ruy, rvx, rvy);
      EXPECT_TRUE(bitwise_equal(rux, dux) && bitwise_equal(rvy, dvy)) << what;
    }
}

TEST(DerEval, one_and_several_threads_give_identical_results) {
  for (const GridCase& c : cases())
    for (int ilim : {1, 7}) {
      CapturedMessages cap;
      auto m = grid_model(cap.dir(), c.file, c.text);
      m->tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
      setup_derivatives(*m, c.scheme, ilim);
      const GEO_DEF& g = m->geo;
      const Array1<float> u = wavy(g, 0.4), v = wavy(g, 2.1);
      // One set of arrays per thread count: index 0 holds the run on one thread, index 1 the run
      // on four.
      std::vector<Array1<float>> result[2];
      for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t == 0 ? 1 : 4);
        Array1<float> gx = ramp(g, 1.0f), gy = ramp(g, 2.0f);
        Array1<float> dux = ramp(g, 1.0f), duy = ramp(g, -1.0f), dvx = ramp(g, 0.5f), dvy = ramp(g, 3.0f);
        Array1<float> cxx(g.NCELLSD, -1.0f), cyy(g.NCELLSD, -1.0f);
        // The second pass starts from the gradients the first one left behind, so a result that
        // depended on the thread count would also feed into the next evaluation.
        for (int pass = 0; pass < 2; ++pass) {
          DER_GRAD_EVAL(*m, m->der.GRADOP_WET, ilim, u, gx, gy);
          DER_GRADVEC_EVAL(*m, m->der.GRADOP_WET, ilim, u, v, dux, duy, dvx, dvy);
        }
        CURVXY(*m, m->der.GRADOP_WET, gx, gy, cxx, cyy);
        // The index k in the failure message follows this order: 0 and 1 are the scalar gradient,
        // 2 to 5 the vector gradients, 6 and 7 the second derivatives.
        result[t] = {gx, gy, dux, duy, dvx, dvy, cxx, cyy};
      }
      // The global setup does not run again for each test, so the single thread has to be restored
      // here for the tests that follow.
      omp_set_num_threads(1);
      for (std::size_t k = 0; k < result[0].size(); ++k)
        EXPECT_TRUE(bitwise_equal(result[0][k], result[1][k]))
            << c.name << " scheme " << c.scheme << " limiter " << ilim << " array " << k;
    }
}

TEST(DerEval, derivatives_at_single_cells) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), cases()[5].file, cases()[5].text);
  setup_derivatives(*m, DER_CBWLSFS);
  const GEO_DEF& g = m->geo;
  // This is a reference into the model, so the checks after DER_UPDATE see the updated operator
  // and not a copy of the earlier one.
  const GRAD_OPERATOR& op = m->der.GRADOP_WET;
  const Array1<float> p = wavy(g, 0.5), q = wavy(g, -0.5);
  Array1<float> gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f), qx(g.NCELLSD, 0.0f), qy(g.NCELLSD, 0.0f);
  DER_GRAD_EVAL(*m, op, 0, p, gx, gy);
  DER_GRAD_EVAL(*m, op, 0, q, qx, qy);
  for (int i = 1; i <= g.NCELLS; ++i) {
    // Exact equality is intended: the single-cell form has to add the same terms in the same way
    // as the loop over all cells.
    EXPECT_EQ(DX2D(op, i, p), gx(i));
    EXPECT_EQ(DY2D(op, i, p), gy(i));
    float a = 0, b = 0;
    DXY2D(op, i, p, a, b);
    EXPECT_EQ(a, gx(i));
    EXPECT_EQ(b, gy(i));
    // The two outputs belong to different fields: a is the x derivative of p and b the y
    // derivative of q, hence the comparison with gx and qy.
    D2XY2D(op, i, p, q, a, b);
    EXPECT_EQ(a, gx(i));
    EXPECT_EQ(b, qy(i));
  }
  // A dry cell has no terms.
  m->flow.IWET1 = m->flow.IWET;
  m->flow.IWET(9) = 0;
  DER_UPDATE(*m);
  EXPECT_EQ(DX2D(op, 9, p), 0.0f);
  EXPECT_EQ(DY2D(op, 9, p), 0.0f);
}

TEST(DerEval, second_derivatives_of_a_quadratic_field) {
  // phi = x^2 - 3 y^2: from the exact gradient fields 2x and -6y the second
  // derivatives are 2 and -6 at every cell.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_text({3, 5, 2, 4}, {4, 2, 5, 3}));
  setup_derivatives(*m, DER_CBGG);
  const GEO_DEF& g = m->geo;
  const Array1<float> gx = sample(g, [](double x, double) { return 2 * x; });
  const Array1<float> gy = sample(g, [](double, double y) { return -6 * y; });
  // 99 marks entries that were never written. Ghosts have to keep it in both arrays, which the
  // last loop checks as 99 + 99 = 198.
  Array1<float> cxx(g.NCELLSD, 99.0f), cyy(g.NCELLSD, 99.0f);
  CURVXY(*m, m->der.GRADOP_WET, gx, gy, cxx, cyy);
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_NEAR(cxx(i), 2.0f, 1e-5) << i;
    EXPECT_NEAR(cyy(i), -6.0f, 1e-5) << i;
  }
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) EXPECT_EQ(cxx(i) + cyy(i), 198.0f);
}

TEST(DerEval, derivative_across_a_face) {
  // On a Cartesian grid the face vectors reach the face centres, so a linear field with
  // its exact gradient gives the normal derivative across every face, and across a
  // boundary face the plain difference over the centre distance.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_text({3, 5, 2}, {4, 2, 5}));
  const GEO_DEF& g = m->geo;
  const double a = 0.6, b = -1.4;
  Array1<float> phi = sample(g, [&](double x, double y) { return a * x + b * y; });
  const Array1<float> gx(g.NCELLSD, float(a)), gy(g.NCELLSD, float(b));
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      EXPECT_NEAR(DK2D(*m, i, k, phi, gx, gy), a * g.FNX(k, i) + b * g.FNY(k, i), 1e-5) << i << " " << k;
  // A ghost's value enters as it stands, without a gradient correction.
  const int c = 1, k = 4, gh = g.CELL2CELL(k, c);
  ASSERT_GT(gh, g.NCELLS);
  // The gradients passed in are not zero, so any correction applied on the ghost's side would move
  // the result away from 3 / DN.
  phi(gh) = phi(c) + 3.0f;
  EXPECT_NEAR(DK2D(*m, c, k, phi, gx, gy), 3.0f / g.DN(k, c), 1e-6);
}
