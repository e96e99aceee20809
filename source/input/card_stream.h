// The card file as one shared input stream of lines.
//
// The card loop reads a line and its keyword; the component that knows the card steps
// the stream back one line and reads the line again in full through the card parsers.
// A line ends at LF, CR LF or a CR alone, so files of any of the three line ends read alike.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "utilities/fileparts.h"

// Reads a whole text file into lines without their line ends (LF, CR LF or CR).
// False when the file cannot be opened.
bool read_text_lines(const std::string& filename, std::vector<std::string>& lines);

class CardStream {
 public:
  CardStream() = default;
  // Opens a file; false when it cannot be read.
  bool open(const std::string& filename);
  // A stream over lines held in memory (tests, files already read).
  void assign(std::vector<std::string> lines, std::string name = "");
  void rewind() { pos_ = 0; }
  // Stands after line `line` (0: before the first), so that the next read returns line + 1.
  void seek_line(int line) { pos_ = line <= 0 ? 0 : std::min(static_cast<std::size_t>(line), lines_.size()); }

  // Reads the next line; false at the end of the file.
  bool read_line(std::string& line);
  // Steps back one line, so that the next read returns the last line read again.
  void backspace() {
    if (pos_ > 0) --pos_;
  }
  // The line last read (empty before the first read).
  const std::string& current_line() const;
  // Number of the line last read, counted from 1.
  int line_number() const { return static_cast<int>(pos_); }
  bool at_end() const { return pos_ >= lines_.size(); }
  const std::string& filename() const { return name_; }

  // Keyword of the current card as the card loop read it.
  std::string CARDNAME;

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
  std::string name_;
};

