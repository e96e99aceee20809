// Hot-start initialisation: turns the fields an initial-condition file gave into a
// consistent starting state of a continued run.
//
// The clock starts at the time of the initial condition (the file's or the cards'),
// else at the last output time of the run's solution file, else at 0; a start at or
// after the end of the run is refused. Depth and wet
// state follow from the pressure: a cell is wet when
//   H = P / g - ZB >= HMIN + 1e-5,
// a dry one gets the depth HMIN, no velocity, the level -999 and, when the file gave
// no pressure, in an implicit run the pressure of a level just below the wet threshold
// (said once, with the water these films hold). The ghost cell
// behind each boundary face copies its boundary cell, the earlier time level copies
// the new one, and the level boundaries start their ramp from the state at their cells.
// A file that holds the exact state of the step end puts it over all of this once the
// set-up is complete (HOT_RESTORE_STEP). The sediment totals of the first record are
// formed last (HOT_SED_TOTALS), from the step's results the file holds, or else from the
// capacity of the state read.
#include <algorithm>
#include <cmath>
#include <vector>

#include "boundaries/bnd_eval.h"
#include "flow/flow_update.h"
#include "hot_start/hot_start.h"
#include "model/model.h"
#include "salinity/salinity.h"
#include "schemes/scalar_strings.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_morph.h"
#include "sediment/sediment.h"
#include "statistics/statistics.h"
#include "structures/structures.h"
#include "temperature/temperature.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// The equilibrium concentration of every class: the capacity CTSTARP weighted by the
// fraction of the class in the mixing layer.
void equilibrium_of_capacity(Model& m) {
  SED_DEF& s = m.sed;
  const int nd = s.CTSTARP.size1(), nsed = s.CTSTARP.size2();
  if (s.CTKSTAR.size1() != nd || s.CTKSTAR.size2() != nsed) s.CTKSTAR.allocate(nd, nsed, 0.0f);
  for (int k = 1; k <= nsed; ++k)
    for (int i = 1; i <= nd; ++i) s.CTKSTAR(i, k) = s.PBK(i, k, 1) * s.CTSTARP(i, k);
}

// Films the start gives dry cells: their count, the water they hold over their beds and
// what that adds to the levels read (m3).
struct FilmCount {
  int n = 0;
  double held = 0.0, added = 0.0;
  void add(double area, double zb, double read, double level) {
    ++n;
    held += area * std::max(0.0, level - zb);
    added += area * std::max(0.0, level - std::max(read, zb));
  }
};

}  // namespace

void HOT_EQUILIBRIUM_CONC(Model& m) {
  SED_DEF& s = m.sed;
  equilibrium_of_capacity(m);
  s.CTK = s.CTKSTAR;
  s.CTK1 = s.CTK;
}

void HOT_SED_TOTALS(Model& m) {
  const HOT_DEF& h = m.hot;
  if (h.COLD_START || !m.sed.CALC_SEDIMENT_TRANSPORT) return;
  // A file without the step's results (another program's, an ASCII one, an earlier
  // version's) gives the capacity of the state read, as a start without concentrations
  // takes it, and the adaptation coefficient of that state; the next step forms
  // capacity, suspended shares and adaptation afresh.
  if (!h.SEDRESULTSREAD && !h.CONCEQUIL) {
    SED_HIDING_EXPOSURE(m);
    SED_CAPACITY(m);
    equilibrium_of_capacity(m);
  }
  SED_TOTAL(m);
  if (!h.SEDRESULTSREAD) ADAPTCOEF(m);
}

double HOT_START_HOURS(const HOT_DEF& h) {
  if (h.ICTIME > -1.0e-20f) return h.ICTIME_D;
  if (h.LASTOUTTIME > -1.0e-20f) return h.LASTOUTTIME_D;
  return 0.0;
}

double HOT_START_SECONDS(const HOT_DEF& h) { return std::round(HOT_START_HOURS(h) * 3600.0 * 1000.0) / 1000.0; }

void HOT_INIT(Model& m) {
  HOT_DEF& h = m.hot;
  TIME_DEF& t = m.time;
  FLOW_DEF& f = m.flow;
  GEO_DEF& g = m.geo;

  // Start time: the clock takes the double the file or the cards hold, to the
  // millisecond, so a run continued from a hot start stands on the clock time at which
  // the earlier run wrote it.
  const double t0 = HOT_START_HOURS(h);
  const double tsec = HOT_START_SECONDS(h);
  t.SIM_TIME_SEC = tsec;
  t.SIM_TIME_SEC_SP = static_cast<float>(tsec);
  t.SIM_TIME_HOURS = t.SIM_TIME_SEC_SP / 3600.0f;
  t.START_TIME_SEC = t.SIM_TIME_SEC_SP;
  t.SIM_TIME_AT_REPORT = t.SIM_TIME_SEC_SP;
  if (t.RAMP_FACTOR < 1.0f) t.RAMP_FACTOR = RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);
  h.HOTSTARTTIME = static_cast<float>(t0);

  DIAG_PRINT_MESSAGE("", "   Hot Start Time:   " + fmt_f(t0, 10, 3) + " hours",
                     "   Last Output Time: " + fmt_f(h.LASTOUTTIME, 10, 3) + " hours");

  // A run that would start at or after its end takes no step: refused, with where the
  // start time came from.
  if (!TIME_MORE_STEPS(t)) {
    std::string source = "  The time of the last output in the run's solution files";
    if (h.ICTIME > -1.0e-20f) {
      // The flow datasets of a PRYL file bring their time; otherwise the cards gave it.
      if (h.WSEREAD || h.PRESREAD || h.VELREAD)
        source = "  The time of the initial condition in " + h.ICFILE;
      else
        source = h.ICDATE_GIVEN ? "  The time of INITIAL_CONDITION_DATE_TIME" : "  The time of INITIAL_CONDITION_TIME";
    }
    DIAG_PRINT_ERROR("A continued run starts at or after the end of the run:",
                     "  Start time:   " + fmt_f(t0, 12, 3) + " hrs", source,
                     "  DURATION_RUN: " + fmt_f(t.RUN_DURATION_SEC / 3600.0, 12, 3) + " hrs");
  }

  // The statistics in progress of the earlier run, which only a PRYL file carries.
  if (HOT_IC_IS_PRYL(h)) STAT_READ_STATE(m, h.ICFILE, HOT_IS_HOT_START_FILE(h.ICFILE, h.ICPATH));

  // Depth and wet state from the pressure, and the earlier level. Without a pressure in
  // the file a dry cell of the implicit step stands just under the drying depth over its
  // bed; the explicit start lays its own film on every dry cell, so there it keeps the
  // level read, on its bed where that lies below it, and no film of this start reaches
  // the cells the set-up's wetting wets.
  const float hmin = f.HMIN;
  const bool implicit_step = RUNS_IMPLICIT_STEP(m.tav);
  FilmCount films;
  // The cells of the structures that pass water by formula stay dry, and their films
  // with them: they are not counted.
  std::vector<char> formula(static_cast<std::size_t>(std::max(g.NCELLS, 0)) + 1, 0);
  for (int c : STRUCT_FORMULA_CELLS(m))
    if (c >= 1 && c <= g.NCELLS) formula[static_cast<std::size_t>(c)] = 1;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const float eta = f.P(i) * f.GRAVINV;
    f.H(i) = eta - g.ZB(i);
    if (f.H(i) >= hmin + 1.0e-5f) {
      f.IWET(i) = 1;
      f.ETA(i) = eta;
    } else {
      f.H(i) = hmin;
      f.IWET(i) = 0;
      f.U(i) = 0.0f;
      f.V(i) = 0.0f;
      f.ETA(i) = -999.0f;
      if (!h.PRESREAD && implicit_step) {
        f.P(i) = f.GRAV * (g.ZB(i) + hmin - 1.0e-4f);
        if (i <= g.NCELLS && !formula[static_cast<std::size_t>(i)])
          films.add(g.AREAP(i), g.ZB(i), eta, f.P(i) * f.GRAVINV);
      } else if (!h.PRESREAD) {
        f.P(i) = std::max(f.P(i), f.GRAV * g.ZB(i));
      }
    }
    f.UV(i) = std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i));
    f.U1(i) = f.U(i);
    f.V1(i) = f.V(i);
    f.H1(i) = f.H(i);
    f.P1(i) = f.P(i);
    f.IWET1(i) = f.IWET(i);
  }

  // The films are water the implicit step takes into the flow once the cells wet.
  if (films.n > 0)
    DIAG_PRINT_WARNING("The initial condition gives " + fmt_i0(films.n) + " dry cells a film of " +
                           fmt_f_wide(hmin - 1.0e-4, 1, 4) + " m, 1.0e-4 m under the drying depth",
                       "  The films hold " + fmt_f_wide(films.held, 1, 1) + " m^3 of water, " +
                           fmt_f_wide(films.added, 1, 1) + " m^3 more than the levels read,",
                       "  which joins the flow where the cells wet",
                       "  (a file with Water_Pressure gives its dry cells the pressure it holds)");

  // Ghost cells behind the boundary faces of every string.
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int j = 1; j <= b.NCELLS; ++j) {
      const int i = b.CELLS(j), k = g.CELL2CELL(b.FACES(j), i);
      f.U(k) = f.U(i);
      f.V(k) = f.V(i);
      f.P(k) = f.P(i);
      f.ETA(k) = f.ETA(i);
      g.ZB(k) = g.ZB(i);
      f.H(i) = std::max(hmin, f.P(i) * f.GRAVINV - g.ZB(i));
      f.H(k) = f.H(i);
    }
  }

  // The salinity and temperature strings start their ramp from the state read, their
  // ghosts hold their cells' values, and the earlier levels are the state read.
  auto restart_strings = [&](auto& strings, const auto& members, Array1<float>& phi) {
    SCALAR_STRINGS_START_VALUES(strings, members, phi);
    SCALAR_GHOSTS_FROM_CELLS(m, SCALAR_STRING_VIEWS(strings, members), phi);
  };
  if (m.sal.SALTRANS) m.sal.SAL1 = m.sal.SAL;
  if (m.heat.CALC_HEAT) m.heat.HEAT1 = m.heat.HEAT;
  if (m.sal.SALTRANS) restart_strings(m.sal.SAL_STR, SAL_MEMBERS, m.sal.SAL);
  if (m.heat.CALC_HEAT) restart_strings(m.heat.HEAT_STR, HEAT_MEMBERS, m.heat.HEAT);

  FLOW_UPDATE(m);

  if (h.CONCEQUIL && m.sed.CALC_SEDIMENT_TRANSPORT) {
    SED_HIDING_EXPOSURE(m);
    SED_CAPACITY(m);
    HOT_EQUILIBRIUM_CONC(m);
  }

  // Initial values of the level and velocity boundaries: the state at their cells, from
  // which the start-up ramp leads to the forcing. A dry cell has no level (-999): it
  // keeps the set-up's initial value.
  for (const HOT_RAMP_STRING& r : HOT_RAMP_STRINGS(m.bnd))
    for (int j = 1; j <= r.NCELLS; ++j) {
      const int c = (*r.CELLS)(j);
      if (f.IWET(c) == 1) (*r.WSEBND0)(j) = f.ETA(c);
      if (r.UBND0) {
        (*r.UBND0)(j) = f.U(c);
        (*r.VBND0)(j) = f.V(c);
      }
    }
  // The series of the level strings go on from the windows the run continued took.
  BND_SERIES_START_WINDOWS(m);

  DIAG_PRINT_MESSAGE("*** Hot Start Initialization Complete ***");
}

std::vector<HOT_RAMP_STRING> HOT_RAMP_STRINGS(BND_DEF& b) {
  std::vector<HOT_RAMP_STRING> v;
  auto levels = [&v](auto& r) { v.push_back({&r.CELLS, r.NCELLS, &r.WSEBND0, nullptr, nullptr}); };
  auto levels_and_velocities = [&v](auto& r) { v.push_back({&r.CELLS, r.NCELLS, &r.WSEBND0, &r.UBND0, &r.VBND0}); };
  for (int s = 1; s <= b.NTHSTR; ++s) levels(b.TH_STR(s));
  for (int s = 1; s <= b.NHSTR; ++s) levels(b.H_STR(s));
  for (int s = 1; s <= b.NMHSTR; ++s) levels(b.MH_STR(s));
  for (int s = 1; s <= b.NMHVSTR; ++s) levels_and_velocities(b.MHV_STR(s));
  for (int s = 1; s <= b.NNHSTR; ++s) levels(b.NH_STR(s));
  for (int s = 1; s <= b.NNHVSTR; ++s) levels_and_velocities(b.NHV_STR(s));
  for (int s = 1; s <= b.NNTHSTR; ++s) levels(b.NTH_STR(s));
  for (int s = 1; s <= b.NNTHVSTR; ++s) levels_and_velocities(b.NTHV_STR(s));
  return v;
}
