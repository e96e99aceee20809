// Boundary values of one explicit step: the levels of the water-level strings, the
// discharges of the flux strings, the open-boundary faces extrapolated from inside and
// those that take the velocities of their strings.
//
// The levels and discharges are written to both time levels, so that the momentum
// step sees them and the end-of-step copy keeps them. Series are interpolated linearly
// from the interval the last step stood at, forward only; a series the run has passed
// the end of holds its last value, with one warning for each such series. Tidal,
// nested and tidal-database strings take the evaluators of the implicit step at their
// full value from the start.
#include <algorithm>
#include <string>
#include <utility>

#include "boundaries/bnd_eval.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_terms.h"
#include "explicit/exp_step.h"
#include "explicit/exp_strings.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// The value at t of the series of n entries at times X, value(k) giving entry k,
// interpolated linearly on the interval k..k+1 where k starts at the interval of the
// last call and only moves forward; before the first entry the first interval is
// extrapolated. Past the last entry the last value holds and `past` is set.
template <class V>
float series_at(int n, const Array1<float>& X, V value, float t, int& k, bool& past) {
  past = false;
  if (n <= 0) return 0.0f;
  if (n == 1) {
    past = t > X(1);
    return value(1);
  }
  k = std::clamp(k, 1, n - 1);
  while (k < n - 1 && t > X(k + 1)) ++k;
  if (t > X(n)) {
    past = true;
    return value(n);
  }
  const float w = (t - X(k)) / (X(k + 1) - X(k));
  return value(k) + (value(k + 1) - value(k)) * w;
}

// One warning for a series the run has passed the end of.
void warn_held(Model& m, bool past, const std::string& label, const char* what, float last_time, const char* unit) {
  if (!past) return;
  std::vector<std::string>& held = m.expbnd.held_series;
  if (std::find(held.begin(), held.end(), label) != held.end()) return;
  held.push_back(label);
  DIAG_PRINT_WARNING(label + ": the run has passed the end of its " + what,
                     "  Its last value (at " + ld_real(last_time) + " " + unit + ") holds from here on");
}

// Writes level v to cell c in both time levels, never shallower than half the drying depth.
void impose_level(Model& m, int c, float v) {
  const float floor_depth = 0.5f * m.exp.hdry;
  const float zb = m.geo.ZB(c);
  if (m.exp.hdry > v - zb) v = zb + floor_depth;
  m.flow.ETA(c) = v;
  m.exp.ETAN(c) = v;
}

// Writes the level of each cell of a string that holds one level per cell.
void impose_levels(Model& m, const Array1<int>& cells, const Array1<float>& level, int n) {
  for (int j = 1; j <= n; ++j) impose_level(m, cells(j), level(j));
}

// Adds the set-up correction of one string to its cells, then the floor again: a
// negative correction must not leave a boundary cell without water.
void add_setup(Model& m, const Array1<WABC_RECORD>& recs, int i, const Array1<int>& cells, int n) {
  if (!recs.allocated() || i > recs.ubound()) return;
  const WABC_RECORD& r = recs(i);
  for (int j = 1; j <= n && j <= r.ETA.ubound(); ++j) {
    const int c = cells(j);
    impose_level(m, c, m.flow.ETA(c) + r.ETA(j));
  }
}

// The multiplier of an extrapolated face: flow leaving the grid across the open side
// (towards +y or +x on the north and east sides, towards -y or -x on the south and
// west sides) carries over in full, flow towards the inside or none by the coefficient.
float extrap_factor(bool outer_positive, float q, float coef) {
  const bool leaving = outer_positive ? q > 0.0f : q < 0.0f;
  return leaving ? 1.0f : coef;
}

void extrapolate(const Array2<int>& list, int n, bool outer_positive, float coef, Array1<float>& q, Array1<float>& v,
                 Array1<float>& qn) {
  for (int e = 1; e <= n; ++e) {
    const int t = list(e, 1), s = list(e, 2);
    const float qs = q(s);
    const float f = extrap_factor(outer_positive, qs, coef);
    q(t) = f * qs;
    v(t) = f * v(s);
    qn(t) = f * qs;
  }
}

// On a telescoping grid a string cell beside two smaller cells on its inner side takes
// through its open face the water of both inner faces: their unit discharges and
// velocities averaged over their lengths, which together make the cell's side. A cell
// with one inner face copies it as on Cartesian grids.
void extrapolate_tel(const Array2<int>& list, int n, bool outer_positive, float coef, const Array1<float>& length,
                     Array1<float>& q, Array1<float>& v, Array1<float>& qn) {
  for (int e = 1; e <= n; ++e) {
    const int t = list(e, 1), s = list(e, 2), s2 = list(e, 3);
    float qs = q(s), vs = v(s);
    if (s2 != 0) {
      const float l1 = length(s), l2 = length(s2), l = l1 + l2;
      qs = (qs * l1 + q(s2) * l2) / l;
      vs = (vs * l1 + v(s2) * l2) / l;
    }
    const float f = extrap_factor(outer_positive, qs, coef);
    q(t) = f * qs;
    v(t) = f * vs;
    qn(t) = f * qs;
  }
}

// The open faces of the strings with velocities: the string cell's velocity across the
// face, times the face's depth (that of the cell: the dummy beyond mirrors it), in both
// time levels; x faces take the x component, y faces the y component.
void velocity_faces(Model& m, Array1<float>& qx, Array1<float>& ux, Array1<float>& qxn, Array1<float>& qy,
                    Array1<float>& vy, Array1<float>& qyn) {
  const BND_DEF& b = m.bnd;
  for (const EXP_VELOCITY_FACE& f : m.expbnd.VELFACES) {
    const float u = EXP_STRING_VELOCITY(b, f.type, f.string, f.pos, f.y);
    const float h = std::max(m.flow.ETA(f.cell) - m.geo.ZB(f.cell), 0.0f);
    Array1<float>& q = f.y ? qy : qx;
    Array1<float>& qn = f.y ? qyn : qxn;
    q(f.face) = qn(f.face) = u * h;
    (f.y ? vy : ux)(f.face) = u;
  }
}

// The flux strings on either grid kind: the ramped unit discharge of each string on the
// boundary faces it owns, in the x or the y arrays of both time levels.
void flux_boundaries(Model& m, Array1<float>& qx, Array1<float>& qxn, Array1<float>& qy, Array1<float>& qyn) {
  BND_DEF& b = m.bnd;
  const float t = m.time.SIM_TIME_HOURS;
  const float ramp = m.time.RAMP_FACTOR;
  for (int i = 1; i <= b.NQSTR; ++i) {
    Q_STR_RECORD& s = b.Q_STR(i);
    QSTRINGEXP_RECORD& r = m.expbnd.QSTRINGEXP(i);
    float q = s.QCONST;
    if (s.QTYPE != 1 && s.NTIMES > 0) {
      bool past = false;
      q = series_at(s.NTIMES, s.TIMES, [&](int k) { return s.QCURV(k); }, t, s.ITIME, past);
      warn_held(m, past, BND_STRING_LABEL(1, i), "discharge series", s.TIMES(s.NTIMES), "h");
    }
    const float z = static_cast<float>(r.QSIGN) * ramp * q;
    r.QFACE = z;
    Array1<float>& a = r.QYDIR ? qy : qx;
    Array1<float>& an = r.QYDIR ? qyn : qxn;
    for (int j = 1; j <= s.NCELLS; ++j) {
      a(s.CELLS(j)) = z;
      an(s.CELLS(j)) = z;
    }
  }
}

// The inflow of the flux strings after the outflow rule of dry cells. The dummy beyond
// a string's face mirrors the string cell, so the face of a dry string cell lies
// between two dry cells and the rule takes its discharge away: a river would never
// reach cells that start dry. An inflow is the water that wets them, so it keeps its
// faces, as through wet cells; a withdrawal from a dry cell stays removed. The active
// cell of a face is the one of its two cells `cells(y, e)` gives that is no dummy.
template <class Cells>
void river_inflow(Model& m, Array1<float>& qxn, Array1<float>& qyn, Cells cells) {
  BND_DEF& b = m.bnd;
  const int nc = m.geo.NCELLS;
  const Array1<float>&eta = m.flow.ETA, &zb = m.geo.ZB;
  for (int i = 1; i <= b.NQSTR; ++i) {
    Q_STR_RECORD& s = b.Q_STR(i);
    const QSTRINGEXP_RECORD& r = m.expbnd.QSTRINGEXP(i);
    if (!(static_cast<float>(r.QSIGN) * r.QFACE > 0.0f)) continue;
    Array1<float>& qn = r.QYDIR ? qyn : qxn;
    bool all_dry = s.NCELLS > 0;
    for (int j = 1; j <= s.NCELLS; ++j) {
      const int e = s.CELLS(j);
      const auto [c1, c2] = cells(r.QYDIR, e);
      const int c = c1 <= nc ? c1 : c2;
      all_dry = all_dry && eta(c) - zb(c) <= m.exp.hdry;
      qn(e) = r.QFACE;
    }
    // The implicit step says the same when a river finds no wet cell to enter.
    if (all_dry) BND_WARN_RIVER_ONTO_DRY_CELLS(s);
  }
}

}  // namespace

void UPDATE_Q_BC_INFLOW(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  const Array2<int>& c2c = m.geo.CELL2CELL;
  // A Cartesian face is the west or south face of the cell that stores it.
  river_inflow(m, e.QXN, e.QYN, [&](bool y, int c) { return std::pair{c, c2c(y ? 3 : 4, c)}; });
}

void UPDATE_Q_BC_INFLOW_TEL(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  river_inflow(m, t.XFACE_QN, t.YFACE_QN, [&](bool y, int f) {
    const Array2<int>& fc = y ? t.YFACE_CELLS : t.XFACE_CELLS;
    return std::pair{fc(1, f), fc(2, f)};
  });
}

void UPDATE_WSE_BC(Model& m) {
  BND_DEF& b = m.bnd;
  EXP_BNDCOND_DEF& x = m.expbnd;
  int strings = 0;
  EXP_FOR_LEVEL_STRINGS(b, [&](int, int, const Array1<int>&, int) { ++strings; });
  if (strings == 0) return;
  const float t = m.time.SIM_TIME_HOURS;
  const float ramp = m.time.RAMP_FACTOR;

  // The level modification series, in seconds of simulation.
  float offset = 0.0f;
  if (x.modbc_on) {
    MODBC_RECORD& mb = x.MODBC;
    bool past = false;
    const int n = mb.DTIME.ubound();
    offset = series_at(n, mb.DTIME, [&](int k) { return mb.DVALUE(k); }, m.time.SIM_TIME_SEC_SP, mb.ICUR, past);
    warn_held(m, past, "Water-level modification", "series", mb.DTIME(n), "s");
  }

  // Series strings: the string's offset and, along a single string, the level its
  // gradient adds at each cell, with the modification, times the ramp.
  for (int i = 1; i <= b.NHSTR; ++i) {
    H_STR_RECORD& s = b.H_STR(i);
    float level = s.WSECONST;
    if (s.NTIMES > 0) {
      bool past = false;
      level = series_at(s.NTIMES, s.TIMES, [&](int k) { return s.WSECURV(k); }, t, s.ITIME, past);
      warn_held(m, past, BND_STRING_LABEL(3, i), "level series", s.TIMES(s.NTIMES), "h");
    }
    for (int j = 1; j <= s.NCELLS; ++j) {
      const float along = s.WSEVAR.size() >= j ? s.WSEVAR(j) : 0.0f;
      impose_level(m, s.CELLS(j), (level + s.WSEOFFSET + along + offset) * ramp);
    }
  }

  // The tide at its full level from the start, with the string's lags, gradient and offset.
  const double t_run = m.time.SIM_TIME_SEC / 3600.0;
  const double t_year = t_run + m.flow.START_HOUR_OF_YEAR;
  for (int i = 1; i <= b.NTHSTR; ++i) {
    TH_STR_RECORD& s = b.TH_STR(i);
    TH_STR_EVAL(s, t_run, t_year, 1.0f);
    impose_levels(m, s.CELLS, s.WSEBND, s.NCELLS);
  }

  for (int i = 1; i <= b.NMHSTR; ++i) {
    MH_STR_RECORD& s = b.MH_STR(i);
    bool past = false;
    for (int j = 1; j <= s.NCELLS; ++j) {
      const float level = series_at(s.NTIMES, s.TIMES, [&](int k) { return s.WSEDATA(k, j); }, t, s.ITIME, past);
      impose_level(m, s.CELLS(j), (level + s.WSEOFFSET + offset) * ramp);
    }
    if (s.NTIMES > 0) warn_held(m, past, BND_STRING_LABEL(4, i), "level series", s.TIMES(s.NTIMES), "h");
  }

  // Levels and velocities per cell: the velocities, ramped, cross the string's open faces.
  for (int i = 1; i <= b.NMHVSTR; ++i) {
    MHV_STR_RECORD& s = b.MHV_STR(i);
    bool past = false, past_vel = false;
    // Both components of every cell search from the interval the last step stood at.
    const int kvel = s.ITIMEVEL;
    for (int j = 1; j <= s.NCELLS; ++j) {
      const float level =
          series_at(s.NTIMES, s.TIMESWSE, [&](int k) { return s.WSEDATA(k, j); }, t, s.ITIME, past);
      impose_level(m, s.CELLS(j), (level + s.WSEOFFSET + offset) * ramp);
      int ku = kvel, kv = kvel;
      s.UBND(j) = ramp * series_at(s.NTIMESVEL, s.TIMESVEL, [&](int n) { return s.UDATA(n, j); }, t, ku, past_vel);
      s.VBND(j) = ramp * series_at(s.NTIMESVEL, s.TIMESVEL, [&](int n) { return s.VDATA(n, j); }, t, kv, past_vel);
      s.ITIMEVEL = kv;
    }
    const std::string label = BND_STRING_LABEL(5, i);
    if (s.NTIMES > 0) warn_held(m, past, label, "level series", s.TIMESWSE(s.NTIMES), "h");
    if (s.NTIMESVEL > 0) warn_held(m, past_vel, label, "velocity series", s.TIMESVEL(s.NTIMESVEL), "h");
  }

  // Nested and tidal-database strings, as the tidal strings: their levels (with the
  // string's offset) and velocities at full value from the start, by the evaluators
  // of the implicit step; a nested string also writes the parent's values it takes.
  if (b.NNHSTR + b.NNHVSTR > 0) BND_EVAL_NESTED(m, 1.0f);
  for (int i = 1; i <= b.NNHSTR; ++i) impose_levels(m, b.NH_STR(i).CELLS, b.NH_STR(i).WSEBND, b.NH_STR(i).NCELLS);
  for (int i = 1; i <= b.NNHVSTR; ++i)
    impose_levels(m, b.NHV_STR(i).CELLS, b.NHV_STR(i).WSEBND, b.NHV_STR(i).NCELLS);
  for (int i = 1; i <= b.NNTHSTR; ++i) {
    NTH_STR_RECORD& s = b.NTH_STR(i);
    NTH_STR_EVAL(s, t_year, 1.0f);
    impose_levels(m, s.CELLS, s.WSEBND, s.NCELLS);
  }
  for (int i = 1; i <= b.NNTHVSTR; ++i) {
    NTHV_STR_RECORD& s = b.NTHV_STR(i);
    NTHV_STR_EVAL(s, t_year, 1.0f);
    impose_levels(m, s.CELLS, s.WSEBND, s.NCELLS);
  }

  // The set-up correction of the last step: single strings, the first tidal string and
  // the multiple strings.
  if (!(x.WABC || m.met.WNDCURVE || m.met.WNDFIELD)) return;
  for (int i = 1; i <= b.NHSTR; ++i) add_setup(m, x.SWABC, i, b.H_STR(i).CELLS, b.H_STR(i).NCELLS);
  if (b.NTHSTR >= 1) add_setup(m, x.TWABC, 1, b.TH_STR(1).CELLS, b.TH_STR(1).NCELLS);
  for (int i = 1; i <= b.NMHSTR; ++i) add_setup(m, x.MWABC, i, b.MH_STR(i).CELLS, b.MH_STR(i).NCELLS);
}

void UPDATE_Q_BC(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  flux_boundaries(m, e.QX, e.QXN, e.QY, e.QYN);
}

void UPDATE_Q_BC_TEL(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  flux_boundaries(m, t.XFACE_Q, t.XFACE_QN, t.YFACE_Q, t.YFACE_QN);
}

void UPDATE_Q_AND_U_EXTRAPOLATIONS(Model& m) {
  EXP_BNDCOND_DEF& x = m.expbnd;
  EXP_GLOBAL_DEF& e = m.exp;
  const float c = e.extrapcoef;
  extrapolate(x.EXT_N, x.NEXT_N, true, c, e.QY, e.VE, e.QYN);
  extrapolate(x.EXT_S, x.NEXT_S, false, c, e.QY, e.VE, e.QYN);
  extrapolate(x.EXT_E, x.NEXT_E, true, c, e.QX, e.UE, e.QXN);
  extrapolate(x.EXT_W, x.NEXT_W, false, c, e.QX, e.UE, e.QXN);
  velocity_faces(m, e.QX, e.UE, e.QXN, e.QY, e.VE, e.QYN);
}

// The same rule as on Cartesian grids: flow out of the grid carries over in full on
// every side. The lists run north, south, west, east.
void UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(Model& m) {
  EXP_BNDCOND_DEF& x = m.expbnd;
  EXP_TELESCOPING& t = m.exptel;
  const float c = m.exp.extrapcoef;
  extrapolate_tel(x.EXT_N, x.NEXT_N, true, c, t.YFACE_LENGTH, t.YFACE_Q, t.YFACE_VEL, t.YFACE_QN);
  extrapolate_tel(x.EXT_S, x.NEXT_S, false, c, t.YFACE_LENGTH, t.YFACE_Q, t.YFACE_VEL, t.YFACE_QN);
  extrapolate_tel(x.EXT_W, x.NEXT_W, false, c, t.XFACE_LENGTH, t.XFACE_Q, t.XFACE_VEL, t.XFACE_QN);
  extrapolate_tel(x.EXT_E, x.NEXT_E, true, c, t.XFACE_LENGTH, t.XFACE_Q, t.XFACE_VEL, t.XFACE_QN);
  velocity_faces(m, t.XFACE_Q, t.XFACE_VEL, t.XFACE_QN, t.YFACE_Q, t.YFACE_VEL, t.YFACE_QN);
}
