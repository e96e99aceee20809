// Line storage and stepping of the card file.
#include "input/card_stream.h"

#include <fstream>
#include <iterator>

bool read_text_lines(const std::string& filename, std::vector<std::string>& lines) {
  std::ifstream in(native_path(filename), std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // A line ends at LF, at CR LF, or at a CR alone (the line ends of old Mac files).
  lines.clear();
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) {
      lines.emplace_back(text, begin);
      break;
    }
    lines.emplace_back(text, begin, end - begin);
    begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return true;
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

