// Runs in one folder: the records of every output series of a case directory, and the
// records a folder must hold after a run from a hot start.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace run_folder {

struct Record {
  double time = 0.0;
  std::vector<double> values;
};
// Series name (a PRYL dataset "file:path", a text file) and its records in file order.
using Records = std::map<std::string, std::vector<Record>>;

// The records of every output series of `dir` (tests/hot_start/output_records.py).
inline Records records_of(const std::filesystem::path& dir) {
  const ProcessResult r = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/hot_start/output_records.py' '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  Records records;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    Record rec;
    rec.time = std::stod(line.substr(a + 1, b - a - 1));
    std::istringstream v(line.substr(b + 1));
    for (double x; v >> x;) rec.values.push_back(x);
    records[line.substr(0, a)].push_back(std::move(rec));
  }
  return records;
}

// Two record times closer than this are one output time (hrs).
inline constexpr double SAME_TIME = 1.0e-3;

// What a folder holds after a run from a hot start at `hours` that goes on with its
// files: the records of `before` up to that time, then those of the run in a folder of
// its own (`fresh`) after the last record kept, for every series the run writes.
inline Records kept_then(const Records& before, double hours, const Records& fresh) {
  Records expected;
  for (const auto& [series, records] : fresh) {
    std::vector<Record> kept;
    const auto it = before.find(series);
    if (it != before.end())
      for (const Record& r : it->second) {
        if (r.time > hours + SAME_TIME) break;
        kept.push_back(r);
      }
    const double last = kept.empty() ? -1.0e30 : kept.back().time;
    for (const Record& r : records)
      if (r.time > last + SAME_TIME) kept.push_back(r);
    expected[series] = kept;
  }
  return expected;
}

// The records of `all` that a run from a hot start at `hours` writes: from that time on;
// of the statistics only the periods that end after it (the period that ends there is
// the earlier run's, of its samples).
inline Records from_time(const Records& all, double hours) {
  Records out;
  for (const auto& [series, records] : all) {
    const bool statistics = series.find("_stat.h5:") != std::string::npos;
    for (const Record& r : records)
      if (r.time >= hours - SAME_TIME && (!statistics || r.time > hours + SAME_TIME)) out[series].push_back(r);
  }
  return out;
}

// Every series of `expected` in `got`, record by record: the same times, and values
// within `tol` of the largest magnitude the series holds (the null value -999 left out).
inline void expect_records(const Records& got, const Records& expected, double tol, const std::string& what) {
  for (const auto& [series, records] : expected) {
    SCOPED_TRACE(what + ": " + series);
    const auto it = got.find(series);
    ASSERT_TRUE(it != got.end()) << "no series " << series;
    std::vector<double> want, have;
    for (const Record& r : records) want.push_back(r.time);
    for (const Record& r : it->second) have.push_back(r.time);
    ASSERT_EQ(have.size(), want.size()) << series;
    for (std::size_t k = 0; k < want.size(); ++k) ASSERT_NEAR(have[k], want[k], SAME_TIME) << series << " record " << k;
    double largest = 0.0;
    for (const Record& r : records)
      for (double v : r.values)
        if (v != -999.0) largest = std::max(largest, std::fabs(v));
    for (std::size_t k = 0; k < records.size(); ++k) {
      const std::vector<double>& a = records[k].values;
      const std::vector<double>& b = it->second[k].values;
      ASSERT_EQ(a.size(), b.size()) << series << " record " << k;
      for (std::size_t p = 0; p < a.size(); ++p)
        ASSERT_NEAR(b[p], a[p], tol * std::max(largest, 1.0e-6)) << series << " record " << k << " value " << p;
    }
  }
}

}  // namespace run_folder
