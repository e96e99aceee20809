// Shared fixtures of the tests: screen capture, scratch directories, running the
// program.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "utilities/diag_lib.h"

// Redirects the message sink's screen to a string and its diagnostic file to a file
// in a fresh scratch directory for the life of the object.
class CapturedMessages {
 public:
  CapturedMessages();
  ~CapturedMessages();
  std::string screen() const { return out_.str(); }
  std::string diag_file() const;
  const std::filesystem::path& dir() const { return dir_; }
  void clear_screen() { out_.str(""); }

 private:
  std::ostringstream out_;
  std::filesystem::path dir_;
  std::string saved_file_;
  int saved_unit_;
};

// A fresh empty directory under the system's temporary directory.
std::filesystem::path scratch_dir(const std::string& tag);
std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);

struct ProcessResult {
  int status = -1;
  std::string out;
};
// Runs the tav program with the given arguments in `cwd`, standard input from
// `stdin_text` (closed when empty) and returns the exit status and standard output.
ProcessResult run_tav(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::string& stdin_text = "");
