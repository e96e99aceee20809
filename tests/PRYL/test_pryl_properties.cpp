// Properties and attributes: the storage rule of property arrays, the read checks with
// their codes, strings, type codes, and the overwrite rules of the attribute writers.
#include "PRYL/pryl_private.h"
#include "pryl_test_helpers.h"

using namespace pryl_test;
using namespace ERRORDEFINITIONS;

// Writes arrays of chosen lengths, texts and a single integer, then compares their layout in the
// closed file with what the h5py dump lists. Numeric arrays are chunked by length and compression,
// whereas texts follow a rule of their own.
TEST(PrylProperties, storage_follows_count_and_compression) {
  PRYL_NEED_H5PY();
  ScratchPryl f("propstore");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_PROPERTY_GROUP(f.id, g, st);
  ASSERT_GT(st, 0);
  struct Case {
    const char* name;
    int n, compression;
    const char* layout;  // shape, maxshape, chunks, filters as the oracle lists them
  };
  // Chunk = min(n, max(10, min(1000, n / 100))) when compressed and n >= 50.
  const Case cases[] = {
      {"one", 1, 5, "(1,)|(1,)|None|none"},          {"fifty", 50, 1, "(50,)|(50,)|(10,)|gzip1"},
      {"fortynine", 49, 9, "(49,)|(49,)|None|none"}, {"twothousand", 2000, 1, "(2000,)|(2000,)|(20,)|gzip1"},
      {"fivethousand", 5000, 3, "(5000,)|(5000,)|(50,)|gzip3"},
      {"large", 100000, 1, "(100000,)|(100000,)|(1000,)|gzip1"},
      {"uncompressed", 5000, 0, "(5000,)|(5000,)|None|none"},
  };
  // The chunk rule at its turning points: for 50 values 50 / 100 is 0 and is raised to 10, for
  // 2000 it gives 20, and 100000 just reaches the upper limit of 1000. With 49 values even
  // compression 9 leaves the array unchunked.
  for (const Case& c : cases) {
    std::vector<double> v(static_cast<std::size_t>(c.n), 0.25);
    PRL_WRITE_PROPERTY_DOUBLE(g, c.name, c.n, v.data(), c.compression, st);
    EXPECT_GE(st, 0) << c.name;
  }
  const std::string texts = "station1";
  // The three trailing blanks are dropped before the length is fixed: "station1" has 8 characters
  // and is stored as 9 with its terminator, as the dump shows.
  PRL_WRITE_PROPERTY_STRING(g, "label", texts + "   ", st);
  const char three[] = "abcdefgh\0ijklmnop\0qrstuvwx";
  // The texts lie 9 bytes apart, 8 characters and a terminator each; the last terminator comes
  // from the literal itself. The length passed, 8, leaves it out.
  EXPECT_GE(prlWritePropertyString(g, "names", 3, 8, three), 0);
  const int one = 4;
  PRL_WRITE_PROPERTY_INT(g, "count", 1, &one, 5, st);
  f.close();
  const auto lines = h5py_dump(f.path);
  for (const Case& c : cases)
    EXPECT_TRUE(has_line(lines, std::string("D|/PROPERTIES/") + c.name + "|f64le|" + c.layout)) << c.name;
  // Texts are chunked and compressed whatever their number: one label gives a chunk of 1, whereas
  // the single integer below stays unchunked despite its compression of 5.
  EXPECT_TRUE(has_line(lines, "D|/PROPERTIES/label|str9:nullterm|(1,)|(1,)|(1,)|gzip9"));
  EXPECT_TRUE(has_line(lines, "D|/PROPERTIES/names|str9:nullterm|(3,)|(3,)|(3,)|gzip9"));
  EXPECT_TRUE(has_line(lines, "D|/PROPERTIES/count|i32le|(1,)|(1,)|None|none"));
  EXPECT_TRUE(has_line(lines, "A|/PROPERTIES|Grouptype|str11:nullterm|(1,)|[PROPERTIES]"));
}

// Checks what a reader lets through: the count and the kind of number must match, the size of the
// number need not.
TEST(PrylProperties, reads_check_class_and_count) {
  ScratchPryl f("propread");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_PROPERTY_GROUP(f.id, g, st);
  std::vector<float> ten(10);
  // Multiples of 0.5 are exact in both float and double, so the comparisons below need no
  // tolerance, even after conversion.
  for (int i = 0; i < 10; ++i) ten[static_cast<std::size_t>(i)] = 0.5f * i;
  PRL_WRITE_PROPERTY_FLOAT(g, "dx", 10, ten.data(), 1, st);
  // 4000000000 is above the largest 32-bit signed integer, 2147483647, so it fits only the
  // unsigned type, which has its own type code below.
  const unsigned u[2] = {7u, 4000000000u};
  PRL_WRITE_PROPERTY_UINT(g, "flags", 2, u, -1, st);
  const float nul = -999.0f;
  PRL_WRITE_PROPERTY_FLOAT(g, "nullvalue", 1, &nul, 5, st);

  std::vector<float> back(10, 0.0f);
  PRL_READ_PROPERTY_FLOAT(g, "dx", 10, back.data(), st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(back, ten);
  double dback[10];
  PRL_READ_PROPERTY_DOUBLE(g, "dx", 10, dback, st);  // the stored size may differ
  EXPECT_EQ(dback[9], 4.5);
  // 9 of 10 stored values is refused: the count must be exact, and a smaller one does not give the
  // first values.
  PRL_READ_PROPERTY_FLOAT(g, "dx", 9, back.data(), st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  int ints[10];
  // The count fits, but floating-point data is not converted to integers, unlike the float to
  // double read above.
  PRL_READ_PROPERTY_INT(g, "dx", 10, ints, st);
  EXPECT_EQ(st, ERROR_INCORRECT_DATATYPE);
  PRL_READ_PROPERTY_FLOAT(g, "absent", 1, back.data(), st);
  EXPECT_LT(st, 0);
  int n = 0;
  PRL_GET_PROPERTY_NUMBER(g, "dx", n, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n, 10);

  struct TypeCase {
    const char* name;
    int code;
  };
  PRL_WRITE_PROPERTY_STRING(g, "label", "Bay", st);
  const double d = 1.0;
  PRL_WRITE_PROPERTY_DOUBLE(g, "d", 1, &d, -1, st);
  const int i1 = 1;
  PRL_WRITE_PROPERTY_INT(g, "i", 1, &i1, -1, st);
  // The first entry alone names TypeCase, because the type of the list is deduced from it. Float
  // and double have separate codes, 2 and 3, though the readers accept one for the other.
  for (const TypeCase& c : {TypeCase{"i", 1}, {"dx", 2}, {"d", 3}, {"label", 4}, {"flags", 5}}) {
    int code = 0;
    PRL_GET_PROPERTY_TYPE(g, c.name, code, st);
    EXPECT_EQ(code, c.code) << c.name;
  }
  // A property written twice keeps its first content.
  const float other[10] = {};
  PRL_WRITE_PROPERTY_FLOAT(g, "dx", 10, other, 1, st);
  EXPECT_LT(st, 0);
  PRL_READ_PROPERTY_FLOAT(g, "dx", 10, back.data(), st);
  EXPECT_EQ(back, ten);
  bool exists = false;
  PRL_DOES_PROP_W_NAME_EXIST(g, "nullvalue", exists, st);
  EXPECT_TRUE(exists);
  // One letter longer than a name that exists, so the whole name must be compared. The variable is
  // still true from the call before, so false has to be set by this one.
  PRL_DOES_PROP_W_NAME_EXIST(g, "nullvalues", exists, st);
  EXPECT_FALSE(exists);
}

// A reader first asks for the length and then passes it on. The length includes the terminator,
// 3000 + 1 = 3001, while the text returned has 3000 characters.
TEST(PrylProperties, strings_are_sized_from_the_file) {
  ScratchPryl f("propstr");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_PROPERTY_GROUP(f.id, g, st);
  const std::string long_text(3000, 'w');
  PRL_WRITE_PROPERTY_STRING(g, "wkt", long_text, st);
  EXPECT_GE(st, 0);
  int count = 0, length = 0;
  PRL_GET_PROPERTY_STRING_LENGTH(g, "wkt", count, length, st);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(length, 3001);
  std::vector<std::string> texts;
  PRL_READ_PROPERTY_STRING(g, "wkt", 1, length, texts, st);
  EXPECT_GE(st, 0);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], long_text);
  // A length of 200 for a stored 3001 is an error; the text is not cut short.
  PRL_READ_PROPERTY_STRING(g, "wkt", 1, 200, texts, st);  // too short a length
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  const float v = 1.0f;
  PRL_WRITE_PROPERTY_FLOAT(g, "num", 1, &v, -1, st);
  PRL_READ_PROPERTY_STRING(g, "num", 1, 10, texts, st);
  EXPECT_EQ(st, ERROR_INCORRECT_DATATYPE);
}

// Integer attributes such as "NumTimes" can be written again, which keeping a running step count
// depends on. The reference time keeps its first value and a second write fails.
TEST(PrylAttributes, integer_attributes_overwrite_the_others_do_not) {
  ScratchPryl f("attrs");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  const int a = 3, b = 5;
  EXPECT_GE(prlpWriteIntAttribute(g, "NumTimes", 1, &a), 0);
  EXPECT_GE(prlpWriteIntAttribute(g, "NumTimes", 1, &b), 0);
  int v = 0;
  EXPECT_GE(prlpReadIntAttribute(g, "NumTimes", 1, &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(H5Aget_num_attrs(g), 2);  // "Grouptype" and one "NumTimes"
  PRL_DATASET_REFTIME(g, 2451545.0, st);
  EXPECT_GE(st, 0);
  // This writer and the one above store the same attribute, so the second value is turned down and
  // the read below still finds the first.
  PRL_WRITE_REFTIME(g, 2451546.0, st);
  EXPECT_LT(st, 0);
  double jd = 0.0;
  PRL_READ_REFTIME(g, jd, st);
  EXPECT_EQ(jd, 2451545.0);
  // Shape and class checks of the readers.
  int two[2];
  // One value is stored and two are asked for. Attribute readers report this as
  // ERROR_INCORRECT_SIZE, while property readers use ERROR_WRONG_KIND_OR_SHAPE for a wrong count.
  EXPECT_EQ(prlpReadIntAttribute(g, "NumTimes", 2, two), ERROR_INCORRECT_SIZE);
  float fv;
  EXPECT_EQ(prlpReadFloatAttribute(g, "NumTimes", 1, &fv), ERROR_INCORRECT_DATATYPE);
  EXPECT_EQ(prlpReadIntAttribute(g, "Reftime", 1, &v), ERROR_INCORRECT_DATATYPE);
  // An absent float attribute is -1 and leaves no message.
  prlpClearErrorStack();
  EXPECT_EQ(prlpReadFloatAttribute(g, "DatasetExtendFillValue", 1, &fv), -1);
  EXPECT_TRUE(prlpErrorStackMessages().empty());
  std::string s;
  EXPECT_GE(prlpReadStringAttribute1(g, "Grouptype", s), 0);
  EXPECT_EQ(s, "Generic");
  EXPECT_EQ(prlpReadStringAttribute1(g, "NumTimes", s), ERROR_INCORRECT_DATATYPE);
}
