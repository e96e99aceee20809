// Vegetation drag: defaults, cards, set-up, summary and the drag term.
#include "vegetation/vegetation.h"

#include <algorithm>

#include "boundaries/bnd_lib.h"
#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

void VEG_DEFAULT(Model& m) {
  VEG_DEF& v = m.veg;
  v.VEG_CD = 0.75f;
  v.VEG_FAC = 1.0f;
  v.VEG_DIAM = 0.0064f;
  v.VEG_HGT = 1.0f;
}

// A false return takes no words from the card. No card here sets VEG_CD or VEG_FAC.
bool VEG_CARDS(Model& m, CardStream& cards) {
  VEG_DEF& v = m.veg;
  const std::string& c = cards.CARDNAME;
  if (c == "INCLUDE_VEGETATION") {
    // ON switches the drag on; OFF, and any other word with a warning, leave it as it was.
    if (CARD_CHOICE(cards, card_words(cards, 1)[0], {{"ON", 1}, {"OFF", 0}}, 0) == 1) v.VEG_ON = true;
  } else if (c == "VEGETATION_STEM_DENSITY") {
    // The first word is the file, resolved against FLOWPATH; the second is the dataset's path
    // inside it.
    const std::vector<std::string> w = card_words(cards, 2);
    v.VEG_FILE = resolve_card_file(m.tav.FLOWPATH, w[0]);
    v.VEG_PATH = w[1];
  } else if (c == "VEGETATION_DIAMETER") {
    v.VEG_DIAM = CARD_REAL(cards, 0.0f);
  } else if (c == "VEGETATION_HEIGHT") {
    v.VEG_HGT = CARD_REAL(cards, 0.0f);
  } else {
    return false;
  }
  return true;
}

void VEG_INIT(Model& m) {
  VEG_DEF& v = m.veg;
  // With the drag off NV is not allocated here. VEG_DRAG does not test VEG_ON itself, so its
  // caller must.
  if (!v.VEG_ON) return;
  if (v.VEG_FILE.empty())
    DIAG_PRINT_ERROR("Vegetation drag is on but no stem density is given",
                     "  Card: VEGETATION_STEM_DENSITY");
  v.NV.allocate(m.geo.NCELLSD, 0.0f);
  int status = 0;
  READSCALH5(m, v.VEG_FILE, v.VEG_PATH, v.NV, status);
  // This has to come before the range check: the zeros NV was filled with would pass it, and a
  // failed read would run as bare ground. The negated range test also catches NaN.
  if (status != 0)
    DIAG_PRINT_ERROR("Could not read the stem density " + v.VEG_PATH, "  File: " + v.VEG_FILE);
  // Stems per square metre: none below 0, and at most one a square millimetre.
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (!(v.NV(i) >= 0.0f && v.NV(i) <= 1.0e6f))
      DIAG_PRINT_ERROR("Invalid stem density " + v.VEG_PATH, "  File: " + v.VEG_FILE,
                       "  Cell " + fmt_i0(BND_CELL_ID(m, i)) + ": " + ld_value(v.NV(i)) +
                           " stems per m^2, allowed 0 to 1e6",
                       "  Card: VEGETATION_STEM_DENSITY");
}

std::vector<std::string> VEG_PRINT_LINES(const Model& m) {
  return {std::string("Vegetation Flow Drag:           ") + (m.veg.VEG_ON ? "ON" : "OFF")};
}

void VEG_PRINT(Model& m) {
  std::vector<std::string> lines = VEG_PRINT_LINES(m);
  lines.insert(lines.begin(), "");
  diag_write_block(lines);
}

void VEG_DRAG(Model& m) {
  const VEG_DEF& v = m.veg;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // The part common to all cells; the defaults give 0.5 * 0.75 * 1 * 0.0064 = 0.0024.
  const float c = 0.5f * v.VEG_CD * v.VEG_FAC * v.VEG_DIAM;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float h = f.H(i);
    // Skipping h <= 0 also keeps the division by h below defined. IWET is looked at only once
    // allocated.
    if (h <= 0.0f || (f.IWET.allocated() && f.IWET(i) == 0)) continue;
    const float hv = std::min(v.VEG_HGT, h);
    // Stems standing above the water have hv = h, so hv^2 / h is just h. With the defaults and 100
    // stems per m^2, h = 0.5 gives d = 0.0024 * 100 * 0.5 = 0.12, and h = 4 gives 0.0024 * 100 / 4
    // = 0.06.
    const float d = c * v.NV(i) * hv * hv / h;
    // Accumulates onto SP, so SP must be set beforehand. Each pass writes its own cell alone,
    // which lets the loop run in parallel.
    f.SP(i) -= f.UV(i) * g.AREAP(i) * d;
  }
}
