// Sediment transport: defaults and the card reader.
//
// SED_CARDS is one table of every card with its aliases, in the order they are tried;
// the percentile-dataset cards "Dnn_DATASET" and "CUSTOM_DATASET" are tested after it.
// List cards take their values from their own line; their counts are checked before
// any record is made.
#include "sediment/sediment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "schemes/scalar_transport.h"
#include "sediment/sed_cards_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/math_lib.h"

namespace {

using SedCardFn = std::function<void(Model&, CardStream&)>;
struct SedCard {
  std::vector<std::string_view> words;
  SedCardFn read;
};

// ---- Value readers ----

float number(CardStream& c) { return CARD_REAL(c); }
float scalar(CardStream& c, const char* unit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(c, unit, unit, v, status);
  return v;
}
float scalar(CardStream& c, const char* defunit, const char* intunit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(c, defunit, intunit, v, status);
  return v;
}
void flag(CardStream& c, bool& f) {
  int status = 0;
  CARD_BOOLEAN(c, f, status);
}
std::string word(CardStream& c) { return sed_card_word(c); }
std::string num_text(float v) { return ld_real(v); }

// ---- Cards with more to them than a value ----

// "SEDIMENT_DENSITY": no grain is denser than osmium, the densest of the elements
// (22590 kg/m^3; gold 19300, the heaviest common minerals below 8000). The bound below,
// the density of the water, is held at set-up, once the water's card is read.
constexpr float SEDIMENT_DENSITY_MAX = 22600.0f;  // kg/m^3
void sediment_density(Model& m, CardStream& c) {
  const float rho = scalar(c, "kg/m^3");
  card_check_finite(c, rho);
  if (rho > SEDIMENT_DENSITY_MAX)
    DIAG_PRINT_ERROR("The sediment is denser than any grain: SEDIMENT_DENSITY " + ld_value(rho) + " kg/m^3",
                     "  Allowed: at most " + ld_value(SEDIMENT_DENSITY_MAX) +
                         " kg/m^3, that of osmium, the densest element (quartz sand: 2650 kg/m^3)",
                     card_where(c));
  m.sed.SEDIMENT_DENSITY = rho;
  m.sed.SEDIMENT_DENSITY_CARD = card_where(c);
}

// "SED_TRAN_FORMULATION": WATANABE and LUND_VORK select the EXNER model with their own
// capacity formula; A-D is refused by the implicit step. An explicit run takes the card
// in its own card pass, where A-D is one of its single-size formulations.
void model_selection(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const std::string w = word(c);
  // "COHES" is a formulation of the explicit step alone, which its own card pass takes.
  const int k = !RUNS_IMPLICIT_STEP(m.tav) && rtrim(w) == "COHES"
                    ? s.ISEDMODEL
                    : sed_card_choice(c, ASEDMODEL, 1, 5, w, 3, s.ISEDMODEL);
  if (k == 2) {
    if (RUNS_IMPLICIT_STEP(m.tav)) DIAG_PRINT_ERROR("A-D model is currently not supported in the inline model");
    return;  // the sediment component's own model stays as it is
  }
  if (k == 5) s.ICAPAC = 2;
  if (k == 4) s.ICAPAC = 3;
  s.ISEDMODEL = k > 3 ? 3 : k;
}

void morph_accel(Model& m, CardStream& c) {
  const float v = number(c);
  if (v < 0.0f || (v > 1.0e-6f && v < 0.999999f))
    DIAG_PRINT_ERROR("Invalid value for morphologic acceleration factor", "  Must be larger than 1.0 or equal to 0.0");
  if (v > 30.0f) DIAG_PRINT_WARNING("Morphologic acceleration factor set above", "   the recommended upper limit of 30");
  m.sed.MORPH_ACCEL_FACTOR = v;
}

void porosity(Model& m, CardStream& c) {
  const float v = number(c);
  // The solid fraction 1 - p divides the bed change.
  if (!(v >= 0.0f && v < 1.0f)) sed_card_error(c, "The porosity must be 0 or more and below 1");
  if (v < 0.3f)
    DIAG_PRINT_WARNING("Extremely low sediment porosity specified", "  Porosity: " + num_text(v),
                       "  Consider using a larger value", "  Note: The sediment porosity is not a calibration parameter");
  if (v > 0.46f)
    DIAG_PRINT_WARNING("Extremely high sediment porosity specified", "  Porosity: " + num_text(v),
                       "  Note: The sediment porosity is not a calibration parameter");
  m.sed.SEDIMENT_POROSITY = v;
}

void corey(Model& m, CardStream& c) {
  const float v = number(c);
  if (v < 0.3f) DIAG_PRINT_WARNING("Relatively small Corey shape factor specified", "  Corey Shape Factor: " + num_text(v));
  if (v > 1.0f) DIAG_PRINT_WARNING("Corey shape factor cannot be greater than 1.0", "  Setting to 1.0");
  m.sed.SEDIMENT_COREY_SHAPE_FACTOR = std::clamp(v, 0.1f, 1.0f);
}

// The three grain-size cards: one class and one layer of the given size.
enum class GrainCard { CONSTANT, SEDIMENT, TRANSPORT };
void grain_size(Model& m, CardStream& c, GrainCard kind) {
  SED_DEF& s = m.sed;
  const float d = scalar(c, "mm");
  sed_card_check_diameter(c, d, "grain size");
  s.CONSTANT_GRAIN_SIZE = d;
  s.NSED = 1;
  s.NLAY = 1;
  SEDCLASS_RESIZE(m);
  BEDLAY_RESIZE(m);
  s.SEDCLASS(1).DIAMETER = d;
  s.SINGLE_GRAIN_SIZE = true;
  switch (kind) {
    case GrainCard::CONSTANT:
      s.CONSTANT_GRAIN_SPECIFIED = true;
      s.VARIABLE_D50 = false;
      s.D50_FROM_DATASET = false;
      break;
    case GrainCard::SEDIMENT:
      s.VARIABLE_D50 = false;
      break;
    case GrainCard::TRANSPORT:
      s.TRANSPORT_GRAIN_SPECIFIED = true;
      s.VARIABLE_D50 = true;
      s.D50_FROM_DATASET = false;
      break;
  }
}

void total_load_constant(Model& m, CardStream& c) {
  float v = number(c);
  if (v > 1.0f) {
    DIAG_PRINT_WARNING("Total-load correction factor set larger than 1.0", "  Limiting to 1.0");
    v = 1.0f;
  } else if (v < 0.01f) {
    DIAG_PRINT_WARNING("Total-load correction factor set to unrealistically ", "  small value lower than 0.01",
                       "  Limiting to 0.01");
    v = 0.01f;
  }
  m.sed.TOTAL_LOAD_CORR_FACTOR_CONSTANT = v;
  m.sed.IBTKMETHOD = 0;
}

void concentration_profile(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  s.ICONCPROF = sed_card_choice(c, ACONCPROF, 1, 4, word(c), 3, 1);
  s.IBTKMETHOD = s.ICONCPROF == 2 || s.ICONCPROF == 4 ? 2 : 1;
}

void repose_angle(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const float a = scalar(c, "deg");
  s.REPOSE_ANGLE = a;
  if (a + 1.0e-5f >= 90.0f) {
    s.USE_AVALANCHING = false;
  } else if (a <= 5.0f) {
    DIAG_PRINT_WARNING("Small input avalanching bed-slope angle:", "Repose angle: " + num_text(a));
  } else {
    s.USE_AVALANCHING = true;
  }
}

void fall_velocity_formula(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const int code = CARD_CHOICE(c, word(c), {{"SOULSBY", 2, 2}, {"WU", 3, 2}}, 0);
  if (code == 0) return;
  for (int k = 1; k <= s.SEDCLASS.size(); ++k) s.SEDCLASS(k).IFALLVEL = code;
}

// A fall velocity of a card, in m/s: above 0 and at most that of a boulder (10 m/s).
void check_fall_velocity(CardStream& c, float v) {
  if (!(v > 0.0f && v <= 10.0f))
    sed_card_error(c, "Fall velocity out of range: " + ld_value(v) + " m/s, allowed above 0 to 10 m/s");
}

void fall_velocity(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const float v = scalar(c, "m/s");
  check_fall_velocity(c, v);
  if (s.NSED > 1) DIAG_PRINT_ERROR("Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes");
  s.NSED = 1;
  s.NLAY = 1;
  SEDCLASS_RESIZE(m);
  BEDLAY_RESIZE(m);
  s.SEDCLASS(1).FALLVEL = v;
  s.SEDCLASS(1).IFALLVEL = 1;
}

void fall_velocities(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const int n = sed_card_count(c, 1, SED_MAX_CLASSES);
  const std::vector<float> v = sed_card_list(c, n);
  for (float x : v) check_fall_velocity(c, x);
  s.NSED = n;
  SEDCLASS_RESIZE(m);
  for (int k = 1; k <= n; ++k) {
    s.SEDCLASS(k).FALLVEL = v[k - 1];
    s.SEDCLASS(k).IFALLVEL = 1;
  }
}

void inflow_bc(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  static constexpr const char* WORDS[] = {"", "CLEAR_WATER", "INFLOW_RATE", "CAPACITY"};
  const int k = sed_card_choice(c, WORDS, 1, 3, word(c), 0, -1);
  if (k == 1) {
    s.SEDIMENT_INFLOW_BC = 1;
    s.SEDIMENT_INFLOW_LOADING_FACTOR = 0.0f;
  } else if (k == 2) {
    s.SEDIMENT_INFLOW_BC = 2;
  } else if (k == 3) {
    s.SEDIMENT_INFLOW_BC = 1;
  }
}

void morph_during_ramp(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  flag(c, s.MORPH_ACTIVE);
  if (!s.MORPH_ACTIVE) s.MORPH_START_TIME = m.time.RAMP_HOURS;
}

void hiding_formula(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const std::string w = word(c);
  if (sed_word_begins(w, "EG")) {
    s.IHIDEXPFORM = 1;
  } else if (sed_word_begins(w, "PA")) {
    s.IHIDEXPFORM = 2;
  } else if (sed_word_begins(w, "WU")) {
    s.IHIDEXPFORM = 3;
  } else {
    DIAG_PRINT_WARNING("Invalid Sediment Hiding and Exposure Formula: " + w);
    s.IHIDEXPFORM = 0;
  }
}

// Every layer record takes the composition method given and counts as defined.
void every_layer_composition(SED_DEF& s, int method) {
  for (int j = 1; j <= s.BEDLAY.size(); ++j) {
    s.BEDLAY(j).IPBKINP = method;
    s.BEDLAY(j).DEFINED = true;
  }
}

void composition_input(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const std::string w = word(c);
  BEDLAY_RESIZE(m);
  BEDLAY_RECORD& top = s.BEDLAY(1);
  top.IPBKINP = sed_card_choice(c, APBKINP, 1, 6, w, 3, top.IPBKINP);
  every_layer_composition(s, top.IPBKINP);
  s.SINGLE_GRAIN_SIZE = false;
}

// The global fractions dataset: every layer reads its fractions from it.
void fractional_composition_dataset(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  sed_card_file_path(c, s.BED_FRACTIONAL_COMPOSITION_FILE, s.BED_FRACTIONAL_COMPOSITION_PATH);
  BEDLAY_RESIZE(m);
  every_layer_composition(s, 5);
  for (int j = 1; j <= s.BEDLAY.size(); ++j) {
    s.BEDLAY(j).PBFILE = s.BED_FRACTIONAL_COMPOSITION_FILE;
    s.BEDLAY(j).PBPATH = s.BED_FRACTIONAL_COMPOSITION_PATH;
  }
  s.SINGLE_GRAIN_SIZE = false;
}

void standard_deviation(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  // The geometric standard deviation is a ratio of diameters: a plain number (a unit
  // word after it is passed over).
  const float v = std::min(std::max(CARD_REAL(c), 1.1f), 10.0f);
  BEDLAY_RESIZE(m);
  for (int j = 1; j <= s.BEDLAY.size(); ++j) s.BEDLAY(j).SIGMA = v;
  every_layer_composition(s, 1);
}

// Diameter lists: "MULTIPLE_GRAIN_SIZES" and "SEDIMENT_SIZE_CLASS_DIAMETERS" give one
// diameter per class, "SEDIMENT_SIZE_CLASS_LIMITS" the n + 1 limits of n classes; the
// values are sorted ascending.
enum class DiamList { MULTIPLE, DIAMETERS, LIMITS };
void diameter_list(Model& m, CardStream& c, DiamList kind) {
  SED_DEF& s = m.sed;
  const bool limits = kind == DiamList::LIMITS;
  const int n = sed_card_count(c, limits ? 2 : 1, limits ? SED_MAX_CLASSES + 1 : SED_MAX_CLASSES);
  Array1<float> temp(n, 0.0f);
  const std::vector<float> v = sed_card_list(c, n);
  for (int k = 1; k <= n; ++k) {
    sed_card_check_diameter(c, v[k - 1], (limits ? "limit " : "diameter ") + fmt_i0(k));
    temp(k) = v[k - 1];
  }
  if (kind == DiamList::DIAMETERS && n < s.NSED)
    DIAG_PRINT_ERROR("Number of sediment classes is defined incorrectly", "  Check card: SEDIMENT_SIZE_CLASS_DIAMETER");
  s.NSED = limits ? n - 1 : n;
  SEDCLASS_RESIZE(m);
  SORTUP(n, temp);
  for (int k = 1; k <= s.NSED; ++k) {
    SEDCLASS_RECORD& r = s.SEDCLASS(k);
    if (limits) {
      r.DIAMLOWER = temp(k);
      r.DIAMUPPER = temp(k + 1);
      r.IDIAM = 2;
    } else {
      r.DIAMETER = temp(k);
      r.IDIAM = 1;
    }
  }
  s.SINGLE_GRAIN_SIZE = false;
}

// Fractions of the classes in the top layer (and the method of every layer).
void class_fractions(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const int n = sed_card_count(c, 1, SED_MAX_CLASSES);
  const std::vector<float> v = sed_card_fractions(c, sed_card_list(c, n));
  if (n < s.NSED)
    DIAG_PRINT_ERROR("Number of sediment classes is defined incorrectly", "  Check card: SEDIMENT_SIZE_CLASS_DIAMETER");
  s.NSED = n;
  BEDLAY_RESIZE(m);
  BEDLAY_RECORD& top = s.BEDLAY(1);
  top.PBCONST.allocate(n, 0.0f);
  for (int k = 1; k <= n; ++k) top.PBCONST(k) = v[k - 1];
  every_layer_composition(s, 4);
}

void thickness_input(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const int k = sed_card_choice(c, ADBINP, 1, 3, word(c), 0, -1);
  if (k > 0)
    for (int j = 1; j <= s.BEDLAY.size(); ++j) s.BEDLAY(j).IDBINP = k;
  s.SINGLE_GRAIN_SIZE = false;
}

void thickness_dataset(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  std::string file, path;
  sed_card_file_path(c, file, path);
  BEDLAY_RESIZE(m);
  for (int j = 1; j <= s.BEDLAY.size(); ++j) {
    s.BEDLAY(j).IDBINP = 3;
    s.BEDLAY(j).DBFILE = file;
    s.BEDLAY(j).DBPATH = path;
  }
  s.SINGLE_GRAIN_SIZE = false;
}

void constant_thickness(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const float v = CARD_REAL(c, 0.0f);
  BEDLAY_RESIZE(m);
  for (int j = 1; j <= s.BEDLAY.size(); ++j) {
    s.BEDLAY(j).DBCONST = v;
    s.BEDLAY(j).IDBINP = 1;
  }
}

// Thicknesses of layers 1..n; the layers below them take the last one's.
void thickness_list(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const int n = sed_card_count(c, 1, SED_MAX_LAYERS);
  const std::vector<float> v = sed_card_list(c, n);
  for (float x : v)
    if (x < 0.0f) sed_card_error(c, "A layer thickness is negative");
  s.BED_LAYERS_NUMBER = n;
  s.NLAY = std::max(s.NLAY, n);
  BEDLAY_RESIZE(m);
  // The listed layers take their thicknesses unless a thickness method was given for
  // them (BED_LAYER_THICKNESS_INPUT, before or after this card, decides then).
  for (int j = 1; j <= n; ++j) {
    s.BEDLAY(j).DBCONST = v[j - 1];
    if (s.BEDLAY(j).IDBINP == 0) s.BEDLAY(j).IDBINP = 1;
  }
  for (int j = n + 1; j <= s.NLAY; ++j) {
    s.BEDLAY(j).DBCONST = s.BEDLAY(n).DBCONST;
    s.BEDLAY(j).IDBINP = 1;
  }
}

// -1 and -2 are the codes of the methods that take the larger and the weighted mean of
// the bed and suspended lengths. Any other value below 0.1 m is no length the exchange
// can work with: below -1.9 it is taken as the code -2, else as 0.1 m, with a warning.
void adaptation_length_total(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const float v = scalar(c, "m");
  s.ADAPTATION_LENGTH_TOTAL = v;
  const std::string given = "ADAPTATION_LENGTH_TOTAL " + ld_value(v) + " m is no adaptation length";
  if (std::fabs(v + 1.0f) < 0.1f) {
    s.ITOTM = 5;
  } else if (v < -1.9f) {
    s.ITOTM = 6;
    if (!(std::fabs(v + 2.0f) < 0.1f))
      DIAG_PRINT_WARNING(given, card_where(c),
                         "  It is taken as -2: the method WGHT_AVG_BED_SUSP_LENGTH (-1 selects MAX_BED_SUSP_LENGTH)");
  } else if (v < 0.1f) {
    s.ITOTM = 1;
    s.ADAPTATION_LENGTH_TOTAL = 0.1f;
    DIAG_PRINT_WARNING(given, card_where(c), "  The length is taken as 0.1 m, the least the exchange works with",
                       "  (-1 and -2 select the methods MAX_BED_SUSP_LENGTH and WGHT_AVG_BED_SUSP_LENGTH)");
  } else {
    s.ITOTM = 1;
  }
}

void adaptation_length_bed(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  const float v = scalar(c, "m");
  if (v < 0.0f || s.IBEDM == 5) {
    s.ADAPTATION_LENGTH_BED = std::fabs(v);
    s.IBEDM = 5;
    s.ADAPTATION_DEPTH_FACTOR_BED = std::max(std::fabs(v), 0.1f);
  } else {
    s.ADAPTATION_LENGTH_BED = v;
    s.IBEDM = 1;
  }
}

// Cohesive and consolidation cards: an integer; 1 switches the flag on and the rest of
// the line is read and kept.
void cohesive(Model& m, CardStream& c, int nvalues) {
  SED_DEF& s = m.sed;
  if (CARD_INT(c) != 1) return;
  const std::vector<float> v = sed_card_list(c, nvalues);
  s.COHESIVE_SEDIMENT = true;
  s.COHESIVE_PARAMETERS = v;
}

void consolidation(Model& m, CardStream& c) {
  SED_DEF& s = m.sed;
  if (CARD_INT(c) != 1) return;
  const int nlay = std::max(s.NLAY, 0);
  const std::vector<float> v = sed_card_list(c, 6 + nlay + 1 + 4);
  s.BED_CONSOLIDATION = true;
  s.TCONSOLID0.assign(v.begin() + 6, v.begin() + 6 + nlay);
  s.CONSOLIDATION_PARAMETERS.assign(v.begin(), v.begin() + 6);
  s.CONSOLIDATION_PARAMETERS.insert(s.CONSOLIDATION_PARAMETERS.end(), v.begin() + 6 + nlay, v.end());
  if (std::trunc(v[6 + nlay]) != v[6 + nlay]) sed_card_error(c, "The value after the layer times must be an integer");
}

// A sediment cell string: its file (a quoted blank name: the model parameter file) and
// group, kept per card.
void cell_string(CardStream& c, std::string& file, std::vector<std::string>& files, std::vector<std::string>& paths,
                 int& count) {
  std::string f, p;
  sed_card_file_path(c, f, p, true);
  file = f;
  files.push_back(f);
  paths.push_back(p);
  count = static_cast<int>(paths.size());
}

// Every layer's entry k of the percentile datasets.
void percentile_dataset(Model& m, CardStream& c, int p) {
  SED_DEF& s = m.sed;
  const int k = sed_percentile_position(m, c, p);
  std::string file, path;
  CARD_DATASET(c, "", m.tav.FLOWPATH, file, path);
  if (p == 50) s.VARIABLE_D50 = true;
  s.NLAY = std::max(s.NLAY, 1);
  BEDLAY_RESIZE(m);
  for (int j = 1; j <= s.BEDLAY.size(); ++j) {
    PERDIAM_RECORD& e = s.BEDLAY(j).PERDIAM[k - 1];
    e.DPERFILE = file;
    e.DPERPATH = path;
    e.DPERGIVEN = true;
  }
}

// The dataset path a "CUSTOM_DATASET" card gives, as CARD_DATASET will take it.
std::string custom_dataset_path(const CardStream& c) {
  const std::vector<FreeToken> toks = free_tokens(c.current_line());
  if (toks.size() < 2) return {};
  if (FILEEXT(toks[1].text).empty()) return toks[1].text;
  return toks.size() > 2 && !CARD_IS_COMMENT(toks[2]) ? toks[2].text : std::string();
}

using S = SED_DEF;
SedCardFn set_real(float S::*f) { return [f](Model& m, CardStream& c) { m.sed.*f = number(c); }; }
SedCardFn set_scalar(float S::*f, const char* unit) {
  return [f, unit](Model& m, CardStream& c) { m.sed.*f = scalar(c, unit); };
}
SedCardFn set_flag(bool S::*f) { return [f](Model& m, CardStream& c) { flag(c, m.sed.*f); }; }
SedCardFn set_word_whole(int S::*f, const char* const* table, int last) {
  return [=](Model& m, CardStream& c) { m.sed.*f = sed_card_choice(c, table, 1, last, word(c), 0, m.sed.*f); };
}

// Every card of the component with its aliases, in the order they are tried.
const std::vector<SedCard>& sed_card_table() {
  static const std::vector<SedCard> table = {
      // Model and capacity.
      {{"CALC_SEDIMENT_TRANSPORT"}, set_flag(&S::CALC_SEDIMENT_TRANSPORT)},
      {{"SED_TRAN_FORMULATION", "SED_TRANS_FORMULATION"}, model_selection},
      {{"SED_TRAN_CALC_INTERVAL", "MORPH_UPDATE_INTERVAL"}, [](Model&, CardStream&) {}},
      {{"HARDBOTTOM_DATASET"},
       [](Model& m, CardStream& c) {
         SED_DEF& s = m.sed;
         CARD_DATASET(c, "", m.tav.FLOWPATH, s.HARDBOTTOM_FILE, s.HARDBOTTOM_PATH);
         s.HARDBOTTOM_DATASET = !sed_word_begins(s.HARDBOTTOM_PATH, "NONE");
       }},
      {{"BED_LOAD_SCALE_FACTOR"}, set_real(&S::BED_LOAD_SCALE_FACTOR)},
      {{"SUSP_LOAD_SCALE_FACTOR"}, set_real(&S::SUSP_LOAD_SCALE_FACTOR)},
      {{"A_COEFFICIENT_WATANABE"}, set_real(&S::A_COEFFICIENT_WATANABE)},
      {{"MORPH_ACCEL_FACTOR"}, morph_accel},
      {{"NET_TRANSPORT_CAPACITY", "TRANSPORT_FORMULA"},
       [](Model& m, CardStream& c) { m.sed.ICAPAC = sed_card_choice(c, ACAPAC, 1, 5, word(c), 2, m.sed.ICAPAC); }},
      {{"CONCENTRATION_CAPACITY_MAX", "CONCENTRATION_CAPACITY_MAX_TOTAL", "CAPACITY_MAX_TOTAL"},
       set_real(&S::CONCENTRATION_CAPACITY_MAX)},
      {{"BED_CHANGE_MAX", "BED_CHANGE_MAXIMUM", "MAXIMUM_BED_CHANGE", "MAX_BED_CHANGE"},
       [](Model& m, CardStream& c) { m.sed.BED_CHANGE_MAX = std::max(number(c), 0.0f); }},
      // Sediment properties and grain size.
      {{"SEDIMENT_DENSITY"}, sediment_density},
      {{"SEDIMENT_POROSITY"}, porosity},
      {{"SEDIMENT_COREY_SHAPE_FACTOR"}, corey},
      {{"CONSTANT_GRAIN_SIZE"}, [](Model& m, CardStream& c) { grain_size(m, c, GrainCard::CONSTANT); }},
      {{"SEDIMENT_GRAIN_SIZE"}, [](Model& m, CardStream& c) { grain_size(m, c, GrainCard::SEDIMENT); }},
      {{"TRANSPORT_GRAIN_SIZE"}, [](Model& m, CardStream& c) { grain_size(m, c, GrainCard::TRANSPORT); }},
      // Total-load correction and profile.
      {{"TOTAL_LOAD_CORR_FACTOR_CONSTANT", "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT"}, total_load_constant},
      {{"CONCENTRATION_PROFILE"}, concentration_profile},
      // Avalanching and bed slope.
      {{"USE_AVALANCHING"}, set_flag(&S::USE_AVALANCHING)},
      {{"REPOSE_ANGLE", "AVALANCHE_CRITICAL_BEDSLOPE"}, repose_angle},
      {{"AVALANCHE_MAXIMUM_ITERATIONS", "AVALANCHE_MAX_ITERATIONS", "AVALANCHING_MAX_ITERATIONS"},
       [](Model& m, CardStream& c) { m.sed.AVALANCHE_MAXIMUM_ITERATIONS = CARD_COUNT(c); }},
      {{"AVALANCHE_RELAX", "AVALANCHE_RELAX_COEF", "AVALANCHE_RELAX_COEFFICIENT", "AVALANCHE_RELAXATION_COEFFICIENT"},
       set_real(&S::AVALANCHE_RELAX)},
      {{"SLOPE_COEFFICIENT", "BEDSLOPE_COEFFICIENT", "BEDSLOPE_DIFFUSION_COEF", "BEDSLOPE_DIFFUSION_COEFFICIENT"},
       [](Model& m, CardStream& c) {
         m.sed.SLOPE_COEFFICIENT = number(c);
         if (m.sed.SLOPE_COEFFICIENT < 1.0e-4f) m.sed.BEDSLOPE_ON = false;
       }},
      {{"BEDSLOPE_TRANSPORT_FORMULATION", "BEDSLOPE_CAPACITY_FORMULATION"},
       [](Model& m, CardStream& c) {
         // NONE turns a formula of an earlier card off again.
         m.sed.IBEDSLOPE = CARD_CHOICE(c, word(c), {{"NONE", 0}, {"DEY", 1, 3}, {"BAILARD", 2, 2}, {"WU", 3, 2}},
                                       m.sed.IBEDSLOPE);
       }},
      {{"BEDSLOPE_BEDLOAD_COEFFICIENT"},
       [](Model& m, CardStream& c) { m.sed.BEDSLOPE_BEDLOAD_COEFFICIENT = std::clamp(number(c), 0.0f, 4.0f); }},
      {{"BEDSLOPE_SUSPENDED_COEFFICIENT"},
       [](Model& m, CardStream& c) { m.sed.BEDSLOPE_SUSPENDED_COEFFICIENT = std::clamp(number(c), 0.0f, 0.06f); }},
      // Fall velocity.
      {{"SEDIMENT_FALL_VELOCITY_FORMULA", "SEDIMENT_FALL_VEL_FORM", "FALL_VELOCITY_FORMULA"}, fall_velocity_formula},
      {{"SEDIMENT_FALL_VELOCITY"}, fall_velocity},
      {{"SEDIMENT_FALL_VELOCITIES"}, fall_velocities},
      // Diffusion, boundaries and sources, waves.
      {{"SCHMIDT_NUMBER"},
       [](Model& m, CardStream& c) {
         m.sed.SCHMIDT_NUMBER = SCALAR_SCHMIDT_CARD(c);
         m.sed.CONSTMIX_ON = false;
       }},
      {{"SEDIMENT_CONSTANT_MIX_COEFF", "SEDIMENT_CONSTANT_MIX_COEFFICIENT"},
       [](Model& m, CardStream& c) {
         m.sed.SEDIMENT_CONSTANT_MIX_COEFF = number(c);
         m.sed.CONSTMIX_ON = true;
       }},
      {{"BEDLOAD_DISPERSION_PARAMETER"}, set_real(&S::BEDLOAD_DISPERSION_PARAMETER)},
      {{"SEDIMENT_INFLOW_BC"}, inflow_bc},
      {{"SEDIMENT_INFLOW_TRANSPORT_RATE"}, set_real(&S::SEDIMENT_INFLOW_TRANSPORT_RATE)},
      {{"SEDIMENT_INFLOW_LOADING_FACTOR"}, set_real(&S::SEDIMENT_INFLOW_LOADING_FACTOR)},
      {{"WAVE_INDUCED_SED_TRANS", "WAVE-INDUCED_SED_TRANS"}, set_flag(&S::WAVE_INDUCED_SED_TRANS)},
      {{"ONSHORE_SED_TRANS_SCALE_FACTOR"}, set_real(&S::ONSHORE_SED_TRANS_SCALE_FACTOR)},
      {{"OFFSHORE_SED_TRANS_SCALE_FACTOR"}, set_real(&S::OFFSHORE_SED_TRANS_SCALE_FACTOR)},
      {{"ROLLER_SED_TRANS_SCALE_FACTOR"}, set_real(&S::ROLLER_SED_TRANS_SCALE_FACTOR)},
      {{"UNDERTOW_SED_TRANS_SCALE_FACTOR"}, set_real(&S::UNDERTOW_SED_TRANS_SCALE_FACTOR)},
      {{"WAVE_ASYM_SED_TRANS_SCALE_FACTOR"}, set_real(&S::WAVE_ASYM_SED_TRANS_SCALE_FACTOR)},
      // Timing.
      {{"CALC_MORPH_DURING_RAMP", "MORPH_DURING_RAMP_CALC"}, morph_during_ramp},
      {{"MORPH_START_TIME", "BED_CHANGE_START_TIME"},
       [](Model& m, CardStream& c) { m.sed.MORPH_START_TIME = std::max(scalar(c, "days", "hours"), 0.0f); }},
      {{"CALC_BED_COMPOSITION", "BED_COMPOSITION_CALC"}, set_flag(&S::CALC_BED_COMPOSITION)},
      {{"BED_COMPOSITION_START_TIME", "BED_COMP_START_TIME"},
       [](Model& m, CardStream& c) { m.sed.BED_COMPOSITION_START_TIME = std::max(scalar(c, "days", "hours"), 0.0f); }},
      {{"GLOBAL_SEDIMENT_BUDGET", "GLOBAL_SEDIMENT_BALANCE"}, set_flag(&S::GLOBAL_SEDIMENT_BUDGET)},
      // Hiding and exposure.
      {{"HIDING_EXPOSURE_FORMULA", "HIDING_EXPOSURE_FORMULATION"}, hiding_formula},
      {{"HIDING_EXPOSURE_COEFFICIENT", "HIDING_EXPOSURE_COEFF", "HIDING_EXPOSURE_COEF"},
       [](Model& m, CardStream& c) { m.sed.HIDING_EXPOSURE_COEFFICIENT = std::clamp(number(c), 0.0f, 10.0f); }},
      {{"HIDING_EXPOSURE_MINIMUM", "HIDING_EXPOSURE_CORRECTION_MINIMUM", "HID_EXP_COR_MIN"},
       set_real(&S::HIDING_EXPOSURE_MINIMUM)},
      {{"HIDING_EXPOSURE_MAXIMUM", "HIDING_EXPOSURE_CORRECTION_MAXIMUM", "HID_EXP_COR_MAX"},
       set_real(&S::HIDING_EXPOSURE_MAXIMUM)},
      // Blocks.
      {{"SEDIMENT_SIZE_CLASS_BEGIN"}, SEDCLASS_BLOCK},
      {{"BED_LAYER_BEGIN"}, BEDLAY_BLOCK},
      // Size classes and bed composition without blocks.
      {{"BED_COMPOSITION_INPUT"}, composition_input},
      {{"BED_FRACTIONAL_COMPOSITION_DATASET"}, fractional_composition_dataset},
      {{"SEDIMENT_STANDARD_DEVIATION"}, standard_deviation},
      {{"SEDIMENT_SIZE_CLASS_NUMBER"},
       [](Model& m, CardStream& c) { m.sed.NSED = std::max(CARD_INT(c, INT_MIN, SED_MAX_CLASSES), 1); }},
      {{"MULTIPLE_GRAIN_SIZES"}, [](Model& m, CardStream& c) { diameter_list(m, c, DiamList::MULTIPLE); }},
      {{"SEDIMENT_SIZE_CLASS_DIAMETERS"}, [](Model& m, CardStream& c) { diameter_list(m, c, DiamList::DIAMETERS); }},
      {{"SEDIMENT_SIZE_CLASS_LIMITS"}, [](Model& m, CardStream& c) { diameter_list(m, c, DiamList::LIMITS); }},
      {{"SEDIMENT_SIZE_CLASS_FRACTIONS"}, class_fractions},
      // Bed layers and mixing layer.
      {{"BED_LAYER_THICKNESS_INPUT"}, thickness_input},
      {{"BED_LAYER_THICKNESS_DATASET"}, thickness_dataset},
      {{"BED_LAYERS_MAX_NUMBER", "BED_LAYER_MAX_NUMBER"},
       [](Model& m, CardStream& c) {
         m.sed.NLAY = CARD_INT(c, 0, SED_MAX_LAYERS);
         BEDLAY_RESIZE(m);
       }},
      {{"BED_LAYERS_NUMBER"}, [](Model& m, CardStream& c) { m.sed.BED_LAYERS_NUMBER = CARD_INT(c, 0, SED_MAX_LAYERS); }},
      {{"BED_LAYERS_CONSTANT_THICKNESS", "BED_LAYER_CONSTANT_THICKNESS", "BED_LAYERS_THICKNESS_CONSTANT",
        "BED_LAYER_THICKNESS_CONSTANT"},
       constant_thickness},
      {{"BED_LAYERS_THICKNESS", "BED_LAYER_THICKNESSES", "BED_LAYER_THICKNESS", "BED_LAYER_THICKNESS_LIST"},
       thickness_list},
      {{"MIXING_LAYER_FORMULATION", "ACTIVE_LAYER_FORMULATION"},
       [](Model& m, CardStream& c) {
         // A word beginning CON is the constant thickness, any other the automatic one.
         m.sed.MIXING_LAYER_CONSTANT =
             CARD_CHOICE(c, word(c), {{"CONSTANT", 1, 3}, {"AUTOMATIC", 0, 3}}, 0, "AUTOMATIC") == 1;
       }},
      {{"MIXING_LAYER_CONSTANT_THICKNESS", "MIXING_LAYER_THICKNESS", "MIXING_LAYER_THICKNESS_CONSTANT",
        "ACTIVE_LAYER_CONSTANT_THICKNESS", "ACTIVE_LAYER_THICKNESS_CONSTANT"},
       [](Model& m, CardStream& c) {
         m.sed.MIXING_LAYER_CONSTANT_THICKNESS = scalar(c, "m");
         m.sed.MIXING_LAYER_CONSTANT = true;
       }},
      {{"BED_LAYERS_MIN_THICKNESS", "BED_LAYER_MIN_THICKNESS", "INACTIVE_LAYER_MIN_THICKNESS"},
       set_scalar(&S::BED_LAYERS_MIN_THICKNESS, "m")},
      {{"ACTIVE_LAYER_MIN_THICKNESS"}, set_scalar(&S::ACTIVE_LAYER_MIN_THICKNESS, "m")},
      {{"BED_LAYERS_MAX_THICKNESS", "BED_LAYER_MAX_THICKNESS"}, set_scalar(&S::BED_LAYERS_MAX_THICKNESS, "m")},
      // Adaptation.
      {{"ADAPTATION_METHOD_TOTAL"}, set_word_whole(&S::ITOTM, ATOTM, 6)},
      {{"ADAPTATION_LENGTH_TOTAL"}, adaptation_length_total},
      {{"ADAPTATION_TIME_TOTAL"},
       [](Model& m, CardStream& c) {
         m.sed.ADAPTATION_TIME_TOTAL = scalar(c, "s");
         m.sed.ITOTM = 2;
       }},
      {{"ADAPTATION_EROS_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL_EROSION"},
       set_scalar(&S::ADAPTATION_EROS_LENGTH_TOTAL, "m")},
      {{"ADAPTATION_DEPO_LENGTH_TOTAL", "ADAPTATION_DEPOS_LENGTH_TOTAL", "ADAPTATION_DEPOSITION_LENGTH_TOTAL",
        "ADAPTATION_LENGTH_TOTAL_DEPOSITION"},
       set_scalar(&S::ADAPTATION_DEPO_LENGTH_TOTAL, "m")},
      {{"ADAPTATION_LENGTH_DATASET"},
       [](Model& m, CardStream& c) { sed_card_file_path(c, m.sed.ADAPTATION_LENGTH_FILE, m.sed.ADAPTATION_LENGTH_PATH); }},
      {{"ADAPTATION_METHOD_SUSPENDED"}, set_word_whole(&S::ISUSM, ASUSM, 8)},
      {{"ADAPTATION_COEFF_SUSPENDED", "ADAPTATION_COEFF_METHOD_SUSP"},
       [](Model& m, CardStream& c) {
         const int k = CARD_INT(c);
         if (k == 2) m.sed.ISUSM = 5;
         if (k == 1) m.sed.ISUSM = 6;
       }},
      {{"ADAPTATION_LENGTH_SUSPENDED"}, set_scalar(&S::ADAPTATION_LENGTH_SUSPENDED, "m")},
      {{"ADAPTATION_TIME_SUSPENDED"}, set_scalar(&S::ADAPTATION_TIME_SUSPENDED, "s")},
      {{"ADAPTATION_COEFFICIENT_SUSPENDED"},
       [](Model& m, CardStream& c) { m.sed.ADAPTATION_COEFFICIENT_SUSPENDED = std::max(number(c), 0.0f); }},
      {{"ADAPTATION_EROS_LENGTH_SUSPENDED"}, set_scalar(&S::ADAPTATION_EROS_LENGTH_SUSPENDED, "m")},
      {{"ADAPTATION_DEPO_LENGTH_SUSPENDED", "ADAPTATION_DEPOS_LENGTH_SUSPENDED"},
       set_scalar(&S::ADAPTATION_DEPO_LENGTH_SUSPENDED, "m")},
      {{"ADAPTATION_METHOD_BED"}, set_word_whole(&S::IBEDM, ABEDM, 5)},
      {{"ADAPTATION_LENGTH_BED"}, adaptation_length_bed},
      {{"ADAPTATION_TIME_BED"}, set_scalar(&S::ADAPTATION_TIME_BED, "s")},
      {{"ADAPTATION_DEPTH_FACTOR_BED"},
       [](Model& m, CardStream& c) {
         m.sed.ADAPTATION_DEPTH_FACTOR_BED = std::max(std::fabs(number(c)), 0.1f);
         m.sed.IBEDM = 5;
       }},
      {{"ADAPTATION_EROS_LENGTH_BED"}, set_scalar(&S::ADAPTATION_EROS_LENGTH_BED, "m")},
      {{"ADAPTATION_DEPO_LENGTH_BED"}, set_scalar(&S::ADAPTATION_DEPO_LENGTH_BED, "m")},
      // Iterations and tolerances.
      {{"SEDIMENT_MAX_ITERATIONS", "SEDIMENT_MAX_ITER"},
       [](Model& m, CardStream& c) { m.sed.SEDIMENT_MAX_ITERATIONS = std::max(CARD_INT(c, INT_MIN, CARD_MAX_ITERATIONS), 5); }},
      {{"SEDIMENT_CONCENTRATION_ITERATIONS", "SEDIMENT_TRANSPORT_ITERATIONS"},
       [](Model& m, CardStream& c) {
         const int n = std::max(CARD_INT(c, INT_MIN, CARD_MAX_ITERATIONS), 5);
         m.solv.NSWP(4) = n;
         m.solv.NSWP0(4) = n;
       }},
      {{"SEDIMENT_COUPLING"}, set_flag(&S::SEDIMENT_COUPLING)},
      {{"CONC_TOLERANCE"},
       [](Model& m, CardStream& c) {
         m.sed.COMP_TOLERANCE = 1.0e-8f;
         m.sed.CONC_TOLERANCE = number(c);
       }},
      {{"COMP_TOLERANCE"}, set_real(&S::COMP_TOLERANCE)},
      // Cohesive sediment and consolidation (kept, used by nothing).
      {{"COHESIVE_SEDIMENT"}, [](Model& m, CardStream& c) { cohesive(m, c, 19); }},
      {{"COHESIVE_SEDIMENT_SIMPLE"}, [](Model& m, CardStream& c) { cohesive(m, c, 8); }},
      {{"BED_CONSOLIDATION"}, consolidation},
      // Sediment cell strings: one file of each kind, the paths accumulate.
      {{"SEDIMENT_SOURCE_CELLSTRING"},
       [](Model& m, CardStream& c) {
         SED_DEF& s = m.sed;
         cell_string(c, s.SEDSOURCEFILE, s.SEDSOURCEFILES, s.SEDSOURCEPATH, s.NSEDSOURCE);
       }},
      {{"SEDIMENT_FLUX_CELLSTRING"},
       [](Model& m, CardStream& c) {
         SED_DEF& s = m.sed;
         cell_string(c, s.SEDFLUXFILE, s.SEDFLUXFILES, s.SEDFLUXPATH, s.NSEDFLUX);
       }},
  };
  return table;
}

}  // namespace

void SED_DEFAULT(Model& m) {
  SED_DEF& s = m.sed;
  s = SED_DEF{};
  for (int p = 0; p < 100; ++p) s.IPD[p] = 0;
  for (int k = 0; k < NPER; ++k) {
    s.OUTPERDIAM[k] = false;
    s.IPD[IPER[k]] = k + 1;
  }
}

bool SED_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  for (const SedCard& card : sed_card_table()) {
    if (std::find(card.words.begin(), card.words.end(), c) == card.words.end()) continue;
    card.read(m, cards);
    return true;
  }
  // Percentile datasets: "Dnn_DATASET", and "CUSTOM_DATASET" with a path ending in the
  // percentile.
  int p = sed_percentile_of_card(c);
  if (p < 0 && c == "CUSTOM_DATASET") p = sed_percentile_of_path(custom_dataset_path(cards));
  if (p < 0) return false;
  percentile_dataset(m, cards, p);
  return true;
}
