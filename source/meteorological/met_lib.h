// Meteorological library: wind drag laws, the normalised sea-surface roughness, the
// correction of a measured wind to 10 m, and the reader of yearly station files.
//
// The kinematic wind stress of the model is tau = RAMP RHOAIRWAT Cd(|W|) |W| W, with W
// the wind at 10 m; only the Hsu law is used for it, the other laws are offered for
// comparison.
#pragma once

#include <string>

#include "model/met_def.h"
#include "utilities/array.h"

// Hsu: Cd = (a / (14.56 - 2 ln max(W, 0.01)))^2 up to 30 m/s, with a the numerator
// (WNDDRAGCOEF, 0.4 by default); above (and for a speed that is not a number)
// max(0.00386 - 0.00004 W, 0.0015).
float WIND_DRAG_HSU(float W, float a = 0.4f);
// Teeter: (0.4 / (16.11 - 0.5 ln max(b, 0.001) - 2.48 ln max(W, 0.01)))^2.
float WIND_DRAG_TEETER(float W, float b);
// Smith and Banke: C1 up to W1, linear to C2 at W2, C2 beyond.
float WIND_DRAG_COEFF_SMITH_BANKE(float W, float W1, float W2, float C1, float C2);
// Garratt: (0.75 + 0.067 W) 1e-3 within 0.00075 and 0.00264.
float WIND_DRAG_GARRATT(float W);
// Large and Pond: (0.49 + 0.065 W) 1e-3 within 0.00075 and 0.00264.
float WIND_DRAG_LARGE_POND(float W);
// exp(1 - 0.4 / sqrt(Cd)) with the Hsu Cd of the speed of (u, v) and numerator a.
float WIND_NORMROUGH(float u, float v, float a = 0.4f);
// (zref / max(z, 0.01))^p: the factor that carries a speed measured at z to zref.
float WIND_HEIGHTCORR(float z, float zref = 10.0f, float p = 1.0f / 7.0f);

// Wind records of one station from its yearly station files
// "<directory><station>h<year>.txt" for every year from that of `start` to that of
// `end` (day numbers from 1899-12-30): two header lines, then one record per line of
// year, month, day, hour, minute, direction (999 missing), speed (99 missing), gust,
// three wave values, mean wave direction and pressure. Records within an hour of the
// period are kept, as hours since `start` (those of the hour before it at 0; of two
// records at one time the later is kept); a record past the period ends its file. A
// line that cannot be read is reported naming file and line and passed over. A missing
// file, or no record in the period, stops the run. With `pres` given the pressures are
// returned too.
void READ_STDMETFILE(const std::string& station, const std::string& directory, double start, double end, int& n,
                     Array1<float>& times, Array1<float>& wspd, Array1<float>& wdir, Array1<float>* pres = nullptr);

// A wind series from two XY series files, the speeds of `speed_file` and the directions
// of `dir_file` at the same times: n, the times and both value arrays. Files of other
// lengths, or whose times differ (the speeds would be taken at the directions' times),
// stop the run naming both files and, after them, the line `who` (blank for none).
void MET_READ_SPEED_DIRECTION_XYS(const std::string& speed_file, const std::string& dir_file, const std::string& who,
                                  int& n, Array1<float>& times, Array1<float>& speed, Array1<float>& dir);

// ---- Checks of the inputs -----------------------------------------------------------
// A value as short as it reads: "-9999", "85000", "0.5", "NaN", "Infinity".
std::string MET_VALUE_TEXT(double v);
// Stops the run at the first record of a wind series (speeds and directions at times)
// whose time, speed or direction is not a finite number, or whose speed times
// `factor` (its height correction and wind factor) has no finite square, which the drag
// needs: naming the series (`what`, "wind curve" or "Met Station: X"), its file and
// dataset path or second file (`path`, blank for none), the record and its values.
void MET_CHECK_WIND_SERIES(const std::string& what, const std::string& file, const std::string& path, int n,
                           const Array1<float>& times, const Array1<float>& speed, const Array1<float>& dir,
                           float factor);
// Stops the run at the first point of a field snapshot whose value is not a finite
// number (of the wind, or stress, `a` and `b`, or of the pressure `a` alone with `b`
// null), naming the file, the snapshot's time (hours) and the point's row and column.
void MET_CHECK_FIELD_SNAPSHOT(const std::string& file, double time, const std::string& what, const Array2<float>& a,
                              const Array2<float>* b);

// ---- Field files --------------------------------------------------------------------
// Opens a field file for reading (false when it cannot be opened), closes it, and reads
// its next line without the line end (false at the end or when it is not open).
bool MET_STREAM_OPEN(MET_FIELD_STREAM& s, const std::string& name);
void MET_STREAM_CLOSE(MET_FIELD_STREAM& s);
bool MET_STREAM_LINE(MET_FIELD_STREAM& s, std::string& line);

// The grid description of an Oceanweather snapshot header: the counts of rows and
// columns in columns 6-9 and 16-19, the spacings from columns 23 and 32 and the
// south-west corner from columns 44 (latitude) and 58 (longitude), each real read up to
// the next label. False when a field cannot be read.
struct OWI_GRID {
  int NI = 0, NJ = 0;
  float DX = 0.0f, DY = 0.0f, SWLAT = 0.0f, SWLON = 0.0f;
};
bool OWI_GRID_HEADER(const std::string& line, OWI_GRID& g);
// The grid of the first snapshot header (line 2) of an Oceanweather file; stops the run
// naming the file and the line when it cannot be read.
OWI_GRID OWI_FIRST_GRID(const std::string& file);

// The readers of one snapshot each; `startjul` is the day number of the start of the
// run, times are hours since then. Values go to element (i, j) of the field-grid
// arrays. Status 0: a snapshot read and its time returned; -1: the end of the file (the
// file closed, with its warning); a closed file gives -4 (Oceanweather) or -1 (fleet)
// without a message. A snapshot cut short by the end of the file, a line that is not
// what its place asks for, a header whose grid is not the field grid and dates that do
// not increase stop the run naming the file and the line.
//
// Oceanweather wind: a header dated in columns 69-80 (YYYYMMDDHHMM), then the x and the
// y components (m/s) as two free-format lists.
void READ_WIND_OWI(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& X,
                   Array2<float>& Y, int& status);
// Oceanweather pressure: the same header, then one list of pressures in millibars,
// returned in Pa.
void READ_PRES_OWI(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& P,
                   int& status);
// Single file: one line per point with x, y and pressure (wind in m/s or wind stress,
// and Pa). `time` advances by `inc` hours on every call, also once the file is closed
// (status 0, nothing read).
void READ_MET_UVP(MET_FIELD_STREAM& s, int NI, int NJ, double& time, Array2<float>& X, Array2<float>& Y,
                  Array2<float>& P, double inc, int& status);
// Fleet file: a date line YYYYMMDDHH, then one speed a line for every point, then one
// direction a line (degrees, where the wind comes from, clockwise from north); the wind
// vector is -S (sin D, cos D).
void READ_MET_SPDDIR(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& X,
                     Array2<float>& Y, int& status);
// Blended sea winds: the daily file `prefix` followed by the date YYYYMMDD of `time`,
// unformatted big-endian records, four snapshots a day (0, 6, 12, 18 h) of an x record
// and a y record each, the values in the row-by-row point order. The snapshot kept is
// the first of the day at or after the hour of `time` (that of 18 h after 18 h). A
// missing or short file stops the run naming it.
std::string BLENDED_WINDS_FILE(const std::string& prefix, double time, double startjul);
void READ_BLENDED_WINDS(const std::string& prefix, double time, double startjul, int NI, int NJ, Array2<float>& X,
                        Array2<float>& Y, int& status);
