// Creation of the coupling blocks and the set-up of the coupling from the first wave run.
#include "steering/steer_init.h"

#include <initializer_list>

#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

void WAVE_FLGRID_INIT(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD;
  if (w.WHGT.allocated())
    DIAG_PRINT_ERROR("The wave fields on the flow grid are set up twice", "  The wave coupling starts once per run");
  for (Array1<float>* a :
       {&w.WHGT, &w.WHGT1, &w.WHGT2, &w.WUNITX, &w.WUNITY, &w.WUNITX1, &w.WUNITY1, &w.WUNITX2, &w.WUNITY2, &w.WANG,
        &w.WAVESTRX, &w.WAVESTRY, &w.WAVESTRX1, &w.WAVESTRY1, &w.WAVESTRX2, &w.WAVESTRY2, &w.WAVEDISS, &w.WAVEDISS1,
        &w.WAVEDISS2, &w.WAVEIBR, &w.WAVEIBR1, &w.WAVEIBR2, &w.WORB, &w.WORBREP, &w.UEFF, &w.VEFF, &w.WETSTEER})
    a->allocate(nd, 0.0f);
  // Periods and the wave length start at 1, so that nothing divides by zero before the
  // first wave state arrives.
  for (Array1<float>* a : {&w.WLEN, &w.WPER, &w.WPER1, &w.WPER2}) a->allocate(nd, 1.0f);
  w.IJWAVCELL.allocate(2, nd, 0);
  w.COEFINTP_WAVFL.allocate(4, nd, 0.0f);
  // Cells under water at the start count as wetted for the first wave run.
  const float hd = m.flow.HDRY;
  for (int i = 1; i <= g.NCELLS; ++i)
    if (-g.ZB(i) > hd) w.WETSTEER(i) = 1.0f;
  w.SSR.allocate(nd, 0.0f);
}

void WAVE_WAVEGRID_INIT(Model& m) {
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  const int ni = m.steer.NI, nj = m.steer.NJ;
  w.XWAVE.allocate(ni, 0.0f);
  w.YWAVE.allocate(nj, 0.0f);
  w.DXWAV.allocate(ni, 0.0f);
  w.DYWAV.allocate(nj, 0.0f);
  for (Array2<float>* a : {&w.WHEIGHT, &w.WPERIOD, &w.WCOS, &w.WSIN, &w.WIBR, &w.WDISS, &w.WXRS1, &w.WYRS1})
    a->allocate(ni, nj, 0.0f);
}

void FLOW_WAVEGRID_INIT(Model& m) {
  FLOW_WAVEGRID_DEF& f = m.flwav;
  const int ni = m.steer.NI, nj = m.steer.NJ, nmax = m.geo.NMAXNODECELLS;
  for (Array2<float>* a : {&f.DEPWAVE, &f.HWAVE, &f.ETAWAVE, &f.UWAVE, &f.VWAVE}) a->allocate(ni, nj, 0.0f);
  f.IIFLCELL.allocate(0, nmax, 1, ni * nj, 0);
  f.COEFINTP_FLWAV.allocate(nmax, ni * nj, 0.0f);
}

void STEER_INIT(Model& m) {
  STEER_DEF& s = m.steer;
  const GLOBAL& wave = m.wave;
  s.FLWAV_CACHE_FILE = rtrim(m.tav.FLOWPATH) + "Intpcoef_flwav.bin";
  s.WAVFL_CACHE_FILE = rtrim(m.tav.WAVEPATH) + "Intpcoef_wavfl.bin";
  WAVE_FLGRID_INIT(m);

  s.NI = wave.NI;
  s.NJ = wave.NJ;
  s.NIJ = s.NI * s.NJ;
  WAVE_WAVEGRID_INIT(m);
  FLOW_WAVEGRID_INIT(m);
  FLOW_WAVEGRID_DEF& f = m.flwav;
  for (int j = 1; j <= s.NJ; ++j)
    for (int i = 1; i <= s.NI; ++i) f.DEPWAVE(i, j) = f.HWAVE(i, j) = wave.DEPIN(i, j);

  // The bed handed to the wave model can change only with sediment transport or
  // bathymetry updates.
  if (!m.sed.CALC_SEDIMENT_TRANSPORT && !m.geo.BATHYUPDATE) {
    s.FLWAV_ZB = 0;
  } else {
    if (s.FLWAV_ZB < 0) s.FLWAV_ZB = 1;
    // (A continued run's first wave run, on the flow's bed of the run continued, has
    // kept the depth file's bed.)
    if (s.FLWAV_ZB >= 1 && !f.DEPWAVE0.allocated()) f.DEPWAVE0 = f.DEPWAVE;
  }

  // Cell sizes and the centres from the origin corner.
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  for (int i = 1; i <= s.NI; ++i) w.DXWAV(i) = wave.DVARXX(i);
  for (int j = 1; j <= s.NJ; ++j) w.DYWAV(j) = wave.DVARYY(j);
  if (s.NI >= 1) w.XWAVE(1) = 0.5f * w.DXWAV(1);
  for (int i = 2; i <= s.NI; ++i) w.XWAVE(i) = w.XWAVE(i - 1) + 0.5f * (w.DXWAV(i - 1) + w.DXWAV(i));
  if (s.NJ >= 1) w.YWAVE(1) = 0.5f * w.DYWAV(1);
  for (int j = 2; j <= s.NJ; ++j) w.YWAVE(j) = w.YWAVE(j - 1) + 0.5f * (w.DYWAV(j - 1) + w.DYWAV(j));
  s.WAVE_AZIMUTH = wave.AZIMUTH;
  s.WAVE_X0 = wave.XORIGIN;
  s.WAVE_Y0 = wave.YORIGIN;

  // Scratch of the wave-grid smoothing and the mask of the wave-to-flow transfer.
  for (Array2<float>* a : {&s.VAL2, &s.VECX2, &s.VECY2}) a->allocate(s.NI, s.NJ, 0.0f);
  s.WAVE_MASK.allocate(s.NI, s.NJ, 1);
}

void STEER_CHECK_BED_METHOD(const Model& m) {
  if (m.steer.FLWAV_ZB != 3 || m.geo.BATHYUPDATE || !m.sed.CALC_SEDIMENT_TRANSPORT) return;
  DIAG_PRINT_ERROR("The flow-to-wave bed method 3 takes the bed of the bathymetry update datasets",
                   "  No bathymetry update dataset is given (card BATHYMETRY_UPDATE_DATASET)",
                   "  The method comes from the bed card (WAVE_BED_ELEVATION) or the sixth",
                   "  argument of the command line (bed_method)");
}

void FREEMEMORY_FL_WAV(Model& m) {
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  w.XWAVE.deallocate();
  w.YWAVE.deallocate();
  w.DXWAV.deallocate();
  w.DYWAV.deallocate();
}

namespace {

Array2<int>& usable_mask(Model& m) {
  STEER_DEF& s = m.steer;
  if (s.WAVE_MASK.size1() != s.NI || s.WAVE_MASK.size2() != s.NJ) s.WAVE_MASK.allocate(s.NI, s.NJ, 1);
  return s.WAVE_MASK;
}

}  // namespace

void INTERP_SCAL_WAVFL(Model& m, const Array2<float>& WAVE, Array1<float>& FLOW) {
  const int nd = m.geo.NCELLSD;
  INTERP_SCAL_CART2TEL(m.steer.NI, m.steer.NJ, WAVE, usable_mask(m), m.wavfl.IJWAVCELL, m.wavfl.COEFINTP_WAVFL, nd, nd,
                       FLOW, CONST_DEF::UNDEFINED, 1);
}

void INTERP_VEC_WAVFL(Model& m, const Array2<float>& WAVEX, const Array2<float>& WAVEY, Array1<float>& FLOWX,
                      Array1<float>& FLOWY) {
  const int nd = m.geo.NCELLSD;
  INTERP_VEC_CART2TEL(m.steer.NI, m.steer.NJ, WAVEX, WAVEY, usable_mask(m), m.wavfl.IJWAVCELL, m.wavfl.COEFINTP_WAVFL,
                      nd, nd, FLOWX, FLOWY, CONST_DEF::UNDEFINED, 1);
}
