// The boundary block: defaults of a new record of every type and the grow-by-one rule.
#include <gtest/gtest.h>

#include "boundaries/boundaries.h"
#include "boundaries/nesting.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// Shared by the three record types that hold a projection; the vertical codes are compared as bare
// numbers, so a renumbering there must be repeated here.
void expect_default_projection(const PROJECTION& p) {
  EXPECT_EQ(p.HORIZ_DATUM, PROJ_LOCAL_DATUM);
  EXPECT_EQ(p.HORIZ_COORD_SYSTEM, PROJ_LOCAL_SYSTEM);
  EXPECT_EQ(p.HORIZ_ZONE, 0);
  EXPECT_EQ(p.HORIZ_UNITS, PROJ_METERS);
  EXPECT_EQ(p.VERT_DATUM, 9);   // LOCAL
  EXPECT_EQ(p.VERT_UNITS, 2);   // METERS
  EXPECT_EQ(p.VERT_OFFSET, 0.0f);
}

TEST(BndDef, defaults_leave_every_count_zero_and_every_array_empty) {
  Model m;
  // Non-default values go in first, so the checks below fail if BND_DEFAULT leaves any of these
  // three fields untouched.
  m.bnd.NQSTR = 3;
  m.bnd.TIDSTRPEND = true;
  m.bnd.BNDVELDAMP = 4.0f;
  BND_DEFAULT(m);
  const BND_DEF& b = m.bnd;
  for (int n : {b.NQSTR, b.NTHSTR, b.NHSTR, b.NMHSTR, b.NMHVSTR, b.NCSSTR, b.NNHSTR, b.NNHVSTR, b.NNTHSTR,
                b.NNTHVSTR, b.NPARSIM, b.NBCSTR, b.NBNDSTR})
    EXPECT_EQ(n, 0);
  EXPECT_FALSE(b.Q_STR.allocated() || b.TH_STR.allocated() || b.PARSIM.allocated() || b.NTHV_STR.allocated());
  EXPECT_FALSE(b.TIDCONPEND || b.TIDSTRPEND);
  EXPECT_EQ(b.BNDVELDAMP, 0.0f);
}

TEST(BndDef, new_records_carry_the_defaults_of_their_type) {
  BND_DEF b;
  // Each reference is read before another record of the same type is appended, so none has to
  // outlive a growth of its own array.
  const Q_STR_RECORD& q = FLUX_ALLOC(b);
  EXPECT_EQ(q.QTYPE, 2);
  EXPECT_EQ(q.ITIME, 1);
  EXPECT_EQ(q.IORDER, 1);
  EXPECT_FLOAT_EQ(q.CONVCOEF, 0.667f);
  EXPECT_EQ(q.QANGLE, -999.0f);
  EXPECT_EQ(q.IUNITS, 0);
  EXPECT_TRUE(q.QFILE.empty() && !q.TIMES.allocated() && !q.CELLS.allocated());

  const TH_STR_RECORD& t = TIDAL_ALLOC(b);
  EXPECT_TRUE(t.ISTIDAL);
  EXPECT_TRUE(t.WSEFORCECORR);
  EXPECT_EQ(t.INCANGLE, -999.0f);
  EXPECT_EQ(t.NCON, 0);
  EXPECT_TRUE(t.STANAME.empty() && !t.AMP.allocated() && !t.NAME.allocated() && !t.PSI.allocated());

  const H_STR_RECORD& h = SINGLEWSE_ALLOC(b);
  EXPECT_EQ(h.IORDER, 0);
  EXPECT_FALSE(h.WSEFORCECORR);
  EXPECT_EQ(h.ITIME, 0);
  // The append happens inside the expectation, which evaluates its argument once; a second call
  // would make the count 2 and fail the loop at the end.
  EXPECT_EQ(MULTIWSE_ALLOC(b).IORDER, 0);
  const MHV_STR_RECORD& mhv = MULTIWSEVEL_ALLOC(b);
  EXPECT_EQ(mhv.IORDER, 0);
  EXPECT_EQ(mhv.IORDERVEL, 0);
  EXPECT_FALSE(XSHORE_ALLOC(b).WSECSH.allocated());

  const NH_STR_RECORD& nh = NESTWSE_INIT(b);
  // Nested strings start at order 1, whereas the single and multiple level strings above start at
  // 0.
  EXPECT_EQ(nh.IORDER, 1);
  EXPECT_FALSE(nh.WSEOUT);
  EXPECT_EQ(nh.IPARSIM, 0);
  const NHV_STR_RECORD& nhv = NESTWSEVEL_INIT(b);
  EXPECT_EQ(nhv.IORDER, 1);
  EXPECT_EQ(nhv.IORDERVEL, 1);
  EXPECT_FALSE(nhv.VELOUT);

  const NTH_STR_RECORD& nth = TIDALWSE_INIT(b);
  EXPECT_TRUE(nth.WSEFORCECORR);
  EXPECT_EQ(nth.NCONIN, 0);
  expect_default_projection(nth.TDBPROJ);
  const NTHV_STR_RECORD& nthv = TIDALWSEVEL_INIT(b);
  EXPECT_EQ(nthv.ROTANGLE, 0.0f);
  expect_default_projection(nthv.TDBPROJ);

  const PARSIM_RECORD& p = PARSIM_INIT(b);
  EXPECT_EQ(p.IORDERPAR, 1);
  EXPECT_EQ(p.IORDERVELPAR, 1);
  EXPECT_FALSE(p.USEVELPAR);
  EXPECT_EQ(p.STARTDAYPAR, 0.0);
  expect_default_projection(p.PROJPAR);

  // One append per type must raise that type's count alone. NBCSTR and NBNDSTR, checked after
  // BND_DEFAULT, are not part of this list.
  for (int n : {b.NQSTR, b.NTHSTR, b.NHSTR, b.NMHSTR, b.NMHVSTR, b.NCSSTR, b.NNHSTR, b.NNHVSTR, b.NNTHSTR,
                b.NNTHVSTR, b.NPARSIM})
    EXPECT_EQ(n, 1);
  EXPECT_EQ(b.TH_STR.size(), 1);
}

TEST(BndDef, an_append_keeps_every_field_of_the_earlier_records) {
  BND_DEF b;
  {
    // The block ends the reference's life before the appends that follow; record 1 is looked up
    // afresh afterwards.
    TH_STR_RECORD& t = TIDAL_ALLOC(b);
    t.IDNUM = 7;
    // False and 2 differ from the defaults true and 0, so a record reset during growth would be
    // noticed.
    t.ISTIDAL = false;
    t.NCON = 2;
    t.AMP.allocate(2);
    t.AMP(1) = 0.5f;
    t.AMP(2) = 0.25f;
    t.NAME.allocate(2);
    t.NAME(1) = "M2";
    t.NAME(2) = "K1";
  }
  // Record 1 exists already, so 39 appends bring the count to 40, with IDNUM running from 102 to
  // 140.
  for (int k = 2; k <= 40; ++k) {
    TH_STR_RECORD& t = TIDAL_ALLOC(b);
    // A new record must not inherit the false and 2 of record 1.
    EXPECT_TRUE(t.ISTIDAL);
    EXPECT_EQ(t.NCON, 0);
    t.IDNUM = 100 + k;
  }
  ASSERT_EQ(b.NTHSTR, 40);
  ASSERT_EQ(b.TH_STR.size(), 40);
  const TH_STR_RECORD& first = b.TH_STR(1);
  EXPECT_EQ(first.IDNUM, 7);
  EXPECT_FALSE(first.ISTIDAL);
  // Stops the test before AMP(2) is read from an array that lost its elements.
  ASSERT_EQ(first.AMP.size(), 2);
  EXPECT_EQ(first.AMP(2), 0.25f);
  EXPECT_EQ(first.NAME(2), "K1");
  for (int k = 2; k <= 40; ++k) EXPECT_EQ(b.TH_STR(k).IDNUM, 100 + k);
}

TEST(BndDef, missing_dataset_report_names_dataset_file_and_path) {
  CapturedMessages cap;
  // The arguments run file, path, dataset, while the message prints dataset, file, path. Catching
  // RunStop here lets the test go on to read the captured text.
  EXPECT_THROW(ERROR_INVALID_DATASET("parent_sol.h5", "Run/Water Elevation", "Water Elevation"), RunStop);
  EXPECT_NE(cap.screen().find("ERROR: Dataset not found:\nWater Elevation\n   File:\nparent_sol.h5\n Path:\n"
                              "Run/Water Elevation\n"),
            std::string::npos)
      << cap.screen();
}

}  // namespace
