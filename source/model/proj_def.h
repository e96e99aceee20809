// Horizontal and vertical projection of a set of coordinates: the projection record,
// its five name tables, the record presets and the card blocks that fill a record,
// and the lookup of state plane zone names.
//
// A code is the position of its name in its table: horizontal datums 0..2, coordinate
// systems 0..22 (0..21 those of the general cartographic transformation, 22 a local
// system without projection), horizontal units 0..6, vertical datums 0..9 and
// vertical units 1..4.
#pragma once

#include <array>
#include <string>
#include <string_view>

class CardStream;
struct Model;
struct PROJ_PARAMS;

struct PROJECTION {
  int HORIZ_DATUM = 0;
  int HORIZ_COORD_SYSTEM = 0;
  int HORIZ_ZONE = 0;  // UTM zone, or state plane FIPS code; 0 none
  int HORIZ_UNITS = 0;
  int VERT_DATUM = 0;
  int VERT_UNITS = 0;
  float VERT_OFFSET = 0.0f;  // in the record's vertical units, as written on its card
  bool HORIZ_GIVEN = false;  // a horizontal projection block filled the record
};

inline constexpr std::array<std::string_view, 3> AHORIZDATUM = {"NAD27", "NAD83", "LOCAL"};
inline constexpr std::array<std::string_view, 23> AHORIZCOORDSYSTEM = {
    "GEOGRAPHIC",        "UTM",                   "STATE_PLANE",
    "ALBERS_CONICAL_EQUAL-AREA",                  "LAMBERT_CONFORMAL_CONIC",
    "MERCATOR",          "POLAR_STEREOGRAPHIC",   "POLYCONIC",
    "EQUIDISTANT_CONIC", "TRANSVERSE_MERCATOR",   "STEREOGRAPHIC",
    "LAMBERT_AZIMUTHAL_EQUAL-AREA",               "AZIMUTHAL_EQUIDISTANT",
    "GNOMONIC",          "ORTHOGRAPHIC",          "GENERAL_VERTICAL_NEAR-SIDE_PERSPECTIVE",
    "SINUSOIDAL",        "EQUIRECTANGULAR",       "MILLER_CYLINDRICAL",
    "VAN_DER_GRINTEN_I", "OBLIQUE_MERCATOR",      "SPACE_OBLIQUE_MERCATOR",
    "LOCAL"};
inline constexpr std::array<std::string_view, 7> AHORIZUNITS = {"RADIANS", "FEET",    "METERS",   "SECONDS",
                                                                 "DEGREES", "US_FEET", "INTL_FEET"};
inline constexpr std::array<std::string_view, 10> AVERTDATUM = {"SWL", "MSL", "MTL",    "MLLW",   "MLW",
                                                                "MHHW", "MHW", "NAVD88", "NGVD29", "LOCAL"};
// Vertical units are numbered from 1; entry 0 is no unit.
inline constexpr std::array<std::string_view, 5> AVERTUNITS = {"", "FEET", "METERS", "US_FEET", "INTL_FEET"};

inline constexpr int PROJ_NAD27 = 0;
inline constexpr int PROJ_NAD83 = 1;
inline constexpr int PROJ_LOCAL_DATUM = 2;
inline constexpr int PROJ_GEOGRAPHIC = 0;
inline constexpr int PROJ_UTM = 1;
inline constexpr int PROJ_STATE_PLANE = 2;
inline constexpr int PROJ_LOCAL_SYSTEM = 22;
inline constexpr int PROJ_RADIANS = 0;
inline constexpr int PROJ_FEET = 1;  // US survey feet, as the transformation package takes them
inline constexpr int PROJ_METERS = 2;
inline constexpr int PROJ_SECONDS = 3;
inline constexpr int PROJ_DEGREES = 4;
inline constexpr int PROJ_US_FEET = 5;
inline constexpr int PROJ_INTL_FEET = 6;

// Metres in one horizontal length unit (FEET and US_FEET 1200/3937 m, INTL_FEET
// 0.3048 m), degrees in one angle unit (RADIANS, SECONDS, DEGREES); 0 for a code that
// is not of that kind.
double PROJ_METRES_PER_UNIT(int units);
double PROJ_DEGREES_PER_UNIT(int units);

// Names of the codes of a record; blank for a code outside its table.
std::string_view proj_name(const std::string_view* table, int size, int code);
template <std::size_t N>
std::string_view proj_name(const std::array<std::string_view, N>& table, int code) {
  return proj_name(table.data(), static_cast<int>(N), code);
}

// Local datum and system in metres, local vertical datum in metres, no offset, no
// block read; the zone keeps its value.
void PROJ_DEFAULT(PROJECTION& proj);
// Geographic NAD83 in degrees, local vertical datum in metres, no offset; the zone
// keeps its value: what a database or parent without a projection is taken to be in.
void PROJ_GEOGRAPHIC_NAD83(PROJECTION& proj);
// Every field but the zone set to `code` (the offset to its real value).
void PROJ_UNDEF(int code, PROJECTION& proj);

// One line naming a record's datum, system, zone and units ("NAD83, UTM, zone 17,
// METERS"), for messages.
std::string proj_describe(const PROJECTION& proj);

// Read the lines of a projection block that follow its begin card, up to its end card,
// into the record; the stream is left after the end card. A block that the card file,
// END_PARAMETERS or the begin or end card of another block ends first stops the run
// naming the block and its line. A horizontal block ends with a state plane system
// whose zone is a zone code of its datum's table, or a UTM system whose zone is 1..60,
// and marks the record as given; a zone that is not an integer stops the run, and a
// datum, system or unit name that is not in its table is reported, naming the card,
// and leaves the field. A vertical offset is a finite number of at most
// PROJ_MAX_VERT_OFFSET. Every message names the block by `owner` ("grid", "parent
// simulation", ...) and its begin line.
inline constexpr float PROJ_MAX_VERT_OFFSET = 1.0e5f;
void PROJ_HORIZ_BLOCK(CardStream& cards, PROJECTION& proj, std::string_view owner);
void PROJ_VERT_BLOCK(CardStream& cards, PROJECTION& proj, std::string_view owner);

// FIPS code of a state plane zone given by its full name (blanks or underscores
// between the words, any letter case). Leaves `afip` unchanged when the name is not
// a zone of the table.
void ZONE2FIP(std::string_view azone, std::string& afip);

// Converts the horizontal coordinates of n points in place from the projection of
// `from` to that of `to` (x easting or longitude, y northing or latitude, each in its
// record's units). Both records must have the same datum; records that differ in
// system, units or the zone of a UTM or state plane system are converted, and on a
// local datum (or between two local systems) they stop the run, since local
// coordinates have no conversion.
// On NAD83 geographic, UTM and state plane coordinates convert into each other through
// REPROJECT83 in any units of their kind (lengths for UTM and state plane, angles for
// geographic); on NAD27 through REPROJECT27 and the transformation package. UTM
// coordinates take one hemisphere for the whole conversion: southern when the grid's
// AVERAGE_LATITUDE is negative. A pair of systems without a route, a record whose
// projection needs parameters it cannot hold (NAD27 systems other than geographic,
// UTM and state plane), or a point that cannot be converted stops the run naming both
// records. The single-precision form widens each point to double and rounds the
// result once.
void PROJ_HORIZ_CONV(Model& m, const PROJECTION& from, const PROJECTION& to, int n, float* x, float* y);
void PROJ_HORIZ_CONV(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y);
void REPROJECT83(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y);
// The NAD27 conversion with the transformation package's projection parameters of
// each side (15 values each); a side without them must be geographic, UTM or state
// plane.
void REPROJECT27(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y,
                 const PROJ_PARAMS* param_in = nullptr, const PROJ_PARAMS* param_out = nullptr);
