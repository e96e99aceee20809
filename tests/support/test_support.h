// Shared fixtures of the tests: screen capture, scratch directories, running the
// program.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "utilities/diag_lib.h"

struct Model;
class CardStream;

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

// Makes `dir` the process's working directory for the life of the object (the models
// that read and write files of fixed names there: the wave model).
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// A fresh empty directory under the system's temporary directory, removed with what it
// holds when the test program exits.
std::filesystem::path scratch_dir(const std::string& tag);
std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);

// A copy of the shipped example folder `name` in a scratch directory named after
// `tag`, with the lines of "<case_name>.tavcards" that begin with a key of `cards` (and
// a blank) replaced by the key, a blank and its value.
std::filesystem::path copy_example(const std::string& name, const std::string& case_name,
                                   const std::map<std::string, std::string>& cards = {},
                                   const std::string& tag = "");

// Offers one card line to a component's card reader as the card loop does: the line
// becomes the current record of `cards` and its first token the card name. Returns
// what the reader returns (true when the card was its own).
bool offer_card_line(Model& m, CardStream& cards, const std::string& line, bool (*reader)(Model&, CardStream&));
bool offer_card_line(Model& m, const std::string& line, bool (*reader)(Model&, CardStream&));

struct ProcessResult {
  int status = -1;
  std::string out;
};
// Runs the tav program with the given arguments in `cwd`, standard input from
// `stdin_text` (closed when empty) and returns the exit status and standard output.
ProcessResult run_tav(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::string& stdin_text = "");

// Runs the tav program as run_tav does (standard input closed) with every file it
// writes limited to `max_bytes`: a write past the limit fails as on a full disk.
ProcessResult run_tav_file_limit(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                                 long max_bytes);

// Expects every one of `texts` in `out`, each at or after the place of the one before
// (a test failure naming the missing text and showing `out`).
void expect_in_order(const std::string& out, const std::vector<std::string>& texts);
// How many times `what` stands in `text` (overlapping places counted).
std::size_t count_in(const std::string& text, const std::string& what);

// The place of the first warning in `out` other than the one of a run without a friction
// card ("WARNING: No bottom friction card"), npos for none: the check of a run whose
// cards leave the friction at its start value and that must otherwise run clean.
std::size_t other_warning(const std::string& out);

// Runs a shell command with its standard error joined to its standard output.
ProcessResult run_command(const std::string& cmd);
// The test-only HDF5 oracles: a Python interpreter that has h5py and numpy, and h5dump;
// each empty when it is not installed.
const std::string& h5py_python();
const std::string& h5dump_program();

// Malformed inputs run through the program. A case is "bay.tavcards" in a fresh
// directory: a 2 x 2 Cartesian basin of 10 m cells, 1 m deep ("bay.cart"), run for one
// 60 s step unless the cards name their own grid file, step or duration (the card
// under test then stands on line 4, after those three), with the extra files written
// beside it and `prepare` called on the directory before the run. The program runs
// with the arguments `args` (the card file alone unless given).
extern const char* const BAY_CART;  // the grid file "bay.cart"
struct CaseFile {
  std::string name, text;
};
struct CaseRun {
  ProcessResult r;
  std::string diag;  // the diagnostic file
};
CaseRun run_bay_cards(const std::string& cards, const std::vector<CaseFile>& extra = {},
                      void (*prepare)(const std::filesystem::path&) = nullptr,
                      const std::vector<std::string>& args = {"bay.tavcards"});
// Expects exit status 1, every one of `words` in the output, and no end of a run.
void expect_stop(const CaseRun& run, const std::vector<std::string>& words);
