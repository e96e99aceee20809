// Shared pieces of the PRYL library tests: scratch files, the h5py and h5dump oracles
// run through the shell, and capture of the process's standard error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "support/test_support.h"

namespace pryl_test {

// The shell and the HDF5 oracles of the shared test support.
using CommandResult = ProcessResult;
using ::h5dump_program;
using ::h5py_python;
using ::run_command;

// The oracle's listing of a file (see h5_oracle.py), one entry per line.
std::vector<std::string> h5py_dump(const std::filesystem::path& file);
// A fixture written by h5py without the library.
void h5py_make(const std::string& kind, const std::filesystem::path& file);
bool has_line(const std::vector<std::string>& lines, const std::string& line);
// The line of the listing that starts with `prefix`, or empty.
std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix);

#define PRYL_NEED_H5PY() \
  if (pryl_test::h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"
#define PRYL_NEED_H5DUMP() \
  if (pryl_test::h5dump_program().empty()) GTEST_SKIP() << "h5dump is not installed"

// Standard error of the process redirected to a file for the life of the object.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string text();

 private:
  int saved_ = -1;
  std::filesystem::path file_;
};

// A fresh PRYL file in a scratch directory, open read-write; closed at the end.
class ScratchPryl {
 public:
  explicit ScratchPryl(const std::string& tag);
  ~ScratchPryl();
  void close();
  PrlId id = -1;
  std::filesystem::path dir, path;
};

// A scalar dataset group at `path` with a "nullvalue" property when `null` is given.
PrlId make_scalar(PrlId parent, const std::string& path, int compression = -1, const float* null = nullptr);

}  // namespace pryl_test
