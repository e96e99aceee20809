// Boundary values of the new time level: series in time, rating curves, tidal and
// harmonic sums, the constituents of tidal databases.
//
// Tides are sums of constituents,
//   eta(t) = offset + sum_j f_j a_j cos(omega_j t_year + (V0+u)_j - g_j [+ psi_ij]),
// with the nodal factor f and equilibrium argument V0+u of the start year counted from
// 0 h on 1 January of that year; harmonic strings leave out f and V0+u and count their
// phases from the start of the run.
#include "boundaries/bnd_eval.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "boundaries/bnd_lib.h"
#include "boundaries/nest_lib.h"
#include "interpolation/plagr_lib.h"
#include "model/model.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"

namespace {

constexpr int STENCIL = 4;

// Lagrange weights of T in the series X of N points, for one or more value columns.
struct SeriesFit {
  float w[STENCIL] = {0, 0, 0, 0};
  int ord = -1;
  int start = 1;
  void fit(int N, const Array1<float>& X, float T, int MAXORD, int& ISTART) {
    if (N <= 0) {
      ord = -1;
      return;
    }
    PLAGR_FIT(N, std::span<const float>(&X(1), static_cast<std::size_t>(N)), T, STENCIL, w, MAXORD, ord, ISTART);
    start = ISTART;
  }
  // The fitted value of a column of N values starting at y.
  float value(int N, const float* y) const {
    if (ord < 0) return 0.0f;
    return PLAGR_EVAL(N, std::span<const float>(y, static_cast<std::size_t>(N)), STENCIL, w, ord, start);
  }
};

float ramped(float ramp, float target, float initial) { return ramp * target + (1.0f - ramp) * initial; }

// cos of an argument in radians, reduced modulo 2 pi first.
double cos_reduced(double arg) { return std::cos(std::fmod(arg, 2.0 * std::numbers::pi)); }

void eval_flux(Model& m, Q_STR_RECORD& s, float T, float RAMP) {
  float target = 0.0f;
  switch (s.QTYPE) {
    case 1:
      target = s.QCONST;
      break;
    case 2:
      target = bnd_series_value(s.NTIMES, s.TIMES, s.QCURV, T, s.IORDER, s.ITIME);
      break;
    case 3: {
      // Stage: the mean total depth of the string's cells; linear in the rating table,
      // searched afresh every step.
      float stage = 0.0f;
      for (int k = 1; k <= s.NCELLS; ++k) stage += m.flow.H(s.CELLS(k));
      if (s.NCELLS > 0) stage = stage / static_cast<float>(s.NCELLS);
      int fresh = 0;
      target = bnd_series_value(s.NSTAGE, s.STAGE, s.RFLOW, stage, 1, fresh);
      break;
    }
    default:
      break;
  }
  s.QBND = RAMP * target;
}

// The unramped level of a single water-level string, before the gradient term.
float single_level(const H_STR_RECORD& s, float T, int& ISTART) {
  const float level = s.NTIMES > 0 ? bnd_series_value(s.NTIMES, s.TIMES, s.WSECURV, T, s.IORDER, ISTART) : s.WSECONST;
  return level + s.WSEOFFSET;
}

void eval_single_wse(H_STR_RECORD& s, float T, float RAMP) {
  const float level = single_level(s, T, s.ITIME);
  for (int i = 1; i <= s.NCELLS; ++i) s.WSEBND(i) = ramped(RAMP, level + s.WSEVAR(i), s.WSEBND0(i));
}

// The unramped level of cell j of a string of levels per cell, of series times X.
template <class R>
float multi_level(const R& s, const Array1<float>& X, int j, float T, int& ISTART) {
  SeriesFit fw;
  fw.fit(s.NTIMES, X, T, s.IORDER, ISTART);
  return fw.value(s.NTIMES, &s.WSEDATA(1, j)) + s.WSEOFFSET;
}

void eval_multi_wse(MH_STR_RECORD& s, float T, float RAMP) {
  SeriesFit fw;
  fw.fit(s.NTIMES, s.TIMES, T, s.IORDER, s.ITIME);
  for (int j = 1; j <= s.NCELLS; ++j) {
    const float level = fw.value(s.NTIMES, &s.WSEDATA(1, j)) + s.WSEOFFSET;
    s.WSEBND(j) = ramped(RAMP, level, s.WSEBND0(j));
  }
}

void eval_multi_wse_vel(MHV_STR_RECORD& s, float T, float RAMP) {
  SeriesFit fw, fv;
  fw.fit(s.NTIMES, s.TIMESWSE, T, s.IORDER, s.ITIME);
  fv.fit(s.NTIMESVEL, s.TIMESVEL, T, s.IORDERVEL, s.ITIMEVEL);
  for (int j = 1; j <= s.NCELLS; ++j) {
    const float level = fw.value(s.NTIMES, &s.WSEDATA(1, j)) + s.WSEOFFSET;
    const float u = fv.value(s.NTIMESVEL, &s.UDATA(1, j));
    const float v = fv.value(s.NTIMESVEL, &s.VDATA(1, j));
    s.WSEBND(j) = ramped(RAMP, level, s.WSEBND0(j));
    s.UBND(j) = ramped(RAMP, u, s.UBND0(j));
    s.VBND(j) = ramped(RAMP, v, s.VBND0(j));
  }
}

// A wet cell of a nested string without any level after the gap filling would take
// -999 m as its boundary level: the run stops naming the string and the cells.
template <class R>
void refuse_missing_levels(const Model& m, const char* kind, int k, const R& s) {
  std::string ids;
  int shown = 0;
  for (int i = 1; i <= s.NCELLS && shown < 20; ++i)
    if (s.INDGAP(i) == 1 && s.WSEBND(i) == -999.0f) {
      ids += " " + std::to_string(BND_CELL_ID(m, s.CELLS(i)));
      ++shown;
    }
  BND_STRING_ERROR(BND_STRING_NAME{std::string(kind) + " " + std::to_string(k), s.BIDFILE, s.BIDPATH},
                   {"No water level from the parent simulation at wet boundary cells", "  Cells:" + ids,
                    "  The parent holds no level at or around any cell of the string"});
}

// Middle cell of a string of n cells.
int middle(int n) { return std::max(1, n / 2); }

// The nested level of a string: offset and ramp for the cells that have a level. The
// unramped level of the middle cell is kept for the tidal level of the wave runs.
template <class R>
void eval_nested_wse(Model& m, const char* kind, int k, R& s, float RAMP) {
  const PARSIM_RECORD& p = m.bnd.PARSIM(s.IPARSIM);
  const int unfilled = NEST_WSE_EVAL(m, p, s.NCELLS, s.CELLS, s.NINTP, s.INTP, s.CNTP, s.IORDER, s.WSESTARTED,
                                     s.TIMEWSEHRS, s.WSEDATA, s.WSEBND, s.INDGAP, s.WSEOUT, s.WSEOUTFILE);
  if (unfilled > 0) refuse_missing_levels(m, kind, k, s);
  if (s.NCELLS > 0) {
    const float mid = s.WSEBND(middle(s.NCELLS));
    s.WSEMIDDLE = mid != -999.0f ? mid + s.WSEOFFSET : -999.0f;
  }
  for (int i = 1; i <= s.NCELLS; ++i)
    if (s.WSEBND(i) != -999.0f) s.WSEBND(i) = ramped(RAMP, s.WSEBND(i) + s.WSEOFFSET, s.WSEBND0(i));
}

// The nested velocities, turned into the grid's axes, then ramped.
void eval_nested_vel(Model& m, NHV_STR_RECORD& s, float RAMP) {
  const PARSIM_RECORD& p = m.bnd.PARSIM(s.IPARSIM);
  NEST_VEL_EVAL(m, p, s.NCELLS, s.NINTP, s.INTP, s.CNTP, s.IORDERVEL, s.VELSTARTED, s.TIMEVELHRS, s.UDATA, s.VDATA,
                s.UBND, s.VBND, s.VELGAP, s.VELREC, s.VELOUT, s.VELOUTFILE);
  const int n = s.NCELLS;
  if (n > 0) ROTATE_VECTOR(n, n, p.ROTANGLEPAR, &s.UBND(1), &s.VBND(1));
  for (int i = 1; i <= n; ++i) {
    s.UBND(i) = ramped(RAMP, s.UBND(i), s.UBND0(i));
    s.VBND(i) = ramped(RAMP, s.VBND(i), s.VBND0(i));
  }
}

}  // namespace

float bnd_series_value(int N, const Array1<float>& X, const Array1<float>& Y, float T, int MAXORD, int& ISTART) {
  SeriesFit f;
  f.fit(N, X, T, MAXORD, ISTART);
  return N > 0 ? f.value(N, &Y(1)) : 0.0f;
}

void BND_SERIES_START_WINDOWS(Model& m) {
  // The discharge series start from the first window in every run already.
  const auto from_zero = [](int n, const Array1<float>& x, int order, int& start) {
    if (n <= 0) return;
    SeriesFit f;
    start = 0;
    f.fit(n, x, 0.0f, order, start);
  };
  BND_DEF& b = m.bnd;
  for (int k = 1; k <= b.NHSTR; ++k) {
    H_STR_RECORD& s = b.H_STR(k);
    from_zero(s.NTIMES, s.TIMES, s.IORDER, s.ITIME);
  }
  for (int k = 1; k <= b.NMHSTR; ++k) {
    MH_STR_RECORD& s = b.MH_STR(k);
    from_zero(s.NTIMES, s.TIMES, s.IORDER, s.ITIME);
  }
  for (int k = 1; k <= b.NMHVSTR; ++k) {
    MHV_STR_RECORD& s = b.MHV_STR(k);
    from_zero(s.NTIMES, s.TIMESWSE, s.IORDER, s.ITIME);
    from_zero(s.NTIMESVEL, s.TIMESVEL, s.IORDERVEL, s.ITIMEVEL);
  }
}

namespace {

// The unramped level of cell i of a tidal or harmonic string.
float th_level(const TH_STR_RECORD& s, int i, double T_RUN, double T_YEAR) {
  double sum = s.WSEOFFSET;
  for (int j = 1; j <= s.NCON; ++j) {
    if (s.ISTIDAL)
      sum += static_cast<double>(s.F(j)) * s.AMP(j) *
             cos_reduced(static_cast<double>(s.SPEED(j)) * T_YEAR + s.VU(j) - s.PHASE(j) + s.PSI(i, j));
    else
      sum += static_cast<double>(s.AMP(j)) *
             cos_reduced(static_cast<double>(s.SPEED(j)) * T_RUN - s.PHASE(j) + s.PSI(i, j));
  }
  return static_cast<float>(sum) + s.WSEVAR(i);
}

// The unramped level of cell i of a tidal-database string (with or without currents).
template <class R>
float nth_level(const R& s, int i, double T_YEAR) {
  double sum = s.WSEOFFSET;
  for (int j = 1; j <= s.NCON; ++j)
    sum += static_cast<double>(s.F(j)) * s.AMP(i, j) *
           cos_reduced(static_cast<double>(s.SPEED(j)) * T_YEAR + s.VU(j) - s.PHASE(i, j));
  return static_cast<float>(sum);
}

}  // namespace

void TH_STR_EVAL(TH_STR_RECORD& s, double T_RUN, double T_YEAR, float RAMP) {
  for (int i = 1; i <= s.NCELLS; ++i) s.WSEBND(i) = ramped(RAMP, th_level(s, i, T_RUN, T_YEAR), s.WSEBND0(i));
}

void NTH_STR_EVAL(NTH_STR_RECORD& s, double T_YEAR, float RAMP) {
  for (int i = 1; i <= s.NCELLS; ++i) s.WSEBND(i) = ramped(RAMP, nth_level(s, i, T_YEAR), s.WSEBND0(i));
}

void NTHV_STR_EVAL(NTHV_STR_RECORD& s, double T_YEAR, float RAMP) {
  const int n = s.NCELLS;
  for (int i = 1; i <= n; ++i) {
    double u = 0.0, v = 0.0;
    for (int j = 1; j <= s.NCON; ++j) {
      const double a = static_cast<double>(s.SPEED(j)) * T_YEAR + s.VU(j);
      const double f = s.F(j);
      u += f * s.AMPU(i, j) * cos_reduced(a - s.PHASEU(i, j));
      v += f * s.AMPV(i, j) * cos_reduced(a - s.PHASEV(i, j));
    }
    s.WSEBND(i) = nth_level(s, i, T_YEAR);
    s.UBND(i) = static_cast<float>(u);
    s.VBND(i) = static_cast<float>(v);
  }
  // East and north into the grid's axes.
  if (n > 0) ROTATE_VECTOR(n, n, s.ROTANGLE, &s.UBND(1), &s.VBND(1));
  for (int i = 1; i <= n; ++i) {
    s.WSEBND(i) = ramped(RAMP, s.WSEBND(i), s.WSEBND0(i));
    s.UBND(i) = ramped(RAMP, s.UBND(i), s.UBND0(i));
    s.VBND(i) = ramped(RAMP, s.VBND(i), s.VBND0(i));
  }
}

void BND_EVAL(Model& m) {
  BND_DEF& b = m.bnd;
  const float T = m.time.SIM_TIME_HOURS;
  const float RAMP = m.time.RAMP_FACTOR;
  // Hours since the start in double precision, for the tidal arguments.
  const double t_run = m.time.SIM_TIME_SEC / 3600.0;
  const double t_year = t_run + m.flow.START_HOUR_OF_YEAR;

  for (int k = 1; k <= b.NQSTR; ++k) eval_flux(m, b.Q_STR(k), T, RAMP);
  for (int k = 1; k <= b.NTHSTR; ++k) TH_STR_EVAL(b.TH_STR(k), t_run, t_year, RAMP);
  for (int k = 1; k <= b.NHSTR; ++k) eval_single_wse(b.H_STR(k), T, RAMP);
  for (int k = 1; k <= b.NMHSTR; ++k) eval_multi_wse(b.MH_STR(k), T, RAMP);
  for (int k = 1; k <= b.NMHVSTR; ++k) eval_multi_wse_vel(b.MHV_STR(k), T, RAMP);
  BND_EVAL_NESTED(m, RAMP);
  for (int k = 1; k <= b.NNTHSTR; ++k) NTH_STR_EVAL(b.NTH_STR(k), t_year, RAMP);
  for (int k = 1; k <= b.NNTHVSTR; ++k) NTHV_STR_EVAL(b.NTHV_STR(k), t_year, RAMP);
}

void BND_EVAL_NESTED(Model& m, float RAMP) {
  BND_DEF& b = m.bnd;
  // Parents first, each once, so that every string sees windows of the new time.
  for (int k = 1; k <= b.NPARSIM; ++k) {
    PARSIM_RECORD& p = b.PARSIM(k);
    PAR_WSE_EVAL(m, p);
    if (p.USEVELPAR) PAR_VEL_EVAL(m, p);
  }
  for (int k = 1; k <= b.NNHSTR; ++k) eval_nested_wse(m, "Nested water level string", k, b.NH_STR(k), RAMP);
  for (int k = 1; k <= b.NNHVSTR; ++k) {
    NHV_STR_RECORD& s = b.NHV_STR(k);
    eval_nested_wse(m, "Nested water level and velocity string", k, s, RAMP);
    eval_nested_vel(m, s, RAMP);
  }
}

float BND_WSE_MEAN_MIDDLE(const Model& m, double T_SEC, float RAMP) {
  const BND_DEF& b = m.bnd;
  const double t_run = T_SEC / 3600.0;
  const double t_year = t_run + m.flow.START_HOUR_OF_YEAR;
  const float T = static_cast<float>(t_run);
  double sum = 0.0;
  int n = 0;
  const auto add = [&](float level, float initial) {
    sum += ramped(RAMP, level, initial);
    ++n;
  };
  for (int k = 1; k <= b.NTHSTR; ++k) {
    const TH_STR_RECORD& s = b.TH_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    add(th_level(s, c, t_run, t_year), s.WSEBND0(c));
  }
  for (int k = 1; k <= b.NHSTR; ++k) {
    const H_STR_RECORD& s = b.H_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    int start = s.ITIME;
    add(single_level(s, T, start) + s.WSEVAR(c), s.WSEBND0(c));
  }
  for (int k = 1; k <= b.NMHSTR; ++k) {
    const MH_STR_RECORD& s = b.MH_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    int start = s.ITIME;
    add(multi_level(s, s.TIMES, c, T, start), s.WSEBND0(c));
  }
  for (int k = 1; k <= b.NMHVSTR; ++k) {
    const MHV_STR_RECORD& s = b.MHV_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    int start = s.ITIME;
    add(multi_level(s, s.TIMESWSE, c, T, start), s.WSEBND0(c));
  }
  // Nested strings: the parent's level of the last evaluation, whatever the time asked,
  // ramped from the initial level as the string's own level is; before the first
  // evaluation the initial level, and a middle cell without a level adds nothing.
  const auto add_nested = [&](const auto& s) {
    if (s.NCELLS < 1) return;
    const int c = middle(s.NCELLS);
    if (!s.WSESTARTED) {
      add(s.WSEBND0(c), s.WSEBND0(c));
    } else if (s.WSEMIDDLE != -999.0f) {
      add(s.WSEMIDDLE, s.WSEBND0(c));
    }
  };
  for (int k = 1; k <= b.NNHSTR; ++k) add_nested(b.NH_STR(k));
  for (int k = 1; k <= b.NNHVSTR; ++k) add_nested(b.NHV_STR(k));
  for (int k = 1; k <= b.NNTHSTR; ++k) {
    const NTH_STR_RECORD& s = b.NTH_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    add(nth_level(s, c, t_year), s.WSEBND0(c));
  }
  for (int k = 1; k <= b.NNTHVSTR; ++k) {
    const NTHV_STR_RECORD& s = b.NTHV_STR(k);
    if (s.NCELLS < 1) continue;
    const int c = middle(s.NCELLS);
    add(nth_level(s, c, t_year), s.WSEBND0(c));
  }
  return static_cast<float>(sum / std::max(n, 1));
}
