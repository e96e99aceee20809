// Entries of the general cartographic transformation package: the two drivers, and the
// support functions that the drivers and the projection routines share (spheroids,
// unit factors, packed angles, longitude reduction, ellipsoid series, latitude
// functions and their iterations).
//
// Systems: 0 geographic, 1 UTM, 2 state plane, 3..21 map projections. Units: 0
// radians, 1 feet (US survey), 2 metres, 3 seconds of arc, 4 degrees. Spheroids 0..19
// (0 Clarke 1866). Angles in parameter arrays are packed degrees-minutes-seconds,
// +-DDDMMMSSS.SS.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "proj_conv/proj_conv_def.h"

// One point from (SYS_IN, ZONE_IN, PARAM_IN, UNIT_IN, SPH_IN) to the output side.
// STATUS 0 on success; 1001..1008 a rejected argument (COORD_OUT not written);
// PROJ_NO_ROUTINE a system without a routine; any other value the PROJ_ERROR of the
// failing entry. The spheroid codes are replaced by their absolute values and the
// parameter arrays may be written (axes, UTM meridians).
void GTPZ0(PROJ_CONV_DEF& pc, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
           PROJ_PARAMS& PARAM_IN, int UNIT_IN, int& SPH_IN, int MSG_FLAG, int PARAM_FLAG,
           std::array<double, 2>& COORD_OUT, int SYS_OUT, int ZONE_OUT, PROJ_PARAMS& PARAM_OUT, int UNIT_OUT,
           int& SPH_OUT, int& STATUS);

// The second driver: no spheroid codes, print switches or default spheroid; statuses
// 1..8 for the rejected arguments, PROJ_NO_ROUTINE_GTRN for a system without routine;
// the older UTM routine for system 1.
void GTRNZ0(PROJ_CONV_DEF& pc, const std::array<double, 2>& COORD_IN, int SYS_IN, int ZONE_IN,
            PROJ_PARAMS& PARAM_IN, int UNIT_IN, std::array<double, 2>& COORD_OUT, int SYS_OUT, int ZONE_OUT,
            PROJ_PARAMS& PARAM_OUT, int UNIT_OUT, int& STATUS);

// Internal unit of each system: radians for geographic, feet for state plane, metres
// for every other projection.
inline constexpr std::array<int, PROJ_SYSTEMS> SYSUNT = {0, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                                         2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// What a projection routine's error code means, in a few words; empty for a code no
// routine sets.
std::string PROJ_ERROR_TEXT(int code);

// The routine a driver uses for a system (made on first use); null when none exists.
PROJ_ROUTINE* PROJ_ROUTINE_OF(PROJ_CONV_DEF& pc, int routine);

// Spheroid selection: a code >= 0 with params1 already set keeps the caller's axis
// (except for UTM); a positive code fills params1 and params2 with its axis and e^2;
// 0 or a negative code also makes the spheroid the default ellipsoid.
void SPHDZ0(PROJ_CONV_DEF& pc, int& code, double& params1, double& params2);
// Factor between two units; flag 1 when either is unknown or the pair has no factor.
void UNTFZ0(int unit_from, int unit_to, double& factor, int& flag);

// Packed degrees-minutes-seconds.
double PAKSZ0(double angle);  // seconds of arc; -999 for an invalid angle
double PAKRZ0(double angle);  // radians
void PAKDZ0(double angle, DMS_PRINT& rec);
double DMSPZ0(const DMS_PRINT& rec);
void RADDZ0(double angle, DMS_PRINT& rec);
// "A1, 2I3, F7.3" of an angle record.
std::string DMS_TEXT(const DMS_PRINT& rec);

// Longitude brought into [-pi, pi] (exactly +-pi kept), in place; a longitude that is
// not finite is left as it is with PROJ_ERROR = PROJ_BAD_LONGITUDE.
double ADJLZ0(PROJ_CONV_DEF& pc, double& lon);

// Series coefficients of the meridian distance and the polar constant.
double E0FNZ0(double es);
double E1FNZ0(double es);
double E2FNZ0(double es);
double E3FNZ0(double e);
double MLFNZ0(double e0, double e1, double e2, double phi);
double MSFNZ0(double e, double sinphi, double cosphi);
double TSFNZ0(double e, double phi, double sinphi);
double QSFNZ0(double e, double sinphi);
// Latitude from q, t, M/a and the polyconic inverse; at most 15 steps, after which
// PROJ_ERROR is 1, 2, 3 or 4 and the message is printed under MSG_FLAG.
double PHI1Z0(PROJ_CONV_DEF& pc, double e, double q);
double PHI2Z0(PROJ_CONV_DEF& pc, double e, double t);
double PHI3Z0(PROJ_CONV_DEF& pc, double ml, double e0, double e1, double e2);
double PHI4Z0(PROJ_CONV_DEF& pc, double es, double e0, double e1, double e2, double a, double b, double& c);

// Console output of the package: error messages only while MSG_FLAG is 0, listings
// only while PARAM_FLAG is 0.
void PROJ_PRINT_ERROR(PROJ_CONV_DEF& pc, const std::vector<std::string>& lines);
void PROJ_PRINT_LISTING(PROJ_CONV_DEF& pc, const std::vector<std::string>& lines);

// One parameter record of a projection file: a 4-byte record length, the zone
// (32-bit integer), 15 doubles and the closing length (unformatted sequential form).
// False at the end of the file or on a record of another length.
bool PROJ_READ_PARAM_RECORD(std::istream& unit, int& zone, PROJ_PARAMS& params);

// Alaska state plane zones on NAD27 (feet; longitude and latitude in radians, the
// longitude negative west on output and taken by its absolute value on input).
// Direction 0: plane to geographic; any other value: geographic to plane. AL29Z0 is
// for zones 2 to 9, given by number.
void AL01Z0(const std::array<double, 2>& in, std::array<double, 2>& out, int direction);
void AL29Z0(const std::array<double, 2>& in, std::array<double, 2>& out, int zone, int direction);

// One row (1..131) of the NAD27 state plane zone table: zone code, 32-character name
// (16 of the state, 16 of the zone) and type (0 transverse Mercator, 1 Lambert, 2 the
// Alaska zones 1 to 9).
struct SPCS27_ROW {
  int ITEM;
  std::string_view ID;
  int TYPE;
};
inline constexpr int SPCS27_ROWS = 131;
SPCS27_ROW SPCS27_TABLE_ROW(int row);
