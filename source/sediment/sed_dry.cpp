// Erosion at dry banks: a wet cell eroding next to higher dry cells hands part of its
// erosion to them. Its eroded volume V < 0 is split: the wet cell keeps (1 - W) V and
// dry neighbour j takes w_j V over its own area, with
//   w_j = share / D * clamp((S_j - S_lo) / (S_hi - S_lo), 0, 1),  W = sum w_j,
// S_j the step-up slope to neighbour j (counted when above 0.05) and D their number.
// Each share adds to the bank's bed change, so a bank beside two eroding cells takes
// both. Cells run in order: later cells see the changes made for earlier ones.
#include <cmath>
#include <vector>

#include "model/model.h"
#include "sediment/sed_lib.h"
#include "sediment/sed_morph.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

void SED_DRY(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  const float share = s.DRY_EROSION_SHARE, lo = s.DRY_EROSION_SLOPE_LOW, hi = s.DRY_EROSION_SLOPE_HIGH;
  std::vector<int> isdryerode(static_cast<std::size_t>(g.NCELLSD) + 1, 0);
  std::vector<int> inddry(static_cast<std::size_t>(g.NMAXFACES) + 1, 0);
  std::vector<float> wdry(static_cast<std::size_t>(g.NMAXFACES) + 1, 0.0f);
  int reduced = 0;

  for (int i = 1; i <= n; ++i) {
    if (!(s.DZB(i) <= -1.0e-15f) || f.IWET(i) == 0) continue;
    int D = 0;
    const float z = g.ZB(i);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int h = g.CELL2CELL(k, i);
      if (h < 1 || h > n || f.IWET(h) != 0) continue;
      const float S = (g.ZB(h) - z) / g.DC(k, i);
      if (!(S > 0.05f)) continue;
      ++D;
      inddry[static_cast<std::size_t>(D)] = h;
      wdry[static_cast<std::size_t>(D)] = sed_floor(sed_cap((S - lo) / (hi - lo), 1.0f), 0.0f);
    }
    if (D == 0) continue;
    ++reduced;

    // The wet cell keeps (1 - W) of its erosion, each bank takes its share as volume.
    const float volorig = s.DZB(i) * g.AREAP(i);
    float W = 0.0f;
    for (int j = 1; j <= D; ++j) {
      wdry[static_cast<std::size_t>(j)] *= share / static_cast<float>(D);
      W += wdry[static_cast<std::size_t>(j)];
    }
    s.DZB(i) *= 1.0f - W;
    g.ZB(i) = s.ZB1(i) + s.DZB(i);
    const float volnew = s.DZB(i) * g.AREAP(i);
    float volsum = 0.0f;
    for (int j = 1; j <= D; ++j) {
      const int h = inddry[static_cast<std::size_t>(j)];
      isdryerode[static_cast<std::size_t>(h)] = 1;
      const float v = wdry[static_cast<std::size_t>(j)] * volorig;
      volsum += v;
      s.DZB(h) += v / g.AREAP(h);
      g.ZB(h) = s.ZB1(h) + s.DZB(h);
    }
    const float volbal = (volnew - volorig) + volsum;
    if (std::fabs(volbal) > std::fabs(volorig) * 1.0e-6f)
      DIAG_PRINT_WARNING("Problem distributing erosion at dry cells", " i = " + ld_int(i),
                         "volorig,volnew,volsum,volbal = " + ld_real(volorig) + ld_real(volnew) + ld_real(volsum) +
                             ld_real(volbal));
  }
  if (reduced == 0) return;

  // Report: the banks that took erosion and the largest erosion among them.
  int banks = 0;
  float deepest = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (isdryerode[static_cast<std::size_t>(i)] != 1) continue;
    ++banks;
    if (s.DZB(i) < deepest) deepest = s.DZB(i);
  }
  DIAG_PRINT_MESSAGE("    Number of wet cells with reduced erosion: " + fmt_i(reduced, 6),
                     "    Number of dry cells with erosion:         " + fmt_i(banks, 6),
                     "    Maximum erosion of dry cell:             " + fmt_es(deepest, 13, 2) + " m");
}
