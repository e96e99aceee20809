// Helpers of the grid component's file readers.
#include "geospatial/geo_text.h"

#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

std::string lower_ext(const std::string& name) {
  // Callers compare the result with prefixes such as "h5" or "tel", so it must come without the
  // dot.
  std::string path, base, ext;
  FILEPARTS(name, path, base, ext);
  return lower(ext);
}

std::string file_line(const std::string& name) { return "  File: " + name; }
std::string line_line(int line) { return "  Line: " + fmt_i0(line); }

void missing_card_value(const std::string& line) {
  // The header declares this function [[noreturn]], which holds only because DIAG_PRINT_ERROR does
  // not return.
  DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  " + FREE_MISSING_VALUE(line));
}

float card_scalar(CardStream& cards, const char* unit) {
  float v = 0.0f;
  int status = 0;
  // The same unit is passed twice, so a number written without a unit needs no conversion.
  CARD_SCALAR(cards, unit, unit, v, status);
  return v;
}
