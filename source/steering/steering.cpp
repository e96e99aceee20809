// Coupling defaults and the coupling cards.
#include "steering/steering.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Character k (1-based) of a method word, blank beyond its end.
char word_char(const std::string& w, std::size_t k) { return w.size() >= k ? w[k - 1] : ' '; }

// Water level: "1" or "N..." none (0), "L..." the flow's level (1), "3" or a word whose
// sixth character is "_" the flow's level with the tide change (3), else the tide (2).
int wse_method(const std::string& w) {
  const char c1 = word_char(w, 1);
  if (c1 == '1' || c1 == 'N' || c1 == 'n') return 0;
  if (c1 == 'L') return 1;
  if (c1 == '3' || word_char(w, 6) == '_') return 3;
  return 2;
}

// Current: "1" or "N..." none (0), else the flow's velocities (1).
int vel_method(const std::string& w) {
  const char c1 = word_char(w, 1);
  return (c1 == '1' || c1 == 'N' || c1 == 'n') ? 0 : 1;
}

// Bed: by the first character; an unknown word keeps the method.
int zb_method(const std::string& w, int current) {
  switch (word_char(w, 1)) {
    case '0': case 'N': case 'n': return 0;
    case '1': case 'L': case 'l': return 1;
    case '2': case 'C': case 'c': return 2;
    case '3': case 'I': case 'i': return 3;
    default: return current;
  }
}

constexpr const char* WSE_NAMES[] = {"none", "the flow's water level", "the tide",
                                     "the flow's water level with the change of the tide"};
constexpr const char* VEL_NAMES[] = {"none", "the flow's current"};
constexpr const char* ZB_NAMES[] = {"the wave grid's own bed", "the flow's bed",
                                    "the wave grid's bed with the change of the flow's bed",
                                    "the third bed transfer"};

// Old card files number the methods by digits that do not always match the method they
// select ("1" gives no water level): the digit rule stays, and a digit that selects
// another method than its own number is said.
void warn_digit(const CardStream& cards, const std::string& word, int method, const char* what,
                const char* const names[]) {
  const char c1 = word_char(word, 1);
  if (c1 < '0' || c1 > '9' || c1 - '0' == method) return;
  DIAG_PRINT_WARNING(rtrim(cards.CARDNAME) + " " + word + " selects " + what + " method " + fmt_i0(method) + ": " +
                         names[method],
                     "  The value is read by its first character, not as the method's number");
}

// An extrapolation distance: the extension weight falls to 0 at the distance, so a
// card giving 0 m or less would leave it undefined, and no distance on the earth is
// longer than half its circumference; the run stops naming the card.
void check_distance(CardStream& cards, float d) {
  if (d > 0.0f && d <= 2.0e7f) return;
  DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(cards.current_line()),
                   "  The extrapolation distance must be above 0 m and at most 2e7 m", card_where(cards));
}

// A smoothing count: an integer, brought into 0..10 with a warning naming the card.
int smoothing_count(CardStream& cards) { return card_limit(cards, CARD_INT(cards), 0, 10); }

}  // namespace

void STEERING_DEFAULT(Model& m) {
  m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  m.tav.FLOWFLAG = false;
  m.tav.WAVEFLAG = false;
  m.tav.FLOWPATH.clear();
  m.tav.WAVEPATH.clear();
  STEER_DEF& s = m.steer;
  s.STEER_INTERVAL = -1.0f;
  s.WAVE_TIME_INTERP = true;
  s.FLWAV_WSE = 3;
  s.FLWAV_VEL = 1;
  s.FLWAV_ZB = 1;
  s.FLWAV_EXTRAP_MODE = s.WAVFL_EXTRAP_MODE = 2;
  s.FLWAV_EXTRAP_DIST = s.WAVFL_EXTRAP_DIST = 0.0f;
  s.NSMOOTH_STRESS = 1;
  s.NSMOOTH_BREAK = 3;
  s.NSMOOTH_DISS = 3;
  s.NSMOOTH_PERIOD = 4;
  s.WAVE_DISS_MIN = 0.001f;
  s.STEER_COUNT = 0;
}

bool STEERING_CARDS(Model& m, CardStream& cards) {
  const std::string& card = cards.CARDNAME;
  STEER_DEF& s = m.steer;
  TAV_DEF& t = m.tav;
  if (CARD_IS_ONE_OF(card, {"TAV-WAVE_SIM_FILE", "TAV_WAVE_SIM_FILE", "TAVWAVE_SIM_FILE", "WAVE_SIM_FILE"})) {
    // The simulation file is "<name>.sim" whatever extension the card gives.
    const std::string name = resolve_card_file(t.FLOWPATH, card_words(cards, 1)[0]);
    std::string ext;
    FILEPARTS(name, t.WAVEPATH, t.WAVENAME, ext);
    t.WAVEFILE = t.WAVENAME + ".sim";
    t.WAVEFLAG = true;
    t.noptset = RUNMODE_FLOW_WAVE_INLINE;
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"STEERING_INTERVAL", "TAV-STEERING_INTERVAL"})) {
    int status = 0;
    CARD_SCALAR(cards, "hrs", "sec", s.STEER_INTERVAL, status);
    if (!(s.STEER_INTERVAL > 0.0f))
      DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(cards.current_line()),
                       "  The steering interval must be greater than zero", card_where(cards));
    t.WAVEFLAG = true;
    return true;
  }
  if (card == "TEMPORAL_WAVE_INTERPOLATION") {
    int status = 0;
    CARD_BOOLEAN(cards, s.WAVE_TIME_INTERP, status);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_WATER_LEVEL", "FLOW-TO-WAVE_WATER_LEVEL", "FLOW_TO_WAVE_WATER_LEVEL",
                            "FLOW-TO-WAVE_WATER_ELEVATION", "FLOW_TO_WAVE_WATER_ELEVATION"})) {
    const std::string word = card_words(cards, 1)[0];
    s.FLWAV_WSE = wse_method(word);
    warn_digit(cards, word, s.FLWAV_WSE, "water level", WSE_NAMES);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_CURRENT_VELOCITY", "FLOW-TO-WAVE_CURRENT_VELOCITY", "FLOW_TO_WAVE_CURRENT_VELOCITY"})) {
    const std::string word = card_words(cards, 1)[0];
    s.FLWAV_VEL = vel_method(word);
    warn_digit(cards, word, s.FLWAV_VEL, "current", VEL_NAMES);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_BED_ELEVATION", "FLOW-TO-WAVE_BED_ELEVATION", "FLOW_TO_WAVE_BED_ELEVATION",
                            "WAVE_WATER_DEPTH", "FLOW-TO-WAVE_WATER_DEPTH", "FLOW_TO_WAVE_WATER_DEPTH",
                            "FLOW_TO_WAVE_DEPTH"})) {
    const std::string word = card_words(cards, 1)[0];
    s.FLWAV_ZB = zb_method(word, s.FLWAV_ZB);
    if (s.FLWAV_ZB >= 0 && s.FLWAV_ZB <= 3) warn_digit(cards, word, s.FLWAV_ZB, "bed", ZB_NAMES);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"FLOW_EXTRAPOLATION_DISTANCE", "FLOW_TO_WAVE_EXTRAPOLATION_DISTANCE",
                            "FLOW-TO-WAVE_EXTRAPOLATION_DISTANCE"})) {
    int status = 0;
    CARD_SCALAR(cards, "m", "m", s.FLWAV_EXTRAP_DIST, status);
    check_distance(cards, s.FLWAV_EXTRAP_DIST);
    s.FLWAV_EXTRAP_MODE = 1;
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_EXTRAPOLATION_DISTANCE", "WAVE_TO_FLOW_EXTRAPOLATION_DISTANCE",
                            "WAVE-TO-FLOW_EXTRAPOLATION_DISTANCE"})) {
    int status = 0;
    CARD_SCALAR(cards, "m", "m", s.WAVFL_EXTRAP_DIST, status);
    check_distance(cards, s.WAVFL_EXTRAP_DIST);
    s.WAVFL_EXTRAP_MODE = 1;
    return true;
  }
  // Wave dataset cards: a file word and the dataset path; the run reads its wave fields
  // from datasets.
  const struct {
    const char* card;
    std::string STEER_DEF::*file;
    std::string STEER_DEF::*path;
  } datasets[] = {
      {"WAVE_RSTRESS_DATASET", &STEER_DEF::WAVE_RSTRESS_FILE, &STEER_DEF::WAVE_RSTRESS_PATH},
      {"WAVE_HEIGHT_DATASET", &STEER_DEF::WAVE_HEIGHT_FILE, &STEER_DEF::WAVE_HEIGHT_PATH},
      {"WAVE_PERIOD_DATASET", &STEER_DEF::WAVE_PERIOD_FILE, &STEER_DEF::WAVE_PERIOD_PATH},
      {"WAVE_DIRECTION_DATASET", &STEER_DEF::WAVE_DIRECTION_FILE, &STEER_DEF::WAVE_DIRECTION_PATH},
      {"WAVE_DISS_DATASET", &STEER_DEF::WAVE_DISS_FILE, &STEER_DEF::WAVE_DISS_PATH},
  };
  for (const auto& d : datasets) {
    if (card != d.card) continue;
    const std::vector<std::string> words = card_words(cards, 2);
    // The records are read from the file the card names, found as card file names are.
    s.*d.file = resolve_card_file(t.FLOWPATH, words[0]);
    s.*d.path = words[1];
    t.noptset = RUNMODE_FLOW_WAVE_DATASETS;
    t.WAVEFLAG = true;
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_BREAKING_SMOOTHING_ITERATIONS", "WAVE_BREAKING_SMOOTHING_ITER",
                            "WAVE_BREAKING_SMOOTH_ITER"})) {
    s.NSMOOTH_BREAK = smoothing_count(cards);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_DISSIPATION_SMOOTHING_ITERATIONS", "WAVE_DISSIPATION_SMOOTHING_ITER",
                            "WAVE_DISSIPATION_SMOOTH_ITER"})) {
    s.NSMOOTH_DISS = smoothing_count(cards);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_STRESSES_SMOOTHING_ITERATIONS", "WAVE_STRESS_SMOOTHING_ITERATIONS",
                            "WAVE_STRESSES_SMOOTHING_ITER", "WAVE_STRESSES_SMOOTH_ITER", "WAVE_STRESS_SMOOTH_ITER"})) {
    s.NSMOOTH_STRESS = smoothing_count(cards);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_PERIOD_SMOOTHING_ITERATIONS", "WAVE_PERIOD_SMOOTHING_ITER",
                            "WAVE_PERIOD_SMOOTH_ITER"})) {
    s.NSMOOTH_PERIOD = smoothing_count(cards);
    return true;
  }
  return false;
}
