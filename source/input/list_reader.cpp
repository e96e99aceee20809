// Free-form reads over line ends for the text files of datasets and series.
#include "input/list_reader.h"

#include <algorithm>

#include "input/card_stream.h"
#include "utilities/fortran_format.h"

// Holds a text file as lines and hands out values through a cursor that crosses line ends. A read
// runs begin(), next() per value, then finish(); ready() loads lines into rd_ as they are needed,
// and next_ carries the position from one read to the next.
bool ListReader::open(const std::string& file) {
  std::vector<std::string> lines;
  if (!read_text_lines(file, lines)) return false;
  assign(std::move(lines), file);
  return true;
}

void ListReader::assign(std::vector<std::string> lines, std::string name) {
  lines_ = std::move(lines);
  name_ = std::move(name);
  next_ = start_ = 1;
  current_ = 0;
  status_ = 0;
}

// One past the last line is allowed: a value read from there fails with status -1.
void ListReader::seek_line(int line) { next_ = std::clamp(line, 1, line_count() + 1); }

bool ListReader::only_blank_left() const { return !holds_values(1); }

bool ListReader::holds_values(long long n) const {
  long long found = 0;
  for (int l = next_; l <= line_count() && found < n; ++l) found += static_cast<long long>(free_tokens(lines_[l - 1]).size());
  return found >= n;
}

void ListReader::begin() {
  start_ = next_;
  // Staying below start_ makes ready() load a fresh line, not the previous read's leftovers in
  // rd_.
  current_ = start_ - 1;
  status_ = 0;
}

bool ListReader::ready() {
  while (current_ < start_ || rd_.at_end()) {
    if (current_ >= line_count()) {
      current_ = line_count() + 1;
      status_ = -1;
      return false;
    }
    ++current_;
    rd_ = FreeReader(std::string_view(lines_[current_ - 1]));
  }
  return true;
}

template <class T>
bool ListReader::take(T& v) {
  if (!ready()) return false;
  if (!rd_.read(v)) {
    // current_ stays on the failing line, so where() can name it.
    status_ = 1;
    return false;
  }
  return true;
}

bool ListReader::next(std::string& v) { return take(v); }
bool ListReader::next(int& v) { return take(v); }
bool ListReader::next(float& v) { return take(v); }
bool ListReader::next(double& v) { return take(v); }

bool ListReader::read_columns(std::string& text, int ncols) {
  begin();
  if (next_ > line_count()) {
    current_ = line_count() + 1;
    status_ = -1;
    text.clear();
    return false;
  }
  current_ = next_;
  const std::string& l = lines_[current_ - 1];
  text = ncols > 0 ? l.substr(0, static_cast<std::size_t>(ncols)) : l;
  ++next_;
  return true;
}

void ListReader::finish() { next_ = std::min(std::max(current_, start_ - 1) + 1, line_count() + 1); }

std::string ListReader::where() const {
  if (current_ > line_count()) return "  at the end of the file";
  return (ListDirected() << "  at line" << current_).str();
}
