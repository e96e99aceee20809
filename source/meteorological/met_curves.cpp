// Uniform wind and pressure curves.
//
// The wind curve gives speed s and direction d (where the wind comes from, clockwise
// from the grid's y axis at grid angle 0) at times; at set-up it becomes the components
// at 10 m, s f (sin(d + 180), cos(d + 180)) with f the height correction times the wind
// factor, turned into grid axes. Each step interpolates the components linearly and
// forms the kinematic stress tau = RAMP RHOAIRWAT Cd(|W|) |W| W, the same in every cell.
//
// The pressure curve acts only on the open water-level boundaries, by the inverse
// barometer: a level change RAMP (PRESAMB - p) / (rho g), about 1 cm per hPa.
#include <cmath>
#include <string>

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

namespace {

// A series file named on a card: as written, or in the card file's directory.
std::string series_file(const Model& m, const std::string& name) {
  const std::string file = resolve_card_file(m.tav.FLOWPATH, name);
  if (!file_exists(native_path(file))) DIAG_PRINT_ERROR("Could not find file: ", file);
  return file;
}

// Times of a time-series file in hours since the start of the run.
void tsd_series(const Model& m, const std::string& file, int columns, int& n, Array1<float>& times,
                Array2<float>& data) {
  std::string title, name;
  int ncols = 0;
  double ref = 0.0;
  READ_TSD(file, title, name, ncols, n, ref, times, data);
  if (ncols < columns)  // value columns after the time
    DIAG_PRINT_ERROR("Invalid Number of Colums in TSD File: " + file,
                     "  Must be equal or greater than " + fmt_i0(columns + 1));
  const double shift = (ref - m.flow.START_DAYNUMBER) * 24.0;
  for (int k = 1; k <= n; ++k) times(k) = static_cast<float>(times(k) / 3600.0 + shift);
}

// Linear interpolation in time of one curve: weights of the two points around the
// time, the end values held outside the curve.
struct CurveWeights {
  float w[3] = {0.0f, 0.0f, 0.0f};
  int ord = -1;
};

CurveWeights curve_weights(int n, const Array1<float>& times, float t, int& istart) {
  CurveWeights c;
  PLAGR_FIT(n, std::span<const float>(times.data(), static_cast<std::size_t>(n)), t, 3, std::span<float>(c.w, 3), 1,
            c.ord, istart);
  return c;
}

float curve_value(int n, const Array1<float>& y, const CurveWeights& c, int istart) {
  return PLAGR_EVAL(n, std::span<const float>(y.data(), static_cast<std::size_t>(n)), 3,
                    std::span<const float>(c.w, 3), c.ord, istart);
}

}  // namespace

void WINDCURVE_BLOCK(Model& m, CardStream& cards) {
  MET_DEF& t = m.met;
  const std::string begin = cards.CARDNAME;
  t.WNDCURVE = true;
  t.WNDCURVE_CARD = met_card_place(cards);
  CardBlock block(cards, {"WIND_CURVE_END", "END"});
  while (block.next()) {
    const std::string& c = cards.CARDNAME;
    if (c == "WIND_FILE") {
      CARD_DATASET(cards, m.tav.PARAMS_FILE, m.tav.FLOWPATH, t.WNDFILE, t.WNDPATH);
      t.WNDCURVE_CARD = met_card_place(cards);
      if (rtrim(t.WNDFILE).empty()) {
        t.WNDFILE = t.WNDPATH;
        t.WNDPATH.clear();
      }
    } else if (c == "STATION_NAME") {
      t.WNDFILE = card_words(cards, 1).front();
      t.WNDCURVE_CARD = met_card_place(cards);
    } else if (c == "STATION_PATH") {
      t.WNDPATH = card_words(cards, 1).front();
    } else if (c == "WIND_REFERENCE_FRAME" || c == "WIND_RELATIVE_VELOCITY") {
      met_card_frame(m, cards);
    } else if (c == "WIND_DRAG_COEFFICIENT") {
      t.WNDDRAGCOEF = met_card_real(cards, 0.0f);
    } else if (c == "WIND_DRAG_SCALE_FACTOR") {
      t.WNDDRAGCOEF = 0.4f * met_card_real(cards, 0.0f);
    } else if (c == "WIND_FACTOR" || c == "WIND_VELOCITY_FACTOR") {
      t.METWNDFAC = met_card_real(cards, 0.0f);
    } else if (c == "ANEMOMETER_HEIGHT") {
      met_card_anemometer(m, cards);
    } else if (c == "AMBIENT_ATM_PRESSURE" || c == "AMBIENT_ATMOSPHERIC_PRESSURE" || c == "ATMOSPHERIC_PRESSURE") {
      met_card_ambient(m, cards);
    } else if (c == "HORIZONTAL_PROJECTION_BEGIN" || c == "HORIZ_PROJ_BEGIN") {
      PROJ_HORIZ_BLOCK(cards, t.PROJMET, "wind curve");
    } else {
      block.unknown();
    }
  }
  // A station file named alone is looked for beside the card file.
  if (t.WNDPATH.empty()) t.WNDPATH = m.tav.FLOWPATH;
  cards.CARDNAME = begin;
}

void WINDCURVE_INIT(Model& m) {
  MET_DEF& t = m.met;
  const std::string ext = FILEEXT(t.WNDFILE);
  const std::string given = "  Wind curve: " + t.WNDCURVE_CARD;
  // A direction card alone leaves the speed file blank.
  if (rtrim(t.WNDFILE).empty())
    DIAG_PRINT_ERROR("Wind curve without a speed series", "  Direction series: " + rtrim(t.WNDPATH), given,
                     "  Give the speeds by WIND_SPEED_CURVE");
  if (ext.compare(0, 2, "h5") == 0) {
    // A name without an extension is a path in the model parameter file.
    if (!file_exists(native_path(t.WNDFILE)))
      DIAG_PRINT_ERROR("Could not find wind curve file: " + t.WNDFILE, "  Path: " + t.WNDPATH, given,
                       t.WNDFILE == m.tav.PARAMS_FILE
                           ? "  A name without an extension is read as a path in the model parameter file"
                           : "  The file is looked for as named and beside the card file");
    READ_DATASETH5(t.WNDFILE, t.WNDPATH, "Times", t.NWNDCRV, t.WNDCRVTIMES);
    int n = 0;
    READ_DATASETH5(t.WNDFILE, t.WNDPATH, "Magnitude", n, t.WNDVALSX);
    READ_DATASETH5(t.WNDFILE, t.WNDPATH, "Direction", t.NWNDCRV, t.WNDVALSY);
    if (n != t.NWNDCRV || t.WNDCRVTIMES.size() != t.NWNDCRV)
      DIAG_PRINT_ERROR("Wind curve datasets of different lengths in file: " + t.WNDFILE, "  Path: " + t.WNDPATH);
  } else if (ext == "txt") {
    // The station stem is the file name up to its first "h": "ABCh2008.txt" gives ABC.
    // The stem is taken from the name without its directory, and a file named with a
    // directory is looked for there.
    std::string name = t.WNDFILE;
    name.erase(0, name.find_first_not_of(' '));
    std::string dir, base, e;
    FILEPARTS(name, dir, base, e);
    const std::size_t h = base.find('h');
    const std::string station = h == std::string::npos ? std::string() : base.substr(0, h);
    READ_STDMETFILE(station, dir.empty() ? t.WNDPATH : dir, m.flow.START_DAYNUMBER,
                    m.flow.START_DAYNUMBER + m.flow.SIMULATION_DURATION / 24.0, t.NWNDCRV, t.WNDCRVTIMES,
                    t.WNDVALSX, t.WNDVALSY);
  } else if (ext == "tsd") {
    Array2<float> data;
    tsd_series(m, series_file(m, t.WNDFILE), 2, t.NWNDCRV, t.WNDCRVTIMES, data);
    t.WNDVALSX.allocate(t.NWNDCRV);
    t.WNDVALSY.allocate(t.NWNDCRV);
    for (int k = 1; k <= t.NWNDCRV; ++k) {
      t.WNDVALSX(k) = data(k, 1);
      t.WNDVALSY(k) = data(k, 2);
    }
  } else if (ext == "xys") {
    if (rtrim(t.WNDPATH).empty())
      DIAG_PRINT_ERROR("Wind curve without a direction series", "  Speed series: " + t.WNDFILE, given,
                       "  Give the directions by WIND_DIRECTION_CURVE");
    MET_READ_SPEED_DIRECTION_XYS(series_file(m, t.WNDFILE), series_file(m, t.WNDPATH), "", t.NWNDCRV, t.WNDCRVTIMES,
                                 t.WNDVALSX, t.WNDVALSY);
  } else {
    // No reader takes this file: an empty curve must not pass for calm.
    DIAG_PRINT_ERROR("Invalid file format for wind curve", "  " + t.WNDFILE, given,
                     "  The file must be a PRYL file (h5), a station file (txt),",
                     "  a time series (tsd) or a pair of XY series (xys)");
  }
  PLAGR_CHECK_SERIES("wind curve " + t.WNDFILE, t.NWNDCRV,
                     std::span<const float>(t.WNDCRVTIMES.data(), static_cast<std::size_t>(t.WNDCRVTIMES.size())));

  // Speed and direction to components at 10 m, then into grid axes.
  const float f = WIND_HEIGHTCORR(t.METANEMHGT) * t.METWNDFAC;
  MET_CHECK_WIND_SERIES("wind curve", t.WNDFILE, t.WNDPATH, t.NWNDCRV, t.WNDCRVTIMES, t.WNDVALSX, t.WNDVALSY, f);
  for (int k = 1; k <= t.NWNDCRV; ++k) {
    const float s = t.WNDVALSX(k) * f;
    const float th = (t.WNDVALSY(k) + 180.0f) * 0.017453292f;
    t.WNDVALSX(k) = s * std::sin(th);
    t.WNDVALSY(k) = s * std::cos(th);
  }
  ROTATE_VECTOR(t.NWNDCRV, t.NWNDCRV, m.geo.GRIDANGLE, t.WNDVALSX.data(), t.WNDVALSY.data());
  t.IWNDCRV = 1;
}

void WINDCURVE_EVAL(Model& m) {
  MET_DEF& t = m.met;
  const CurveWeights c = curve_weights(t.NWNDCRV, t.WNDCRVTIMES, m.time.SIM_TIME_HOURS, t.IWNDCRV);
  t.UWNDCRV = curve_value(t.NWNDCRV, t.WNDVALSX, c, t.IWNDCRV);
  t.VWNDCRV = curve_value(t.NWNDCRV, t.WNDVALSY, c, t.IWNDCRV);
  if (t.WNDLAGR == 0) {
    const float W = std::sqrt(t.UWNDCRV * t.UWNDCRV + t.VWNDCRV * t.VWNDCRV);
    const float g = m.time.RAMP_FACTOR * t.RHOAIRWAT * W * WIND_DRAG_HSU(W, t.WNDDRAGCOEF);
    t.TAUXCRV = g * t.UWNDCRV;
    t.TAUYCRV = g * t.VWNDCRV;
  }
}

void PRESCURVE_INIT(Model& m) {
  MET_DEF& t = m.met;
  std::string dir, name, ext;
  FILEPARTS(t.PRESFILE, dir, name, ext);
  if (dir.empty() && !rtrim(m.tav.FLOWPATH).empty()) t.PRESFILE = rtrim(m.tav.FLOWPATH) + t.PRESFILE;
  if (!file_exists(native_path(t.PRESFILE)))
    DIAG_PRINT_ERROR("Could not find atmospheric pressure curve file: ", t.PRESFILE);
  if (ext == "xys") {
    READ_XYS(t.PRESFILE, t.NPRESCRV, t.PRESCRVTIMES, t.PRESVALS);
  } else if (ext == "tsd") {
    Array2<float> data;
    tsd_series(m, t.PRESFILE, 1, t.NPRESCRV, t.PRESCRVTIMES, data);
    t.PRESVALS.allocate(t.NPRESCRV);
    for (int k = 1; k <= t.NPRESCRV; ++k) t.PRESVALS(k) = data(k, 1);
  } else {
    DIAG_PRINT_ERROR("Invalid file format for pressure curve", t.PRESFILE);
  }
  PLAGR_CHECK_SERIES("pressure curve " + t.PRESFILE, t.NPRESCRV,
                     std::span<const float>(t.PRESCRVTIMES.data(), static_cast<std::size_t>(t.PRESCRVTIMES.size())));
  t.IPRESCRV = 1;
}

void PRESCURVE_VALUE(Model& m) {
  MET_DEF& t = m.met;
  const CurveWeights c = curve_weights(t.NPRESCRV, t.PRESCRVTIMES, m.time.SIM_TIME_HOURS, t.IPRESCRV);
  t.PRESCRV = curve_value(t.NPRESCRV, t.PRESVALS, c, t.IPRESCRV);
  t.PRESCRV_DETA = m.time.RAMP_FACTOR * (t.PRESAMB - t.PRESCRV) / (m.flow.RHOW * m.flow.GRAV);
}

void PRESCURVE_EVAL(Model& m) {
  PRESCURVE_VALUE(m);
  BND_PRESSURE_WSE_HOOK(m, m.met.PRESCRV_DETA);
}

void BND_PRESSURE_WSE_HOOK(Model& m, float deta) {
  // The boundary values of the step are fresh (BND_EVAL runs first in the step), so the
  // change is added once to every cell of the tidal and single water-level strings.
  BND_DEF& b = m.bnd;
  for (int s = 1; s <= b.NTHSTR; ++s)
    for (int j = 1; j <= b.TH_STR(s).NCELLS; ++j) b.TH_STR(s).WSEBND(j) += deta;
  for (int s = 1; s <= b.NHSTR; ++s)
    for (int j = 1; j <= b.H_STR(s).NCELLS; ++j) b.H_STR(s).WSEBND(j) += deta;
}
