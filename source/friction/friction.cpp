// Bottom and wall friction: defaults, card table, set-up, summary, evaluation and the
// bedform roughness drivers.
//
// The friction term of the momentum equations is the linearised bed stress
//   tau_b / rho = CMB Cf UELWC (u - us),
// with Cf the drag coefficient of the cell, UELWC the velocity scale of current and
// waves and CMB the bed-slope factor. The input gives Cf, Manning's n, a roughness height
// or a linear coefficient; the evaluation keeps the three descriptions consistent.
#include "friction/friction.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "friction/fric_lib.h"
#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/omp_team.h"

namespace {

constexpr float Z0_START = 1.0e-5f;   // roughness length of the dynamic input (m)
constexpr float KS_FLOOR = 1.0e-5f;   // least roughness height of an input (m)
constexpr float MANNING_HCAP = 10.0f; // depth cap of the Manning conversions (m)

// ---- Values of a card, read from its own line --------------------------------------


float card_real(CardStream& cards) { return CARD_REAL(cards); }

int card_int(CardStream& cards) { return CARD_INT(cards); }

std::string card_word(CardStream& cards) { return card_words(cards, 1)[0]; }

void card_onoff(CardStream& cards, bool& flag) {
  int status = 0;
  CARD_BOOLEAN(cards, flag, status);
}

void unknown_word_kept(CardStream& cards, const std::string& word) {
  DIAG_PRINT_WARNING("Invalid value for card: " + cards.CARDNAME, "  Value not recognised: " + word,
                     "  Setting kept");
}

// ---- The card table: each card with its aliases on one line ----------------------

using CardAction = void (*)(Model&, CardStream&);

struct FricCard {
  std::array<const char*, 6> names;  // the keyword and its aliases (unused entries null)
  CardAction act;
};

void set_dataset(Model& m, CardStream& cards, int kind) {
  FRIC_DEF& f = m.fric;
  CARD_DATASET(cards, m.geo.GRDFILE, m.tav.FLOWPATH, f.FRIC_DATASET_FILE, f.FRIC_DATASET_PATH);
  f.FRIC_INPUT_KIND = kind;
  f.FRIC_IS_CONSTANT = false;
  f.FRIC_INPUT_CARD = true;
}

void set_constant(Model& m, float value, int kind) {
  m.fric.FRIC_CONSTANT_VALUE = value;
  m.fric.FRIC_INPUT_KIND = kind;
  m.fric.FRIC_IS_CONSTANT = true;
  m.fric.FRIC_INPUT_CARD = true;
}

// A card of the bedform roughness predictors, which no step calls: read and kept, and
// named in the set-up's warning that it has no effect.
void bedform_card(Model& m, CardStream& cards) {
  std::vector<std::string>& names = m.fric.BEDFORM_CARDS;
  if (std::find(names.begin(), names.end(), cards.CARDNAME) == names.end()) names.push_back(cards.CARDNAME);
}

void roughness_method(Model& m, CardStream& cards) {
  struct Word {
    const char* word;
    int kind;
  };
  static constexpr Word words[] = {
      {"DYNAMIC", FRIC_KIND_DYNAMIC},    {"AUTOMATIC", FRIC_KIND_DYNAMIC},
      {"COEFFICIENT", FRIC_KIND_DRAG},   {"FRICTION_COEFFICIENT", FRIC_KIND_DRAG},
      {"MANNINGS", FRIC_KIND_MANNING},   {"ROUGHNESS", FRIC_KIND_ROUGHNESS},
      {"ROUGHNESS_HEIGHT", FRIC_KIND_ROUGHNESS}, {"HEIGHT", FRIC_KIND_ROUGHNESS},
      {"LINEAR_FRICTION_COEFFICIENT", FRIC_KIND_LINEAR},
  };
  const std::string w = card_word(cards);
  for (const Word& e : words)
    if (w == e.word) {
      m.fric.FRIC_INPUT_KIND = e.kind;
      m.fric.FRIC_INPUT_CARD = true;
      return;
    }
  DIAG_PRINT_ERROR("Invalid bottom roughness method", "  Card: " + cards.CARDNAME, "  Value: " + w);
}

// "RIPPLE_METHOD" and "TRANSPORT_ROUGHNESS_METHOD" both choose the ripple predictor.
void ripple_method(Model& m, CardStream& cards, bool van_rijn_allowed) {
  const std::string w = card_word(cards);
  int code = 0;
  if (w == "SOULSBY") code = 1;
  else if (w == "RAUDKIVI") code = 2;
  else if (w == "VAN_RIJN" && van_rijn_allowed) code = 3;
  else if (w == "SOULSBY_WHITEHOUSE" || w == "SOULSBY-WHITEHOUSE") code = 4;
  if (code == 0) DIAG_PRINT_ERROR("Invalid wave ripple method", "  Card: " + cards.CARDNAME, "  Value: " + w);
  m.fric.RIPPLE_METHOD_CODE = code;
  bedform_card(m, cards);
}

const FricCard FRIC_CARD_TABLE[] = {
    {{"USE_WALL_FRICTION_TERMS", "USE_WALL_FRICTION"},
     [](Model& m, CardStream& c) { card_onoff(c, m.fric.WALL_FRICTION); }},
    // A negative factor would make the walls drive the flow along them.
    {{"WALL_FRICTION_FACTOR"}, [](Model& m, CardStream& c) { m.fric.WALL_FRIC_FACTOR = CARD_REAL(c, 0.0f); }},
    {{"BOTTOM_ROUGHNESS_METHOD"}, roughness_method},
    {{"RIPPLE_METHOD"}, [](Model& m, CardStream& c) { ripple_method(m, c, true); }},
    {{"TRANSPORT_ROUGHNESS_METHOD"}, [](Model& m, CardStream& c) { ripple_method(m, c, false); }},
    {{"RIPPLE_ROUGHNESS_SCALE_FACTOR", "RIPPLE_ROUGHNESS_SCALING_FACTOR", "RIPPLE_ROUGH_SCALE_FACTOR"},
     [](Model& m, CardStream& c) {
       m.fric.RIPPLE_ROUGH_SCALE = card_real(c);
       bedform_card(m, c);
     }},
    {{"DUNE_ROUGHNESS_SCALE_FACTOR", "DUEN_ROUGHNESS_SCALING_FACTOR", "DUNE_ROUGH_SCALE_FACTOR"},
     [](Model& m, CardStream& c) {
       m.fric.DUNE_ROUGH_SCALE = card_real(c);
       bedform_card(m, c);
     }},
    {{"GRAIN_ROUGHNESS_SCALE_FACTOR", "GRAIN_ROUGHNESS_SCALING_FACTOR", "GRAIN_ROUGH_SCALE_FACTOR"},
     [](Model& m, CardStream& c) {
       m.fric.GRAIN_ROUGH_SCALE = card_real(c);
       bedform_card(m, c);
     }},
    {{"TRANSPORT_ROUGHNESS_SCALE_FACTOR", "TRANSPORT_ROUGHNESS_SCALING_FACTOR"},
     [](Model& m, CardStream& c) {
       m.fric.TRANSPORT_ROUGH_SCALE = card_real(c);
       bedform_card(m, c);
     }},
    {{"MANNINGS_N_DATASET", "MANNING_N_DATASET", "MANNINGS_DATASET", "MANNNING_DATASET"},
     [](Model& m, CardStream& c) { set_dataset(m, c, FRIC_KIND_MANNING); }},
    {{"MANNINGS_N_CONSTANT", "MANNINGS_N_VALUE"},
     [](Model& m, CardStream& c) { set_constant(m, CARD_REAL(c, 0.0f), FRIC_KIND_MANNING); }},
    {{"BOTTOM_FRICTION_COEF_DATASET", "BOTTOM_FRICTION_DATASET", "FRICTION_COEFFICIENT_DATASET"},
     [](Model& m, CardStream& c) { set_dataset(m, c, FRIC_KIND_DRAG); }},
    {{"BOTTOM_FRICTION_COEF_CONSTANT", "BOTTOM_FRICTION_CONSTANT", "FRICTION_COEFFICIENT_CONSTANT",
      "BOTTOM_FRICTION_COEF_VALUE", "BOTTOM_FRICTION_VALUE", "FRICTION_COEFFICIENT_VALUE"},
     [](Model& m, CardStream& c) { set_constant(m, CARD_REAL(c, 0.0f), FRIC_KIND_DRAG); }},
    {{"LINEAR_BOTTOM_FRICTION_COEF_CONSTANT", "LINEAR_FRICTION_COEF_CONSTANT"},
     [](Model& m, CardStream& c) { set_constant(m, CARD_REAL(c, 0.0f), FRIC_KIND_LINEAR); }},
    {{"ROUGHNESS_HEIGHT_DATASET", "ROUGHNESS_DATASET"},
     [](Model& m, CardStream& c) { set_dataset(m, c, FRIC_KIND_ROUGHNESS); }},
    {{"ROUGHNESS_HEIGHT_CONSTANT", "ROUGHNESS_CONSTANT", "ROUGHNESS_HEIGHT_VALUE", "ROUGHNESS_VALUE"},
     [](Model& m, CardStream& c) {
       float ks = 0.0f;
       int status = 0;
       CARD_SCALAR(c, "m", "m", ks, status);
       set_constant(m, ks, FRIC_KIND_ROUGHNESS);
     }},
    {{"BED_FRICTION_COEF"},
     [](Model& m, CardStream& c) {
       const int kind = card_int(c);
       if (kind < FRIC_KIND_DYNAMIC || kind > FRIC_KIND_LINEAR)
         DIAG_PRINT_ERROR("Invalid value for card: " + c.CARDNAME, "  Value: " + std::to_string(kind),
                          "  Bottom friction input must be 0 to 4");
       m.fric.FRIC_INPUT_KIND = kind;
       m.fric.FRIC_INPUT_CARD = true;
     }},
    {{"BOTTOM_FRICTION_INPUT"},
     [](Model& m, CardStream& c) {
       const std::string w = card_word(c);
       for (int k = 1; k <= 3; ++k)
         if (w == ABEDFRIC[k]) {
           m.fric.FRIC_INPUT_KIND = k;
           m.fric.FRIC_INPUT_CARD = true;
           return;
         }
       unknown_word_kept(c, w);
     }},
    {{"FLOW_BBL_STREAMING"}, [](Model& m, CardStream& c) { card_onoff(c, m.fric.BBL_STREAMING); }},
    {{"WAVE_BOTTOM_FRICTION_COEFFICIENT", "WAVE_BOTTOM_FRICTION_COEF"},
     [](Model& m, CardStream& c) { m.fric.WAVE_FRIC_COEF = CARD_REAL(c, 0.0f); }},
    {{"WAVE_CURRENT_MEAN_STRESS", "WAVE-CURRENT_MEAN_STRESS"},
     [](Model& m, CardStream& c) {
       const std::string w = card_word(c);
       for (int k = 1; k <= 7; ++k)
         if (w == AWAVCUR[k - 1]) {
           m.fric.WAVCUR_MEAN_MODEL = k;
           return;
         }
       unknown_word_kept(c, w);
     }},
    {{"BED_SLOPE_FRICTION_FACTOR", "BEDSLOPE_FRICTION_FACTOR"},
     [](Model& m, CardStream& c) { card_onoff(c, m.fric.BED_SLOPE_FRICTION); }},
};

// The cell arrays of the bedform state and roughness heights and their point values.
const std::pair<Array1<float> FRIC_DEF::*, float BEDFORM_POINT::*> BEDFORM_FIELDS[] = {
    {&FRIC_DEF::RIPHGT, &BEDFORM_POINT::RIPHGT},         {&FRIC_DEF::RIPLEN, &BEDFORM_POINT::RIPLEN},
    {&FRIC_DEF::RIPDIR, &BEDFORM_POINT::RIPDIR},         {&FRIC_DEF::MEGARIPHGT, &BEDFORM_POINT::MEGARIPHGT},
    {&FRIC_DEF::MEGARIPLEN, &BEDFORM_POINT::MEGARIPLEN}, {&FRIC_DEF::DUNEHGT, &BEDFORM_POINT::DUNEHGT},
    {&FRIC_DEF::DUNELEN, &BEDFORM_POINT::DUNELEN},       {&FRIC_DEF::RKSR, &BEDFORM_POINT::RKSR},
    {&FRIC_DEF::RKSMR, &BEDFORM_POINT::RKSMR},           {&FRIC_DEF::RKSD, &BEDFORM_POINT::RKSD},
    {&FRIC_DEF::RKSG, &BEDFORM_POINT::RKSG},             {&FRIC_DEF::RKSTC, &BEDFORM_POINT::RKSTC},
};


// ---- Set-up helpers ------------------------------------------------------------------

// Reads one friction input dataset into `field`; a failed read stops the run, and so
// does a negative value in an active cell.
void read_input_dataset(Model& m, Array1<float>& field) {
  const FRIC_DEF& f = m.fric;
  int status = 0;
  READSCALH5(m, f.FRIC_DATASET_FILE, f.FRIC_DATASET_PATH, field, status);
  if (status < 0) ROUGH_READ_ERROR_MSG(f.FRIC_DATASET_FILE, f.FRIC_DATASET_PATH);
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (field(i) < 0.0f)
      DIAG_PRINT_ERROR("Negative value in bottom friction dataset", "       File: " + f.FRIC_DATASET_FILE,
                       "       Path: " + f.FRIC_DATASET_PATH,
                       "       Cell: " + std::to_string(i) + "  Value: " + ld_real(field(i)));
}

}  // namespace

// ---- Defaults and cards -------------------------------------------------------------

void FRIC_DEFAULT(Model& m) {
  // Defaults run on a fresh block, before any set-up: the constant value (which the
  // defaults leave alone) is carried over, nothing else exists yet.
  const float constant = m.fric.FRIC_CONSTANT_VALUE;
  m.fric = FRIC_DEF{};
  m.fric.FRIC_CONSTANT_VALUE = constant;
}

bool FRIC_CARDS(Model& m, CardStream& cards) {
  const std::string& key = cards.CARDNAME;
  for (const FricCard& card : FRIC_CARD_TABLE)
    for (const char* name : card.names)
      if (name && key == name) {
        card.act(m, cards);
        return true;
      }
  return false;
}

// ---- Set-up ------------------------------------------------------------------------

void ROUGH_READ_ERROR_MSG(const std::string& AFILE, const std::string& APATH) {
  DIAG_PRINT_ERROR("Could not find roughness dataset ", "        File: " + rtrim(AFILE),
                   "        Path: " + rtrim(APATH), "  Check input files and restart");
}

namespace {

// What the run uses when no card sets the friction, or when the dynamic input or the
// bedform cards ask for the bedform roughness predictors, which no step calls.
void friction_warnings(const Model& m) {
  const FRIC_DEF& f = m.fric;
  const float cd = FRIC_CONV_LENGTH2DRAG(Z0_START, 10.0f);
  const std::string length = "  The bed roughness length is " + fmt_es(Z0_START, 9, 3) + " m in every cell";
  const std::string like = "  (the drag of a Manning n of" + fmt_f(FRIC_CONV_DRAG2MAN(m.flow.GRAV, cd, 10.0f, MANNING_HCAP), 6, 3) +
                           " at a depth of 10 m)";
  if (f.FRIC_INPUT_KIND == FRIC_KIND_DYNAMIC && !f.FRIC_INPUT_CARD)
    DIAG_PRINT_WARNING("No bottom friction card", length, like,
                       "  A card such as MANNINGS_N_CONSTANT sets the bottom friction");
  else if (f.FRIC_INPUT_KIND == FRIC_KIND_DYNAMIC)
    DIAG_PRINT_WARNING("Dynamic bottom friction: the bedform roughness predictors are not used", length, like);
  if (!f.BEDFORM_CARDS.empty()) {
    std::string names;
    for (const std::string& c : f.BEDFORM_CARDS) names += (names.empty() ? "  " : ", ") + c;
    DIAG_PRINT_WARNING("Bedform roughness cards have no effect:", names,
                       "  No step of the run calls the bedform roughness predictors");
  }
}

}  // namespace

void FRIC_INIT(Model& m) {
  FRIC_DEF& f = m.fric;
  const GEO_DEF& g = m.geo;
  const int kind = f.FRIC_INPUT_KIND;

  // Input checks after all cards: the last card of each kind has won by now.
  if (kind == FRIC_KIND_LINEAR && !f.FRIC_IS_CONSTANT)
    DIAG_PRINT_ERROR("Linear bottom friction must be spatially constant");
  if (f.FRIC_IS_CONSTANT && kind >= FRIC_KIND_DRAG && kind <= FRIC_KIND_LINEAR && f.FRIC_CONSTANT_VALUE < 0.0f)
    DIAG_PRINT_ERROR("Negative bottom friction value: " + ld_real(f.FRIC_CONSTANT_VALUE),
                     "  Friction values must be zero or positive");

  const int n = std::max(g.NCELLSD, 0);
  f.COEFMAN.allocate(n, 0.0f);
  f.CFRICT.allocate(n, 0.0f);
  f.Z0.allocate(n, Z0_START);
  f.UELWC.allocate(n, 0.0f);
  f.BSXY.allocate(n, 0.0f);
  f.BSVEL.allocate(n, 0.0f);
  // The implicit step uses the capped drag.
  if (RUNS_IMPLICIT_STEP(m.tav)) f.CBCFUWCAP.allocate(n, 0.0f);

  // The input field. Roughness heights are floored at KS_FLOOR and stored as the
  // roughness length ks/30 (Nikuradse); constants and datasets alike.
  const float s = f.FRIC_INPUT_SCALE;
  const float c = f.FRIC_CONSTANT_VALUE;
  if (f.FRIC_IS_CONSTANT) {
    if (kind == FRIC_KIND_DRAG) f.CFRICT.fill(s * c);
    if (kind == FRIC_KIND_MANNING) f.COEFMAN.fill(s * c);
    if (kind == FRIC_KIND_ROUGHNESS) f.Z0.fill(std::max(c, KS_FLOOR) / 30.0f * s);
  } else if (kind == FRIC_KIND_DRAG || kind == FRIC_KIND_MANNING || kind == FRIC_KIND_ROUGHNESS) {
    Array1<float>& field = kind == FRIC_KIND_DRAG ? f.CFRICT : kind == FRIC_KIND_MANNING ? f.COEFMAN : f.Z0;
    read_input_dataset(m, field);
    for (int i = 1; i <= n; ++i) {
      if (kind == FRIC_KIND_ROUGHNESS) field(i) = std::max(field(i), KS_FLOOR) / 30.0f;
      field(i) *= s;
    }
  }

  f.CMB.allocate(n, 1.0f);

  // Ghost cells take the input of their first active neighbour.
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      if (j >= 1 && j <= g.NCELLS) {
        f.CFRICT(i) = f.CFRICT(j);
        f.COEFMAN(i) = f.COEFMAN(j);
        f.Z0(i) = f.Z0(j);
        break;
      }
    }

  if (f.WAVCUR_MEAN_MODEL > WAVCUR_QUAD) FRIC_WAVCUR_INIT(f);

  friction_warnings(m);

  if (kind == FRIC_KIND_DYNAMIC) {
    for (const auto& [field, member] : BEDFORM_FIELDS) (f.*field).allocate(n, 0.0f);
    // Without sediment transport the grain sizes of the bedform predictors are one
    // value for the grid: the grain-size card (mm) or 0.2 mm.
    SED_DEF& sed = m.sed;
    if (!sed.CALC_SEDIMENT_TRANSPORT) {
      const float d50 = sed.CONSTANT_GRAIN_SPECIFIED ? sed.CONSTANT_GRAIN_SIZE / 1000.0f : 0.0002f;
      sed.D50.allocate(n, d50);
      sed.D90.allocate(n, 1.5f * d50);
    }
  }
}

// ---- Summary -----------------------------------------------------------------------

void FRIC_PRINT(Model& m) {
  const FRIC_DEF& f = m.fric;
  std::string dir, base, ext;
  FILEPARTS(f.FRIC_DATASET_FILE, dir, base, ext);
  const std::string shown = " " + rtrim(base) + "." + rtrim(ext);
  const std::string path = " " + rtrim(f.FRIC_DATASET_PATH);
  const float c = f.FRIC_CONSTANT_VALUE;

  std::vector<std::string> lines;
  lines.push_back("  Bottom and Wall Friction");
  switch (f.FRIC_INPUT_KIND) {
    case FRIC_KIND_LINEAR:
      // FRIC_INIT has refused linear friction that is not constant. The coefficient of
      // tau/rho = c h u is a rate: realistic values (1e-4 to 1e-3 1/s) in full.
      lines.push_back("    Constant Linear Friction Coeff: " + fmt_es(c, 10, 3) + " 1/s");
      break;
    case FRIC_KIND_DRAG:
    case FRIC_KIND_MANNING:
    case FRIC_KIND_ROUGHNESS: {
      // The constant (roughness heights in millimetres) or the dataset file and path.
      struct InputLines {
        const char *constant, *unit, *file, *path;
        float scale;
      };
      static const InputLines kinds[] = {
          {"    Constant Friction Coeff    ", " ", "    Friction Coeff File:       ", "    Friction Coeff Path:       ", 1.0f},
          {"    Constant Mannings N:       ", " ", "    Mannings N File:           ", "    Mannings N Path:           ", 1.0f},
          {"    Constant Roughness Height: ", " mm", "    Roughness Height File:     ", "    Roughness Height Path:     ",
           1000.0f},
      };
      const InputLines& k = kinds[f.FRIC_INPUT_KIND - FRIC_KIND_DRAG];
      if (f.FRIC_IS_CONSTANT) {
        lines.push_back(k.constant + fmt_f(k.scale * c, 6, 3) + k.unit);
      } else {
        lines.push_back(k.file + shown);
        lines.push_back(k.path + path);
      }
      break;
    }
    case FRIC_KIND_DYNAMIC:
      // No step calls the bedform roughness predictors: the run keeps the start value
      // of the roughness length in every cell.
      lines.push_back("    Bed Roughness Length:       " + fmt_es(Z0_START, 10, 3) + " m");
      lines.push_back("    Bedform roughness predictors: not used");
      break;
    default: break;
  }
  if (f.WALL_FRICTION) {
    lines.push_back("    Wall Friction:              ON");
    lines.push_back("    Wall Friction Factor:       " + fmt_f(f.WALL_FRIC_FACTOR, 6, 3));
  } else {
    lines.push_back("    Wall Friction:              OFF");
  }
  lines.push_back(std::string("    Bed-slope Friction Factor:  ") + (f.BED_SLOPE_FRICTION ? "ON" : "OFF"));
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE) {
    lines.push_back("    Wave-Current Mean Bottom Shear Stress Model: " + std::string(AWAVCUR[f.WAVCUR_MEAN_MODEL - 1]));
    if (f.WAVCUR_MEAN_MODEL == WAVCUR_QUAD)
      lines.push_back("      Wave Bottom Friction Coefficient:        " + fmt_f(f.WAVE_FRIC_COEF, 6, 3));
  }
  if (f.BBL_STREAMING) lines.push_back("    Bottom boundary layer streaming: ON");

  for (auto& l : lines) l = diag_trim_line(l);
  DiagFileHold hold;
  diag_write_screen(lines);
  diag_write_file(lines);
}

// ---- Evaluation --------------------------------------------------------------------

namespace {

// Wave fields on the flow grid exist when the run carries waves and the coupling has
// filled them.
bool waves_on(const Model& m) {
  return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && m.wavfl.WORB.size() >= m.geo.NCELLS &&
         m.wavfl.WORBREP.size() >= m.geo.NCELLS && m.wavfl.WPER.size() >= m.geo.NCELLS &&
         m.wavfl.WANG.size() >= m.geo.NCELLS;
}

// Wave direction (radians, atan2 convention) of cell i.
float wave_angle(const Model& m, int i) { return m.wavfl.WANG(i); }

// Velocity scale of the current step's velocities that linear friction divides by: the
// current speed relative to the wave mass flux, combined with the orbital velocity as
// in the quadratic model when waves are present.
float linear_velocity_scale(const Model& m, bool waves, int i) {
  const FLOW_DEF& fl = m.flow;
  if (!waves) return std::sqrt(fl.U(i) * fl.U(i) + fl.V(i) * fl.V(i));
  const float dx = fl.U(i) - fl.US(i), dy = fl.V(i) - fl.VS(i);
  const float uw = m.wavfl.WORB(i);
  return std::sqrt(m.fric.WAVE_FRIC_COEF * uw * uw + dx * dx + dy * dy);
}

}  // namespace

void FRIC_EVAL(Model& m) {
  FRIC_DEF& f = m.fric;
  FLOW_DEF& fl = m.flow;
  const GEO_DEF& g = m.geo;
  const int ncells = g.NCELLS;
  const int kind = f.FRIC_INPUT_KIND;
  const float grav = fl.GRAV, rho = fl.RHOW;
  const bool waves = waves_on(m);
  const bool slope = f.BED_SLOPE_FRICTION && m.sed.MORPH_ACTIVE;
  const float clin = f.FRIC_CONSTANT_VALUE;
  const int model = f.WAVCUR_MEAN_MODEL;
  int bounded_cells = 0;

#pragma omp parallel reduction(+ : bounded_cells) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Phase 1: the two friction descriptions the input does not give.
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      const float h = fl.H(i);
      bool bounded = false;
      switch (kind) {
        case FRIC_KIND_DYNAMIC:
        case FRIC_KIND_ROUGHNESS:
          f.CFRICT(i) = FRIC_CONV_LENGTH2DRAG(f.Z0(i), h, &bounded);
          f.COEFMAN(i) = FRIC_CONV_DRAG2MAN(grav, f.CFRICT(i), h, MANNING_HCAP);
          break;
        case FRIC_KIND_DRAG:
          f.COEFMAN(i) = FRIC_CONV_DRAG2MAN(grav, f.CFRICT(i), h, MANNING_HCAP);
          f.Z0(i) = FRIC_CONV_DRAG2LENGTH(f.CFRICT(i), h);
          break;
        case FRIC_KIND_MANNING:
          f.CFRICT(i) = FRIC_CONV_MAN2DRAG(grav, f.COEFMAN(i), h, MANNING_HCAP);
          f.Z0(i) = FRIC_CONV_DRAG2LENGTH(f.CFRICT(i), h);
          break;
        case FRIC_KIND_LINEAR: {
          // tau/rho = c_lin h u: the drag is formed from this evaluation's velocities,
          // so CFRICT UELWC = c_lin h wherever the velocity exceeds the floor.
          const float uwc = std::max(linear_velocity_scale(m, waves, i), FRIC_LINEAR_UMIN);
          f.CFRICT(i) = clin * std::max(h, 0.0f) / uwc;
          f.COEFMAN(i) = FRIC_CONV_DRAG2MAN(grav, f.CFRICT(i), h, h);
          f.Z0(i) = FRIC_CONV_DRAG2LENGTH(f.CFRICT(i), h);
          break;
        }
        default: break;
      }
      if (bounded) ++bounded_cells;
    }

    // Phase 2: bed-slope factor while the bed is moving.
    if (slope) {
#pragma omp for schedule(static)
      for (int i = 1; i <= ncells; ++i)
        f.CMB(i) = std::sqrt(1.0f + g.DZBX(i) * g.DZBX(i) + g.DZBY(i) * g.DZBY(i));
    }

    // Phase 3: bed stress and velocity scales.
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      const float u = fl.U(i), v = fl.V(i);
      if (!waves) {
        FRIC_CURMEAN_QUAD(rho, f.CFRICT(i), u, v, fl.UV(i), f.UELWC(i), f.BSXY(i), f.BSVEL(i));
        continue;
      }
      const float us = fl.US(i), vs = fl.VS(i);
      const float uwr = m.wavfl.WORBREP(i), per = m.wavfl.WPER(i);
      float& UV = fl.UV(i);
      switch (model) {
        case WAVCUR_QUAD:
          FRIC_WAVCURMEAN_QUAD(f, rho, f.CFRICT(i), u, v, us, vs, m.wavfl.WORB(i), UV, f.UELWC(i), f.BSXY(i),
                               f.BSVEL(i));
          continue;
        case WAVCUR_DATA2:
          FRIC_WAVCURMEAN_DATA2(rho, f.CFRICT(i), f.Z0(i), u, v, us, vs, uwr, per, UV, f.UELWC(i), f.BSXY(i));
          break;
        case WAVCUR_DATA13:
          FRIC_WAVCURMEAN_DATA13(f, rho, f.CFRICT(i), f.Z0(i), u, v, us, vs, uwr, per, wave_angle(m, i), UV,
                                 f.UELWC(i), f.BSXY(i));
          break;
        case WAVCUR_HT91:
          FRIC_WAVCURMEAN_HT91(f, rho, fl.H(i), f.Z0(i), u, v, us, vs, uwr, per, wave_angle(m, i), UV, f.UELWC(i),
                               f.BSXY(i));
          break;
        default:  // F84, DSK88, GM79: one computation on the loaded table
          FRIC_WAVCURMEAN_F84(f, rho, f.CFRICT(i), f.Z0(i), u, v, us, vs, uwr, per, wave_angle(m, i), UV,
                              f.UELWC(i), f.BSXY(i));
          break;
      }
      f.BSVEL(i) = std::sqrt(f.BSXY(i) / rho + 1.0e-15f);
    }
  }

  if (bounded_cells > 0 && !f.LOGLAW_BOUND_WARNED) {
    f.LOGLAW_BOUND_WARNED = true;
    DIAG_PRINT_WARNING("Bottom roughness too large for the water depth in " + std::to_string(bounded_cells) +
                           " cells",
                       "  The log-law drag coefficient is limited to " + fmt_f(FRIC_LOGLAW_CD_MAX, 5, 2),
                       "  This warning is given once");
  }
}

float FRIC_BED(Model& m, float h, float Cf, float z0, float u, float v, float us, float vs, float Uw, float Uwr,
               float T, float thw) {
  const FRIC_DEF& f = m.fric;
  const float rho = m.flow.RHOW;
  float UV = 0.0f, UELWC = 0.0f, BSXY = 0.0f;
  switch (f.WAVCUR_MEAN_MODEL) {
    case WAVCUR_QUAD: {
      const float dx = u - us, dy = v - vs;
      UELWC = std::sqrt(f.WAVE_FRIC_COEF * Uw * Uw + dx * dx + dy * dy);
      break;
    }
    case WAVCUR_DATA2: FRIC_WAVCURMEAN_DATA2(rho, Cf, z0, u, v, us, vs, Uwr, T, UV, UELWC, BSXY); break;
    case WAVCUR_DATA13: FRIC_WAVCURMEAN_DATA13(f, rho, Cf, z0, u, v, us, vs, Uwr, T, thw, UV, UELWC, BSXY); break;
    case WAVCUR_HT91: FRIC_WAVCURMEAN_HT91(f, rho, h, z0, u, v, us, vs, Uwr, T, thw, UV, UELWC, BSXY); break;
    default: FRIC_WAVCURMEAN_F84(f, rho, Cf, z0, u, v, us, vs, Uwr, T, thw, UV, UELWC, BSXY); break;
  }
  return Cf * UELWC;
}

// ---- Bedform roughness driver ----------------------------------------------------------


void FRIC_ROUGH_EVAL(Model& m) {
  FRIC_DEF& f = m.fric;
  const FLOW_DEF& fl = m.flow;
  const bool waves = waves_on(m);
  const float dt = m.time.STEP_DT_SP;
  // The bedform arrays and grain sizes exist for the dynamic input only.
  if (f.RIPHGT.size() < m.geo.NCELLS || m.sed.D50.size() < m.geo.NCELLS) return;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const float uw = waves ? m.wavfl.WORBREP(i) : 0.0f;
    const float per = waves ? m.wavfl.WPER(i) : 8.0f;
    const float dir = waves ? wave_angle(m, i) : 0.0f;
    BEDFORM_POINT b;
    for (const auto& [field, member] : BEDFORM_FIELDS) b.*member = (f.*field)(i);
    FRIC_ROUGHNESS(f, fl.GRAV, m.sed.SEDIMENT_DENSITY, m.sed.D50(i), m.sed.D90(i), fl.RHOW, fl.VISKIN, fl.H(i),
                   fl.UV(i), uw, per, dir, std::sqrt(m.geo.AREAP(i)), dt, b);
    for (const auto& [field, member] : BEDFORM_FIELDS) (f.*field)(i) = b.*member;
    f.Z0(i) = (b.RKSR + b.RKSMR + b.RKSD + b.RKSG + b.RKSTC) / 30.0f;
  }
}
