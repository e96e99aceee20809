// Boundary string id from the dataset path of a boundary-id file.
#include "boundaries/bndpath2id.h"

#include <climits>

#include "utilities/fileparts.h"
#include "utilities/free_format.h"

bool BNDPATH2ID(std::string_view path, int& id) {
  id = 1;
  const std::size_t n = static_cast<std::size_t>(TRIMSPACE(path));
  for (std::size_t i = n; i >= 1; --i) {
    const char c = path[i - 1];
    if (c == '/') return true;
    if (c != '#' && c != '(') continue;
    std::string_view digits = path.substr(i, n - i);
    if (c == '(') {
      // The ")" is looked for from the second character after the "(" on; without one
      // the bracket is no id and the scan goes on towards the start.
      const std::size_t close = digits.size() > 1 ? digits.find(')', 1) : std::string_view::npos;
      if (close == std::string_view::npos) continue;
      digits = digits.substr(0, close);
    }
    const auto v = parse_fortran_int(trim(digits));
    if (!v || *v < INT_MIN || *v > INT_MAX) return false;
    id = static_cast<int>(*v);
    return true;
  }
  return true;
}
