// Meteorological stations: wind series at points, spread over the cells by inverse
// distance weights.
//
// At set-up each station's series is read, calms put where values are missing, the
// speeds corrected to 10 m and scaled, turned into components in grid axes and
// optionally smoothed in time; the weight of station j in cell i is d_ij^-p_j over the
// sum of those of the cell. Each step the station winds are interpolated linearly in
// time, ramped, spread with the weights, and the stress follows from the drag law.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "input/read_series.h"
#include "interpolation/plagr_lib.h"
#include "meteorological/met_cards.h"
#include "meteorological/met_lib.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/omp_team.h"

namespace {

// Degrees west on the cards become east-positive longitudes; 180 and above stand.
float longitude_rule(float lon) { return lon < 180.0f ? -lon : lon; }

// Sets the projection record that every station block shares, so a single latitude or longitude
// card in one block makes METSTA_INIT convert all stations that have both angles.
void geographic_degrees(PROJECTION& p) {
  p.HORIZ_COORD_SYSTEM = PROJ_GEOGRAPHIC;
  p.HORIZ_UNITS = 4;  // DEGREES
}

std::string station_label(const METSTA_REC& s, int j) {
  return s.STANAME.empty() ? "number " + fmt_i0(j) : s.STANAME;
}

// Of two or more samples at one time the last stands, so that the interpolation never
// divides by a zero time difference.
void merge_equal_times(METSTA_REC& s) {
  // k is the last sample kept and never runs ahead of i, so the arrays are compacted in place
  // without overwriting a sample still to be read. Times 0, 1, 1, 2 become 0, 1, 2 with the third
  // sample's values at time 1. Only neighbouring equal times merge, and the arrays keep their
  // length, so entries past NTIMES are stale.
  int k = 0;
  for (int i = 1; i <= s.NTIMES; ++i) {
    if (k > 0 && s.TIMES(i) == s.TIMES(k)) {
      s.WNDVALSX(k) = s.WNDVALSX(i);
      s.WNDVALSY(k) = s.WNDVALSY(i);
      continue;
    }
    ++k;
    s.TIMES(k) = s.TIMES(i);
    s.WNDVALSX(k) = s.WNDVALSX(i);
    s.WNDVALSY(k) = s.WNDVALSY(i);
  }
  s.NTIMES = k;
}

// Picks the reader from the file extension. Whichever branch runs, TIMES ends in hours since the
// start of the run, WNDVALSX holds speeds and WNDVALSY directions in degrees; METSTA_INIT later
// overwrites the two value arrays with components.
void read_series(Model& m, METSTA_REC& s, int j) {
  std::string dir, base, ext;
  FILEPARTS(s.METFILE, dir, base, ext);
  // Only a name with both a base and an extension is looked up as a file here. A name without an
  // extension belongs to the yearly station files, whose names are put together by their own
  // reader.
  if (!rtrim(base).empty() && !ext.empty()) {
    if (dir.empty() && !rtrim(m.tav.FLOWPATH).empty()) s.METFILE = rtrim(m.tav.FLOWPATH) + s.METFILE;
    if (!file_exists(native_path(s.METFILE))) DIAG_PRINT_ERROR("Could not Find Meteorological File: ", s.METFILE);
  }
  if (ext.compare(0, 2, "h5") == 0) {
    int n = 0, nd = 0;
    READ_DATASETH5(s.METFILE, s.METPATH, "Times", s.NTIMES, s.TIMES);
    READ_DATASETH5(s.METFILE, s.METPATH, "Magnitude", n, s.WNDVALSX);
    READ_DATASETH5(s.METFILE, s.METPATH, "Direction", nd, s.WNDVALSY);
    // The later loops index all three arrays up to NTIMES, so a shorter speed or direction set
    // would be read past its end.
    if (n != s.NTIMES || nd != s.NTIMES)
      DIAG_PRINT_ERROR("Wind datasets of different lengths for Met Station: " + station_label(s, j),
                       "  File: " + s.METFILE, "  Path: " + s.METPATH);
  } else if (ext.empty()) {
    // The yearly files are named after the station, so STANAME replaces whatever METFILE held, and
    // METPATH serves as their directory, with WNDPATH as the fallback.
    s.METFILE = s.STANAME;
    if (s.METPATH.empty()) s.METPATH = m.met.WNDPATH;
    READ_STDMETFILE(s.METFILE, s.METPATH, m.flow.START_DAYNUMBER,
                    m.flow.START_DAYNUMBER + m.flow.SIMULATION_DURATION / 24.0, s.NTIMES, s.TIMES, s.WNDVALSX,
                    s.WNDVALSY);
  } else if (ext == "tsd") {
    std::string title, name;
    int ncols = 0;
    double ref = 0.0;
    Array2<float> data;
    READ_TSD(s.METFILE, title, name, ncols, s.NTIMES, ref, s.TIMES, data);
    if (ncols < 2)  // value columns after the time
      DIAG_PRINT_ERROR("Invalid Number of Colums in TSD File: " + s.METFILE, "  Must be equal or greater than 3");
    // TSD times are seconds from the file's own reference day. With a reference one day before the
    // start the shift is -24, so a sample at 90000 s (25 h) lands at hour 1.
    const double shift = 24.0 * (ref - m.flow.START_DAYNUMBER);
    s.WNDVALSX.allocate(s.NTIMES);
    s.WNDVALSY.allocate(s.NTIMES);
    for (int k = 1; k <= s.NTIMES; ++k) {
      s.TIMES(k) = static_cast<float>(s.TIMES(k) / 3600.0 + shift);
      s.WNDVALSX(k) = data(k, 1);
      s.WNDVALSY(k) = data(k, 2);
    }
  } else if (ext == "xys") {
    // For XY series METPATH is not a dataset path but the name of the direction file, as stored by
    // the curve cards in METSTA_BLOCK.
    const std::string fd = resolve_card_file(m.tav.FLOWPATH, s.METPATH);
    if (!file_exists(native_path(fd))) DIAG_PRINT_ERROR("Could not Find Meteorological File: ", fd);
    MET_READ_SPEED_DIRECTION_XYS(s.METFILE, fd, "  Met Station: " + station_label(s, j), s.NTIMES, s.TIMES,
                                 s.WNDVALSX, s.WNDVALSY);
  } else {
    // No reader takes this file: a station without samples must not pass for calm.
    DIAG_PRINT_ERROR("Invalid file format for Met Station: " + station_label(s, j), "  File: " + s.METFILE,
                     "  The file must be a PRYL file (h5), a time series (tsd), a pair of",
                     "  XY series (xys), or none for the yearly station files");
  }
  // Merging comes before the check, so that the check and the later interpolation both see the
  // shortened series.
  merge_equal_times(s);
  PLAGR_CHECK_SERIES("Met Station " + station_label(s, j),
                     s.NTIMES, std::span<const float>(s.TIMES.data(), static_cast<std::size_t>(s.NTIMES)));
}

}  // namespace

// Appends one station record and fills it from the cards up to the block's end. Nothing is opened
// here: file names, position and options are only stored, and METSTA_INIT acts on them. The
// reference s points into the METSTA vector, so the vector must not grow while the block is being
// read.
void METSTA_BLOCK(Model& m, CardStream& cards) {
  MET_DEF& t = m.met;
  const std::string begin = cards.CARDNAME;
  t.METSTA.emplace_back();
  t.NMETSTA = static_cast<int>(t.METSTA.size());
  METSTA_REC& s = t.METSTA.back();
  CardBlock block(cards, {"MET_STATION_END", "METEOROLOGICAL_STATION_END", "MET_STA_END", "END"});
  while (block.next()) {
    const std::string& c = cards.CARDNAME;
    auto is = [&](std::initializer_list<const char*> words) {
      for (const char* w : words)
        if (c == w) return true;
      return false;
    };
    if (is({"NAME", "STATION_NAME"})) {
      s.STANAME = card_words(cards, 1).front();
    } else if (is({"MET_FILE", "METEOROLOGICAL_FILE", "FILE", "WIND_DATASET", "WIND_DATA"})) {
      s.METFILE = card_words(cards, 1).front();
      t.METSTAWIND = true;
    } else if (is({"WIND_PATH", "PATH"})) {
      s.METPATH = card_words(cards, 1).front();
      t.METSTAWIND = true;
    } else if (is({"WIND_INPUT_CURVE", "WIND_CURVE"})) {
      const std::vector<std::string> w = card_words(cards, 1);
      s.METFILE = w[0];
      if (w.size() > 1) s.METPATH = w[1];
      t.METSTAWIND = true;
    } else if (is({"WIND_SPEED_CURVE"})) {
      const std::vector<std::string> w = card_words(cards, 1);
      s.METFILE = w[0];
      // Outside HDF5 a second word is ignored, because METPATH is then reserved for the file of
      // the direction card.
      if (FILEEXT(w[0]).compare(0, 2, "h5") == 0 && w.size() > 1) s.METPATH = w[1];
      t.METSTAWIND = true;
    } else if (is({"WIND_DIRECTION_CURVE"})) {
      const std::vector<std::string> w = card_words(cards, 1);
      if (FILEEXT(w[0]).compare(0, 2, "h5") == 0) {
        s.METFILE = w[0];
        if (w.size() > 1) s.METPATH = w[1];
      } else {
        // The speed file stays in METFILE and the directions go to METPATH, so the speed and
        // direction cards may come in either order.
        s.METPATH = w[0];
      }
      t.METSTAWIND = true;
    } else if (is({"PRESSURE_INPUT_CURVE"})) {
      const std::vector<std::string> w = card_words(cards, 1);
      s.METFILE = w[0];
      if (w.size() > 1) s.METPATH = w[1];
      s.PRESSURE_CARD = true;
      t.METSTAPRES = true;
    } else if (is({"COORDINATES"})) {
      // The card is read again as a whole line, and its first item, the card name, is skipped to
      // reach the two numbers.
      cards.backspace();
      std::string line;
      cards.read_line(line);
      FreeReader rd(line);
      rd.skip();
      if (!rd.read(s.XSTA) || !rd.read(s.YSTA))
        DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Two coordinates expected");
    } else if (is({"LATITUDE_LONGITUDE"})) {
      cards.backspace();
      std::string line;
      cards.read_line(line);
      FreeReader rd(line);
      rd.skip();
      float lat = 0.0f, lon = 0.0f;
      if (!rd.read(lat) || !rd.read(lon))
        DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Latitude and longitude expected");
      card_check_range(cards, lat, -90.0, 90.0);
      s.LATSTA = lat;
      s.LONSTA = longitude_rule(lon);
      geographic_degrees(t.PROJMET);
    } else if (is({"LATITUDE"})) {
      s.LATSTA = met_card_real(cards, -90.0f, 90.0f);
      geographic_degrees(t.PROJMET);
    } else if (is({"LONGITUDE"})) {
      s.LONSTA = longitude_rule(met_card_real(cards));
      geographic_degrees(t.PROJMET);
    } else if (is({"WIND_FACTOR", "WIND_VELOCITY_FACTOR"})) {
      s.WNDFAC = met_card_real(cards, 0.0f);
    } else if (is({"ANEMOMETER_HEIGHT"})) {
      s.ANEMHGT = met_card_height(cards);
    } else if (is({"TIME_SMOOTH_ITER", "SMOOTHING_ITERATIONS"})) {
      s.NSMOOTHITER = met_card_int(cards);
    } else if (is({"TIME_SMOOTH_WIDTH", "SMOOTHING_WIDTH"})) {
      const int w = met_card_int(cards);
      // An odd width is raised to the next even one, 5 to 6 and 1 to 2. A width of 0 stays 0,
      // which switches the smoothing off in METSTA_INIT.
      s.NSMOOTHWIDTH = w % 2 != 0 ? w + 1 : w;
    } else if (is({"POWER_PARAMETER"})) {
      s.POWERPAR = card_limit(cards, met_card_real(cards), 1.0f, 5.0f);
    } else if (is({"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
      PROJ_HORIZ_BLOCK(cards, t.PROJMET, "Met Station");
    } else {
      block.unknown();
    }
  }
  // Reading the block changed CARDNAME, so the caller gets back the name of the card that opened
  // it.
  cards.CARDNAME = begin;
}

// Runs once all station blocks are read and the grid is known, and before the first METSTA_EVAL,
// which relies on the component series, ITIME and the weights CNTPMET prepared here.
void METSTA_INIT(Model& m) {
  MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;

  // 1. Positions: latitudes and longitudes converted into the grid's projection.
  if (t.PROJMET.HORIZ_COORD_SYSTEM == PROJ_GEOGRAPHIC) {
    const PROJECTION& gp = g.GRIDPROJ;
    if (gp.HORIZ_DATUM == PROJ_LOCAL_DATUM || gp.HORIZ_COORD_SYSTEM == PROJ_LOCAL_SYSTEM)
      DIAG_PRINT_ERROR("Met Stations given by latitude and longitude on a grid in a local projection",
                       "  The grid's horizontal projection must be geographic, UTM or state plane",
                       "  to place the stations, or the stations given by COORDINATES in grid units");
    t.PROJMET.HORIZ_DATUM = gp.HORIZ_DATUM;
    std::vector<float> x, y;
    std::vector<int> which;
    for (int j = 1; j <= t.NMETSTA; ++j) {
      const METSTA_REC& s = t.METSTA[static_cast<std::size_t>(j - 1)];
      // -999 marks an angle that was not given. Such a station is left out of the conversion and
      // keeps its COORDINATES, while which remembers the station number behind each packed entry.
      if (s.LONSTA == -999.0f || s.LATSTA == -999.0f) continue;
      x.push_back(s.LONSTA);
      y.push_back(s.LATSTA);
      which.push_back(j);
    }
    if (!x.empty()) PROJ_HORIZ_CONV(m, t.PROJMET, gp, static_cast<int>(x.size()), x.data(), y.data());
    for (std::size_t k = 0; k < which.size(); ++k) {
      METSTA_REC& s = t.METSTA[static_cast<std::size_t>(which[k] - 1)];
      s.XSTA = x[k];
      s.YSTA = y[k];
    }
  }
  // Checked after the conversion, so that a position from either kind of card counts.
  for (int j = 1; j <= t.NMETSTA; ++j) {
    const METSTA_REC& s = t.METSTA[static_cast<std::size_t>(j - 1)];
    if (s.XSTA == -999.0f || s.YSTA == -999.0f)
      DIAG_PRINT_ERROR("No position given for Met Station: " + station_label(s, j),
                       "  Give COORDINATES, or LATITUDE and LONGITUDE, in its block");
  }

  // 2-5. Series: read, calms for missing values, corrected and turned into grid axes,
  // smoothed in time.
  for (int j = 1; j <= t.NMETSTA; ++j) {
    METSTA_REC& s = t.METSTA[static_cast<std::size_t>(j - 1)];
    read_series(m, s, j);
    // One factor carries both corrections: an anemometer at 5 m gives (10/5)^(1/7), about 1.104,
    // times WNDFAC.
    const float f = WIND_HEIGHTCORR(s.ANEMHGT) * s.WNDFAC;
    MET_CHECK_WIND_SERIES("Met Station: " + station_label(s, j), s.METFILE, s.METPATH, s.NTIMES, s.TIMES, s.WNDVALSX,
                          s.WNDVALSY, f);
    // Zeroing the speed is enough even when only the direction is missing, since both components
    // are multiplied by it. This must precede the conversion, after which the markers can no
    // longer be recognised.
    for (int k = 1; k <= s.NTIMES; ++k)
      if (s.WNDVALSX(k) < -90.0f || s.WNDVALSY(k) < -900.0f) s.WNDVALSX(k) = 0.0f;
    for (int k = 1; k <= s.NTIMES; ++k) {
      const float sp = f * s.WNDVALSX(k);
      // The direction tells where the wind comes from, so 180 degrees turn it to where it blows. A
      // wind from 270 gives an angle of 450 degrees, hence x = +sp and y = 0. Both values are read
      // before either array element is overwritten.
      const float th = (s.WNDVALSY(k) + 180.0f) * 0.017453292f;
      s.WNDVALSX(k) = sp * std::sin(th);
      s.WNDVALSY(k) = sp * std::cos(th);
    }
    ROTATE_VECTOR(s.NTIMES, s.NTIMES, g.GRIDANGLE, s.WNDVALSX.data(), s.WNDVALSY.data());
    // Components are smoothed rather than directions, because 350 and 10 degrees would average to
    // 180, the opposite of north.
    if (s.NSMOOTHITER > 0 && s.NSMOOTHWIDTH > 1) {
      int w = s.NSMOOTHWIDTH;
      MOVING_AVERAGE(s.NSMOOTHITER, w, s.NTIMES, s.WNDVALSX.data());
      // The width is set anew so that both components are smoothed alike, whatever the first call
      // leaves in w.
      w = s.NSMOOTHWIDTH;
      MOVING_AVERAGE(s.NSMOOTHITER, w, s.NTIMES, s.WNDVALSY.data());
    }
    s.ITIME = 1;
  }

  // 6. Inverse-distance weights of every station in every active cell; a cell centre
  // on a station takes that station alone.
  const bool mesh = g.NCELLSPOLY > 0;
  // Polygonal meshes take their cell centres from X and Y, other grids from XC and YC.
  const Array1<float>& xc = mesh ? g.X : g.XC;
  const Array1<float>& yc = mesh ? g.Y : g.YC;
  t.CNTPMET.allocate(std::max(g.NCELLS, 1), t.NMETSTA, 0.0f);
  const int ns = t.NMETSTA;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    int on = 0;
    double sum = 0.0;
    for (int j = 1; j <= ns && on == 0; ++j) {
      const METSTA_REC& s = t.METSTA[static_cast<std::size_t>(j - 1)];
      const double dx = static_cast<double>(s.XSTA) - xc(i), dy = static_cast<double>(s.YSTA) - yc(i);
      const double d = std::sqrt(dx * dx + dy * dy);
      // A zero distance would give an infinite weight and, after the division by the sum, a value
      // that is not a number.
      if (d == 0.0) {
        on = j;
        break;
      }
      const double w = std::pow(d, -static_cast<double>(s.POWERPAR));
      t.CNTPMET(i, j) = static_cast<float>(w);
      sum += w;
    }
    if (on > 0) {
      // Also overwrites the raw weights already stored for stations before the matching one.
      for (int j = 1; j <= ns; ++j) t.CNTPMET(i, j) = j == on ? 1.0f : 0.0f;
    } else {
      // The weights of a cell add up to 1, so equal station winds pass through unchanged.
      // Distances of 100 and 200 with power 2 give 0.8 and 0.2.
      for (int j = 1; j <= ns; ++j) t.CNTPMET(i, j) = static_cast<float>(t.CNTPMET(i, j) / sum);
    }
  }
}

// Works in two stages: the wind of each station at the current time is found first, then the
// parallel loop only reads those values and writes to its own cell.
void METSTA_EVAL(Model& m) {
  MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;
  const float ramp = m.time.RAMP_FACTOR;
  for (METSTA_REC& s : t.METSTA) {
    float w[3] = {0.0f, 0.0f, 0.0f};
    int ord = -1;
    const std::span<const float> times(s.TIMES.data(), static_cast<std::size_t>(s.NTIMES));
    // The interpolation weights depend on the times alone, so one fit serves both components.
    // ITIME is kept per station because each series has its own times.
    PLAGR_FIT(s.NTIMES, times, m.time.SIM_TIME_HOURS, 3, std::span<float>(w, 3), 1, ord, s.ITIME);
    const std::span<const float> lb(w, 3);
    const float u = PLAGR_EVAL(s.NTIMES, std::span<const float>(s.WNDVALSX.data(), times.size()), 3, lb, ord, s.ITIME);
    const float v = PLAGR_EVAL(s.NTIMES, std::span<const float>(s.WNDVALSY.data(), times.size()), 3, lb, ord, s.ITIME);
    // The ramp acts on the wind, not on the stress: at 0.5 the product |W| W falls to a quarter,
    // and the drag coefficient is taken at the halved speed.
    s.UWNDSTA = ramp * u;
    s.VWNDSTA = ramp * v;
  }
  const int ns = t.NMETSTA;
  // With WNDLAGR other than 0 only the wind is set here, and TAUWINDX and TAUWINDY keep their
  // values.
  const bool stress = t.WNDLAGR == 0;
  const float F = t.RHOAIRWAT, a = t.WNDDRAGCOEF;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    float u = 0.0f, v = 0.0f;
    for (int j = 1; j <= ns; ++j) {
      const METSTA_REC& s = t.METSTA[static_cast<std::size_t>(j - 1)];
      u += t.CNTPMET(i, j) * s.UWNDSTA;
      v += t.CNTPMET(i, j) * s.VWNDSTA;
    }
    t.UWIND(i) = u;
    t.VWIND(i) = v;
    if (stress) {
      const float W = std::sqrt(u * u + v * v);
      // Multiplying c by the components gives a stress along the wind without dividing by W, so a
      // calm yields zero. For u = 3 and v = 4, W is 5 and the stress is F Cd times (15, 20), of
      // size 25 F Cd.
      const float c = F * W * WIND_DRAG_HSU(W, a);
      t.TAUWINDX(i) = c * u;
      t.TAUWINDY(i) = c * v;
    }
  }
}
