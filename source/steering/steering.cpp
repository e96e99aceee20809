// Coupling defaults and the coupling cards.
#include "steering/steering.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/fileparts.h"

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

}  // namespace

void STEERING_DEFAULT(Model& m) {
  m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  m.tav.FLOWFLAG = false;
  m.tav.WAVEFLAG = false;
  m.tav.FLOWPATH.clear();
  m.tav.WAVEPATH.clear();
  m.steer.STEER_INTERVAL = -1.0f;
  m.steer.FLWAV_WSE = 3;
  m.steer.FLWAV_VEL = 1;
  m.steer.FLWAV_ZB = 1;
}

bool STEERING_CARDS(Model& m, CardStream& cards) {
  const std::string& card = cards.CARDNAME;
  STEER_DEF& s = m.steer;
  if (CARD_IS_ONE_OF(card, {"TAV-WAVE_SIM_FILE", "TAV_WAVE_SIM_FILE", "TAVWAVE_SIM_FILE", "WAVE_SIM_FILE"})) {
    // The simulation file is "<name>.sim" whatever extension the card gives.
    const std::string name = resolve_card_file(m.tav.FLOWPATH, card_words(cards, 1)[0]);
    std::string ext;
    FILEPARTS(name, m.tav.WAVEPATH, m.tav.WAVENAME, ext);
    m.tav.WAVEFILE = m.tav.WAVENAME + ".sim";
    m.tav.WAVEFLAG = true;
    m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"STEERING_INTERVAL", "TAV-STEERING_INTERVAL"})) {
    int status = 0;
    CARD_SCALAR(cards, "hrs", "sec", s.STEER_INTERVAL, status);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_WATER_LEVEL", "FLOW-TO-WAVE_WATER_LEVEL", "FLOW_TO_WAVE_WATER_LEVEL",
                    "FLOW-TO-WAVE_WATER_ELEVATION", "FLOW_TO_WAVE_WATER_ELEVATION"})) {
    s.FLWAV_WSE = wse_method(card_words(cards, 1)[0]);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_CURRENT_VELOCITY", "FLOW-TO-WAVE_CURRENT_VELOCITY", "FLOW_TO_WAVE_CURRENT_VELOCITY"})) {
    s.FLWAV_VEL = vel_method(card_words(cards, 1)[0]);
    return true;
  }
  if (CARD_IS_ONE_OF(card, {"WAVE_BED_ELEVATION", "FLOW-TO-WAVE_BED_ELEVATION", "FLOW_TO_WAVE_BED_ELEVATION",
                    "WAVE_WATER_DEPTH", "FLOW-TO-WAVE_WATER_DEPTH", "FLOW_TO_WAVE_WATER_DEPTH",
                    "FLOW_TO_WAVE_DEPTH"})) {
    s.FLWAV_ZB = zb_method(card_words(cards, 1)[0], s.FLWAV_ZB);
    return true;
  }
  // Wave dataset cards: a file word (not kept) and the dataset path; the run reads its
  // wave fields from datasets.
  std::string* dataset = nullptr;
  if (card == "WAVE_RSTRESS_DATASET") dataset = &s.WAVE_RSTRESS_PATH;
  if (card == "WAVE_HEIGHT_DATASET") dataset = &s.WAVE_HEIGHT_PATH;
  if (card == "WAVE_PERIOD_DATASET") dataset = &s.WAVE_PERIOD_PATH;
  if (card == "WAVE_DIRECTION_DATASET") dataset = &s.WAVE_DIRECTION_PATH;
  if (card == "WAVE_DISS_DATASET") dataset = &s.WAVE_DISS_PATH;
  if (dataset) {
    *dataset = card_words(cards, 2)[1];
    m.tav.noptset = RUNMODE_FLOW_WAVE_DATASETS;
    m.tav.WAVEFLAG = true;
    return true;
  }
  return false;
}
