// Gridded wind and pressure fields: the two card blocks, the set-up and the evaluation
// of every step.
//
// A field file holds snapshots of wind (or wind stress) and pressure on a field grid of
// its own. The evaluator keeps the last two snapshots carried to the cells as two time
// levels, level 2 being the last snapshot read, and reads on while level 2 lies at or
// before the current time, so that WNDTIME1 <= t < WNDTIME2 as long as the file lasts;
// after its end the last snapshot is held. Each step it interpolates the levels
// linearly in time under the start-up ramp R, smooths the wind, forms the kinematic
// stress tau = rho_a/rho_w Cd(|W|) |W| W (or takes the file's stress), and sets the
// pressure
//   p = R p(t) + (1 - R) PRESAMB
// with its gradient, whose term -h A (dp/dx)/rho enters the momentum equations.
#include "meteorological/windpres_fields.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "input/card_parsers.h"
#include "interpolation/interp_lib.h"
#include "meteorological/met_cards.h"
#include "meteorological/met_lib.h"
#include "meteorological/windpres_coef.h"
#include "model/model.h"
#include "schemes/computational.h"
#include "steering/smooth_flowgrid.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

void INTERP_MET2HR(float T, float T1, float T2, float R, int N, float* A, const float* A1, const float* A2, float* B,
                   const float* B1, const float* B2) {
  // The tests come in this order, so the division is made only for T1 < T <= T2.
  float w1 = 0.0f, w2 = 0.0f;
  if (T <= T1) {
    w1 = R;
  } else if (T > T2) {
    w2 = R;
  } else {
    const float w = std::clamp((T - T1) / (T2 - T1), 0.0f, 1.0f);
    w1 = (1.0f - w) * R;
    w2 = w * R;
  }
  const bool vec = B && B1 && B2;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < N; ++i) {
    A[i] = w1 * A1[i] + w2 * A2[i];
    if (vec) B[i] = w1 * B1[i] + w2 * B2[i];
  }
}

namespace {

// The lines of a field block up to its end card; `card` tells whether it took a word.
template <class Card>
void field_block(CardStream& cards, std::initializer_list<std::string_view> ends, Card card) {
  const std::string begin = cards.CARDNAME;
  CardBlock block(cards, ends);
  while (block.next())
    if (!card(cards.CARDNAME)) block.unknown();
  cards.CARDNAME = begin;
}

const char* kind_name(int kind) {
  switch (kind) {
    case 0: return "Oceanweather wind file";
    case 1: return "blended sea winds";
    case 3: return "wind fleet file";
    case 6: return "wind and pressure file";
    default: return "wind stress and pressure file";
  }
}

// A field file named on the cards: as given, or in the card file's directory.
std::string field_file(const Model& m, const std::string& name, const char* missing) {
  const std::string file = resolve_card_file(m.tav.FLOWPATH, name);
  if (rtrim(name).empty() || !file_exists(native_path(file))) DIAG_PRINT_ERROR(missing, file);
  return file;
}

void open_field(MET_FIELD_STREAM& s, const std::string& name, bool skip_header) {
  if (!MET_STREAM_OPEN(s, name)) DIAG_PRINT_ERROR("Could not open wind/pressure file: ", name);
  std::string line;
  if (skip_header) MET_STREAM_LINE(s, line);
}

// The pressure file's grid must be the wind file's.
void check_pressure_grid(const MET_DEF& t) {
  const OWI_GRID g = OWI_FIRST_GRID(t.PRESFILE);
  if (g.NI != t.NIWND || g.NJ != t.NJWND)
    DIAG_PRINT_ERROR("Oceanweather pressure and wind files of different grids",
                     "  Pressure file: " + t.PRESFILE + ": " + fmt_i0(g.NI) + " x " + fmt_i0(g.NJ) + " points",
                     "  Wind file:     " + t.WNDFILE + ": " + fmt_i0(t.NIWND) + " x " + fmt_i0(t.NJWND) + " points");
}

[[noreturn]] void no_snapshot(const MET_FIELD_STREAM& s, const std::string& name) {
  DIAG_PRINT_ERROR("The field file holds no snapshot: ", name.empty() ? s.FILE : name);
}

// Field values the interpolation leaves out: the undefined marker (within 0.001) and
// values outside the open valid range; a point of a vector counts when either of its
// components does. The first snapshot of a file that holds any is reported.
struct FieldCheck {
  float undef, vmin, vmax;
  bool invalid(float v) const { return !(std::fabs(v - undef) > 0.001f) || !(v > vmin && v < vmax); }
};

void report_left_out(bool& warned, const FieldCheck& c, const Array2<float>& a, const Array2<float>* b,
                     const std::string& file, double time, const std::string& what, const std::string& fill) {
  if (warned) return;
  long long n = 0;
  const float* x = a.data();
  const float* y = b ? b->data() : nullptr;
  const long long np = a.size();
  for (long long k = 0; k < np; ++k)
    if (c.invalid(x[k]) || (y && c.invalid(y[k]))) ++n;
  if (n == 0) return;
  warned = true;
  DIAG_PRINT_WARNING("Field " + what + " left out of the interpolation: " + file,
                     "  Snapshot at " + MET_VALUE_TEXT(time) + " hrs: " + fmt_i0(n) + " of " + fmt_i0(np) +
                         " points undefined (" + MET_VALUE_TEXT(c.undef) + ") or outside " + MET_VALUE_TEXT(c.vmin) +
                         " to " + MET_VALUE_TEXT(c.vmax),
                     "  A cell takes its valid field points around it, or " + fill + " without any",
                     "  Later snapshots of this input are not reported");
}

// Level 1 takes level 2 (all cells).
void shift(Array1<float>& a1, const Array1<float>& a2, int nd) {
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) a1(i) = a2(i);
}

}  // namespace

void OCEANWEATHER_BLOCK(Model& m, CardStream& cards) {
  MET_DEF& t = m.met;
  t.WNDFILETYPE = 0;
  bool projection = false;
  field_block(cards, {"OCEANWEATHER_END", "END"}, [&](const std::string& c) {
    if (c == "WIND_FILE") {
      t.WNDFILE = card_words(cards, 1).front();
      t.WNDFIELD = true;
      t.WNDFIELD_CARD = met_card_place(cards);
      t.WNDPATH = FILEPATH(t.WNDFILE);
    } else if (c == "PRESSURE_FILE" || c == "PRES_FILE" || c == "PRESS_FILE") {
      t.PRESFILE = card_words(cards, 1).front();
      t.PRESFIELD = true;
    } else if (c == "HORIZONTAL_PROJECTION_BEGIN" || c == "HORIZ_PROJ_BEGIN") {
      PROJ_HORIZ_BLOCK(cards, t.PROJMET, "Oceanweather field");
      projection = true;
    } else {
      return false;
    }
    return true;
  });
  if (!projection) {
    t.PROJMET.HORIZ_DATUM = PROJ_NAD83;
    t.PROJMET.HORIZ_COORD_SYSTEM = PROJ_GEOGRAPHIC;
    t.PROJMET.HORIZ_ZONE = 0;
    t.PROJMET.HORIZ_UNITS = 4;  // DEGREES
  }
}

void WINDPRESFIELD_BLOCK(Model& m, CardStream& cards) {
  MET_DEF& t = m.met;
  t.WNDFIELD = t.PRESFIELD = true;
  t.WNDFIELD_CARD = met_card_place(cards);
  t.WNDFILETYPE = 6;
  field_block(cards, {"WIND_PRESSURE_SINGLE_END", "WIND_PRESSURE_END", "END"}, [&](const std::string& c) {
    int status = 0;
    if (c == "FILE" || c == "WIND_PRESSURE_FILE") {
      t.WNDFILE = card_words(cards, 1).front();
    } else if (c == "GRID_PARAM" || c == "GRID_PARAMETERS") {
      met_card_grid(m, cards);
    } else if (c == "TIME_INCREMENT") {
      CARD_SCALAR(cards, "sec", "hrs", t.WNDTIMEINC, status);
    } else if (c == "XY_FILE" || c == "COORDINATES_FILE") {
      t.WNDXYFILE = card_words(cards, 1).front();
      t.WNDXY = true;
    } else if (c == "UNDEFINED_VELOCITY" || c == "VELOCITY_UNDEFINED") {
      t.WNDUNDEF = met_card_real(cards);
    } else if (c == "DEFAULT_VELOCITY" || c == "VELOCITY_DEFAULT") {
      t.WNDDEFAULT = met_card_real(cards);
    } else if (c == "UNDEFINED_PRESSURE" || c == "PRESSURE_UNDEFINED") {
      t.PRESUNDEF = met_card_real(cards);
    } else if (c == "DEFAULT_PRESSURE" || c == "PRESSURE_DEFAULT") {
      t.PRESDEFAULT = met_card_real(cards);
      t.PRESDEFAULT_GIVEN = true;
    } else if (c == "OUTPUT_GRID_FILE") {
      t.WNDGRIDFILE = card_words(cards, 1).front();
      t.WNDGRIDOUT = true;
    } else if (c == "HORIZONTAL_PROJECTION_BEGIN" || c == "HORIZ_PROJ_BEGIN") {
      PROJ_HORIZ_BLOCK(cards, t.PROJMET, "wind and pressure field");
    } else {
      return false;
    }
    return true;
  });
}

void WINDPRES_INIT(Model& m) {
  MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD;
  const int kind = t.WNDFILETYPE;

  // 1. A pressure field comes with its wind field.
  if (t.PRESFIELD && !t.WNDFIELD) DIAG_PRINT_ERROR("Cannot have variable pressure field without variable wind field");
  if (kind != 0 && kind != 1 && kind != 3 && kind != 6 && kind != 7)
    DIAG_PRINT_ERROR("Invalid kind of wind and pressure field file: " + fmt_i0(kind));

  // 2-4. The files, and the cache beside the field file (in the card file's directory
  // for blended winds, which have one file a day).
  if (kind != 1) {
    t.WNDFILE = field_file(m, t.WNDFILE, "Could not find wind/pressure file: ");
    t.WNDCOEFFILE = FILEPATH(t.WNDFILE) + "Intpcoef_wndfl.bin";
  } else {
    t.WNDCOEFFILE = rtrim(m.tav.FLOWPATH) + "Intpcoef_wndfl.bin";
  }
  if (kind == 0 && t.PRESFIELD) t.PRESFILE = field_file(m, t.PRESFILE, "Could not find pressure file: ");
  // Snapshots of a single file are WNDTIMEINC apart: without a positive increment
  // their times would never advance.
  if ((kind == 6 || kind == 7) && !(t.WNDTIMEINC > 0.0f && std::isfinite(t.WNDTIMEINC)))
    DIAG_PRINT_ERROR("Invalid time increment of the " + std::string(kind_name(kind)) + ": " +
                         trim(ld_real(t.WNDTIMEINC)) + " hrs",
                     "  File: " + t.WNDFILE,
                     "  The time between its snapshots must be above 0: card WIND_PRESSURE_TIME_INCREMENT",
                     "  (or TIME_INCREMENT in the block WIND_PRESSURE_SINGLE_BEGIN)");
  // Cells without a valid field pressure take the ambient pressure unless a default is
  // given.
  if (!t.PRESDEFAULT_GIVEN) t.PRESDEFAULT = t.PRESAMB;

  // 3, 5. The field grid and the weights of the cells.
  t.IJNTPWND.allocate(2, nd, 0);
  t.CNTPWND.allocate(2, 2, nd, 0.0f);
  WINDPRES_GRID(m);
  if (kind == 0 && t.PRESFIELD) check_pressure_grid(t);
  INTERP_COEF_WINDPRES2FL(m);

  // 6, 7. The time levels. The pressure levels start at the ambient pressure, which a
  // dated pressure file then carries towards its first snapshot.
  t.WNDTIME1 = t.WNDTIME2 = t.PRESTIME1 = t.PRESTIME2 = -1.0;
  t.NWNDSNAP = t.NPRESSNAP = 0;
  t.WNDINVALID_WARNED = t.PRESINVALID_WARNED = false;
  if (t.WNDFIELD) {
    t.WNDSPDX2.allocate(t.NIWND, t.NJWND, 0.0f);
    t.WNDSPDY2.allocate(t.NIWND, t.NJWND, 0.0f);
    for (Array1<float>* a : {&t.UWIND1, &t.VWIND1, &t.UWIND2, &t.VWIND2}) a->allocate(nd, 0.0f);
  }
  if (t.PRESFIELD) {
    t.ATMPRES2.allocate(t.NIWND, t.NJWND, 0.0f);
    for (Array1<float>* a : {&t.PRESSATM, &t.PRESSATMDX, &t.PRESSATMDY}) a->allocate(nd, 0.0f);
    t.PRESSATM1.allocate(nd, t.PRESAMB);
    t.PRESSATM2.allocate(nd, t.PRESAMB);
  }

  // 8. The files stay open until their readers meet their ends.
  if (kind == 0) {
    open_field(t.WNDUNIT, t.WNDFILE, true);
    if (t.PRESFIELD) open_field(t.PRESUNIT, t.PRESFILE, true);
  } else if (kind != 1) {
    open_field(t.WNDUNIT, t.WNDFILE, false);
  }

  // 9. The forcing of the start time.
  WINDPRESFIELD_EVAL(m);
}

void WINDPRESFIELD_EVAL(Model& m) {
  MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD, n = g.NCELLS;
  const int NI = t.NIWND, NJ = t.NJWND;
  const int kind = t.WNDFILETYPE;
  const bool single = kind == 6 || kind == 7;
  const double T = m.time.SIM_TIME_SEC / 3600.0;
  const float R = m.time.RAMP_FACTOR;
  const double startjul = m.flow.START_DAYNUMBER;

  if (t.WNDFIELD) {
    // 1. Height correction and wind factor, applied once to each snapshot read.
    const float f = WIND_HEIGHTCORR(t.METANEMHGT) * t.METWNDFAC;
    // 2. Single files give their first snapshot at the start of the run; blended winds
    // come every six hours from the start.
    if (single && t.NWNDSNAP == 0) t.WNDTIME2 = -t.WNDTIMEINC;
    if (kind == 1) {
      t.WNDUNDEF = -9999.0f;
      if (t.NWNDSNAP == 0) t.WNDTIME2 = -6.0;
    }
    const std::string prefix = FILEPATH(t.WNDFILE).empty() ? rtrim(m.tav.FLOWPATH) + t.WNDFILE : t.WNDFILE;

    // 3. Read while level 2 lies at or before the current time.
    int status = 0;
    while (t.WNDTIME2 < T + 1e-5 && status == 0) {
      t.WNDTIME1 = t.WNDTIME2;
      if (single) t.PRESTIME1 = t.WNDTIME2;
      const bool open = kind == 1 || t.WNDUNIT.is_open();
      double time = t.WNDTIME2;
      switch (kind) {
        case 0: READ_WIND_OWI(t.WNDUNIT, NI, NJ, startjul, time, t.WNDSPDX2, t.WNDSPDY2, status); break;
        case 1:
          time += 6.0;
          READ_BLENDED_WINDS(prefix, time, startjul, NI, NJ, t.WNDSPDX2, t.WNDSPDY2, status);
          break;
        case 3: READ_MET_SPDDIR(t.WNDUNIT, NI, NJ, startjul, time, t.WNDSPDX2, t.WNDSPDY2, status); break;
        default:
          READ_MET_UVP(t.WNDUNIT, NI, NJ, time, t.WNDSPDX2, t.WNDSPDY2, t.ATMPRES2, t.WNDTIMEINC, status);
          break;
      }
      t.WNDTIME2 = time;
      if (kind == 1 || single) {
        t.PRESTIME1 = t.WNDTIME1;
        t.PRESTIME2 = t.WNDTIME2;
      }
      const bool got = open && status == 0;
      if (!got && t.NWNDSNAP == 0) no_snapshot(t.WNDUNIT, t.WNDFILE);
      // 4. Level 2 becomes level 1; a snapshot read becomes level 2, scaled once
      // (wind stress too, never the pressure), on the cells and in the grid's axes.
      shift(t.UWIND1, t.UWIND2, nd);
      shift(t.VWIND1, t.VWIND2, nd);
      if (single) shift(t.PRESSATM1, t.PRESSATM2, nd);
      if (!got) continue;
      ++t.NWNDSNAP;
      const std::string& file = kind == 1 ? BLENDED_WINDS_FILE(prefix, time, startjul) : t.WNDFILE;
      const std::string what = kind == 7 ? "wind stresses" : "winds";
      MET_CHECK_FIELD_SNAPSHOT(file, time, what, t.WNDSPDX2, &t.WNDSPDY2);
      if (single) MET_CHECK_FIELD_SNAPSHOT(file, time, "pressures", t.ATMPRES2, nullptr);
      float* x = t.WNDSPDX2.data();
      float* y = t.WNDSPDY2.data();
      const int np = NI * NJ;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, np))
      for (int k = 0; k < np; ++k) {
        x[k] *= f;
        y[k] *= f;
      }
      report_left_out(t.WNDINVALID_WARNED, {t.WNDUNDEF, t.WNDMIN, t.WNDMAX}, t.WNDSPDX2, &t.WNDSPDY2, file, time, what,
                      MET_VALUE_TEXT(t.WNDDEFAULT));
      INTERP_VEC_CURV2TEL(NI, NJ, nd, nd, t.IJNTPWND, t.CNTPWND, t.WNDUNDEF, t.WNDMIN, t.WNDMAX, t.WNDDEFAULT,
                          t.WNDSPDX2, t.UWIND2, t.WNDSPDY2, t.VWIND2);
      if (single) {
        report_left_out(t.PRESINVALID_WARNED, {t.PRESUNDEF, t.PRESMIN, t.PRESMAX}, t.ATMPRES2, nullptr, t.WNDFILE,
                        time, "pressures", MET_VALUE_TEXT(t.PRESDEFAULT) + " Pa");
        INTERP_SCAL_CURV2TEL(NI, NJ, nd, nd, t.IJNTPWND, t.CNTPWND, t.PRESUNDEF, t.PRESMIN, t.PRESMAX,
                             t.PRESDEFAULT, t.ATMPRES2, t.PRESSATM2);
      }
      ROTATE_VECTOR(nd, n, g.GRIDANGLE, t.UWIND2.data(), t.VWIND2.data());
    }

    // 4. The Oceanweather pressure file, dated on its own.
    if (kind == 0 && t.PRESFIELD) {
      status = 0;
      while (t.PRESTIME2 < T + 1e-5 && status == 0) {
        t.PRESTIME1 = t.PRESTIME2;
        shift(t.PRESSATM1, t.PRESSATM2, nd);
        const bool open = t.PRESUNIT.is_open();
        double time = t.PRESTIME2;
        READ_PRES_OWI(t.PRESUNIT, NI, NJ, startjul, time, t.ATMPRES2, status);
        t.PRESTIME2 = time;
        if (status != 0) {
          if (open && t.NPRESSNAP == 0) no_snapshot(t.PRESUNIT, t.PRESFILE);
          continue;
        }
        ++t.NPRESSNAP;
        MET_CHECK_FIELD_SNAPSHOT(t.PRESFILE, time, "pressures", t.ATMPRES2, nullptr);
        report_left_out(t.PRESINVALID_WARNED, {t.PRESUNDEF, t.PRESMIN, t.PRESMAX}, t.ATMPRES2, nullptr, t.PRESFILE,
                        time, "pressures", MET_VALUE_TEXT(t.PRESDEFAULT) + " Pa");
        INTERP_SCAL_CURV2TEL(NI, NJ, nd, nd, t.IJNTPWND, t.CNTPWND, t.PRESUNDEF, t.PRESMIN, t.PRESMAX,
                             t.PRESDEFAULT, t.ATMPRES2, t.PRESSATM2);
      }
    }

    // 5, 6. Cell wind of the current time, smoothed.
    INTERP_MET2HR(static_cast<float>(T), static_cast<float>(t.WNDTIME1), static_cast<float>(t.WNDTIME2), R, nd,
                  t.UWIND.data(), t.UWIND1.data(), t.UWIND2.data(), t.VWIND.data(), t.VWIND1.data(),
                  t.VWIND2.data());
    SMOOTH_FLOWGRID_VEC(m, t.UWIND, t.VWIND, t.NSMOOTHWND);

    // 7. Wind stress over water density: the file's own for kind 7, else the drag law
    // (in the Lagrangian frame the flow step forms the drag itself).
    if (kind == 7) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
      for (int i = 1; i <= n; ++i) {
        t.TAUWINDX(i) = t.UWIND(i);
        t.TAUWINDY(i) = t.VWIND(i);
      }
    } else if (t.WNDLAGR == 0) {
      const float a = t.WNDDRAGCOEF, rho = t.RHOAIRWAT;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
      for (int i = 1; i <= n; ++i) {
        const float W = std::sqrt(t.UWIND(i) * t.UWIND(i) + t.VWIND(i) * t.VWIND(i));
        const float c = rho * WIND_DRAG_HSU(W, a) * W;
        t.TAUWINDX(i) = c * t.UWIND(i);
        t.TAUWINDY(i) = c * t.VWIND(i);
      }
    }
  }

  // 8. Pressure of the current time, passing from the ambient pressure to the field
  // over the ramp, and its gradient, smoothed.
  if (t.PRESFIELD) {
    INTERP_MET2HR(static_cast<float>(T), static_cast<float>(t.PRESTIME1), static_cast<float>(t.PRESTIME2), R, nd,
                  t.PRESSATM.data(), t.PRESSATM1.data(), t.PRESSATM2.data());
    const float amb = (1.0f - R) * t.PRESAMB;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
    for (int i = 1; i <= nd; ++i) t.PRESSATM(i) += amb;
    DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, t.PRESSATM, t.PRESSATMDX, t.PRESSATMDY);
    SMOOTH_FLOWGRID_VEC(m, t.PRESSATMDX, t.PRESSATMDY, t.NSMOOTHPRES);
  }
}
