// Projection records: presets, the horizontal and vertical card blocks, and the state
// plane zone names with their FIPS codes.
#include <cmath>
#include <limits>
#include <utility>

#include "geospatial/geo_text.h"
#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "model/proj_def.h"
#include "proj_conv/proj_conv.h"
#include "proj_conv/spcs83.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// The first n characters of a value, blank-padded, against a name padded to n.
bool leading_match(std::string_view value, std::string_view name, std::size_t n) {
  // Both sides are cut or padded to exactly n characters, so text past n is ignored and a shorter
  // word must match in full. With n = 6, "US_FEET" is compared as "US_FEE", and "FEET" as "FEET"
  // plus two blanks, which therefore differs from any name that runs on after "FEET". The
  // comparison is case-sensitive.
  std::string v(value.substr(0, std::min(n, value.size())));
  v.resize(n, ' ');
  std::string w(name.substr(0, std::min(n, name.size())));
  w.resize(n, ' ');
  return v == w;
}

// Tries the codes first to last, both included, and returns the lowest that matches on n
// characters, or -1. The code is used directly as the table index, so first must not be negative
// and last must be below N; neither is tested here.
template <std::size_t N>
int find_code(const std::array<std::string_view, N>& table, int first, int last, std::string_view value,
              std::size_t n) {
  for (int code = first; code <= last; ++code)
    if (leading_match(value, table[static_cast<std::size_t>(code)], n)) return code;
  return -1;
}

// The value word of the current block line; a line without one stops the run.
std::string block_value(CardStream& cards) {
  // The card reader has already taken this line to get its card name, so the stream steps back and
  // the line is read again whole. That read leaves the stream just past the line, and the block
  // loop goes on with the next one.
  cards.backspace();
  std::string line, key, value;
  cards.read_line(line);
  FreeReader rd(line);
  rd.read(key);
  // The first word read was the card name itself; the second is the value. An empty value counts
  // as missing, so callers can rely on getting at least one character.
  if (!rd.read(value) || value.empty()) missing_card_value(line);
  return value;
}

// The block a message is about: "  Horizontal projection block of the grid, line 5 of
// run.tavcards" (its begin line).
std::string block_place(const char* kind, std::string_view owner, int line, const CardStream& cards) {
  // The line number comes from the caller because the stream has moved on by the time a message is
  // printed.
  std::string s = std::string("  ") + kind + " projection block of the " + std::string(owner) + ", line " +
                  fmt_i0(line);
  // A stream without a file name gives the line number alone.
  if (!cards.filename().empty()) s += " of " + cards.filename();
  return s;
}

// A horizontal field from the first of its codes 0..last whose name the value spells
// on n characters; a name in no table leaves the field and is reported.
template <std::size_t N>
void set_by_name(int& field, const std::array<std::string_view, N>& table, int last, const std::string& value,
                 std::size_t n, const char* what, const CardStream& cards) {
  // The search starts at code 0 and stops at last, which may be short of the end of the table:
  // names with higher codes are then reported as unknown although the table holds them.
  const int code = find_code(table, 0, last, value, n);
  if (code >= 0) {
    field = code;
    return;
  }
  // The field may hold a code outside the table, for instance after PROJ_UNDEF; the name is then
  // empty and the warning says "none".
  const std::string_view kept = proj_name(table, field);
  DIAG_PRINT_WARNING(std::string("Unknown horizontal ") + what + ": " + value,
                     "  Kept: " + (kept.empty() ? std::string("none") : std::string(kept)), card_where(cards));
}

// A state plane zone code of the datum's zone table (NAD27 or NAD83; either for a
// local datum, which converts nothing).
bool state_plane_zone(int datum, int zone) {
  if (zone <= 0) return false;  // the tables mark rows without a zone by -1 or 0
  // Both tables are searched whatever the datum, because a datum that is neither NAD27 nor NAD83
  // accepts a code found in either. The NAD27 rows are numbered from 1.
  bool nad27 = false, nad83 = false;
  for (int row = 1; row <= SPCS27_ROWS && !nad27; ++row) nad27 = SPCS27_TABLE_ROW(row).ITEM == zone;
  for (const SPCS_ZONE& z : TBLSPC()) nad83 = nad83 || (z.ICODE != 0 && z.ICODE == zone);
  if (datum == PROJ_NAD27) return nad27;
  if (datum == PROJ_NAD83) return nad83;
  return nad27 || nad83;
}

// The code is kept as text so that its leading zero survives: Alabama East is "0101", not 101.
// Both views point at string literals, which live as long as the program.
struct Zone {
  std::string_view name;
  std::string_view fips;
};

// State plane zones of the United States, in search order.
constexpr Zone ZONES[] = {
    {"ALASKA ZONE 1", "5001"}, {"ALASKA ZONE 2", "5002"}, {"ALASKA ZONE 3", "5003"},
    {"ALASKA ZONE 4", "5004"}, {"ALASKA ZONE 5", "5005"}, {"ALASKA ZONE 6", "5006"},
    {"ALASKA ZONE 7", "5007"}, {"ALASKA ZONE 8", "5008"}, {"ALASKA ZONE 9", "5009"},
    {"ALASKA ZONE 10", "5010"}, {"ALABAMA EAST ZONE", "0101"}, {"ALABAMA WEST ZONE", "0102"},
    {"ARIZONA EAST ZONE", "0201"}, {"ARIZONA CENTRAL ZONE", "0202"}, {"ARIZONA WEST ZONE", "0203"},
    {"ARKANSAS NORTH ZONE", "0301"}, {"ARKANSAS SOUTH ZONE", "0302"}, {"CALIFORNIA ZONE I", "0401"},
    {"CALIFORNIA ZONE II", "0402"}, {"CALIFORNIA ZONE III", "0403"}, {"CALIFORNIA ZONE IV", "0404"},
    {"CALIFORNIA ZONE V", "0405"}, {"CALIFORNIA ZONE VI", "0406"}, {"CALIFORNIA ZONE VII", "0407"},
    {"COLORADO NORTH ZONE", "0501"}, {"COLORADO CENTRAL ZONE", "0502"}, {"COLORADO SOUTH ZONE", "0503"},
    {"CONNECTICUT", "0600"}, {"DELAWARE", "0700"}, {"FLORIDA EAST ZONE", "0901"},
    {"FLORIDA WEST ZONE", "0902"}, {"FLORIDA NORTH ZONE", "0903"}, {"GEORGIA EAST ZONE", "1001"},
    {"GEORGIA WEST ZONE", "1002"}, {"HAWAII ZONE 1", "5101"}, {"HAWAII ZONE 2", "5102"},
    {"HAWAII ZONE 3", "5103"}, {"HAWAII ZONE 4", "5104"}, {"HAWAII ZONE 5", "5105"},
    {"IDAHO EAST ZONE", "1101"}, {"IDAHO CENTRAL ZONE", "1102"}, {"IDAHO WEST ZONE", "1103"},
    {"ILLINOIS EAST ZONE", "1201"}, {"ILLINOIS WEST ZONE", "1202"}, {"INDIANA EAST ZONE", "1301"},
    {"INDIANA WEST ZONE", "1302"}, {"IOWA NORTH ZONE", "1401"}, {"IOWA SOUTH ZONE", "1402"},
    {"KANSAS NORTH ZONE", "1501"}, {"KANSAS SOUTH ZONE", "1502"}, {"KENTUCKY NORTH ZONE", "1601"},
    {"KENTUCKY SOUTH ZONE", "1602"}, {"LOUISIANA NORTH ZONE", "1701"}, {"LOUISIANA SOUTH ZONE", "1702"},
    {"MAINE EAST ZONE", "1801"}, {"MAINE WEST ZONE", "1802"}, {"MARYLAND", "1900"},
    {"MASSACHUSETTS MAINLAND", "2001"}, {"MASSACHUSETTS ISLAND", "2002"}, {"MICHIGAN NORTH ZONE", "2111"},
    {"MICHIGAN CENTRAL ZONE", "2112"}, {"MICHIGAN SOUTH ZONE", "2113"}, {"MINNESOTA NORTH ZONE", "2201"},
    {"MINNESOTA CENTRAL ZONE", "2202"}, {"MINNESOTA SOUTH ZONE", "2203"}, {"MISSISSIPPI EAST ZONE", "2301"},
    {"MISSISSIPPI WEST ZONE", "2302"}, {"MISSOURI EAST ZONE", "2401"}, {"MISSOURI CENTRAL ZONE", "2402"},
    {"MISSOURI WEST ZONE", "2403"}, {"MONTANA", "2500"}, {"MONTANA NORTH ZONE", "2501"},
    {"MONTANA CENTRAL ZONE", "2502"}, {"MONTANA SOUTH ZONE", "2503"}, {"NEBRASKA", "2600"},
    {"NEBRASKA NORTH ZONE", "2601"}, {"NEBRASKA SOUTH ZONE", "2602"}, {"NEVADA EAST ZONE", "2701"},
    {"NEVADA CENTRAL ZONE", "2702"}, {"NEVADA WEST ZONE", "2703"}, {"NEW HAMPSHIRE", "2800"},
    {"NEW JERSEY", "2900"}, {"NEW MEXICO EAST ZONE", "3001"}, {"NEW MEXICO CENTRAL ZONE", "3002"},
    {"NEW MEXICO WEST ZONE", "3003"}, {"NEW YORK EAST ZONE", "3101"}, {"NEW YORK CENTRAL ZONE", "3102"},
    {"NEW YORK WEST ZONE", "3103"}, {"NEW YORK LONG ISLAND ZONE", "3104"}, {"NORTH DAKOTA NORTH ZONE", "3301"},
    {"NORTH DAKOTA SOUTH ZONE", "3302"}, {"OHIO NORTH ZONE", "3401"}, {"OHIO SOUTH ZONE", "3402"},
    {"OKLAHOMA NORTH ZONE", "3501"}, {"OKLAHOMA SOUTH ZONE", "3502"}, {"OREGON NORTH ZONE", "3601"},
    {"OREGON SOUTH ZONE", "3602"}, {"PENNSYLVANIA NORTH ZONE", "3701"}, {"PENNSYLVANIA SOUTH ZONE", "3702"},
    {"RHODE ISLAND", "3800"}, {"SOUTH CAROLINA", "3900"}, {"SOUTH CAROLINA NORTH ZONE (NAD27)", "3901"},
    {"SOUTH CAROLINA SOUTH ZONE (NAD27)", "3902"}, {"SOUTH DAKOTA NORTH ZONE", "4001"},
    {"SOUTH DAKOTA SOUTH ZONE", "4002"}, {"TENNESSEE", "4100"}, {"TEXAS NORTH ZONE", "4201"},
    {"TEXAS NORTH CENTRAL ZONE", "4202"}, {"TEXAS CENTRAL ZONE", "4203"}, {"TEXAS SOUTH CENTRAL ZONE", "4204"},
    {"UTAH NORTH ZONE", "4301"}, {"UTAH CENTRAL ZONE", "4302"}, {"UTAH SOUTH ZONE", "4303"},
    {"VERMONT", "4400"}, {"VIRGINIA NORTH ZONE", "4501"}, {"VIRGINIA SOUTH ZONE", "4502"},
    {"WASHINGTON NORTH ZONE", "4601"}, {"WASHINGTON SOUTH ZONE", "4602"}, {"WEST VIRGINIA NORTH ZONE", "4701"},
    {"WEST VIRGINIA SOUTH ZONE", "4702"}, {"WISCONSIN NORTH ZONE", "4801"}, {"WISCONSIN CENTRAL ZONE", "4802"},
    {"WISCONSIN SOUTH ZONE", "4803"}, {"WYOMING EAST ZONE", "4901"}, {"WYOMING EAST CENTRAL ZONE", "4902"},
    {"WYOMING WEST CENTRAL ZONE", "4903"}, {"WYOMING WEST ZONE", "4904"},
};
// Stops the build when a row is lost or added by accident; a deliberate change to the table must
// change this count too.
static_assert(sizeof(ZONES) / sizeof(ZONES[0]) == 127, "state plane zone table has 127 zones");

}  // namespace

// Any code, valid or not, may be passed: one below 0 or at size and beyond gives an empty view,
// which callers replace with text such as "code 7" or "none".
std::string_view proj_name(const std::string_view* table, int size, int code) {
  return code >= 0 && code < size ? table[code] : std::string_view();
}

// HORIZ_ZONE is not set here and keeps the value the record already had.
void PROJ_DEFAULT(PROJECTION& proj) {
  proj.HORIZ_DATUM = 2;
  proj.HORIZ_COORD_SYSTEM = PROJ_LOCAL_SYSTEM;
  proj.HORIZ_UNITS = PROJ_METERS;
  // Codes 9 and 2 are LOCAL and METERS, as in PROJ_GEOGRAPHIC_NAD83.
  proj.VERT_DATUM = 9;
  proj.VERT_UNITS = 2;
  proj.VERT_OFFSET = 0.0f;
  // PROJ_HORIZ_BLOCK sets this flag at its end, so a record left at its defaults can be told from
  // one whose block states the same values.
  proj.HORIZ_GIVEN = false;
}

// Leaves HORIZ_ZONE and HORIZ_GIVEN as they were. A leftover zone does no harm to the comparison
// of records, which looks at zones only for UTM and state plane.
void PROJ_GEOGRAPHIC_NAD83(PROJECTION& proj) {
  proj.HORIZ_DATUM = PROJ_NAD83;
  proj.HORIZ_COORD_SYSTEM = PROJ_GEOGRAPHIC;
  proj.HORIZ_UNITS = 4;  // DEGREES
  proj.VERT_DATUM = 9;   // LOCAL
  proj.VERT_UNITS = 2;   // METERS
  proj.VERT_OFFSET = 0.0f;
}

// Fills the codes and the offset with one marker value. HORIZ_ZONE and HORIZ_GIVEN are not marked,
// so they cannot be used to recognise an undefined record.
void PROJ_UNDEF(int code, PROJECTION& proj) {
  proj.HORIZ_DATUM = proj.HORIZ_COORD_SYSTEM = proj.HORIZ_UNITS = code;
  proj.VERT_DATUM = proj.VERT_UNITS = code;
  proj.VERT_OFFSET = static_cast<float>(code);
}

// Serves the error messages, so it has to cope with records that hold bad codes: a code without a
// name is printed as its number, for example "code -1" after PROJ_UNDEF(-1, proj).
std::string proj_describe(const PROJECTION& proj) {
  const auto name = [](std::string_view n, int code) {
    return n.empty() ? "code " + std::to_string(code) : std::string(n);
  };
  return name(proj_name(AHORIZDATUM, proj.HORIZ_DATUM), proj.HORIZ_DATUM) + ", " +
         name(proj_name(AHORIZCOORDSYSTEM, proj.HORIZ_COORD_SYSTEM), proj.HORIZ_COORD_SYSTEM) + ", zone " +
         fmt_i0(proj.HORIZ_ZONE) + ", " + name(proj_name(AHORIZUNITS, proj.HORIZ_UNITS), proj.HORIZ_UNITS);
}

void PROJ_HORIZ_BLOCK(CardStream& cards, PROJECTION& proj, std::string_view owner) {
  // Reading the block overwrites CARDNAME, so the caller's card name is copied here and put back
  // at the end.
  const std::string caller = cards.CARDNAME;
  // Must come before the block is read, while line_number() still belongs to the begin line.
  const std::string place = block_place("Horizontal", owner, cards.line_number(), cards);
  CardBlock block(cards, {"HORIZONTAL_PROJECTION_END", "HORIZ_PROJ_END", "END"});
  while (block.next()) {
    // A reference, not a copy: it follows CARDNAME each time block.next() moves on.
    const std::string& key = cards.CARDNAME;
    if (is_one_of(key, {"COORDINATE_DATUM", "HORIZONTAL_DATUM", "DATUM"})) {
      // Five characters decide among codes 0 to 2, so anything after the fifth character of the
      // value has no effect.
      set_by_name(proj.HORIZ_DATUM, AHORIZDATUM, 2, block_value(cards), 5, "datum", cards);
    } else if (is_one_of(key, {"COORDINATE_SYSTEM", "COORD_SYSTEM", "SYSTEM", "HORIZONTAL_COORDINATE_SYSTEM"})) {
      set_by_name(proj.HORIZ_COORD_SYSTEM, AHORIZCOORDSYSTEM, 22, block_value(cards), 40, "coordinate system", cards);
    } else if (is_one_of(key, {"COORDINATE_ZONE", "ZONE"})) {
      // The range is tested before the value is narrowed to int, so 3000000000 is refused instead
      // of turning into another zone. Whether the zone suits the system is tested only after the
      // block.
      const auto zone = parse_fortran_int(block_value(cards));
      if (!zone || *zone < std::numeric_limits<int>::min() || *zone > std::numeric_limits<int>::max())
        DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(), "  Zone must be an integer",
                         card_where(cards), place);
      proj.HORIZ_ZONE = static_cast<int>(*zone);
    } else if (is_one_of(key, {"COORDINATE_UNITS", "HORIZONTAL_UNITS", "UNITS"})) {
      // Only the units of the transformation package (codes 0..4) can be chosen.
      set_by_name(proj.HORIZ_UNITS, AHORIZUNITS, 4, block_value(cards), 15, "units", cards);
    } else if (is_one_of(key, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
      // A block whose end card was left out is caught at the next begin card of its kind, before
      // it takes in the cards of that block.
      DIAG_PRINT_ERROR("Found a horizontal projection block within another ", "  horizontal projection block",
                       card_where(cards), place);
    } else {
      block.unknown();
    }
  }
  // The zone tests wait for the end of the block because the cards may come in any order: ZONE can
  // precede SYSTEM or DATUM. Zone 0 is tested first, since the table test would refuse it too, but
  // with a message about a wrong code instead of an absent one.
  if (proj.HORIZ_COORD_SYSTEM == PROJ_STATE_PLANE && proj.HORIZ_ZONE == 0)
    DIAG_PRINT_ERROR("Invalid horizontal projection specified",
                     "  Zone must be specified for State Plane Coordinate System", place);
  // Uses the datum as it stands after the whole block, so the same code can be accepted under one
  // datum and refused under another.
  if (proj.HORIZ_COORD_SYSTEM == PROJ_STATE_PLANE && !state_plane_zone(proj.HORIZ_DATUM, proj.HORIZ_ZONE))
    DIAG_PRINT_ERROR("Invalid horizontal projection specified",
                     "  Not a state plane zone code of the datum: " + fmt_i0(proj.HORIZ_ZONE),
                     "  A code is the state number times 100 plus the zone number, such as 3104", place);
  // A southern zone is not written with a minus sign here: -18 is refused. The hemisphere comes
  // from the average latitude, and REPROJECT27 adds the sign the transformation package expects.
  if (proj.HORIZ_COORD_SYSTEM == PROJ_UTM && (proj.HORIZ_ZONE < 1 || proj.HORIZ_ZONE > 60))
    DIAG_PRINT_ERROR("Invalid horizontal projection specified", "  UTM zone must be 1 to 60: " + fmt_i0(proj.HORIZ_ZONE),
                     place);
  // Reached only when every test above has passed.
  proj.HORIZ_GIVEN = true;
  cards.CARDNAME = caller;
}

// Works like PROJ_HORIZ_BLOCK, but is stricter about names: an unknown datum or unit stops the
// run, where the horizontal block warns and keeps the earlier code. Cards that are absent leave
// their fields unchanged.
void PROJ_VERT_BLOCK(CardStream& cards, PROJECTION& proj, std::string_view owner) {
  const std::string caller = cards.CARDNAME;
  const std::string place = block_place("Vertical", owner, cards.line_number(), cards);
  CardBlock block(cards, {"VERTICAL_PROJECTION_END", "VERT_PROJ_END", "END"});
  while (block.next()) {
    const std::string& key = cards.CARDNAME;
    if (is_one_of(key, {"DATUM", "VERTICAL_DATUM"})) {
      const std::string value = block_value(cards);
      const int code = find_code(AVERTDATUM, 0, 9, value, 6);
      if (code < 0) DIAG_PRINT_ERROR("Invalid Input Vertical Coordinate Datum: ", value, card_where(cards), place);
      proj.VERT_DATUM = code;
    } else if (is_one_of(key, {"UNITS", "VERTICAL_UNITS"})) {
      // Compared on six characters, so US_FEET and INTL_FEET are told apart.
      const std::string value = block_value(cards);
      // Only codes 1 to 4 can be chosen, and the loop ends at the first match. The name is cut to
      // six characters like the value, so "INTL_FEET" is compared as "INTL_F" on both sides.
      int code = -1;
      for (int c = 1; c <= 4 && code < 0; ++c)
        if (leading_match(value, AVERTUNITS[static_cast<std::size_t>(c)].substr(0, 6), 6)) code = c;
      if (code < 0) DIAG_PRINT_ERROR("Invalid Input Vertical Coordinate Units: ", value, card_where(cards), place);
      proj.VERT_UNITS = code;
    } else if (is_one_of(key, {"OFFSET", "VERTICAL_OFFSET"})) {
      const std::string value = block_value(cards);
      // Text that is no number is refused first. The range test after it is written as a negated
      // <= because every comparison with NaN is false: a plain > would let NaN through.
      const auto offset = parse_fortran_real(value);
      if (!offset)
        DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(), "  Value is not a number",
                         card_where(cards), place);
      // No datum lies further from another than the relief of the earth, in metres or feet.
      if (!(std::fabs(*offset) <= PROJ_MAX_VERT_OFFSET))
        DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(),
                         "  Vertical offset out of range: " + value,
                         "  Allowed: -" + ld_value(PROJ_MAX_VERT_OFFSET) + " to " + ld_value(PROJ_MAX_VERT_OFFSET),
                         card_where(cards), place);
      proj.VERT_OFFSET = static_cast<float>(*offset);
    } else if (is_one_of(key, {"VERTICAL_PROJECTION_BEGIN", "VERT_PROJ_BEGIN"})) {
      DIAG_PRINT_ERROR("Found a vertical projection block within another ", "  vertical projection block",
                       card_where(cards), place);
    } else {
      block.unknown();
    }
  }
  // Gives the caller back the card name it had before the block was read.
  cards.CARDNAME = caller;
}

// Looks up a zone name and writes its four-digit code to afip. When the name is empty or not in
// the table, afip is left untouched and nothing is reported, so the caller must set it beforehand
// to detect a failure.
void ZONE2FIP(std::string_view azone, std::string& afip) {
  // Works on a copy, cut at 100 characters. The names in the table are far shorter, so a name
  // padded with blanks beyond that length is still found.
  std::string name(azone.substr(0, std::min<std::size_t>(100, azone.size())));
  REMOVE_UNDERSCORES(name);
  UPPERCASE(name);
  name = rtrim(name);
  if (name.empty()) return;
  // The whole name must agree, not just its beginning, because some names start others: "MONTANA"
  // is 2500 while "MONTANA NORTH ZONE" is 2501. "New York Long Island Zone" is found in capitals
  // and gives "3104"; "New York" alone finds nothing.
  for (const Zone& z : ZONES) {
    if (z.name == name) {
      afip = std::string(z.fips);
      return;
    }
  }
}
