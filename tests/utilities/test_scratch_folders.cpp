// The folders the tests run in: each test starts in an empty scratch folder of its own
// under the temporary directory, so that what a routine under test writes by a bare name
// (the structure flow totals, the record of the runs of the text outputs) stays with the
// test, and tests run side by side never share a file nor leave one in the folder the
// test runner started them from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The working directory of a test, and whether it lies under the temporary directory.
bool under_temporary_directory(const fs::path& p) {
  const fs::path tmp = fs::weakly_canonical(fs::temp_directory_path());
  const fs::path rel = fs::weakly_canonical(p).lexically_relative(tmp);
  return !rel.empty() && *rel.begin() != "..";
}

fs::path first_test_folder;

}  // namespace

TEST(ScratchFolders, a_test_starts_in_an_empty_folder_of_its_own_under_the_temporary_directory) {
  const fs::path here = fs::current_path();
  EXPECT_TRUE(under_temporary_directory(here)) << here;
  EXPECT_TRUE(fs::is_empty(here)) << here;
  // What the test writes by a bare name stays in that folder.
  std::ofstream("fort.107") << "0.0 1.0\n";
  EXPECT_TRUE(fs::exists(here / "fort.107"));
  first_test_folder = here;
}

TEST(ScratchFolders, the_next_test_meets_none_of_its_files) {
  const fs::path here = fs::current_path();
  EXPECT_TRUE(under_temporary_directory(here)) << here;
  EXPECT_TRUE(fs::is_empty(here)) << here;
  EXPECT_FALSE(fs::exists("fort.107"));
  if (!first_test_folder.empty()) {
    EXPECT_NE(here, first_test_folder);
  }
}
