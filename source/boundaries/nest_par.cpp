// Parent solution windows: each parent keeps a few consecutive time levels of its
// water levels (and velocities) around the run's time, read from its PRYL solutions
// or its ADCIRC outputs one parent step at a time as the run advances.
//
// With p the order of a window and K = max(p, 2), the window holds the parent steps
// k - p .. k (k the step counter), oldest first, and the run's time lies before the
// time of level K: the window moves on as soon as the time reaches that level.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "PRYL/prl_binding.h"
#include "boundaries/nest_lib.h"
#include "boundaries/nesting.h"
#include "input/card_stream.h"
#include "input/read_adcirc.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Status of a dataset whose steps hold another number of values than the parent has
// points (-999: fewer steps than asked for).
constexpr int FEWER_STEPS = -999;
constexpr int OTHER_POINTS = -998;

// One step of a PRYL dataset of `ncomp` components into `out` (point by point).
void read_h5_step(const std::string& file, const std::string& path, int n, int k, int ncomp, float& time, float* out,
                  int& status, std::vector<double>* times) {
  PrlId fid = -1, gid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(native_path(rtrim(file)), true, fid, st);
  if (st < 0) {
    status = static_cast<int>(st);
    return;
  }
  const auto finish = [&](int s) {
    PrlStatus cs = 0;
    if (gid > 0) PRL_CLOSE_GROUP(gid, cs);
    if (cs < 0 && s >= 0) s = static_cast<int>(cs);
    PRL_CLOSE_FILE(fid, cs);
    if (cs < 0 && s >= 0) s = static_cast<int>(cs);
    status = s;
  };
  PRL_OPEN_GROUP(fid, rtrim(path), gid, st);
  if (st < 0) {
    gid = -1;
    return finish(static_cast<int>(st));
  }
  // The dataset's times, once for a window that keeps them.
  std::vector<double> own;
  std::vector<double>& t = times ? *times : own;
  if (t.empty()) {
    int nt = 0;
    PRL_GET_DATASET_NUM_TIMES(gid, nt, st);
    if (st < 0) return finish(static_cast<int>(st));
    if (nt > 0) {
      std::vector<double> read(static_cast<std::size_t>(nt));
      PRL_GET_DATASET_TIMES(gid, nt, read.data(), st);
      if (st < 0) return finish(static_cast<int>(st));
      t = std::move(read);
    }
  }
  if (k < 1 || static_cast<std::size_t>(k) > t.size()) return finish(FEWER_STEPS);
  int nv = 0;
  PRL_GET_DATASET_NUMVALS(gid, nv, st);
  if (st < 0) return finish(static_cast<int>(st));
  if (nv != n) return finish(OTHER_POINTS);
  time = static_cast<float>(t[static_cast<std::size_t>(k - 1)]);
  if (ncomp == 1)
    PRL_READ_SCALAR_VALUES_TIMESTEP(gid, k, n, out, st);
  else
    PRL_READ_VECTOR_VALUES_TIMESTEP(gid, k, n, ncomp, out, st);
  finish(static_cast<int>(std::min<PrlStatus>(st, 0)));
}

// The stop after a failed step read of a parent window.
[[noreturn]] void window_read_error(const PARSIM_RECORD& p, bool vel, int status, int k) {
  const std::string& file = vel ? p.VELFILEPAR : p.WSEFILEPAR;
  const std::string& path = vel ? p.VELPATHPAR : p.WSEPATHPAR;
  const std::string name = vel ? "Current Velocity" : "Water Elevation";
  const std::size_t nt = (vel ? p.VELTIMESPAR : p.WSETIMESPAR).size();
  if (status == FEWER_STEPS)
    DIAG_PRINT_ERROR("Dataset not found: ", name, "   File: ", rtrim(file), " Path: ", rtrim(path),
                     "  The parent solution holds " + fmt_i0(static_cast<long long>(nt)) +
                         " time steps; the run needs step " + fmt_i0(k));
  if (status == OTHER_POINTS)
    DIAG_PRINT_ERROR("Dataset not found: ", name, "   File: ", rtrim(file), " Path: ", rtrim(path),
                     "  Its time steps do not hold one value for each of the " + fmt_i0(p.NCELLSPAR) +
                         " points of the parent grid");
  ERROR_INVALID_DATASET(rtrim(file), rtrim(path), name);
}

// The window of one field (water levels, or velocities) of a parent.
template <bool VEL>
void advance_window(Model& m, PARSIM_RECORD& p) {
  const std::string& file = VEL ? p.VELFILEPAR : p.WSEFILEPAR;
  const std::string& path = VEL ? p.VELPATHPAR : p.WSEPATHPAR;
  const int order = VEL ? p.IORDERVELPAR : p.IORDERPAR;
  int& step = VEL ? p.NSTEPVELPAR : p.NSTEPWSEPAR;
  Array1<float>& times = VEL ? p.TIMEVELHRSPAR : p.TIMEWSEHRSPAR;
  std::shared_ptr<ADCIRC_OUTPUT>& stream = VEL ? p.VELSTREAMPAR : p.WSESTREAMPAR;
  const int n = p.NCELLSPAR;

  // Every parent has its start on the run's axis from the set-up.
  if (std::fabs(p.STARTHRSPAR + 999.0) <= 1.0e-4)
    DIAG_PRINT_ERROR("Parent simulation without a start time: ", rtrim(p.CTLFILEPAR),
                     "  Its levels cannot be placed on the run's time axis");
  // The file kind by the first two characters of its extension, as written.
  const std::string kind = FILEEXT(rtrim(file)).substr(0, 2);
  const bool pryl = kind == "h5";
  if (!pryl && kind != (VEL ? "64" : "63")) DIAG_PRINT_ERROR("Format not understood for file: ", rtrim(file));

  // Parent step `step` into level j, its time on the run's axis.
  const auto read_level = [&](int j) {
    float t = 0.0f;
    int status = 0;
    if (pryl) {
      if (VEL) {
        READPARVECSTEPH5(file, path, step, n, t, &p.UPAR(1, j), &p.VPAR(1, j), p.BUFPAR, status, &p.VELTIMESPAR);
      } else {
        READPARSCALSTEPH5(file, path, n, step, t, &p.WSEPAR(1, j), status, &p.WSETIMESPAR);
      }
      if (status < 0) window_read_error(p, VEL, status, step);
    } else if (VEL) {
      READSTEP64(*stream, n, t, p.BUFPAR, p.BUFVPAR, status);
      std::copy_n(p.BUFPAR.data(), n, &p.UPAR(1, j));
      std::copy_n(p.BUFVPAR.data(), n, &p.VPAR(1, j));
    } else {
      READSTEP63(*stream, n, t, p.BUFPAR, status);
      std::copy_n(p.BUFPAR.data(), n, &p.WSEPAR(1, j));
    }
    times(j) = static_cast<float>(static_cast<double>(t) * p.TIMEFACPAR + p.STARTHRSPAR);
  };
  const auto shift_down = [&] {
    for (int i = 1; i <= order; ++i) {
      times(i) = times(i + 1);
      if (VEL) {
        std::copy_n(&p.UPAR(1, i + 1), n, &p.UPAR(1, i));
        std::copy_n(&p.VPAR(1, i + 1), n, &p.VPAR(1, i));
      } else {
        std::copy_n(&p.WSEPAR(1, i + 1), n, &p.WSEPAR(1, i));
      }
    }
  };

  // First call: the parent's steps 1 .. order + 1; an ADCIRC output is opened here and
  // read forward to the end of the run.
  if (step == 0) {
    if (!pryl) {
      stream = std::make_shared<ADCIRC_OUTPUT>();
      int np = 0;
      OPEN_ADCIRC_OUTPUT(file, VEL ? 64 : 63, *stream, np);
      if (np != n) NEST_NODE_COUNT_ERROR(file, np, n);
    }
    for (int j = 1; j <= order + 1; ++j) {
      ++step;
      read_level(j);
    }
    // A parent record that begins after the start of the run leaves the nested strings
    // on its first level until then: said once, with the hours the parent lacks (within
    // a third of a step is the same time, as for the output times).
    const double start = m.time.START_TIME_SEC / 3600.0, first = times(1);
    if (first > start + std::max(m.time.STEP_DT / 10800.0, static_cast<double>(NEST_TIME_TOL)))
      DIAG_PRINT_WARNING("The parent solution does not cover the start of the run",
                         "  File: " + rtrim(file) + (pryl ? "  Path: " + rtrim(path) : std::string()),
                         "  It holds no " + std::string(VEL ? "velocities" : "water levels") + " from " +
                             fmt_f(start, 0, 3) + " to " + fmt_f(first, 0, 3) +
                             " hrs: the nested boundary holds those of " + fmt_f(first, 0, 3) + " hrs until then",
                         "  Parent card file: " + rtrim(p.CTLFILEPAR));
  }
  // Then on, one parent step at a time, while the time has reached level K. At the end
  // of the parent's record the window stays while its newest level is not behind the
  // time: a run may go on to the parent's last stored time.
  const int K = std::max(order, 2);
  const float T = m.time.SIM_TIME_HOURS;
  const auto another_step = [&] {
    const std::vector<double>& stored = VEL ? p.VELTIMESPAR : p.WSETIMESPAR;
    if (pryl) return stored.empty() || static_cast<std::size_t>(step) < stored.size();
    return !stream->f.only_blank_left();
  };
  while (T >= times(K)) {
    if (T <= times(order + 1) + NEST_TIME_TOL && !another_step()) break;
    ++step;
    shift_down();
    read_level(order + 1);
  }
}

}  // namespace

void READPARSCALSTEPH5(const std::string& file, const std::string& path, int n, int k, float& time, float* values,
                       int& status, std::vector<double>* times) {
  read_h5_step(file, path, n, k, 1, time, values, status, times);
}

void READPARVECSTEPH5(const std::string& file, const std::string& path, int k, int n, float& time, float* u,
                      float* v, Array1<float>& work, int& status, std::vector<double>* times) {
  if (work.size() < 2 * n) work.allocate(2 * n);
  read_h5_step(file, path, n, k, 2, time, work.data(), status, times);
  if (status < 0) return;
  for (int i = 1; i <= n; ++i) {
    u[i - 1] = work(2 * i - 1);
    v[i - 1] = work(2 * i);
  }
}

void PAR_WSE_EVAL(Model& m, PARSIM_RECORD& p) { advance_window<false>(m, p); }
void PAR_VEL_EVAL(Model& m, PARSIM_RECORD& p) { advance_window<true>(m, p); }
