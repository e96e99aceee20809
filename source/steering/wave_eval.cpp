// The coupling cycle, the start of a run with wave datasets and the wave fields after
// wetting and drying.
#include "steering/wave_eval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "boundaries/bnd_lib.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "roller/roller.h"
#include "steering/setwave.h"
#include "steering/smooth_flowgrid.h"
#include "steering/steer_init.h"
#include "steering/tidevalue.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"
#include "waves/wave.h"
#include "waves/wave_solution.h"
#include "waves/wave_lib.h"

namespace {

// A field of the step with its two levels.
struct Level {
  Array1<float>* now;
  Array1<float>* l1;
  Array1<float>* l2;
};

// The eight level fields in the order the step forms them.
std::array<Level, 8> levels(WAVE_FLOWGRID_DEF& w) {
  return {{{&w.WAVESTRX, &w.WAVESTRX1, &w.WAVESTRX2},
           {&w.WAVESTRY, &w.WAVESTRY1, &w.WAVESTRY2},
           {&w.WHGT, &w.WHGT1, &w.WHGT2},
           {&w.WPER, &w.WPER1, &w.WPER2},
           {&w.WUNITX, &w.WUNITX1, &w.WUNITX2},
           {&w.WUNITY, &w.WUNITY1, &w.WUNITY2},
           {&w.WAVEIBR, &w.WAVEIBR1, &w.WAVEIBR2},
           {&w.WAVEDISS, &w.WAVEDISS1, &w.WAVEDISS2}}};
}

// The arrays of one dataset level.
struct DatasetLevel {
  Array1<float>& WHGT;
  Array1<float>& WPER;
  Array1<float>& WUNITX;
  Array1<float>& WUNITY;
  Array1<float>& WAVESTRX;
  Array1<float>& WAVESTRY;
  Array1<float>& WAVEDISS;
  Array1<float>& WAVEIBR;
};

DatasetLevel dataset_level(WAVE_FLOWGRID_DEF& w, int level) {
  if (level == 1)
    return {w.WHGT1, w.WPER1, w.WUNITX1, w.WUNITY1, w.WAVESTRX1, w.WAVESTRY1, w.WAVEDISS1, w.WAVEIBR1};
  return {w.WHGT2, w.WPER2, w.WUNITX2, w.WUNITY2, w.WAVESTRX2, w.WAVESTRY2, w.WAVEDISS2, w.WAVEIBR2};
}

[[noreturn]] void dataset_error(const std::string& what, const std::string& file, const std::string& path,
                                int record) {
  DIAG_PRINT_ERROR(what, "  File: " + file, "  Path: " + path, "  Time step: " + fmt_i0(record));
}

// The values of a field just read at the active cells: finite and within [lo, hi] (lo
// is the undefined marker -999 of dry cells), else the run stops naming the dataset,
// the record and the cell.
void check_values(const Model& m, const Array1<float>& f, float lo, float hi, const char* what,
                  const std::string& file, const std::string& path, int record) {
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (!(f(i) >= lo && f(i) <= hi))
      DIAG_PRINT_ERROR(std::string("Wave dataset ") + what + " out of range: " + ld_value(f(i)),
                       "  Allowed: " + ld_value(lo) + " to " + ld_value(hi), "  File: " + file, "  Path: " + path,
                       "  Time step: " + fmt_i0(record) + ", cell " + fmt_i0(BND_CELL_ID(m, i)));
}

// A read after the height of the record was found: it must succeed with a stamp.
void check_read(int status, float time, const std::string& file, const std::string& path, int record) {
  if (status != 0) dataset_error("Could not read the wave dataset record", file, path, record);
  if (time == -999.0f) dataset_error("The wave dataset record has no time stamp", file, path, record);
}

// Record `record` of the five datasets into a level: height, period, direction (into
// WANG, degrees), dissipation and forcing. False, with nothing but the height's status
// looked at, when the height dataset has no such record and `required` is false; with
// `required` a missing record stops the run. `time` gets the height's stamp in seconds
// (the stamps are in the unit of the height dataset's times).
bool read_record(Model& m, int level, int record, bool required, float& time) {
  const STEER_DEF& s = m.steer;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  DatasetLevel L = dataset_level(w, level);
  int status = 0;
  float t = time;
  READSCALSTEPH5(m, s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH, record, t, L.WHGT, status);
  if (status == -2) dataset_error("Could not open the wave height dataset", s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH,
                                  record);
  if (status != 0) {
    if (required)
      dataset_error("Could not read the wave height dataset record", s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH, record);
    return false;
  }
  check_read(status, t, s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH, record);
  check_values(m, L.WHGT, -999.0f, 50.0f, "height (m)", s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH, record);
  time = static_cast<float>(t * s.WAVE_DATA_SECONDS);
  READSCALSTEPH5(m, s.WAVE_PERIOD_FILE, s.WAVE_PERIOD_PATH, record, t, L.WPER, status);
  check_read(status, t, s.WAVE_PERIOD_FILE, s.WAVE_PERIOD_PATH, record);
  check_values(m, L.WPER, -999.0f, 100.0f, "period (s)", s.WAVE_PERIOD_FILE, s.WAVE_PERIOD_PATH, record);
  READSCALSTEPH5(m, s.WAVE_DIRECTION_FILE, s.WAVE_DIRECTION_PATH, record, t, w.WANG, status);
  check_read(status, t, s.WAVE_DIRECTION_FILE, s.WAVE_DIRECTION_PATH, record);
  READSCALSTEPH5(m, s.WAVE_DISS_FILE, s.WAVE_DISS_PATH, record, t, L.WAVEDISS, status);
  check_read(status, t, s.WAVE_DISS_FILE, s.WAVE_DISS_PATH, record);
  READVECSTEPH5(m, s.WAVE_RSTRESS_FILE, s.WAVE_RSTRESS_PATH, record, t, L.WAVESTRX, L.WAVESTRY, status);
  check_read(status, t, s.WAVE_RSTRESS_FILE, s.WAVE_RSTRESS_PATH, record);
  return true;
}

// Direction and breaking of a level just read: the unit vector on the grid's axes, the
// dissipation with reversed sign times the water density, breaking where it exceeds
// the threshold (and nowhere else).
void prepare_directions(Model& m, int level) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  DatasetLevel L = dataset_level(w, level);
  const int nd = m.geo.NCELLSD;
  const float angle = m.geo.GRIDANGLE, rho = m.flow.RHOW, dmin = m.steer.WAVE_DISS_MIN;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) {
    // A cell whose direction is the no-direction marker has no waves.
    if (WAVE_IS_NO_DIRECTION(w.WANG(i))) {
      L.WHGT(i) = L.WUNITX(i) = L.WUNITY(i) = L.WAVESTRX(i) = L.WAVESTRY(i) = L.WAVEDISS(i) = L.WAVEIBR(i) = 0.0f;
      continue;
    }
    const float a = (w.WANG(i) - angle) * CONST_DEF::DEG2RAD;
    L.WUNITX(i) = std::cos(a);
    L.WUNITY(i) = std::sin(a);
    L.WAVEDISS(i) = -rho * L.WAVEDISS(i);
    L.WAVEIBR(i) = L.WAVEDISS(i) > dmin ? 1.0f : 0.0f;
  }
}

// Smoothing of a level (dry cells count as breaking before every pass of the breaking
// index), then the forcing confined to the smoothed breaking zone.
void prepare_smoothing(Model& m, int level) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  DatasetLevel L = dataset_level(w, level);
  const STEER_DEF& s = m.steer;
  const int nd = m.geo.NCELLSD;
  for (int pass = 1; pass <= s.NSMOOTH_BREAK; ++pass) {
    for (int i = 1; i <= nd; ++i)
      if (m.flow.IWET(i) == 0) L.WAVEIBR(i) = 1.0f;
    SMOOTH_FLOWGRID_SCAL(m, L.WAVEIBR, 1);
  }
  if (s.NSMOOTH_DISS > 0) SMOOTH_FLOWGRID_SCAL(m, L.WAVEDISS, s.NSMOOTH_DISS);
  if (s.NSMOOTH_STRESS > 0) SMOOTH_FLOWGRID_VEC(m, L.WAVESTRX, L.WAVESTRY, s.NSMOOTH_STRESS);
  if (s.NSMOOTH_PERIOD > 0) SMOOTH_FLOWGRID_SCAL(m, L.WPER, s.NSMOOTH_PERIOD);
  const float dmin = s.WAVE_DISS_MIN;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) {
    if (L.WAVEDISS(i) < dmin) L.WAVEDISS(i) = 0.0f;
    L.WAVESTRX(i) *= L.WAVEIBR(i);
    L.WAVESTRY(i) *= L.WAVEIBR(i);
  }
}

// The wave datasets hold no record `record`: said once, and no dataset is read again.
void datasets_ended(Model& m, int record) {
  STEER_DEF& s = m.steer;
  s.WAVE_DATA_ENDED = true;
  DIAG_PRINT_MESSAGE(" ", "The wave datasets end with record " + fmt_i0(record - 1) + " at " +
                              (ListDirected() << s.WAVE_TIME2).str() + " s",
                     "  The flow keeps the waves of that record", "  File: " + s.WAVE_HEIGHT_FILE,
                     "  Path: " + s.WAVE_HEIGHT_PATH);
}

// The next record of the datasets as level 2.
void dataset_step(Model& m) {
  STEER_DEF& s = m.steer;
  WAVE_LEVEL_SHIFT(m);
  s.WAVE_TIME1 = s.WAVE_TIME2;
  const int record = s.STEER_COUNT + 1;
  float time = s.WAVE_TIME2;
  if (!read_record(m, 2, record, false, time)) return datasets_ended(m, record);
  s.STEER_COUNT = record;
  s.WAVE_TIME2 = time;
  prepare_directions(m, 2);
  prepare_smoothing(m, 2);
}

// One steering cycle: the flow state handed to the wave grid, one wave run for the
// next steering time and its result as the new level 2.
void steering_cycle(Model& m) {
  STEER_DEF& s = m.steer;
  const float t = m.time.SIM_TIME_SEC_SP;
  DIAG_PRINT_MESSAGE(" ", "*** TAV-Flow run succesful ***");
  s.STEER_COUNT += 1;
  s.WAVE_TIME1 = s.WAVE_TIME2;
  TIDEVALUE(m, t, s.TIDE_FLOW_TIME);
  WAVE_LEVEL_SHIFT(m);
  s.WAVE_TIME2 = s.WAVE_TIME2 + s.STEER_INTERVAL;
  TIDEVALUE(m, s.WAVE_TIME2, s.TIDE_WAVE_TIME);
  SETWAVE(m);
  DIAG_PRINT_MESSAGE("*** Starting TAV-Wave run ***", " ");
  WAVE_RUN_ONCE(m);
  DIAG_PRINT_MESSAGE(" ", "*** TAV-Wave run succesful ***");
  GETWAVE(m);
  if (m.sed.CALC_SEDIMENT_TRANSPORT) m.wavfl.WETSTEER.fill(0.0f);
  DIAG_PRINT_MESSAGE("*** Starting TAV-Flow Run ***", " ");
  if (s.WAVE_TIME1 > s.WAVE_TIME2)
    DIAG_PRINT_ERROR("Wave boundary input time series is wrong at: ",
                     (ListDirected() << s.WAVE_TIME2).str());
}

// The current fields from the levels, the direction normalised.
void fields_of_step(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const STEER_DEF& s = m.steer;
  const float t = m.time.SIM_TIME_SEC_SP;
  const int nd = m.geo.NCELLSD;
  const std::array<Level, 8> f = levels(w);
  int mode = 1;  // 0 level 1, 1 between, 2 level 2
  float wt = 0.0f;
  if (t <= s.WAVE_TIME1) {
    mode = 0;
  } else if (t >= s.WAVE_TIME2) {
    mode = 2;
  } else {
    wt = s.WAVE_TIME_INTERP ? (t - s.WAVE_TIME1) / (s.WAVE_TIME2 - s.WAVE_TIME1 + 1.0e-15f) : 0.0f;
  }
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) {
    for (const Level& l : f) {
      const float a1 = (*l.l1)(i), a2 = (*l.l2)(i);
      (*l.now)(i) = mode == 0 ? a1 : mode == 2 ? a2 : a1 + wt * (a2 - a1);
    }
    const float mag = std::max(std::sqrt(w.WUNITX(i) * w.WUNITX(i) + w.WUNITY(i) * w.WUNITY(i)), 1.0e-5f);
    w.WUNITX(i) /= mag;
    w.WUNITY(i) /= mag;
    w.WANG(i) = std::atan2(w.WUNITY(i), w.WUNITX(i));
  }
}

void ramp(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const float r = m.time.RAMP_FACTOR;
  const float sr = r < 1.0e-10f ? 0.0f : std::sqrt(r);
  const int n = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    w.WPER(i) = std::max(w.WPER(i), 1.0f);
    w.WAVESTRX(i) *= r;
    w.WAVESTRY(i) *= r;
    w.WHGT(i) *= sr;
  }
  if (m.flow.WAVE_MASS_FLUX_ON && m.rol.ROL_ON) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) w.SSR(i) *= r;
  }
}

}  // namespace

void WAVE_LEVEL_SHIFT(Model& m) {
  const std::array<Level, 8> f = levels(m.wavfl);
  const int nd = m.geo.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i)
    for (const Level& l : f) (*l.l1)(i) = (*l.l2)(i);
}

void WAVE_RUN_ONCE(Model& m) {
  DiagFileHold hold;
  if (m.steer.WAVE_RUN)
    m.steer.WAVE_RUN(m);
  else
    TAV_WAVE(m);
}

void WAVE_EVAL(Model& m) {
  // Constant waves have no levels to advance.
  if (m.tav.noptset == RUNMODE_FLOW_CONST_WAVES || !m.wavfl.WHGT1.allocated()) return;
  STEER_DEF& s = m.steer;
  const float t = m.time.SIM_TIME_SEC_SP;
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE && t > s.WAVE_TIME2) {
    steering_cycle(m);
  } else if (m.tav.noptset == RUNMODE_FLOW_WAVE_DATASETS && !s.WAVE_DATA_ENDED && t > s.WAVE_TIME2 - 1.0e-6f) {
    dataset_step(m);
  }
  fields_of_step(m);
  if (m.rol.ROL_ON && m.rol.SR.allocated()) INTERP_SCAL_WAVFL(m, m.rol.SR, m.wavfl.SSR);
  ramp(m);
}

void WAVE_DATASETS_INIT(Model& m) {
  STEER_DEF& s = m.steer;
  TIME_DEF& tm = m.time;
  tm.SIM_TIME_HOURS = tm.SIM_TIME_SEC_SP / 3600.0f;
  tm.RAMP_FACTOR = RAMP_FUNC(tm.SIM_TIME_HOURS, tm.RAMP_HOURS);
  const float r = tm.RAMP_FACTOR, sr = std::sqrt(r);
  const float t = tm.SIM_TIME_SEC_SP;
  s.STEER_COUNT = 1;
  s.WAVE_DATA_ENDED = false;
  // The unit of every dataset's times must be known; the stamps are the height's, so
  // only the height's times are said to be read as seconds when they have no unit. (A
  // dataset whose card is missing is reported by the read of its record.)
  const double seconds = DATASET_TIME_SECONDS(s.WAVE_HEIGHT_FILE, s.WAVE_HEIGHT_PATH);
  s.WAVE_DATA_SECONDS = seconds > 0.0 ? seconds : 1.0;
  const std::pair<const std::string*, const std::string*> others[] = {
      {&s.WAVE_PERIOD_FILE, &s.WAVE_PERIOD_PATH},
      {&s.WAVE_DIRECTION_FILE, &s.WAVE_DIRECTION_PATH},
      {&s.WAVE_DISS_FILE, &s.WAVE_DISS_PATH},
      {&s.WAVE_RSTRESS_FILE, &s.WAVE_RSTRESS_PATH}};
  for (const auto& [file, path] : others)
    if (!file->empty()) DATASET_TIME_SECONDS(*file, *path, false);
  WAVE_FLGRID_INIT(m);
  WAVE_FLOWGRID_DEF& w = m.wavfl;

  float time1 = t;
  read_record(m, 1, 1, true, time1);
  prepare_directions(m, 1);
  s.WAVE_TIME2 = std::max(time1, t);
  s.WAVE_TIME1 = std::min(time1, t);
  prepare_smoothing(m, 1);
  const int nd = m.geo.NCELLSD;
  for (int i = 1; i <= nd; ++i) {
    w.WHGT(i) = sr * w.WHGT1(i);
    w.WAVESTRX(i) = r * w.WAVESTRX1(i);
    w.WAVESTRY(i) = r * w.WAVESTRY1(i);
    w.WAVEDISS(i) = r * w.WAVEDISS1(i);
    w.WPER(i) = w.WPER1(i);
    w.WUNITX(i) = w.WUNITX1(i);
    w.WUNITY(i) = w.WUNITY1(i);
    w.WAVEIBR(i) = w.WAVEIBR1(i);
  }

  s.STEER_COUNT = 2;
  float time2 = s.WAVE_TIME2;
  if (read_record(m, 2, 2, false, time2)) {
    s.WAVE_TIME2 = time2;
    prepare_directions(m, 2);
    prepare_smoothing(m, 2);
  } else {
    for (const Level& l : levels(w))
      for (int i = 1; i <= nd; ++i) (*l.l2)(i) = (*l.l1)(i);
    datasets_ended(m, 2);
  }
  // A continued run holds the records the run it continues held at its start: each
  // next record whose predecessor's time the start has passed, as the steps of that run
  // read them.
  if (s.WAVE_RESUME > 0)
    while (!s.WAVE_DATA_ENDED && s.WAVE_RESUME_SEC > s.WAVE_TIME2 - 1.0e-6f) dataset_step(m);
  // The direction of the start, until the first step derives it from the unit vector.
  for (int i = 1; i <= nd; ++i) w.WANG(i) = std::atan2(w.WUNITY(i), w.WUNITX(i));
}

void WAVE_WETDRY(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  const float g = f.GRAV, rho = f.RHOW;
  const bool roller_flux = m.rol.ROL_ON && m.rol.ROLLER_MASS_FLUX;
#pragma omp parallel
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      // A cell without water keeps a small depth for the dispersion relation; its
      // waves are masked below.
      const float h = std::max(f.H(i), 1.0e-3f);
      w.WHGT(i) = std::min(w.WHGT(i), 0.88f * f.H(i));
      const float sigma = 6.2831855f / w.WPER(i);
      float c = 0.0f, cg = 0.0f, sigr = 0.0f, k = 0.0f;
      WCCG(w.WANG(i), h, f.U(i), f.V(i), sigma, c, cg, sigr, k);
      w.WLEN(i) = 6.2831855f / k;
      const float wet = static_cast<float>(f.IWET(i));
      w.WAVESTRX(i) *= wet;
      w.WAVESTRY(i) *= wet;
      w.WHGT(i) *= wet;
      w.WORB(i) = WAVEORB_LINEAR(h, w.WHGT(i), w.WPER(i), w.WLEN(i));
      w.WORBREP(i) = WAVEORBREP_SS87(g, h, w.WHGT(i), w.WPER(i));
    }
    if (f.WAVE_MASS_FLUX_ON) {
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) {
        const float wet = static_cast<float>(f.IWET(i));
        const float c = w.WLEN(i) / w.WPER(i);
        float e = g * 0.0625f * w.WHGT(i) * w.WHGT(i);
        if (roller_flux) {
          w.SSR(i) *= wet;
          e += w.SSR(i) / rho;
        }
        const float q = wet * e / std::max(f.H(i), 1.0e-3f) / c;
        f.US(i) = w.WUNITX(i) * q;
        f.VS(i) = w.WUNITY(i) * q;
      }
    }
  }
  if (m.sed.CALC_SEDIMENT_TRANSPORT) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) w.WETSTEER(i) = std::max(w.WETSTEER(i), static_cast<float>(f.IWET(i)));
  }
}
