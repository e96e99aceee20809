// Scalar and vector datasets through the binding: steps written and read back, their
// stored layout, the step extremes without null values, the count of valid steps, the
// failures that leave a dataset untouched, files made by another producer with
// "Indices" and a lowered "NumTimes", activity flags, portions and extendable datasets.
#include <cmath>

#include "PRYL/pryl_private.h"
#include "pryl_test_helpers.h"

using namespace pryl_test;
using namespace ERRORDEFINITIONS;

namespace {

// PRL_GET_DATASET_TIMES refuses any n other than the count of valid steps, so callers pass that
// exact count. A refusal fails the test through EXPECT_GE, but the vector is still returned.
std::vector<double> times_of(PrlId ds, int n) {
  std::vector<double> t(static_cast<std::size_t>(n));
  PrlStatus st;
  PRL_GET_DATASET_TIMES(ds, n, t.data(), st);
  EXPECT_GE(st, 0);
  return t;
}

// The start value -7 can't be taken for a real count if the call leaves n alone. Status 1 is only
// given once "Times" exists; before the first step the same call answers with a negative status,
// so such tests call the binding directly.
int num_times(PrlId ds) {
  int n = -7;
  PrlStatus st;
  PRL_GET_DATASET_NUM_TIMES(ds, n, st);
  EXPECT_EQ(st, 1);
  return n;
}

}  // namespace

TEST(PrylScalar, steps_written_read_back_with_extremes_without_nulls) {
  ScratchPryl f("scalar");
  const float null = -999.0f;
  PrlId ds = make_scalar(f.id, "Datasets/depth", 1, &null);
  PrlStatus st;
  // The nulls sit inside s1, fill s2 and end s3. Were they counted, the minimum of every step
  // would be -999; without them s1 leaves 1, 5.5 and 2, hence 1 and 5.5.
  const float s1[4] = {1.0f, -999.0f, 5.5f, 2.0f};
  const float s2[4] = {-999.0f, -999.0f, -999.0f, -999.0f};
  const float s3[4] = {-3.0f, 0.25f, 7.0f, -999.0f};
  // Only the first pair names its type. Deduction turns s1 into a const float pointer and the
  // other braces convert to the same pair type. The length is lost on the way, so the 4 in the
  // call must match the arrays.
  for (auto [t, v] : {std::pair{0.5, s1}, {1.0, s2}, {1.5, s3}}) {
    PRL_WRITE_SCALAR_TIMESTEP(ds, t, 4, v, st);
    EXPECT_GE(st, 0);
  }
  // This one is an ASSERT because the calls below ask for three steps into arrays of three.
  ASSERT_EQ(num_times(ds), 3);
  EXPECT_EQ(times_of(ds, 3), (std::vector<double>{0.5, 1.0, 1.5}));
  float mins[3], maxs[3];
  PRL_GET_DATASET_MINS(ds, 3, mins, st);
  PRL_GET_DATASET_MAXS(ds, 3, maxs, st);
  // Null values are left out; a step of nulls only stores the null value.
  EXPECT_EQ(std::vector<float>(mins, mins + 3), (std::vector<float>{1.0f, -999.0f, -3.0f}));
  EXPECT_EQ(std::vector<float>(maxs, maxs + 3), (std::vector<float>{5.5f, -999.0f, 7.0f}));
  int n = 0;
  PRL_GET_DATASET_NUMVALS(ds, n, st);
  EXPECT_EQ(n, 4);
  float back[4];
  // Steps count from 1, so step 3 is s3. Nulls are left out of the extremes only; reading returns
  // them as stored.
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 3, 4, back, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(std::vector<float>(back, back + 4), std::vector<float>(s3, s3 + 4));
  float column[3];
  // The arguments are point 3, then first and last step. The result is the third value of s1, s2
  // and s3.
  PRL_READ_SCALAR_VALUES_AT_INDEX(ds, 3, 1, 3, column, st);
  EXPECT_EQ(std::vector<float>(column, column + 3), (std::vector<float>{5.5f, -999.0f, 7.0f}));
  const int pts[2] = {4, 1};
  float picked[4];
  // Points come back in the caller's order, 4 before 1, and the two steps starting at step 2 are
  // read. Only point 1 of step 3 is not null, so -3 comes last. Sorted points would move it, but
  // this data can't tell a step-by-step order from a point-by-point one.
  PRL_READ_SCALAR_VALUES_AT_INDICES_FLOAT(ds, 2, pts, 2, 2, picked, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(std::vector<float>(picked, picked + 4), (std::vector<float>{-999.0f, -999.0f, -999.0f, -3.0f}));
  // Steps and points outside the dataset are refused.
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 4, 4, back, st);
  EXPECT_EQ(st, ERROR_INCORRECT_SIZE);
  // Step 0 would be valid with zero-based counting, so its refusal pins the one-based rule. Below,
  // 5 values against 4 stored ones shows that the count must match exactly.
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 0, 4, back, st);
  EXPECT_LT(st, 0);
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 1, 5, back, st);
  EXPECT_LT(st, 0);
  std::string units;
  PRL_GET_DATASET_TIME_UNITS(ds, units, st);
  EXPECT_EQ(units, "Hours");
}

TEST(PrylScalar, stored_layout_of_a_dataset_group) {
  PRYL_NEED_H5PY();
  ScratchPryl f("layout");
  // The last argument is the compression level. With 1, the datasets of the group carry gzip level
  // 1; with -1 they carry no filter, but are chunked all the same.
  PrlId a = make_scalar(f.id, "deflated", 1);
  PrlId b = make_scalar(f.id, "plain", -1);
  PrlStatus st;
  std::vector<float> v(7, 1.0f);
  PRL_WRITE_SCALAR_TIMESTEP(a, 0.0, 7, v.data(), st);
  PRL_WRITE_SCALAR_TIMESTEP(a, 1.0, 7, v.data(), st);
  PRL_WRITE_SCALAR_TIMESTEP(b, 0.0, 7, v.data(), st);
  PRL_SCALAR_DATA_LOCATION(a, 0, st);
  PRL_DATASET_REFTIME(a, 2457754.5, st);
  // The flags go in after the values and still take the compression of their group, as
  // "/deflated/Active" shows with gzip1.
  const std::vector<unsigned char> flags(7, 1);
  PRL_WRITE_ACTIVITY_TIMESTEP(a, 7, flags.data(), st);
  PrlId vec;
  PRL_CREATE_VECTOR_DATASET(f.id, "vector", "m/s", "Hours", 4, vec, st);
  // 7 points times 2 components make the 14 floats.
  const std::vector<float> uv(14, 0.5f);
  PRL_WRITE_VECTOR_TIMESTEP(vec, 0.0, 7, 2, uv.data(), st);
  // Another process reads the file by its path, so it has to be written out and closed first.
  f.close();
  const auto lines = h5py_dump(f.path);
  // A dataset line gives type, shape, largest shape, chunk shape and filter. "Values" with (2, 7),
  // (None, 7), (1, 7) holds two steps of seven, grows in time only and keeps one step per chunk,
  // while the series with one number per step use chunks of 10.
  const std::vector<std::string> expected = {
      "A|/deflated|Grouptype|str15:nullterm|(1,)|[DATASET SCALAR]",
      "A|/deflated|TimeUnits|str6:nullterm|(1,)|[Hours]",
      "A|/deflated|DatasetUnits|str2:nullterm|(1,)|[m]",
      "A|/deflated|DatasetCompression|i32le|(1,)|[1]",
      "A|/deflated|Data Type|i32le|(1,)|[0]",
      "A|/deflated|DatasetLocation|i32le|(1,)|[0]",
      "A|/deflated|Reftime|f64le|(1,)|[2457754.5]",
      "D|/deflated/Times|f64le|(2,)|(None,)|(10,)|gzip1",
      "D|/deflated/Values|f32le|(2, 7)|(None, 7)|(1, 7)|gzip1",
      "D|/deflated/Mins|f32le|(2,)|(None,)|(10,)|gzip1",
      "D|/deflated/Maxs|f32le|(2,)|(None,)|(10,)|gzip1",
      "D|/plain/Times|f64le|(1,)|(None,)|(10,)|none",
      "D|/plain/Values|f32le|(1, 7)|(None, 7)|(1, 7)|none",
      "D|/deflated/Active|u8le|(1, 7)|(None, 7)|(1, 7)|gzip1",
      "A|/vector|Grouptype|str15:nullterm|(1,)|[DATASET VECTOR]",
      "D|/vector/Values|f32le|(1, 7, 2)|(None, 7, 2)|(1, 7, 2)|gzip4",
      "D|/vector/Mins|f32le|(1,)|(None,)|(10,)|gzip4",
  };
  // Lines are looked up one by one, so extra objects or attributes in the file go unnoticed here.
  for (const auto& e : expected) EXPECT_TRUE(has_line(lines, e)) << e;
  // Appending alone doesn't create "NumTimes"; without it, every stored row is a valid step.
  EXPECT_EQ(line_starting(lines, "A|/deflated|NumTimes"), "");
}

TEST(PrylVector, magnitude_extremes_and_component_order) {
  ScratchPryl f("vector");
  PrlId ds;
  PrlStatus st;
  PRL_CREATE_VECTOR_DATASET(f.id, "velocity", "m/s", "Hours", 2, ds, st);
  ASSERT_GT(st, 0);
  // On success this call returns the new identifier as its status too, so success is tested as
  // above zero rather than as 1.
  EXPECT_EQ(st, ds);
  const float v1[4] = {3.0f, 4.0f, 0.0f, 0.0f};  // points (3, 4) and (0, 0)
  PRL_WRITE_VECTOR_TIMESTEP(ds, 0.0, 2, 2, v1, st);
  EXPECT_GE(st, 0);
  const float v2[4] = {-6.0f, 8.0f, 1.0f, 0.0f};
  PRL_WRITE_VECTOR_TIMESTEP(ds, 3600.0, 2, 2, v2, st);
  float mins[2], maxs[2];
  PRL_GET_DATASET_MINS(ds, 2, mins, st);
  PRL_GET_DATASET_MAXS(ds, 2, maxs, st);
  // Extremes of a vector step are taken over point magnitudes, not components. Step 1 has 5 and 0;
  // step 2 has sqrt(36 + 64) = 10 and 1, so the component -6 never shows up as a minimum.
  EXPECT_EQ(mins[0], 0.0f);
  EXPECT_EQ(maxs[0], 5.0f);
  EXPECT_EQ(mins[1], 1.0f);
  EXPECT_EQ(maxs[1], 10.0f);
  int n = 0, c = 0;
  // The number of values is the number of points: four floats with two components each count as 2.
  PRL_GET_DATASET_NUMVALS(ds, n, st);
  PRL_GET_DATASET_NUMCOMPONENTS(ds, c, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(c, 2);
  float back[4];
  PRL_READ_VECTOR_VALUES_TIMESTEP(ds, 2, 2, 2, back, st);
  EXPECT_EQ(std::vector<float>(back, back + 4), std::vector<float>(v2, v2 + 4));
  float at[4];
  // Point 1 over steps 1 to 2 with two components: the components of a step stay together, and the
  // steps follow each other.
  PRL_READ_VECTOR_VALUES_AT_INDEX(ds, 1, 1, 2, 2, at, st);
  EXPECT_EQ(std::vector<float>(at, at + 4), (std::vector<float>{3.0f, 4.0f, -6.0f, 8.0f}));
  // A scalar reader on a vector group touches nothing.
  float untouched[2] = {42.0f, 42.0f};
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 1, 2, untouched, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_EQ(untouched[0], 42.0f);
  PRL_VECTOR_3D_DATA_LOCS(ds, 4, 7, 9, st);
  int i = 0, j = 0, k = 0;
  PRL_GET_VECTOR_3D_DATA_LOCS(ds, i, j, k, st);
  EXPECT_EQ(std::vector<int>({i, j, k}), (std::vector<int>{4, 7, 9}));
  // Starting at true proves that the call writes false. While nothing has been marked the answer
  // is false with a negative status, so that status means "not set" here and not that the output
  // is unusable.
  bool local = true;
  PRL_ARE_VECTORS_IN_LOCAL_COORDS(ds, local, st);
  EXPECT_FALSE(local);
  EXPECT_LT(st, 0);
  PRL_VECTORS_IN_LOCAL_COORDS(ds, st);
  PRL_ARE_VECTORS_IN_LOCAL_COORDS(ds, local, st);
  EXPECT_TRUE(local);
}

TEST(PrylVector, a_point_of_null_components_has_magnitude_zero) {
  ScratchPryl f("vnull");
  PrlId ds;
  PrlStatus st;
  PRL_CREATE_VECTOR_DATASET(f.id, "v", "m/s", "Hours", -1, ds, st);
  PrlId props;
  PRL_CREATE_PROPERTY_GROUP(ds, props, st);
  const float null = -999.0f;
  // The null value is read from the property "nullvalue" of the dataset's property group. It has
  // to be there before the step is written, because the extremes are worked out during the write.
  PRL_WRITE_PROPERTY_FLOAT(props, "nullvalue", 1, &null, -1, st);
  const float v[2] = {-999.0f, -999.0f};
  PRL_WRITE_VECTOR_TIMESTEP(ds, 0.0, 1, 2, v, st);
  float vmin, vmax;
  PRL_GET_DATASET_MINS(ds, 1, &vmin, st);
  PRL_GET_DATASET_MAXS(ds, 1, &vmax, st);
  // Null components count as nothing, so the point has magnitude 0. This differs from a scalar
  // step of nulls, whose extremes are the null value; taken as numbers the components would give
  // about 1412.8.
  EXPECT_EQ(vmin, 0.0f);
  EXPECT_EQ(vmax, 0.0f);
}

TEST(PrylScalar, lowered_step_count_is_overwritten_by_the_next_append) {
  ScratchPryl f("numtimes");
  PrlId ds = make_scalar(f.id, "s");
  PrlStatus st;
  const float v[2] = {1.0f, 2.0f};
  for (double t : {1.0, 2.0, 3.0}) PRL_WRITE_SCALAR_TIMESTEP(ds, t, 2, v, st);
  // Only three steps are stored, so a count of 4 is refused. The count can be lowered but can't
  // claim rows that don't exist.
  PRL_SET_DATASET_NUM_TIMES(ds, 4, st);
  EXPECT_EQ(st, -1);
  // Lowering changes the count alone; rows 2 and 3 stay in the file.
  PRL_SET_DATASET_NUM_TIMES(ds, 1, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(num_times(ds), 1);
  const float w[2] = {7.0f, 8.0f};
  // The new step goes behind the last valid one, into row 2. Time 2.0 is replaced by 9.0 and the
  // count rises from 1 to 2.
  PRL_WRITE_SCALAR_TIMESTEP(ds, 9.0, 2, w, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(num_times(ds), 2);
  EXPECT_EQ(times_of(ds, 2), (std::vector<double>{1.0, 9.0}));
  int nt = 0;
  // Reads the attribute itself, past the binding. Once "NumTimes" exists, each append has to raise
  // it, or the new step would stay invisible.
  EXPECT_EQ(prlpReadIntAttribute(ds, "NumTimes", 1, &nt), 0);
  EXPECT_EQ(nt, 2);
  float back[2];
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 2, 2, back, st);
  EXPECT_EQ(back[1], 8.0f);
  // Step 3 still lies on disk but is no valid step any more.
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 3, 2, back, st);
  EXPECT_EQ(st, ERROR_INCORRECT_SIZE);
  double t3[3];
  // Three times are asked for while two are valid. A wrong array size gets another code than a
  // step beyond the end, as just tested.
  PRL_GET_DATASET_TIMES(ds, 3, t3, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
}

// Keeping the first steps of a group cuts every time-indexed dataset to them on disk, so
// the next step follows them; more steps than the group holds are refused, none removes
// the group.
TEST(PrylScalar, keeping_the_first_steps_cuts_the_group_to_them) {
  ScratchPryl f("keep");
  PrlStatus st;
  PrlId ds = make_scalar(f.id, "s");
  const float v[2] = {1.0f, 2.0f};
  for (double t : {1.0, 2.0, 3.0}) PRL_WRITE_SCALAR_TIMESTEP(ds, t, 2, v, st);
  // Cutting takes the parent and the name rather than the dataset's identifier, so the group is
  // closed before and opened again afterwards.
  PRL_CLOSE_GROUP(ds, st);
  PRL_KEEP_DATASET_TIMES(f.id, "s", 4, st);
  EXPECT_LT(st, 0);
  PRL_KEEP_DATASET_TIMES(f.id, "s", 2, st);
  EXPECT_GE(st, 0);
  PRL_OPEN_GROUP(f.id, "s", ds, st);
  ASSERT_GT(st, 0);
  EXPECT_EQ(num_times(ds), 2);
  EXPECT_EQ(times_of(ds, 2), (std::vector<double>{1.0, 2.0}));
  // The extents are asked of HDF5 directly, because the binding would report the same two steps if
  // only the count had been lowered. Dimension 0 is time in all four datasets, and they must be
  // cut together or their rows no longer belong to the same step.
  for (const char* name : {"Times", "Values", "Mins", "Maxs"}) {
    const hid_t d = H5Dopen2(ds, name, H5P_DEFAULT);
    ASSERT_GE(d, 0) << name;
    const hid_t space = H5Dget_space(d);
    hsize_t dims[3] = {0, 0, 0};
    H5Sget_simple_extent_dims(space, dims, nullptr);
    EXPECT_EQ(dims[0], 2u) << name;
    H5Sclose(space);
    H5Dclose(d);
  }
  const float w[2] = {7.0f, 8.0f};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 9.0, 2, w, st);
  EXPECT_EQ(times_of(ds, 3), (std::vector<double>{1.0, 2.0, 9.0}));
  PRL_CLOSE_GROUP(ds, st);
  // Keeping zero steps succeeds by removing the whole group, so it isn't a way to empty a dataset
  // for reuse. The open that follows has to fail.
  PRL_KEEP_DATASET_TIMES(f.id, "s", 0, st);
  EXPECT_GE(st, 0);
  PRL_OPEN_GROUP(f.id, "s", ds, st);
  EXPECT_LE(st, 0);
}

TEST(PrylScalar, failed_appends_leave_the_dataset_as_it_was) {
  ScratchPryl f("failed");
  PrlStatus st;
  const float v3[3] = {1.0f, 2.0f, 3.0f};
  const float v4[4] = {1.0f, 2.0f, 3.0f, 4.0f};

  // Another number of values, with a lowered step count in force.
  PrlId ds = make_scalar(f.id, "shape");
  PRL_WRITE_SCALAR_TIMESTEP(ds, 1.0, 3, v3, st);
  PRL_WRITE_SCALAR_TIMESTEP(ds, 2.0, 3, v3, st);
  // Sets the count to what is already stored, just to bring "NumTimes" into being. An append that
  // raised it before checking the shape would then leave 3 behind.
  PRL_SET_DATASET_NUM_TIMES(ds, 2, st);
  // The first step fixed the width at 3, so four values don't fit.
  PRL_WRITE_SCALAR_TIMESTEP(ds, 3.0, 4, v4, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_EQ(num_times(ds), 2);
  int nt = 0;
  prlpReadIntAttribute(ds, "NumTimes", 1, &nt);
  EXPECT_EQ(nt, 2);
  PRL_WRITE_SCALAR_TIMESTEP(ds, 3.0, 0, v3, st);
  EXPECT_EQ(st, ERROR_TIMESTEP_NO_VALUES);

  // "Mins" without "Maxs".
  PrlId odd = make_scalar(f.id, "odd");
  PRL_WRITE_SCALAR_TIMESTEP(odd, 1.0, 3, v3, st);
  // Removes the link through HDF5 to get half of the pair. The next append must notice this before
  // it extends "Times", or the group would hold a time without values.
  ASSERT_GE(H5Ldelete(odd, "Maxs", H5P_DEFAULT), 0);
  PRL_WRITE_SCALAR_TIMESTEP(odd, 2.0, 3, v3, st);
  EXPECT_EQ(st, ERROR_MINS_MAXS_INCONSISTENT);
  EXPECT_EQ(num_times(odd), 1);
  EXPECT_EQ(times_of(odd, 1), std::vector<double>{1.0});

  // A scalar step written to a vector group.
  PrlId vec;
  PRL_CREATE_VECTOR_DATASET(f.id, "vec", "m/s", "Hours", -1, vec, st);
  PRL_WRITE_SCALAR_TIMESTEP(vec, 1.0, 3, v3, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  // A refused first step may not leave an empty "Times" behind, since its presence is what makes
  // the step count readable. That is why the count fails just below.
  EXPECT_FALSE(prlpLinkExists(vec, "Times"));
  int len = 0;
  PRL_GET_DATASET_NUM_TIMES(vec, len, st);
  EXPECT_LT(st, 0);
}

TEST(PrylScalar, file_made_by_another_producer_with_indices) {
  PRYL_NEED_H5PY();
  const auto dir = scratch_dir("indexed");
  const auto p = dir / "indexed.h5";
  h5py_make("indexed", p);
  PrlId file, ds;
  PrlStatus st;
  PRL_OPEN_FILE(p.string(), true, file, st);
  ASSERT_GT(st, 0);
  PRL_OPEN_GROUP(file, "ds", ds, st);
  ASSERT_GT(st, 0);
  int n = 0;
  // With "Indices" this count is the number of positions named in row 0, not the stored width.
  // Reading a step still takes 3 values here, so n is no buffer size for it.
  PRL_GET_DATASET_NUMVALS(ds, n, st);
  EXPECT_EQ(n, 2);  // row 0 of "Indices" names two positions
  // Row [3, -1, 1] over stored [10, 20, 30]: position 1 = 30, 3 = 10, 2 unchanged.
  float out[3] = {-1.0f, -1.0f, -1.0f};
  // The -1 filled in beforehand makes positions visible that the read doesn't write. Entries of
  // "Indices" count from 1, and -1 marks a column without a position.
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 1, 3, out, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{30.0f, -1.0f, 10.0f}));
  // Row [2, 3, -1] over [40, 50, 60].
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 2, 3, out, st);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{30.0f, 40.0f, 50.0f}));
  float at[2];
  // The column is looked up once, in the row of step 1, and then used for both steps. So step 2
  // yields 60, although its own row gives that column no position; reading the whole step would
  // not return it.
  PRL_READ_SCALAR_VALUES_AT_INDEX(ds, 1, 1, 2, at, st);  // position 1 is column 2 in step 1
  EXPECT_GE(st, 0);
  EXPECT_EQ(std::vector<float>(at, at + 2), (std::vector<float>{30.0f, 60.0f}));
  // Row 2 does name position 2, but the lookup goes by the first row [3, -1, 1], so the call
  // fails.
  PRL_READ_SCALAR_VALUES_AT_INDEX(ds, 2, 1, 1, at, st);  // no column names position 2
  EXPECT_LT(st, 0);
  std::string units;
  PRL_GET_DATASET_TIME_UNITS(ds, units, st);  // a variable-length text
  EXPECT_EQ(units, "Hours");
  PRL_CLOSE_FILE(file, st);
  std::filesystem::remove_all(dir);
}

TEST(PrylScalar, file_made_by_another_producer_with_fewer_valid_steps) {
  PRYL_NEED_H5PY();
  const auto dir = scratch_dir("fewer");
  const auto p = dir / "fewer.h5";
  h5py_make("numtimes", p);
  PrlId file, ds;
  PrlStatus st;
  // Opened for writing, since a step is added further down.
  PRL_OPEN_FILE(p.string(), false, file, st);
  ASSERT_GT(st, 0);
  PRL_OPEN_GROUP(file, "ds", ds, st);
  EXPECT_EQ(num_times(ds), 2);
  EXPECT_EQ(times_of(ds, 2), (std::vector<double>{0.5, 1.0}));
  double five[5];
  // The file stores five rows, but the size must match the two valid steps, not the stored length.
  PRL_GET_DATASET_TIMES(ds, 5, five, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  float row[4];
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 2, 4, row, st);
  EXPECT_EQ(std::vector<float>(row, row + 4), (std::vector<float>{4.0f, 5.0f, 6.0f, 7.0f}));
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 3, 4, row, st);
  EXPECT_EQ(st, ERROR_INCORRECT_SIZE);
  // The next step overwrites stored row 3 and leaves the datasets 5 long.
  const float v[4] = {-1.0f, -2.0f, -3.0f, -4.0f};
  // Row 3 already exists, so it is overwritten in all datasets without extending any. The dump
  // below still shows 5 rows, of which three are now valid.
  PRL_WRITE_SCALAR_TIMESTEP(ds, 7.0, 4, v, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(num_times(ds), 3);
  EXPECT_EQ(times_of(ds, 3), (std::vector<double>{0.5, 1.0, 7.0}));
  float mins[3];
  PRL_GET_DATASET_MINS(ds, 3, mins, st);
  EXPECT_EQ(mins[2], -4.0f);
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 3, 4, row, st);
  EXPECT_EQ(std::vector<float>(row, row + 4), std::vector<float>(v, v + 4));
  PRL_CLOSE_FILE(file, st);
  const auto lines = h5py_dump(p);
  EXPECT_TRUE(has_line(lines, "D|/ds/Times|f64le|(5,)|(None,)|(10,)|none"));
  EXPECT_TRUE(has_line(lines, "D|/ds/Values|f32le|(5, 4)|(None, 4)|(1, 4)|none"));
  std::filesystem::remove_all(dir);
}

TEST(PrylActivity, flags_written_as_bytes_read_as_zero_or_one) {
  ScratchPryl f("active");
  PrlId ds = make_scalar(f.id, "s");
  PrlStatus st;
  const unsigned char s1[3] = {0, 1, 2};
  const unsigned char s2[3] = {1, 0, 0};
  // Flags have a step count of their own: no scalar step has been written to this dataset.
  PRL_WRITE_ACTIVITY_TIMESTEP(ds, 3, s1, st);
  EXPECT_GE(st, 0);
  PRL_WRITE_ACTIVITY_TIMESTEP(ds, 3, s2, st);
  int n = 0;
  PRL_GET_DATASET_NUMACTIVE(ds, n, st);
  EXPECT_EQ(n, 3);
  // Any nonzero byte reads as 1, so the stored 2 becomes 1. The 9s would show a flag that was not
  // written.
  int flags[3] = {9, 9, 9};
  PRL_READ_ACTIVITY_TIMESTEP(ds, 1, 3, flags, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 1, 1}));
  const unsigned char on = 7;
  // The numbers are step 2, one flag, starting at point 3. It turns the last 0 of s2 into 7, which
  // reads as 1 in the series of point 3.
  PRL_WRITE_ACTIVITY_TIMESTEP_PORTION(ds, 2, 1, 3, &on, st);
  EXPECT_GE(st, 0);
  int series[2];
  PRL_READ_ACTIVE_VALS_AT_INDEX(ds, 3, 1, 2, series, st);
  EXPECT_EQ(std::vector<int>(series, series + 2), (std::vector<int>{1, 1}));
  PRL_WRITE_ACTIVITY_TIMESTEP(ds, 4, s1, st);  // another number of flags
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  PrlSize step = 0;
  // Adds an empty step and returns its number, counted from 1. It is 3, so the refused write
  // before it used up no step.
  PRL_INITIALIZE_ACTIVITY_TIMESTEP(ds, 3, step, st);
  EXPECT_EQ(step, 3u);
  PrlId none = make_scalar(f.id, "none");
  // A dataset without flags gives 0 active values, whereas one without "Times" makes the step
  // count fail. Since n was 3, the 0 must come from the call.
  PRL_GET_DATASET_NUMACTIVE(none, n, st);
  EXPECT_EQ(n, 0);
}

TEST(PrylScalar, initialized_steps_filled_by_portions_and_point_changes) {
  ScratchPryl f("portion");
  const float null = -999.0f;
  PrlId ds = make_scalar(f.id, "s", -1, &null);
  PrlStatus st;
  PrlSize step = 0;
  // Reserves a step of six values whose extremes are taken from the caller, as no values exist
  // yet.
  PRL_INITIALIZE_SCALAR_TIMESTEP(ds, 5.0, 6, -1.0f, 1.0f, step, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(step, 1u);
  const float part1[3] = {1.0f, 2.0f, 3.0f}, part2[3] = {4.0f, 5.0f, 6.0f};
  // The arguments after the step are the count and the first point, from 1. Portions leave the
  // extremes alone, so a caller who fills a step this way has to set them at the end, as done
  // below.
  PRL_WRITE_SCALAR_TIMESTEP_PORTION(ds, 1, 3, 1, part1, st);
  EXPECT_GE(st, 0);
  PRL_WRITE_SCALAR_TIMESTEP_PORTION(ds, 1, 3, 4, part2, st);
  PRL_WRITE_SCALAR_TIMESTEP_PORTION(ds, 2, 3, 1, part2, st);  // no such step
  EXPECT_LT(st, 0);
  float mn, mx;
  PRL_GET_DATASET_MINS(ds, 1, &mn, st);
  EXPECT_EQ(mn, -1.0f);  // the extremes given at initialisation
  PRL_SET_DATASET_TIMESTEP_MIN_MAX(ds, 1, 1.0f, 6.0f, st);
  EXPECT_GE(st, 0);
  const int idx[2] = {2, 6};
  const float nv[2] = {-999.0f, 0.5f};
  // Points 2 and 6 become null and 0.5. The old maximum 6 is gone, so merging only the new values
  // into 1 to 6 would be wrong; 0.5 and 5 follow from the full row with the null left out.
  PRL_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(ds, 1, 2, idx, nv, st);
  EXPECT_GE(st, 0);
  float row[6];
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 1, 6, row, st);
  EXPECT_EQ(std::vector<float>(row, row + 6), (std::vector<float>{1.0f, -999.0f, 3.0f, 4.0f, 5.0f, 0.5f}));
  PRL_GET_DATASET_MINS(ds, 1, &mn, st);
  PRL_GET_DATASET_MAXS(ds, 1, &mx, st);
  EXPECT_EQ(mn, 0.5f);
  EXPECT_EQ(mx, 5.0f);
  const int bad[1] = {7};
  PRL_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(ds, 1, 1, bad, nv, st);
  EXPECT_LT(st, 0);

  PrlId vec;
  PRL_CREATE_VECTOR_DATASET(f.id, "v", "m/s", "Hours", -1, vec, st);
  PRL_INITIALIZE_VECTOR_TIMESTEP(vec, 0.0, 2, 3, 0.0f, 0.0f, step, st);
  EXPECT_EQ(step, 1u);
  const float box[2] = {8.0f, 9.0f};  // components 2..3 of point 2
  // The arguments are step 1, one point, two components, first point 2 and first component 2. In
  // the flat row that is (2 - 1) * 3 + (2 - 1) = 4, so 8 and 9 land at offsets 4 and 5 and the
  // rest stays 0.
  PRL_WRITE_VECTOR_TIMESTEP_PORTION(vec, 1, 1, 2, 2, 2, box, st);
  EXPECT_GE(st, 0);
  float all[6];
  PRL_READ_VECTOR_VALUES_TIMESTEP(vec, 1, 2, 3, all, st);
  EXPECT_EQ(std::vector<float>(all, all + 6), (std::vector<float>{0, 0, 0, 0, 8, 9}));
}

TEST(PrylScalar, extendable_dataset_widens_with_its_fill_value) {
  ScratchPryl f("extend");
  PrlId ds;
  PrlStatus st;
  PRL_CREATE_SCALAR_DSET_EXTNDBL(f.id, "grow", "m", "Hours", -5.0f, -1, ds, st);
  // This creation answers with 1, not with the identifier, so the status can't stand in for ds.
  EXPECT_EQ(st, 1);
  const float v3[3] = {1.0f, 2.0f, 3.0f};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 3, v3, st);
  // Widening also affects steps already written: their new columns 4 and 5 read as the fill value
  // -5. Later steps need the new width of 5.
  PRL_EXTEND_SCALAR_DATASET(ds, 5, st);
  EXPECT_GE(st, 0);
  int n = 0;
  PRL_GET_DATASET_NUMVALS(ds, n, st);
  EXPECT_EQ(n, 5);
  float row[5];
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds, 1, 5, row, st);
  EXPECT_EQ(std::vector<float>(row, row + 5), (std::vector<float>{1, 2, 3, -5, -5}));
  const float v5[5] = {5, 4, 3, 2, 1};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 1.0, 5, v5, st);
  EXPECT_GE(st, 0);
  PRL_EXTEND_SCALAR_DATASET(ds, 2, st);  // narrowing would lose columns
  EXPECT_LT(st, 0);
  // An ordinary dataset has its width fixed as the largest extent, only time is unlimited, so it
  // can't be widened.
  PrlId plain = make_scalar(f.id, "plain");
  PRL_WRITE_SCALAR_TIMESTEP(plain, 0.0, 3, v3, st);
  PRL_EXTEND_SCALAR_DATASET(plain, 5, st);
  EXPECT_LT(st, 0);
}

TEST(PrylScalar, long_time_units_are_read_whole) {
  ScratchPryl f("units");
  PrlId ds;
  PrlStatus st;
  const std::string units = "Seconds since the start of the simulation";
  PRL_CREATE_SCALAR_DATASET(f.id, "s", "m", units, -1, ds, st);
  std::string back;
  // The 41 characters must come back uncut, so the reader can't rely on a short fixed buffer that
  // would do for "Hours".
  PRL_GET_DATASET_TIME_UNITS(ds, back, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(back, units);
}

TEST(PrylScalar, recreating_a_dataset_replaces_it) {
  ScratchPryl f("recreate");
  PrlId ds = make_scalar(f.id, "g/s");
  PrlStatus st;
  const float v[2] = {1, 2};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 2, v, st);
  PRL_CLOSE_GROUP(ds, st);
  // Creating a dataset at an existing path discards the old group with its steps. The count of 1
  // after the next write proves that nothing was carried over.
  ds = make_scalar(f.id, "g/s");
  int nt = 0;
  PRL_GET_DATASET_NUM_TIMES(ds, nt, st);
  EXPECT_LT(st, 0);  // no "Times" yet
  PRL_WRITE_SCALAR_TIMESTEP(ds, 4.0, 2, v, st);
  EXPECT_EQ(num_times(ds), 1);
  EXPECT_EQ(times_of(ds, 1), std::vector<double>{4.0});
}

namespace {

// The part of an "h5dump -H -p" listing that describes one dataset.
std::string dump_block(const std::string& dump, const std::string& name) {
  // The search goes by the bare name and takes the first match, so it only suits files in which a
  // dataset name occurs once.
  const std::size_t at = dump.find("DATASET \"" + name + "\"");
  if (at == std::string::npos) return std::string();
  // For the last dataset the inner find returns npos; npos - at is then larger than what remains,
  // and substr stops at the end of the text.
  return dump.substr(at, dump.find("DATASET \"", at + 1) - at);
}

}  // namespace

TEST(PrylScalar, layout_as_h5dump_reads_it) {
  PRYL_NEED_H5DUMP();
  ScratchPryl f("h5dump");
  PrlId ds = make_scalar(f.id, "Datasets/wse", 1);
  PrlStatus st;
  const float v[3] = {0.5f, 1.5f, 2.5f};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 3, v, st);
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.5, 3, v, st);
  f.close();
  // The quotes keep a path with blanks in one piece. The options limit the listing to headers and
  // add the storage properties.
  const CommandResult r = run_command(h5dump_program() + " -H -p '" + f.path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  struct Case {
    const char* dataset;
    std::vector<const char*> parts;
  };
  const Case cases[] = {
      {"File Type", {"STRSIZE 5;", "STRPAD H5T_STR_NULLTERM;", "SIMPLE { ( 1 ) / ( 1 ) }", "CONTIGUOUS", "NONE"}},
      {"File Version", {"H5T_IEEE_F32LE", "SIMPLE { ( 1 ) / ( 1 ) }", "CONTIGUOUS"}},
      {"Times", {"H5T_IEEE_F64LE", "SIMPLE { ( 2 ) / ( H5S_UNLIMITED ) }", "CHUNKED ( 10 )", "DEFLATE { LEVEL 1 }"}},
      {"Values",
       {"H5T_IEEE_F32LE", "SIMPLE { ( 2, 3 ) / ( H5S_UNLIMITED, 3 ) }", "CHUNKED ( 1, 3 )", "DEFLATE { LEVEL 1 }"}},
      {"Mins", {"H5T_IEEE_F32LE", "SIMPLE { ( 2 ) / ( H5S_UNLIMITED ) }", "CHUNKED ( 10 )", "DEFLATE { LEVEL 1 }"}},
      {"Maxs", {"H5T_IEEE_F32LE", "CHUNKED ( 10 )"}},
  };
  for (const Case& c : cases) {
    const std::string block = dump_block(r.out, c.dataset);
    ASSERT_FALSE(block.empty()) << c.dataset;
    // Each part only has to occur somewhere in the block, in any order.
    for (const char* p : c.parts) EXPECT_NE(block.find(p), std::string::npos) << c.dataset << ": " << p;
    EXPECT_EQ(block.find("SHUFFLE"), std::string::npos) << c.dataset;
  }
  // The text matched runs over a line break and twelve blanks, which is h5dump's indentation for
  // an attribute of a group two levels deep. Moving the dataset to another depth breaks this
  // check.
  EXPECT_NE(r.out.find("ATTRIBUTE \"DatasetCompression\" {\n            DATATYPE  H5T_STD_I32LE"),
            std::string::npos);
}
