// The transfers between the flow cells and the wave grid at a steering time.
#include "steering/setwave.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "geospatial/bathy_update.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "roller/roller.h"
#include "schemes/computational.h"
#include "steering/smooth_flowgrid.h"
#include "steering/steer_init.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"
#include "waves/wave_orient.h"
#include "waves/wave_stokes.h"

namespace {

constexpr float FILL = CONST_DEF::UNDEFINED;

void to_wave(Model& m, const Array1<float>& flow, Array2<float>& wave, int option) {
  INTERP_SCAL_TEL2CART(m.geo.NCELLSD, flow, m.flow.IWET, m.steer.NI, m.steer.NJ, m.flwav.IIFLCELL,
                       m.flwav.COEFINTP_FLWAV, wave, FILL, option);
}

void fill_wave(Array2<float>& a, float v) { a.fill(v); }

}  // namespace

void SETWAVE(Model& m) {
  STEER_DEF& s = m.steer;
  FLOW_WAVEGRID_DEF& fw = m.flwav;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  FLOW_DEF& f = m.flow;
  GEO_DEF& g = m.geo;
  GLOBAL& wave = m.wave;
  const int ni = s.NI, nj = s.NJ, nd = g.NCELLSD;
  diag_write_screen({"", " Starting flow-to-wave interpolation"});

  // Wet fraction of the wave points from the wetting record.
  Array2<float> wet;
  wet.allocate(ni, nj, 1.0f);
  to_wave(m, w.WETSTEER, wet, 0);

  // Bed.
  Array1<float> var;
  switch (s.FLWAV_ZB) {
    case 1:
      fw.DEPWAVE = fw.DEPWAVE0;
      var.allocate(nd, 0.0f);
      for (int c = 1; c <= nd; ++c) var(c) = -g.ZB(c);
      to_wave(m, var, fw.DEPWAVE, 2);
      break;
    case 2:
      fill_wave(fw.DEPWAVE, 0.0f);
      var.allocate(nd, 0.0f);
      for (int c = 1; c <= nd; ++c) var(c) = g.ZB0(c) - g.ZB(c);
      to_wave(m, var, fw.DEPWAVE, 1);
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) fw.DEPWAVE(i, j) += fw.DEPWAVE0(i, j);
      break;
    case 3:
      fw.DEPWAVE = fw.DEPWAVE0;
      var.allocate(nd, 0.0f);
      GEO_BATHY_UPDATE(m, var, 1);
      to_wave(m, var, fw.DEPWAVE, 2);
      break;
    default:
      break;
  }

  // Water level.
  const float ginv = 1.0f / f.GRAV;
  switch (s.FLWAV_WSE) {
    case 0:
      DIAG_PRINT_MESSAGE("   wse(wave_time,wave_grid) = 0.0 m");
      fill_wave(fw.ETAWAVE, 0.0f);
      break;
    case 1:
      DIAG_PRINT_MESSAGE("   wse(wave_time,wave_grid) = wse(flow_time,flow_grid)");
      to_wave(m, f.P, fw.ETAWAVE, 3);
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) fw.ETAWAVE(i, j) *= ginv;
      break;
    case 2:
      fill_wave(fw.ETAWAVE, s.TIDE_WAVE_TIME);
      break;
    default: {
      DIAG_PRINT_MESSAGE("   wse(wave_time,wave_grid) = wse(flow_time,flow_grid)",
                         "            + tide(wave_time) - tide(flow_time)",
                         (ListDirected() << "   tide(flow_time) = " << s.TIDE_FLOW_TIME
                                         << "tide(wave_time) = " << s.TIDE_WAVE_TIME << " m")
                             .str());
      to_wave(m, f.P, fw.ETAWAVE, 3);
      const float dt = s.TIDE_WAVE_TIME - s.TIDE_FLOW_TIME;
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) fw.ETAWAVE(i, j) = fw.ETAWAVE(i, j) * ginv + dt;
      break;
    }
  }

  // Current, the wave-induced velocity taken off, on the wave grid's axes.
  if (s.FLWAV_VEL == 0) {
    DIAG_PRINT_MESSAGE("   vel(wave_time,wave_grid)=0.0");
    fill_wave(fw.UWAVE, 0.0f);
    fill_wave(fw.VWAVE, 0.0f);
  } else if (s.FLWAV_VEL == 1) {
    DIAG_PRINT_MESSAGE("   vel(wave_time,wave_grid)=vel(flow_time,flow_grid)");
    for (int c = 1; c <= nd; ++c) {
      w.UEFF(c) = f.U(c) - (f.US.allocated() ? f.US(c) : 0.0f);
      w.VEFF(c) = f.V(c) - (f.VS.allocated() ? f.VS(c) : 0.0f);
    }
    INTERP_VEC_TEL2CART(nd, w.UEFF, w.VEFF, f.IWET, ni, nj, fw.IIFLCELL, fw.COEFINTP_FLWAV, fw.UWAVE, fw.VWAVE, FILL,
                        1);
    const float a = (g.GRIDANGLE - s.WAVE_AZIMUTH) * CONST_DEF::DEG2RAD;
    const float ca = std::cos(a), sa = std::sin(a);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const float u = fw.UWAVE(i, j), v = fw.VWAVE(i, j);
        fw.UWAVE(i, j) = ca * u - sa * v;
        fw.VWAVE(i, j) = sa * u + ca * v;
      }
  }

  // Dry test and the wave model's inputs.
  const float hdry = f.HDRY;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float h = fw.DEPWAVE(i, j) + fw.ETAWAVE(i, j);
      if (h < hdry || wet(i, j) < 0.001f) {
        wet(i, j) = 0.0f;
        fw.ETAWAVE(i, j) = 0.0f;
        fw.HWAVE(i, j) = 1.0e-5f;
        fw.UWAVE(i, j) = fw.VWAVE(i, j) = 0.0f;
        wave.UIN(i, j) = wave.VIN(i, j) = wave.ETAIN(i, j) = 0.0f;
      } else {
        fw.HWAVE(i, j) = h;
        wave.UIN(i, j) = fw.UWAVE(i, j);
        wave.VIN(i, j) = fw.VWAVE(i, j);
        wave.ETAIN(i, j) = fw.ETAWAVE(i, j);
      }
      if (s.FLWAV_ZB > 0 && wet(i, j) > 0.95f) wave.DEPIN(i, j) = fw.DEPWAVE(i, j);
    }
  diag_write_screen({" Flow-to-wave interpolation complete", ""});
}

void CHECK_WAVE_VAR(int N1, int N2, Array2<float>& VAL, const std::string& NAME, int& IERR) {
  IERR = 0;
  for (int i = 1; i <= N1; ++i)
    for (int j = 1; j <= N2; ++j)
      if (std::isnan(VAL(i, j))) {
        IERR = -1;
        const std::string line = NAME + "(" + fmt_i(i, 5) + fmt_i(j, 5) + ")=" + fmt_f(VAL(i, j), 12, 5);
        diag_write_screen({line});
        diag_write_file({line});
        VAL(i, j) = 0.0f;
      }
}

void GETWAVE(Model& m) {
  STEER_DEF& s = m.steer;
  WAVE_WAVEGRID_DEF& ww = m.wavwav;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const GLOBAL& wave = m.wave;
  const FLOW_DEF& f = m.flow;
  const int ni = s.NI, nj = s.NJ;
  const int imod = wave.IORIG;

  // Progress lines.
  const double stamp = wave.TIMESTAMP;
  const int index = std::fabs(stamp) < static_cast<double>(INT_MAX) ? static_cast<int>(stamp) : wave.IDATE1;
  std::vector<std::string> lines = {" Starting wave-to-flow interpolation", "  imod=" + fmt_i(imod, 3),
                                    "  Wave index = " + fmt_i(index, 10)};
  if (index > 10000000) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, st = 0;
    INDEX2CALENDAR(index, y, mo, d, h, mi, se, st);
    lines.push_back("  Wave date = " + fmt_i(y, 4) + " " + fmt_i(mo, 2) + " " + fmt_i(d, 2) + " " + fmt_i(h, 2) +
                    " " + fmt_i(mi, 2) + " " + fmt_i(se, 2));
  }
  diag_write_screen(lines);

  // The results from the working grid of the run onto the wave grid. Every result is
  // read at the working cell of the wave point: the working grid is the wave grid
  // turned to the run's origin corner. The forcing comes on the working grid's axes
  // and is turned onto the wave grid's here, where the direction the run leaves
  // already stands, so that the Stokes correction and the roller, formed on the wave
  // grid's axes, add to it in the same axes whatever corner the run solved from. A
  // direction of -99.9 degrees marks a cell without a wave direction: no waves there.
  const float rho = f.RHOW;
  // The height is held apart from the working views of the run: it is read through the
  // working shape of the same storage.
  const int lead = WAVE_WORKING_COUNTS(imod, ni, nj).i + 1;
  const float* h13s = wave.H13S.data();
  const auto height = [&](const WaveCell& p) { return h13s[(p.i - 1) + static_cast<std::size_t>(p.j - 1) * lead]; };
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const WaveCell p = WAVE_WORKING_CELL(imod, ni, nj, i, j);
      WAVE_USER_VECTOR(imod, wave.WXRS(p.i, p.j), wave.WYRS(p.i, p.j), ww.WXRS1(i, j), ww.WYRS1(i, j));
      ww.WPERIOD(i, j) = std::max(wave.T13(p.i, p.j), 1.0f);
      const float dmn = wave.DMN(p.i, p.j);
      const bool no_direction = WAVE_IS_NO_DIRECTION(dmn);
      ww.WHEIGHT(i, j) = no_direction ? 0.0f : height(p);
      const float d = dmn * 0.017453292f;
      ww.WCOS(i, j) = no_direction ? 0.0f : std::cos(d);
      ww.WSIN(i, j) = no_direction ? 0.0f : std::sin(d);
      const float b = static_cast<float>(wave.IBR(p.i, p.j));
      ww.WIBR(i, j) = std::max(b, 0.0f);
      ww.WDISS(i, j) = -(wave.DISS(p.i, p.j) * rho * b);
    }

  if (f.WAVE_MASS_FLUX_ON) STOKES_STRESS(m);

  // Breaking indicator: breaking only where the dissipation exceeds the threshold;
  // each smoothing pass sees the dry points as breaking.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (ww.WDISS(i, j) <= s.WAVE_DISS_MIN) ww.WIBR(i, j) = 0.0f;
  for (int pass = 1; pass <= s.NSMOOTH_BREAK; ++pass) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        if (m.flwav.HWAVE(i, j) <= f.HDRY) ww.WIBR(i, j) = 1.0f;
    SMOOTH_WAVEGRID_SCAL(m, ww.WIBR, 1, 0);
  }
  if (s.NSMOOTH_DISS > 0) SMOOTH_WAVEGRID_SCAL(m, ww.WDISS, s.NSMOOTH_DISS, 0);
  if (s.NSMOOTH_STRESS > 0) SMOOTH_WAVEGRID_VEC(m, ww.WXRS1, ww.WYRS1, s.NSMOOTH_STRESS);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      ww.WXRS1(i, j) *= ww.WIBR(i, j);
      ww.WYRS1(i, j) *= ww.WIBR(i, j);
    }
  if (s.NSMOOTH_PERIOD > 0) SMOOTH_WAVEGRID_SCAL(m, ww.WPERIOD, s.NSMOOTH_PERIOD, 0);
  if (m.rol.ROL_ON) ROL_SOLVE(m);

  // Level 2 on the flow cells.
  INTERP_VEC_WAVFL(m, ww.WXRS1, ww.WYRS1, w.WAVESTRX2, w.WAVESTRY2);
  INTERP_SCAL_WAVFL(m, ww.WHEIGHT, w.WHGT2);
  INTERP_SCAL_WAVFL(m, ww.WPERIOD, w.WPER2);
  INTERP_VEC_WAVFL(m, ww.WCOS, ww.WSIN, w.WUNITX2, w.WUNITY2);
  INTERP_SCAL_WAVFL(m, ww.WIBR, w.WAVEIBR2);
  INTERP_SCAL_WAVFL(m, ww.WDISS, w.WAVEDISS2);
  const int n = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (w.WHGT2(i) < 0.0f) w.WHGT2(i) = 0.0f;
    if (w.WAVEIBR2(i) < 0.0f) w.WAVEIBR2(i) = 0.0f;
    if (w.WPER2(i) < 1.0f) w.WPER2(i) = 1.0f;
  }

  // Onto the flow grid's axes: forcing and direction both stand on the wave grid's.
  const float grids = m.geo.GRIDANGLE - s.WAVE_AZIMUTH;
  const int nd = m.geo.NCELLSD;
  ROTATE_VECTOR(nd, nd, grids, &w.WAVESTRX2(1), &w.WAVESTRY2(1));
  ROTATE_VECTOR(nd, nd, grids, &w.WUNITX2(1), &w.WUNITY2(1));
  diag_write_screen({" Wave-to-flow interpolation complete"});
}
