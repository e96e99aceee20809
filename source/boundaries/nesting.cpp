// Nested and tidal-database strings and parent simulations: their growers, the parent
// and tidal-database sub-blocks, and the missing-dataset report.
#include "boundaries/nesting.h"

#include <string>
#include <vector>

#include "boundaries/bnd_block.h"
#include "boundaries/bnd_cards_lib.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "model/proj_def.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

// Grows the boundary record lists of a BND_DEF and reads two card sub-blocks, parent simulation
// and tidal database, into output structs. Both readers take one line at a time from BndLines
// until an end word, branch on the card's first word, and pass a word they do not know to the line
// reader. A field without a card keeps the value the caller gave it, and a repeated card
// overwrites the earlier one.
NH_STR_RECORD& NESTWSE_INIT(BND_DEF& b) { return bnd_grow(b.NNHSTR, b.NH_STR); }
NHV_STR_RECORD& NESTWSEVEL_INIT(BND_DEF& b) { return bnd_grow(b.NNHVSTR, b.NHV_STR); }
NTH_STR_RECORD& TIDALWSE_INIT(BND_DEF& b) { return bnd_grow(b.NNTHSTR, b.NTH_STR); }
NTHV_STR_RECORD& TIDALWSEVEL_INIT(BND_DEF& b) { return bnd_grow(b.NNTHVSTR, b.NTHV_STR); }
PARSIM_RECORD& PARSIM_INIT(BND_DEF& b) { return bnd_grow(b.NPARSIM, b.PARSIM); }

// All three arguments have the same type, so a swapped pair still compiles; the order here is
// file, path, name, while the message prints the name first.
void ERROR_INVALID_DATASET(std::string_view file, std::string_view path, std::string_view name) {
  DIAG_PRINT_ERROR("Dataset not found: ", std::string(name), "   File: ", std::string(file), " Path: ",
                   std::string(path));
}

namespace {

// The match is exact and case-sensitive, so the word must arrive in the upper case of the lists.
bool is_one_of(const std::string& w, std::initializer_list<const char*> words) {
  for (const char* x : words)
    if (w == x) return true;
  return false;
}

}  // namespace

// Cards act in the order they stand: the parameters file and the control file's directory are
// remembered for dataset cards further down, and a dataset card above them does not see them. The
// interpolation order goes straight to IORDER, not into the output struct.
void PARENT_BLOCK(Model& m, CardStream& cards, PARENT_BLOCK_OUT& out, int& IORDER) {
  std::string params, ctldir;
  // The line number is taken before the loop reads on, so it marks where the sub-block starts.
  BndLines lines(cards, "PARENT_BEGIN sub-block (line " + fmt_i0(cards.line_number()) + ")",
                 {"PARENT_END", "PARENT_SIMULATION_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (is_one_of(w, {"CONTROL_FILE", "PARENT_CONTROL_FILE", "PARENT_CTL_FILE", "CTL_FILE"})) {
      out.CTLFILEPAR = resolve_card_file(m.tav.FLOWPATH, bnd_text(cards, 1));
      ctldir = FILEPATH(out.CTLFILEPAR);
    } else if (is_one_of(w, {"GRID_FILE", "PARENT_GRID_FILE"})) {
      out.GRDFILEPAR = resolve_card_file(m.tav.FLOWPATH, bnd_text(cards, 1));
    } else if (is_one_of(w, {"PARAMS_FILE", "PARAMETERS_FILE", "PARENT_PARAMETERS_FILE"})) {
      params = resolve_card_file(m.tav.FLOWPATH, bnd_text(cards, 1));
    } else if (is_one_of(w, {"SOL_FILE", "SOLUTION_FILE"})) {
      out.WSEFILEPAR = resolve_card_file(m.tav.FLOWPATH, bnd_text(cards, 1));
      // One solution file serves both water levels and currents until a later velocity card
      // replaces it.
      out.VELFILEPAR = out.WSEFILEPAR;
    } else if (is_one_of(w, {"WSE_SOLUTION", "WSE_DATASET", "WSE_FILE", "PARENT_WSE_FILE", "WSE_OUT_FILE",
                             "WSE_SOL_FILE"})) {
      // Without an earlier control file card, the directory passed on is that of this run's own
      // card file.
      CARD_DATASET(cards, params, ctldir.empty() ? m.tav.FLOWPATH : ctldir, out.WSEFILEPAR, out.WSEPATHPAR);
    } else if (is_one_of(w, {"VEL_SOLUTION", "VEL_DATASET", "VEL_FILE", "PARENT_VEL_FILE", "VEL_OUT_FILE",
                             "VEL_SOL_FILE"})) {
      CARD_DATASET(cards, params, ctldir.empty() ? m.tav.FLOWPATH : ctldir, out.VELFILEPAR, out.VELPATHPAR);
    } else if (is_one_of(w, {"STARTING_DATE_TIME", "START_DATE_TIME", "PARENT_STARTING_DATE_TIME"})) {
      // The hours on this run's axis follow once the run's own start date is known.
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      CARD_DATETIME(cards, y, mo, d, h, mi, s);
      out.STARTDAYPAR = CALENDAR2JULIAN(y, mo, d, h, mi, s);
      // 1 marks a calendar start and 2 a start in hours; with both cards present, the later one
      // decides.
      out.STARTCARDPAR = 1;
    } else if (is_one_of(w, {"RELATIVE_START_TIME", "REFERENCE_TIME", "PARENT_STARTING_TIME"})) {
      float hrs = 0.0f;
      int status = 0;
      CARD_SCALAR(cards, "hrs", "hrs", hrs, status);
      out.STARTHRSPAR = hrs;
      out.STARTCARDPAR = 2;
    } else if (is_one_of(w, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      IORDER = bnd_int_limited(cards, 1, 1, 3);
    } else if (w == "HORIZONTAL_PROJECTION_BEGIN" || w == "HORIZ_PROJ_BEGIN") {
      PROJ_HORIZ_BLOCK(cards, out.PROJPAR, "parent simulation");
    } else {
      lines.unknown(w);
    }
  }
}

void TDB_BLOCK(Model&, CardStream& cards, TDB_BLOCK_OUT& out) {
  BndLines lines(cards, "TIDAL_DATABASE_BEGIN sub-block (line " + fmt_i0(cards.line_number()) + ")",
                 {"TIDAL_DATABASE_END", "DATABASE_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (w == "CONSTITUENTS") {
      const int n = bnd_int(cards, 1);
      const auto toks = bnd_tokens(cards);
      std::vector<std::string> names;
      // Token 0 is the card word and token 1 the count, so "CONSTITUENTS 2 M2 S2" gives two names.
      // An unquoted comment ends the list, while a quoted name that looks like one is kept.
      for (std::size_t k = 2; k < toks.size() && !(bnd_is_comment(toks[k].text) && !toks[k].quoted); ++k)
        names.push_back(toks[k].text);
      // The sign is tested first because a negative count would turn into a huge unsigned number
      // in the cast.
      if (n < 0 || static_cast<std::size_t>(n) != names.size())
        bnd_bad_card(cards, "The count " + fmt_i0(n) + " must equal the number of names on the line (" +
                                fmt_i0(static_cast<long long>(names.size())) + ")");
      out.NCONIN = n;
      out.NAMEIN.allocate(n);
      // NAMEIN counts from 1 and the vector from 0; names are cut to six characters.
      for (int k = 1; k <= n; ++k) out.NAMEIN(k) = names[static_cast<std::size_t>(k - 1)].substr(0, 6);
    } else if (is_one_of(w, {"TIDAL_DATABASE_NAME", "DATABASE_NAME", "NAME"})) {
      out.TDBNAME = bnd_text(cards, 1).substr(0, 10);
    } else if (is_one_of(w, {"TIDAL_DATABASE_PATH", "DATABASE_PATH", "PATH"})) {
      std::string p = rtrim(bnd_text(cards, 1));
      // TIDE_ADCIRC joins directory and file name directly, so "tides" must become "tides\" to
      // give "tides\korven.grd". An empty path stays empty, as a lone separator would point to the
      // root.
      if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
      out.TDBPATH = p;
    } else if (w == "HORIZONTAL_PROJECTION_BEGIN" || w == "HORIZ_PROJ_BEGIN") {
      PROJ_HORIZ_BLOCK(cards, out.TDBPROJ, "tidal database");
    } else if (is_one_of(w, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPACIAL_SMOOTHING_ITERATIONS",
                             "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      // TDB_INIT smooths only when the iterations are above 0 and the width is at least 3, so this
      // card alone may change nothing.
      out.SPACEITER = bnd_int(cards, 1);
    } else if (is_one_of(w, {"SPACE_SMOOTH_WIDTH", "SPACAIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      // As given: the smoother itself takes an even width as the next odd one.
      out.SPACEWIDTH = bnd_int(cards, 1);
    } else {
      lines.unknown(w);
    }
  }
}
