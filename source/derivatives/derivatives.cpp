// Settings of the spatial derivatives: defaults and cards; set-up of the two gradient
// operators and their refresh around the cells whose wet flag changed.
#include "derivatives/derivatives.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "derivatives/der_lib.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/free_format.h"
#include "utilities/omp_team.h"

namespace {

// The words that select each scheme code on the card, code 1 first.
struct SchemeWords {
  int code;
  std::array<std::string_view, 3> words;
};
constexpr std::array<SchemeWords, 8> SCHEME_WORDS = {{
    {1, {"CBGG", "CELL-BASED_GREEN-GAUSS", "CELL_BASED_GREEN_GAUSS"}},
    {2, {"CBGGCR", "CELL-BASED_GREEN-GAUSS_CELL-RECON", ""}},
    {3, {"CBGGFR", "CELL-BASED_GREEN-GAUSS_FACE-RECON", ""}},
    {4, {"CBGGLR", "CELL-BASED_GREEN-GAUSS_LINEAR", ""}},
    {5, {"NBGG", "NODE-BASED_GREEN-GAUSS", ""}},
    {6, {"CBWLSFS", "CELL-BASED_WEIGHTED-LEAST-SQUARES", ""}},
    {7, {"CBWLSNS", "EXTENDED_CELL-BASED_LEAST-SQUARES", ""}},
    {8, {"CBFD", "CELL-BASED_FINITE-DIFFERENCE", ""}},
}};

bool has_builder(int code) { return code == DER_CBGG || code == DER_CBGGCR || code == DER_CBWLSFS || code == DER_CBFD; }

int scheme_code(const std::string& word) {
  for (const SchemeWords& s : SCHEME_WORDS)
    for (std::string_view w : s.words)
      if (!w.empty() && word == w) return s.code;
  return -1;
}

}  // namespace

void DER_DEFAULT(Model& m) {
  m.der.IDER = DER_CBGGCR;
  m.der.IPOW = 1;
  m.der.IPOW_CARD = false;
  m.der.ILIM = 0;
}

bool DER_CARDS(Model& m, CardStream& cards) {
  DER_DEF& d = m.der;
  const std::string& key = cards.CARDNAME;
  if (CARD_IS_ONE_OF(key, {"SPATIAL_DERIVATIVE_METHOD", "SPATIAL_DERIVATIVE_SCHEME", "SPATIAL_DERIVATIVE",
                   "SPATIAL_DERIVATIVES"})) {
    const std::string word = card_words(cards, 1)[0];
    const int code = scheme_code(word);
    if (code < 0)
      DIAG_PRINT_ERROR("Invalid spatial derivative method or scheme", "  Card: " + key, "  Scheme: " + word);
    if (!has_builder(code))
      DIAG_PRINT_ERROR("Spatial derivative scheme not available: " + word, "  Card: " + key,
                       "  Available schemes: CBGG, CBGGCR, CBWLSFS, CBFD");
    d.IDER = code;
  } else if (key == "INVERSE_DISTANCE_POWER") {
    const std::string word = card_words(cards, 1)[0];
    const std::optional<long long> p = parse_fortran_int(word);
    if (!p) DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(), "  The power must be an integer");
    // A power outside 0 to 2 is taken as the nearer bound, with a warning.
    d.IPOW = card_limit(cards, static_cast<int>(std::clamp<long long>(*p, INT_MIN, INT_MAX)), 0, 2);
    d.IPOW_CARD = true;
  } else if (key == "SLOPE_LIMITER") {
    const std::string word = card_words(cards, 1)[0];
    int code = -1;
    for (int c = 0; c < static_cast<int>(ALIM.size()) && code < 0; ++c)
      if (word == ALIM[c]) code = c;
    if (code < 0)
      DIAG_PRINT_ERROR("Invalid slope limiter: " + word, "  Card: " + key,
                       "  Limiters: NONE, MINMOD, VAN_LEER, VAN_ALBADA, MUSCL, BJ, BJV, LCD, LCDV");
    d.ILIM = code;
  } else {
    return false;
  }
  return true;
}

namespace {

// The operator builders of a scheme in the order they run on one record.
void build_stage(Model& m, GRAD_OPERATOR& op, int stage, int nlist, const Array1<int>& list) {
  switch (op.ISCHEME) {
    case DER_CBGG: if (stage == 1) DER_GRAD_CBGG(m, op, nlist, list); break;
    case DER_CBGGCR:
      if (stage == 1) DER_GRAD_CBGG(m, op, nlist, list);
      else DER_GRAD_CBGGCR(m, op, nlist, list);
      break;
    case DER_CBWLSFS: if (stage == 1) DER_GRAD_CBWLSFS(m, op, nlist, list); break;
    case DER_CBFD: if (stage == 1) DER_GRAD_CBFD(m, op, nlist, list); break;
    default: break;
  }
}

// First-stage column capacity. The least-squares fit needs the cell and all its face
// neighbours, and on meshes its extended stencil; the other schemes keep at most one
// entry per face of a direction plus the cell itself.
int stencil_capacity(const GEO_DEF& g, int scheme) {
  if (scheme == DER_CBWLSFS) return g.NMAXFACES + 1 + (g.NCELLSPOLY > 0 ? g.NMAXEXT : 0);
  if (g.NCELLSSIMPLE == g.NCELLS) return g.NMAXXYFACES + 1;
  if (g.NCELLSJOINT > 0) return g.NMAXFACES + 1;
  return g.NMAXFACES + g.NMAXEXT + 1;
}

// Spacing ratios of the ratio limiters: backward over forward centre distance in x and
// y, the neighbours of a joint cell taken by face direction (the last face wins).
void fill_spacing_ratios(Model& m) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  auto ratios = [&](int p, int n, int e, int s, int w) {
    d.RGX(p) = (g.X(p) - g.X(w)) / (g.X(e) - g.X(p));
    d.RGY(p) = (g.Y(p) - g.Y(s)) / (g.Y(n) - g.Y(p));
  };
  for (int q = 1; q <= g.NCELLSSIMPLE; ++q) {
    const int p = g.IDCELLSIMPLE(q);
    ratios(p, g.CELL2CELL(1, p), g.CELL2CELL(2, p), g.CELL2CELL(3, p), g.CELL2CELL(4, p));
  }
  for (int q = 1; q <= g.NCELLSJOINT; ++q) {
    const int p = g.IDCELLJOINT(q);
    std::array<int, 4> nb = {p, p, p, p};
    for (int k = 1; k <= g.NCFACE(p); ++k) nb[g.IDIRFACE(k, p) - 1] = g.CELL2CELL(k, p);
    ratios(p, nb[0], nb[1], nb[2], nb[3]);
  }
}

}  // namespace

void DER_INIT(Model& m) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  d.GRADOP_ALL.IDOP = 0;
  d.GRADOP_WET.IDOP = 1;

  // The cell reconstruction corrects skewed faces only; without joint or polygon
  // cells, or with the skewness correction off, the plain Green-Gauss rule is used.
  if (d.IDER == DER_CBGGCR && ((g.NCELLSJOINT == 0 && g.NCELLSPOLY == 0) || !m.flow.SKEWNESS_CORR_ON))
    d.IDER = DER_CBGG;
  if (!has_builder(d.IDER))
    DIAG_PRINT_ERROR("Spatial derivative scheme not available: " + std::string(ADER.at(std::clamp(d.IDER, 0, 8))));

  // Settings that take no part in this run are named once, and the run (with its
  // summary) goes on without them.
  const std::string limiter(ALIM[static_cast<std::size_t>(std::clamp(d.ILIM, 0, 8))]);
  if (!RUNS_IMPLICIT_STEP(m.tav) && d.ILIM != 0) {
    DIAG_PRINT_WARNING("The explicit solver limits no gradients",
                       "  The slope limiter " + limiter + " of SLOPE_LIMITER is ignored");
    d.ILIM = 0;
  }
  if (d.ILIM >= 1 && d.ILIM <= 4 && g.NCELLSPOLY > 0) {
    DIAG_PRINT_WARNING("The slope limiter " + limiter + " acts on Cartesian and telescoping grids only",
                       "  The gradients on this mesh are not limited (BJ, BJV, LCD and LCDV limit them)");
    d.ILIM = 0;
  }
  if (d.IPOW_CARD && d.IDER != DER_CBWLSFS)
    DIAG_PRINT_WARNING("INVERSE_DISTANCE_POWER has no effect in this run",
                       "  It weights the least-squares gradients of the scheme CBWLSFS",
                       "  The run uses the scheme " + std::string(ADER[static_cast<std::size_t>(d.IDER)]));

  for (GRAD_OPERATOR* op : {&d.GRADOP_ALL, &d.GRADOP_WET}) {
    op->ISCHEME = d.IDER;
    op->NCELLSOP = g.NCELLSD;
    op->NMAXC = stencil_capacity(g, d.IDER);
  }
  DER_ALLOC(m);
  for (Array1<float>* a : {&d.DUXM, &d.DUYM, &d.DVXM, &d.DVYM}) a->allocate(g.NCELLSD, 0.0f);
  d.ICHG.allocate(g.NCELLSD, 0);

  // Every active cell, the wetness-blind record first.
  for (int stage = 1; stage <= 2; ++stage) {
    build_stage(m, d.GRADOP_ALL, stage, d.NLISTCW, d.ILISTCW);
    build_stage(m, d.GRADOP_WET, stage, d.NLISTCW, d.ILISTCW);
  }

  DER_UPDATE(m);
  if (d.ILIM != 0 && d.RGX.allocated()) fill_spacing_ratios(m);
}

void DER_UPDATE(Model& m) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  const Array1<int>& iwet = m.flow.IWET;
  const Array1<int>& iwet1 = m.flow.IWET1;
  const int nc = g.NCELLS;
  // The least-squares fit of a mesh cell also reads its extended stencil.
  const bool ext = d.IDER == DER_CBWLSFS && g.NCELLSPOLY > 0;

  // A column depends on the wet flags of its cell, its face neighbours (ghosts
  // included) and, for the least-squares fit on meshes, its extended stencil: rebuild
  // every active cell one of these changed at. The marks are set side by side and then
  // listed in increasing cell order.
  auto changed = [&](int c) { return iwet(c) != iwet1(c); };
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    bool mark = changed(i);
    for (int k = 1; k <= g.NCFACE(i) && !mark; ++k) mark = changed(g.CELL2CELL(k, i));
    if (ext)
      for (int n = 1; n <= g.NCNODE(i) && !mark; ++n) mark = changed(g.CELL2EXTCELL(n, i));
    d.ICHG(i) = mark ? 1 : 0;
  }
  d.NLISTCW = 0;
  for (int i = 1; i <= nc; ++i)
    if (d.ICHG(i) == 1) d.ILISTCW(++d.NLISTCW) = i;

  d.NLISTGW = 0;
  if (d.IDER == DER_CBGGCR) {
    for (int q = 1; q <= g.NCELLSJOINT; ++q)
      if (d.ICHG(g.IDCELLJOINT(q)) == 1) d.ILISTGW(++d.NLISTGW) = g.IDCELLJOINT(q);
    if (g.NCELLSPOLY > 0) {
      for (int q = 1; q <= d.NLISTCW; ++q) d.ILISTGW(q) = d.ILISTCW(q);
      d.NLISTGW = d.NLISTCW;
    }
  }

  if (d.NLISTCW != 0 || d.NLISTGW != 0)
    for (int stage = 1; stage <= 2; ++stage) build_stage(m, d.GRADOP_WET, stage, d.NLISTCW, d.ILISTCW);
}
