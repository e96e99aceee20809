// The boundary block reader: one block, one string record.
//
// The string type follows from the set of sub-blocks read, whatever their order: a
// flux sub-block gives a flux string; a tidal-database sub-block a tidal-database
// string (with velocities when a velocity sub-block is present); a parent sub-block a
// nested string; a constituent sub-block a tidal-constituent string; otherwise the type
// cards of the water-level and velocity sub-blocks decide (levels only, levels per
// cell, levels and velocities per cell). Sub-blocks that contradict each other, and a
// block without any forcing, stop the run naming the block.
#include <algorithm>
#include <vector>

#include "boundaries/bnd_block.h"
#include "boundaries/bnd_cards_lib.h"
#include "boundaries/nesting.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// A leading slash or backslash, or a colon as second character, makes a name absolute:
// "/run/a.tsd" and "C:/run/a.tsd" pass, while "out/a.tsd" and an empty name do not. nest_output
// puts the card file's directory only before names that fail this test.
bool is_absolute(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
}

// Kinds of constituent sub-block read.
enum class Constituents { none, tidal, harmonic };

// Everything gathered from one block before a record exists for it. BND_BLOCK fills it card by
// card, decide_type reduces the flags and type codes to one string type, and append_record copies
// the fields that type needs into the model. Because nothing is decided while reading, sub-blocks
// may come in any order.
struct BlockState {
  std::string label;  // "boundary block at line n" and its name
  int IDNUM = -999;
  // Stays -999 until a string card is read, then holds 1 for a cell string or 2 for a node string.
  // The test for a second string card relies on that start value.
  int STRKIND = -999;
  std::string BIDFILE, BIDPATH;
  bool HASFLUX = false, HASWSE = false, HASVEL = false, HASPARENT = false, HASTDB = false;
  // 0 means that no sub-block has given a type so far. The codes are those decide_type compares
  // and returns, such as 3 for a single level or 9 for a tidal database.
  int wse_type = 0, vel_type = 0;  // type cards of the water-level and velocity sub-blocks
  Constituents con = Constituents::none;
  FLUX_BLOCK_OUT flux;
  WSE_BLOCK_OUT wse;
  VEL_BLOCK_OUT vel;
  TIDAL_BLOCK_OUT tide;
  PARENT_BLOCK_OUT parent;
  TDB_BLOCK_OUT tdb;
};

[[noreturn]] void conflict(const BlockState& s, const std::string& why) {
  DIAG_PRINT_ERROR("Found conflicing boundary specifications", "  " + s.label, "  " + why);
}

// A type card of a later sub-block must agree with that of an earlier one.
void merge_type(const BlockState& s, int& kept, int now, const char* sub) {
  // A sub-block without a type card leaves the earlier answer standing, so the sequence 3, 0, 3
  // keeps 3, while 3 followed by 4 stops the run.
  if (now == 0) return;
  if (kept != 0 && kept != now)
    conflict(s, std::string("Two ") + sub + " sub-blocks give different boundary types (" + fmt_i0(kept) + " and " +
                    fmt_i0(now) + ")");
  kept = now;
}

// A card the block takes once, met a second time: the block would silently lose what
// the first one gave.
[[noreturn]] void second_card(const BlockState& s, const CardStream& cards, const std::string& why) {
  // The label gives the line where the block opened; the last text gives the line and wording of
  // the repeated card itself, so both places can be found in the card file.
  DIAG_PRINT_ERROR("Invalid boundary specification", "  " + why, "  " + s.label,
                   "  Line " + fmt_i0(cards.line_number()) + ": " + trim(cards.current_line()));
}

// The constituents of a tidal string come from one tidal, harmonic or station sub-block.
void one_constituent_block(const BlockState& s, const CardStream& cards) {
  // The three readers fill the same s.tide, so this has to run before the reader is called;
  // afterwards the first set of constituents could already be overwritten.
  if (s.con != Constituents::none)
    second_card(s, cards, "A boundary block takes one tidal, harmonic or station sub-block");
}

// Returns 1 flux, 2 constituents, 3 single level, 4 levels per cell, 5 levels and velocities per
// cell, 7 or 8 nested without or with velocities, 9 or 10 tidal database without or with
// velocities. The order of the tests matters: each source of forcing is settled before the next,
// and a branch refuses the other sources that the later tests would have looked at.
int decide_type(BlockState& s) {
  const int W = s.wse_type, V = s.vel_type;
  if (s.HASFLUX) {
    if (s.HASWSE || s.HASVEL)
      DIAG_PRINT_ERROR("Invalid boundary specification", "  Cannot specify both flux and wse/vel conditions",
                       "  at the same boundary", "  " + s.label);
    if (s.HASPARENT || s.HASTDB || s.con != Constituents::none)
      conflict(s, "A flux sub-block cannot be combined with parent, tidal-database or constituent sub-blocks");
    return 1;
  }
  if (s.HASTDB) {
    if (s.HASPARENT || s.con != Constituents::none)
      conflict(s, "A tidal-database sub-block cannot be combined with parent or constituent sub-blocks");
    // A type of 0 is accepted because the sub-block may be there only for settings such as the
    // offset. A water-level type of 3 beside a tidal database, for example, stops the run.
    if ((W != 0 && W != 9) || (V != 0 && V != 9))
      conflict(s, "The water-level or velocity sub-block gives another kind of forcing than the tidal database");
    // Only a warning: the record is then filled from the values s.wse was constructed with.
    if (!s.HASWSE) DIAG_PRINT_WARNING("WARNING: WSE block not specified for tidal database BC", "  " + s.label);
    // The presence of the velocity sub-block decides, not its type card, so a velocity sub-block
    // with type 0 still gives 10.
    return s.HASVEL ? 10 : 9;
  }
  if (s.HASPARENT) {
    if (s.con != Constituents::none) conflict(s, "A parent sub-block cannot be combined with constituent sub-blocks");
    // The nested codes differ between the two sub-blocks: 7 for water levels and 8 for velocities.
    if ((W != 0 && W != 7) || (V != 0 && V != 8))
      conflict(s, "Parent block specification conflicts with the boundary type");
    if (!s.HASWSE) DIAG_PRINT_WARNING("WSE block not specified for nested BC", "  " + s.label);
    return s.HASVEL ? 8 : 7;
  }
  // Reached only when no tidal-database sub-block was read, so a type card of 9 has no database to
  // refer to. The test for 7 and 8 below works the same way for a missing parent.
  if (W == 9 || V == 9)
    DIAG_PRINT_ERROR("TIDAL_DATABASE forcing without a tidal-database sub-block", "  " + s.label,
                     "  Add a TIDAL_DATABASE_BEGIN ... TIDAL_DATABASE_END sub-block naming the database");
  if (W == 7 || V == 8)
    DIAG_PRINT_ERROR("WSE_NEST or VEL_NEST without a parent simulation", "  " + s.label,
                     "  Add a PARENT_BEGIN ... PARENT_END sub-block naming the parent");
  if (s.con != Constituents::none) {
    if (s.HASVEL) conflict(s, "A velocity sub-block cannot be combined with tidal or harmonic constituents");
    if (W != 0 && W != 2) conflict(s, "The water-level sub-block gives another kind of forcing than constituents");
    // The tidal or harmonic choice is compared only when the water-level sub-block made one. With
    // a type of 0 the constituent sub-block alone decides.
    if (W == 2 && s.wse.ISTIDAL != (s.con == Constituents::tidal))
      conflict(s, "WSE_CONSTITUENTS and the constituent sub-block disagree on tidal or harmonic constituents");
    return 2;
  }
  if (W == 2)
    DIAG_PRINT_ERROR("WSE_CONSTITUENTS without a constituent sub-block", "  " + s.label,
                     "  Add a TIDAL_CONSTITUENTS_BEGIN, HARMONIC_CONSTITUENTS_BEGIN or TIDAL_STATION_BEGIN sub-block");
  // Velocities per cell imply levels per cell, so a missing water-level type is accepted and gives
  // 5 as well. If no water-level file was named, append_record then takes the string's own file.
  if (V == 5) {
    if (W != 0 && W != 4) conflict(s, "Velocities per cell need water levels per cell (WSE_DATA)");
    return 5;
  }
  // The last types that carry their own data. Whatever gets past this line has no usable forcing,
  // which includes a block with nothing but a string card.
  if (W == 3 || W == 4) return W;
  DIAG_PRINT_ERROR("No boundary forcing in " + s.label,
                   "  A boundary block needs a flux, water-level, velocity, constituent, parent or",
                   "  tidal-database sub-block that gives its data");
}

// Output file of a nested string: the name given, or "<case>_Nest_bnd_wse<id>.tsd" (the
// case keeps the strings of two cases of one folder apart); a relative name lies in
// the card file's directory. It must not name an input.
std::string nest_output(const Model& m, const BlockState& s, std::string name, const char* kind) {
  if (name.empty()) {
    const std::string case_name = rtrim(m.tav.CASENAME);
    // For case "bay", string 12 and kind "wse" this gives "bay_Nest_bnd_wse12.tsd"; without a case
    // name it gives "Nest_bnd_wse12.tsd".
    name = (case_name.empty() ? "" : case_name + "_") + "Nest_bnd_" + kind + fmt_i0(s.IDNUM) + ".tsd";
  }
  // The directory is joined without a separator, so FLOWPATH has to end with one. This must come
  // before the comparison below, which would otherwise set a bare file name against full paths.
  if (!is_absolute(name)) name = rtrim(m.tav.FLOWPATH) + name;
  // Both names go through native_path before they are compared. Empty entries are skipped, since a
  // block need not name every parent file.
  for (const std::string* input : {&s.BIDFILE, &s.parent.CTLFILEPAR, &s.parent.GRDFILEPAR, &s.parent.WSEFILEPAR,
                                   &s.parent.VELFILEPAR, &m.tav.FLOWFILE})
    if (!input->empty() && native_path(*input) == native_path(name))
      DIAG_PRINT_ERROR("Output file of a nested boundary is an input of the run: ", name, "  " + s.label);
  return name;
}

// The output files of a nested string must be its own: two strings writing one file
// would each start it anew and mix their records. `self` is the string's record.
void refuse_shared_output(const BND_DEF& b, const BlockState& s, const void* self, bool on, const std::string& name) {
  if (!on) return;
  const auto same = [&](const void* r, bool out, const std::string& f) {
    // The string's own record is already in the list when this runs and would always clash with
    // itself, so it is left out by address. The address is untyped because the two lists hold
    // different record types.
    return r != self && out && native_path(f) == native_path(name);
  };
  bool taken = false;
  // Both lists are searched, since a string with levels only and one with velocities could name
  // the same file. The lists count from 1.
  for (int k = 1; k <= b.NNHSTR; ++k) taken = taken || same(&b.NH_STR(k), b.NH_STR(k).WSEOUT, b.NH_STR(k).WSEOUTFILE);
  for (int k = 1; k <= b.NNHVSTR; ++k) {
    const NHV_STR_RECORD& r = b.NHV_STR(k);
    taken = taken || same(&r, r.WSEOUT, r.WSEOUTFILE) || same(&r, r.VELOUT, r.VELOUTFILE);
  }
  if (taken)
    DIAG_PRINT_ERROR("Output file of a nested boundary is written by another nested boundary: ", name,
                     "  " + s.label, "  Give each string its own file (WSE_OUTPUT_FILE, VEL_OUTPUT_FILE)");
}

// Finds or adds the parent simulation of a nested string and returns its number, counted from 1,
// which the string keeps in IPARSIM. Strings that name the same parent grid share one entry.
int parent_record(Model& m, BlockState& s, int type) {
  PARENT_BLOCK_OUT& p = s.parent;
  // Has to come first: it fills in whichever of the two file names was left out, and the grid name
  // is the key of the search below.
  CHECK_PARENT_FILES(p.GRDFILEPAR, p.CTLFILEPAR);
  // A parent run from its own tavcards file is exempt from this demand; for any other control file
  // a STARTCARDPAR of 0 means that no start was given.
  if (lower(FILEEXT(p.CTLFILEPAR)) != "tavcards" && p.STARTCARDPAR == 0)
    DIAG_PRINT_ERROR("No start time for the ADCIRC parent simulation: ", p.CTLFILEPAR, "  " + s.label,
                     "  Give STARTING_DATE_TIME or RELATIVE_START_TIME in its PARENT_BEGIN sub-block");
  BND_DEF& b = m.bnd;
  int ip = 0;
  for (int k = 1; k <= b.NPARSIM && ip == 0; ++k)
    if (b.PARSIM(k).GRDFILEPAR == p.GRDFILEPAR) ip = k;
  if (ip == 0) {
    // The new entry becomes the last one, so its number is read from NPARSIM only after the call.
    PARSIM_INIT(b);
    ip = b.NPARSIM;
  }
  PARSIM_RECORD& r = b.PARSIM(ip);
  r.CTLFILEPAR = p.CTLFILEPAR;
  r.GRDFILEPAR = p.GRDFILEPAR;
  r.PROJPAR = p.PROJPAR;
  r.STARTDAYPAR = p.STARTDAYPAR;
  r.STARTHRSPAR = p.STARTHRSPAR;
  r.STARTCARDPAR = p.STARTCARDPAR;
  r.WSEFILEPAR = p.WSEFILEPAR;
  r.WSEPATHPAR = p.WSEPATHPAR;
  // A shared parent keeps the highest order its strings ask for: a string with order 1 after one
  // with order 2 leaves 2.
  r.IORDERPAR = std::max(r.IORDERPAR, s.wse.IORDER);
  // Velocities are only ever switched on here. A later string of type 7 on the same parent does
  // not clear what a string of type 8 asked for.
  if (type == 8) {
    r.USEVELPAR = true;
    r.IORDERVELPAR = std::max(r.IORDERVELPAR, s.vel.IORDERVEL);
    r.VELFILEPAR = p.VELFILEPAR;
    r.VELPATHPAR = p.VELPATHPAR;
  }
  return ip;
}

// The record types have no common base here; the template relies on each of them having these four
// fields under the same names.
template <class R>
void common(R& r, const BlockState& s) {
  r.IDNUM = s.IDNUM;
  r.STRKIND = s.STRKIND;
  r.BIDFILE = s.BIDFILE;
  r.BIDPATH = s.BIDPATH;
}

// Serves types 9 and 10 alike. The velocity output flag exists only for type 10, so the caller
// sets it afterwards.
template <class R>
void tidal_database(R& r, const BlockState& s) {
  common(r, s);
  r.TDBNAME = s.tdb.TDBNAME;
  r.TDBPATH = s.tdb.TDBPATH;
  r.WSEOFFSET = s.wse.WSEOFFSET;
  r.NCONIN = s.tdb.NCONIN;
  // With no constituents listed in the sub-block, NAMEIN is left as the new record has it.
  if (r.NCONIN > 0) r.NAMEIN = s.tdb.NAMEIN;
  r.TDBPROJ = s.tdb.TDBPROJ;
  r.WSEOUT = s.wse.WSEOUT;
  r.WSEFORCECORR = s.wse.WSEFORCECORR;
  r.SPACEITER = s.tdb.SPACEITER;
  r.SPACEWIDTH = s.tdb.SPACEWIDTH;
}

// Adds one record to the list that belongs to the type and copies the gathered values into it. The
// type must come from decide_type, which has already ruled out contradictory sub-blocks.
void append_record(Model& m, BlockState& s, int type) {
  BND_DEF& b = m.bnd;
  const WSE_BLOCK_OUT& w = s.wse;
  const VEL_BLOCK_OUT& v = s.vel;
  // When a sub-block names no file, its series is taken from the string's own boundary ID file.
  // File and path are switched together, so a path given without a file is ignored.
  const auto or_cells = [&](const std::string& file, const std::string& path, std::string& f, std::string& p) {
    f = file.empty() ? s.BIDFILE : file;
    p = file.empty() ? s.BIDPATH : path;
  };
  switch (type) {
    case 1: {
      Q_STR_RECORD& r = FLUX_ALLOC(b);
      common(r, s);
      const FLUX_BLOCK_OUT& q = s.flux;
      r.QTYPE = q.QTYPE;
      // Type 1 is a constant flux and needs no file; every other type reads a series, from the
      // named file or the string's own.
      if (q.QTYPE == 1)
        r.QCONST = q.QCONST;
      else
        or_cells(q.QFILE, q.QPATH, r.QFILE, r.QPATH);
      r.QANGLE = q.QANGLE;
      r.CONVCOEF = q.CONVCOEF;
      r.IUNITS = q.IUNITS;
      r.IORDER = q.IORDER;
      r.SMOOTHITER = q.SMOOTHITER;
      r.SMOOTHWIDTH = q.SMOOTHWIDTH;
      break;
    }
    case 2: {
      TH_STR_RECORD& r = TIDAL_ALLOC(b);
      common(r, s);
      const TIDAL_BLOCK_OUT& t = s.tide;
      r.INCANGLE = t.INCANGLE;
      r.WSEOFFSET = w.WSEOFFSET;
      r.WSEFORCECORR = w.WSEFORCECORR;
      r.STANAME = t.STANAME;
      r.ISTIDAL = s.con == Constituents::tidal;
      r.NCON = t.NCON;
      if (r.NCON > 0) {
        r.AMP = t.AMP;
        r.SPEED = t.SPEED;
        r.PHASE = t.PHASE;
        // Only tidal constituents get names, nodal factors and arguments. The starting factor of 1
        // and argument of 0 change nothing until the real values are set.
        if (r.ISTIDAL) {
          // Nodal factors and equilibrium arguments of the start year follow the card loop.
          r.NAME = t.NAME;
          r.F.allocate(r.NCON, 1.0f);
          r.VU.allocate(r.NCON, 0.0f);
        }
      }
      break;
    }
    case 3: {
      H_STR_RECORD& r = SINGLEWSE_ALLOC(b);
      common(r, s);
      r.WSECONST = w.WSECONST;
      // Unlike types 4 and 5, an empty file name is kept as it is and not replaced by the string's
      // file; the constant level is copied beside it.
      r.WSEFILE = w.WSEFILE;
      r.WSEPATH = w.WSEPATH;
      r.WSEOFFSET = w.WSEOFFSET;
      r.WSEGRADX = w.WSEGRADX;
      r.WSEGRADY = w.WSEGRADY;
      r.INTERPMETHOD = w.INTERPMETHOD;
      r.IORDER = w.IORDER;
      r.SMOOTHITER = w.SMOOTHITER;
      r.SMOOTHWIDTH = w.SMOOTHWIDTH;
      r.WSEFORCECORR = w.WSEFORCECORR;
      break;
    }
    case 4: {
      MH_STR_RECORD& r = MULTIWSE_ALLOC(b);
      common(r, s);
      or_cells(w.WSEFILE, w.WSEPATH, r.WSEFILE, r.WSEPATH);
      r.WSEOFFSET = w.WSEOFFSET;
      r.IORDER = w.IORDER;
      r.SMOOTHITER = w.SMOOTHITER;
      r.SMOOTHWIDTH = w.SMOOTHWIDTH;
      r.SPACEITER = w.SPACEITER;
      r.SPACEWIDTH = w.SPACEWIDTH;
      break;
    }
    case 5: {
      MHV_STR_RECORD& r = MULTIWSEVEL_ALLOC(b);
      common(r, s);
      or_cells(w.WSEFILE, w.WSEPATH, r.WSEFILE, r.WSEPATH);
      r.WSEOFFSET = w.WSEOFFSET;
      r.IORDER = w.IORDER;
      r.SMOOTHITER = w.SMOOTHITER;
      r.SMOOTHWIDTH = w.SMOOTHWIDTH;
      r.SPACEITER = w.SPACEITER;
      r.SPACEWIDTH = w.SPACEWIDTH;
      or_cells(v.VELFILE, v.VELPATH, r.VELFILE, r.VELPATH);
      r.IORDERVEL = v.IORDERVEL;
      r.SMOOTHITERVEL = v.SMOOTHITERVEL;
      r.SMOOTHWIDTHVEL = v.SMOOTHWIDTHVEL;
      r.SPACEITERVEL = v.SPACEITERVEL;
      r.SPACEWIDTHVEL = v.SPACEWIDTHVEL;
      break;
    }
    case 7: {
      // The parent is settled before the string's record is added, so a missing parent file or
      // start time stops the run before the nested list grows.
      const int ip = parent_record(m, s, 7);
      NH_STR_RECORD& r = NESTWSE_INIT(b);
      common(r, s);
      r.IORDER = w.IORDER;
      r.WSEOFFSET = w.WSEOFFSET;
      r.WSEOUT = w.WSEOUT;
      if (r.WSEOUT) r.WSEOUTFILE = nest_output(m, s, w.WSEOUTFILE, "wse");
      // Has to follow the naming above, because a default name can also collide with one given for
      // another string. With the output off the call returns at once.
      refuse_shared_output(b, s, &r, r.WSEOUT, r.WSEOUTFILE);
      r.IPARSIM = ip;
      break;
    }
    case 8: {
      const int ip = parent_record(m, s, 8);
      NHV_STR_RECORD& r = NESTWSEVEL_INIT(b);
      common(r, s);
      r.IORDER = w.IORDER;
      r.IORDERVEL = v.IORDERVEL;
      r.WSEOFFSET = w.WSEOFFSET;
      r.WSEOUT = w.WSEOUT;
      r.VELOUT = v.VELOUT;
      if (r.WSEOUT) r.WSEOUTFILE = nest_output(m, s, w.WSEOUTFILE, "wse");
      if (r.VELOUT) r.VELOUTFILE = nest_output(m, s, v.VELOUTFILE, "vel");
      // The comparison between strings skips the string's own record, so a clash between its two
      // outputs has to be caught here.
      if (r.WSEOUT && r.VELOUT && native_path(r.WSEOUTFILE) == native_path(r.VELOUTFILE))
        DIAG_PRINT_ERROR("Water-level and velocity output of a nested boundary share one file: ", r.WSEOUTFILE,
                         "  " + s.label);
      refuse_shared_output(b, s, &r, r.WSEOUT, r.WSEOUTFILE);
      refuse_shared_output(b, s, &r, r.VELOUT, r.VELOUTFILE);
      r.IPARSIM = ip;
      break;
    }
    case 9:
      tidal_database(TIDALWSE_INIT(b), s);
      break;
    case 10: {
      NTHV_STR_RECORD& r = TIDALWSEVEL_INIT(b);
      tidal_database(r, s);
      r.VELOUT = v.VELOUT;
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Works in three steps: the loop reads all cards into a BlockState, the checks after it settle the
// type and refuse settings that do not fit, and append_record then stores the string. The checks
// wait for the end of the block because a later sub-block can change the type.
void BND_BLOCK(Model& m, CardStream& cards) {
  BlockState s;
  // Taken before any card of the block is read, so messages point to the opening line and not to
  // where reading has got to.
  s.label = "boundary block at line " + fmt_i0(cards.line_number());
  BndLines lines(cards, "BOUNDARY_BEGIN block (line " + fmt_i0(cards.line_number()) + ")", {"BOUNDARY_END", "END"},
                 false);
  std::string w;
  while (lines.next(w)) {
    if (w == "NAME") {
      // The name is added to the label, so messages issued after this card show it as well as the
      // line number.
      s.label += " (" + bnd_text(cards, 1) + ")";
    } else if (w == "CELLSTRING" || w == "NODESTRING") {
      if (s.STRKIND != -999)
        second_card(s, cards, "A boundary block names one string: a second CELLSTRING or NODESTRING");
      CARD_BID(cards, m.tav.FLOWPATH, s.BIDFILE, s.BIDPATH, s.IDNUM);
      s.STRKIND = w == "CELLSTRING" ? 1 : 2;
    } else if (w == "FLUX_BEGIN" || w == "FLUX_BOUNDARY_BEGIN") {
      FLUX_BLOCK(m, cards, s.flux);
      s.HASFLUX = true;
    } else if (CARD_IS_ONE_OF(w, {"WSE_BEGIN", "WSE_BOUNDARY_BEGIN", "WSE_FORCING_BEGIN"})) {
      WSE_BLOCK(m, cards, s.wse);
      // Merged straight after each read, so that a second water-level sub-block is compared with
      // the type kept from the first.
      merge_type(s, s.wse_type, s.wse.ITYPE, "water-level");
      s.HASWSE = true;
    } else if (w == "VEL_BEGIN") {
      VEL_BLOCK(m, cards, s.vel);
      merge_type(s, s.vel_type, s.vel.ITYPE, "velocity");
      s.HASVEL = true;
    } else if (w == "TIDAL_CONSTITUENTS_BEGIN" || w == "TIDAL_BEGIN") {
      one_constituent_block(s, cards);
      TIDAL_BLOCK(m, cards, s.tide);
      s.con = Constituents::tidal;
    } else if (w == "HARMONIC_CONSTITUENTS_BEGIN" || w == "HARMONIC_BEGIN") {
      one_constituent_block(s, cards);
      HARMONIC_BLOCK(m, cards, s.tide);
      s.con = Constituents::harmonic;
    } else if (w == "TIDAL_STATION_BEGIN" || w == "STATION_BEGIN") {
      one_constituent_block(s, cards);
      TSTA_BLOCK(m, cards, s.tide);
      s.con = Constituents::tidal;
    } else if (w == "PARENT_BEGIN" || w == "PARENT_SIMULATION_BEGIN") {
      PARENT_BLOCK(m, cards, s.parent, s.wse.IORDER);
      s.HASPARENT = true;
    } else if (w == "TIDAL_DATABASE_BEGIN" || w == "DATABASE_BEGIN") {
      TDB_BLOCK(m, cards, s.tdb);
      s.HASTDB = true;
    } else if (CARD_IS_ONE_OF(w, {"SALINITY_BLOCK", "SALT_BLOCK", "SAL_BLOCK"})) {
      // Salinity comes with the string's series; the line opens nothing.
      DIAG_PRINT_WARNING(w + " in a boundary block has no effect (line " + fmt_i0(cards.line_number()) + ")",
                         "  " + s.label,
                         "  The salinity of a string is the Sal_Times and Salinity series of its cells' group");
    } else {
      lines.unknown(w);
    }
  }

  // Every record type stores this file, and several fall back on it for their data, so a block
  // without a string card cannot go on.
  if (s.BIDFILE.empty()) DIAG_PRINT_ERROR("Missing Boundary ID file", "  " + s.label);
  const int type = decide_type(s);
  // Only the single-level record has gradient fields; for another type, such as 4, the given
  // slopes would be dropped without notice.
  if (s.wse.HASGRAD && type != 3)
    DIAG_PRINT_ERROR("Cannot specify wse gradients for ", "   boundaries other than a single water level",
                     "  " + s.label + " is of type " + fmt_i0(type));
  if (type == 9 || type == 10) {
    // Matches any database name that begins with these four letters, whatever version follows
    // them.
    if (s.tdb.TDBNAME.compare(0, 4, "TPXO") == 0)
      DIAG_PRINT_ERROR("Tidal database " + s.tdb.TDBNAME + " cannot be read", "  " + s.label,
                       "  Available: KORVEN, TALMIR, LEPROVOST, FES95, FES2004");
    if (s.wse.WSEOUT || (type == 10 && s.vel.VELOUT))
      DIAG_PRINT_WARNING("Boundary output of a tidal-database string has no effect", "  " + s.label);
  } else if (type != 7 && type != 8 && (s.wse.WSEOUT || s.vel.VELOUT)) {
    // Only the levels and velocities a string takes from its parent are written out.
    DIAG_PRINT_WARNING(std::string(s.wse.WSEOUT ? "WSE_OUTPUT" : "VEL_OUTPUT") +
                           " has no effect on a string that is not nested",
                       "  " + s.label, "  Nested strings write the values they take from their parent simulation");
  }
  append_record(m, s, type);
}

// Completes the pair of parent file names in place: one may be empty and is then derived from the
// other. The grid comes first, and if both are empty the run stops. On return both names are set.
void CHECK_PARENT_FILES(std::string& GRDFILEPAR, std::string& CTLFILEPAR) {
  const auto derive = [](const std::string& from, const std::string& ext) {
    // Keeps directory and base name and replaces the extension: "run/bay.15" with ".14" becomes
    // "run/bay.14". The pieces are joined without a separator, so the directory part must carry
    // its own.
    std::string dir, base, e;
    FILEPARTS(from, dir, base, e);
    return rtrim(dir) + rtrim(base) + ext;
  };
  // Tests only the start of the extension, so a longer one beginning with "15" is accepted too;
  // one shorter than the prefix fails.
  const auto begins = [](const std::string& e, const char* p) { return e.compare(0, std::string(p).size(), p) == 0; };
  if (rtrim(GRDFILEPAR).empty() && rtrim(CTLFILEPAR).empty())
    DIAG_PRINT_ERROR("Must specify at the parent grid or control file");
  bool own_cards = false;
  if (rtrim(GRDFILEPAR).empty()) {
    const std::string e = FILEEXT(CTLFILEPAR);
    if (begins(e, "15") || begins(e, "ctl")) {
      GRDFILEPAR = derive(CTLFILEPAR, ".14");
      // The second candidate is not tested here; if it is missing as well, the grid check further
      // down reports it.
      if (!file_exists(native_path(GRDFILEPAR))) GRDFILEPAR = derive(CTLFILEPAR, ".grd");
    } else if (lower(e) == "tavcards") {
      // The parent's card file names its grid (a PRYL or a telescoping file), read and
      // checked with the card file at set-up; the name derived here keys the parent.
      GRDFILEPAR = derive(CTLFILEPAR, "_grid.h5");
      own_cards = true;
    } else {
      DIAG_PRINT_ERROR("Invalid Parent Control File Name: ", CTLFILEPAR);
    }
  }
  // Skipped for a grid name derived from a tavcards file, since that name serves as a key and no
  // such file has to exist.
  if (!own_cards && !file_exists(native_path(GRDFILEPAR)))
    DIAG_PRINT_ERROR("Could not find Parent Grid File:", GRDFILEPAR);
  if (rtrim(CTLFILEPAR).empty()) {
    const std::string e = FILEEXT(GRDFILEPAR);
    if (begins(e, "14") || begins(e, "grd")) {
      CTLFILEPAR = derive(GRDFILEPAR, ".15");
      if (!file_exists(native_path(CTLFILEPAR))) CTLFILEPAR = derive(GRDFILEPAR, ".ctl");
    } else if (begins(e, "h5")) {
      CTLFILEPAR = derive(GRDFILEPAR, ".tavcards");
    } else {
      DIAG_PRINT_ERROR("Invalid Parent Grid File Name", GRDFILEPAR);
    }
  }
  // Covers given and derived names alike, including a parent's tavcards file, whose grid was not
  // checked above.
  if (!file_exists(native_path(CTLFILEPAR))) DIAG_PRINT_ERROR("Could not find Parent Control File:", CTLFILEPAR);
}
