// Time-step helpers: the view of the time axis through "NumTimes", appends after the
// last valid entry, extensions and the portion readers with their failure codes.
#include "PRYL/pryl_private.h"
#include "PRYL/pryl_timestep.h"
#include "pryl_test_helpers.h"

using namespace pryl_test;
using namespace ERRORDEFINITIONS;

namespace {

// A chunked, extendable one-dimensional float64 dataset holding `values`.
void make_times(hid_t g, const std::vector<double>& values) {
  // HDF5 lets a dataset grow only if it is chunked, so the unlimited maximum needs a chunk size.
  // With 10 values to a chunk, the short lists of these tests fit in one.
  const hsize_t dims[1] = {values.size()}, maxdims[1] = {H5S_UNLIMITED}, chunk[1] = {10};
  const hid_t d = prlpCreateChunked(g, "Times", prlpDoubleFileType(), 1, dims, maxdims, chunk, -1);
  // A failed ASSERT leaves just this helper; the calling test goes on and fails at its next use of
  // the dataset.
  ASSERT_GE(d, 0);
  H5Dwrite(d, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
  H5Dclose(d);
}

// A rows x cols float32 dataset holding 10 * row + col.
void make_table(hid_t g, const char* name, hsize_t rows, hsize_t cols) {
  // Only the rows can grow, the column count is fixed, and a chunk holds exactly one row.
  const hsize_t dims[2] = {rows, cols}, maxdims[2] = {H5S_UNLIMITED, cols}, chunk[2] = {1, cols};
  const hid_t d = prlpCreateChunked(g, name, prlpFloatFileType(), 2, dims, maxdims, chunk, -1);
  ASSERT_GE(d, 0);
  std::vector<float> v(rows * cols);
  // Each value tells its place: 23 stands in row 2, column 3, counted from 0. This holds for up to
  // 10 columns.
  for (hsize_t r = 0; r < rows; ++r)
    for (hsize_t c = 0; c < cols; ++c) v[r * cols + c] = static_cast<float>(10 * r + c);
  H5Dwrite(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data());
  H5Dclose(d);
}

// Asks HDF5 directly, so "NumTimes" has no influence on the result. The two places cover datasets
// of one or two dimensions, and the first extent is returned.
hsize_t stored_length(hid_t g, const char* name) {
  const hid_t d = H5Dopen2(g, name, H5P_DEFAULT);
  const hid_t s = H5Dget_space(d);
  hsize_t dims[2] = {0, 0};
  H5Sget_simple_extent_dims(s, dims, nullptr);
  H5Sclose(s);
  H5Dclose(d);
  return dims[0];
}

// Can be called repeatedly in a test, because writing an integer attribute again replaces its
// value.
void set_numtimes(hid_t g, int n) { ASSERT_GE(prlpWriteIntAttribute(g, "NumTimes", 1, &n), 0); }

}  // namespace

// Five values are stored but "NumTimes" says 3, so readers see three and an append lands inside
// the stored range. The count is then set to 0 and to -1, which mean different things: no valid
// step, and no limit at all.
TEST(PrylTimestep, numtimes_limits_reads_and_places_appends) {
  ScratchPryl f("tsview");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  make_times(g, {1, 2, 3, 4, 5});
  set_numtimes(g, 3);
  double t[5] = {};
  EXPECT_GE(prltReadDset1DDouble(g, "Times", 3, t), 0);
  EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(prltReadDset1DDouble(g, "Times", 5, t), ERROR_WRONG_KIND_OR_SHAPE);
  // The count goes up before the append, from 3 to 4, and the append fills the last counted row.
  // The 9 therefore replaces the stale 4 and the stored length stays 5.
  EXPECT_EQ(prltIncrementNumTimes(g), 1);
  const double nine = 9.0;
  EXPECT_GE(prltAppendDset1DDouble(g, "Times", 1, &nine), 0);
  EXPECT_EQ(stored_length(g, "Times"), 5u);
  EXPECT_GE(prltReadDset1DDouble(g, "Times", 4, t), 0);
  EXPECT_EQ(std::vector<double>(t, t + 4), (std::vector<double>{1, 2, 3, 9}));

  // No valid step: the next step's time goes to the first row.
  set_numtimes(g, 0);
  EXPECT_EQ(prltReadDset1DDouble(g, "Times", 5, t), ERROR_WRONG_KIND_OR_SHAPE);
  prltIncrementNumTimes(g);
  const double seven = 7.0;
  EXPECT_GE(prltAppendDset1DDouble(g, "Times", 1, &seven), 0);
  EXPECT_GE(prltReadDset1DDouble(g, "Times", 1, t), 0);
  EXPECT_EQ(t[0], 7.0);

  // A negative count is unset: the stored size counts, flag or not.
  set_numtimes(g, -1);
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  for (bool flag : {false, true}) {
    EXPECT_EQ(prltGetSimpleDataspaceInfoFromName(g, "Times", flag, &rank, dims, maxdims), 0);
    EXPECT_EQ(dims[0], 5u);
    EXPECT_EQ(maxdims[0], H5S_UNLIMITED);
  }
  // An unset count stays at -1. Counting it up would give 0 and hide all five stored values.
  prltIncrementNumTimes(g);
  int n = 0;
  prltGetNumTimes(g, &n);
  EXPECT_EQ(n, -1);
}

// Without the attribute the stored size is the only guide. Reading the count gives -1, and
// incrementing succeeds without creating the attribute.
TEST(PrylTimestep, without_numtimes_appends_go_after_the_stored_values) {
  ScratchPryl f("tsplain");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  int n = 0;
  EXPECT_EQ(prltGetNumTimes(g, &n), 1);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(prltIncrementNumTimes(g), 1);
  bool exists = true;
  prlpAttributeExists(g, "NumTimes", &exists);
  EXPECT_FALSE(exists);
  make_times(g, {1, 2});
  const double more[2] = {3, 4};
  // Both values go behind the stored two, so the dataset grows from 2 to 4.
  EXPECT_GE(prltAppendDset1DDouble(g, "Times", 2, more), 0);
  double t[4];
  EXPECT_GE(prltReadDset1DDouble(g, "Times", 4, t), 0);
  EXPECT_EQ(std::vector<double>(t, t + 4), (std::vector<double>{1, 2, 3, 4}));
  // Extending needs the stored row length and element class.
  make_table(g, "Table", 2, 3);
  // Rows of 4 do not fit a table with 3 columns. The stored length is checked right after, since a
  // refused extension must not leave an empty row behind.
  EXPECT_EQ(prltExtendDset2D(g, "Table", 1, 4, H5T_NATIVE_FLOAT), ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_EQ(stored_length(g, "Table"), 2u);
  EXPECT_EQ(prltExtendDset2D(g, "Table", 1, 3, H5T_NATIVE_INT), ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_EQ(prltExtendDset2D(g, "Table", 1, 3, H5T_NATIVE_FLOAT), 0);
  EXPECT_EQ(stored_length(g, "Table"), 3u);
}

// The arguments after the name are first row, row count, first column and column count, from 0.
// Rows 1 to 2 and columns 2 to 4 give 12, 13, 14 and then 22, 23, 24.
TEST(PrylTimestep, portions_are_read_row_after_row) {
  ScratchPryl f("tsportion");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  make_table(g, "T", 4, 5);
  const std::vector<double> expected = {12, 13, 14, 22, 23, 24};
  double d[6] = {};
  EXPECT_GE(prltReadDset2DDoublePortion(g, "T", 1, 2, 2, 3, d), 0);
  EXPECT_EQ(std::vector<double>(d, d + 6), expected);
  float fl[6] = {};
  EXPECT_GE(prltReadDset2DFloatPortion(g, "T", 1, 2, 2, 3, fl), 0);
  EXPECT_EQ(std::vector<double>(fl, fl + 6), expected);
  // Starts at row 3, the last of four, and asks for two rows; running past the end is an error,
  // not a shorter read.
  EXPECT_EQ(prltReadDset2DFloatPortion(g, "T", 3, 2, 0, 1, fl), ERROR_INCORRECT_SIZE);
  int iv[6];
  EXPECT_EQ(prltReadDset2DIntPortion(g, "T", 0, 1, 0, 1, iv), ERROR_WRONG_KIND_OR_SHAPE);
  // A limited step count hides the rows beyond it.
  set_numtimes(g, 2);
  // Row 2 is stored, but with a count of 2 only rows 0 and 1 are valid.
  EXPECT_EQ(prltReadDset2DFloatPortion(g, "T", 2, 1, 0, 1, fl), ERROR_INCORRECT_SIZE);
  // Listed points, in the order of the list.
  const hsize_t pts[6] = {3, 4, 0, 1, 2, 0};
  float pv[3];
  // The list holds row and column pairs: (3, 4), (0, 1) and (2, 0) give 34, 1 and 20. "NumTimes"
  // is still 2 here, yet row 3 is read, so points are held against the stored size.
  EXPECT_GE(prltReadWriteDsetFloatPoints(g, false, "T", 3, pts, 2, pv), 0);
  EXPECT_EQ(std::vector<float>(pv, pv + 3), (std::vector<float>{34, 1, 20}));
  const hsize_t outside[2] = {4, 0};
  EXPECT_EQ(prltReadWriteDsetFloatPoints(g, false, "T", 1, outside, 2, pv), ERROR_INCORRECT_SIZE);
  EXPECT_EQ(prltReadWriteDsetFloatPoints(g, false, "T", 1, pts, 3, pv), ERROR_WRONG_KIND_OR_SHAPE);
}

// The float and double readers return the same code for a missing dataset, but only the double one
// writes a message.
TEST(PrylTimestep, only_the_double_portion_reader_reports) {
  ScratchPryl f("tsreport");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  CapturedMessages cap;
  double d[1];
  float fl[1];
  EXPECT_EQ(prltReadDset2DFloatPortion(g, "Missing", 0, 1, 0, 1, fl), ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_EQ(prltReadDset2DDoublePortion(g, "Missing", 0, 1, 0, 1, d), ERROR_WRONG_KIND_OR_SHAPE);
  // The message is compared whole, including its path, number and line end, so a change to any
  // part of the text fails here.
  EXPECT_EQ(cap.screen(), "source\\pryl_timestep:856: ERROR in prltReadDset2DDoublePortion: H5Dopen = -1\n");
  // Without this the first message would still stand before the second, and the exact comparison
  // below would fail.
  cap.clear_screen();
  make_table(g, "T", 2, 2);
  EXPECT_EQ(prltReadDset2DDoublePortion(g, "T", 1, 2, 0, 1, d), ERROR_INCORRECT_SIZE);
  EXPECT_EQ(cap.screen(), "source\\pryl_timestep:929: ERROR in prltReadDset2DDoublePortion: H5Sselect_valid < 0\n");
}
