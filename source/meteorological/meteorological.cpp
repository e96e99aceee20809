// Meteorological forcing: rainfall and evaporation cards, the record file and the mean
// rates of a time step.
#include "meteorological/meteorological.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "main/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// Card words of the rain forcing, each card with its aliases.
constexpr std::string_view RAINEVAP_FILE_CARDS[] = {"RAIN_EVAP_INPUT_CURVE", "PRECIP_EVAP_INPUT_CURVE",
                                                    "RAIN_EVAP_CURVE", "PRECIP_EVAP_CURVE"};
constexpr std::string_view RAIN_FILE_CARDS[] = {"RAIN_INPUT_CURVE", "PRECIPITATION_INPUT_CURVE", "RAIN_CURVE",
                                                "PRECIPITATION_CURVE"};
constexpr std::string_view EVAP_FILE_CARDS[] = {"EVAP_INPUT_CURVE", "EVAPORATION_INPUT_CURVE", "EVAP_CURVE",
                                                "EVAPORATION_CURVE"};
constexpr std::string_view RAIN_VALUE_CARDS[] = {"RAIN_VALUE", "RAIN", "RAIN_CONSTANT", "PRECIPITATION_CONSTANT",
                                                 "PRECIPITATION_VALUE"};
constexpr std::string_view EVAP_VALUE_CARDS[] = {"EVAPORATION_VALUE", "EVAPORATION", "EVAPORATION_CONSTANT"};

template <std::size_t N>
bool one_of(const std::string& word, const std::string_view (&cards)[N]) {
  return std::find(std::begin(cards), std::end(cards), word) != std::end(cards);
}

constexpr double HOUR = 3600.0;

}  // namespace

void MET_DEFAULT(Model& m) {
  MET_DEF& t = m.met;
  t.PRECIPEVAP = false;
  t.RAINRATE = t.EVAPRATE = 0.0f;
  t.RAINCLOCK = 0.0f;
  t.RAINEVAPFILE.clear();
  t.RAINFILE.clear();
  t.EVAPFILE.clear();
  t.NRAINREC = 0;
  t.RAINREC_HELD = false;
  t.RAIN_DEPTH_STEP = t.EVAP_DEPTH_STEP = 0.0f;
}

bool MET_CARDS(Model& m, CardStream& cards) {
  MET_DEF& t = m.met;
  const std::string& c = cards.CARDNAME;
  int status = 0;
  if (one_of(c, RAINEVAP_FILE_CARDS)) {
    t.RAINEVAPFILE = resolve_card_file(m.tav.FLOWPATH, card_words(cards, 1).front());
  } else if (one_of(c, RAIN_FILE_CARDS)) {
    t.RAINFILE = card_words(cards, 1).front();
  } else if (one_of(c, EVAP_FILE_CARDS)) {
    t.EVAPFILE = card_words(cards, 1).front();
  } else if (one_of(c, RAIN_VALUE_CARDS)) {
    CARD_SCALAR(cards, "m/hr", "m/hr", t.RAINRATE, status);
  } else if (one_of(c, EVAP_VALUE_CARDS)) {
    CARD_SCALAR(cards, "m/hr", "m/hr", t.EVAPRATE, status);
  } else {
    return false;
  }
  t.PRECIPEVAP = true;
  return true;
}

void MET_INIT(Model& m) {
  MET_DEF& t = m.met;
  t.RAINCLOCK = 0.0f;
  t.RAINREC_HELD = false;
  t.NRAINREC = 0;
  // Without a record file the constant rates of the cards hold for the whole run.
  if (!t.PRECIPEVAP || t.RAINEVAPFILE.empty()) return;

  const std::string& file = t.RAINEVAPFILE;
  std::ifstream in(file);
  if (!in) DIAG_PRINT_ERROR("Could not open the rainfall/evaporation file: " + file);
  std::string line;
  std::getline(in, line);  // header
  std::vector<float> rain, evap;
  int record = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t,") == std::string::npos) continue;
    ++record;
    FreeReader rd(line);
    float r = 0.0f, e = 0.0f;
    if (!rd.read(r) || !rd.read(e) || !std::isfinite(r) || !std::isfinite(e))
      DIAG_PRINT_ERROR("Invalid record in the rainfall/evaporation file: " + file,
                       "  Record " + fmt_i0(record) + ": " + line, "  Expected the rain and evaporation rates (m/hr)");
    rain.push_back(r);
    evap.push_back(e);
  }
  if (rain.empty())
    DIAG_PRINT_ERROR("Could not read the rainfall/evaporation file: " + file, "  The file holds no record");
  t.NRAINREC = static_cast<int>(rain.size());
  t.RAINREC.allocate(t.NRAINREC, 0.0f);
  t.EVAPREC.allocate(t.NRAINREC, 0.0f);
  for (int n = 1; n <= t.NRAINREC; ++n) {
    t.RAINREC(n) = rain[n - 1];
    t.EVAPREC(n) = evap[n - 1];
  }
  t.RAINRATE = t.RAINREC(1);
  t.EVAPRATE = t.EVAPREC(1);
}

void MET_PRINT(Model& m) {
  const MET_DEF& t = m.met;
  if (!t.PRECIPEVAP) return;
  DiagFileHold hold;
  diag_write_line("");
  diag_write_line("Precipitation/Evaporation:      ON");
  if (!t.RAINEVAPFILE.empty()) {
    diag_write_line("  File:                      " + std::string(" ") + t.RAINEVAPFILE);
  } else {
    diag_write_line("  Precipitation:          " + fmt_f(t.RAINRATE, 10, 2) + " m/hr");
    diag_write_line("  Evaporation:            " + fmt_f(t.EVAPRATE, 10, 2) + " m/hr");
  }
}

void RAINEVAP_RATES(Model& m, double t0, double t1, float& rain, float& evap) {
  MET_DEF& t = m.met;
  if (t.NRAINREC == 0) {
    rain = t.RAINRATE;
    evap = t.EVAPRATE;
    return;
  }
  // Hour n covers [(n-1) 3600, n 3600) s after the start; sum each record over its
  // share of the interval.
  double sr = 0.0, se = 0.0;
  const double len = t1 - t0;
  for (double a = t0; a < t1;) {
    const double h = std::floor(a / HOUR);
    const double b = std::min(t1, (h + 1.0) * HOUR);
    int n = static_cast<int>(h) + 1;
    if (n > t.NRAINREC) {
      if (!t.RAINREC_HELD)
        DIAG_PRINT_WARNING("End of the rainfall/evaporation file reached: " + t.RAINEVAPFILE,
                           "  The rates of its last record (hour " + fmt_i0(t.NRAINREC) + ") are held");
      t.RAINREC_HELD = true;
      n = t.NRAINREC;
    }
    n = std::max(n, 1);
    sr += (b - a) * t.RAINREC(n);
    se += (b - a) * t.EVAPREC(n);
    a = b;
  }
  rain = static_cast<float>(sr / len);
  evap = static_cast<float>(se / len);
}
