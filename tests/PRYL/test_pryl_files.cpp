// PRYL files and groups through the binding: identity of a new file, creation without
// overwriting, the open failures, group paths with their kinds, the typed-group
// search, open identifiers and the library's message stack.
#include <fstream>

#include "PRYL/pryl_private.h"
#include "pryl_test_helpers.h"

namespace fs = std::filesystem;
using namespace pryl_test;
using namespace ERRORDEFINITIONS;

TEST(PrylFile, new_file_holds_exactly_its_identity) {
  PRYL_NEED_H5PY();
  ScratchPryl f("identity");
  f.close();
  const auto lines = h5py_dump(f.path);
  const std::vector<std::string> expected = {
      "G|/",
      "D|/File Type|str5:nullterm|(1,)|(1,)|None|none",
      "D|/File Version|f32le|(1,)|(1,)|None|none",
  };
  // The whole list is compared, so any additional object or attribute in a new file fails the
  // test.
  EXPECT_EQ(lines, expected);
  PrlId id;
  PrlStatus st;
  PRL_OPEN_FILE(f.path.string(), true, id, st);
  ASSERT_GT(st, 0);
  EXPECT_EQ(st, id);
  float version = 0.0f;
  PRL_GET_LIBRARY_VERSION_FILE(id, version, st);
  EXPECT_GE(st, 0);
  // Exact comparison is fine: the version is stored as a 32-bit float and compared with a float
  // literal.
  EXPECT_EQ(version, 2.1f);
  PRL_CLOSE_FILE(id, st);
  EXPECT_GE(st, 0);
  PRL_GET_LIBRARY_VERSION(version, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(version, 2.1f);
}

TEST(PrylFile, create_never_replaces_a_file_unless_asked) {
  const fs::path dir = scratch_dir("create");
  const fs::path p = dir / "out.h5";
  write_file(p, "existing results\n");
  // A positive start value shows that a failed creation overwrites the identifier with a negative
  // one.
  PrlId id = 123;
  PrlStatus st;
  PRL_CREATE_FILE(p.string(), false, id, st);
  EXPECT_LT(st, 0);
  EXPECT_LT(id, 0);
  EXPECT_EQ(read_file(p), "existing results\n");
  // With the flag set, any existing file is replaced, even one that isn't HDF5. Opening it again
  // shows that the result is a complete PRYL file.
  PRL_CREATE_FILE(p.string(), true, id, st);
  ASSERT_GT(st, 0);
  PRL_CLOSE_FILE(id, st);
  PRL_OPEN_FILE(p.string(), true, id, st);
  EXPECT_GT(st, 0);
  PRL_CLOSE_FILE(id, st);
  fs::remove_all(dir);
}

TEST(PrylFile, open_failures_have_their_codes) {
  PRYL_NEED_H5PY();
  const fs::path dir = scratch_dir("openfail");
  write_file(dir / "notes.txt", "not an HDF5 file\r\n");
  std::string binary(4096, '\0');
  // Repeatable bytes without the HDF5 signature. The library looks for it at 0, 512, 1024 and so
  // on, where it starts with 0x89 = 137; here those offsets hold 0, 119, 238 and 225 (at 2048).
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) % 251);
  write_file(dir / "binary.h5", binary);
  h5py_make("notpryl", dir / "plain.h5");
  h5py_make("othertype", dir / "other.h5");
  h5py_make("vlentype", dir / "vlen.h5");
  {
    ScratchPryl good("trunc");
    PrlId ds = make_scalar(good.id, "depth");
    const float v[64] = {1.0f};
    PrlStatus st;
    PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 64, v, st);
    good.close();
    const std::string bytes = read_file(good.path);
    // Half of a valid file still begins with the signature. It therefore counts as HDF5 that can't
    // be read as PRYL, which explains its code in the table below.
    write_file(dir / "truncated.h5", bytes.substr(0, bytes.size() / 2));
  }
  struct Case {
    const char* name;
    PrlStatus expected;
  };
  const Case cases[] = {
      {"missing.h5", ERROR_FILE_NOT_HDF5}, {"notes.txt", ERROR_FILE_NOT_HDF5}, {"binary.h5", ERROR_FILE_NOT_HDF5},
      {"plain.h5", ERROR_FILE_NOT_PRYL},   {"other.h5", ERROR_FILE_NOT_PRYL},
      {"truncated.h5", ERROR_FILE_NOT_PRYL},
  };
  // Capturing starts only after the input files are made, so the text holds what the opens print
  // and nothing from the helpers.
  StderrCapture err;
  for (const Case& c : cases) {
    // Both start values look like no failure, so the checks can't pass unless the call sets them.
    PrlId id = 99;
    PrlStatus st = 0;
    PRL_OPEN_FILE((dir / c.name).string(), true, id, st);
    EXPECT_EQ(st, c.expected) << c.name;
    EXPECT_LT(id, 0) << c.name;
  }
  // A producer that stores "File Type" as a variable-length text is read alike.
  PrlId id;
  PrlStatus st;
  PRL_OPEN_FILE((dir / "vlen.h5").string(), true, id, st);
  EXPECT_GT(st, 0);
  PRL_CLOSE_FILE(id, st);
  EXPECT_EQ(err.text(), "");
  fs::remove_all(dir);
}

TEST(PrylGroups, only_the_last_group_of_a_path_gets_its_kind) {
  PRYL_NEED_H5PY();
  ScratchPryl f("paths");
  PrlId g1, g2, g3;
  PrlStatus st;
  PRL_CREATE_SCALAR_DATASET(f.id, "a/b/c", "m", "Hours", -1, g1, st);
  ASSERT_GT(st, 0);
  PRL_CREATE_GENERIC_GROUP(f.id, "x//y", g2, st);  // a doubled slash ends the path
  ASSERT_GT(st, 0);
  PRL_CREATE_GENERIC_GROUP(f.id, "x", g3, st);  // the existing generic group, opened
  ASSERT_GT(st, 0);
  std::string path;
  int size = 0;
  PRL_GET_GROUP_ABSOLUTE_PATH_SIZE(g3, size, st);
  // The size includes the terminator: "x" needs 2. The path comes without a leading slash, and a
  // size of 1 is too short for "a/b/c".
  EXPECT_EQ(size, 2);
  PRL_GET_GROUP_ABSOLUTE_PATH(g3, size, path, st);
  EXPECT_EQ(path, "x");
  PRL_GET_GROUP_ABSOLUTE_PATH(g1, 1, path, st);
  EXPECT_LT(st, 0);
  f.close();
  const auto lines = h5py_dump(f.path);
  EXPECT_TRUE(has_line(lines, "G|/a"));
  EXPECT_TRUE(has_line(lines, "G|/a/b"));
  EXPECT_EQ(line_starting(lines, "A|/a|"), "");
  EXPECT_EQ(line_starting(lines, "A|/a/b|"), "");
  EXPECT_EQ(line_starting(lines, "A|/a/b/c|Grouptype|"), "A|/a/b/c|Grouptype|str15:nullterm|(1,)|[DATASET SCALAR]");
  EXPECT_EQ(line_starting(lines, "A|/x|Grouptype|"), "A|/x|Grouptype|str8:nullterm|(1,)|[Generic]");
  // Nothing after the doubled slash was created: "x//y" produced "x" alone.
  EXPECT_EQ(line_starting(lines, "G|/x/"), "");
}

TEST(PrylGroups, a_group_of_another_kind_is_a_failure) {
  ScratchPryl f("kinds");
  PrlId g, props;
  PrlStatus st;
  // Puts a generic group where the property group of "a" belongs. Creating the latter must then
  // fail instead of returning a group of the wrong kind.
  PRL_CREATE_GENERIC_GROUP(f.id, "a/PROPERTIES", g, st);
  ASSERT_GT(st, 0);
  PRL_CLOSE_GROUP(g, st);
  PRL_OPEN_GROUP(f.id, "a", g, st);
  ASSERT_GT(st, 0);
  props = 77;
  PRL_CREATE_PROPERTY_GROUP(g, props, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  EXPECT_LT(props, 0);
  int count = 0;
  PRL_GET_NUM_OPEN_IDENTIFIERS(f.id, count, st);
  EXPECT_EQ(count, 2);  // the file and "a": nothing left open by the failure
}

TEST(PrylGroups, closing_the_file_closes_its_groups) {
  ScratchPryl f("strong");
  PrlId g, ds;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "results", g, st);
  ds = make_scalar(g, "depth");
  // The group and dataset identifiers are still open here. Closing the file invalidates them, so
  // closing them later is a plain failure.
  f.close();
  PRL_CLOSE_GROUP(g, st);
  EXPECT_LT(st, 0);
  PRL_CLOSE_GROUP(ds, st);
  EXPECT_LT(st, 0);
}

TEST(PrylGroups, typed_search_descends_untyped_and_generic_groups_only) {
  ScratchPryl f("search");
  PrlStatus st;
  PrlId g;
  for (const char* p : {"plain/depth", "plain/deeper/velocity_mag", "gen/wse"}) {
    // "gen" has to be created as a generic group first; as a mere step of a path it would get no
    // kind, like "plain". This way the search meets both sorts of group it descends into.
    if (std::string(p) == "gen/wse") {
      PRL_CREATE_GENERIC_GROUP(f.id, "gen", g, st);
      PRL_CLOSE_GROUP(g, st);
    }
    g = make_scalar(f.id, p);
    PRL_CLOSE_GROUP(g, st);
  }
  PrlId mesh;
  PRL_CREATE_GROUP_FOR_MESH(f.id, "mesh", mesh, st);
  ASSERT_GT(st, 0);
  // A mesh group has a kind of its own, so the search doesn't enter it and this dataset is missing
  // from the count of 3.
  g = make_scalar(mesh, "hidden");
  PRL_CLOSE_GROUP(g, st);
  int count = 0, maxlen = 0;
  PRL_GET_SCALAR_DATASETS_INFO(f.id, count, maxlen, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 3);
  // The longest path has 25 characters, and one more for the terminator makes 26. Pass maxlen on
  // unchanged, since a shorter slot is refused.
  EXPECT_EQ(maxlen, static_cast<int>(std::string("plain/deeper/velocity_mag").size()) + 1);
  std::vector<std::string> paths;
  PRL_GET_SCALAR_DATASET_PATHS(f.id, count, maxlen, paths, st);
  EXPECT_EQ(st, 1);
  // Paths come sorted by name at each level and not in order of creation: "gen" was made last, and
  // "deeper" precedes "depth".
  EXPECT_EQ(paths, (std::vector<std::string>{"gen/wse", "plain/deeper/velocity_mag", "plain/depth"}));
  // Too few slots or too short a slot is a failure, not a short list.
  PRL_GET_SCALAR_DATASET_PATHS(f.id, 2, maxlen, paths, st);
  EXPECT_LT(st, 0);
  PRL_GET_SCALAR_DATASET_PATHS(f.id, 3, 10, paths, st);
  EXPECT_LT(st, 0);
  // From a group, the paths are relative to it.
  PRL_OPEN_GROUP(f.id, "plain", g, st);
  // More slots than paths is fine; the list is cut to the two that were found.
  PRL_GET_SCALAR_DATASET_PATHS(g, 3, maxlen, paths, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(paths, (std::vector<std::string>{"deeper/velocity_mag", "depth"}));
  PRL_GRP_PTHS_SZ_FOR_MESHES(f.id, count, maxlen, st);
  EXPECT_EQ(count, 1);
  PRL_GET_GROUP_PATHS_FOR_MESHES(f.id, 1, maxlen, paths, st);
  EXPECT_EQ(paths, std::vector<std::string>{"mesh"});
}

TEST(PrylLibrary, open_identifiers_are_counted_and_closed) {
  ScratchPryl f("openids");
  int count = 0;
  PrlStatus st;
  PRL_GET_NUM_OPEN_IDENTIFIERS(f.id, count, st);
  // The file itself counts as one open identifier, so a group and a dataset bring it to 3.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(st, 1);
  PrlId g, ds;
  PRL_CREATE_GENERIC_GROUP(f.id, "g", g, st);
  ds = make_scalar(g, "s");
  PRL_GET_NUM_OPEN_IDENTIFIERS(f.id, count, st);
  EXPECT_EQ(count, 3);
  // This closes the file as well as everything in it, so the later calls on ds and f.id must fail.
  PRLI_CLOSE_OPEN_IDENTIFIERS(f.id, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(prlpErrorStackMessages().empty());
  PRL_CLOSE_GROUP(ds, st);
  EXPECT_LT(st, 0);
  PRL_CLOSE_FILE(f.id, st);
  EXPECT_LT(st, 0);
  // The identifier is dead by now, so it is cleared before the helper goes out of scope.
  f.id = -1;
  PRLI_CLOSE_OPEN_IDENTIFIERS(123456, st);
  // An identifier that was never open gets -2, apart from the 1 for success.
  EXPECT_EQ(st, -2);
}

TEST(PrylLibrary, hdf5_failures_go_to_the_message_stack_not_the_screen) {
  // Declared before the file, so that anything printed while creating it is caught too.
  StderrCapture err;
  ScratchPryl f("stack");
  PrlId g;
  PrlStatus st;
  // A missing group: HDF5 reports nested records, three lines each.
  PRL_OPEN_GROUP(f.id, "absent/deeper", g, st);
  EXPECT_LT(st, 0);
  const auto& m = prlpErrorStackMessages();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m.size() % 3, 0u);
  // rfind with position 0 tests whether the text starts with the pattern.
  EXPECT_EQ(m[0].rfind("  #000: ", 0), 0u) << m[0];
  // The walk runs from the most specific record up to the library call itself.
  const std::size_t records = m.size() / 3;
  // The last record starts at 3 * (records - 1): with three records that is entry 6, beginning "
  // #002: ". The prefix with two fixed zeros holds for up to ten records.
  EXPECT_EQ(m[3 * (records - 1)].rfind("  #00" + std::to_string(records - 1) + ": ", 0), 0u);
  EXPECT_NE(m[3 * (records - 1)].find("in H5Gopen2(): "), std::string::npos) << m[3 * (records - 1)];
  EXPECT_EQ(m[1].rfind("    major(", 0), 0u) << m[1];
  EXPECT_EQ(m[2].rfind("    minor(", 0), 0u) << m[2];
  EXPECT_EQ(m[0].back(), '\n');
  // A probe of an absent property pushes nothing.
  const std::size_t before = m.size();
  bool exists = true;
  PRL_DOES_PROP_W_NAME_EXIST(f.id, "nothing", exists, st);
  EXPECT_FALSE(exists);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(prlpErrorStackMessages().size(), before);
  // The stack keeps at most 256 messages, then drops; opening a file empties it.
  for (int i = 0; i < 200; ++i) PRL_OPEN_GROUP(f.id, "absent", g, st);
  EXPECT_EQ(prlpErrorStackMessages().size(), 256u);
  for (const auto& line : prlpErrorStackMessages()) EXPECT_LE(line.size(), 255u);
  PrlId other;
  PRL_OPEN_FILE(f.path.string(), true, other, st);
  EXPECT_TRUE(prlpErrorStackMessages().empty());
  PRL_CLOSE_FILE(other, st);
  // Calls before any file is open are quiet too.
  PRL_CLOSE_GROUP(424242, st);
  EXPECT_LT(st, 0);
  EXPECT_EQ(err.text(), "");
}

TEST(PrylBinding, input_texts_are_trimmed_at_the_end_only) {
  ScratchPryl f("texts");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GENERIC_GROUP(f.id, "Times   ", g, st);
  ASSERT_GT(st, 0);
  std::string path;
  PRL_GET_GROUP_ABSOLUTE_PATH(g, 64, path, st);
  EXPECT_EQ(path, "Times");
  // A leading blank is part of the name, so this is a second group beside "Times".
  PRL_CREATE_GENERIC_GROUP(f.id, " Times", g, st);
  PRL_GET_GROUP_ABSOLUTE_PATH(g, 64, path, st);
  EXPECT_EQ(path, " Times");
  // A text of blanks is trimmed to nothing, which names no group.
  PRL_OPEN_GROUP(f.id, "    ", g, st);
  EXPECT_LT(st, 0);
  // A file name with "\" separators opens the same file.
  std::string dos = f.path.string();
  for (auto& c : dos)
    if (c == '/') c = '\\';
  PrlId other;
  // Trailing blanks and foreign separators are combined here, so both have to be handled in the
  // same call.
  PRL_OPEN_FILE(dos + "  ", true, other, st);
  EXPECT_GT(st, 0);
  PRL_CLOSE_FILE(other, st);
}

TEST(PrylLibrary, initialize_and_close_leave_the_library_usable) {
  PrlStatus st = -5;
  PRL_INITIALIZE(st);
  EXPECT_EQ(st, 0);
  PRL_INITIALIZE(st);
  EXPECT_EQ(st, 0);
  // The file type is fetched while the library is initialized and compared before PRL_CLOSE.
  const hid_t f32 = prlpFloatFileType();
  EXPECT_GT(H5Tequal(f32, H5T_IEEE_F32LE), 0);
  PRL_CLOSE(st);
  EXPECT_EQ(st, 0);
  // No PRL_INITIALIZE comes in between: creating a file after PRL_CLOSE has to work by itself, and
  // so does writing a step.
  ScratchPryl f("reopen");
  EXPECT_GT(f.id, 0);
  PrlId ds = make_scalar(f.id, "s");
  const float v[2] = {1.0f, 2.0f};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 1.0, 2, v, st);
  EXPECT_GE(st, 0);
}
