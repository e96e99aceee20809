// The structure card reader: the nine card words, the five flat cards and the steps
// the flat cards share with the blocks.
//
// A flat card defines every structure of one kind in one record: the card word, the
// count and then all values, which continue over as many following lines as they need.
#include "structures/struct_cards.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "model/geo_def.h"
#include "model/model.h"
#include "structures/struct_lib.h"
#include "structures/struct_read.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// The card words of the structures: a flat record that runs into one of them is short.
const std::vector<std::string_view> STRUCT_WORDS = {
    "TIDE_GATE", "TIDE_GATE_OPERATION_SCHEDULE", "TIDE_GATE_BEGIN", "WEIR",
    "WEIR_BEGIN", "CULVERT", "CULVERT_BEGIN", "RUBBLE_MOUND", "RUBBLE_MOUND_BEGIN"};

// The start of a flat record: the kind defined by this card, and the count of its
// structures into `count` (0: nothing to create).
int flat_count(StructRecord& r, std::string& by, const std::string& kind, const std::string& card, int& count) {
  // The kind is marked as defined before its count is read, so a card with count 0 still claims it
  // and a second card of that kind is refused.
  struct_define_kind(by, kind, card);
  // struct_count has refused a negative number by the time `count` is set, so the callers only
  // need to test for 0.
  count = struct_count(r, "number of " + lower(kind));
  return count;
}

// n end positions (running sums of the cells or elements of structures 1 to k) into
// ptr(1..n), ptr(0) = 0: never negative and never decreasing.
void end_positions(StructRecord& r, int n, Array1<int>& ptr, const std::string& what) {
  // Structures with 4, 2 and 5 cells are written as 4 6 11. With ptr(0) = 0, structure k owns the
  // entries ptr(k - 1) + 1 to ptr(k), so structure 2 owns 5 and 6.
  r.integers(n, ptr, what);
  ptr(0) = 0;
  // Starting at k = 1 compares the first end position with ptr(0) = 0, which is what catches a
  // negative one. Equal neighbours pass and mean a structure without cells.
  for (int k = 1; k <= n; ++k)
    if (ptr(k) < ptr(k - 1))
      r.fail("End position " + std::to_string(k) + " (" + std::to_string(ptr(k)) + ") lies below the one before it (" +
             std::to_string(ptr(k - 1)) + "); the end positions are running sums");
  // The last end position is the total number of entries and sizes the arrays allocated next, so
  // it is checked before the callers use it.
  r.require(ptr(n), "last end position");
}

// Flat "TIDE_GATE" and "WEIR": n, n end positions, the cell ids, the distribution
// coefficients and six values per structure.
void flat_line_structures(Model& m, CardStream& cards, LineStructures l, std::string& by, const char* kind) {
  // A copy, because CARDNAME belongs to the stream and the word is still needed for messages after
  // the whole record has been read.
  const std::string card = cards.CARDNAME;
  StructRecord r(cards, "Card " + card, &STRUCT_WORDS);
  // `l` is passed by value but its members are references, so the count and all arrays filled
  // below land in the model's STRUCT_DEF.
  const int n = flat_count(r, by, kind, card, l.count);
  if (n == 0) return;
  // Allocation takes two steps: the end positions need an array of their own first, and only their
  // last value tells how many cells the second step must hold.
  struct_line_create(l, n);
  end_positions(r, n, l.NPTR, "end positions");
  const int c = l.NPTR(n);
  struct_line_create_cells(l, c);
  // Noted before the ids are read, since the record may run on over further lines.
  l.CELLS_AT = r.place();
  r.integers(c, l.IDS, "cell ids");
  r.reals(c, l.LATERAL, "distribution coefficients", 1, 0.0f);
  for (int k = 1; k <= n; ++k) {
    const std::string of = " of structure " + std::to_string(k);
    // Six values follow in a fixed order. A tide gate has orientation, two coefficients, opening
    // height, elevation and method; a weir has orientation, type, two coefficients, elevation and
    // method. The null pointers of the view select between them, so moving a read changes the
    // input format.
    l.ORIENT(k) = r.integer("orientation" + of);
    if (l.TYPE != nullptr) (*l.TYPE)(k) = r.integer("weir type" + of);
    l.COEF(k, 1) = r.real("flow coefficient 1" + of, 0.0f, 0.0f);
    l.COEF(k, 2) = r.real("flow coefficient 2" + of, 0.0f, 0.0f);
    if (l.OPENHGT != nullptr) (*l.OPENHGT)(k) = r.real("opening height" + of, 0.0f, 0.0f);
    l.ELEV(k) = r.real("elevation" + of, 0.0f, -STRUCT_MAX_ELEVATION, STRUCT_MAX_ELEVATION);
    l.METH(k) = r.integer("method" + of);
  }
  struct_line_methods(l, r.place());
  // Needs l.count and the orientations of all structures, so it comes after the loop.
  struct_line_finish(l, "Card " + card);
}

// Flat "CULVERT": n and seventeen values per culvert, angles in degrees; the barrel
// shape is 1 (circular) or 2 (box).
void flat_culverts(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  StructRecord r(cards, "Card CULVERT", &STRUCT_WORDS);
  const int n = flat_count(r, s.CULVERT_CARD, "Culverts", "CULVERT", s.NUMCULVERT);
  if (n == 0) return;
  // No block defaults here: the loop below reads the shape, losses and friction values of all
  // culverts from the card.
  struct_culverts_create(s, n, false);
  // One record supplies the cells, widths and heights alike, so the three places are the same.
  s.CULVERT_CELLS_AT = s.CULVERT_WIDTH_AT = s.CULVERT_HEIGHT_AT = r.place();
  constexpr float E = STRUCT_MAX_ELEVATION, A = STRUCT_MAX_ANGLE;
  for (int k = 1; k <= n; ++k) {
    const std::string of = " of culvert " + std::to_string(k);
    // Column 1 holds the bay end and column 2 the sea end, in the order of the card.
    s.IDCULVERT(k, 1) = r.integer("bay-end cell" + of);
    s.IDCULVERT(k, 2) = r.integer("sea-end cell" + of);
    s.ICULVERTTYPE(k) = r.integer("barrel shape" + of);
    if (s.ICULVERTTYPE(k) != 1 && s.ICULVERTTYPE(k) != 2)
      r.fail("Culvert " + std::to_string(k) + ": barrel shape " + std::to_string(s.ICULVERTTYPE(k)) +
             " is not 1 (circular) or 2 (box)");
    s.ICULVERTFLAP(k) = r.integer("flap-gate code" + of);
    // No barrel is wider or higher than the relief of the earth.
    s.CULVERTWIDTH(k) = r.real("width" + of, 0.0f, -FLT_MAX, E);
    // The lower limit is left open for width and height because struct_culverts_finish tests them.
    // It must see a height of 0 first, which for a circular barrel means that the diameter is to
    // be used.
    s.CULVERTHEIGHT(k) = r.real("height" + of, 0.0f, -FLT_MAX, E);
    s.CULVERTELEVBAY(k) = r.real("bay-end invert" + of, 0.0f, -E, E);
    s.CULVERTELEVSEA(k) = r.real("sea-end invert" + of, 0.0f, -E, E);
    s.CULVERTLENGTH(k) = r.real("length" + of);
    s.CVHEADLOSSBAYENTR(k) = r.real("bay-end entry loss" + of, 0.0f, 0.0f);
    s.CVHEADLOSSBAYEXIT(k) = r.real("bay-end exit loss" + of, 0.0f, 0.0f);
    s.CVHEADLOSSSEAENTR(k) = r.real("sea-end entry loss" + of, 0.0f, 0.0f);
    s.CVHEADLOSSSEAEXIT(k) = r.real("sea-end exit loss" + of, 0.0f, 0.0f);
    s.CULVERTFRICT(k) = r.real("Darcy friction factor" + of, 0.0f, 0.0f);
    s.CULVERTMANN(k) = r.real("Manning's coefficient" + of, 0.0f, 0.0f);
    // The limits are in degrees and apply to the value as written; the stored angle is in radians,
    // so 45 becomes about 0.785.
    s.ANGLECULVERTBAY(k) = r.real("bay-end outflow angle" + of, 0.0f, -A, A) * 3.1415927f / 180.0f;
    s.ANGLECULVERTSEA(k) = r.real("sea-end outflow angle" + of, 0.0f, -A, A) * 3.1415927f / 180.0f;
    // Half the width is stored for box barrels too, not only for circular ones.
    s.CULVERTRAD(k) = 0.5f * s.CULVERTWIDTH(k);
  }
  struct_culverts_finish(s, "Card CULVERT");
}

// Flat "RUBBLE_MOUND": n, n end positions, the cell ids and per mound the rock
// diameter, porosity and Forchheimer method, whose coefficients use the viscosity and
// gravity of the flow cards read so far. The card gives no base depth: the bed under
// these mounds is left as the grid has it.
void flat_rubble_mounds(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  StructRecord r(cards, "Card RUBBLE_MOUND", &STRUCT_WORDS);
  const int n = flat_count(r, s.RUBMOUND_CARD, "Rubble mounds", "RUBBLE_MOUND", s.NUMRUBMOUND);
  if (n == 0) return;
  // Index 0 is included so that the first mound finds its start in the same way as the others.
  s.NRUBMOUND.allocate(0, n, 0);
  for (Array1<float>* a : {&s.RUBMOUNDDIA, &s.RUBMOUNDPORO, &s.RUBMOUNDA, &s.RUBMOUNDB, &s.METHRUBMOUNDAB})
    a->allocate(n, 0.0f);
  end_positions(r, n, s.NRUBMOUND, "end positions");
  s.IDRUBMOUND.allocate(s.NRUBMOUND(n), 0);
  s.RUBMOUND_CELLS_AT = r.place();
  r.integers(s.NRUBMOUND(n), s.IDRUBMOUND, "cell ids");
  for (int k = 1; k <= n; ++k) {
    const std::string of = " of rubble mound " + std::to_string(k);
    s.RUBMOUNDDIA(k) = r.real("rock diameter" + of);
    s.RUBMOUNDPORO(k) = r.real("porosity" + of);
    // Read as a real because the method array holds floats, although the accepted codes are the
    // whole numbers 1 to 4.
    s.METHRUBMOUNDAB(k) = r.real("Forchheimer method" + of);
  }
  const float nu = m.flow.VISKIN, g = m.flow.GRAV;
  // A second loop, so the whole record is read before a mound is judged. Diameter and porosity are
  // tested before they enter the coefficient formulas.
  for (int k = 1; k <= n; ++k) {
    const std::string mound = "  Rubble mound " + std::to_string(k);
    const float d = s.RUBMOUNDDIA(k), p = s.RUBMOUNDPORO(k);
    // Written as "not above 0" rather than "at most 0", so that a NaN fails the test as well; the
    // porosity test does the same.
    if (!(d > 0.0f)) DIAG_PRINT_ERROR("Card RUBBLE_MOUND", mound + ": rock diameter " + struct_num(d) + " is not above 0");
    if (!(p > 0.0f && p <= 1.0f))
      DIAG_PRINT_ERROR("Card RUBBLE_MOUND", mound + ": porosity " + struct_num(p) + " is not above 0 and at most 1");
    // A false result is reported as an unknown method; otherwise the two Forchheimer coefficients
    // of the mound are set.
    if (!RUBBLE_COEFFS_FLAT(s.METHRUBMOUNDAB(k), nu, g, d, p, s.RUBMOUNDA(k), s.RUBMOUNDB(k)))
      DIAG_PRINT_ERROR("Card RUBBLE_MOUND", mound + ": Forchheimer method " + struct_num(s.METHRUBMOUNDAB(k)) +
                                                " is not 1, 2, 3 or 4");
  }
}

// Flat "TIDE_GATE_OPERATION_SCHEDULE" for the gates defined before it: N type codes
// (taken as written), N end positions and the control elements.
void flat_schedules(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  const std::string card = "TIDE_GATE_OPERATION_SCHEDULE";
  // This card carries no count of its own: the number of gates decides how many types and end
  // positions are read. A gate card with count 0 has set its card word but leaves nothing to
  // schedule, hence the second test.
  if (s.TIDEGATE_CARD.empty() || s.NUMTIDEGATE <= 0)
    DIAG_PRINT_ERROR("Card " + card + " comes before the tide gates it schedules",
                     "  Define the tide gates (TIDE_GATE or TIDE_GATE_BEGIN) first");
  struct_define_kind(s.SCHEDULE_CARD, "Tide-gate operation schedules", card);
  StructRecord r(cards, "Card " + card, &STRUCT_WORDS);
  const int n = s.NUMTIDEGATE;
  s.MTIDEGATEOPT.allocate(n, 0);
  s.NTIDEGATEOPT.allocate(0, n, 0);
  r.integers(n, s.MTIDEGATEOPT, "operation types");
  // For two gates, types 1 2 and end positions 3 7 announce seven control elements: three for gate
  // 1 and two pairs of start time and duration for gate 2.
  end_positions(r, n, s.NTIDEGATEOPT, "end positions");
  s.TIDEGATEOPT.allocate(s.NTIDEGATEOPT(n), 0.0f);
  r.reals(s.NTIDEGATEOPT(n), s.TIDEGATEOPT, "control elements");
  // Runs last because it needs the types, the end positions and the elements together.
  struct_schedules_check(s, "Card " + card);
}

}  // namespace

// ---- Shared steps ----------------------------------------------------------------------

int struct_count(StructRecord& r, const std::string& what) {
  const int n = r.integer(what);
  // Zero is a valid count and is returned as such; the caller decides what an empty kind means.
  if (n < 0) r.fail("The " + what + " must not be negative: " + std::to_string(n));
  r.require(n, what);
  return n;
}

void struct_define_kind(std::string& by, const std::string& kind, const std::string& card) {
  // An empty `by` means that the kind is not yet defined. The test must come before the
  // assignment, or the first card word would be lost from the message.
  if (!by.empty()) DIAG_PRINT_ERROR(kind + " are defined twice", "  First by " + by + ", again by " + card);
  by = card;
}

LineStructures struct_tide_gates(STRUCT_DEF& s) {
  // The values are matched to the members of LineStructures by position alone. Many neighbours
  // share a type, so swapping two of them, such as the sea and bay arrays, would still compile and
  // mix up the data. The null pointer marks the weir type, which gates lack.
  return {"Tide gate",     s.NUMTIDEGATE, s.NTIDEGATE,      s.IDTIDEGATE,   s.COEFTGLATERAL, s.QTIDEGATE,
          s.DQTGDZUP,      s.DQTGDZDOWN,  s.ORIENTTIDEGATE, s.ORIENTTGSEA,  s.ORIENTTGBAY,   s.METHTIDEGATE,
          s.COEFTIDEGATE,  s.ELEVTIDEGATE, s.QTOTTIDEGATE,  &s.OPENHGTTIDEGATE, nullptr,     &s.OPENTIDEGATE,
          s.TIDEGATE_CELLS_AT};
}

LineStructures struct_weirs(STRUCT_DEF& s) {
  // Same order as for the tide gates; the null pointers stand for the opening height and the open
  // state of the cells, which weirs lack.
  return {"Weir",       s.NUMWEIR,       s.NWEIR,       s.IDWEIR,         s.COEFWEIRLATERAL, s.QWEIR,
          s.DQWEIRDZUP, s.DQWEIRDZDOWN,  s.ORIENTWEIR,  s.ORIENTWEIRSEA,  s.ORIENTWEIRBAY,   s.METHWEIR,
          s.COEFWEIR,   s.ELEVWEIR,      s.QTOTWEIR,    nullptr,          &s.IWEIRTYPE,      nullptr,
          s.WEIR_CELLS_AT};
}

// `n` is not stored in l.count. The later steps loop up to l.count, so the caller must set it to
// the same number.
void struct_line_create(LineStructures& l, int n) {
  l.NPTR.allocate(0, n, 0);
  for (Array1<int>* a : {&l.ORIENT, &l.SEA, &l.BAY, &l.METH}) a->allocate(n, 0);
  for (Array1<float>* a : {&l.ELEV, &l.QTOT}) a->allocate(n, 0.0f);
  l.COEF.allocate(n, 2, 0.0f);
  // The optional arrays exist for one kind only, so their pointers are tested before use.
  if (l.OPENHGT != nullptr) l.OPENHGT->allocate(n, 0.0f);
  if (l.TYPE != nullptr) l.TYPE->allocate(n, 0);
}

// `c` is the total over all structures of the kind, not the number of cells of one of them.
void struct_line_create_cells(LineStructures& l, int c) {
  l.IDS.allocate(c, 0);
  for (Array1<float>* a : {&l.LATERAL, &l.Q, &l.DQUP, &l.DQDOWN}) a->allocate(c, 0.0f);
  if (l.OPEN != nullptr) l.OPEN->allocate(c, 0);
}

// Only warns: the method code stays as read and the run goes on.
void struct_line_methods(const LineStructures& l, const std::string& place) {
  for (int k = 1; k <= l.count; ++k) {
    const int meth = l.METH(k);
    if (meth == 1 || meth == 2) continue;
    DIAG_PRINT_WARNING(std::string(l.label) + " " + std::to_string(k) + ": method " + std::to_string(meth) +
                           " is neither 1 (a discharge formula across dry structure cells)",
                       "  nor 2 (wet structure cells with added friction)",
                       "  The " + lower(l.label) + " has no effect on the flow", "  " + place);
  }
}

void struct_line_finish(LineStructures& l, const std::string& context) {
  // The range test must precede the table lookup. KKFACE is indexed from 0, and an orientation of
  // 0 would turn into a huge index when o - 1 is cast to size_t.
  for (int k = 1; k <= l.count; ++k) {
    const int o = l.ORIENT(k);
    if (o < 1 || o > 4)
      DIAG_PRINT_ERROR(context, "  " + std::string(l.label) + " " + std::to_string(k) + ": orientation " +
                                    std::to_string(o) + " is not 1 (north), 2 (east), 3 (south) or 4 (west)");
    l.SEA(k) = o;
    // With orientation 1 the sea side is north and the bay side is the opposite face, south.
    l.BAY(k) = GEO_DEF::KKFACE[static_cast<std::size_t>(o - 1)];
  }
  l.DQUP.fill(0.0f);
  l.DQDOWN.fill(0.0f);
}

void struct_culverts_create(STRUCT_DEF& s, int n, bool defaults) {
  s.IDCULVERT.allocate(n, 2, 0);
  // With defaults set, a barrel whose shape is not given is a box (2). Without them 0 is stored,
  // which is no valid shape, so the caller has to fill it in.
  s.ICULVERTTYPE.allocate(n, defaults ? 2 : 0);
  s.ICULVERTFLAP.allocate(n, 0);
  for (Array1<float>* a : {&s.CULVERTRAD, &s.CULVERTWIDTH, &s.CULVERTHEIGHT, &s.CULVERTELEVBAY, &s.CULVERTELEVSEA,
                           &s.CULVERTLENGTH, &s.ANGLECULVERTBAY, &s.ANGLECULVERTSEA, &s.QCULVERT, &s.QCULVERT1,
                           &s.DQCVDZUP, &s.DQCVDZDOWN, &s.UVCULVERT})
    a->allocate(n, 0.0f);
  for (Array1<float>* a : {&s.CVHEADLOSSBAYENTR, &s.CVHEADLOSSBAYEXIT, &s.CVHEADLOSSSEAENTR, &s.CVHEADLOSSSEAEXIT})
    a->allocate(n, defaults ? 0.5f : 0.0f);
  s.CULVERTFRICT.allocate(n, defaults ? 0.04f : 0.0f);
  s.CULVERTMANN.allocate(n, defaults ? 0.02f : 0.0f);
}

void struct_culverts_finish(STRUCT_DEF& s, const std::string& context) {
  for (int k = 1; k <= s.NUMCULVERT; ++k) {
    const std::string culvert = "  Culvert " + std::to_string(k);
    const float w = s.CULVERTWIDTH(k);
    // Tested first because a circular barrel takes its height from the width and the tolerance
    // below scales with it.
    if (!(w > 0.0f)) DIAG_PRINT_ERROR(context, culvert + ": width " + struct_num(w) + " is not above 0");
    if (s.ICULVERTTYPE(k) == 1) {
      // A circular barrel is as high as its diameter.
      float& h = s.CULVERTHEIGHT(k);
      // `h` refers to the stored height, so the diameter is written back to the model. Only
      // exactly 0 counts as not given; for width 1.5 and height 0 the height becomes 1.5.
      if (h == 0.0f) h = w;
      // The tolerance is relative, to allow for rounding: with a width of 2 a difference up to
      // 0.000002 passes, while a height of 1.9 is refused.
      if (std::abs(h - w) > 1.0e-6f * w)
        DIAG_PRINT_ERROR(context, culvert + " is circular: its height " + struct_num(h) + " differs from its diameter " +
                                      struct_num(w));
    }
    // Mainly for box barrels, whose height of 0 is not replaced by the width.
    if (!(s.CULVERTHEIGHT(k) > 0.0f))
      DIAG_PRINT_ERROR(context, culvert + ": height " + struct_num(s.CULVERTHEIGHT(k)) + " is not above 0");
    if (!(s.CULVERTLENGTH(k) > 0.0f))
      DIAG_PRINT_ERROR(context, culvert + ": length " + struct_num(s.CULVERTLENGTH(k)) + " is not above 0");
  }
}

void struct_schedules_check(const STRUCT_DEF& s, const std::string& context) {
  for (int i = 1; i <= s.NUMTIDEGATE; ++i) {
    // The elements of gate i are b + 1 to b + ne. With end positions 3 and 7, gate 2 has b = 3 and
    // ne = 4, so it owns elements 4 to 7.
    const int b = s.NTIDEGATEOPT(i - 1), ne = s.NTIDEGATEOPT(i) - b;
    const std::string gate = "  Tide gate " + std::to_string(i);
    // Only types 1 and 2 have rules for their elements; other codes pass without a check.
    if (s.MTIDEGATEOPT(i) == 1) {
      if (ne != 3)
        DIAG_PRINT_ERROR(context, gate + ": a regular schedule needs 3 control elements (start time, period,",
                         "  duration), not " + std::to_string(ne));
      // Element b + 2 is the period. The count is tested first because with fewer than 3 elements
      // this index could belong to the next gate or lie past the end of the array.
      if (!(s.TIDEGATEOPT(b + 2) > 0.0f))
        DIAG_PRINT_ERROR(context, gate + ": the opening period " + struct_num(s.TIDEGATEOPT(b + 2)) + " hrs is not above 0");
    } else if (s.MTIDEGATEOPT(i) == 2 && ne % 2 != 0) {
      // An empty list passes, as 0 is even; 5 elements would leave a start time without its
      // duration.
      DIAG_PRINT_ERROR(context, gate + ": designated openings need pairs of start time and duration,",
                       "  not " + std::to_string(ne) + " control elements");
    }
  }
}

// ---- The card reader -------------------------------------------------------------------

bool STRUCT_CARDS(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  // A reference to the stream's own card word, which may change as a reader moves on. The
  // comparisons are over by then, since only one branch runs.
  const std::string& w = cards.CARDNAME;
  if (w == "TIDE_GATE") {
    // The view is built for this one card; the defining card word is passed beside it because
    // LineStructures does not hold it.
    flat_line_structures(m, cards, struct_tide_gates(s), s.TIDEGATE_CARD, "Tide gates");
  } else if (w == "TIDE_GATE_OPERATION_SCHEDULE") {
    flat_schedules(m, cards);
  } else if (w == "TIDE_GATE_BEGIN") {
    TIDE_GATE_BLOCK(m, cards);
  } else if (w == "WEIR") {
    flat_line_structures(m, cards, struct_weirs(s), s.WEIR_CARD, "Weirs");
  } else if (w == "WEIR_BEGIN") {
    WEIR_BLOCK(m, cards);
  } else if (w == "CULVERT") {
    flat_culverts(m, cards);
  } else if (w == "CULVERT_BEGIN") {
    CULVERT_BLOCK(m, cards);
  } else if (w == "RUBBLE_MOUND") {
    flat_rubble_mounds(m, cards);
  } else if (w == "RUBBLE_MOUND_BEGIN") {
    READ_RUBBLE_MOUND(m, cards);
  } else {
    // Tells the caller that the card is not a structure card; nothing has been read or changed at
    // this point.
    return false;
  }
  return true;
}
