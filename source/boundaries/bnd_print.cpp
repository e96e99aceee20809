// Boundary summary and boundary-id file.
//
// The summary lists every open boundary string, type by type in the order of the type
// codes, with its cells and forcing turned back into the form of the cards: directions
// as d = 90 - GRIDANGLE - x brought once into 0..360, gradients rotated back to map
// axes, a constant flux in its input units, speeds and phases in degrees. It goes to
// the screen and then, identically, to the diagnostic file.
//
// With "WRITE_ASCII_INPUT_FILES" on, the strings of BND_STR (every type, in type order)
// are then written as "<prefix>.bid" in full-grid ids (on a mesh, as nodestrings by
// their nodes), the layout the boundary-id reader takes back, so a later run can name
// them by file and position.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/boundaries.h"
#include "model/model.h"
#include "model/proj_def.h"
#include "output/out_files.h"
#include "output/output.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// RAD2DEG is applied to record values held in radians (INCANGLE, SPEED, PHASE, VU). QANGLE of a
// flux string goes to card_direction without it and so counts as degrees already.
constexpr float RAD2DEG = 57.295776f;
constexpr float DEG2RAD = 0.017453292f;
// The cube of 0.3048 m: dividing a flow in m^3/s by it gives ft^3/s.
constexpr float CUBIC_FEET = 0.028316848f;

using Lines = std::vector<std::string>;

std::string on_off(bool v) { return v ? "ON" : "OFF"; }

// A stored direction back in the cards' convention, corrected into 0..360 once.
float card_direction(float grid_angle, float stored_deg) {
  // With a grid angle of 30 and a stored 100 this is 90 - 30 - 100 = -40, which prints as 320.
  // Exactly 0 and exactly 360 both pass unchanged.
  float d = 90.0f - grid_angle - stored_deg;
  if (d < 0.0f)
    d += 360.0f;
  else if (d > 360.0f)
    d -= 360.0f;
  return d;
}

// A character value of exactly n columns.
std::string text_n(const std::string& s, std::size_t n) {
  // Short names are filled with blanks and long ones cut, so that the columns after the name stay
  // under their headings whatever its length.
  std::string t = s.substr(0, std::min(n, s.size()));
  t.resize(n, ' ');
  return t;
}

// An entry of a projection name table; a code outside the table prints as itself.
template <std::size_t N>
std::string table_name(const std::array<std::string_view, N>& table, int code) {
  // The tables are indexed from 0 by the projection code itself, so the test keeps a code from an
  // input file from reading outside the array.
  if (code < 0 || code >= static_cast<int>(N)) return fmt_i0(code);
  return rtrim(table[static_cast<std::size_t>(code)]);
}

// Each of the ten string types prints these lines right after its heading. The count is of entries
// (cell, face), so a corner cell with two open faces counts twice. The label is a parameter
// because the tidal block uses one of another width.
void common_lines(Lines& out, const std::string& bidfile, const std::string& bidpath, int ncells,
                  const char* cells_label = "      Boundary Cells:           ") {
  out.push_back("      Cellstring File:          " + rtrim(bidfile));
  out.push_back("      Cellstring Path:          " + rtrim(bidpath));
  out.push_back(cells_label + fmt_i(ncells, 6));
}

// The stored gradient (grid axes) turned back to map axes by the grid orientation.
std::string turned_gradient(float grid_angle, float gx, float gy) {
  // A turn by +GRIDANGLE. At 90 degrees a gradient of (1e-5, 0) along the grid axes becomes (0,
  // 1e-5) on the map.
  const float a = grid_angle * DEG2RAD;
  float x = gx * std::cos(a) - gy * std::sin(a);
  float y = gx * std::sin(a) + gy * std::cos(a);
  // In single precision the cosine of 90 degrees is about -4e-8, not 0, so the example above
  // leaves an x of about -4e-13. The cut-off prints such rounding remains as a plain zero.
  if (std::fabs(x) < 1.0e-10f) x = 0.0f;
  if (std::fabs(y) < 1.0e-10f) y = 0.0f;
  return " " + fmt_e(x, 9, 2) + " " + fmt_e(y, 9, 2);
}

// One component above the limit is enough. When both are at or below 1e-9 the callers leave the
// gradient line out.
bool has_gradient(float gx, float gy) { return std::fabs(gx) > 1.0e-9f || std::fabs(gy) > 1.0e-9f; }

// ---- Types 1 to 6 ----

void flux_block(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NQSTR; ++i) {
    const Q_STR_RECORD& q = b.Q_STR(i);
    out.push_back("    Flux Boundary:              " + fmt_i(i, 2));
    common_lines(out, q.BIDFILE, q.BIDPATH, q.NCELLS);
    // QTYPE selects which data lines appear: 2 a time series, 1 a constant, 3 a stage-discharge
    // curve. Any other value prints none of them, while units, direction and conveyance still
    // follow.
    if (q.QTYPE == 2) {
      out.push_back("      Flux Time Series:           ");
      out.push_back("        Data File:              " + rtrim(q.QFILE));
      out.push_back("        Data Path:              " + rtrim(q.QPATH));
      out.push_back("        Number of Points:       " + fmt_i(q.NTIMES, 6));
    } else if (q.QTYPE == 1) {
      // The set-up multiplied the card value by the factor of its units.
      const float cells = static_cast<float>(q.NCELLS);
      // QCONST holds the total for the whole string in m^3/s. For 10 entries and a card value of 2
      // ft^3/s/cell (units 3) the stored 0.566 is divided by 0.283 and prints as 2 again. Units 1
      // need no change and keep the factor 1. These cases must match the factors the set-up
      // applied, or the summary shows a value the user never entered.
      float factor = 1.0f;
      if (q.IUNITS == 0) factor = cells;
      if (q.IUNITS == 2) factor = CUBIC_FEET;
      if (q.IUNITS == 3) factor = CUBIC_FEET * cells;
      // A per-cell unit on a string without cells makes the factor 0; the stored value is then
      // printed undivided instead of dividing by zero.
      const float value = factor > 0.0f ? q.QCONST / factor : q.QCONST;
      out.push_back("      Flux Value:               " + fmt_e(value, 10, 3));
    } else if (q.QTYPE == 3) {
      out.push_back("      Stage-Flux Curve:           ");
      out.push_back("        Data File:              " + rtrim(q.QFILE));
      out.push_back("        Data Path:              " + rtrim(q.QPATH));
      out.push_back("        Number of Points:       " + fmt_i(q.NSTAGE, 6));
    }
    // The same codes as in the factor above, so a new unit has to be added in both places. A code
    // outside 0..3 prints no units line.
    switch (q.IUNITS) {
      case 0:
        out.push_back("      Flux Input Units:          m^3/s/cell");
        break;
      case 1:
        out.push_back("      Flux Input Units:          m^3/s/boundary");
        break;
      case 2:
        out.push_back("      Flux Input Units:          ft^3/s/boundary");
        break;
      case 3:
        out.push_back("      Flux Input Units:          ft^3/s/cell");
        break;
      default:
        break;
    }
    out.push_back("      Direction:                " + fmt_f(card_direction(m.geo.GRIDANGLE, q.QANGLE), 8, 3) + " deg");
    out.push_back("      Conveyance Coefficient:   " + fmt_f(q.CONVCOEF, 8, 3));
  }
}

void tidal_block(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  const float angle = m.geo.GRIDANGLE;
  for (int i = 1; i <= b.NTHSTR; ++i) {
    const TH_STR_RECORD& t = b.TH_STR(i);
    // The station name matters only for a tidal string. With ISTIDAL off the heading is "Harmonic
    // Boundary" even when a name is present.
    const bool station = !trim(t.STANAME).empty();
    if (t.ISTIDAL && !station) {
      out.push_back("    Tidal Boundary:            " + fmt_i(i, 2));
    } else if (t.ISTIDAL) {
      out.push_back("      Tidal Station Boundary:   " + fmt_i(i, 2));
      out.push_back("      Station Name:             " + rtrim(t.STANAME));
    } else {
      out.push_back("    Harmonic Boundary:         " + fmt_i(i, 2));
    }
    common_lines(out, t.BIDFILE, t.BIDPATH, t.NCELLS, "      Boundary Cells:         ");
    out.push_back("      Water Level Offset:     " + fmt_f(t.WSEOFFSET, 7, 3) + " m");
    const bool grad = has_gradient(t.WSEGRADX, t.WSEGRADY);
    if (grad)
      out.push_back("      Water Level Gradients:  " + std::string(" ") + fmt_e(t.WSEGRADX, 9, 2) + " " +
                    fmt_e(t.WSEGRADY, 9, 2));
    // A value of -900 or less marks a string without an incident direction, and the line is left
    // out. The test is made on the stored value, before the conversion to degrees.
    if (t.INCANGLE > -900.0f)
      out.push_back("      Incident Direction:       " + fmt_f(card_direction(angle, t.INCANGLE * RAD2DEG), 7, 3) +
                    " deg");
    if (t.ISTIDAL) {
      // Speeds are stored in radians per hour: 0.505868 times RAD2DEG gives 28.984 deg/hr. Only
      // tidal strings show a name, a nodal factor and an equilibrium argument; the harmonic table
      // below leaves these three out.
      out.push_back("      Number of Constituents:   " + fmt_i(t.NCON, 6));
      out.push_back("      ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg.");
      out.push_back("                [deg/hr]      [m]     [deg]       [-]        [deg]");
      for (int j = 1; j <= t.NCON; ++j)
        out.push_back(fmt_x(6) + fmt_i(j, 2) + fmt_x(2) + text_n(t.NAME(j), 6) + fmt_f(t.SPEED(j) * RAD2DEG, 9, 5) +
                      fmt_x(2) + fmt_f(t.AMP(j), 7, 3) + fmt_x(2) + fmt_f(t.PHASE(j) * RAD2DEG, 8, 2) + fmt_x(3) +
                      fmt_f(t.F(j), 7, 3) + fmt_x(4) + fmt_f(t.VU(j) * RAD2DEG, 8, 2));
    } else {
      out.push_back("      Number of Harmonics:   " + fmt_i(t.NCON, 6));
      out.push_back("      ID    Speed     Amplitude  Phase");
      out.push_back("           [deg/hr]      [m]     [deg]");
      for (int j = 1; j <= t.NCON; ++j)
        out.push_back(fmt_x(6) + fmt_i(j, 2) + fmt_x(2) + fmt_f(t.SPEED(j) * RAD2DEG, 9, 5) + fmt_x(2) +
                      fmt_f(t.AMP(j), 7, 3) + fmt_x(2) + fmt_f(t.PHASE(j) * RAD2DEG, 8, 2));
    }
    if (grad) out.push_back("      Water Level Gradients:   " + turned_gradient(angle, t.WSEGRADX, t.WSEGRADY));
    out.push_back("      WSE Forcing Correction:   " + on_off(t.WSEFORCECORR));
  }
}

void single_level_block(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NHSTR; ++i) {
    const H_STR_RECORD& h = b.H_STR(i);
    out.push_back("    Single Water Level Boundary: " + fmt_i(i, 2));
    common_lines(out, h.BIDFILE, h.BIDPATH, h.NCELLS);
    // No type code is consulted here: a blank file name means the constant WSECONST is the
    // forcing, anything else means a series read from that file.
    const bool series = !trim(h.WSEFILE).empty();
    if (!series) {
      out.push_back("      Water Level Value:      " + fmt_f(h.WSECONST, 7, 3) + " m");
    } else {
      out.push_back("      Water Level Data File:    " + rtrim(h.WSEFILE));
      // The path names a group inside a PRYL file. Other kinds of series file may come without
      // one, hence the test.
      if (!trim(h.WSEPATH).empty()) out.push_back("      Water Level Data Path:    " + rtrim(h.WSEPATH));
      out.push_back("      Water Level Data Points: " + fmt_i(h.NTIMES, 6));
      out.push_back("      Temporal Interp Order:" + fmt_i(h.IORDER, 6));
    }
    out.push_back("      Water Level Offset:     " + fmt_f(h.WSEOFFSET, 7, 3) + " m");
    if (has_gradient(h.WSEGRADX, h.WSEGRADY))
      out.push_back("      Water Level Gradients:   " + turned_gradient(m.geo.GRIDANGLE, h.WSEGRADX, h.WSEGRADY));
    out.push_back("      WSE Forcing Correction:   " + on_off(h.WSEFORCECORR));
  }
}

// The data and smoothing lines of a per-cell series; `short_labels` for the
// water-level-and-velocity strings, whose labels are three columns shorter.
void series_lines(Lines& out, const std::string& file, const std::string& path, const char* points_label, int n,
                  int titer, int twidth, int siter, int swidth, bool short_labels) {
  // The caller picks the labels and passes the numbers. Nothing is read from a record here, so one
  // routine serves water levels and velocities alike.
  const std::string iter = short_labels ? "          Iterations:       " : "          Iterations:          ";
  const std::string width = short_labels ? "          Width:            " : "          Width:               ";
  out.push_back("        File:                   " + rtrim(file));
  if (!trim(path).empty()) out.push_back("        Path:                   " + rtrim(path));
  out.push_back(points_label + fmt_i(n, 6));
  out.push_back("        Temporal Smothing:");
  out.push_back(iter + fmt_i(titer, 6));
  out.push_back(width + fmt_i(twidth, 6));
  out.push_back("        Spatial Smothing:");
  out.push_back(iter + fmt_i(siter, 6));
  out.push_back(width + fmt_i(swidth, 6));
}

// Types 4, 5 and 6 in that order, matching the type codes. Each type is numbered from 1 on its
// own, so the number in a heading is the position among strings of that type, not among all
// strings.
void multi_level_blocks(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NMHSTR; ++i) {
    const MH_STR_RECORD& h = b.MH_STR(i);
    out.push_back("    Multiple Water Level Boundary: " + fmt_i(i, 2));
    common_lines(out, h.BIDFILE, h.BIDPATH, h.NCELLS);
    out.push_back("      WSE Data:");
    series_lines(out, h.WSEFILE, h.WSEPATH, "        Data Points:            ", h.NTIMES, h.SMOOTHITER, h.SMOOTHWIDTH,
                 h.SPACEITER, h.SPACEWIDTH, false);
  }
  for (int i = 1; i <= b.NMHVSTR; ++i) {
    const MHV_STR_RECORD& h = b.MHV_STR(i);
    out.push_back("    Multiple Water Level and Velocity Boundary: " + fmt_i(i, 2));
    common_lines(out, h.BIDFILE, h.BIDPATH, h.NCELLS);
    out.push_back("      WSE Data:");
    series_lines(out, h.WSEFILE, h.WSEPATH, "        Time Steps:           ", h.NTIMES, h.SMOOTHITER, h.SMOOTHWIDTH,
                 h.SPACEITER, h.SPACEWIDTH, true);
    out.push_back("      Velocity Data:");
    // The velocity series has its own length and its own smoothing settings, so the number of time
    // steps here may differ from the one printed for the water levels.
    series_lines(out, h.VELFILE, h.VELPATH, "        Time Steps:           ", h.NTIMESVEL, h.SMOOTHITERVEL,
                 h.SMOOTHWIDTHVEL, h.SPACEITERVEL, h.SPACEWIDTHVEL, true);
  }
  // A cross-shore string lists only its cells; no data lines are printed for it.
  for (int i = 1; i <= b.NCSSTR; ++i) {
    const CS_STR_RECORD& c = b.CS_STR(i);
    out.push_back("    Cross-shore Boundary:       " + fmt_i(i, 2));
    common_lines(out, c.BIDFILE, c.BIDPATH, c.NCELLS);
  }
}

// ---- Types 7 and 8: nested strings ----

void output_lines(Lines& out, bool on, const std::string& file, const char* on_line, const char* off_line) {
  // With the output off only the off line is printed and the file name is not looked at, so it may
  // be blank then.
  if (!on) {
    out.push_back(off_line);
    return;
  }
  out.push_back(on_line);
  std::string dir, base, ext;
  FILEPARTS(file, dir, base, ext);
  // The file name is put together again from base and extension with a dot between them. The
  // extension is cut to ten characters, and the folder gets its own line only when there is one.
  out.push_back("          File:                 " + rtrim(base) + "." + rtrim(ext.substr(0, 10)));
  if (!trim(dir).empty()) out.push_back("          Path:                 " + rtrim(dir));
}

void parent_input(Lines& out, const char* heading, const std::string& file, const std::string& path) {
  out.push_back(heading);
  out.push_back("          File:                 " + rtrim(file));
  if (!trim(path).empty()) out.push_back("          Path:                 " + rtrim(path));
}

void parent_tail(Lines& out, const PARSIM_RECORD& p) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The parent's start is kept as a Julian day and is split into calendar fields here. Month, day
  // and time are printed with leading zeros, as in 2010-03-05 06:00:00.
  JULIAN2CALENDAR(p.STARTDAYPAR, y, mo, d, h, mi, s);
  out.push_back("        Start Date and Time:    " + fmt_i(y, 4) + "-" + fmt_i(mo, 2, 2) + "-" + fmt_i(d, 2, 2) + " " +
                fmt_i(h, 2, 2) + ":" + fmt_i(mi, 2, 2) + ":" + fmt_i(s, 2, 2) + " UTC");
  const PROJECTION& pr = p.PROJPAR;
  out.push_back("        Horizontal Projection");
  out.push_back("          Coordinate System:    " + table_name(AHORIZCOORDSYSTEM, pr.HORIZ_COORD_SYSTEM));
  // For coordinate system code 22 both datum and zone are left out. For the others a zone of 0
  // means there is none to print.
  if (pr.HORIZ_COORD_SYSTEM != 22) {
    out.push_back("          Datum:                " + table_name(AHORIZDATUM, pr.HORIZ_DATUM));
    if (pr.HORIZ_ZONE != 0) out.push_back("          Zone:                 " + fmt_i(pr.HORIZ_ZONE, 4));
  }
  out.push_back("          Units:                " + table_name(AHORIZUNITS, pr.HORIZ_UNITS));
}

// The parent of a nested string, or none when its index names no parent record.
const PARSIM_RECORD* parent_of(const BND_DEF& b, int ipar) {
  // Parent numbers start at 1. The pointer refers to the record inside b and not to a copy, so it
  // is usable only as long as b.PARSIM is left unchanged.
  return ipar >= 1 && ipar <= b.NPARSIM ? &b.PARSIM(ipar) : nullptr;
}

template <class R>
const PARSIM_RECORD* nested_head(const BND_DEF& b, Lines& out, const R& r) {
  // A template because NH_STR_RECORD and NHV_STR_RECORD are separate types that share the members
  // used here. The parent is handed back so that the caller can place its input and date lines
  // around the string's own output lines.
  common_lines(out, r.BIDFILE, r.BIDPATH, r.NCELLS);
  // The parent's number is printed even when no such record exists; only the lines taken from the
  // record depend on finding it.
  out.push_back("      Parent Simulation:       " + fmt_i(r.IPARSIM, 2));
  const PARSIM_RECORD* p = parent_of(b, r.IPARSIM);
  if (p) {
    out.push_back("        Control File:           " + rtrim(p->CTLFILEPAR));
    out.push_back("        Grid File:              " + rtrim(p->GRDFILEPAR));
  }
  return p;
}

void nested_blocks(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  static const char* const WSE_ON = "        WSE Output:             ON";
  static const char* const WSE_OFF = "        WSE Output:             OFF";
  for (int i = 1; i <= b.NNHSTR; ++i) {
    const NH_STR_RECORD& r = b.NH_STR(i);
    out.push_back("    Nested Water Level Boundary: " + fmt_i(i, 2));
    const PARSIM_RECORD* p = nested_head(b, out, r);
    if (p) parent_input(out, "        WSE Input: ", p->WSEFILEPAR, p->WSEPATHPAR);
    // What the string itself writes comes from its own record, so these lines appear with or
    // without a parent. Every use of p, in contrast, has to be tested first.
    output_lines(out, r.WSEOUT, r.WSEOUTFILE, WSE_ON, WSE_OFF);
    if (p) parent_tail(out, *p);
  }
  for (int i = 1; i <= b.NNHVSTR; ++i) {
    const NHV_STR_RECORD& r = b.NHV_STR(i);
    out.push_back("    Nested Water Level and Velocity Boundary: " + fmt_i(i, 2));
    const PARSIM_RECORD* p = nested_head(b, out, r);
    if (p) {
      parent_input(out, "        WSE Iput: ", p->WSEFILEPAR, p->WSEPATHPAR);
      parent_input(out, "        Vel Input: ", p->VELFILEPAR, p->VELPATHPAR);
    }
    output_lines(out, r.WSEOUT, r.WSEOUTFILE, WSE_ON, WSE_OFF);
    output_lines(out, r.VELOUT, r.VELOUTFILE, "        Velocity Output:        ON", "        Velocity Output:        OFF");
    if (p) parent_tail(out, *p);
  }
}

// ---- Types 9 and 10: tidal-database strings ----

template <class R>
void constituent_table(Lines& out, const R& r, const char* title, const char* units, const Array2<float>& amp,
                       const Array2<float>& phase) {
  // One row per constituent, summarising the string's entries. In amp and phase the entry is the
  // first index and the constituent the second, unlike the forcing series, where time comes first.
  out.push_back(title);
  out.push_back("                             Amplitude            Phase         Nodal     Eq.");
  out.push_back(units);
  out.push_back("      ID  Name   [deg/hr]  Min   Max   Avg    Min   Max   Avg    [-]    [deg]");
  const int n = r.NCELLS;
  // Work columns reused for each constituent. The lower limit of 0 keeps a negative count from
  // turning into a huge unsigned size.
  std::vector<float> a(static_cast<std::size_t>(std::max(n, 0))), p(a.size());
  for (int j = 1; j <= r.NCON; ++j) {
    std::string row = fmt_x(6) + fmt_i(j, 2) + fmt_x(2) + text_n(r.NAME(j), 6) + fmt_f(r.SPEED(j) * RAD2DEG, 9, 5) +
                      fmt_x(1);
    // Minimum and maximum are read through iterators that would point past the end of an empty
    // column, so a string without cells must not reach them.
    if (n > 0) {
      for (int k = 1; k <= n; ++k) {
        // The entry's index runs from 1 in the tables and from 0 in the work columns.
        a[static_cast<std::size_t>(k - 1)] = amp(k, j);
        p[static_cast<std::size_t>(k - 1)] = phase(k, j);
      }
      float amean = 0.0f, pmean = 0.0f;
      AVGAMPDIR(n, a.data(), p.data(), amean, pmean);
      // The extremes are plain numerical ones. Phases of 350 and 10 degrees show as Min 10 and Max
      // 350, although they lie only 20 degrees apart on the circle.
      const auto [amin, amax] = std::minmax_element(a.begin(), a.end());
      const auto [pmin, pmax] = std::minmax_element(p.begin(), p.end());
      // Six fields of 6 columns and one blank make 37 columns, the same number the branch for an
      // empty string fills with blanks. A change of widths has to be made in both, or the nodal
      // factor and argument move out of line.
      row += fmt_f(*amin, 6, 3) + fmt_f(*amax, 6, 3) + fmt_f(amean, 6, 3) + fmt_x(1) + fmt_f(*pmin * RAD2DEG, 6, 1) +
             fmt_f(*pmax * RAD2DEG, 6, 1) + fmt_f(pmean * RAD2DEG, 6, 1);
    } else {
      // A string without cells has no spread and no mean along it.
      row += fmt_x(37);
    }
    // Nodal factor and equilibrium argument belong to the constituent, not to a cell, so they need
    // no spread and print for an empty string too.
    row += fmt_x(1) + fmt_f(r.F(j), 6, 3) + fmt_x(2) + fmt_f(r.VU(j) * RAD2DEG, 6, 2);
    out.push_back(row);
  }
}

void database_projection(Lines& out, const PROJECTION& pr) {
  out.push_back("      Tidal Database Horizontal Projection");
  out.push_back("        Coordinate System:      " + table_name(AHORIZCOORDSYSTEM, pr.HORIZ_COORD_SYSTEM));
  // The same rule for datum and zone as in parent_tail, with labels two columns less indented.
  if (pr.HORIZ_COORD_SYSTEM != 22) {
    out.push_back("        Datum:                  " + table_name(AHORIZDATUM, pr.HORIZ_DATUM));
    if (pr.HORIZ_ZONE != 0) out.push_back("        Zone:                   " + fmt_i(pr.HORIZ_ZONE, 4));
  }
  out.push_back("        Units:                  " + table_name(AHORIZUNITS, pr.HORIZ_UNITS));
}

constexpr const char* WL_TITLE = "      Summary of Water Level Constitients:";
constexpr const char* WL_UNITS = "                  Speed         [m]               [deg]         Factor   Arg.";
constexpr const char* VEL_UNITS = "                  Speed        [m/s]              [deg]         Factor   Arg.";

void database_blocks(const Model& m, Lines& out) {
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NNTHSTR; ++i) {
    const NTH_STR_RECORD& r = b.NTH_STR(i);
    out.push_back("    Tidal Database Water Level Boundary: " + fmt_i(i, 2));
    common_lines(out, r.BIDFILE, r.BIDPATH, r.NCELLS);
    out.push_back("      Number of Constituents:   " + fmt_i(r.NCON, 2));
    constituent_table(out, r, WL_TITLE, WL_UNITS, r.AMP, r.PHASE);
    out.push_back("      WSE Forcing Correction:   " + on_off(r.WSEFORCECORR));
    out.push_back("        WSE Output:             " + on_off(r.WSEOUT));
    database_projection(out, r.TDBPROJ);
  }
  for (int i = 1; i <= b.NNTHVSTR; ++i) {
    const NTHV_STR_RECORD& r = b.NTHV_STR(i);
    out.push_back("    Tidal Database Water Level and Velocity Boundary: " + fmt_i(i, 2));
    common_lines(out, r.BIDFILE, r.BIDPATH, r.NCELLS);
    out.push_back("      Number of Constituents:   " + fmt_i(r.NCON, 2));
    // The three tables take names, speeds, nodal factors and arguments from the same record; only
    // the amplitude and phase arrays differ. The speed in them is thus always that of the
    // constituent, never of the current.
    constituent_table(out, r, WL_TITLE, WL_UNITS, r.AMP, r.PHASE);
    constituent_table(out, r, "      Summary of U-Velocity Constitients:", VEL_UNITS, r.AMPU, r.PHASEU);
    constituent_table(out, r, "      Summary of V-Velocity Constitients:", VEL_UNITS, r.AMPV, r.PHASEV);
    out.push_back("      WSE Forcing Correction:   " + on_off(r.WSEFORCECORR));
    out.push_back("        WSE Output:               " + on_off(r.WSEOUT));
    out.push_back("        Velocity Output:          " + on_off(r.VELOUT));
    database_projection(out, r.TDBPROJ);
  }
}

// ---- Boundary-id file ----

// An integer at the left of a field of w columns; a wider number is written in full,
// since the reader takes free-format values.
std::string left_field(long long v, std::size_t w) {
  // For v = 12 and w = 5 this gives "12" and three blanks. Cutting a longer number to the width
  // would change the id, so the width is only a minimum.
  std::string s = std::to_string(v);
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

// The nodes of a string of mesh faces in order along it: each entry's face joins two
// nodes, and consecutive faces share one. False when two faces that follow each other
// share no node.
bool string_nodes(const GEO_DEF& g, const BND_STR_RECORD& s, std::vector<int>& nodes) {
  nodes.clear();
  // Face k joins node k with the next node of the cell, and the last face closes the ring: in a
  // triangle face 3 joins nodes 3 and 1.
  const auto ends = [&](int j) {
    const int c = s.CELLS(j), k = s.FACES(j);
    return std::pair<int, int>{g.CELL2NODE(k, c), g.CELL2NODE(k == g.NCFACE(c) ? 1 : k + 1, c)};
  };
  // A string without entries succeeds with no nodes and is written with a count of 0.
  if (s.NCELLS <= 0) return true;
  // With a single face there is no neighbour to give a direction, so its nodes stay in the order
  // of the cell.
  const auto [a, b] = ends(1);
  if (s.NCELLS == 1) {
    nodes = {a, b};
    return true;
  }
  // The second face decides which way round the first one goes, because the node they share must
  // come last. Faces (4, 7) and (4, 9) share node 4, so the list starts 7, 4 and the loop below
  // adds 9.
  const auto [a2, b2] = ends(2);
  if (b == a2 || b == b2)
    nodes = {a, b};
  else if (a == a2 || a == b2)
    nodes = {b, a};
  else
    return false;
  // Starts at face 2 again, since only face 1 is in the list so far. Each step adds the end that
  // is not shared, so n faces give n + 1 nodes. NODESTR_BND makes one entry per pair of nodes,
  // which brings the n faces back.
  for (int j = 2; j <= s.NCELLS; ++j) {
    const auto [p, q] = ends(j);
    if (p == nodes.back())
      nodes.push_back(q);
    else if (q == nodes.back())
      nodes.push_back(p);
    else
      return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Catches one file reached by two spellings or through a link. Both files must exist for that,
  // and the error code keeps a failed query from throwing; it then counts as not the same.
  return file_exists(a) && file_exists(b) && std::filesystem::equivalent(native_path(a), native_path(b), ec);
}

}  // namespace

std::vector<std::string> BND_SUMMARY_LINES(const Model& m) {
  Lines out = {"  Boundaries"};
  // The damping line appears only for a value above 1e-6; a smaller one is treated as no damping.
  if (m.bnd.BNDVELDAMP > 1.0e-6f)
    out.push_back("    Open WSE Boundary Velocity Damping: " + fmt_e(m.bnd.BNDVELDAMP, 10, 3));
  // Each block appends to the same list, so the order of these calls is the order of the summary:
  // types 1 to 10. Nothing is printed here, which lets the caller send one list to both
  // destinations.
  flux_block(m, out);
  tidal_block(m, out);
  single_level_block(m, out);
  multi_level_blocks(m, out);
  nested_blocks(m, out);
  database_blocks(m, out);
  return out;
}

// The check, the writer and BND_PRINT all take the name from here, so the file that is checked is
// the one that gets written.
std::string BND_BID_FILE(const Model& m) { return rtrim(m.out.OUTPREFIX) + ".bid"; }

std::string BND_BID_TEXT(const Model& m) {
  const BND_DEF& b = m.bnd;
  // A grid without MAPID is handled as a mesh as well, because the other branch looks up every
  // cell in that map.
  const bool mesh = m.geo.NCELLSPOLY > 0 || !m.geo.MAPID.allocated();
  // A successful text holds at least this count line, even for no strings at all. An empty result
  // can therefore serve as the sign of failure in BND_WRITE_BID.
  std::string t = " " + left_field(b.NBNDSTR, 4) + (mesh ? " !# of nodestrings\n" : " !# of cellstrings\n");
  for (int i = 1; i <= b.NBNDSTR; ++i) {
    const BND_STR_RECORD& s = b.BND_STR(i);
    std::vector<int> ids;
    // One string whose faces do not join gives up the whole text, not just that string: leaving it
    // out would shift the position by which later strings are named.
    if (mesh) {
      // A mesh has no full-grid cell ids: its strings are nodestrings, written by node.
      if (!string_nodes(m.geo, s, ids)) return {};
      t += " " + left_field(static_cast<long long>(ids.size()), 5) + "!# of nodes in this nodestring\n";
    } else {
      // Full-grid ids with repeats that follow each other dropped; 0 stands before the first.
      int last = 0;
      // A corner cell fills several entries in a row but is listed once: entries 12, 15, 15, 18
      // become 12, 15, 18. Its open faces are found again when the file is read. An id that
      // returns later in the string is kept.
      for (int k = 1; k <= s.NCELLS; ++k) {
        const int id = m.geo.MAPID(s.CELLS(k));
        if (id != last) ids.push_back(id);
        last = id;
      }
      // The count is that of the shortened list, not NCELLS, so it can only be written once all
      // ids are collected. The reader relies on it to find the next string.
      t += " " + left_field(static_cast<long long>(ids.size()), 5) + "!# of cells in this cellstring\n";
    }
    for (int id : ids) t += " " + left_field(id, 7) + "\n";
  }
  return t;
}

void BND_CHECK_BID_NAME(const Model& m) {
  if (!m.out.WRITE_ASCII_INPUT) return;
  const std::string name = BND_BID_FILE(m);
  // Equal names are caught even when no such file exists yet; same_file adds the case of different
  // names for one existing file.
  for (const std::string& in : OUT_RUN_INPUT_FILES(m))
    if (rtrim(in) == name || same_file(in, name))
      DIAG_PRINT_ERROR("Boundary ID file would replace an input of this run: ", name, "  The file is left as it is");
}

void BND_WRITE_BID(const Model& m) {
  if (!m.out.WRITE_ASCII_INPUT) return;
  // Repeated although BND_PRINT has checked already: the writing is handed on to
  // RUN_FILES_AT_START, and this function can also be called by itself.
  BND_CHECK_BID_NAME(m);
  const std::string name = BND_BID_FILE(m);
  // The text is complete before the file is opened. Opening empties an existing file, so a mesh
  // string that cannot be written must be found first.
  const std::string text = BND_BID_TEXT(m);
  if (text.empty()) {
    DIAG_PRINT_WARNING("Boundary ID file not written: " + name,
                       "  A boundary string of the mesh is not one line of faces joined node to node");
    return;
  }
  // Binary mode keeps the line ends as a single "\n" on every platform.
  std::ofstream f(native_path(name), std::ios::binary | std::ios::trunc);
  if (!f) DIAG_PRINT_ERROR("Could not open file for writing: ", name);
  f << text;
  // Closed before the test, because buffered text may reach the disk only now, and a full disk
  // would otherwise go unnoticed.
  f.close();
  if (!f) {
    // A file the run itself began: removed, so that no partial list is taken for a good one.
    std::error_code ec;
    // The error code keeps a failed removal from throwing, so that the write error below is still
    // the one reported.
    std::filesystem::remove(native_path(name), ec);
    DIAG_PRINT_ERROR("Could not write file: ", name);
  }
}

void BND_PRINT(Model& m) {
  // The boundary-id file may not replace an input; refused before anything is written.
  if (m.out.WRITE_ASCII_INPUT)
    RUN_FILE_WRITTEN(m, BND_BID_FILE(m), "boundary id file", {"WRITE_ASCII_INPUT_FILES", "OUTPUT_ASCII_INPUT"});
  BND_CHECK_BID_NAME(m);
  Lines lines = BND_SUMMARY_LINES(m);
  // Trimmed once, ahead of both outputs, so that screen and diagnostic file receive the same text.
  for (auto& l : lines) l = diag_trim_line(l);
  {
    // Held for the two summary outputs only; the inner block ends it before the boundary-id file
    // is dealt with.
    DiagFileHold hold;
    diag_write_screen(lines);
    diag_write_file(lines);
  }
  // The function captures nothing and gets the model as its argument, so it keeps no reference to
  // the locals of BND_PRINT. With the option off BND_WRITE_BID returns at once, so no test is
  // needed here.
  RUN_FILES_AT_START(m, [](Model& m) { BND_WRITE_BID(m); });
}
