// The settings summary of the sediment component: model and formulas, timing and
// properties, grain sizes or the size-class table, adaptation, hard bottom,
// avalanching, scaling and bed slope, hiding and exposure, mixing and inflow, the
// total-load correction, the median diameter or the bed layers with their composition,
// the balance log and the numerical methods. The same lines go to the screen and then
// to the diagnostic file.
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "sediment/sediment.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

using Lines = std::vector<std::string>;

// Name of position i of an option table of entries first..last; the number itself
// when i lies outside.
template <std::size_t N>
std::string name_of(const char* const (&table)[N], int i, int first) {
  // The upper bound is the array size N, taken from the table's type, so valid positions run from
  // first to N - 1. Tables numbered from 1 keep position 0 out of reach: with first = 1, i = 0
  // prints "0" instead of an entry. An option code outside the table therefore shows as its number
  // and never reads past the array.
  if (i < first || i >= static_cast<int>(N)) return fmt_i0(i);
  return table[i];
}

// Strips trailing blanks from names and paths. A path made up only of blanks becomes empty, which
// is what bed_options tests before it prints the hard-bottom path.
std::string text(const std::string& s) { return rtrim(s); }

// Minimum, maximum and mean fraction (%) of each class in each layer over the active
// cells.
struct CompositionStats {
  // All three are indexed (class, layer) from 1, and hold percentages once composition_stats has
  // returned.
  Array2<float> low, high, mean;
};

// Makes one pass over PBK(cell, class, layer) to gather extremes and sums as fractions, then a
// second pass over classes and layers to turn them into percentages. The mean counts each cell
// equally, whatever its area. The cell count is a divisor, so there must be at least one active
// cell.
CompositionStats composition_stats(const Model& m) {
  const SED_DEF& s = m.sed;
  const int n = s.NSED, L = s.NLAY, nc = m.geo.NCELLS;
  // The start values lie far outside the range of a fraction, so the first cell replaces both the
  // minimum and the maximum. The mean starts at 0 because it first serves as a running sum.
  CompositionStats st{Array2<float>(n, L, 1.0e6f), Array2<float>(n, L, -1.0e6f), Array2<float>(n, L, 0.0f)};
  for (int j = 1; j <= L; ++j)
    for (int k = 1; k <= n; ++k)
      for (int i = 1; i <= nc; ++i) {
        const float p = s.PBK(i, k, j);
        st.low(k, j) = std::min(st.low(k, j), p);
        st.high(k, j) = std::max(st.high(k, j), p);
        st.mean(k, j) += p;
      }
  for (int j = 1; j <= L; ++j)
    for (int k = 1; k <= n; ++k) {
      st.low(k, j) *= 100.0f;
      st.high(k, j) *= 100.0f;
      // Until here the entry is a sum over cells. Four cells with fractions 0.2, 0.3, 0.1 and 0.2
      // sum to 0.8, and 0.8 * 100 / 4 gives 20 %.
      st.mean(k, j) = st.mean(k, j) * 100.0f / static_cast<float>(nc);
    }
  return st;
}

// Appends the opening block to l. The names come from the option tables or from e, depending on
// whether e carries a model name; the two time steps come from e in both cases, while the start
// times and sediment properties come from the settings.
void model_and_timing(const Model& m, const SED_EXPLICIT_STEP& e, Lines& l) {
  const SED_DEF& s = m.sed;
  l.push_back("Sediment Transport:             ON");
  // A single-size formulation of the explicit solver names its own model and formula.
  const bool own = e.model.empty();
  l.push_back("  Transport Model:              " + (own ? name_of(ASEDMODEL, s.ISEDMODEL, 1) : e.model));
  if (own && s.ISEDMODEL == 1)
    l.push_back("  Max Total-load Conc. Capacity: " + fmt_f(s.CONCENTRATION_CAPACITY_MAX, 8, 2) + " kg/m^3");
  l.push_back("  Transport Capacity Formula:   " + (own ? name_of(ACAPAC, s.ICAPAC, 1) : e.formula));
  l.push_back("  Timing");
  // The steps are read from e because the explicit solver may have separate transport and
  // morphologic steps; the implicit SED_PRINT puts the same value in both.
  l.push_back("    Transport Time Step:       " + fmt_f(e.transport_dt, 8, 2) + " sec");
  l.push_back("    Morphologic Time Step:     " + fmt_f(e.morph_dt, 8, 2) + " sec");
  l.push_back("    Morphology Starting Time:  " + fmt_f(s.MORPH_START_TIME, 8, 2) + " hrs");
  if (s.NSED > 1) l.push_back("    Composition Starting Time: " + fmt_f(s.BED_COMPOSITION_START_TIME, 8, 2) + " hrs");
  l.push_back("  Sediment Properties");
  l.push_back("    Density:                   " + fmt_f(s.SEDIMENT_DENSITY, 8, 2) + " kg/m^3");
  l.push_back("    Porosity:                 " + fmt_f(s.SEDIMENT_POROSITY, 6, 2) + " ");
}

// One grain size gives a block of labelled values and an early return; several sizes give a table
// with one row per class. Diameters are held in metres and multiplied by 1000 for printing, so
// 0.0002 prints as 0.200 mm.
void grain_sizes(const SED_DEF& s, Lines& l) {
  if (s.SINGLE_GRAIN_SIZE) {
    l.push_back("    Charactestic Diameter:    " + fmt_f(s.DIAM(1) * 1000.0f, 8, 3) + "   mm");
    l.push_back("    Fall Velocity:          " + fmt_f(s.WSFALL(1), 10, 4) + " m/s");
    l.push_back("    Corey Shape Factor:     " + fmt_f(s.COREYSHAPE(1), 10, 4));
    if (s.ICAPAC == 1) {
      l.push_back("    Shields Parameter:      " + fmt_f(s.THETACR(1), 10, 4));
      l.push_back("    Critical Shear Stress:  " + fmt_f(s.TAUCR(1), 10, 4) + " Pa");
    }
    // The first flag that is set decides the line, so a D50 dataset takes precedence over a
    // specified grain size. The warning further down can thus appear only when the dataset flag is
    // off while VARIABLE_D50 is on.
    if (s.D50_FROM_DATASET) {
      l.push_back("    Grain Size Determined from D50 Dataset");
    } else if (s.TRANSPORT_GRAIN_SPECIFIED) {
      l.push_back("    Transport Grain Size Specified");
    } else if (s.CONSTANT_GRAIN_SPECIFIED) {
      l.push_back("    Constant Grain Size Specified");
      if (s.VARIABLE_D50) l.push_back("    WARNING: D50 Dataset will be Ignored");
    }
    return;
  }
  // This one flag selects both the heading and the columns of each row. A column added to one must
  // be added to the other, or the values no longer stand under their titles.
  const bool shields = s.ICAPAC == 1;
  if (shields) {
    l.push_back("    Size   Characteristic    Fall        Shields    Critical   Corey Shape");
    l.push_back("    Class   Diameter,mm   Velocity,m/s  Parameter   Stress,Pa     Factor");
  } else {
    l.push_back("    Size   Characteristic    Fall      Corey Shape");
    l.push_back("    Class   Diameter,mm   Velocity,m/s   Factor");
  }
  // Three blanks and a width of 10 make each value 13 characters wide; the headings above are
  // spaced by hand to match.
  auto f104 = [](float v) { return "   " + fmt_f(v, 10, 4); };
  for (int k = 1; k <= s.NSED; ++k) {
    std::string row = "   " + fmt_i(k, 3) + " " + f104(s.DIAM(k) * 1000.0f) + f104(s.WSFALL(k));
    if (shields) row += f104(s.THETACR(k)) + f104(s.TAUCR(k)) + "  " + fmt_f(s.COREYSHAPE(k), 10, 3);
    else row += f104(s.COREYSHAPE(k));
    l.push_back(row);
  }
}

// Prints the total-load method with its own parameters. Methods 1 to 4 are complete in themselves
// and return from the switch, as does an unknown method after its number has been printed. Only 5
// and 6 go on to the bed-load and suspended-load blocks, since they combine those two lengths.
void adaptation(const SED_DEF& s, Lines& l) {
  const std::string length = "    Adaptation length:         ", time = "    Adaptation time:           ";
  l.push_back("  Total-load Adaptation Coefficient");
  l.push_back("    Method:                     " + name_of(ATOTM, s.ITOTM, 1));
  switch (s.ITOTM) {
    case 1:
      l.push_back(length + fmt_f_wide(s.ADAPTATION_LENGTH_TOTAL, 6, 2) + " m");
      return;
    case 2:
      l.push_back(time + fmt_f_wide(s.ADAPTATION_TIME_TOTAL, 6, 2) + " sec");
      return;
    case 3:
      l.push_back("    Adaptation length file:     " + text(s.ADAPTATION_LENGTH_FILE));
      l.push_back("    Adaptation length path:     " + text(s.ADAPTATION_LENGTH_PATH));
      return;
    case 4:
      l.push_back("    Erosion length:            " + fmt_f_wide(s.ADAPTATION_EROS_LENGTH_TOTAL, 6, 2) + " m");
      l.push_back("    Deposition length:         " + fmt_f_wide(s.ADAPTATION_DEPO_LENGTH_TOTAL, 6, 2) + " m");
      return;
    case 5:
    case 6:
      break;
    default:
      return;
  }
  l.push_back("  Bed-load Adaptation Coefficient");
  l.push_back("    Method:                     " + name_of(ABEDM, s.IBEDM, 1));
  // Only methods 1, 2 and 5 have a parameter to show here; for the others the method name above is
  // the whole entry.
  if (s.IBEDM == 1) l.push_back(length + fmt_f_wide(s.ADAPTATION_LENGTH_BED, 6, 2) + " m");
  if (s.IBEDM == 2) l.push_back(time + fmt_f_wide(s.ADAPTATION_TIME_BED, 6, 2) + " sec");
  if (s.IBEDM == 5) l.push_back("    Depth dependant factor:    " + fmt_f_wide(s.ADAPTATION_DEPTH_FACTOR_BED, 6, 2));
  l.push_back("  Suspended-load Adaptation Coefficient ");
  l.push_back("    Method:                     " + name_of(ASUSM, s.ISUSM, 1));
  if (s.ISUSM == 1) l.push_back(length + fmt_f_wide(s.ADAPTATION_LENGTH_SUSPENDED, 6, 2) + " m");
  if (s.ISUSM == 2) l.push_back(time + fmt_f_wide(s.ADAPTATION_TIME_SUSPENDED, 6, 2) + " sec");
  if (s.ISUSM == 3) l.push_back("    Adaptation coefficient:    " + fmt_f_wide(s.ADAPTATION_COEFFICIENT_SUSPENDED, 6, 2));
}

// own: the sediment component's own transport model (the implicit step and the
// explicit multiple-size step); a single-size formulation of the explicit solver has
// no mixing coefficient, inflow condition or total-load correction of the cards.
void bed_options(const SED_DEF& s, bool own, Lines& l) {
  if (s.HARDBOTTOM_DATASET) {
    l.push_back("  Hardbottom:                   ON");
    l.push_back("    Hardbottom file:           " + text(s.HARDBOTTOM_FILE));
    if (!text(s.HARDBOTTOM_PATH).empty()) l.push_back("    Hardbottom path:           " + text(s.HARDBOTTOM_PATH));
  } else {
    l.push_back("  Hardbottom:                   OFF");
  }
  if (s.USE_AVALANCHING) {
    // REPOSE_ANGLE holds the tangent of the angle, not the angle itself, hence the arctangent and
    // the division by radians per degree. A stored 0.6249 prints as 32.00 deg.
    constexpr float DEG = 3.1415927f / 180.0f;
    l.push_back("  Avalanching:                  ON");
    l.push_back("    Repose angle:               " + fmt_f(std::atan(s.REPOSE_ANGLE) / DEG, 6, 2) + " deg");
    l.push_back("    Relaxation coefficient:     " + fmt_f(s.AVALANCHE_RELAX, 6, 2));
    l.push_back("    Maximum iterations:         " + fmt_i(s.AVALANCHE_MAXIMUM_ITERATIONS, 3));
  } else {
    l.push_back("  Avalanching:                  OFF");
  }
  l.push_back("  Scaling factors ");
  l.push_back("    Suspended Load:           " + fmt_f(s.SUSP_LOAD_SCALE_FACTOR, 6, 2));
  l.push_back("    Bed Load:                 " + fmt_f(s.BED_LOAD_SCALE_FACTOR, 6, 2));
  l.push_back("    Morphologic:              " + fmt_f(s.MORPH_ACCEL_FACTOR, 6, 2));
  l.push_back("  Bed slope effects");
  // This is the factor c_slope that BEDSLOPE applies to the downslope exchange; it is separate
  // from the transport correction named on the next line.
  l.push_back("    Diffusion coefficient:    " + fmt_f(s.SLOPE_COEFFICIENT, 6, 2));
  // This table starts at 0, so code 0 is a named choice and not an out-of-range number.
  l.push_back("    Transport Correction:       " + name_of(ABEDSLOPE, s.IBEDSLOPE, 0));
  // These are the two factors by which BEDSLOPECOR_BAILARD scales the slope in the bed-load part
  // and in the suspended part of the capacity.
  if (s.IBEDSLOPE == 2) {
    l.push_back("    Bed-load coefficient:     " + fmt_f(s.BEDSLOPE_BEDLOAD_COEFFICIENT, 6, 2));
    l.push_back("    Susp-load coefficient:    " + fmt_f(s.BEDSLOPE_SUSPENDED_COEFFICIENT, 6, 2));
  }
  // Hiding and exposure needs grains of different size, either from cell to cell (VARIABLE_D50) or
  // between classes. With one uniform size the section is left out.
  if (s.VARIABLE_D50 || !s.SINGLE_GRAIN_SIZE) {
    l.push_back("  Hiding and Exposure");
    l.push_back("    Formulation                 " + name_of(AHIDEXPFORM, s.IHIDEXPFORM, 0));
    if (s.IHIDEXPFORM == 2) l.push_back("    Coefficient:              " + fmt_f(s.HIDING_EXPOSURE_COEFFICIENT, 6, 2));
  }
  // A line that has to appear for every formulation belongs above this return.
  if (!own) return;
  if (s.ISEDMODEL <= 2) {
    if (s.CONSTMIX_ON) l.push_back("  Constant Mixing Coefficient:" + fmt_f(s.SEDIMENT_CONSTANT_MIX_COEFF, 6, 2));
    else l.push_back("  Schmidt Number:             " + fmt_f(s.SCHMIDT_NUMBER, 8, 2));
  }
  // Only code 2 prescribes a rate. For any other code the loading factor picks the label: exactly
  // 0 reads CLEAR_WATER, and anything else reads CAPACITY, so a factor of 0.5 shows as CAPACITY
  // with 0.50 on the following line.
  if (s.SEDIMENT_INFLOW_BC == 2) {
    l.push_back("  Inflow Condition:             INFLOW_RATE");
    l.push_back("  Inflow Transport Rate:      " + fmt_es(s.SEDIMENT_INFLOW_TRANSPORT_RATE, 10, 3) + " kg/m/s");
  } else {
    l.push_back(s.SEDIMENT_INFLOW_LOADING_FACTOR == 0.0f ? "  Inflow Condition:             CLEAR_WATER"
                                                         : "  Inflow Condition:             CAPACITY");
  }
  l.push_back("  Inflow Loading Factor:      " + fmt_f(s.SEDIMENT_INFLOW_LOADING_FACTOR, 6, 2));
  if (s.ISEDMODEL <= 2) {
    if (s.IBTKMETHOD == 0) {
      l.push_back("  Constant Total Load Correction Factor: " + fmt_f(s.TOTAL_LOAD_CORR_FACTOR_CONSTANT, 6, 2));
    } else {
      l.push_back(s.IBTKMETHOD == 1 ? "  Concentration profile:        EXPONENTIAL" : "  Concentration profile:        ROUSE");
      l.push_back("   Note: Used for Total Load Correction Factor");
    }
  }
}

// IPD turns a percentile number such as 50 into a position counted from 1, while PERDIAM counts
// from 0, hence the - 1. Nothing checks p, so pass only percentiles that IPD covers. The result
// refers into s and is valid only as long as that record is.
const PERDIAM_RECORD& percentile_entry(const SED_DEF& s, int layer, int p) {
  return s.BEDLAY(layer).PERDIAM[s.IPD[p] - 1];
}

// File and path lines of the named percentiles of a layer.
void dataset_lines(const SED_DEF& s, int layer, std::initializer_list<int> percentiles, Lines& l) {
  // Lines come out in the order of the list, for each percentile named, without looking at
  // DPERGIVEN.
  for (int p : percentiles) {
    const PERDIAM_RECORD& e = percentile_entry(s, layer, p);
    l.push_back("    D" + fmt_i(p, 2) + " Dataset File:           " + text(e.DPERFILE));
    l.push_back("    D" + fmt_i(p, 2) + " Dataset Path:           " + text(e.DPERPATH));
  }
}

// Class limits and diameter (mm) of a class row.
std::string class_bounds(const SED_DEF& s, int c) {
  auto f83 = [](float v) { return "  " + fmt_f(v, 8, 3); };
  // Class c lies between limits c and c + 1, so NSED classes need NSED + 1 entries in DIAMLIM.
  // Limits of 0.0001 and 0.0002 m print as 0.100 and 0.200. The row is left open at its end for
  // the caller to add the fraction columns.
  return "   " + fmt_i(c, 5) + f83(s.DIAMLIM(c) * 1000.0f) + f83(s.DIAMLIM(c + 1) * 1000.0f) +
         f83(s.DIAM(c) * 1000.0f) + "    ";
}

// Joins the class limits with the statistics of one layer. The values in st are already
// percentages and must not be scaled again; st must have been filled by composition_stats.
void composition_summary(const SED_DEF& s, const CompositionStats& st, int layer, Lines& l) {
  l.push_back("    Layer grain size distribution summary (all cells)");
  l.push_back("            Lower     Upper  Characteristic   Minimum    Maximum     Mean");
  l.push_back("    Class  bound,mm  bound,mm  diameter,mm   fraction,% fraction,% fraction,%");
  auto f82 = [](float v) { return "   " + fmt_f(v, 8, 2); };
  for (int c = 1; c <= s.NSED; ++c)
    l.push_back(class_bounds(s, c) + f82(st.low(c, layer)) + f82(st.high(c, layer)) + f82(st.mean(c, layer)));
}

// With one grain size only the D50 source is printed and st is not read, which matters because
// print then passes it unfilled. With several sizes the mixing layer and thickness limits come
// first, followed by one block per group of layers.
void bed_layers(const Model& m, const CompositionStats& st, Lines& l) {
  const SED_DEF& s = m.sed;
  if (s.SINGLE_GRAIN_SIZE) {
    if (s.VARIABLE_D50) {
      // The dataset of a single-size run is kept as the 50 % entry of layer 1.
      const PERDIAM_RECORD& e = percentile_entry(s, 1, 50);
      l.push_back("  Variable D50:                 ON");
      l.push_back("    D50 Dataset File:           " + text(e.DPERFILE));
      l.push_back("    D50 Dataset Path:           " + text(e.DPERPATH));
    } else {
      l.push_back("  Variable D50:                 OFF");
    }
    return;
  }
  l.push_back("  Mixing Layer");
  if (s.MIXING_LAYER_CONSTANT) {
    l.push_back("    Formulation:                CONSTANT");
    l.push_back("    Thickness:                 " + fmt_f(s.MIXING_LAYER_CONSTANT_THICKNESS, 6, 2));
  } else {
    l.push_back("    Formulation:                AUTOMATIC");
  }
  l.push_back("  Minimum Layer Thickness:    " + fmt_f(s.BED_LAYERS_MIN_THICKNESS, 6, 2));
  l.push_back("  Maximum Layer Thickness:    " + fmt_f(s.BED_LAYERS_MAX_THICKNESS, 6, 2));
  l.push_back("  Number of Bed Layers:         " + fmt_i(s.NLAY, 2));

  // A layer with a composition and the layers below it without one form a group.
  for (int k = 1; k <= s.NLAY; ++k) {
    const BEDLAY_RECORD& r = s.BEDLAY(k);
    // Layers already covered by a group above end up here, so the loop need not jump ahead to j +
    // 1. Composition methods 4, 0, 0, 1 give the headings "1 - 3" and "4", with layers 2 and 3
    // skipped. Layers without a composition ahead of the first group get no lines at all.
    if (r.IPBKINP == 0) continue;
    int j = k;
    while (j + 1 <= s.NLAY && s.BEDLAY(j + 1).IPBKINP == 0) ++j;
    if (j == k) l.push_back("   Bed Layer: " + fmt_i(k, 2));
    else l.push_back("   Bed Layers: " + fmt_i(k, 2) + " - " + fmt_i(j, 2));
    // The thickness and composition shown for a group are those of its first layer k; differing
    // thickness settings of the layers below it do not appear.
    l.push_back("    Layer Thickness Method:     " + name_of(ADBINP, r.IDBINP, 0));
    if (r.IDBINP >= 0 && r.IDBINP <= 2) {
      l.push_back("    Layer Thickness:          " + fmt_f(r.DBCONST, 6, 2) + " m");
    } else if (r.IDBINP == 3) {
      l.push_back("    Layer Thickness Dataset File:   " + text(r.DBFILE));
      l.push_back("    Layer Thickness Dataset Path:   " + text(r.DBPATH));
    }
    l.push_back("    Composition Method:         " + name_of(APBKINP, r.IPBKINP, 0));
    // Method 4 prints the fractions as they were entered, whereas 1, 2, 3 and 6 name their
    // datasets and then summarise the fractions held in the bed. Any other method leaves just its
    // name.
    switch (r.IPBKINP) {
      case 1:
        dataset_lines(s, k, {50}, l);
        l.push_back("    Geometric standard deviation:" + fmt_f(r.SIGMA, 6, 3));
        composition_summary(s, st, k, l);
        break;
      case 2:
        dataset_lines(s, k, {16, 50, 84}, l);
        composition_summary(s, st, k, l);
        break;
      case 3:
        dataset_lines(s, k, {35, 50, 90}, l);
        composition_summary(s, st, k, l);
        break;
      case 4:
        l.push_back("            Lower     Upper  Characteristic  Size Class");
        l.push_back("    Class  bound,mm  bound,mm  diameter,mm   Fraction,% ");
        for (int c = 1; c <= s.NSED; ++c) {
          // The list of entered fractions may be shorter than the number of classes. With three
          // entries and five classes, classes 4 and 5 print 0.00 and nothing is read past the end.
          const float p = c <= r.PBCONST.size() ? r.PBCONST(c) : 0.0f;
          l.push_back(class_bounds(s, c) + "   " + fmt_f(p * 100.0f, 8, 2));
        }
        break;
      case 6:
        for (int e = 0; e < NPER; ++e) {
          const PERDIAM_RECORD& d = r.PERDIAM[e];
          // Here the set of percentiles is free, so the loop visits every possible entry and shows
          // only those supplied. IPER gives the percentile number for position e, the reverse of
          // the lookup in percentile_entry.
          if (!d.DPERGIVEN) continue;
          l.push_back("    D" + fmt_i(IPER[e], 2) + " Dataset" + " File:            " + text(d.DPERFILE));
          l.push_back("    D" + fmt_i(IPER[e], 2) + " Dataset" + " Path:            " + text(d.DPERPATH));
        }
        composition_summary(s, st, k, l);
        break;
      default:
        break;
    }
  }
}

// A null e means the implicit step. Otherwise the explicit lines are written and the function
// returns before the matrix solver, temporal scheme and transport iterations, which have no
// counterpart there.
void numerics(const Model& m, const SED_EXPLICIT_STEP* e, Lines& l) {
  const SED_DEF& s = m.sed;
  const SOLV_DEF& v = m.solv;
  l.push_back(std::string("  Global Sediment Balance Log:  ") + (s.GLOBAL_SEDIMENT_BUDGET ? "ON" : "OFF"));
  l.push_back("  Numerical Methods");
  const int der = m.der.IDER;
  const std::string derivative =
      der >= 0 && der < static_cast<int>(ADER.size()) ? std::string(ADER[der]) : fmt_i0(der);
  if (e) {
    // The explicit step: no system to solve and no iterations; the concentrations are
    // advected upwind, the bed slope of the shared bed routines taken with the
    // derivative scheme.
    l.push_back("    Solution Scheme:            EXPLICIT");
    // The entry is fixed and not taken from ADVECTION_SCHEME_CODE, since that setting does not
    // govern the explicit step's advection.
    if (e->concentration) l.push_back("    Advection Scheme:           " + std::string(ADVSC[1]));
    if (e->bed_gradient) l.push_back("    Spatial Derivative Scheme:  " + derivative);
    if (!s.SINGLE_GRAIN_SIZE) l.push_back("    Maximum bed iterations:    " + fmt_i(s.MAX_BED_ITERATIONS, 3));
    return;
  }
  l.push_back("    Matrix Solver:              " +
              (v.ISOLV >= 0 && v.ISOLV <= 8 ? rtrim(v.ASOLV(v.ISOLV)) : fmt_i0(v.ISOLV)));
  l.push_back(m.time.TIME_ORDER == 1 ? "    Temporal Scheme:            TWO-LEVEL"
                                     : "    Temporal Scheme:            THREE-LEVEL");
  // The weight is shown only beside THREE-LEVEL, so this test must remain the opposite of the one
  // that picks the scheme above.
  if (m.time.TIME_ORDER != 1) l.push_back("    Implicit Weighting Factor:  " + fmt_f(m.time.TIME_WEIGHT, 6, 2));
  const int adv = m.flow.ADVECTION_SCHEME_CODE;
  l.push_back("    Advection Scheme:           " +
              (adv >= 0 && adv < static_cast<int>(ADVSC.size()) ? std::string(ADVSC[adv]) : fmt_i0(adv)));
  l.push_back("    Spatial Derivative Scheme:  " + derivative);
  l.push_back("    Maximum transport iterations:" + fmt_i(s.SEDIMENT_MAX_ITERATIONS, 3));
  if (!s.SINGLE_GRAIN_SIZE) l.push_back("    Maximum bed iterations:    " + fmt_i(s.MAX_BED_ITERATIONS, 3));
}

}  // namespace

namespace {

// Common body of both SED_PRINT functions. The order of the calls is the order of the printed
// sections, and all text is collected in l before anything is written.
void print(Model& m, const SED_EXPLICIT_STEP& e, bool explicit_step) {
  const SED_DEF& s = m.sed;
  Lines l{""};
  if (!s.CALC_SEDIMENT_TRANSPORT) {
    l.push_back("Sediment Transport:             OFF");
  } else {
    CompositionStats st;
    // Visiting every cell, class and layer is worthwhile only when a composition table may follow.
    // With one grain size st stays empty, and bed_layers returns before using it.
    if (!s.SINGLE_GRAIN_SIZE) st = composition_stats(m);
    model_and_timing(m, e, l);
    grain_sizes(s, l);
    // A single-size formulation of the explicit solver takes up and settles sediment by
    // its own formula, without an adaptation length or time.
    const bool own = e.model.empty();
    if (own) adaptation(s, l);
    bed_options(s, own, l);
    bed_layers(m, st, l);
    // e is always filled, even for the implicit step, so it cannot itself tell the two apart; the
    // flag does, and numerics receives it as a null or non-null pointer.
    numerics(m, explicit_step ? &e : nullptr, l);
  }
  // Lives until print returns and so spans both writes; keep it declared ahead of them.
  DiagFileHold hold;
  diag_write_screen(l);
  diag_write_file(l);
}

}  // namespace

// The implicit step moves sediment and bed in every flow step.
void SED_PRINT(Model& m) {
  // Only the two time steps are set. The model name keeps its default, and print takes an empty
  // one to mean the component's own model, with its adaptation, mixing and inflow sections.
  SED_EXPLICIT_STEP e;
  e.transport_dt = e.morph_dt = m.time.STEP_DT_CARD;
  print(m, e, false);
}

// The caller fills e. Its model name decides which sections appear: a name leaves out adaptation,
// mixing and inflow, and an empty one keeps them.
void SED_PRINT(Model& m, const SED_EXPLICIT_STEP& e) { print(m, e, true); }
