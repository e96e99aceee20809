/*
 * Checks the splitting of file names into directory, name and extension, the in-place string
 * tools, and file deletion. The splitting cases go through FILEPARTS and again through FILEPATH
 * and FILEEXT, so the three have to agree.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "utilities/fileparts.h"

TEST(FileParts, splits_directory_name_and_extension) {
  struct Case {
    const char* in;
    const char* path;
    const char* name;
    const char* ext;
  };
  // The path runs through the last slash or backslash, and only a later dot starts the extension:
  // the dot in "bay.old" is ignored, and "model.tar.h5" splits at its last dot.
  const Case cases[] = {
      {"grid.cart", "", "grid", "cart"},
      {"C:/runs/case", "C:/runs/", "case", ""},
      {"C:\\runs\\bay.old\\grid.cart", "C:\\runs\\bay.old\\", "grid", "cart"},
      {"model.tar.h5", "", "model.tar", "h5"},
      {"dir\\", "dir\\", "", ""},
      {"a\\b/c.d", "a\\b/", "c", "d"},
      {".h5", "", "", "h5"},
      {"name.", "", "name", ""},
      {"D:\\proj.old\\grid", "D:\\proj.old\\", "grid", ""},
      {"", "", "", ""},
      {"runs/bay.tavcards   ", "runs/", "bay", "tavcards"},
  };
  for (const auto& c : cases) {
    std::string p, n, e;
    FILEPARTS(c.in, p, n, e);
    EXPECT_EQ(p, c.path) << c.in;
    EXPECT_EQ(n, c.name) << c.in;
    EXPECT_EQ(e, c.ext) << c.in;
    EXPECT_EQ(FILEPATH(c.in), c.path);
    EXPECT_EQ(FILEEXT(c.in), c.ext);
  }
  // Names are not cut at any width.
  const std::string longdir(300, 'd');
  std::string p, n, e;
  FILEPARTS(longdir + "/case.tavcards", p, n, e);
  EXPECT_EQ(p.size(), 301u);
  EXPECT_EQ(n, "case");
}

TEST(FileParts, string_tools) {
  std::string s = "on";
  UPPERCASE(s);
  EXPECT_EQ(s, "ON");
  // The byte \xC9 lies outside ASCII and must pass unchanged.
  s = "Ft/S \xC9";
  LOWERCASE(s);
  EXPECT_EQ(s, "ft/s \xC9");
  s = "UTM_ZONE_17 ";
  REMOVE_UNDERSCORES(s);
  EXPECT_EQ(s, "UTM ZONE 17 ");
  // Text outside the pair of quotes is dropped too; with a single quote the string stays whole.
  s = "word \"two words\" more";
  REMOVEQUOTES(s);
  EXPECT_EQ(s, "two words");
  s = "only \" one";
  REMOVEQUOTES(s);
  EXPECT_EQ(s, "only \" one");
  // The result is the length without trailing blanks.
  EXPECT_EQ(TRIMSPACE("    "), 0);
  EXPECT_EQ(TRIMSPACE("ab  "), 2);
}

TEST(FileParts, delete_file_removes_only_existing_files) {
  auto dir = scratch_dir("del");
  write_file(dir / "old.h5", "x");
  DELETE_FILE((dir / "old.h5").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "old.h5"));
  DELETE_FILE((dir / "missing.h5").string());  // nothing to do, no failure
  std::filesystem::remove_all(dir);
}
