// Open boundaries: defaults, the growers of string types 1 to 6, the boundary cards of
// both styles and the completion of the records after the card loop (the set-up is
// bnd_init.cpp, the summary and the boundary-id file bnd_print.cpp).
//
// One-line style: a cellstring card per string ("QDRIVER_CELLSTRING", ...), and for a
// tidal or harmonic string a cellstring card and a constituent list, in either order;
// TIDCONPEND and TIDSTRPEND pair the two into one record.
#include "boundaries/boundaries.h"

#include <algorithm>
#include <vector>

#include "boundaries/bnd_block.h"
#include "boundaries/bnd_cards_lib.h"
#include "boundaries/tide_lib.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

Q_STR_RECORD& FLUX_ALLOC(BND_DEF& b) { return bnd_grow(b.NQSTR, b.Q_STR); }
TH_STR_RECORD& TIDAL_ALLOC(BND_DEF& b) { return bnd_grow(b.NTHSTR, b.TH_STR); }
H_STR_RECORD& SINGLEWSE_ALLOC(BND_DEF& b) { return bnd_grow(b.NHSTR, b.H_STR); }
MH_STR_RECORD& MULTIWSE_ALLOC(BND_DEF& b) { return bnd_grow(b.NMHSTR, b.MH_STR); }
MHV_STR_RECORD& MULTIWSEVEL_ALLOC(BND_DEF& b) { return bnd_grow(b.NMHVSTR, b.MHV_STR); }
CS_STR_RECORD& XSHORE_ALLOC(BND_DEF& b) { return bnd_grow(b.NCSSTR, b.CS_STR); }

void BND_DEFAULT(Model& m) { m.bnd = BND_DEF{}; }

namespace {

constexpr float DEG2RAD = 0.017453292f;

// A one-line cellstring card takes the settings a boundary block gives a string whose
// sub-blocks leave them alone: time order 2 for levels and 1 for velocities, the wind
// and wave correction of a single level on.
const WSE_BLOCK_OUT LEVEL_DEFAULTS{};
const VEL_BLOCK_OUT VELOCITY_DEFAULTS{};

template <class R>
void cellstring(Model& m, CardStream& cards, R& r) {
  CARD_BID(cards, m.tav.FLOWPATH, r.BIDFILE, r.BIDPATH, r.IDNUM);
  r.STRKIND = 1;
}

// The cellstring card of a one-line tidal or harmonic pair: it completes the waiting
// list's record, or appends a record that waits for its list.
void tidal_cellstring(Model& m, CardStream& cards, bool harmonic) {
  BND_DEF& b = m.bnd;
  if (b.TIDSTRPEND)
    DIAG_PRINT_ERROR("Missing tidal constituents for cell string",
                     "  " + cards.CARDNAME + " at line " + fmt_i0(cards.line_number()) +
                         " follows a cellstring card that has no constituent list");
  if (!b.TIDCONPEND) {
    TIDAL_ALLOC(b);
    b.TIDPENDREC = b.NTHSTR;
  }
  TH_STR_RECORD& r = b.TH_STR(b.TIDPENDREC);
  cellstring(m, cards, r);
  b.TIDSTRPEND = !b.TIDCONPEND;
  b.TIDCONPEND = false;
  if (harmonic) r.ISTIDAL = false;
}

// The record a constituent list goes to: the waiting cellstring's, or a new one.
TH_STR_RECORD& list_record(BND_DEF& b, int first) {
  if (b.TIDCONPEND)
    DIAG_PRINT_ERROR("Missing cell string for tidal constituents",
                     "  The list at line " + fmt_i0(first) + " follows a list that has no cellstring card");
  if (!b.TIDSTRPEND) {
    TIDAL_ALLOC(b);
    b.TIDPENDREC = b.NTHSTR;
  }
  return b.TH_STR(b.TIDPENDREC);
}

void list_done(BND_DEF& b) {
  b.TIDCONPEND = !b.TIDSTRPEND;
  b.TIDSTRPEND = false;
}

// The next line of a one-line list; the card file ending first stops the run.
bool list_line(CardStream& cards, const std::string& what, int first, std::string& word) {
  std::string line;
  while (true) {
    if (!cards.read_line(line))
      DIAG_PRINT_ERROR("The card file ends inside the " + what + " begun at line " + fmt_i0(first),
                       "  Its end card is missing");
    if (!card_keyword(line, word)) continue;
    cards.CARDNAME = word;
    return true;
  }
}

}  // namespace

// A constituent list: lines whose card word carries the constituent name after its
// 18th character ("TIDAL_CONSTITUENT_M2 0.5 10.0"), amplitude in m and phase in degrees,
// up to "TIDAL_CONSTITUENTS_END".
void READ_TIDAL_CONST(Model& m, CardStream& cards) {
  const TIDE_LIB t = TIDAL_DATA(0);  // names and speeds; the year's factors come later
  const int first = cards.line_number();
  std::vector<int> index;
  std::vector<float> amp, phase;
  std::string w;
  while (list_line(cards, "tidal constituent list", first, w)) {
    if (bnd_is_comment(w)) continue;
    const std::string name = w.size() > 18 ? w.substr(18) : std::string();
    if (name.compare(0, 4, "_END") == 0) break;
    const int i = tide_index(t, name);
    if (i == 0)
      bnd_bad_card(cards, name.empty() ? "Not a constituent line of the tidal constituent list"
                                       : "Unknown tidal constituent: " + name);
    const float a = bnd_real(cards, 1), p = bnd_real(cards, 2);
    const auto it = std::find(index.begin(), index.end(), i);
    if (it != index.end()) {
      DIAG_PRINT_WARNING("Tidal constituent " + name + " is listed twice (line " + fmt_i0(cards.line_number()) + ")",
                         "  The values of the later line are kept");
      amp[static_cast<std::size_t>(it - index.begin())] = a;
      phase[static_cast<std::size_t>(it - index.begin())] = p;
      continue;
    }
    index.push_back(i);
    amp.push_back(a);
    phase.push_back(p);
  }
  BND_DEF& b = m.bnd;
  TH_STR_RECORD& r = list_record(b, first);
  const int n = static_cast<int>(index.size());
  r.NCON = n;
  r.NAME.allocate(n);
  r.AMP.allocate(n);
  r.SPEED.allocate(n);
  r.PHASE.allocate(n);
  r.F.allocate(n, 1.0f);
  r.VU.allocate(n, 0.0f);
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(index[static_cast<std::size_t>(k - 1)] - 1);
    r.NAME(k) = t.NAME[j];
    r.AMP(k) = amp[static_cast<std::size_t>(k - 1)];
    r.SPEED(k) = t.SPEED[j] * DEG2RAD;
    r.PHASE(k) = phase[static_cast<std::size_t>(k - 1)] * DEG2RAD;
  }
  list_done(b);
  diag_write_screen({"Tidal Constituents read"});
}

// A harmonic list: per line speed (deg/h), amplitude (m) and phase (deg); a line whose
// card word begins "HARM" gives amplitude, phase and speed (in half turns per hour).
void READ_HARMONICS(Model& m, CardStream& cards) {
  const int first = cards.line_number();
  std::vector<float> speed, amp, phase;
  std::string w;
  while (list_line(cards, "harmonic list", first, w)) {
    if (bnd_is_comment(w)) continue;
    if (w == "HARMONIC_END" || w == "HARMONICS_END" || w == "HARMONIC_COMPONENTS_END" || w == "END") break;
    if (w.compare(0, 4, "HARM") == 0) {
      amp.push_back(bnd_real(cards, 1));
      phase.push_back(bnd_real(cards, 2));
      speed.push_back(bnd_real(cards, 3) * 180.0f);
    } else {
      speed.push_back(bnd_real(cards, 1));
      amp.push_back(bnd_real(cards, 2));
      phase.push_back(bnd_real(cards, 3));
    }
  }
  BND_DEF& b = m.bnd;
  TH_STR_RECORD& r = list_record(b, first);
  const int n = static_cast<int>(speed.size());
  r.ISTIDAL = false;
  r.NCON = n;
  r.NAME.deallocate();
  r.F.deallocate();
  r.VU.deallocate();
  r.AMP.allocate(n);
  r.SPEED.allocate(n);
  r.PHASE.allocate(n);
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k - 1);
    r.AMP(k) = amp[j];
    r.SPEED(k) = speed[j] * DEG2RAD;
    r.PHASE(k) = phase[j] * DEG2RAD;
  }
  list_done(b);
  diag_write_screen({"Harmonic components read"});
}

bool BND_CARDS(Model& m, CardStream& cards) {
  BND_DEF& b = m.bnd;
  const std::string& w = cards.CARDNAME;
  if (w == "BOUNDARY_VELOCITY_DAMPING" || w == "VELOCITY_DAMPING") {
    b.BNDVELDAMP = bnd_real_limited(cards, 1, 0.0f, 100.0f);
  } else if (w == "BOUNDARY_BEGIN") {
    BND_BLOCK(m, cards);
  } else if (w == "QDRIVER_CELLSTRING") {
    Q_STR_RECORD& r = FLUX_ALLOC(b);
    cellstring(m, cards, r);
    r.QFILE = r.BIDFILE;
    r.QPATH = r.BIDPATH;
  } else if (w == "TIDAL_CELLSTRING") {
    tidal_cellstring(m, cards, false);
  } else if (w == "HARMONIC_CELLSTRING") {
    tidal_cellstring(m, cards, true);
  } else if (w == "TIDAL_CONSTITUENTS_BEGIN") {
    READ_TIDAL_CONST(m, cards);
  } else if (w == "TIDAL_CONSTITUENTS_END" || w == "END") {
    // the end line of a list, or a stray end card: nothing to do
  } else if (w == "HARMONIC_BEGIN" || w == "HARMONICS_BEGIN" || w == "HARMONIC_COMPONENTS_BEGIN") {
    READ_HARMONICS(m, cards);
  } else if (w == "TIDAL_CORRECTIONS") {
    if (b.NTHSTR == 0)
      bnd_bad_card(cards, "TIDAL_CORRECTIONS needs a tidal string before it (TIDAL_CELLSTRING or a list)");
    TH_STR_RECORD& r = b.TH_STR(b.NTHSTR);
    bool on = r.ISTIDAL;
    int status = 0;
    CARD_BOOLEAN(cards, on, status);
    if (on && !r.NAME.allocated()) {
      DIAG_PRINT_WARNING("TIDAL_CORRECTIONS ON for harmonic components (line " + fmt_i0(cards.line_number()) + ")",
                         "  Harmonics have no nodal factors: the corrections stay off");
      on = false;
    }
    r.ISTIDAL = on;
  } else if (w == "HDRIVER_CELLSTRING") {
    H_STR_RECORD& r = SINGLEWSE_ALLOC(b);
    cellstring(m, cards, r);
    r.WSEFILE = r.BIDFILE;
    r.WSEPATH = r.BIDPATH;
    r.INTERPMETHOD = LEVEL_DEFAULTS.INTERPMETHOD;
    r.IORDER = LEVEL_DEFAULTS.IORDER;
    r.WSEFORCECORR = LEVEL_DEFAULTS.WSEFORCECORR;
  } else if (w == "MULTI_HDRIVER_CELLSTRING") {
    MH_STR_RECORD& r = MULTIWSE_ALLOC(b);
    cellstring(m, cards, r);
    r.WSEFILE = r.BIDFILE;
    r.WSEPATH = r.BIDPATH;
    r.IORDER = LEVEL_DEFAULTS.IORDER;
  } else if (w == "MULTI_VDRIVER_CELLSTRING" || w == "MULTI_HVDRIVER_CELLSTRING") {
    MHV_STR_RECORD& r = MULTIWSEVEL_ALLOC(b);
    cellstring(m, cards, r);
    r.WSEFILE = r.VELFILE = r.BIDFILE;
    r.WSEPATH = r.VELPATH = r.BIDPATH;
    r.IORDER = LEVEL_DEFAULTS.IORDER;
    r.IORDERVEL = VELOCITY_DEFAULTS.IORDERVEL;
  } else if (w == "CROSS-SHORE_CELLSTRING" || w == "CROSS_SHORE_CELLSTRING") {
    cellstring(m, cards, XSHORE_ALLOC(b));
  } else {
    return false;
  }
  return true;
}

void BND_CARDS_END(Model& m) {
  BND_DEF& b = m.bnd;
  const FLOW_DEF& f = m.flow;

  // Nodal factors and equilibrium arguments of the start year for named constituents.
  bool named = false;
  for (int s = 1; s <= b.NTHSTR; ++s) named = named || b.TH_STR(s).NAME.allocated();
  if (named) {
    const int year = f.START_YEAR;
    BND_WARN_NODAL_YEAR(year, "Tidal constituents");
    const TIDE_LIB t = TIDAL_DATA(year);
    for (int s = 1; s <= b.NTHSTR; ++s) {
      TH_STR_RECORD& r = b.TH_STR(s);
      if (!r.NAME.allocated()) continue;
      r.F.allocate(r.NCON);
      r.VU.allocate(r.NCON);
      for (int k = 1; k <= r.NCON; ++k) {
        const auto j = static_cast<std::size_t>(tide_index(t, r.NAME(k)) - 1);
        r.F(k) = t.F[j];
        r.VU(k) = t.VU[j] * DEG2RAD;
      }
    }
  }

  // Parent start times: the day number and the hours on this run's axis describe one
  // instant; whichever start card a parent sub-block gave last fixes the other.
  for (int p = 1; p <= b.NPARSIM; ++p) {
    PARSIM_RECORD& r = b.PARSIM(p);
    if (r.STARTCARDPAR == 1) r.STARTHRSPAR = (r.STARTDAYPAR - f.START_DAYNUMBER) * 24.0;
    if (r.STARTCARDPAR == 2) r.STARTDAYPAR = r.STARTHRSPAR / 24.0 + f.START_DAYNUMBER;
  }

  // One-line tidal pairs left open.
  BND_TIDAL_PAIRING(m);
}

void BND_WARN_NODAL_YEAR(int year, const std::string& what) {
  if (year >= TIDE_FIRST_YEAR && year <= TIDE_LAST_YEAR) return;
  DIAG_PRINT_WARNING(what + ": no nodal factors for the year " + fmt_i0(year),
                     year == 0 ? "  No start date is given (card STARTING_DATE_TIME)"
                               : "  The constituent table holds the years " + fmt_i0(TIDE_FIRST_YEAR) + " to " +
                                     fmt_i0(TIDE_LAST_YEAR),
                     "  Nodal factors 1 and equilibrium arguments 0 are used");
}

std::vector<std::string> bnd_input_files(const BND_DEF& b) {
  std::vector<std::string> f;
  const auto each = [&](const auto& records, int n, auto&& add) {
    for (int k = 1; k <= n; ++k) add(records(k));
  };
  each(b.Q_STR, b.NQSTR, [&](const Q_STR_RECORD& r) { f.insert(f.end(), {r.BIDFILE, r.QFILE}); });
  each(b.TH_STR, b.NTHSTR, [&](const TH_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.H_STR, b.NHSTR, [&](const H_STR_RECORD& r) { f.insert(f.end(), {r.BIDFILE, r.WSEFILE}); });
  each(b.MH_STR, b.NMHSTR, [&](const MH_STR_RECORD& r) { f.insert(f.end(), {r.BIDFILE, r.WSEFILE}); });
  each(b.MHV_STR, b.NMHVSTR,
       [&](const MHV_STR_RECORD& r) { f.insert(f.end(), {r.BIDFILE, r.WSEFILE, r.VELFILE}); });
  each(b.CS_STR, b.NCSSTR, [&](const CS_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.NH_STR, b.NNHSTR, [&](const NH_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.NHV_STR, b.NNHVSTR, [&](const NHV_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.NTH_STR, b.NNTHSTR, [&](const NTH_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.NTHV_STR, b.NNTHVSTR, [&](const NTHV_STR_RECORD& r) { f.push_back(r.BIDFILE); });
  each(b.PARSIM, b.NPARSIM, [&](const PARSIM_RECORD& r) {
    f.insert(f.end(), {r.CTLFILEPAR, r.GRDFILEPAR, r.WSEFILEPAR, r.VELFILEPAR});
  });
  std::erase_if(f, [](const std::string& x) { return trim(x).empty(); });
  return f;
}

std::vector<std::pair<std::string, int>> bnd_series_outputs(const BND_DEF& b) {
  std::vector<std::pair<std::string, int>> f;
  for (int k = 1; k <= b.NNHSTR; ++k)
    if (b.NH_STR(k).WSEOUT) f.emplace_back(b.NH_STR(k).WSEOUTFILE, b.NH_STR(k).NCELLS);
  for (int k = 1; k <= b.NNHVSTR; ++k) {
    const NHV_STR_RECORD& r = b.NHV_STR(k);
    if (r.WSEOUT) f.emplace_back(r.WSEOUTFILE, r.NCELLS);
    if (r.VELOUT) f.emplace_back(r.VELOUTFILE, 2 * r.NCELLS);
  }
  std::erase_if(f, [](const auto& x) { return trim(x.first).empty(); });
  return f;
}

int bnd_string_count(const BND_DEF& b) {
  return b.NQSTR + b.NTHSTR + b.NHSTR + b.NMHSTR + b.NMHVSTR + b.NCSSTR + b.NNHSTR + b.NNHVSTR + b.NNTHSTR +
         b.NNTHVSTR;
}

