// Nested boundary values in space and time.
//
// In space each parent level is mapped onto the string with the stencil built at set-up,
// parent values at or below -90 (dry or missing) leaving the weights; the string keeps
// its own short series of mapped levels, one parent step per level, and interpolates it
// to the run's time with Lagrange weights of at most second degree. Levels missing at
// wet cells, and the currents of cells without any parent point, are filled along the
// string from their nearest neighbours that have them.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "boundaries/nest_lib.h"
#include "interpolation/plagr_lib.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float VALID_WSE = -99.0f;          // a stored level counts in time above this
constexpr float FIRST_LEVEL_TOL = 1.0e-5f;   // h: at the first level, that level as it is
constexpr int TIME_WEIGHTS = 3;               // at most quadratic in time
constexpr float LARGE_VELOCITY = 3.0f;       // m/s
// Gap flags: 1 a wet cell without a level (filled), 2 a dry cell without one (neither
// filled nor used as a neighbour), 0 a cell with a level.
constexpr int GAP = 1;
constexpr int DRY_MISSING = 2;

float* column(Array2<float>& a, int j) { return a.size1() > 0 ? &a(1, j) : nullptr; }
const float* column(const Array2<float>& a, int j) { return a.size1() > 0 ? &a(1, j) : nullptr; }

// The string's stored levels follow the parent's window: the first evaluation takes
// its first levels, later ones drop the oldest level and take the next parent step
// while the time is after level max(order, 2). `take(jpar, jstr)` maps parent level
// jpar into string level jstr.
template <class Take>
void follow_parent(float T, int order, const Array1<float>& parent_times, int parent_levels, bool& started,
                   Array1<float>& times, Take take, std::span<Array2<float>* const> data) {
  const int m = order + 1;
  if (!started) {
    for (int j = 1; j <= m; ++j) take(j, j);
    started = true;
  }
  const int k = std::max(order, 2);
  while (T > times(k)) {
    const float newest = times(m);
    int jp = 0;
    for (int j = 1; j <= parent_levels && jp == 0; ++j)
      if (parent_times(j) > newest) jp = j;
    // The parent's record ends with the newest level: it serves up to its time.
    if (jp == 0 && T <= newest + NEST_TIME_TOL) break;
    if (jp == 0)
      DIAG_PRINT_ERROR("Nested boundary levels have run ahead of the parent's stored levels",
                       (ListDirected() << "  Time (hrs):" << T << "  newest level:" << newest).str());
    for (int i = 1; i <= order; ++i) {
      times(i) = times(i + 1);
      for (Array2<float>* a : data)
        if (a->size1() > 0) std::copy_n(&(*a)(1, i + 1), a->size1(), &(*a)(1, i));
    }
    take(jp, m);
  }
}

// Lagrange weights of T among the m stored times (start level s, degree q).
void time_weights(int m, const Array1<float>& times, float T, int order, std::array<float, TIME_WEIGHTS>& w, int& q,
                  int& s) {
  s = 1;
  PLAGR_FIT(m, std::span<const float>(&times(1), static_cast<std::size_t>(m)), T, TIME_WEIGHTS, w, order, q, s);
}

// Warning of a large nested velocity at position i.
void large_velocity(const char* heading, int i, float u, float v, int NINTP, const Array2<int>& INTP,
                    const Array2<float>& CNTP) {
  ListDirected idx, wts;
  idx << "   Interpolation Index: ";
  for (int k = 0; k <= NINTP; ++k) idx << INTP(k, i);
  wts << "   Interpolation Coeff: ";
  for (int k = 1; k <= NINTP; ++k) wts << CNTP(k, i);
  const auto cut = [](std::string s) { return s.size() > 100 ? s.substr(0, 100) : s; };
  DIAG_PRINT_WARNING(heading, cut((ListDirected() << "   Cell: " << i).str()),
                     cut((ListDirected() << "   Velocities: " << u << v).str()), cut(idx.str()), cut(wts.str()));
}

bool large(float u, float v) { return std::fabs(u) > LARGE_VELOCITY || std::fabs(v) > LARGE_VELOCITY; }

// A run that continues the run that wrote the series file goes on with it
// (KEEP_TSD_BEFORE at its first record); any other run writes it anew.
bool continues_series(const Model& m, const std::string& file) { return m.hot.CONTINUED && file_exists(file); }

}  // namespace

void INTERP_NEST(int NPAR, int NCELLS, int NINTP, const Array2<int>& INTP, const Array2<float>& CNTP, float MISSING,
                 const float* VARPAR, float* VARNEST) {
  for (int i = 1; i <= NCELLS; ++i) {
    const int c = std::min(INTP(0, i), NINTP);
    float sum = 0.0f, wsum = 0.0f;
    for (int j = 1; j <= c; ++j) {
      const int a = INTP(j, i);
      if (a < 1 || a > NPAR) continue;
      const float v = VARPAR[a - 1];
      if (v > -90.0f) {
        wsum += CNTP(j, i);
        sum += CNTP(j, i) * v;
      }
    }
    VARNEST[i - 1] = wsum < 1.0e-4f ? MISSING : sum / wsum;
  }
}

void INTERP_GAP(int N, const Array1<int>& IGAP, float* VALUES) {
  for (int i = 1; i <= N; ++i) {
    if (IGAP(i) != GAP) continue;
    int e = 0, g = 0;
    for (int k = i - 1; k >= 1 && e == 0; --k)
      if (IGAP(k) == 0) e = k;
    for (int k = i + 1; k <= N && g == 0; ++k)
      if (IGAP(k) == 0) g = k;
    if (e > 0 && g > 0) {
      const float w = std::clamp(static_cast<float>(i - e) / static_cast<float>(g - e), 0.0f, 1.0f);
      VALUES[i - 1] = (1.0f - w) * VALUES[e - 1] + w * VALUES[g - 1];
    } else if (e > 0) {
      VALUES[i - 1] = VALUES[e - 1];
    } else if (g > 0) {
      VALUES[i - 1] = VALUES[g - 1];
    } else {
      DIAG_PRINT_WARNING("Could not fill-in gap", (ListDirected() << "  Boundary String Cell:" << i).str());
    }
  }
}

int NEST_WSE_EVAL(Model& m, const PARSIM_RECORD& p, int NCELLS, const Array1<int>& CELLS, int NINTP,
                  const Array2<int>& INTP, const Array2<float>& CNTP, int IORDER, bool& STARTED,
                  Array1<float>& TIMEWSEHRS, Array2<float>& WSEDATA, Array1<float>& WSEBND, Array1<int>& INDGAP,
                  bool WSEOUT, const std::string& WSEOUTFILE) {
  const float T = m.time.SIM_TIME_HOURS;
  const int nlev = IORDER + 1;
  bool keep_earlier = !STARTED && WSEOUT && continues_series(m, WSEOUTFILE);
  if (!STARTED && WSEOUT && !keep_earlier)
    OPEN_TSD(m, WSEOUTFILE, "Boundary WSE", "Unassigned", NCELLS, 0, m.flow.START_DAYNUMBER);
  const auto take = [&](int jp, int js) {
    TIMEWSEHRS(js) = p.TIMEWSEHRSPAR(jp);
    if (NCELLS > 0)
      INTERP_NEST(p.NCELLSPAR, NCELLS, NINTP, INTP, CNTP, NEST_MISSING_WSE, column(p.WSEPAR, jp), column(WSEDATA, js));
    if (!WSEOUT) return;
    if (keep_earlier) KEEP_TSD_BEFORE(m, WSEOUTFILE, NCELLS, TIMEWSEHRS(js) * 3600.0f);
    keep_earlier = false;
    APPEND_TSD(m, WSEOUTFILE, NCELLS, TIMEWSEHRS(js) * 3600.0f, column(WSEDATA, js));
  };
  Array2<float>* data[] = {&WSEDATA};
  follow_parent(T, IORDER, p.TIMEWSEHRSPAR, p.IORDERPAR + 1, STARTED, TIMEWSEHRS, take, data);

  // The level at the time: the first level within 1e-5 h of it, the last after it,
  // else the Lagrange weights of the levels that hold a value, renormalised.
  if (T <= TIMEWSEHRS(1) + FIRST_LEVEL_TOL) {
    for (int i = 1; i <= NCELLS; ++i) WSEBND(i) = WSEDATA(i, 1);
  } else if (T >= TIMEWSEHRS(nlev)) {
    for (int i = 1; i <= NCELLS; ++i) WSEBND(i) = WSEDATA(i, nlev);
  } else {
    std::array<float, TIME_WEIGHTS> w{};
    int q = 0, s = 1;
    time_weights(nlev, TIMEWSEHRS, T, IORDER, w, q, s);
    for (int i = 1; i <= NCELLS; ++i) {
      float sum = 0.0f, wsum = 0.0f;
      for (int j = 1; j <= q + 1; ++j) {
        const float v = WSEDATA(i, s + j - 1);
        if (v > VALID_WSE) {
          sum += w[j - 1] * v;
          wsum += w[j - 1];
        }
      }
      WSEBND(i) = std::fabs(wsum) < 1.0e-15f ? NEST_MISSING_WSE : sum / wsum;
    }
  }

  // Wet cells without a level take their neighbours' along the string.
  int unfilled = 0;
  for (int i = 1; i <= NCELLS; ++i) {
    const bool none = WSEBND(i) == NEST_MISSING_WSE;
    INDGAP(i) = !none ? 0 : m.flow.IWET(CELLS(i)) == 1 ? GAP : DRY_MISSING;
  }
  if (NCELLS > 0) INTERP_GAP(NCELLS, INDGAP, &WSEBND(1));
  for (int i = 1; i <= NCELLS; ++i) unfilled += INDGAP(i) == GAP && WSEBND(i) == NEST_MISSING_WSE ? 1 : 0;
  return unfilled;
}

void NEST_VEL_EVAL(Model& m, const PARSIM_RECORD& p, int NCELLS, int NINTP, const Array2<int>& INTP,
                   const Array2<float>& CNTP, int IORDERVEL, bool& STARTED, Array1<float>& TIMEVELHRS,
                   Array2<float>& UDATA, Array2<float>& VDATA, Array1<float>& UBND, Array1<float>& VBND,
                   const Array1<int>& VELGAP, Array1<float>& VELREC, bool VELOUT, const std::string& VELOUTFILE) {
  const float T = m.time.SIM_TIME_HOURS;
  const int nlev = IORDERVEL + 1;
  bool keep_earlier = !STARTED && VELOUT && continues_series(m, VELOUTFILE);
  if (!STARTED && VELOUT && !keep_earlier)
    OPEN_TSD(m, VELOUTFILE, "Boundary Vel", "Unassigned", 2 * NCELLS, 0, m.flow.START_DAYNUMBER);
  const auto take = [&](int jp, int js) {
    TIMEVELHRS(js) = p.TIMEVELHRSPAR(jp);
    if (NCELLS > 0) {
      INTERP_NEST(p.NCELLSPAR, NCELLS, NINTP, INTP, CNTP, 0.0f, column(p.UPAR, jp), column(UDATA, js));
      INTERP_NEST(p.NCELLSPAR, NCELLS, NINTP, INTP, CNTP, 0.0f, column(p.VPAR, jp), column(VDATA, js));
    }
    if (!VELOUT) return;
    for (int i = 1; i <= NCELLS; ++i) {
      VELREC(2 * i - 1) = UDATA(i, js);
      VELREC(2 * i) = VDATA(i, js);
    }
    if (keep_earlier) KEEP_TSD_BEFORE(m, VELOUTFILE, 2 * NCELLS, TIMEVELHRS(js) * 3600.0f);
    keep_earlier = false;
    APPEND_TSD(m, VELOUTFILE, 2 * NCELLS, TIMEVELHRS(js) * 3600.0f, VELREC);
  };
  Array2<float>* data[] = {&UDATA, &VDATA};
  follow_parent(T, IORDERVEL, p.TIMEVELHRSPAR, p.IORDERVELPAR + 1, STARTED, TIMEVELHRS, take, data);

  // Velocities at the time: the end levels outside, the plain Lagrange sums between.
  if (T <= TIMEVELHRS(1) || T >= TIMEVELHRS(nlev)) {
    const int j = T <= TIMEVELHRS(1) ? 1 : nlev;
    const char* heading = j == 1 ? "Large forcing velocities" : "Large forcing velocities found";
    for (int i = 1; i <= NCELLS; ++i) {
      UBND(i) = UDATA(i, j);
      VBND(i) = VDATA(i, j);
      if (large(UBND(i), VBND(i))) large_velocity(heading, i, UBND(i), VBND(i), NINTP, INTP, CNTP);
    }
  } else {
    std::array<float, TIME_WEIGHTS> w{};
    int q = 0, s = 1;
    time_weights(nlev, TIMEVELHRS, T, IORDERVEL, w, q, s);
    for (int i = 1; i <= NCELLS; ++i) {
      float u = 0.0f, v = 0.0f;
      for (int j = 1; j <= q + 1; ++j) {
        u += w[j - 1] * UDATA(i, s + j - 1);
        v += w[j - 1] * VDATA(i, s + j - 1);
      }
      UBND(i) = u;
      VBND(i) = v;
      if (large(u, v)) large_velocity("Large forcing velocities found", i, u, v, NINTP, INTP, CNTP);
    }
  }

  // A cell beyond the parent's points (outside its grid, or between its outermost cell
  // centres and its edge) has no current of its own: a current of 0 there would hold the
  // water still at the end of the string while the parent carries it. It takes its
  // neighbours' along the string, as its level does.
  if (NCELLS > 0 && VELGAP.size() >= NCELLS) {
    INTERP_GAP(NCELLS, VELGAP, &UBND(1));
    INTERP_GAP(NCELLS, VELGAP, &VBND(1));
  }
  for (int i = 1; i <= NCELLS; ++i)
    if (large(UBND(i), VBND(i)))
      large_velocity("Large forcing velocities found", i, UBND(i), VBND(i), NINTP, INTP, CNTP);
}
