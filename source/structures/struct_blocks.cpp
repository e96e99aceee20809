// The structure blocks: tide gates with their schedule sub-block, weirs, culverts and
// rubble mounds.
//
// Each card of a block gives one field for every structure of the kind at once: first
// the count, then the number of cells of each structure, then lists with one value per
// cell or per structure. A card that needs a count given by an earlier card of the
// block comes after it; the sea and bay sides are derived when the block ends.
#include <algorithm>
#include <cfloat>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "structures/struct_cards.h"
#include "structures/struct_read.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// Counts (of cells or control elements) of n structures into start pointers
// ptr(0..n), ptr(0) = 0; the total is ptr(n).
void counts_to_pointers(StructRecord& r, int n, Array1<int>& ptr, const std::string& what) {
  r.integers(n, ptr, what);
  ptr(0) = 0;
  long long total = 0;
  for (int k = 1; k <= n; ++k) {
    if (ptr(k) < 0) r.fail("Entry " + std::to_string(k) + " of the " + what + " is negative: " + std::to_string(ptr(k)));
    total += ptr(k);
  }
  r.require(total, "sum of the " + what);
  for (int k = 1; k <= n; ++k) ptr(k) += ptr(k - 1);
}

// n pairs (first, second) of reals, structure by structure.
void real_pairs(StructRecord& r, int n, Array1<float>& first, Array1<float>& second, const std::string& what,
                float lo = -FLT_MAX, float hi = FLT_MAX) {
  for (int k = 1; k <= n; ++k) {
    first(k) = r.real(what + " of structure " + std::to_string(k), first(k), lo, hi);
    second(k) = r.real(what + " of structure " + std::to_string(k), second(k), lo, hi);
  }
}

void coefficient_pairs(StructRecord& r, int n, Array2<float>& coef) {
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= 2; ++j)
      coef(k, j) = r.real("flow coefficient " + std::to_string(j) + " of structure " + std::to_string(k), coef(k, j),
                          0.0f);
}

// The culvert block keeps friction values and loss coefficients at their least values:
// one below is raised to it, with one warning naming the card.
void raise_to(const StructRecord& r, const std::string& card, Array1<float>& a, float least) {
  bool raised = false;
  for (int k = 1; k <= a.size(); ++k)
    if (a(k) < least) {
      a(k) = least;
      raised = true;
    }
  if (raised) DIAG_PRINT_WARNING("Values of " + card + " below " + struct_num(least) + " are raised to it", "  " + r.place());
}

// The cards of a block of cells in a line (tide gates, weirs) as one table of names.
struct LineCards {
  const char* begin;
  const char* end;
  const char* number;  // count of structures
  const char* cells;   // cell count of each structure
  const char* elevation;
};

// The state of a line block while it is read: which count cards have come.
struct LineBlockState {
  bool number = false, cells = false, meth = false;
};

// One card of the tide-gate or weir block that both share; false when the word is not one.
bool line_card(StructBlock& blk, const LineCards& names, LineStructures& l, LineBlockState& st, const std::string& w) {
  const bool per_structure = w == "ORIENTATION" || w == "FLOW_COEFFICIENT" || w == names.elevation || w == "METH" ||
                             w == names.cells || (l.TYPE != nullptr && w == "TYPE") ||
                             (l.OPENHGT != nullptr && w == "OPEN_HEIGHT");
  const bool per_cell = w == "CELLS" || w == "DISTRIBUTION_COEFFICIENT";
  if (w != names.number && !per_structure && !per_cell) return false;
  if ((per_structure || per_cell) && !st.number) blk.needs(w, names.number);
  if (per_cell && !st.cells) blk.needs(w, names.cells);

  StructRecord r = blk.record(w);
  const int n = l.count;
  if (w == names.number) {
    if (st.number) r.fail("Given twice");
    const int v = struct_count(r, "number of " + lower(l.label) + "s");
    l.count = v;
    struct_line_create(l, v);
    st.number = true;
  } else if (w == names.cells) {
    if (st.cells) r.fail("Given twice");
    counts_to_pointers(r, n, l.NPTR, "cell counts");
    struct_line_create_cells(l, l.NPTR(n));
    st.cells = true;
  } else if (w == "CELLS") {
    l.CELLS_AT = r.place();
    r.integers(l.NPTR(n), l.IDS, "cell ids");
  } else if (w == "DISTRIBUTION_COEFFICIENT") {
    r.reals(l.NPTR(n), l.LATERAL, "distribution coefficients", 1, 0.0f);
  } else if (w == "ORIENTATION") {
    r.integers(n, l.ORIENT, "orientation codes");
  } else if (w == "TYPE") {
    r.integers(n, *l.TYPE, "weir types");
    DIAG_PRINT_WARNING("Card TYPE in block " + blk.name() + " has no effect",
                       "  The weir type plays no part in the discharge; the weir's METH decides", "  " + r.place());
  } else if (w == "FLOW_COEFFICIENT") {
    coefficient_pairs(r, n, l.COEF);
  } else if (w == "OPEN_HEIGHT") {
    r.reals(n, *l.OPENHGT, "opening heights", 1, 0.0f);
  } else if (w == names.elevation) {
    r.reals(n, l.ELEV, "elevations", 1, -STRUCT_MAX_ELEVATION, STRUCT_MAX_ELEVATION);
  } else if (w == "METH") {
    r.integers(n, l.METH, "method codes");
    struct_line_methods(l, r.place());
    st.meth = true;
  }
  return true;
}

// At the end card: a block with structures has its methods, and the sea and bay sides
// follow from the orientations, whatever the order of the cards.
void line_block_end(const StructBlock& blk, LineStructures& l, const LineBlockState& st) {
  if (l.count > 0 && !st.meth)
    DIAG_PRINT_ERROR("Block " + blk.name() + ": card METH is missing", "  Every structure of the block needs its method");
  struct_line_finish(l, "Block " + blk.name());
}

}  // namespace

void TIDE_GATE_BLOCK(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  struct_define_kind(s.TIDEGATE_CARD, "Tide gates", "TIDE_GATE_BEGIN");
  static const LineCards names{"TIDE_GATE_BEGIN", "TIDE_GATE_END", "NUMBER_TIDE_GATE", "NUM_CELL_TIDE_GATE",
                               "BOTTOM_ELEVATION"};
  StructBlock blk(cards, names.begin, names.end, 30,
                  {"NUMBER_TIDE_GATE", "NUM_CELL_TIDE_GATE", "CELLS", "DISTRIBUTION_COEFFICIENT", "ORIENTATION",
                   "FLOW_COEFFICIENT", "OPEN_HEIGHT", "BOTTOM_ELEVATION", "METH", "SCHEDULE_BEGIN"});
  LineStructures l = struct_tide_gates(s);
  LineBlockState st;
  std::string w;
  while (blk.next(w)) {
    if (line_card(blk, names, l, st, w)) continue;
    if (w == "SCHEDULE_BEGIN") {
      if (!st.number) blk.needs(w, names.number);
      TG_SCHEDULE_BLOCK(m, cards);
    } else {
      blk.unknown(w, 34);
    }
  }
  line_block_end(blk, l, st);
}

void WEIR_BLOCK(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  struct_define_kind(s.WEIR_CARD, "Weirs", "WEIR_BEGIN");
  static const LineCards names{"WEIR_BEGIN", "WEIR_END", "NUMBER_WEIRS", "NUM_CELL_WEIRS", "CREST_ELEVATION"};
  StructBlock blk(cards, names.begin, names.end, 30,
                  {"NUMBER_WEIRS", "NUM_CELL_WEIRS", "CELLS", "DISTRIBUTION_COEFFICIENT", "ORIENTATION", "TYPE",
                   "FLOW_COEFFICIENT", "CREST_ELEVATION", "METH"});
  LineStructures l = struct_weirs(s);
  LineBlockState st;
  std::string w;
  while (blk.next(w))
    if (!line_card(blk, names, l, st, w)) blk.unknown(w, 34);
  line_block_end(blk, l, st);
}

// Operation schedules of the tide gates. The control elements fill one list, gate after
// gate: the three cards of a regular gate write the next three positions in the order
// given; the designated-time cards write every second position of the gate whose run
// the next position opens, start times first, then durations, to the end of its run.
void TG_SCHEDULE_BLOCK(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  struct_define_kind(s.SCHEDULE_CARD, "Tide-gate operation schedules", "SCHEDULE_BEGIN");
  const int n = s.NUMTIDEGATE;
  s.MTIDEGATEOPT.allocate(n, 0);
  s.NTIDEGATEOPT.allocate(0, n, 0);
  StructBlock blk(cards, "SCHEDULE_BEGIN", "SCHEDULE_END", 30,
                  {"OPERATION_TYPE", "NUM_CONTROL_ELEMENT", "REG_START_TIME", "REG_OPEN_FREQUENCY", "REG_OPEN_DURATION",
                   "DES_START_TIME", "DES_OPEN_DURATION"});
  bool counted = false;
  int pos = 0;  // the last control element written
  std::string w;
  while (blk.next(w)) {
    const bool regular = w == "REG_START_TIME" || w == "REG_OPEN_FREQUENCY" || w == "REG_OPEN_DURATION";
    const bool designated = w == "DES_START_TIME" || w == "DES_OPEN_DURATION";
    if (w == "OPERATION_TYPE") {
      StructRecord r = blk.record(w);
      for (int k = 1; k <= n; ++k) {
        // The first three letters decide; any other word is a gate that is always open.
        const std::string t = r.word("operation type of gate " + std::to_string(k));
        s.MTIDEGATEOPT(k) = CARD_CHOICE_AT(
            w, "  " + r.place() + " (tide gate " + std::to_string(k) + ")", t,
            {{"REGULAR", 1, 3}, {"DESIGNATED", 2, 3}, {"EBB", 3, 3}, {"OPEN", 4, 3}}, 4, "OPEN (always open)");
      }
    } else if (w == "NUM_CONTROL_ELEMENT") {
      StructRecord r = blk.record(w);
      if (counted) r.fail("Given twice");
      counts_to_pointers(r, n, s.NTIDEGATEOPT, "control-element counts");
      s.TIDEGATEOPT.allocate(s.NTIDEGATEOPT(n), 0.0f);
      counted = true;
      pos = 0;
    } else if (regular || designated) {
      if (!counted) blk.needs(w, "NUM_CONTROL_ELEMENT");
      StructRecord r = blk.record(w);
      const int total = s.NTIDEGATEOPT(n), q = pos + 1;
      if (q > total)
        r.fail("Writes beyond the " + std::to_string(total) + " control elements of NUM_CONTROL_ELEMENT");
      if (regular) {
        s.TIDEGATEOPT(q) = r.real("control element " + std::to_string(q));
        pos = q;
        continue;
      }
      // The gate whose run holds position q, and the parity of q in that run.
      int g = 1;
      while (s.NTIDEGATEOPT(g) < q) ++g;
      const int b = s.NTIDEGATEOPT(g - 1), e = s.NTIDEGATEOPT(g);
      const bool start_slot = (q - b) % 2 == 1;
      if (w == "DES_START_TIME" && !start_slot)
        r.fail("The durations of the start times before it are missing (DES_OPEN_DURATION)");
      if (w == "DES_OPEN_DURATION" && start_slot) r.fail("No start times (DES_START_TIME) come before it");
      for (int p = q; p <= e; p += 2) s.TIDEGATEOPT(p) = r.real("control element " + std::to_string(p));
      pos = start_slot ? q : e;
    } else {
      blk.unknown(w, 34);
    }
  }
  const int total = n > 0 ? s.NTIDEGATEOPT(n) : 0;
  if (pos != total)
    DIAG_PRINT_ERROR("Block SCHEDULE_BEGIN: " + std::to_string(total) + " control elements declared, " +
                         std::to_string(pos) + " given",
                     "  Each control element needs its card");
  struct_schedules_check(s, "Block SCHEDULE_BEGIN");
}

void CULVERT_BLOCK(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  struct_define_kind(s.CULVERT_CARD, "Culverts", "CULVERT_BEGIN");
  StructBlock blk(cards, "CULVERT_BEGIN", "CULVERT_END", 20,
                  {"NUMBER_CULVERTS", "CELLS", "TYPE", "FLAP_GATE", "RADIUS", "WIDTH", "HEIGHT", "LENGTH",
                   "DARCY_FRICTION_FACTOR", "MANNINGS_COEFFICIENT", "INVERT_ELEVATIONS", "ENTRY_HEAD_LOSSES",
                   "EXIT_HEAD_LOSSES", "OUTFLOW_ANGLES"});
  bool numbered = false;
  std::string w;
  while (blk.next(w)) {
    static const std::vector<std::string_view> known = {
        "CELLS",  "TYPE",   "FLAP_GATE", "RADIUS", "WIDTH", "HEIGHT", "LENGTH", "DARCY_FRICTION_FACTOR",
        "MANNINGS_COEFFICIENT", "INVERT_ELEVATIONS", "ENTRY_HEAD_LOSSES", "EXIT_HEAD_LOSSES", "OUTFLOW_ANGLES"};
    const bool per_culvert = std::find(known.begin(), known.end(), std::string_view(w)) != known.end();
    if (w != "NUMBER_CULVERTS" && !per_culvert) {
      blk.unknown(w, 0);
      continue;
    }
    if (per_culvert && !numbered) blk.needs(w, "NUMBER_CULVERTS");
    StructRecord r = blk.record(w);
    const int n = s.NUMCULVERT;
    if (w == "NUMBER_CULVERTS") {
      if (numbered) r.fail("Given twice");
      const int v = struct_count(r, "number of culverts");
      s.NUMCULVERT = v;
      struct_culverts_create(s, v, true);
      numbered = true;
    } else if (w == "CELLS") {
      s.CULVERT_CELLS_AT = r.place();
      for (int k = 1; k <= n; ++k)
        for (int j = 1; j <= 2; ++j)
          s.IDCULVERT(k, j) = r.integer((j == 1 ? "bay-end cell of culvert " : "sea-end cell of culvert ") +
                                        std::to_string(k), s.IDCULVERT(k, j));
    } else if (w == "TYPE") {
      // A word beginning CIR is a circular barrel, any other a box.
      for (int k = 1; k <= n; ++k) {
        const std::string t = r.word("barrel shape of culvert " + std::to_string(k));
        s.ICULVERTTYPE(k) = CARD_CHOICE_AT(w, "  " + r.place() + " (culvert " + std::to_string(k) + ")", t,
                                           {{"CIRCULAR", 1, 3}, {"BOX", 2, 3}}, 2, "BOX");
      }
    } else if (w == "FLAP_GATE") {
      // A word beginning ON is a flap gate, any other none.
      for (int k = 1; k <= n; ++k) {
        const std::string t = r.word("flap gate of culvert " + std::to_string(k));
        s.ICULVERTFLAP(k) = CARD_CHOICE_AT(w, "  " + r.place() + " (culvert " + std::to_string(k) + ")", t,
                                           {{"ON", 1, 2}, {"OFF", 0, 3}}, 0, "OFF");
      }
    } else if (w == "RADIUS") {
      // No barrel is wider or higher than the relief of the earth.
      s.CULVERT_WIDTH_AT = r.place();
      r.reals(n, s.CULVERTRAD, "radii", 1, -FLT_MAX, 0.5f * STRUCT_MAX_ELEVATION);
      for (int k = 1; k <= n; ++k) s.CULVERTWIDTH(k) = 2.0f * s.CULVERTRAD(k);
    } else if (w == "WIDTH") {
      s.CULVERT_WIDTH_AT = r.place();
      r.reals(n, s.CULVERTWIDTH, "widths", 1, -FLT_MAX, STRUCT_MAX_ELEVATION);
      for (int k = 1; k <= n; ++k) s.CULVERTRAD(k) = 0.5f * s.CULVERTWIDTH(k);
    } else if (w == "HEIGHT") {
      s.CULVERT_HEIGHT_AT = r.place();
      r.reals(n, s.CULVERTHEIGHT, "heights", 1, -FLT_MAX, STRUCT_MAX_ELEVATION);
    } else if (w == "LENGTH") {
      r.reals(n, s.CULVERTLENGTH, "lengths");
    } else if (w == "DARCY_FRICTION_FACTOR" || w == "MANNINGS_COEFFICIENT") {
      Array1<float>& a = w == "DARCY_FRICTION_FACTOR" ? s.CULVERTFRICT : s.CULVERTMANN;
      r.reals(n, a, "friction values");
      raise_to(r, w, a, 0.001f);
    } else if (w == "INVERT_ELEVATIONS") {
      real_pairs(r, n, s.CULVERTELEVBAY, s.CULVERTELEVSEA, "invert elevations", -STRUCT_MAX_ELEVATION,
                 STRUCT_MAX_ELEVATION);
    } else if (w == "ENTRY_HEAD_LOSSES" || w == "EXIT_HEAD_LOSSES") {
      const bool entry = w == "ENTRY_HEAD_LOSSES";
      Array1<float>& bay = entry ? s.CVHEADLOSSBAYENTR : s.CVHEADLOSSBAYEXIT;
      Array1<float>& sea = entry ? s.CVHEADLOSSSEAENTR : s.CVHEADLOSSSEAEXIT;
      real_pairs(r, n, bay, sea, "head-loss coefficients");
      raise_to(r, w, bay, 0.0f);
      raise_to(r, w, sea, 0.0f);
    } else if (w == "OUTFLOW_ANGLES") {
      real_pairs(r, n, s.ANGLECULVERTBAY, s.ANGLECULVERTSEA, "outflow angles", -STRUCT_MAX_ANGLE, STRUCT_MAX_ANGLE);
      for (int k = 1; k <= n; ++k) {
        s.ANGLECULVERTBAY(k) *= 0.017453292f;
        s.ANGLECULVERTSEA(k) *= 0.017453292f;
      }
    }
  }
  struct_culverts_finish(s, "Block CULVERT_BEGIN");
}

// The rubble-mound block only names where the mounds and their properties come from;
// the set-up builds one mound per marked cell of the dataset.
void READ_RUBBLE_MOUND(Model& m, CardStream& cards) {
  STRUCT_DEF& s = m.strc;
  struct_define_kind(s.RUBMOUND_CARD, "Rubble mounds", "RUBBLE_MOUND_BEGIN");
  s.IRUBMOUNDBLOCK = 1;
  struct Dataset {
    const char* card;
    std::string *file, *path;
  };
  struct Constant {
    const char* card;
    float* value;
  };
  const Dataset datasets[] = {{"RUBBLE_MOUND_DATASET", &s.RUBMOUNDFILE, &s.RUBMOUNDPATH},
                              {"ROCK_DIAMETER_DATASET", &s.ROCKDIAMFILE, &s.ROCKDIAMPATH},
                              {"STRUCTURE_POROSITY_DATASET", &s.STRUCTPOROFILE, &s.STRUCTPOROPATH},
                              {"STRUCTURE_BASE_DEPTH_DATASET", &s.STRUCTBASEDFILE, &s.STRUCTBASEDPATH},
                              {"FORCHHEIMER_COEFF_METHOD_DATASET", &s.STRUCTMETHFILE, &s.STRUCTMETHPATH}};
  const Constant constants[] = {{"ROCK_DIAMETER_CONSTANT", &s.ROCKDIAMCONST},
                                {"STRUCTURE_POROSITY_CONSTANT", &s.STRUCTPOROCONST},
                                {"STRUCTURE_BASE_DEPTH_CONSTANT", &s.STRUCTBASEDCONST},
                                {"FORCHHEIMER_COEFF_METHOD", &s.STRUCTMETHCONST}};
  std::vector<std::string_view> words;
  for (const Dataset& d : datasets) words.push_back(d.card);
  for (const Constant& c : constants) words.push_back(c.card);
  StructBlock blk(cards, "RUBBLE_MOUND_BEGIN", "RUBBLE_MOUND_END", 10, words);
  std::string w;
  while (blk.next(w)) {
    bool known = false;
    for (const Dataset& d : datasets)
      if (w == d.card) {
        CARD_DATASET(cards, m.geo.GRDFILE, m.tav.FLOWPATH, *d.file, *d.path);
        known = true;
      }
    for (const Constant& c : constants)
      if (w == c.card) {
        StructRecord r = blk.record(w);
        const std::string card = c.card;
        // Base depths are signed (a base above the datum); the other properties are
        // sizes and codes, 0 meaning that the dataset gives them.
        const bool base = card == "STRUCTURE_BASE_DEPTH_CONSTANT";
        const float v = r.real("constant", 0.0f, base ? -STRUCT_MAX_ELEVATION : 0.0f,
                               base ? STRUCT_MAX_ELEVATION : card == "STRUCTURE_POROSITY_CONSTANT" ? 1.0f : FLT_MAX);
        if (base && v < 0.0f)
          DIAG_PRINT_WARNING("Card " + card + ": a base depth of 0 or less is not used",
                             "  The base depths are taken from STRUCTURE_BASE_DEPTH_DATASET", "  " + r.place());
        if (card == "FORCHHEIMER_COEFF_METHOD" && v != 0.0f && v != 1.0f && v != 2.0f && v != 3.0f)
          DIAG_PRINT_WARNING("Card " + card + ": method " + struct_num(v) +
                                 " is not 1 (Sidiropoulou), 2 (Kadlec) or 3 (Ward)",
                             "  The mounds take the Sidiropoulou coefficients", "  " + r.place());
        *c.value = v;
        known = true;
      }
    if (!known) blk.unknown(w, 0);
  }
}
