// Set-up of the sediment component.
//
// SED_INIT decides between one grain size and several size classes, builds the class
// diameters and limits and the initial bed (the fraction of every class in every layer,
// the layer thicknesses with the mixing layer on top, D50 and D90), the grain
// properties of every class (D*, fall velocity, critical Shields parameter and shear
// stress), the arrays of the sediment step, the hard bottom, and completes the
// settings left for it to choose. While the bed is built the diameters are in mm; they
// are in m from the unit step on.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_bnd.h"
#include "sediment/sed_imp.h"
#include "sediment/sed_lib.h"
#include "sediment/sediment.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

namespace {

constexpr float DEG2RAD = 0.0174532924f;

std::string layer_line(int j) { return "  Bed Layer: " + fmt_i0(j); }
std::string class_line(int k) { return "  Size class: " + fmt_i0(k); }

// Position (0-based) of percentile p in the PERDIAM entries.
int entry_of(const SED_DEF& s, int p) { return s.IPD[p] - 1; }

// Percentile p of bed layer j (mm) into `field`; a layer without that dataset stops
// the run, an unreadable one through DPER_READ_ERROR_MSG.
void read_percentile(Model& m, int j, int p, Array1<float>& field) {
  PERDIAM_RECORD& e = m.sed.BEDLAY(j).PERDIAM[entry_of(m.sed, p)];
  if (!e.DPERGIVEN || rtrim(e.DPERFILE).empty())
    DIAG_PRINT_ERROR("Missing D" + fmt_i0(p) + " dataset for the bed composition of ", layer_line(j),
                     "  Give the card D" + fmt_i(p, 2, 2) + "_DATASET");
  BED_READ_PERCENTILE(m, j, p, e, field);
}

// Three percentile fields of layer j (lo < 50 < hi) must grow with the percentile.
void check_order(const Model& m, int j, int lo, const Array1<float>& dlo, const Array1<float>& d50, int hi,
                 const Array1<float>& dhi) {
  const BEDLAY_RECORD& r = m.sed.BEDLAY(j);
  const PERDIAM_RECORD& elo = r.PERDIAM[entry_of(m.sed, lo)];
  const PERDIAM_RECORD& e50 = r.PERDIAM[entry_of(m.sed, 50)];
  const PERDIAM_RECORD& ehi = r.PERDIAM[entry_of(m.sed, hi)];
  BED_PERCENTILE_ORDER(m, j, lo, elo, dlo, 50, e50, d50);
  BED_PERCENTILE_ORDER(m, j, 50, e50, d50, hi, ehi, dhi);
}

float mean_over_cells(const Model& m, const Array1<float>& f) { return AVGVAL(m.geo.NCELLS, f); }

// The geometric standard deviation of a layer, which D50_SIGMA needs given (the
// composition routines refuse one of 1 or less).
float layer_sigma(const SED_DEF& s, int j) {
  const float sg = s.BEDLAY(j).SIGMA;
  if (sg == -999.0f)
    DIAG_PRINT_ERROR("Missing geometric standard deviation for the bed composition of ", layer_line(j),
                     "  Give SEDIMENT_STANDARD_DEVIATION for composition method D50_SIGMA");
  return sg;
}

// Ghost cells of the open boundary faces take the values of their cells.
template <class F>
void to_ghosts(const Model& m, F&& copy) {
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int j = 1; j <= b.NCELLS; ++j) {
      const int c = b.CELLS(j), g = m.geo.CELL2CELL(b.FACES(j), c);
      if (g > m.geo.NCELLS) copy(c, g);
    }
  }
}

// ---- Single grain size ----

void single_size(Model& m) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  s.PBK.allocate(nd, 1, 1, 1.0f);

  // D50 from its dataset when the transport grain size goes with a varying bed.
  if (s.NLAY == 1 && s.BEDLAY.size() >= 1 && !rtrim(s.BEDLAY(1).PERDIAM[entry_of(s, 50)].DPERFILE).empty())
    s.VARIABLE_D50 = true;
  if (s.CONSTANT_GRAIN_SPECIFIED) s.VARIABLE_D50 = false;
  bool d50_read = false;
  if (s.VARIABLE_D50) {
    if (s.BEDLAY.size() < 1 || rtrim(s.BEDLAY(1).PERDIAM[entry_of(s, 50)].DPERFILE).empty()) {
      DIAG_PRINT_WARNING("Missing D50 dataset for variable D50", "  Using transport grain size as D50");
      s.VARIABLE_D50 = false;
    } else {
      read_percentile(m, 1, 50, s.D50);
      for (int i = 1; i <= nd; ++i) s.D50(i) /= 1000.0f;
      d50_read = true;
    }
  }

  // Without a class diameter the grain size is the mean of the D50 dataset.
  const bool no_size = s.SEDCLASS.size() == 0 || s.SEDCLASS(1).DIAMETER < 0.0f;
  if (no_size) {
    if (!d50_read)
      DIAG_PRINT_ERROR("No sediment grain size given", "  Give one of the cards CONSTANT_GRAIN_SIZE,",
                       "  SEDIMENT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE (with D50_DATASET),",
                       "  SEDIMENT_SIZE_CLASS_DIAMETERS or a SEDIMENT_SIZE_CLASS_BEGIN block");
    s.D50_FROM_DATASET = true;
    s.NSED = 1;
    s.NLAY = 1;
    SEDCLASS_RESIZE(m);
    BEDLAY_RESIZE(m);
    s.SEDCLASS(1).DIAMETER = 1000.0f * mean_over_cells(m, s.D50);
  }
  s.NSED = 1;
  SEDCLASS_RESIZE(m);
  s.DIAM.allocate(1, s.SEDCLASS(1).DIAMETER / 1000.0f);
  if (!s.VARIABLE_D50) s.D50.fill(s.DIAM(1));
  for (int i = 1; i <= nd; ++i) s.D90(i) = 2.5f * s.D50(i);
}

// ---- Several size classes ----

// Class diameters and limits (mm) from the records; false when no record gives a size.
bool classes_from_records(Model& m) {
  SED_DEF& s = m.sed;
  const int n = s.NSED;
  int given = 0;
  for (int k = 1; k <= n; ++k) given += s.SEDCLASS(k).IDIAM;
  if (given <= 0) return false;
  for (int k = 1; k <= n; ++k) {
    const SEDCLASS_RECORD& r = s.SEDCLASS(k);
    if (r.IDIAM == 1) s.DIAM(k) = r.DIAMETER;
    else if (r.IDIAM == 2) s.DIAM(k) = std::sqrt(r.DIAMLOWER * r.DIAMUPPER);
    else DIAG_PRINT_ERROR("Missing grain size for ", class_line(k));
  }
  // Limits between neighbours, then the two ends; a later rule replaces an earlier one.
  for (int k = 2; k <= n; ++k) {
    const SEDCLASS_RECORD& r = s.SEDCLASS(k);
    if (r.IDIAM == 1) s.DIAMLIM(k) = std::sqrt(s.DIAM(k - 1) * s.DIAM(k));
    if (r.IDIAM == 2) {
      s.DIAMLIM(k) = r.DIAMLOWER;
      s.DIAMLIM(k + 1) = r.DIAMUPPER;
    }
  }
  const SEDCLASS_RECORD& first = s.SEDCLASS(1);
  if (first.IDIAM == 1) s.DIAMLIM(1) = s.DIAM(1) * s.DIAM(1) / s.DIAMLIM(2);
  if (first.IDIAM == 2) {
    s.DIAMLIM(1) = first.DIAMLOWER;
    s.DIAMLIM(2) = first.DIAMUPPER;
  }
  const SEDCLASS_RECORD& last = s.SEDCLASS(n);
  if (last.IDIAM == 1) s.DIAMLIM(n + 1) = s.DIAM(n) * s.DIAM(n) / s.DIAMLIM(n);
  if (last.IDIAM == 2) {
    s.DIAMLIM(n) = last.DIAMLOWER;
    s.DIAMLIM(n + 1) = last.DIAMUPPER;
  }
  return true;
}

void infer_composition(Model& m, int j);

// Several size classes and no composition of the top layer on the cards.
[[noreturn]] void first_layer_missing(const Model& m) {
  DIAG_PRINT_ERROR("Bed composition for first layer must be specified",
                   "  A run with " + fmt_i0(m.sed.NSED) + " size classes needs the fractions of bed layer 1:",
                   "  SEDIMENT_SIZE_CLASS_FRACTIONS, BED_FRACTIONAL_COMPOSITION_DATASET, BED_COMPOSITION_INPUT",
                   "  with its datasets, or a BED_LAYER_BEGIN block that gives them",
                   "  Card file: " + m.tav.FLOWFILE);
}

// Class limits and diameters (mm) from the grain-size statistics of layer 1 (its method
// inferred from its percentile datasets when the cards name none).
void classes_from_layer1(Model& m) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& top = s.BEDLAY(1);
  if (top.IPBKINP == 0) infer_composition(m, 1);
  Array1<float> d50, a, b;
  switch (top.IPBKINP) {
    case 1:
      read_percentile(m, 1, 50, d50);
      break;
    case 2:
      read_percentile(m, 1, 16, a);
      read_percentile(m, 1, 50, d50);
      read_percentile(m, 1, 84, b);
      check_order(m, 1, 16, a, d50, 84, b);
      top.SIGMA = std::sqrt(mean_over_cells(m, b) / mean_over_cells(m, a));
      break;
    case 3:
      read_percentile(m, 1, 35, a);
      read_percentile(m, 1, 50, d50);
      read_percentile(m, 1, 90, b);
      check_order(m, 1, 35, a, d50, 90, b);
      top.SIGMA = std::pow(mean_over_cells(m, b) / mean_over_cells(m, a), 0.61f);
      break;
    default:
      DIAG_PRINT_ERROR("Cannot determine sediment size class diameters",
                       "  Give the class diameters (SEDIMENT_SIZE_CLASS_DIAMETERS, SEDIMENT_SIZE_CLASS_LIMITS or",
                       "  SEDIMENT_SIZE_CLASS_BEGIN blocks), or the D50 and spread of bed layer 1",
                       "  Card file: " + m.tav.FLOWFILE);
  }
  D50SIGMA2DIAMLIM(m.geo.NCELLS, s.NSED, d50, layer_sigma(s, 1), s.DIAMLIM, layer_line(1));
  DIAMLIM2DIAM(s.NSED, s.DIAMLIM, s.DIAM);
}

// The composition method of a layer that names none, from its percentile datasets.
void infer_composition(Model& m, int j) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& r = s.BEDLAY(j);
  auto given = [&](int p) { return r.PERDIAM[entry_of(s, p)].DPERGIVEN; };
  int count = 0;
  for (const PERDIAM_RECORD& e : r.PERDIAM) count += e.DPERGIVEN ? 1 : 0;
  s.NPERDIAM = count;
  if (count == 0) {
    if (r.PBCONST.size() > 0) r.IPBKINP = 4;
  } else if (count == 1) {
    if (!(given(50) && r.SIGMA >= 1.0f))
      DIAG_PRINT_ERROR("Could not determine bed layer composition mode for ", layer_line(j));
    r.IPBKINP = 1;
  } else if (count == 2) {
    DIAG_PRINT_ERROR("Invalid number of input percentile diameter datasets for ", layer_line(j));
  } else if (count == 3) {
    r.IPBKINP = given(16) && given(84) ? 2 : given(35) && given(90) ? 3 : 6;
  } else {
    r.IPBKINP = 6;
  }
}

void mark_output(SED_DEF& s, std::initializer_list<int> percentiles) {
  for (int p : percentiles) s.OUTPERDIAM[entry_of(s, p)] = true;
}

// Fractions of layer j by its composition method.
void layer_composition(Model& m, int j) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& r = s.BEDLAY(j);
  const int nd = m.geo.NCELLSD, nc = m.geo.NCELLS, n = s.NSED;
  if (r.IPBKINP == 0) infer_composition(m, j);
  Array2<float> lay(nd, n, 0.0f);
  Array1<float> d1, d2, d3;
  auto store = [&] {
    for (int k = 1; k <= n; ++k)
      for (int i = 1; i <= nd; ++i) s.PBK(i, k, j) = lay(i, k);
  };
  switch (r.IPBKINP) {
    case 0:
      if (j == 1) first_layer_missing(m);
      return;
    case 1:
      mark_output(s, {35, 50, 90});
      read_percentile(m, j, 50, d1);
      BED_D50SIGMA(nc, n, s.DIAM, s.DIAMLIM, d1, layer_sigma(s, j), lay, layer_line(j));
      store();
      return;
    case 2:
    case 3: {
      // Three percentiles: D16, D50, D84 or D35, D50, D90.
      const bool d16 = r.IPBKINP == 2;
      const int lo = d16 ? 16 : 35, hi = d16 ? 84 : 90;
      mark_output(s, {lo, 50, hi});
      read_percentile(m, j, lo, d1);
      read_percentile(m, j, 50, d2);
      read_percentile(m, j, hi, d3);
      check_order(m, j, lo, d1, d2, hi, d3);
      (d16 ? BED_D16D50D84 : BED_D35D50D90)(nc, n, s.DIAM, s.DIAMLIM, d1, d2, d3, lay, layer_line(j));
      store();
      return;
    }
    case 4:
      mark_output(s, {35, 50, 90});
      if (r.PBCONST.size() != n)
        DIAG_PRINT_ERROR("Number of sediment classes is defined incorrectly", layer_line(j),
                         "  The size-class fractions give " + fmt_i0(r.PBCONST.size()) + " classes, the run has " +
                             fmt_i0(n));
      for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= nd; ++i) s.PBK(i, k, j) = r.PBCONST(k);
      return;
    case 5:
      mark_output(s, {35, 50, 90});
      if (rtrim(r.PBFILE).empty())
        DIAG_PRINT_ERROR("Missing size-class fractions dataset for ", layer_line(j),
                         "  Give FRACTIONS_DATASET in the bed-layer block");
      READ_PBK(m, j, r.PBFILE, r.PBPATH);
      return;
    case 6:
      BED_PERDIAM(m, j);
      for (int k = 0; k < NPER; ++k)
        if (r.PERDIAM[k].DPERGIVEN) s.OUTPERDIAM[k] = true;
      return;
  }
}

// Thickness of every layer by its input method; the first layer's thickness is the
// whole top layer of the cards before the mixing layer is split off.
void layer_thicknesses(Model& m) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD, L = s.NLAY;
  Array1<float> work(nd, 0.0f);
  for (int j = 1; j <= L; ++j) {
    BEDLAY_RECORD& r = s.BEDLAY(j);
    auto fill = [&](float v) {
      for (int i = 1; i <= nd; ++i) s.DB(i, j) = v;
    };
    switch (r.IDBINP) {
      case 1:
        fill(r.DBCONST);
        break;
      case 2:
        // The thicknesses of the thickness-list card.
        if (r.DBCONST < 0.0f)
          DIAG_PRINT_ERROR("Missing thickness of bed layer " + fmt_i0(j),
                           "  LAYER_THICKNESS takes the thicknesses of BED_LAYERS_THICKNESS");
        fill(r.DBCONST);
        break;
      case 3: {
        int status = 0;
        work.fill(0.0f);
        READSCALH5(m, resolve_card_file(m.tav.FLOWPATH, r.DBFILE), r.DBPATH, work, status);
        if (status != 0) DIAG_PRINT_ERROR("Problem reading bed layer thickness dataset", "  File: " + r.DBFILE,
                                          "  Path: " + r.DBPATH);
        for (int i = 1; i <= m.geo.NCELLS; ++i)
          if (!(work(i) >= 0.0f))
            DIAG_PRINT_ERROR("Invalid bed layer thickness dataset", "  File: " + r.DBFILE, "  Path: " + r.DBPATH,
                             "  Cell " + fmt_i0(i) + ": thickness " + ld_real(work(i)));
        for (int i = 1; i <= nd; ++i) s.DB(i, j) = work(i);
        break;
      }
      default: {
        if (j == 1) {
          fill(s.BED_LAYERS_MAX_THICKNESS);
          r.DBCONST = s.BED_LAYERS_MAX_THICKNESS;
          break;
        }
        int above = 0;
        for (int l = j - 1; l >= 1 && above == 0; --l)
          if (s.BEDLAY(l).IDBINP != 0) above = l;
        if (above == 0) {
          fill(s.BED_LAYERS_MAX_THICKNESS);
          r.DBCONST = s.BED_LAYERS_MAX_THICKNESS;
          r.IDBINP = 1;
          break;
        }
        const BEDLAY_RECORD& a = s.BEDLAY(above);
        for (int i = 1; i <= nd; ++i) s.DB(i, j) = s.DB(i, above);
        r.IDBINP = a.IDBINP;
        r.DBCONST = a.DBCONST;
        r.DBFILE = a.DBFILE;
        r.DBPATH = a.DBPATH;
      }
    }
  }
}

// The top layer of the cards splits into the mixing layer and a second layer of the
// rest when the rest is at least BED_LAYERS_MIN_THICKNESS; the layers below move down
// one and the last two merge, so the total thickness stays. A thinner top layer is
// the mixing layer whole. DB holds the mixing layer and DB1 the layers of the cards.
void split_top_layer(Model& m) {
  SED_DEF& s = m.sed;
  const int L = s.NLAY, n = s.NSED;
  const float dbmin = s.BED_LAYERS_MIN_THICKNESS;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (L < 2 || s.DB1(i, 1) - s.DB(i, 1) + 1.0e-6f < dbmin) {
      s.DB(i, 1) = s.DB1(i, 1);
      continue;
    }
    // The last two layers of the cards merge; then each layer takes the one above it.
    const float dl1 = s.DB1(i, L - 1), dl = s.DB1(i, L);
    s.DB(i, L) = dl1 + dl;
    for (int k = 1; k <= n; ++k)
      s.PBK(i, k, L) = s.DB(i, L) > 0.0f ? (s.PBK(i, k, L - 1) * dl1 + s.PBK(i, k, L) * dl) / s.DB(i, L)
                                         : s.PBK(i, k, L - 1);
    for (int j = L - 1; j >= 3; --j) {
      s.DB(i, j) = s.DB1(i, j - 1);
      for (int k = 1; k <= n; ++k) s.PBK(i, k, j) = s.PBK(i, k, j - 1);
    }
    s.DB(i, 2) = s.DB1(i, 1) - s.DB(i, 1);
    for (int k = 1; k <= n; ++k) s.PBK(i, k, 2) = s.PBK(i, k, 1);
  }
}

void several_sizes(Model& m) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;

  // Counts and limits.
  if (s.NLAY < 5) {
    s.NLAY = 5;
    BEDLAY_RESIZE(m);
  }
  s.BED_LAYERS_MAX_THICKNESS = std::max(s.BED_LAYERS_MAX_THICKNESS, 5.0f * s.BED_LAYERS_MIN_THICKNESS);
  if (s.MIXING_LAYER_CONSTANT)
    s.MIXING_LAYER_CONSTANT_THICKNESS = std::max(s.MIXING_LAYER_CONSTANT_THICKNESS, s.ACTIVE_LAYER_MIN_THICKNESS);
  const int n = s.NSED, L = s.NLAY;
  SED_THREADWORK(m);
  s.DIAM.allocate(n, 0.0f);
  s.DIAMLIM.allocate(n + 1, 0.0f);
  if (!s.BEDLAY(1).DEFINED) first_layer_missing(m);

  // Class sizes (mm), from the records or from the statistics of layer 1; classes the
  // cards did not describe get default records (Soulsby's formulas, Corey factor 0.7).
  SEDCLASS_RESIZE(m);
  const bool from_cards = classes_from_records(m);
  if (!from_cards) classes_from_layer1(m);
  for (int k = 1; k <= n; ++k)
    if (!(s.DIAM(k) > 0.0f) || !std::isfinite(s.DIAM(k)))
      DIAG_PRINT_ERROR("Invalid sediment grain size", class_line(k), "  Diameter: " + ld_real(s.DIAM(k)) + " mm",
                       from_cards ? "  From the class diameters and limits of the cards"
                                  : "  From the grain-size statistics of bed layer 1",
                       "  Card file: " + m.tav.FLOWFILE);

  // Bed arrays and the composition of every layer.
  s.DZBK.allocate(nd, n, 0.0f);
  s.PBK.allocate(nd, n, L, 0.0f);
  s.PBK1.allocate(nd, n, 0.0f);
  s.PBKSTAR.allocate(nd, n, 0.0f);
  for (int j = 1; j <= L; ++j)
    if (s.BEDLAY(j).DEFINED) layer_composition(m, j);

  // Layers without a method take the composition of the nearest layer above.
  for (int j = 2; j <= L; ++j) {
    BEDLAY_RECORD& r = s.BEDLAY(j);
    if (r.DEFINED && r.IPBKINP != 0) continue;
    int above = 0;
    for (int l = j - 1; l >= 1 && above == 0; --l)
      if (s.BEDLAY(l).IPBKINP != 0) above = l;
    if (above == 0) continue;
    for (int k = 1; k <= n; ++k)
      for (int i = 1; i <= nd; ++i) s.PBK(i, k, j) = s.PBK(i, k, above);
    const BEDLAY_RECORD& a = s.BEDLAY(above);
    r.IPBKINP = a.IPBKINP;
    r.SIGMA = a.SIGMA;      // the spread the summary shows for the layer
    r.PBCONST = a.PBCONST;  // the fractions the summary shows for the layer
    r.PBFILE = a.PBFILE;
    r.PBPATH = a.PBPATH;
    for (int e = 0; e < NPER; ++e) r.PERDIAM[e] = a.PERDIAM[e];
  }

  // Diameters to m; the percentile diameters of the mixing layer.
  for (int k = 1; k <= n; ++k) s.DIAM(k) /= 1000.0f;
  for (int k = 1; k <= n + 1; ++k) s.DIAMLIM(k) /= 1000.0f;
  s.LOGDIAMLIM.allocate(n + 1, 0.0f);
  for (int k = 1; k <= n + 1; ++k) s.LOGDIAMLIM(k) = std::log(s.DIAMLIM(k));
  to_ghosts(m, [&](int c, int g) {
    for (int j = 1; j <= L; ++j)
      for (int k = 1; k <= n; ++k) s.PBK(g, k, j) = s.PBK(c, k, j);
  });
  SEDPERCENTILE(m, 50, s.D50);
  SEDPERCENTILE(m, 90, s.D90);

  // Layer thicknesses, the mixing layer and the split of the top layer.
  s.DB.allocate(nd, L, 0.0f);
  layer_thicknesses(m);
  s.DB1 = s.DB;
  MIXING_LAYER(m);
  split_top_layer(m);
  to_ghosts(m, [&](int c, int g) {
    for (int j = 1; j <= L; ++j) {
      s.DB(g, j) = s.DB(c, j);
      for (int k = 1; k <= n; ++k) s.PBK(g, k, j) = s.PBK(c, k, j);
    }
    s.D50(g) = s.D50(c);
    s.D90(g) = s.D90(c);
  });
  s.DB1 = s.DB;
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= nd; ++i) s.PBK1(i, k) = s.PBK(i, k, 1);
}

// ---- Grain properties ----

void grain_properties(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = s.NSED;
  const float g = f.GRAV, nu = f.VISKIN, drho = s.SEDIMENT_DENSITY - f.RHOW;
  s.WSFALL.allocate(n, 0.0f);
  s.DSTAR.allocate(n, 0.0f);
  s.THETACR.allocate(n, 0.0f);
  s.TAUCR.allocate(n, 0.0f);
  s.COREYSHAPE.allocate(n, s.SEDIMENT_COREY_SHAPE_FACTOR);
  for (int k = 1; k <= n; ++k) {
    const SEDCLASS_RECORD& r = s.SEDCLASS(k);
    const float d = s.DIAM(k);
    if (!(d > 0.0f) || !std::isfinite(d))
      DIAG_PRINT_ERROR("Invalid sediment grain size", class_line(k), "  Diameter: " + ld_real(1000.0f * d) + " mm");
    s.DSTAR(k) = s.DSTAR_FACTOR * d;
    s.COREYSHAPE(k) = r.COREY;
    if (r.IFALLVEL == 1) s.WSFALL(k) = r.FALLVEL;
    else if (r.IFALLVEL == 3) s.WSFALL(k) = FALLVEL_WU_WANG(nu, s.COREYSHAPE(k), d, s.DSTAR(k));
    else s.WSFALL(k) = FALLVEL_SOULSBY(nu, d, s.DSTAR(k), 0.0f);
    if (!(s.WSFALL(k) > 0.0f) || !std::isfinite(s.WSFALL(k)))
      DIAG_PRINT_ERROR("Problem specifying sediment fall velocity", class_line(k),
                       "  Fall velocity: " + ld_real(s.WSFALL(k)) + " m/s");
    switch (r.ICRITSHEAR) {
      case 1:
        s.THETACR(k) = r.SHIELDS;
        s.TAUCR(k) = drho * s.THETACR(k) * g * d;
        break;
      case 2:
        s.TAUCR(k) = r.CRITSHEAR;
        s.THETACR(k) = s.TAUCR(k) / (drho * g * d);
        break;
      case 4:
        s.THETACR(k) = SHIELDS_WUWANG(s.DSTAR(k));
        s.TAUCR(k) = drho * s.THETACR(k) * g * d;
        break;
      default:
        s.THETACR(k) = SHIELDS_SOULSBY(s.DSTAR(k));
        s.TAUCR(k) = drho * s.THETACR(k) * g * d;
    }
    if (!(s.THETACR(k) >= 0.0f) || !(s.TAUCR(k) >= 0.0f) || !std::isfinite(s.THETACR(k)) ||
        !std::isfinite(s.TAUCR(k)))
      DIAG_PRINT_ERROR("Problem specifying incipient motion", class_line(k),
                       "  Critical Shields parameter: " + ld_real(s.THETACR(k)),
                       "  Critical shear stress: " + ld_real(s.TAUCR(k)) + " Pa");
  }
}

// An adaptation setting the exchange divides by (or a length the floors cannot lift)
// must be above 0 and finite.
void positive_setting(float v, const char* card, const char* unit) {
  if (v > 0.0f && std::isfinite(v)) return;
  DIAG_PRINT_ERROR("Invalid sediment adaptation setting", std::string("  ") + card + ": " + ld_real(v) + unit,
                   "  The value must be above 0");
}

// Total-load adaptation lengths by the method of the cards.
void adaptation(Model& m) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  s.ALPHAT.allocate(nd, 1.0f);
  s.WF.allocate(nd, 0.0f);
  switch (s.ITOTM) {
    case 1:
      positive_setting(s.ADAPTATION_LENGTH_TOTAL, "ADAPTATION_LENGTH_TOTAL", " m");
      break;
    case 2:
      positive_setting(s.ADAPTATION_TIME_TOTAL, "ADAPTATION_TIME_TOTAL", " s");
      break;
    case 4:
      positive_setting(s.ADAPTATION_EROS_LENGTH_TOTAL, "ADAPTATION_EROS_LENGTH_TOTAL", " m");
      positive_setting(s.ADAPTATION_DEPO_LENGTH_TOTAL, "ADAPTATION_DEPO_LENGTH_TOTAL", " m");
      break;
    case 5:
    case 6:
      // The floor of the computed lengths is five drying depths.
      positive_setting(5.0f * m.flow.HDRY, "DRYING_DEPTH", " m (five times)");
      if (s.ISUSM == 1) positive_setting(s.ADAPTATION_LENGTH_SUSPENDED, "ADAPTATION_LENGTH_SUSPENDED", " m");
      if (s.ISUSM == 2) positive_setting(s.ADAPTATION_TIME_SUSPENDED, "ADAPTATION_TIME_SUSPENDED", " s");
      if (s.ISUSM == 3) positive_setting(s.ADAPTATION_COEFFICIENT_SUSPENDED, "ADAPTATION_COEFFICIENT_SUSPENDED", "");
      if (s.IBEDM == 1 || s.IBEDM == 3) positive_setting(s.ADAPTATION_LENGTH_BED, "ADAPTATION_LENGTH_BED", " m");
      if (s.IBEDM == 2) positive_setting(s.ADAPTATION_TIME_BED, "ADAPTATION_TIME_BED", " s");
      break;
    default:
      break;
  }
  if (s.ITOTM >= 5) {
    s.VLBED.allocate(nd, s.ADAPTATION_LENGTH_BED);
    s.VLSUS.allocate(nd, s.ADAPTATION_LENGTH_SUSPENDED);
    s.VLTOT.allocate(nd, s.ADAPTATION_LENGTH_TOTAL);
  } else if (s.ITOTM == 3) {
    s.VLTOT.allocate(nd, s.ADAPTATION_LENGTH_TOTAL);
    if (rtrim(s.ADAPTATION_LENGTH_FILE).empty())
      DIAG_PRINT_ERROR("Missing adaptation length dataset", "  Method SPATIAL_LENGTH needs ADAPTATION_LENGTH_DATASET");
    const std::string file = resolve_card_file(m.tav.FLOWPATH, s.ADAPTATION_LENGTH_FILE);
    int status = 0;
    READSCALH5(m, file, s.ADAPTATION_LENGTH_PATH, s.VLTOT, status);
    if (status != 0)
      DIAG_PRINT_ERROR("Could not read the adaptation length dataset", "  File: " + file,
                       "  Path: " + s.ADAPTATION_LENGTH_PATH);
    for (int i = 1; i <= m.geo.NCELLS; ++i)
      if (!(s.VLTOT(i) > 0.0f) || !std::isfinite(s.VLTOT(i)))
        DIAG_PRINT_ERROR("Invalid adaptation length dataset", "  File: " + file, "  Path: " + s.ADAPTATION_LENGTH_PATH,
                         "  Cell " + fmt_i0(i) + ": length " + ld_real(s.VLTOT(i)) + " m, must be above 0");
  }
}

}  // namespace

void SED_INIT(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD, nc = m.geo.NCELLS;
  const float g = f.GRAV;

  // 1. Derived constants. A grain settles only in water lighter than itself.
  if (!(s.SEDIMENT_DENSITY > f.RHOW))
    DIAG_PRINT_ERROR("The sediment is no denser than the water: SEDIMENT_DENSITY " + ld_value(s.SEDIMENT_DENSITY) +
                         " kg/m^3",
                     "  Water density: " + fmt_f(f.RHOW, 0, 2) + " kg/m^3",
                     "  A grain must be denser than the water (quartz sand: 2650 kg/m^3)",
                     s.SEDIMENT_DENSITY_CARD.empty() ? "  Card: SEDIMENT_DENSITY" : s.SEDIMENT_DENSITY_CARD);
  s.SPECIFIC_GRAVITY = s.SEDIMENT_DENSITY / f.RHOW;
  s.SOLID_FRACTION = 1.0f - s.SEDIMENT_POROSITY;
  s.SUBMERGED_GRAVITY = (s.SPECIFIC_GRAVITY - 1.0f) * g;
  s.DSTAR_FACTOR = DIAM2DSTAR(g, f.VISKIN, s.SPECIFIC_GRAVITY, 1.0f);

  // 2-3. Median and D90, size classes and the bed. N at most 1 and several sizes asked
  // for gives 5 classes.
  s.D50.allocate(nd, 0.0f);
  s.D90.allocate(nd, 0.0f);
  if (s.NSED <= 1 && !s.SINGLE_GRAIN_SIZE) s.NSED = 5;
  if (s.NSED >= 2) s.SINGLE_GRAIN_SIZE = false;
  if (s.SINGLE_GRAIN_SIZE) single_size(m);
  else several_sizes(m);
  const int n = s.NSED;

  // 4. Grain properties.
  grain_properties(m);

  // 5. Concentrations and the totals of the step.
  const bool three = m.time.TIME_WEIGHT > 1.0e-4f;
  s.CTK.allocate(nd, n, 0.0f);
  s.CTK1.allocate(nd, n, 0.0f);
  if (three) s.CTK2.allocate(nd, n, 0.0f);
  s.CT.allocate(nd, 0.0f);
  s.CTKSTAR.allocate(nd, n, 0.0f);
  s.CTSTARP.allocate(nd, n, 0.0f);
  s.CTSTAR.allocate(nd, 0.0f);
  s.RSK.allocate(nd, n, 1.0f);
  s.RS.allocate(nd, 1.0f);
  s.CAK.allocate(nd, n, 0.0f);
  s.EPSVK.allocate(nd, n, 0.0f);
  s.DCTKX.allocate(nd, n, 0.0f);
  s.DCTKY.allocate(nd, n, 0.0f);
  s.RSCTK.allocate(nd, 0.0f);
  s.RSCTKMAX.allocate(nd, 0.0f);
  s.QTX.allocate(nd, 0.0f);
  s.QTY.allocate(nd, 0.0f);

  // 6. Bed change; the bed at the start of the run.
  GEO_DEF& geo = m.geo;
  s.DZB.allocate(nd, 0.0f);
  s.ZBREST.allocate(nd, 0.0f);
  if (geo.ZB.size() > 0) {
    s.ZB1 = geo.ZB;
    if (!geo.ZB0.allocated()) geo.ZB0 = geo.ZB;
  } else {
    s.ZB1.deallocate();
  }

  // 7. Adaptation.
  adaptation(m);

  // 8. Repose angle to the critical bed slope; the work arrays of avalanching.
  s.REPOSE_ANGLE = std::tan(s.REPOSE_ANGLE * DEG2RAD);
  if (s.USE_AVALANCHING) {
    s.ZBAV.allocate(nd, 0.0f);
    s.DZBAV.allocate(geo.NMAXFACES, nd, 0.0f);
    s.AVSCALE.allocate(nd, 1.0f);
    if (n > 1) {
      s.DZBKAV.allocate(nd, n, 0.0f);
      s.AVDEPTH.allocate(nd, 0.0f);
      s.AVGIVE.allocate(nd, n, 0.0f);
    }
    if (geo.NCELLSJOINT > 0) {
      s.AVJOINT.allocate(nd, 0);
      for (int q = 1; q <= geo.NCELLSJOINT; ++q) s.AVJOINT(geo.IDCELLJOINT(q)) = 1;
    }
  }

  // 9. Bed slope.
  s.SB.allocate(nd, n, 0.0f);
  if (s.IBEDSLOPE < 1) s.IBEDSLOPE = 0;
  s.QBK.allocate(nd, n, 0.0f);
  if (s.BEDSLOPE_ON) s.BSFACE.allocate(geo.NMAXFACES, nd, 0.0f);

  // 10. Hiding and exposure; the factor exists whatever the formula (1: no correction).
  if (s.IHIDEXPFORM < 0) s.IHIDEXPFORM = n == 1 && s.VARIABLE_D50 ? 2 : 3;
  s.VARSIGMA.allocate(nd, n, 1.0f);
  if (s.HIDING_EXPOSURE_COEFFICIENT < 0.0f) {
    static constexpr float by_capacity[] = {0.0f, 1.0f, 0.3f, 0.5f, 0.3f, 0.6f};
    if (s.ICAPAC >= 1 && s.ICAPAC <= 5) s.HIDING_EXPOSURE_COEFFICIENT = by_capacity[s.ICAPAC];
  }

  // 11. Hard bottom, raised at the tide gates.
  s.HARDZB.allocate(nd, -999.0f);
  if (s.HARDBOTTOM_DATASET) HARDBOTTOM_READ(m);
  STRUCT_HARDZB(m);

  // 12. Iteration limit.
  if (s.SEDIMENT_MAX_ITERATIONS < 0)
    s.SEDIMENT_MAX_ITERATIONS =
        static_cast<int>(0.15f * std::sqrt(static_cast<float>(nc) / 1000.0f) * std::pow(static_cast<float>(n), 1.2f) *
                         std::pow(s.MORPH_ACCEL_FACTOR, 0.8f)) +
        18;
  s.SEDIMENT_MAX_ITERATIONS = std::max(s.SEDIMENT_MAX_ITERATIONS, 5);

  // 13. Balance records.
  if (s.GLOBAL_SEDIMENT_BUDGET) {
    for (Array1<SEDVOL_RECORD>* a : {&s.SEDVOLCUR, &s.SEDVOLCUM, &s.SEDVOLNET}) a->allocate(0, n, SEDVOL_RECORD{});
  }

  // 14. Wave-induced transport only with waves on the flow grid.
  if (m.tav.noptset < RUNMODE_FLOW_WAVE_INLINE) s.WAVE_INDUCED_SED_TRANS = false;
  if (s.WAVE_INDUCED_SED_TRANS) {
    s.WAVE_ROLLER_COEF = s.ROLLER_SED_TRANS_SCALE_FACTOR * s.SUSP_LOAD_SCALE_FACTOR * s.ONSHORE_SED_TRANS_SCALE_FACTOR;
    s.WAVE_ASYM_COEF = s.WAVE_ASYM_SED_TRANS_SCALE_FACTOR * s.ONSHORE_SED_TRANS_SCALE_FACTOR * s.BED_LOAD_SCALE_FACTOR;
    s.WAVE_UNDERTOW_SUSP_COEF =
        s.SUSP_LOAD_SCALE_FACTOR * s.OFFSHORE_SED_TRANS_SCALE_FACTOR * s.UNDERTOW_SED_TRANS_SCALE_FACTOR;
    s.WAVE_UNDERTOW_BED_COEF =
        s.OFFSHORE_SED_TRANS_SCALE_FACTOR * s.BED_LOAD_SCALE_FACTOR * s.UNDERTOW_SED_TRANS_SCALE_FACTOR;
    s.QWS.allocate(nd, n, 0.0f);
    s.QWSP.allocate(nd, n, 0.0f);
    s.QWSOUT.allocate(nd, n, 0.0f);
  }

  // 15. Watanabe coefficient.
  s.WATANABE_COEFFICIENT = s.A_COEFFICIENT_WATANABE / f.RHOW * f.GRAVINV;

  // 16. Sediment boundaries.
  SEDBND_INIT(m);

  // 17. Total-load correction.
  const float btk = s.TOTAL_LOAD_CORR_FACTOR_CONSTANT;
  s.BTK.allocate(nd, n, btk);
  s.BTK1.allocate(nd, n, btk);
  if (three) s.BTK2.allocate(nd, n, btk);
  if (s.IBTKMETHOD > 0) BS_INIT(m);
  s.BSK.allocate(nd, n, btk);
  s.UBK.allocate(nd, n, 0.0f);

  // 18. Mixing: the constant coefficient alone, or the eddy viscosity alone.
  if (!s.CONSTMIX_ON) s.SEDIMENT_CONSTANT_MIX_COEFF = 0.0f;
  else s.SCHMIDT_NUMBER = 1.0e25f;

  // 19. The capacity never exceeds the packed bed.
  s.CONCENTRATION_CAPACITY_MAX = std::min(s.CONCENTRATION_CAPACITY_MAX, s.SOLID_FRACTION * s.SEDIMENT_DENSITY);

  // 20. Work arrays of the step.
  SED_IMP_INIT(m);
}

void HARDBOTTOM_READ(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  int status = 0;
  READSCALH5(m, s.HARDBOTTOM_FILE, s.HARDBOTTOM_PATH, s.HARDZB, status);
  if (status != 0)
    DIAG_PRINT_ERROR("Could not open hardbottom dataset: ", "  File: " + rtrim(s.HARDBOTTOM_FILE),
                     "  Path: " + rtrim(s.HARDBOTTOM_PATH));

  // Depths (positive down) to elevations, never above the bed.
  std::vector<int> cells;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (std::fabs(s.HARDZB(i) + 999.0f) <= 1.0e-4f) continue;
    cells.push_back(i);
    s.HARDZB(i) = -s.HARDZB(i);
    if (s.HARDZB(i) > g.ZB(i) + 0.001f)
      DIAG_PRINT_WARNING("Specified hard bottom above bed elevation", "   Cell: " + fmt_i0(i),
                         "   Hard bottom depth: " + ld_real(-s.HARDZB(i)) + " m",
                         "   Water Depth: " + ld_real(-g.ZB(i)) + " m", "   Setting bed elevation as hard bottom");
    s.HARDZB(i) = std::min(s.HARDZB(i), g.ZB(i));
  }
  const int first = s.NHARD;
  s.NHARD += static_cast<int>(cells.size());
  if (s.NHARD == 0) {
    s.HARDBOTTOM_DATASET = false;
    return;
  }
  s.HARDBOTTOM_DATASET = true;
  s.IDHARD.allocate(s.NHARD, 0);
  s.HARDBED.allocate(s.NHARD, 0.0f);
  for (int k = first + 1; k <= s.NHARD; ++k) {
    const int i = cells[k - first - 1];
    s.IDHARD(k) = i;
    if (s.HARDZB(i) < -900.0f)
      DIAG_PRINT_ERROR("Could not calculate hard bottom ID", "   Cell: " + fmt_i0(i),
                       "   Hard bottom: " + ld_real(s.HARDZB(i)));
    s.HARDBED(k) = s.HARDZB(i);
  }
}
