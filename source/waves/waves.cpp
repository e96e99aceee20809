// The wave component of the flow run: the constant-wave settings and cards, the start
// of the wave fields on the flow grid, and constant waves, the same height, period and
// direction on every cell for the whole run (run mode 5). Constant waves carry no
// forcing and no dissipation: they reach the flow through the quantities derived from
// height, period and direction (bed friction, eddy viscosity, sediment transport). The
// wave length and the orbital velocities follow the depth and current of every step.
#include "waves/waves.h"

#include <cmath>
#include <string>
#include <utility>

#include "input/card_parsers.h"
#include "model/model.h"
#include "roller/roller.h"
#include "steering/setwave.h"
#include "steering/steer_init.h"
#include "steering/steer_interp.h"
#include "steering/tidevalue.h"
#include "steering/wave_eval.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"
#include "waves/wave_lib.h"

void WAVE_DEFAULT(Model& m) {
  STEER_DEF& s = m.steer;
  s.CONST_WAVES = false;
  s.CONST_WAVE_HEIGHT = 0.08f;
  s.CONST_WAVE_PERIOD = 1.5f;
  s.CONST_WAVE_DIRECTION = 0.0f;
}

bool WAVE_CARDS(Model& m, CardStream& cards) {
  STEER_DEF& s = m.steer;
  const std::string& card = cards.CARDNAME;
  float* value = nullptr;
  const char* unit = nullptr;
  // What waves can be: no height below 0 or above the highest sea wave (a margin over
  // 30 m), a period above 0 and at most 100 s, a direction within one turn either way.
  double lo = 0.0, hi = 0.0;
  if (CARD_IS_ONE_OF(card, {"CONSTANT_WAVE_HEIGHT", "WAVE_HEIGHT_CONSTANT", "SIGNIFICANT_WAVE_HEIGHT_CONSTANT"})) {
    value = &s.CONST_WAVE_HEIGHT;
    unit = "m";
    hi = 50.0;
  } else if (CARD_IS_ONE_OF(card, {"CONSTANT_WAVE_PERIOD", "WAVE_PERIOD_CONSTANT", "PEAK_WAVE_PERIOD_CONSTANT"})) {
    value = &s.CONST_WAVE_PERIOD;
    unit = "s";
    lo = 1.0e-3;
    hi = 100.0;
  } else if (CARD_IS_ONE_OF(card,
                            {"CONSTANT_WAVE_DIRECTION", "WAVE_DIRECTION_CONSTANT", "MEAN_WAVE_DIRECTION_CONSTANT"})) {
    value = &s.CONST_WAVE_DIRECTION;
    unit = "deg";
    lo = -360.0;
    hi = 360.0;
  } else {
    return false;
  }
  int status = 0;
  CARD_SCALAR(cards, unit, unit, *value, status);
  card_check_range(cards, *value, lo, hi);
  s.CONST_WAVES = true;
  return true;
}

void WAVE_CARDS_END(Model& m) {
  TAV_DEF& t = m.tav;
  if (m.steer.CONST_WAVES) {
    // Constant waves take precedence over inline wave runs and wave datasets.
    if (t.WAVEFLAG)
      DIAG_PRINT_WARNING(t.noptset == RUNMODE_FLOW_WAVE_DATASETS
                             ? "Constant waves are given: the wave datasets are not read"
                             : "Constant waves are given: the spectral wave model is not run",
                         "  The flow runs with the constant waves of the cards");
    t.WAVEFLAG = false;
    t.noptset = RUNMODE_FLOW_CONST_WAVES;
  }
  // Every record of a run with wave datasets is read from all five datasets.
  if (t.noptset == RUNMODE_FLOW_WAVE_DATASETS) {
    const STEER_DEF& s = m.steer;
    const std::pair<const char*, const std::string*> cards[] = {
        {"WAVE_HEIGHT_DATASET", &s.WAVE_HEIGHT_FILE},       {"WAVE_PERIOD_DATASET", &s.WAVE_PERIOD_FILE},
        {"WAVE_DIRECTION_DATASET", &s.WAVE_DIRECTION_FILE}, {"WAVE_DISS_DATASET", &s.WAVE_DISS_FILE},
        {"WAVE_RSTRESS_DATASET", &s.WAVE_RSTRESS_FILE}};
    for (const auto& [card, file] : cards)
      if (file->empty())
        DIAG_PRINT_ERROR(std::string("Missing wave dataset card: ") + card,
                         "  A run with wave datasets reads the height, period, direction, dissipation and",
                         "  forcing of every record: WAVE_HEIGHT_DATASET, WAVE_PERIOD_DATASET,",
                         "  WAVE_DIRECTION_DATASET, WAVE_DISS_DATASET and WAVE_RSTRESS_DATASET",
                         "  Card file: " + t.FLOWFILE);
  }
  // The roller is solved on the wave grid of inline wave runs; other wave modes have
  // no breaking dissipation on a wave grid to feed it.
  ROL_DEF& r = m.rol;
  if (r.ROL_ON && t.noptset != RUNMODE_FLOW_WAVE_INLINE) {
    DIAG_PRINT_WARNING("The surface roller needs inline runs of the spectral wave model",
                       "  Roller model turned off");
    r.ROL_ON = false;
  }
}

std::vector<std::string> WAVE_PRINT_LINES(const Model& m) {
  const STEER_DEF& s = m.steer;
  if (!s.CONST_WAVES) return {};
  return {"", "Constant Waves:", "  Significant wave height:   " + fmt_f(s.CONST_WAVE_HEIGHT, 8, 2) + " m",
          "  Peak wave period:          " + fmt_f(s.CONST_WAVE_PERIOD, 8, 2) + " s",
          "  Mean wave direction:       " + fmt_f(s.CONST_WAVE_DIRECTION, 8, 2) + " deg"};
}

void WAVE_PRINT(Model& m) {
  const std::vector<std::string> lines = WAVE_PRINT_LINES(m);
  if (!lines.empty()) diag_write_block(lines);
}

void WAVE_CONST_INIT(Model& m) {
  m.tav.noptset = RUNMODE_FLOW_CONST_WAVES;
  WAVE_FLGRID_INIT(m);
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const STEER_DEF& s = m.steer;
  // The direction on the grid's axes: the cards give it in the frame of the grid's
  // orientation angle.
  const float theta = (s.CONST_WAVE_DIRECTION - m.geo.GRIDANGLE) * CONST_DEF::DEG2RAD;
  const float cx = std::cos(theta), cy = std::sin(theta);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    // Both coupling levels hold the same waves as the fields of the step.
    w.WHGT(i) = w.WHGT1(i) = w.WHGT2(i) = s.CONST_WAVE_HEIGHT;
    w.WPER(i) = w.WPER1(i) = w.WPER2(i) = s.CONST_WAVE_PERIOD;
    w.WANG(i) = theta;
    w.WUNITX(i) = w.WUNITX1(i) = w.WUNITX2(i) = cx;
    w.WUNITY(i) = w.WUNITY1(i) = w.WUNITY2(i) = cy;
  }
  WAVE_CONST_UPDATE(m);
}

void WAVE_CONST_UPDATE(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const STEER_DEF& s = m.steer;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  const float g = f.GRAV, H = s.CONST_WAVE_HEIGHT;
  if (!(H > 0.0f)) {
    for (int i = 1; i <= n; ++i) {
      w.WORB(i) = w.WORBREP(i) = 0.0f;
      w.WLEN(i) = 10.0f;
    }
    return;
  }
  const float sigma = 2.0f * CONST_DEF::PI / s.CONST_WAVE_PERIOD;
  int nan_cell = 0;
#pragma omp parallel for schedule(static) reduction(max : nan_cell)
  for (int i = 1; i <= n; ++i) {
    // The current projected on the wave direction on the grid's axes shifts the
    // frequency.
    bool nan = false;
    const float k = WAVENUMBER_SOLVE(g, sigma, w.WANG(i), f.H(i), f.U(i), f.V(i), 0.001f, nan);
    if (nan) nan_cell = std::max(nan_cell, i);
    w.WLEN(i) = 2.0f * CONST_DEF::PI / k;
    w.WORB(i) = WAVEORB_LINEAR(f.H(i), w.WHGT(i), w.WPER(i), w.WLEN(i));
    w.WORBREP(i) = WAVEORBREP_SS87(g, f.H(i), w.WHGT(i), w.WPER(i));
  }
  if (nan_cell > 0)
    WAVENUMBER_NAN_MESSAGE(sigma, w.WANG(nan_cell), f.H(nan_cell), f.U(nan_cell), f.V(nan_cell));
}

void WAVE_INIT(Model& m) {
  if (m.steer.CONST_WAVES) {
    WAVE_CONST_INIT(m);
    return;
  }
  const TAV_DEF& t = m.tav;
  if (!t.WAVEFLAG) return;
  if (t.noptset == RUNMODE_FLOW_WAVE_DATASETS) {
    WAVE_DATASETS_INIT(m);
    return;
  }
  if (t.noptset != RUNMODE_FLOW_WAVE_INLINE) return;

  // Inline wave runs: the first run on the wave model's own inputs, the coupling's
  // grids and tables from it, and its result as both wave levels. A continued run
  // (WAVE_RESUME above 0) repeats the last wave run at or before its start, whose count
  // and time the hot-start reader set: the wave model passes over the spectra of the
  // runs before it.
  STEER_DEF& s = m.steer;
  STEER_CHECK_BED_METHOD(m);
  s.STEER_COUNT += 1;
  WAVE_RUN_ONCE(m);
  STEER_INIT(m);
  INTERP_COEF_FLWAV(m);
  INTERP_COEF_WAVFL(m);
  ROL_INIT(m);
  FREEMEMORY_FL_WAV(m);
  GETWAVE(m);
  DIAG_PRINT_MESSAGE("*** Finished TAV-Wave Run ***", " ", "*** Starting TAV-Flow Run ***");

  TIME_DEF& tm = m.time;
  tm.SIM_TIME_HOURS = tm.SIM_TIME_SEC_SP / 3600.0f;
  tm.RAMP_FACTOR = RAMP_FUNC(tm.SIM_TIME_HOURS, tm.RAMP_HOURS);
  if (s.WAVE_RESUME == 0) s.WAVE_TIME1 = s.WAVE_TIME2 = tm.SIM_TIME_SEC_SP;
  if (s.WAVE_RESUME < 2) {
    TIDEVALUE(m, s.WAVE_TIME2, s.TIDE_WAVE_TIME);
    s.TIDE_FLOW_TIME = s.TIDE_WAVE_TIME;
  }

  WAVE_LEVEL_SHIFT(m);
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const float r = tm.RAMP_FACTOR, sr = std::sqrt(r);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    w.WAVESTRX(i) = r * w.WAVESTRX2(i);
    w.WAVESTRY(i) = r * w.WAVESTRY2(i);
    w.WAVEDISS(i) = r * w.WAVEDISS2(i);
    w.WHGT(i) = sr * w.WHGT2(i);
    w.WPER(i) = w.WPER2(i);
    w.WUNITX(i) = w.WUNITX2(i);
    w.WUNITY(i) = w.WUNITY2(i);
    w.WAVEIBR(i) = w.WAVEIBR2(i);
  }
}
