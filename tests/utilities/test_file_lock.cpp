#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "utilities/file_lock.h"

namespace fs = std::filesystem;

// Writers that read a shared count, add one and write it back, each under the lock,
// keep every addition: the count ends at the number of additions, and no lock file is
// left behind.
TEST(FileLock, writers_of_one_file_each_keep_what_they_add) {
  const fs::path dir = scratch_dir("file_lock");
  const fs::path count = dir / "count.txt";
  write_file(count, "0");
  constexpr int WRITERS = 8, ADDS = 50;
  std::vector<std::future<void>> writers;
  for (int w = 0; w < WRITERS; ++w)
    writers.push_back(std::async(std::launch::async, [&count] {
      for (int k = 0; k < ADDS; ++k) {
        const FileLock lock(count.string());
        const int n = std::stoi(read_file(count));
        // Replaced as the record is: a new file renamed over the old one.
        const fs::path part = count.string() + ".part";
        write_file(part, std::to_string(n + 1));
        fs::rename(part, count);
      }
    }));
  for (auto& w : writers) w.get();
  EXPECT_EQ(std::stoi(read_file(count)), WRITERS * ADDS);
  EXPECT_FALSE(fs::exists(count.string() + ".lock"));
}

// A lock file that a run ended while holding it left behind is taken by the next run
// and removed when it lets go.
TEST(FileLock, a_lock_file_left_behind_is_taken_and_removed) {
  const fs::path dir = scratch_dir("file_lock_left");
  const fs::path record = dir / "TAV_RUNS.txt";
  write_file(record.string() + ".lock", "");
  {
    const FileLock lock(record.string());
    EXPECT_EQ(lock.lock_file(), record.string() + ".lock");
    EXPECT_TRUE(fs::exists(lock.lock_file()));
  }
  EXPECT_FALSE(fs::exists(record.string() + ".lock"));
}
