// Line storage and stepping of the card file.
#include "input/card_stream.h"

#include <fstream>

bool read_text_lines(const std::string& filename, std::vector<std::string>& lines) {
  std::ifstream in(native_path(filename), std::ios::binary);
  if (!in) return false;
  lines.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return !in.bad();
}

bool CardStream::open(const std::string& filename) {
  std::vector<std::string> lines;
  if (!read_text_lines(filename, lines)) return false;
  assign(std::move(lines), filename);
  return true;
}

void CardStream::assign(std::vector<std::string> lines, std::string name) {
  lines_ = std::move(lines);
  name_ = std::move(name);
  pos_ = 0;
  CARDNAME.clear();
}

bool CardStream::read_line(std::string& line) {
  if (pos_ >= lines_.size()) return false;
  line = lines_[pos_++];
  return true;
}

const std::string& CardStream::current_line() const {
  static const std::string none;
  return pos_ == 0 ? none : lines_[pos_ - 1];
}

