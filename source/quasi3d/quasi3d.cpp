// Quasi-3D component: defaults, cards, settings summary and set-up of the arrays.
#include "quasi3d/quasi3d.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Holds the quasi-3D settings from their defaults to the arrays built on them. Q3D_DEFAULT has to
// come first, then Q3D_CARDS looks each keyword up in one table and lets the matching row change
// the settings, and Q3D_INIT finally adjusts them and allocates. All of them work on the Q3D_DEF
// inside the model. The summary shows the settings as they stand when it is called, so Q3D_INIT
// can change what it prints.
struct Q3dCard {
  std::initializer_list<std::string_view> keys;
  void (*read)(Q3D_DEF& q, CardStream& c);
};

void read_switch(CardStream& c, bool& flag) {
  int status = 0;
  CARD_BOOLEAN(c, flag, status);
}

// The index of the word of the card in `names`, compared as written; `index` keeps its
// value when no name matches.
template <std::size_t N>
void read_name(CardStream& c, const std::array<const char*, N>& names, int& index) {
  // The position in the table becomes the setting itself, so the order of the names must agree
  // with the numbers tested elsewhere, such as ISTREAMPRO == 1 for the log layers.
  std::vector<CardChoice> choices;
  for (std::size_t k = 0; k < N; ++k) choices.push_back({names[k], static_cast<int>(k)});
  index = CARD_CHOICE(c, card_words(c, 1)[0], choices, index);
}

// Rows are tried from the top and the first equal key wins, so a keyword belongs in one row only.
// The lambdas capture nothing, which lets them convert to the plain function pointer of Q3dCard.
const Q3dCard Q3D_CARD_TABLE[] = {
    {{"QUASI3D_MODE", "Q3D_MODE"}, [](Q3D_DEF& q, CardStream& c) { read_switch(c, q.Q3D_ON); }},
    {{"QUASI3D_TO_FLOW"}, [](Q3D_DEF& q, CardStream& c) { read_switch(c, q.Q3D_TO_FLOW); }},
    {{"QUASI3D_WAVE_CURRENT", "QUASI3D_WAVE_CURRENT_INTERACTION", "WAVE_CUR_DEV_INTER"},
     [](Q3D_DEF& q, CardStream& c) { read_switch(c, q.Q3D_WAVCUR); }},
    {{"WAVE_CUR_DEV_INTER_FACTOR"},
     [](Q3D_DEF& q, CardStream& c) {
       q.Q3D_WAVCUR_FAC = CARD_REAL(c);
       // The factor also writes the switch: 0.5 turns the interaction on, 0 or a negative number
       // turns it off. The switch card sets the same flag, so the later of the two cards decides.
       q.Q3D_WAVCUR = q.Q3D_WAVCUR_FAC > 1.0e-6f;
     }},
    {{"WAVE_EFFECTIVE_VELOCITY"}, [](Q3D_DEF& q, CardStream& c) { read_name(c, AEFFVEL, q.IEFFVEL); }},
    {{"STREAMWISE_PROFILE"}, [](Q3D_DEF& q, CardStream& c) { read_name(c, ASTREAMPRO, q.ISTREAMPRO); }},
    {{"TRANSVERSE_PROFILE"}, [](Q3D_DEF& q, CardStream& c) { read_name(c, ATRANSPRO, q.ITRANSPRO); }},
    {{"SURFZONE_PROFILE"}, [](Q3D_DEF& q, CardStream& c) { read_name(c, ASURFPRO, q.ISURFPRO); }},
    {{"EDDY_VISCOSITY_VERTICAL_SLOPE", "EDDY_VISCOSITY_VERTICAL_SLOPE_BASE"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_SLOPEBASE = std::max(CARD_REAL(c), 1.0e-6f); }},
    {{"EDDY_VISCOSITY_VERTICAL_SLOPE_COEF", "EDDY_VISCOSITY_VERTICAL_SLOPE_COEFF"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_SLOPECOEF = std::max(CARD_REAL(c), 0.0f); }},
    {{"EDDY_VISCOSITY_VERTICAL_SHEAR"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_SHEAR = std::max(CARD_REAL(c), 0.0f); }},
    {{"EDDY_VISCOSITY_VERTICAL_CELERITY"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_CEL = std::max(CARD_REAL(c), 0.0f); }},
    {{"EDDY_VISCOSITY_VERTICAL_BASE", "EDDY_VISCOSITY_VERTICAL_CONSTANT", "EDDY_VISCOSITY_VERTICAL_BACKGROUND"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_BASE = std::max(CARD_REAL(c), 1.0e-6f); }},
    {{"EDDY_VISCOSITY_VERTICAL_EFFICIENCY", "EDDY_VISCOSITY_VERTICAL_EFF"},
     [](Q3D_DEF& q, CardStream& c) { q.EDDYVERT_EFF = CARD_REAL(c); }},
    {{"VERTICAL_GRID_NUMBER", "VERTICAL_GRID_NUMBER_STATION", "STATION_VERTICAL_GRID_NUMBER",
      "SAVEPOINT_VERTICAL_GRID_NUMBER"},
     [](Q3D_DEF& q, CardStream& c) { q.NZPSTA = std::clamp(CARD_INT(c), 5, 100); }},
    {{"VERTICAL_GRID_NUMBER_LAYERS", "GLOBAL_VERTICAL_GRID_NUMBER", "VERTICAL_LAYERS_NUMBER"},
     [](Q3D_DEF& q, CardStream& c) {
       // At least two layers are needed because Q3D_INIT divides by the count less one. Giving a
       // count also asks for the layers, until a later QUASI3D_LAYERS card says otherwise.
       q.NZPLAY = std::clamp(CARD_INT(c), 2, 10);
       q.Q3D_LAYERS = true;
     }},
    {{"QUASI3D_LAYERS"}, [](Q3D_DEF& q, CardStream& c) { read_switch(c, q.Q3D_LAYERS); }},
};

// A table name as the summary shows it: 20 characters, blank-padded.
std::string name20(const char* name) {
  std::string s(name);
  // The resize also cuts a name longer than 20 characters.
  s.resize(20, ' ');
  return s;
}

// Eight columns with five decimals, so 1.0e-4 becomes " 0.00010". The leading blank is why the
// labels before a number are one column shorter than those before a word.
std::string value8(float v) { return fmt_f(v, 8, 5); }

}  // namespace

void Q3D_DEFAULT(Model& m) {
  Q3D_DEF& q = m.q3d;
  q.Q3D_ON = false;
  q.Q3D_TO_FLOW = true;
  q.Q3D_WAVCUR = false;
  // Kept nonzero although the interaction is off, so that the switch card alone gives a working
  // factor.
  q.Q3D_WAVCUR_FAC = 0.5f;
  q.IEFFVEL = 1;
  q.ISTREAMPRO = 1;
  q.ITRANSPRO = 0;
  q.ISURFPRO = 0;
  q.EDDYVERT_BASE = 1.0e-4f;
  q.EDDYVERT_EFF = 0.5f;
  // The shear and the celerity coefficient are alternatives; Q3D_INIT lets only one of them stay
  // in force.
  q.EDDYVERT_SHEAR = 0.067f;
  q.EDDYVERT_CEL = 0.0f;
  q.EDDYVERT_SLOPEBASE = 0.05f;
  q.EDDYVERT_SLOPECOEF = 0.0085f;
  q.NZPSTA = 50;
  q.NZPLAY = 3;
  q.Q3D_LAYERS = false;
}

bool Q3D_CARDS(Model& m, CardStream& cards) {
  for (const Q3dCard& card : Q3D_CARD_TABLE)
    for (std::string_view key : card.keys)
      if (cards.CARDNAME == key) {
        card.read(m.q3d, cards);
        return true;
      }
  return false;
}

std::vector<std::string> Q3D_PRINT_LINES(const Model& m) {
  const Q3D_DEF& q = m.q3d;
  if (!q.Q3D_ON) return {"Quasi-3D Mode:                  OFF"};
  std::vector<std::string> l;
  l.push_back("Quasi-3D Mode:                  ON  (BETA)");
  l.push_back(std::string("  Q3D to 2DH Interaction:       ") + (q.Q3D_TO_FLOW ? "ON" : "OFF"));
  if (q.Q3D_WAVCUR) {
    l.push_back("  Wave-current Interaction:     ON");
    l.push_back("    Factor:                    " + value8(q.Q3D_WAVCUR_FAC));
  } else {
    l.push_back("  Wave-current Interaction:     OFF");
  }
  l.push_back("  Profiles:");
  // The three indices are used without a range check. They are in range as long as they come from
  // Q3D_DEFAULT or from read_name.
  l.push_back("    Streamwise:                 " + name20(ASTREAMPRO[static_cast<std::size_t>(q.ISTREAMPRO)]));
  l.push_back("    Transverse:                 " + name20(ATRANSPRO[static_cast<std::size_t>(q.ITRANSPRO)]));
  l.push_back("    Surf zone:                  " + name20(ASURFPRO[static_cast<std::size_t>(q.ISURFPRO)]));
  l.push_back("  Vertical Viscosity: ");
  l.push_back("    Base Value:                " + value8(q.EDDYVERT_BASE));
  l.push_back("    Surface Stress Factor:     " + value8(q.EDDYVERT_EFF));
  l.push_back("    Shear Coefficient:         " + value8(q.EDDYVERT_SHEAR));
  l.push_back("    Celerity Coefficient:      " + value8(q.EDDYVERT_CEL));
  if (q.ISURFPRO == 2) {
    l.push_back("    Slope Base Value:          " + value8(q.EDDYVERT_SLOPEBASE));
    l.push_back("    Slope Coefficient:         " + value8(q.EDDYVERT_SLOPECOEF));
  }
  return l;
}

void Q3D_PRINT(Model& m) {
  std::vector<std::string> lines = Q3D_PRINT_LINES(m);
  // The empty line is added here, so Q3D_PRINT_LINES returns the bare summary.
  lines.insert(lines.begin(), "");
  diag_write_screen({""});
  diag_write_block(lines);
}

void Q3D_INIT(Model& m) {
  Q3D_DEF& q = m.q3d;
  const int nd = m.geo.NCELLSD;
  q.F3DXX.allocate(nd, 0.0f);
  q.F3DXY.allocate(nd, 0.0f);
  q.F3DYY.allocate(nd, 0.0f);
  // The surface velocity: kept by the wave-current interaction and the surface method
  // of the effective velocity.
  if (q.Q3D_WAVCUR || q.IEFFVEL == 2) {
    q.UDSX.allocate(nd, 0.0f);
    q.UDSY.allocate(nd, 0.0f);
  }
  if (m.sed.CALC_SEDIMENT_TRANSPORT && m.sed.NSED > 0) {
    q.S3DXK.allocate(nd, m.sed.NSED, 0.0f);
    q.S3DYK.allocate(nd, m.sed.NSED, 0.0f);
  }
  // The card only keeps the base above 1.0e-6, so the viscosity of the flow has to be set before
  // this call.
  q.EDDYVERT_BASE = std::max(q.EDDYVERT_BASE, m.flow.VISKIN);
  // The order makes the celerity win: with 0.01 given and the default shear of 0.067, the shear
  // becomes 0 and the next test fails. Swapped, the default shear would wipe out the celerity that
  // was asked for.
  if (q.EDDYVERT_CEL > 1.0e-6f) q.EDDYVERT_SHEAR = 0.0f;
  if (q.EDDYVERT_SHEAR > 1.0e-6f) q.EDDYVERT_CEL = 0.0f;
  const int ns = std::max(q.NZPSTA, 1);
  q.NZPSTA = ns;
  q.ZPSTA.allocate(ns, 0.0f);
  q.UZPSTA.allocate(ns, 0.0f);
  q.VZPSTA.allocate(ns, 0.0f);
  // The heights are evenly spaced and leave out bed and surface: 50 points run from 1/51, about
  // 0.02, to 50/51, about 0.98.
  for (int k = 1; k <= ns; ++k) q.ZPSTA(k) = static_cast<float>(k) / static_cast<float>(ns + 1);
  // Heights that already exist are kept, and NZPLAY then has to match their number, since it sizes
  // the layer velocities below.
  if (!q.ZPLAY.allocated()) {
    const int nl = std::max(q.NZPLAY, 2);
    q.NZPLAY = nl;
    q.ZPLAY.allocate(nl, 0.0f);
    // Unlike the station heights these start from 0 and 1, and the limits then move the ends
    // inward: three layers give 0, 0.5 and 1, stored as 0.02, 0.5 and 0.98.
    for (int k = 1; k <= nl; ++k)
      q.ZPLAY(k) = std::min(std::max(static_cast<float>(k - 1) / static_cast<float>(nl - 1), 0.02f), 0.98f);
  }
  if (q.Q3D_LAYERS) {
    // The layer is the first index and the cell the second, with at least one cell column even for
    // an empty grid.
    q.UZPLAY.allocate(q.NZPLAY, std::max(nd, 1), 0.0f);
    q.VZPLAY.allocate(q.NZPLAY, std::max(nd, 1), 0.0f);
  }
}
