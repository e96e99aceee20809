// ASCII dataset files: scalar and vector blocks with every step, status flags,
// defaults of a bare block, the mixed list, and the faults that stop the run.
#include <regex>

#include "input/read_dat.h"
#include "reader_test_helpers.h"

using namespace reader_test;

namespace {

// Three blocks in the order scalar, vector, scalar. The quoted OBJTYPE before the first block
// belongs to the file and is passed over, whereas inside a block the same keyword takes a number.
// Values are laid out one per line and several per line to show that line breaks do not matter.
const std::string kFile =
    "DATASET\n"
    "OBJTYPE \"mesh2d\"\n"
    "BEGSCL\n"
    "OBJTYPE 3\n"
    "ND 3\n"
    "NC 2\n"
    "NAME \"Water Elevation\"\n"
    "RT_JULIAN 2455197.5\n"
    "TIMEUNITS hours\n"
    "TS 0 0.5\n"
    "1.0\n2.0\n3.0\n"
    "TS 0 1.5\n"
    "4.0 5.0\n6.0\n"
    "ENDDS\n"
    "BEGVEC\n"
    "ND 2\n"
    "NAME Velocity extra words\n"
    "TS 0 0.0\n"
    "1 2\n3 4\n"
    "ENDDS\n"
    "BEGSCL\n"
    "name lower-case keywords are skipped\n"
    "ND 2\n"
    "BEGSCL\n"
    "TS 1 2.0\n"
    "1 0\n"
    "7.5 8.5\n"
    "ENDDS\n";

}  // namespace

// One pass over the file fills two lists, each numbered from 1 by its own kind, so the third block
// of the file becomes scal(2).
TEST(ReadDat, scalar_and_vector_blocks_in_file_order_with_every_step) {
  const auto p = text_file("dat", "hot.dat", kFile);
  int nscal = -1, nvec = -1;
  Array1<SCAL_DATASET> scal;
  Array1<VEC_DATASET> vec;
  READ_DAT(p.string(), nscal, scal, nvec, vec);
  ASSERT_EQ(nscal, 2);
  ASSERT_EQ(nvec, 1);

  const SCAL_DATASET& a = scal(1);
  EXPECT_EQ(a.NAME, "Water Elevation");
  EXPECT_EQ(a.OBJTYPE, 3);
  EXPECT_EQ(a.ND, 3);
  EXPECT_EQ(a.NC, 2);
  EXPECT_TRUE(a.RT_GIVEN);
  // Floats of this size are 0.25 apart, so the half day is held without rounding.
  EXPECT_FLOAT_EQ(a.RT_JULIAN, 2455197.5f);
  EXPECT_EQ(a.TIMEUNITS, "hours");
  ASSERT_EQ(a.NT, 2);
  EXPECT_EQ(a.TIME(1), 0.5f);
  EXPECT_EQ(a.TIME(2), 1.5f);
  // The indices are point, then step. Step 1 holds 1 to 3 and step 2 holds 4 to 6, hence the
  // offset of 3.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(a.VAL(i, 1), static_cast<float>(i));
    EXPECT_EQ(a.VAL(i, 2), static_cast<float>(i + 3));
  }
  // Both steps have switch 0, so no flag array is allocated; code that reads STAT must test for
  // that first.
  EXPECT_FALSE(a.STAT.allocated());

  // x and y alternate point by point; the name ends at its blank.
  const VEC_DATASET& v = vec(1);
  EXPECT_EQ(v.NAME, "Velocity");
  ASSERT_EQ(v.NT, 1);
  // The indices are point, component, step, with component 1 for x and 2 for y.
  EXPECT_EQ(v.VAL(1, 1, 1), 1.0f);
  EXPECT_EQ(v.VAL(1, 2, 1), 2.0f);
  EXPECT_EQ(v.VAL(2, 1, 1), 3.0f);
  EXPECT_EQ(v.VAL(2, 2, 1), 4.0f);
  EXPECT_EQ(v.TIMEUNITS, "seconds");
  EXPECT_FALSE(v.RT_GIVEN);
  // The -1 is a default, and RT_GIVEN is what tells it from a time read from the file.
  EXPECT_EQ(v.RT_JULIAN, -1.0f);

  // A "BEGSCL" inside a block starts no record; switch 1 brings the status flags.
  const SCAL_DATASET& b = scal(2);
  // Keywords are matched in upper case, so the "name" line leaves the name empty.
  EXPECT_EQ(b.NAME, "");
  ASSERT_EQ(b.NT, 1);
  EXPECT_EQ(b.ISTAT, 1);
  ASSERT_TRUE(b.STAT.allocated());
  // With switch 1 the flags of all points come first and the values follow, so "1 0" are flags and
  // "7.5 8.5" are values.
  EXPECT_EQ(b.STAT(1, 1), 1);
  EXPECT_EQ(b.STAT(2, 1), 0);
  EXPECT_EQ(b.VAL(1, 1), 7.5f);
  EXPECT_EQ(b.VAL(2, 1), 8.5f);
}

// Here scalars and vectors stay in one list in file order. VAL has the component index for both
// kinds, and a scalar block uses component 1 alone.
TEST(ReadDat, mixed_list_carries_the_components_of_each_block) {
  const auto p = text_file("datnew", "hot.dat", kFile);
  int n = -1;
  Array1<SCALVEC_DATASET> dat;
  READ_DATNEW(p.string(), n, dat);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(dat(1).NCOMP, 1);
  EXPECT_EQ(dat(2).NCOMP, 2);
  EXPECT_EQ(dat(3).NCOMP, 1);
  // Third point, first component, second step: the last value of the first block.
  EXPECT_EQ(dat(1).VAL(3, 1, 2), 6.0f);
  EXPECT_EQ(dat(2).VAL(2, 1, 1), 3.0f);
  EXPECT_EQ(dat(2).VAL(2, 2, 1), 4.0f);
}

TEST(ReadDat, files_without_blocks_give_empty_lists) {
  for (const std::string text : {"", "DATASET\nOBJTYPE \"grid2d\"\n\n", "DATASET\r\nOBJTYPE 'a b'\r\n"}) {
    const auto p = text_file("datempty", "e.dat", text);
    // Starting at -1 shows that the reader writes the zero counts itself.
    int nscal = -1, nvec = -1;
    Array1<SCAL_DATASET> scal;
    Array1<VEC_DATASET> vec;
    READ_DAT(p.string(), nscal, scal, nvec, vec);
    EXPECT_EQ(nscal, 0);
    EXPECT_EQ(nvec, 0);
  }
  int nscal = -1, nvec = -1;
  Array1<SCAL_DATASET> scal;
  Array1<VEC_DATASET> vec;
  READ_DAT((scratch_dir("datnone") / "absent.dat").string(), nscal, scal, nvec, vec);
  // An absent file counts as one without blocks and does not stop the run. Counts left untouched
  // would add up to -2.
  EXPECT_EQ(nscal + nvec, 0);
}

// A block that ends before its first TS line is still a record, with a point count but no times.
TEST(ReadDat, a_block_without_steps_keeps_its_defaults) {
  const auto p = text_file("datbare", "b.dat", "BEGSCL\nND 4\nENDDS\n");
  int nscal = 0, nvec = 0;
  Array1<SCAL_DATASET> scal;
  Array1<VEC_DATASET> vec;
  READ_DAT(p.string(), nscal, scal, nvec, vec);
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(scal(1).NT, 0);
  EXPECT_EQ(scal(1).TIME.size(), 0);
  EXPECT_EQ(scal(1).TIMEUNITS, "seconds");
  EXPECT_EQ(scal(1).RT_JULIAN, -1.0f);
}

TEST(ReadDat, many_steps_are_all_kept) {
  std::string text = "BEGSCL\nND 2\nNAME many\n";
  // The file never states its number of steps, so the reader learns it only at ENDDS. Step t holds
  // t and -t, which exposes a step that is lost, repeated or overwritten as the record gets
  // longer.
  for (int t = 1; t <= 300; ++t) text += "TS 0 " + std::to_string(t) + "\n" + std::to_string(t) + " " + std::to_string(-t) + "\n";
  text += "ENDDS\n";
  const auto p = text_file("datmany", "m.dat", text);
  int nscal = 0, nvec = 0;
  Array1<SCAL_DATASET> scal;
  Array1<VEC_DATASET> vec;
  READ_DAT(p.string(), nscal, scal, nvec, vec);
  ASSERT_EQ(scal(1).NT, 300);
  for (int t = 1; t <= 300; ++t) {
    EXPECT_EQ(scal(1).TIME(t), static_cast<float>(t));
    EXPECT_EQ(scal(1).VAL(1, t), static_cast<float>(t));
    EXPECT_EQ(scal(1).VAL(2, t), static_cast<float>(-t));
  }
}

TEST(ReadDat, faults_inside_a_block_stop_with_the_name_read_so_far) {
  struct Case {
    // The first message is searched for as plain text, the rest as a regular expression.
    std::string text, first, rest;
  };
  const Case cases[] = {
      {"BEGSCL\nND 2\nNAME \"Salinity x\"\nTS 0 0.0\n1.0\n", "Problem reading scalar dataset", "Salinity x"},
      {"BEGSCL\nND 2\nNAME depth\nTS 0 0.0\n1.0 2.0\n", "Problem reading scalar dataset", "depth"},
      {"BEGVEC\nNAME vel\nND 2\nTS 0 0.0\n1 2\n3\nENDDS\n", "Problem reading vector dataset", "at line +7\\n"},
      {"BEGSCL\nOBJTYPE \"mesh\"\nENDDS\n", "Problem reading scalar dataset", "at line +2\\n"},
      {"BEGSCL\nND 2.5\nENDDS\n", "Problem reading scalar dataset", "File: "},
      {"BEGSCL\nND 2\nTS 0 x\n", "Problem reading scalar dataset", "at line +3\\n"},
      {"BEGSCL\nND 2\nTS 1 0.0\n1 0.5\n1 2\nENDDS\n", "Problem reading scalar dataset", "at line +4\\n"},
      {"BEGSCL\nND -2\nTS 0 0.0\nENDDS\n", "Problem reading scalar dataset", "Invalid number of data points"},
      {"BEGSCL\nND 1\nTS 0 0.0\n1\nND 2\nTS 0 1.0\n1 2\nENDDS\n", "Problem reading scalar dataset",
       "changes between time steps"},
      {"BEGSCL\nND 1\nTS 0 0.0\n1\nTS 1 1.0\n1\n2\nENDDS\n", "Problem reading scalar dataset",
       "changes between time steps"},
      // A count after the last step would re-size the record beyond the values read.
      {"BEGSCL\nND 1\nTS 0 0.0\n1\nND 500\nENDDS\n", "Problem reading scalar dataset",
       "changes after the time steps"},
      {"BEGSCL\nND 2\nTS 0 0.0\n1 2\nTS 0 1.0\n3 4\nND 1\nENDDS\n", "Problem reading scalar dataset",
       "changes after the time steps"},
      {"BEGVEC\nND 1\nTS 0 0.0\n1 2\nND 300\nENDDS\n", "Problem reading vector dataset",
       "changes after the time steps"},
      {"BEGSCL\nND 1\nTS 1 0.0\n1\n5\nND 40\nENDDS\n", "Problem reading scalar dataset",
       "changes after the time steps"},
      {"BEGSCL\nND 1\nTS 0 0.0\n1\nND -1\nENDDS\n", "Problem reading scalar dataset",
       "Invalid number of data points"},
      {"BEGSCL\nNC -4\nND 1\nTS 0 0.0\n1\nENDDS\n", "Problem reading scalar dataset", "Invalid number of cells"},
  };
  for (const auto& c : cases) {
    const auto p = text_file("datbad", "bad.dat", c.text);
    int nscal = 0, nvec = 0;
    Array1<SCAL_DATASET> scal;
    Array1<VEC_DATASET> vec;
    const Stop s = stop_of([&] { READ_DAT(p.string(), nscal, scal, nvec, vec); });
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_EQ(s.status, 1) << c.text;
    EXPECT_NE(s.screen.find("ERROR: " + c.first), std::string::npos) << c.text << s.screen;
    EXPECT_NE(s.screen.find(p.string()), std::string::npos) << c.text << s.screen;
    EXPECT_TRUE(std::regex_search(s.screen, std::regex(c.rest))) << c.text << "\n" << s.screen;
  }
  // One number for a vector point leaves y missing. The mixed reader reports a dataset without
  // saying scalar or vector.
  const auto p = text_file("datnewbad", "bad.dat", "BEGVEC\nNAME v\nND 1\nTS 0 0\n1\n");
  int n = 0;
  Array1<SCALVEC_DATASET> dat;
  expect_stop([&] { READ_DATNEW(p.string(), n, dat); }, {"Problem reading dataset", "v"}, "READ_DATNEW");
  // The count may not change after the steps in the mixed reader either: 9 points are declared
  // where values for 1 were read.
  const auto q = text_file("datnewnd", "late.dat", "BEGVEC\nNAME w\nND 1\nTS 0 0\n1 2\nND 9\nENDDS\n");
  expect_stop([&] { READ_DATNEW(q.string(), n, dat); }, {"Problem reading dataset", "w", "changes after the time steps"},
              "READ_DATNEW count after the steps");
}
