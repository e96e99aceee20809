// Size-class and bed-layer blocks of the sediment cards, and the growth of their record
// arrays.
//
// A size-class block adds one class and ends at "SEDIMENT_SIZE_CLASS_END" or "END",
// after at most 10 lines; the classes are then sorted by diameter. A bed-layer block
// fills the next layer (or the one its id card names) and ends at "BED_LAYER_END" or
// "END", after at most 30 lines. Unknown cards are warned of and skipped.
#include <cmath>
#include <string>
#include <utility>

#include "input/card_parsers.h"
#include "model/model.h"
#include "schemes/scalar_transport.h"
#include "sediment/sed_cards_lib.h"
#include "sediment/sediment.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

const std::string CLASS_BLOCK = "SEDIMENT_SIZE_CLASS_BEGIN";
const std::string LAYER_BLOCK = "BED_LAYER_BEGIN";

// The unit is passed for both unit arguments. The returned status is not handed on, so the callers
// judge the value by their own range tests.
float block_scalar(CardStream& c, const char* unit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(c, unit, unit, v, status);
  return v;
}

// The numbers of a card that reads them itself; missing or unreadable ones stop the run
// naming the card and its block.
float block_number(CardStream& c, const std::string& block) {
  std::string line = c.current_line();
  FreeReader rd(line);
  std::string key;
  float v = 0.0f;
  rd.read(key);
  // The key has to be read off first, otherwise the card's name would be taken for the number. The
  // finite test also refuses a NaN or an infinity, which a range test written the wrong way round
  // would let pass.
  if (!rd.read(v) || !std::isfinite(v)) sed_card_error(c, "Missing or unreadable number", block);
  return v;
}

// A formula word by its first two characters: "SO" Soulsby, "WU" Wu and Wang; 0 for
// any other word.
int formula_code(const std::string& w, int soulsby, int wu) {
  // The caller supplies the codes because the two uses number them differently: the fall velocity
  // has Soulsby 2 and Wu and Wang 3, the critical shear 3 and 4. The 0 for no match requires that
  // neither code is ever 0.
  if (sed_word_begins(w, "SO")) return soulsby;
  if (sed_word_begins(w, "WU")) return wu;
  return 0;
}

// Handles one card and returns true only at the end of the block. Where several cards set the same
// choice, the last one wins, and values of the earlier ones stay in the record unused by the code:
// "FALL_VELOCITY 0.05" followed by "FALL_VELOCITY WU" leaves FALLVEL at 0.05 but IFALLVEL at 3.
bool class_card(Model& m, CardStream& c, SEDCLASS_RECORD& r) {
  const std::string& key = c.CARDNAME;
  if (key == "SEDIMENT_SIZE_CLASS_END" || key == "END") return true;
  if (key == "NAME") {
    r.NAME = sed_card_word(c, CLASS_BLOCK);
  } else if (CARD_IS_ONE_OF(key, {"DIAMETER", "CHARACTERISTIC_DIAMETER"})) {
    r.DIAMETER = block_scalar(c, "mm");
    sed_card_check_diameter(c, r.DIAMETER, "diameter", CLASS_BLOCK);
    r.IDIAM = 1;
  } else if (CARD_IS_ONE_OF(key, {"DIAMETER_LIMITS", "DIAMETER_BOUNDS"})) {
    FreeReader rd(c.current_line());
    std::string k;
    float lo = 0.0f, hi = 0.0f;
    rd.read(k);
    if (!rd.read(lo) || !rd.read(hi)) sed_card_error(c, "Expected the lower and the upper diameter (mm)", CLASS_BLOCK);
    sed_card_check_diameter(c, lo, "lower diameter", CLASS_BLOCK);
    sed_card_check_diameter(c, hi, "upper diameter", CLASS_BLOCK);
    // Equal limits are refused too, so the class always has a width above zero: "0.5 0.5" stops
    // the run, "0.2 0.5" passes.
    if (!(hi > lo)) sed_card_error(c, "The upper diameter must be above the lower one", CLASS_BLOCK);
    r.DIAMLOWER = lo;
    r.DIAMUPPER = hi;
    r.IDIAM = 2;
  } else if (CARD_IS_ONE_OF(key, {"COREY_SHAPE_FACTOR", "SHAPE_FACTOR", "SHAPE"})) {
    r.COREY = block_number(c, CLASS_BLOCK);
    // The ratio of the grain's shortest axis to the root of the product of the other two.
    if (!(r.COREY > 0.0f && r.COREY <= 1.0f))
      sed_card_error(c, "Corey shape factor out of range: " + ld_value(r.COREY) + ", allowed above 0 to 1",
                     CLASS_BLOCK);
  } else if (key == "FALL_VELOCITY") {
    // The value may be a formula word or a number, so the word is tried first. "SOULSBY" gives
    // code 2; "0.05" matches neither formula, gives 0, and the same card is then read again as a
    // velocity in m/s. A misspelt formula therefore ends up in the number branch as well.
    const int code = formula_code(sed_card_word(c, CLASS_BLOCK), 2, 3);
    if (code > 0) {
      r.IFALLVEL = code;
    } else {
      r.FALLVEL = block_scalar(c, "m/s");
      if (!(r.FALLVEL > 0.0f && r.FALLVEL <= 10.0f))
        sed_card_error(c, "Fall velocity out of range: " + ld_value(r.FALLVEL) + " m/s, allowed above 0 to 10 m/s",
                       CLASS_BLOCK);
      r.IFALLVEL = 1;
    }
  } else if (key == "FALL_VELOCITY_FORMULA") {
    // This card takes only a formula, so an unknown word is not tried as a number but falls back
    // to code 2 with a warning. IFALLVEL must not stay 0 here.
    r.IFALLVEL = formula_code(sed_card_word(c, CLASS_BLOCK), 2, 3);
    if (r.IFALLVEL == 0) {
      DIAG_PRINT_WARNING("Invalid Sediment Fall Velocity Formula", "  Using SOULSBY");
      r.IFALLVEL = 2;
    }
  } else if (CARD_IS_ONE_OF(key, {"SHIELDS_PARAMETER", "SHIELDS", "CRITICAL_SHIELDS", "CRITICAL_SHIELDS_PARAMETER"})) {
    r.SHIELDS = block_number(c, CLASS_BLOCK);
    // Written as a negated "inside the range" so that a NaN fails it as well. Zero is allowed,
    // unlike for the fall velocity.
    if (!(r.SHIELDS >= 0.0f && r.SHIELDS <= 10.0f))
      sed_card_error(c, "Critical Shields parameter out of range: " + ld_value(r.SHIELDS) + ", allowed 0 to 10",
                     CLASS_BLOCK);
    r.ICRITSHEAR = 1;
  } else if (CARD_IS_ONE_OF(key, {"CRITICAL_SHEAR_FORMULA", "CRITICAL_STRESS_FORMULA"})) {
    // Codes 1 and 2 are taken by a given Shields parameter and a given stress, so the formulas
    // start at 3.
    r.ICRITSHEAR = formula_code(sed_card_word(c, CLASS_BLOCK), 3, 4);
    if (r.ICRITSHEAR == 0) {
      DIAG_PRINT_WARNING("Invalid Sediment Critical Shear Stress Formula", "  Using SOULSBY");
      r.ICRITSHEAR = 3;
    }
  } else if (CARD_IS_ONE_OF(key, {"CRITICAL_SHEAR_STRESS", "CRITICAL_STRESS", "CRITICAL_SHEAR"})) {
    // Same two-way reading as FALL_VELOCITY: a formula word sets only the code, anything else is
    // read as a stress in Pa and gets code 2.
    const int code = formula_code(sed_card_word(c, CLASS_BLOCK), 3, 4);
    if (code > 0) {
      r.ICRITSHEAR = code;
    } else {
      r.CRITSHEAR = block_scalar(c, "Pa");
      if (!(r.CRITSHEAR >= 0.0f))
        sed_card_error(c, "The critical shear stress is negative: " + ld_value(r.CRITSHEAR) + " Pa", CLASS_BLOCK);
      r.ICRITSHEAR = 2;
    }
  } else {
    DIAG_PRINT_WARNING("Invalid Card: ", key, "  Found in block: ", "    " + CLASS_BLOCK);
  }
  (void)m;
  return false;
}

// Fractions of the classes known when the block is read, normalised to sum 1.
void layer_fractions(Model& m, CardStream& c, int id) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& r = s.BEDLAY(id);
  FreeReader rd(c.current_line());
  std::string key;
  int n = 0;
  rd.read(key);
  if (!rd.read(n)) sed_card_error(c, "Missing or unreadable count of fractions", LAYER_BLOCK);
  const std::string in_block = "  Found in block: " + LAYER_BLOCK;
  // The count is compared with the classes read so far, so the size-class blocks must come before
  // a layer block that lists fractions.
  if (n != s.NSED)
    DIAG_PRINT_ERROR("Number of sediment classes is defined incorrectly", "Check card: SEDIMENT_SIZE_CLASS_DIAMETER",
                     "  The card gives " + fmt_i0(n) + " fractions, " + fmt_i0(s.NSED) + " classes are known here",
                     in_block, card_where(c));
  // A filled PBCONST is the mark that fractions were given. It belongs to the layer and not to the
  // block, so a second list is caught even when it arrives through another block naming the same
  // layer.
  if (r.PBCONST.size() > 0)
    sed_card_error(c, "Fractions of bed layer " + fmt_i0(id) + " are given twice", LAYER_BLOCK);
  std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
  for (int k = 1; k <= n; ++k) {
    float& x = v[static_cast<std::size_t>(k - 1)];
    if (!rd.read(x) || !std::isfinite(x))
      DIAG_PRINT_ERROR("Could not read sediment size class fractions ", " for bed layer " + fmt_i0(id),
                       "  Fraction " + fmt_i0(k) + " of " + fmt_i0(n) + " is missing or not a number", in_block,
                       card_where(c));
  }
  // Only proportions matter: 1, 1, 2 is stored as 0.25, 0.25, 0.5. PBCONST is filled after all
  // values have been read and normalised, so it never holds a partial list.
  const std::vector<float> f = sed_card_fractions(c, v, LAYER_BLOCK);
  r.PBCONST.allocate(n, 0.0f);
  for (int k = 1; k <= n; ++k) r.PBCONST(k) = f[static_cast<std::size_t>(k - 1)];
  r.IPBKINP = 4;
}

// A layer id card: the id becomes current, 0 meaning 1; an id that cannot be read
// leaves the current one, with a warning.
void layer_id(Model& m, CardStream& c, int& id) {
  SED_DEF& s = m.sed;
  FreeReader rd(c.current_line());
  std::string key;
  int k = 0;
  rd.read(key);
  if (!rd.read(k)) {
    const std::vector<FreeToken> toks = free_tokens(c.current_line());
    const std::string value = toks.size() > 1 ? toks[1].text : std::string();
    DIAG_PRINT_WARNING("Bed layer id not read: " + (value.empty() ? std::string("none given") : value),
                       "  Found in block: " + LAYER_BLOCK, card_where(c),
                       "  The cards that follow stay with bed layer " + fmt_i0(id));
    return;
  }
  if (k < 0) sed_card_error(c, "A bed layer id cannot be negative", LAYER_BLOCK);
  if (k > SED_MAX_LAYERS) sed_card_error(c, "Bed layer id above " + fmt_i0(SED_MAX_LAYERS), LAYER_BLOCK);
  // The id belongs to BEDLAY_BLOCK and is changed through the reference, so it steers the cards
  // after this one; those before it have already gone to the former layer. The id card should
  // therefore come first in its block.
  id = k == 0 ? 1 : k;
  // The array must cover the new id before any card indexes it. With NLAY 2, id 5 raises NLAY to 5
  // and also creates layers 3 and 4; a smaller id never shrinks the array.
  if (id > s.NLAY) {
    s.NLAY = id;
    BEDLAY_RESIZE(m);
  }
}

bool layer_card(Model& m, CardStream& c, int& id) {
  SED_DEF& s = m.sed;
  const std::string& key = c.CARDNAME;
  if (key == "BED_LAYER_END" || key == "END") return true;
  if (CARD_IS_ONE_OF(key, {"BED_LAYER_NUMBER", "LAYER_NUMBER", "BED_LAYER_ID", "LAYER", "LAYER_ID"})) {
    layer_id(m, c, id);
    return false;
  }
  // Taken only after the id cards have returned, because they can change id and resize the array,
  // which could leave an earlier reference dangling.
  BEDLAY_RECORD& r = s.BEDLAY(id);
  if (CARD_IS_ONE_OF(key, {"INITIAL_THICKNESS_VALUE", "INITIAL_THICKNESS", "THICKNESS_VALUE", "THICKNESS",
                           "THICKNESS_CONSTANT"})) {
    r.DBCONST = block_scalar(c, "m");
    if (r.DBCONST < 0.0f) sed_card_error(c, "A layer thickness cannot be negative", LAYER_BLOCK);
    r.IDBINP = 1;
  } else if (CARD_IS_ONE_OF(key, {"INITIAL_THICKNESS_DATASET", "THICKNESS_DATASET"})) {
    sed_card_file_path(c, r.DBFILE, r.DBPATH);
    r.IDBINP = 3;
  } else if (CARD_IS_ONE_OF(key, {"BED_COMPOSITION_INPUT", "COMPOSITION_INPUT", "COMPOSITION"})) {
    r.IPBKINP = sed_card_choice(c, APBKINP, 1, 6, sed_card_word(c, LAYER_BLOCK), 3, r.IPBKINP, LAYER_BLOCK);
  } else if (CARD_IS_ONE_OF(key, {"SEDIMENT_STANDARD_DEVIATION", "GEOMETRIC_STANDARD_DEVIATION", "GEO_STD_DEV",
                                  "STANDARD_DEVIATION", "SIGMA"})) {
    // Values outside the range are moved to its nearer end without a message: 0.5 becomes 1.1 and
    // 20 becomes 10.
    r.SIGMA = std::fmin(std::fmax(CARD_REAL(c), 1.1f), 10.0f);  // a ratio of diameters
  } else if (CARD_IS_ONE_OF(key, {"SEDIMENT_SIZE_CLASS_FRACTIONS", "SIZE_CLASS_FRACTIONS", "FRACTIONS"})) {
    layer_fractions(m, c, id);
  } else if (CARD_IS_ONE_OF(key, {"FRACTIONS_DATASET", "SEDIMENT_FRACTIONS_DATASET"})) {
    CARD_DATASET(c, "", m.tav.FLOWPATH, r.PBFILE, r.PBPATH);
    r.IPBKINP = 5;
  } else if (const int p = sed_percentile_of_card(key); p >= 0) {
    std::string file, path;
    CARD_DATASET(c, "", m.tav.FLOWPATH, file, path);
    // An incomplete dataset card is dropped before a position is requested, so the layer's
    // percentiles stay as they were and the block goes on.
    if (file.empty() || path.empty()) return false;
    // The position counts from 1 while PERDIAM is indexed from 0, hence the subtraction.
    PERDIAM_RECORD& e = r.PERDIAM[sed_percentile_position(m, c, p) - 1];
    e.DPERFILE = file;
    e.DPERPATH = path;
    e.DPERGIVEN = true;
  } else {
    DIAG_PRINT_WARNING("Invalid Card: ", "   " + key, " Found in block:", "   BED_LAYER_BEGIN");
  }
  return false;
}

// Does nothing when the size already fits, so callers may call it freely. Records read earlier
// have to survive a change of size, since each block adds to what the former blocks left.
template <class R>
void resize_records(Array1<R>& a, int n) {
  if (n < 0) n = 0;
  if (a.size() == n) return;
  a.resize(n);
}

}  // namespace

void SEDCLASS_BLOCK(Model& m, CardStream& cards) {
  SED_DEF& s = m.sed;
  if (s.NSED >= SED_MAX_CLASSES)
    DIAG_PRINT_ERROR("Too many sediment size classes", "  At most " + fmt_i0(SED_MAX_CLASSES) + " can be given",
                     card_where(cards));
  // A negative count is treated as none, so the first class becomes number 1. The count is raised
  // before the resize, which takes its size from it.
  s.NSED = std::max(s.NSED, 0) + 1;
  SEDCLASS_RESIZE(m);
  const int k = s.NSED;
  // The new record stays the last one, at k, while its cards are read; sorting inside the block
  // would move it away from k.
  SCALAR_BLOCK_LINES(cards, 10, [&](const std::string&) { return class_card(m, cards, s.SEDCLASS(k)); });
  if (s.SEDCLASS(k).DIAMETER < 0.0f) DIAG_PRINT_ERROR("No characteristic grain size specified for sediment size class");

  // Selection sort by diameter: the first smallest of the rest comes to position i.
  const int n = s.NSED;
  // Whole records are swapped, so name and formula codes stay with their diameter. Diameters 0.5,
  // 0.2, 0.3 become 0.2, 0.5, 0.3 and then 0.2, 0.3, 0.5. A class number is thus a rank by
  // diameter and can change with each further block.
  for (int i = 1; i < n; ++i) {
    int j = i;
    for (int l = i + 1; l <= n; ++l)
      if (s.SEDCLASS(l).DIAMETER < s.SEDCLASS(j).DIAMETER) j = l;
    if (j != i) std::swap(s.SEDCLASS(i), s.SEDCLASS(j));
  }
}

// BED_LAYERS_NUMBER counts blocks and supplies the default id; an id card does not alter it. If
// the second block names layer 5, the third still starts at layer 3.
void BEDLAY_BLOCK(Model& m, CardStream& cards) {
  SED_DEF& s = m.sed;
  s.BED_LAYERS_NUMBER += 1;
  int id = s.BED_LAYERS_NUMBER;
  if (id > SED_MAX_LAYERS)
    DIAG_PRINT_ERROR("Too many bed layers", "  At most " + fmt_i0(SED_MAX_LAYERS) + " can be given", card_where(cards));
  if (id > s.NLAY) s.NLAY = id;
  BEDLAY_RESIZE(m);
  SCALAR_BLOCK_LINES(cards, 30, [&](const std::string&) { return layer_card(m, cards, id); });
  // Tested after the cards because only then is the final id known. If block 1 names layer 2 and
  // block 2 has no id card, block 2 also ends at layer 2 and the run stops.
  if (s.BEDLAY(id).DEFINED)
    DIAG_PRINT_ERROR("Problem specify sediment bed layers", "Bed layer " + fmt_i0(id) + " already specified");
  s.BEDLAY(id).DEFINED = true;
}

// A negative NSED gives an empty array, and NSED itself is left unchanged.
void SEDCLASS_RESIZE(Model& m) { resize_records(m.sed.SEDCLASS, m.sed.NSED); }

void BEDLAY_RESIZE(Model& m) {
  SED_DEF& s = m.sed;
  // There is at least one bed layer. The 1 is written back to NLAY so that the count and the array
  // size agree.
  if (s.NLAY == 0) s.NLAY = 1;
  resize_records(s.BEDLAY, s.NLAY);
}
