// Reading of the grid component's text files: free-format value lists that run over
// as many lines as they need, and the error lines that name a file and a line.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "input/card_stream.h"
#include "utilities/free_format.h"

// Reads n values into out(first..first+n-1) from the lines that follow the stream's
// position, as a list-directed read: values are taken across line ends until all are
// read and the rest of the last line is ignored. False at the end of the file or at a
// token that is not a (finite) number of the kind asked for.
template <class A>
bool read_free_list(CardStream& s, A& out, int first, int n) {
  using T = std::remove_reference_t<decltype(out(first))>;
  int k = 0;
  std::string line;
  while (k < n) {
    if (!s.read_line(line)) return false;
    FreeReader rd(line);
    while (k < n && !rd.at_end()) {
      T v = out(first + k);
      if (!rd.read(v)) return false;
      if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
      out(first + k) = v;
      ++k;
    }
  }
  return true;
}

// A card keyword against the spellings of one card.
inline bool is_one_of(const std::string& key, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (key == n) return true;
  return false;
}

// The number of the current card line in `unit`, or converted from the unit written
// after it.
float card_scalar(CardStream& cards, const char* unit);

// A card line without the value its keyword needs stops the run.
[[noreturn]] void missing_card_value(const std::string& line);

// Extension after the last "." of a file name, lower-cased.
std::string lower_ext(const std::string& name);

// "  File: <name>" and "  Line: <n>" for messages about a text file.
std::string file_line(const std::string& name);
std::string line_line(int line);
