/*
 * Runs an external h5py script to list or make files independently of the library, captures
 * standard error in a file, and sets up scratch files and datasets. Failed steps are reported
 * through non-fatal gtest expectations, so a helper still returns and its test continues. Both
 * classes undo their set-up in their destructors, where the error_code overload keeps a failed
 * removal from throwing.
 */
#include "pryl_test_helpers.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace pryl_test {

namespace {

// The arguments go into the shell command as given, so callers quote file paths themselves.
std::string oracle(const std::string& args) {
  const std::string script = std::string(TAV_TEST_SOURCE_DIR) + "/tests/PRYL/h5_oracle.py";
  const CommandResult r = run_command(h5py_python() + " '" + script + "' " + args);
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

}  // namespace

std::vector<std::string> h5py_dump(const fs::path& file) {
  std::vector<std::string> lines;
  const std::string out = oracle("dump '" + file.string() + "'");
  std::size_t pos = 0;
  while (pos < out.size()) {
    // Without a final newline find gives npos, which min cuts to the text's size: "a\nb" yields
    // "a" and "b", "a\n" only "a".
    const std::size_t end = std::min(out.find('\n', pos), out.size());
    lines.push_back(out.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

void h5py_make(const std::string& kind, const fs::path& file) { oracle("make " + kind + " '" + file.string() + "'"); }

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) return l;
  return std::string();
}

StderrCapture::StderrCapture() {
  file_ = scratch_dir("stderr") / "stderr.txt";
  std::fflush(stderr);
  // Keeps the original destination open while descriptor 2 points at the file; the destructor
  // restores it from this copy.
  saved_ = ::dup(2);
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 2);
  ::close(fd);
}

std::string StderrCapture::text() {
  std::fflush(stderr);
  return read_file(file_);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
  std::error_code ec;
  fs::remove_all(file_.parent_path(), ec);
}

ScratchPryl::ScratchPryl(const std::string& tag) {
  dir = scratch_dir(tag);
  path = dir / (tag + ".h5");
  PrlStatus st;
  PRL_CREATE_FILE(path.string(), false, id, st);
  EXPECT_GT(st, 0);
}

void ScratchPryl::close() {
  if (id > 0) {
    PrlStatus st;
    PRL_CLOSE_FILE(id, st);
  }
  // Makes a second close, such as the destructor's after a test's own, do nothing.
  id = -1;
}

ScratchPryl::~ScratchPryl() {
  close();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The caller must close the returned dataset; only the property group is closed here.
PrlId make_scalar(PrlId parent, const std::string& path, int compression, const float* null) {
  PrlId ds = -1;
  PrlStatus st;
  PRL_CREATE_SCALAR_DATASET(parent, path, "m", "Hours", compression, ds, st);
  EXPECT_GT(st, 0);
  if (null) {
    PrlId props;
    PRL_CREATE_PROPERTY_GROUP(ds, props, st);
    EXPECT_GT(st, 0);
    PRL_WRITE_PROPERTY_FLOAT(props, "nullvalue", 1, null, -1, st);
    EXPECT_GE(st, 0);
    PRL_CLOSE_GROUP(props, st);
  }
  return ds;
}

}  // namespace pryl_test
