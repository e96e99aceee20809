// Unit table and conversions.
#include "utilities/unitconv_lib.h"

#include <string>
#include <vector>

#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// One row of the unit table. UNITCODES goes from a name to the pair of category and index, and
// UNITCONV_VAR goes from two such pairs back to the rows to form a factor. The pair must therefore
// belong to one row only, because find_unit returns the first row that matches.
struct UnitDef {
  int category;
  int index;
  // A value times its size is the value in the base unit, so sizes matter only as ratios within
  // one category.
  double size;  // size in the category's base unit (unused for temperature)
  std::vector<const char*> aliases;
};

// Shared by the rows below so that compound units agree with their parts: ft, ft/s and ft/hr all
// rest on the same foot. The cubic foot is rounded to nine decimals and is not the exact cube of
// FT.
constexpr double FT = 0.3048;
constexpr double CFT = 0.028316847;     // cubic foot in m^3
constexpr double CYD = 0.764554858;     // cubic yard in m^3
constexpr double DEG = 0.0174532925;    // degree in radians

// Category, index in the category, size and the accepted names of every unit. The
// byte \xBA is the Latin-1 ordinal sign written as a degree sign; the degree sign and
// the UTF-8 forms of both are read as it (UNITCODES).
const std::vector<UnitDef>& unit_table() {
  // Built once, at the first call, and constant afterwards, so references and pointers into it
  // stay valid for the whole run. Aliases must be written in lower case and with \xBA as the only
  // degree sign, because UNITCODES brings a name into that form before comparing. The literals of
  // the temperature rows are split after \xBA because a following c or f would be read as a
  // further hexadecimal digit.
  static const std::vector<UnitDef> t = {
      // 1 angle (radian)
      {1, 1, 1.0, {"rad", "radian", "radians"}},
      {1, 2, DEG, {"deg", "\xBA", "degree", "degrees"}},
      // 2 time (second)
      {2, 1, 1.0, {"s", "sec", "second", "seconds"}},
      {2, 2, 60.0, {"min", "minute", "minutes"}},
      {2, 3, 3600.0, {"h", "hr", "hrs", "hour", "hours"}},
      {2, 4, 86400.0, {"d", "dy", "day", "days"}},
      {2, 5, 604800.0, {"w", "wk", "week", "weeks"}},
      {2, 6, 31536000.0, {"y", "yr", "yrs", "year", "years"}},
      // 3 length (metre)
      {3, 1, 1e-6, {"um", "micron", "microns"}},
      {3, 2, 0.001, {"mm", "millimeter", "millimeters"}},
      {3, 3, 0.01, {"cm", "centimeter", "centimeters"}},
      {3, 4, 1.0, {"m", "meter", "meters"}},
      {3, 5, 1000.0, {"km", "kilometer", "kilometers"}},
      {3, 6, 0.0254, {"in", "inch", "inches"}},
      {3, 7, FT, {"ft", "feet", "foot"}},
      {3, 8, 0.9144, {"yd", "yds", "yard", "yards"}},
      {3, 9, 1609.344, {"sm", "smi", "mile", "mi", "statutemile", "statmi"}},
      {3, 10, 1852.0, {"nm", "nmi", "nauticalmile", "nautmi"}},
      // 4 velocity (metre per second)
      {4, 1, 0.001, {"mmps", "mm/s", "mm/sec", "millimeter/second", "millimeters/second"}},
      {4, 2, 0.01, {"cmps", "cm/s", "cm/sec", "centimeter/second", "centimeters/second"}},
      {4, 3, 1.0, {"mps", "m/s", "m/sec", "meter/second", "meters/second"}},
      {4, 4, 1.0 / 3.6, {"kph", "km/hr", "km/h", "kilometer/hour", "kilometers/hour"}},
      {4, 5, FT, {"fps", "ftps", "ft/s", "ft/sec", "feet/sec", "feet/second", "foot/second"}},
      {4, 6, 1852.0 / 3600.0, {"knot", "knots"}},
      {4, 7, 0.44704, {"mph", "mile/hr", "mi/hr", "miles/hour", "mile/hour"}},
      {4, 8, 1.0 / 60.0, {"m/min", "meter/minute", "meters/minute"}},
      {4, 9, 1.0 / 3600.0, {"m/hr", "m/hrs", "meter/hour", "meters/hour", "meters/hours"}},
      {4, 10, 0.00508, {"ft/min", "fpm", "feet/min", "foot/min"}},
      {4, 11, FT / 3600.0, {"ft/hr", "ft/hour", "feet/hr", "feet/hour"}},
      // 5 temperature: sizes unused, see temperature_pair()
      {5, 1, 0.0, {"\xBA" "c", "c", "celcius", "cel", "centigrade", "cen", "deg c"}},
      {5, 2, 0.0, {"\xBA" "f", "f", "fahrenheit", "fah", "deg f"}},
      {5, 3, 0.0, {"\xBA" "k", "k", "kelvin", "kel"}},
      {5, 4, 0.0, {"\xBA" "r", "r", "rankine", "ran"}},
      // 6 mass (kilogram)
      {6, 1, 1e-6, {"mg", "milligram"}},
      {6, 2, 1e-5, {"cg", "centigram"}},
      {6, 3, 0.001, {"g", "gram"}},
      {6, 4, 1.0, {"kg", "kilogram"}},
      {6, 5, 0.028349523, {"oz", "once"}},
      {6, 6, 0.45359237, {"lb", "pound"}},
      {6, 7, 1016.0469, {"ton"}},
      {6, 8, 907.18474, {"tonus"}},
      // 7 density (kilogram per cubic metre)
      {7, 1, 1000.0, {"g/cm^3", "g/cm3", "gram/cm^3", "gram/centimeter^3"}},
      {7, 2, 0.001, {"g/m^3", "g/m3", "gram/meter^3"}},
      {7, 3, 1.0, {"kg/m^3", "kg/m3", "kilogram/meter^3"}},
      {7, 4, 7.48915, {"oz/gal"}},
      {7, 5, 1729.994, {"oz/in^3", "oz/in3", "oz/cin"}},
      {7, 6, 27679.90, {"lb/in^3", "lbs/in^3", "lb/in3", "lbs/in3", "lb/cin", "lbs/cin"}},
      {7, 7, 16.01846, {"lb/ft^3", "lb/ft3", "lb/cft", "lb/cf", "lbs/ft^3", "lbs/ft3", "lbs/cft", "lbs/cf"}},
      {7, 8, 0.593276, {"lb/yd^3", "lb/yd3", "lb/cyd", "lbs/yd^3", "lbs/yd3", "lbs/cyd"}},
      {7, 9, 1328.939, {"ton/yd^3", "ton/yd3", "ton/cyd", "tons/yd^3", "tons/yd3", "tons/cyd"}},
      // 8 pressure (pascal)
      {8, 1, 1.0, {"pa", "pascal", "pascals"}},
      {8, 2, 100.0, {"hpa", "heptopascal", "heptopascals"}},
      {8, 3, 1000.0, {"kpa", "kilopascal", "kilopascals"}},
      {8, 4, 98066.5, {"kg/cm^2"}},
      {8, 5, 9.80665, {"kg/m^2"}},
      {8, 6, 100.0, {"mb", "milibar"}},
      {8, 7, 100000.0, {"b", "bar"}},
      {8, 8, 133.322, {"mmhg"}},
      {8, 9, 3386.39, {"inhg"}},
      {8, 10, 6894.76, {"psi", "lb/in^2", "lb/inch^2", "lb/in2", "lb/inch2"}},
      {8, 11, 47.8803, {"psf", "lb/ft^2", "lb/ft2", "lb/foot^2", "lb/foot2"}},
      // 9 concentration as mass fraction (kilogram per kilogram)
      {9, 1, 0.01, {"pph", "%"}},
      {9, 2, 0.001, {"ppt", "g/kg", "psu"}},
      {9, 3, 1e-6, {"ppm", "mg/kg", "mgr/kg"}},
      {9, 4, 1.0, {"kg/kg", "g/g"}},
      // 10 discharge (cubic metre per second)
      {10, 1, 1.0, {"cms", "m^3/s", "cu m/s", "m^3/sec", "meter^3/second", "meter^3/seconds"}},
      {10, 2, 1.0 / 3600.0, {"cmh", "m^3/hr", "cu m/hr", "m^3/hour", "meter^3/hour", "meter^3/hours"}},
      {10, 3, 1.0 / 86400.0, {"cmd", "m^3/d", "cu m/d", "m^3/day", "meter^3/day", "meter^3/days"}},
      {10, 4, CFT, {"cfs", "ft^3/s", "cu ft/s", "ft^3/sec", "feet^3/second", "feet^3/seconds"}},
      {10, 5, CFT / 3600.0, {"cfh", "ft^3/hr", "cu ft/hr", "ft^3/hour", "feet^3/hour", "feet^3/hours"}},
      {10, 6, CFT / 86400.0, {"cfd", "ft^3/d", "cu ft/d", "ft^3/day", "feet^3/day", "feet^3/days"}},
      {10, 7, 0.001, {"ls", "l/s", "l/sec", "l/second", "l/seconds"}},
      {10, 8, 0.001 / 3600.0, {"lh", "l/h", "l/hr", "l/hour", "l/hours"}},
      {10, 9, 0.001 / 86400.0, {"ld", "l/d", "l/day", "l/days"}},
      {10, 10, CYD, {"cys", "yd^3/s", "cu yd/s", "yd^3/sec", "yard^3/second", "yard^3/seconds"}},
      {10, 11, CYD / 3600.0, {"cyh", "yd^3/hr", "cu yd/hr", "yard^3/hour", "yard^3/hours"}},
      {10, 12, CYD / 86400.0, {"cyd", "yd^3/d", "cu yd/d", "yd^3/day", "yard^3/day", "yard^3/days"}},
      // 11 volume (cubic metre)
      {11, 1, 1e-9, {"mm^3", "millimeter^3", "cu millimeter", "cu millimeters"}},
      {11, 2, 1e-6, {"cm^3", "centimeter^3", "cu centimeter", "cu centimeters"}},
      {11, 3, 1.0, {"m^3", "cu m", "cu meter", "cu meters"}},
      {11, 4, 1e9, {"km^3", "cu kilometer", "cu kilometers"}},
      {11, 5, 1.6387064e-5, {"in^3", "inch^3", "cu inch", "cu inches"}},
      {11, 6, CFT, {"ft^3", "feet^3", "foot^3"}},
      {11, 7, CYD, {"yd^3", "yds^3", "yard^3", "cu yards"}},
      {11, 8, 4.16818e9, {"sm^3", "smi^3", "mile^3", "cu mile", "mi^3", "cu mi", "statutemile^3", "statmi^3"}},
      {11, 9, 6.352182e9, {"nm^3", "nmi^3", "nauticalmile^3", "cu nauticalmile", "nautmi^3"}},
      {11, 10, 0.00378541, {"gal", "gallon", "gallons"}},
      {11, 11, 1e-6, {"ml", "mililiter", "mililitre"}},
      {11, 12, 0.001, {"l", "liter", "litre"}},
      // 12 acceleration
      {12, 1, 1.0, {"m/s^2", "meter/second^2", "m/sec^2"}},
      {12, 2, FT, {"ft/s^2", "feet/second^2", "ft/sec^2"}},
      // 13 area per time
      {13, 1, 1.0, {"m^2/s", "meter^2/second", "m^2/sec"}},
      {13, 2, 0.09290304, {"ft^2/s", "feet^2/second", "ft^2/sec"}},
      // 14 mass per area per time squared
      {14, 1, 1.0, {"kg/m^2/s^2", "kg/m^2/sec^2", "kg/(m^2/s)", "kg/(m^2/sec)"}},
      {14, 2, 4.882428, {"lb/ft^2/s^2", "lb/ft^2/sec^2", "lb/(ft^2/s)", "lb/(ft^2/sec)"}},
  };
  return t;
}

// Linear search that returns the address of the row inside the static table, or null for a pair
// without a row. UNITCONV_VAR uses the result untested: it passes only pairs that UNITCODES took
// from the table, after excluding index 0.
const UnitDef* find_unit(int category, int index) {
  for (const auto& u : unit_table())
    if (u.category == category && u.index == index) return &u;
  return nullptr;
}

// Temperature scales tied to kelvin by K = s * x + z.
void temperature_scale(int index, double& s, double& z) {
  // The index is the one of category 5 in the unit table, so the two must change together. Check
  // for Fahrenheit: 32 / 1.8 + 459.67 / 1.8 = 491.67 / 1.8 = 273.15 K.
  switch (index) {
    case 1: s = 1.0; z = 273.15; break;               // Celsius
    case 2: s = 1.0 / 1.8; z = 459.67 / 1.8; break;   // Fahrenheit
    case 3: s = 1.0; z = 0.0; break;                  // kelvin
    // Takes index 4 and also every index not listed above, so a further scale in the table needs
    // its own case here or it would convert as Rankine.
    default: s = 1.0 / 1.8; z = 0.0; break;           // Rankine
  }
}

// A degree sign in any of the spellings editors write: the ordinal sign or the degree
// sign, in Latin-1 (one byte) or in UTF-8 (two bytes), all become the table's \xBA.
void one_degree_sign(std::string& s) {
  // The result is collected in a second string because a two-byte sign shrinks to one byte.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Plain char may be signed, and a negative value would never equal 0xC2 or 0xB0.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Past the end the next byte counts as 0, which matches neither sign, so a lone 0xC2 at the
    // end is copied as it is.
    const unsigned char next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    // Both signs start with 0xC2 in UTF-8. The bytes C2 B0 63 become BA 63, which is the first
    // alias of Celsius.
    if (c == 0xC2 && (next == 0xBA || next == 0xB0)) {
      out.push_back('\xBA');
      // Skips the second byte of the pair; otherwise it would be added as a second sign.
      ++i;
    } else {
      out.push_back(c == 0xB0 ? '\xBA' : s[i]);
    }
  }
  s = std::move(out);
}

// Writes all lines as one block and stops the run with the first of them, so the list must not be
// empty. Since it does not return, callers go on after their test as if the names were good.
[[noreturn]] void unit_error(const std::vector<std::string>& lines) {
  // The unit messages carry a leading blank on every line.
  std::vector<std::string> block;
  for (const auto& l : lines) block.push_back(diag_trim_line(" " + l));
  diag_write_block(block);
  diag_stop_run(lines.front());
}

}  // namespace

// Adds up the alias lists of all rows without comparing names, so a name entered twice would count
// twice.
int unit_alias_count() {
  int n = 0;
  for (const auto& u : unit_table()) n += static_cast<int>(u.aliases.size());
  return n;
}

// Lists names in table order; a category without rows gives an empty text.
std::string unit_names(int category) {
  std::string text;
  for (const auto& u : unit_table()) {
    if (u.category != category) continue;
    // The separator depends on the text so far and not on the row number, since rows of other
    // categories may have been skipped before the first match.
    if (!text.empty()) text += "; ";
    for (std::size_t k = 0; k < u.aliases.size(); ++k) text += std::string(k > 0 ? ", " : "") + u.aliases[k];
  }
  return text;
}

// Looks up the whole name after cutting trailing blanks, lowering the case and unifying the degree
// sign; leading blanks stay and prevent a match. "KM/H" becomes "km/h" and gives category 4, index
// 4.
void UNITCODES(std::string_view name, int& category, int& index, int& status) {
  std::string s = rtrim(name);
  LOWERCASE(s);
  one_degree_sign(s);
  // Cleared before the search, so an unknown name returns category 0 and index 0 along with status
  // -1.
  category = 0;
  index = 0;
  status = 0;
  // No unit is a valid answer: status stays 0, and category 0 tells it apart from a real unit.
  if (s.empty() || s == "!" || s == "#" || s == "-") return;
  for (const auto& u : unit_table())
    for (const char* a : u.aliases)
      if (s == a) {
        category = u.category;
        index = u.index;
        return;
      }
  status = -1;
}

// Resolves both names, requires one category and derives factor and offset. Two names without a
// unit give factor 1 and offset 0, but a unit paired with none stops the run, because category 0
// differs from 1 to 14.
void UNITCONV_VAR(std::string_view from, std::string_view to, float& factor, float* offset) {
  int cf = 0, jf = 0, sf = 0, ct = 0, jt = 0, st = 0;
  UNITCODES(from, cf, jf, sf);
  if (sf != 0) unit_error({"Unit conversion error: Unknown \"from\" unit type: " + rtrim(from)});
  UNITCODES(to, ct, jt, st);
  if (st != 0) unit_error({"Unit conversion error: Unknown \"to\" unit type: " + rtrim(to)});
  if (cf != ct)
    unit_error({"Unit conversion error: \"To\" and \"from\" units do not match ",
                "   \"To\" Units: " + rtrim(to), "   \"From\" Units: " + rtrim(from)});
  float fac = 1.0f, off = 0.0f;
  // Equal units, or none on both sides, keep exactly 1 and 0 and need no table row.
  if (jf != 0 && jt != 0 && jf != jt) {
    if (cf == 5) {
      double sa, za, sb, zb;
      temperature_scale(jf, sa, za);
      temperature_scale(jt, sb, zb);
      // Equating the kelvin values, sa * x + za = sb * y + zb, gives y = (sa / sb) * x + (za - zb)
      // / sb. Celsius to Fahrenheit yields factor 1.8 and offset 32.
      fac = static_cast<float>(sa / sb);
      off = static_cast<float>((za - zb) / sb);
    } else {
      // The base unit cancels in the ratio: feet to inches is 0.3048 / 0.0254 = 12. The division
      // is done in double precision and narrowed once.
      fac = static_cast<float>(find_unit(cf, jf)->size / find_unit(ct, jt)->size);
    }
  }
  factor = fac;
  if (offset) *offset = off;
}

float UNITCONV_FAC(std::string_view from, std::string_view to) {
  float f = 1.0f;
  UNITCONV_VAR(from, to, f, nullptr);
  return f;
}

// Converts in place: 20 from Celsius to Fahrenheit becomes 20 * 1.8 + 32 = 68.
void UNITCONV_SCAL(std::string_view from, std::string_view to, float& value) {
  float f = 1.0f, o = 0.0f;
  UNITCONV_VAR(from, to, f, &o);
  const float scaled = value * f;  // rounded to single precision before the offset
  value = scaled + o;
}

void UNITCONV_VEC(std::string_view from, std::string_view to, int n, float* v) {
  // Returns before the names are looked up, so an unknown unit does not stop the run when there is
  // nothing to convert.
  if (n <= 0) return;
  float f = 1.0f, o = 0.0f;
  // Factor and offset are found once, before the parallel loop; a unit error thus stops the run
  // outside it, and the threads share only values they read.
  UNITCONV_VAR(from, to, f, &o);
#pragma omp parallel for schedule(static) if (n > 5000)
  for (int i = 0; i < n; ++i) {
    // The same two steps as in UNITCONV_SCAL; each pass touches only its own element, so the order
    // of passes does not matter.
    const float scaled = v[i] * f;
    v[i] = scaled + o;
  }
}

void UNITCONV_VEC(std::string_view from, std::string_view to, int n, Array1<float>& v) {
  // Limits n to the array's length, so the pointer version never runs past its end; an empty array
  // converts nothing.
  if (n > v.size()) n = v.size();
  UNITCONV_VEC(from, to, n, v.data());
}
