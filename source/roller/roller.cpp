// Surface roller: defaults, cards, settings summary and set-up of the spacings of the
// wave grid and the roller arrays.
#include "roller/roller.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

struct RollerCard {
  std::initializer_list<std::string_view> keys;
  void (*read)(ROL_DEF& r, CardStream& c);
};

// Scheme words are compared as written: "LAX...", "UPWIND2..." or "SOU...", else
// first-order upwind (a word that is not UPWIND1 with a warning naming the card).
int scheme_of(const CardStream& c, const std::string& w) {
  return CARD_CHOICE(c, w, {{"UPWIND1", 1, 7}, {"LAX", 2, 3}, {"UPWIND2", 3, 7}, {"SOU", 3, 3}}, 1, "UPWIND1");
}

const RollerCard ROLLER_CARDS[] = {
    {{"CALC_ROLLER", "SURFACE_ROLLER", "ROLLER"},
     [](ROL_DEF& r, CardStream& c) {
       int status = 0;
       CARD_BOOLEAN(c, r.ROL_ON, status);
     }},
    // The dissipation coefficient and the tolerance are not negative (a roller that
    // gains energy, a solution that is never close enough); the efficiency is a
    // fraction of the breaking dissipation.
    {{"ROLLER_DISSIPATION_COEFFICIENT", "ROLLER_DISSIPATION_COEF"},
     [](ROL_DEF& r, CardStream& c) { r.ROL_DISSCOEF = CARD_REAL(c, 0.0f); }},
    {{"ROLLER_EFFICIENCY_COEFFICIENT", "ROLLER_EFFICIENCY_COEF"},
     [](ROL_DEF& r, CardStream& c) { r.ROL_EFFCOEF = CARD_REAL(c, 0.0f, 1.0f); }},
    {{"ROLLER_NORM_TOLERANCE"}, [](ROL_DEF& r, CardStream& c) { r.ROL_NORMTOL = CARD_REAL(c, 0.0f); }},
    {{"ROLLER_SCHEME", "ROLLER_TRANSPORT_SCHEME", "ROLLER_ADVECTION_SCHEME"},
     [](ROL_DEF& r, CardStream& c) { r.ROL_SCHEME = scheme_of(c, card_words(c, 1)[0]); }},
    {{"ROLLER_COURANT", "ROLLER_COURANT_NUMBER"},
     [](ROL_DEF& r, CardStream& c) { r.ROL_COURANT = std::clamp(CARD_REAL(c), 0.01f, 1.0f); }},
};

// Spacings along one axis of n centres x (cell sizes d for a one-point axis).
void spacings(int n, const Array1<float>& x, const Array1<float>& d, Array1<float>& d2, Array1<float>& del) {
  d2.allocate(n, 0.0f);
  del.allocate(n, 0.0f);
  if (n == 1) {
    d2(1) = del(1) = d(1);
    return;
  }
  for (int i = 2; i <= n - 1; ++i) d2(i) = x(i + 1) - x(i - 1);
  d2(1) = x(2) - x(1);
  d2(n) = x(n) - x(n - 1);
  for (int i = 1; i <= n - 1; ++i) del(i) = x(i + 1) - x(i);
  del(n) = del(n - 1);
}

}  // namespace

void ROL_DEFAULT(Model& m) {
  ROL_DEF& r = m.rol;
  r.ROL_ON = false;
  r.ROLLER_MASS_FLUX = false;
  r.ROL_DISSCOEF = 0.1f;
  r.ROL_EFFCOEF = 1.0f;
  r.ROL_NORMTOL = 0.001f;
  r.ROL_SCHEME = 1;
  r.ROL_COURANT = 0.5f;
}

bool ROL_CARDS(Model& m, CardStream& cards) {
  for (const RollerCard& card : ROLLER_CARDS)
    for (std::string_view key : card.keys)
      if (cards.CARDNAME == key) {
        card.read(m.rol, cards);
        return true;
      }
  return false;
}

std::vector<std::string> ROL_PRINT_LINES(const Model& m) {
  const ROL_DEF& r = m.rol;
  if (!r.ROL_ON) return {"Roller Model:                   OFF"};
  const char* scheme = r.ROL_SCHEME == 1   ? "UPWIND1"
                       : r.ROL_SCHEME == 2 ? "LAX"
                                           : "UPWIND2";
  return {"Roller Model:                   ON",
          std::string("  Mass Flux:                    ") + (r.ROLLER_MASS_FLUX ? "ON" : "OFF"),
          "  Dissipation Coefficient:     " + fmt_f(r.ROL_DISSCOEF, 6, 2),
          "  Wave Breaking Efficiency:    " + fmt_f(r.ROL_EFFCOEF, 6, 2),
          "  Courant Number:              " + fmt_f(r.ROL_COURANT, 6, 2),
          std::string("  Transport Scheme:             ") + scheme};
}

void ROL_PRINT(Model& m) {
  std::vector<std::string> lines = ROL_PRINT_LINES(m);
  lines.insert(lines.begin(), "");
  diag_write_block(lines);
}

void ROL_INIT(Model& m) {
  ROL_DEF& r = m.rol;
  const STEER_DEF& s = m.steer;
  const WAVE_WAVEGRID_DEF& w = m.wavwav;
  spacings(s.NI, w.XWAVE, w.DXWAV, r.D2X, r.DELX);
  spacings(s.NJ, w.YWAVE, w.DYWAV, r.D2Y, r.DELY);

  if (r.ROLLER_MASS_FLUX && !r.ROL_ON)
    DIAG_PRINT_WARNING("Roller mass flux turned on but roller model turned off", "  Ignoring roller mass flux.");
  if (!r.ROL_ON) {
    r.ROLLER_MASS_FLUX = false;
    return;
  }
  const int ni = s.NI, nj = s.NJ;
  for (Array2<float>* a : {&r.SR, &r.ROLDISS, &r.RXRS, &r.RYRS, &r.C, &r.CX, &r.CY, &r.SXX, &r.SXY, &r.SYY,
                           &r.SRW, &r.ROLDISSW, &r.WDISSW, &r.SR_ENTRY, &r.ROLDISS_ENTRY})
    a->allocate(ni, nj, 0.0f);
  r.IRXY.allocate(ni, nj, 0);
  // The working axes of a solution run along either axis of the wave grid.
  for (Array1<float>* a : {&r.D2XW, &r.D2YW, &r.DELXW, &r.DELYW}) a->allocate(std::max(ni, nj), 0.0f);
  r.OUT_SCAL.allocate(ni * nj, 0.0f);
  r.OUT_VEC.allocate(2, ni * nj, 0.0f);
  const int ntiles =
      std::max(ROL_TILE_COUNT(ni - 2) * ROL_TILE_COUNT(nj), ROL_TILE_COUNT(nj - 2) * ROL_TILE_COUNT(ni));
  r.TILE_SUM.allocate(std::max(ntiles, 1), 0.0);
}
