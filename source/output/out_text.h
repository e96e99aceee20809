// Text output files: the observation-cell series, the save-point files, the Tecplot
// files, the QEL ASCII files and the time-series files of the nesting.
//
// A text file is opened for one write (created anew or appended to), written line by
// line and closed; every open, write and close is checked, and a failure stops the run
// naming the file. A file that a run would create anew over an existing one
// must be an output of this model of the same kind (it begins with the first line of
// its kind) and no input of the run; otherwise the run stops and the file is left as
// it is.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Model;

// The text a set-up writes into a file before the run may touch its files: kept, and
// written into the file once they are started (RUN_FILES_AT_START).
struct TextOutHeld {
  std::string text;
  bool open = true;  // the file still takes text (it is neither closed nor gone)
};

class TextOutFile {
 public:
  enum Mode { CREATE, APPEND };
  // Opens `name`: CREATE replaces the file (or makes it), APPEND adds at its end (and
  // makes it when missing). A file that cannot be opened stops the run.
  TextOutFile(const std::string& name, Mode mode);
  // Opens nothing: the text goes into `held`.
  TextOutFile(const std::string& name, std::shared_ptr<TextOutHeld> held);
  ~TextOutFile();
  TextOutFile(const TextOutFile&) = delete;
  TextOutFile& operator=(const TextOutFile&) = delete;

  // One line and its line end.
  void line(std::string_view text);
  // Text without a line end.
  void put(std::string_view text);
  // Flushes and closes; a failed write or close stops the run naming the file.
  void close();
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void fail(const char* what);
  std::string name_;
  std::ofstream out_;
  bool open_ = false;
  std::shared_ptr<TextOutHeld> held_;
};

// True when `name` is a file that the run reads (card, grid, parameter, forcing files).
bool OUT_IS_RUN_INPUT(const Model& m, const std::string& name);
// True when `name` is a PRYL file: HDF5 with the "File Type" "Pryl" of the files this
// system writes.
bool OUT_IS_PRYL_FILE(const std::string& name);
// Stops the run after a failed read-write open (status `st`) of the existing output file
// `name`, saying what is wrong with it: no HDF5 file, no PRYL file, or a PRYL file that
// cannot be opened for writing (read-only); the file is left as it is.
[[noreturn]] void OUT_PRYL_OPEN_FAILED(const std::string& name, int st);
// True when `name` is a PRYL file holding the group (a dataset) at `path`.
bool OUT_PRYL_HAS_GROUP(const std::string& name, const std::string& path);
// The first line of a text file without its line end (empty when the file cannot be
// read or is empty).
std::string OUT_TEXT_FIRST_LINE(const std::string& name);
// Every line of a text file without its line end; a file that cannot be read stops the
// run naming it.
std::vector<std::string> OUT_TEXT_LINES(const std::string& name);
// Replaces the text file `name` by `lines`: written beside it ("<name>.part.<process>")
// and renamed over it once complete, so the file is the old one or the new one at every
// moment; a failure stops the run naming the file, the new file removed.
void OUT_TEXT_REPLACE(const std::string& name, const std::vector<std::string>& lines);
// Before a run replaces or deletes `name`: when the file exists it must not be
// an input of the run and must begin with `signature`; otherwise the run stops naming
// the file, which is left as it is.
void OUT_CHECK_REPLACEABLE(const Model& m, const std::string& name, std::string_view signature);
// The same for a kind whose files open with blank lines: the first line that is not
// blank must begin with `signature`.
void OUT_CHECK_REPLACEABLE_AFTER_BLANKS(const Model& m, const std::string& name, std::string_view signature);
