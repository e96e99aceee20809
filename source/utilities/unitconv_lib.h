// Conversion of values between named units.
//
// A unit name is one of a fixed list of aliases, matched without regard to the case
// of A-Z and ignoring trailing blanks; a blank name, "!", "#" or "-" means no unit.
// A degree sign may be written as the ordinal sign or the degree sign, in Latin-1 or
// UTF-8 ("ºC", "°F", "°").
// Two units convert only within one category; a value becomes value * factor + offset
// in single precision (the offset is non-zero only between temperature scales).
// Every failure stops the run.
#pragma once

#include <string>
#include <string_view>

#include "utilities/array.h"

// Category (1..14, 0 no unit) and index in the category of a name; status 0 when
// found, -1 when unknown.
void UNITCODES(std::string_view name, int& category, int& index, int& status);

void UNITCONV_VAR(std::string_view from, std::string_view to, float& factor, float* offset = nullptr);
inline void UNITCONV_VAR(std::string_view from, std::string_view to, float& factor, float& offset) {
  UNITCONV_VAR(from, to, factor, &offset);
}
float UNITCONV_FAC(std::string_view from, std::string_view to);
void UNITCONV_SCAL(std::string_view from, std::string_view to, float& value);
// Converts the first n values of v in place.
void UNITCONV_VEC(std::string_view from, std::string_view to, int n, float* v);
void UNITCONV_VEC(std::string_view from, std::string_view to, int n, Array1<float>& v);

// Number of distinct alias names in the table.
int unit_alias_count();
// The names of the units of a category, as a message shows them: the names of one unit
// joined by ", ", the units by "; " (time: "s, sec, second, seconds; min, ...").
std::string unit_names(int category);
