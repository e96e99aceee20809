// Free-form reading of text files whose records run over line ends: dataset files,
// series files and the outputs of parent models.
//
// A read takes its values, in the free-format token rules of the card values, from the
// line it starts on and, when that line runs out, from the following ones (lines
// without values give none); whatever is left on the last line it used is skipped, so
// the next read starts on a new line. The whole file is held as lines (CRLF accepted).
#pragma once

#include <string>
#include <vector>

#include "utilities/free_format.h"

class ListReader {
 public:
  ListReader() = default;
  // Reads the file; false when it cannot be opened.
  bool open(const std::string& file);
  // A reader over lines held in memory.
  void assign(std::vector<std::string> lines, std::string name = "");
  const std::string& filename() const { return name_; }

  // Number of lines of the file, and the line the next read starts on (from 1).
  int line_count() const { return static_cast<int>(lines_.size()); }
  int next_line() const { return next_; }
  // Places the next read at the start of line `line` (from 1).
  void seek_line(int line);
  // True when no line from the next one on holds a value.
  bool only_blank_left() const;
  // True when the lines from the next one on hold at least n values (counted only as
  // far as needed, so a count from a file can be checked before it sizes anything).
  bool holds_values(long long n) const;

  // One read: begin() at the next line, values one at a time (false at the end of the
  // file or on a value of the wrong kind, consuming nothing), finish() to skip the rest
  // of the last line used.
  void begin();
  bool next(std::string& v);
  bool next(int& v);
  bool next(float& v);
  bool next(double& v);
  void finish();

  // A read of the next line as text: its first `ncols` characters (all of them when
  // ncols <= 0). False at the end of the file (status -1).
  bool read_columns(std::string& text, int ncols);

  // A whole read of the given values; false as soon as one cannot be read.
  template <class... T>
  bool read(T&... v) {
    begin();
    const bool ok = (next(v) && ...);
    finish();
    return ok;
  }

  // The line the latest read started on, and the line it took its last value from or
  // failed on (at the end of the file: one past the last line).
  int start_line() const { return start_; }
  int last_line() const { return current_; }
  // Where the latest read ended, as a message line: "  at line" with the number in
  // free format, or "  at the end of the file".
  std::string where() const;
  // Status of the latest failed value: -1 at the end of the file, 1 for a value of the
  // wrong kind.
  int status() const { return status_; }

 private:
  bool ready();  // a value is available on the current line
  template <class T>
  bool take(T& v);
  std::vector<std::string> lines_;
  std::string name_;
  int next_ = 1;     // line of the next read
  int start_ = 1;    // line the latest read began on
  int current_ = 0;  // line whose values the read is taking (0: none yet)
  FreeReader rd_{std::string_view()};
  int status_ = 0;
};
