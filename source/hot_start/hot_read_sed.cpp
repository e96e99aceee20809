// Initial-condition reader, sediment and bed: the bed elevation, the thickness and
// size-class composition of every bed layer and the concentration of every class, each
// with its fallback, and the grain sizes that follow from the composition.
//
// Names: class label "_01", "_02", ...; layer label "(1)", "(10)"; thickness datasets
// "Thickness(k)", "Thickness (k)" or "Thickness_(k)"; fractions "Fraction_NN(k)" or
// "Fraction_NN (k)" (the form the hot-start writer uses); percentile sizes "D35",
// "D50", "D90" in millimetres.
#include <cmath>
#include <string>

#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

std::string class_label(int n) { return "_" + fmt_i(n, 2, 2); }
std::string layer_label(int k) { return "(" + fmt_i0(k) + ")"; }

// Column k of a cell-by-class array into `w`, and back.
void get_column(const Array2<float>& a, int k, Array1<float>& w) {
  for (int i = 1; i <= w.size(); ++i) w(i) = a(i, k);
}
void put_column(const Array1<float>& w, int k, Array2<float>& a) {
  for (int i = 1; i <= w.size(); ++i) a(i, k) = w(i);
}

// The thickness of every layer; false (and the set-up thicknesses) when a layer has
// none under any of its names.
void layer_thickness(Model& m, HOT_IC_DATASET& r, Array1<float>& w) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  for (int j = 1; j <= s.NLAY; ++j) {
    get_column(s.DB, j, w);
    bool found = false;
    for (const char* sep : {"", " ", "_"})
      if (r.scalar(std::string("Thickness") + sep + layer_label(j), w, StateKind::DEPTH)) {
        found = true;
        break;
      }
    if (found) {
      DIAG_PRINT_MESSAGE("Read bed layer thickness: " + r.path);
      put_column(w, j, s.DB);
      continue;
    }
    DIAG_PRINT_WARNING("Unable to find initial bed layer thickness",
                       "  Setting thickness of layers to maximum thickness except for mixing layer thickness");
    for (int l = 1; l <= s.NLAY; ++l)
      for (int i = 1; i <= nd; ++i) s.DB(i, l) = s.BED_LAYERS_MAX_THICKNESS;
    if (s.NLAY >= 2)
      for (int i = 1; i <= nd; ++i) {
        s.DB(i, 2) = s.BED_LAYERS_MAX_THICKNESS - s.MIXING_LAYER_CONSTANT_THICKNESS;
        s.DB(i, 1) = s.MIXING_LAYER_CONSTANT_THICKNESS;
      }
    return;
  }
}

// Every fraction of every layer; a set that stops part-way leaves the composition of
// the set-up everywhere, as the warning says.
bool layer_fractions(Model& m, HOT_IC_DATASET& r, Array1<float>& w) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  const Array3<float> setup = s.PBK;
  for (int j = 1; j <= s.NLAY; ++j)
    for (int k = 1; k <= s.NSED; ++k) {
      for (int i = 1; i <= nd; ++i) w(i) = s.PBK(i, k, j);
      const std::string base = "Fraction" + class_label(k);
      if (r.scalar(base + layer_label(j), w, StateKind::SHARE) ||
          r.scalar(base + " " + layer_label(j), w, StateKind::SHARE)) {
        for (int i = 1; i <= nd; ++i) s.PBK(i, k, j) = w(i);
        continue;
      }
      DIAG_PRINT_WARNING("Problem reading bed composition", "  Setting the bed composition to the default values");
      s.PBK = setup;
      return false;
    }
  return true;
}

// The mixing-layer composition from percentile sizes (mm): D35, D50 and D90 together,
// else D50 with the standard deviation of the first bed layer; every other layer then
// takes the mixing layer's composition. The diameters go to the routines as
// millimetre copies.
void composition_from_percentiles(Model& m, HOT_IC_DATASET& r) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD, n = m.geo.NCELLS;
  Array1<float> d35(nd, 0.0f), d50(nd, 0.0f), d90(nd, 0.0f);
  // Cells to which a percentile dataset gives no value keep the composition of the
  // set-up.
  Array1<int> kept(nd, 0), none;
  auto keep_where = [&](bool found) {
    if (found)
      for (int i = 1; i <= n; ++i) kept(i) = kept(i) || none(i);
    return found;
  };
  const bool has35 = keep_where(r.scalar("D35", d35, StateKind::GRAIN_SIZE, &none));
  bool has90 = false, has50 = false;
  if (has35) {
    has90 = keep_where(r.scalar("D90", d90, StateKind::GRAIN_SIZE, &none));
    if (has90)
      DIAG_PRINT_MESSAGE("Read D90 dataset: " + r.path);
    else
      DIAG_PRINT_WARNING("Unable to find initial D90 dataset");
  } else {
    DIAG_PRINT_WARNING("Unable to find initial D35 dataset");
  }
  has50 = keep_where(r.scalar("D50", d50, StateKind::GRAIN_SIZE, &none));
  if (!has50) {
    DIAG_PRINT_WARNING("Unable to find initial D50 dataset");
    return;
  }
  // Those cells take the sizes of the classes' middle as stand-ins, whose composition is
  // put back below.
  const float mid = 1000.0f * s.DIAM((s.NSED + 1) / 2);
  for (int i = 1; i <= n; ++i)
    if (kept(i)) {
      d35(i) = 0.5f * mid;
      d50(i) = mid;
      d90(i) = 2.0f * mid;
    }

  Array1<float> diam_mm(s.NSED), lim_mm(s.NSED + 1);
  for (int k = 1; k <= s.NSED; ++k) diam_mm(k) = 1000.0f * s.DIAM(k);
  for (int k = 1; k <= s.NSED + 1; ++k) lim_mm(k) = 1000.0f * s.DIAMLIM(k);
  Array2<float> layer(nd, s.NSED, 0.0f);
  for (int k = 1; k <= s.NSED; ++k)
    for (int i = 1; i <= nd; ++i) layer(i, k) = s.PBK(i, k, 1);
  if (has35 && has90) {
    DIAG_PRINT_MESSAGE("  Read initial D35, D50 and D90 datasets ",
                       "    Calculating bed composition based on D35, D50, and D90 datasets");
    BED_D35D50D90(n, s.NSED, diam_mm, lim_mm, d35, d50, d90, layer, "  Initial condition: " + m.hot.ICFILE);
  } else {
    DIAG_PRINT_MESSAGE("Read D50 dataset ", "   Calculating bed composition based on D50 dataset and standard deviation");
    BED_D50SIGMA(n, s.NSED, diam_mm, lim_mm, d50, s.BEDLAY(1).SIGMA, layer, "  Initial condition: " + m.hot.ICFILE);
  }
  for (int j = 1; j <= s.NLAY; ++j)
    for (int k = 1; k <= s.NSED; ++k)
      for (int i = 1; i <= nd; ++i)
        if (!kept(i)) s.PBK(i, k, j) = layer(i, k);
}

void concentrations(Model& m, HOT_IC_DATASET& r, Array1<float>& w) {
  SED_DEF& s = m.sed;
  HOT_DEF& h = m.hot;
  const int nd = m.geo.NCELLSD;
  get_column(s.CTK, 1, w);
  Array1<int> none;
  if (r.scalar("Concentration", w, StateKind::CONCENTRATION, &none)) {
    // The total, split by the mixing-layer fractions; a cell without a value keeps the
    // concentrations of its classes.
    DIAG_PRINT_MESSAGE(" Read sediment concentration: " + r.path);
    if (s.CTKSTAR.size1() != nd || s.CTKSTAR.size2() != s.NSED) s.CTKSTAR.allocate(nd, s.NSED, 0.0f);
    for (int k = 1; k <= s.NSED; ++k)
      for (int i = 1; i <= nd; ++i) s.CTKSTAR(i, k) = none(i) ? s.CTK(i, k) : s.PBK(i, k, 1) * w(i);
    s.CTK = s.CTKSTAR;
    return;
  }
  for (int k = 1; k <= s.NSED; ++k) {
    get_column(s.CTK, k, w);
    if (r.scalar("Concentration" + class_label(k), w, StateKind::CONCENTRATION)) {
      put_column(w, k, s.CTK);
      continue;
    }
    DIAG_PRINT_WARNING("Unable to find initial sediment concentrations",
                       "   Setting initial sediment concentrations to equilibrium concentration");
    h.CONCEQUIL = true;
    return;
  }
}

}  // namespace

void HOT_READ_BED(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  HOT_DEF& h = m.hot;
  const int nd = g.NCELLSD;
  if (h.WORK.size() != nd) h.WORK.allocate(nd, 0.0f);
  Array1<float>& w = h.WORK;
  HOT_IC_DATASET r(m);
  // Bed elevation from the depth (positive down). A run whose components move the bed
  // reports what it read as it always has; one that keeps its bed as it stands (a
  // dredging campaign that is over) says in one line that it goes on from the file's
  // bed, not the grid's. Without a bed in the file only a run that moves its bed is
  // warned: the file of a run whose bed never moved holds none.
  const bool moves = m.sed.CALC_SEDIMENT_TRANSPORT || m.dredge.DREDGING;
  for (int i = 1; i <= nd; ++i) w(i) = -g.ZB(i);
  if (r.scalar("Depth", w, StateKind::BED_DEPTH)) {
    if (moves) DIAG_PRINT_MESSAGE("Read initial water depths: " + r.path);
    for (int i = 1; i <= nd; ++i) g.ZB(i) = -w(i);
    h.BEDREAD = true;
    const bool exact = HOT_READ_BED_STATE(m);
    const std::string dataset = exact ? std::string(h.STATEPATH) + "Bed_ZB" : r.path;
    if (moves && exact) DIAG_PRINT_MESSAGE("   Read bed of the step end: " + std::string(h.STATEPATH));
    if (!moves) DIAG_PRINT_MESSAGE("Bed taken from the initial condition file: " + h.ICFILE + ", dataset " + dataset);
    if (s.ZB1.size() == nd) s.ZB1 = g.ZB;
  } else if (moves) {
    DIAG_PRINT_WARNING("Unable to find depths ", "   Using grid depths as depths");
  }
}

void HOT_READ_SED(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  HOT_DEF& h = m.hot;
  const int nd = g.NCELLSD;
  HOT_READ_BED(m);
  Array1<float>& w = h.WORK;
  HOT_IC_DATASET r(m);

  if (s.NSED == 1) {
    get_column(s.CTK, 1, w);
    if (r.scalar("Concentration", w, StateKind::CONCENTRATION)) {
      DIAG_PRINT_MESSAGE("Read sediment concentrations: " + r.path);
      put_column(w, 1, s.CTK);
      s.CTK1 = s.CTK;  // the earlier time level of the first step
    } else {
      DIAG_PRINT_WARNING("Unable to find initial sediment concentrations ",
                         "   Setting initial sediment concentrations to equilibrium concentration");
      h.CONCEQUIL = true;
    }
    return;
  }

  bool composition = true;
  if (s.NLAY > 0) {
    layer_thickness(m, r, w);
    composition = layer_fractions(m, r, w);
    if (composition) HOT_READ_COMPOSITION_STATE(m);
  }
  if (!composition) composition_from_percentiles(m, r);
  concentrations(m, r, w);

  // Quantities that follow from the composition.
  for (int k = 1; k <= s.NSED + 1; ++k) s.LOGDIAMLIM(k) = std::log(s.DIAMLIM(k));
  SEDPERCENTILE(m, 50, s.D50);
  SEDPERCENTILE(m, 90, s.D90);
  s.CTK1 = s.CTK;
  for (int k = 1; k <= s.NSED; ++k)
    for (int i = 1; i <= nd; ++i) s.PBK1(i, k) = s.PBK(i, k, 1);
  s.DB1 = s.DB;
}
