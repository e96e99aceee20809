// Nested boundary input: a time step of the spectrum file may carry several spectra,
// each at a point of the parent model along the sea boundary. The wave run solves
// their mean; every sea-boundary cell keeps its own energy ratio WCC and direction
// offset DCD (in direction bins), interpolated from the spectra by inverse squared
// distance. The mean spectrum is then turned from the parent's frame into the grid's.
#include <cmath>

#include "model/model.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPEC = 8, UNIT_SPEC2 = 24;

float squared(float x) { return x * x; }

// The header of spectrum k of the step; false at the end of the file.
bool nested_header(Model& m, ListReader& rd, int k) {
  GLOBAL& w = m.wave;
  std::string text;
  w.HS13(k) = 0.0f;
  if (!rd.read_columns(text, 180)) return false;
  // Items the line leaves out keep their values.
  double stamp = w.TIMESTAMP;
  float wspd = w.WSPD, wdir = 0.0f, fp = w.FP, wlev = w.WLEV;
  FreeReader fr(text);
  const bool all = fr.read(stamp) && fr.read(wspd) && fr.read(wdir) && fr.read(fp) && fr.read(wlev) &&
                   fr.read(w.XC(k)) && fr.read(w.YC(k)) && fr.read(w.HS13(k));
  if (all) {
    if (stamp >= 1.0e8) {
      w.IDATE1 = static_cast<int>(std::trunc(stamp / 100000.0));
      w.IDATE2 = static_cast<int>(std::trunc(std::fmod(stamp, 100000.0)));
    } else {
      w.IDATE1 = 0;
      w.IDATE2 = std::max(static_cast<int>(std::trunc(stamp)), std::max(w.itms, w.iidate));
    }
  }
  w.WSPD = std::max(w.WSPD, wspd);
  w.FP = w.NPASS == 2 ? fp : std::min(w.FP, fp);
  w.WLEV = std::max(w.WLEV, wlev);
  return true;
}

// Weighted mean of the spectra's ratio and offset at a point of the boundary.
void boundary_cell(GLOBAL& w, int j, float x, float y) {
  const int n = w.NSPEC + 2;
  int near = 0;
  float sw = 0.0f, swc = 0.0f, swd = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const float d2 = squared(x - w.XC(k)) + squared(y - w.YC(k));
    if (d2 < 25.0f) {
      near = k;
    } else {
      sw += 1.0f / d2;
      swc += w.WC(k) / d2;
      swd += w.WCD(k) / d2;
    }
  }
  if (near > 0) {
    w.WCC(j) = w.WC(near);
    w.DCD(j) = w.WCD(near);
  } else {
    w.WCC(j) = swc / sw;
    w.DCD(j) = swd / sw;
  }
}

}  // namespace

bool WAVE_NESTED_SPECTRA(Model& m) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_in(w, w.NPASS == 2 && w.ISPEC2 == 1 ? UNIT_SPEC2 : UNIT_SPEC);
  // Spectrum 1, read with the record.
  float c = 0.0f, s = 0.0f;
  {
    float e = 0.0f, c1 = 0.0f, s1 = 0.0f;
    for (int k = 1; k <= w.ND; ++k)
      for (int f = 1; f <= w.NF; ++f) {
        e += w.DSFD(f, k);
        c1 += w.COSA(k) * w.DSFD(f, k);
        s1 += w.SINA(k) * w.DSFD(f, k);
      }
    w.WC(1) = e;
    w.WCD(1) = std::atan2(s1, c1);
    c = c1;
    s = s1;
  }
  for (int k = 2; k <= w.NSPEC; ++k) {
    if (!nested_header(m, rd, k)) {
      w.INPUT_ENDED = true;
      w.EOF_IN_RECORD = false;
      return false;
    }
    auto scratch = [&](int f, int d) -> float& { return w.WK2(1, f, d); };
    const int st = WAVE_READ_DENSITIES(rd, w.NF, w.NDIN, scratch);
    if (st > 0) wave_read_error(rd, "the spectral densities of a nested spectrum");
    if (st < 0) {
      w.INPUT_ENDED = true;
      w.EOF_IN_RECORD = true;
      return false;
    }
    if (w.FASTM == 2) WAVE_MERGE_BINS(w.NF, w.NDIN, w.ND, WAVE_INPUT_BIN_WIDTH(w) / w.DTH, scratch);
    float e = 0.0f, ck = 0.0f, sk = 0.0f;
    for (int d = 1; d <= w.ND; ++d)
      for (int f = 1; f <= w.NF; ++f) {
        const float v = w.WK2(1, f, d);
        w.DSFD(f, d) += v;
        e += v;
        ck += w.COSA(d) * v;
        sk += w.SINA(d) * v;
      }
    w.WC(k) = e;
    w.WCD(k) = std::atan2(sk, ck);
    c += ck;
    s += sk;
  }

  // The mean spectrum; each spectrum's energy and direction relative to it.
  const float n = static_cast<float>(w.NSPEC);
  const float thm = std::atan2(s, c);
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) w.DSFD(f, d) /= n;
  float wsum = 0.0f, h2 = 0.0f;
  for (int k = 1; k <= w.NSPEC; ++k) {
    wsum += w.WC(k);
    h2 += w.HS13(k) * w.HS13(k);
  }
  const float wmean = wsum / n;
  w.HSBND = std::sqrt(h2 / n);
  for (int k = 1; k <= w.NSPEC; ++k) {
    w.WCD(k) = (w.WCD(k) - thm) / w.DTH;
    w.WC(k) = wmean > 0.0f ? w.WC(k) / wmean : 1.0f;
  }

  // The two ends of the sea boundary take the nearest spectrum's values.
  const int e1 = w.NSPEC + 1, e2 = w.NSPEC + 2;
  w.XC(e1) = w.XORIGIN;
  w.YC(e1) = w.YORIGIN;
  w.XC(e2) = w.XORIGIN - w.GRID_LY * w.SINAZ;
  w.YC(e2) = w.YORIGIN + w.GRID_LY * w.COSAZ;
  for (int e : {e1, e2}) {
    w.WC(e) = w.WC(1);
    w.WCD(e) = w.WCD(1);
    float d = squared(w.XC(e) - w.XC(1)) + squared(w.YC(e) - w.YC(1));
    for (int k = 2; k <= w.NSPEC; ++k) {
      const float dk = squared(w.XC(e) - w.XC(k)) + squared(w.YC(e) - w.YC(k));
      if (dk < d) {
        w.WC(e) = w.WC(k);
        w.WCD(e) = w.WCD(k);
        d = dk;
      }
    }
  }

  // The cells of the sea boundary; in a second pass the far side of the grid, walked
  // from the corner opposite the origin.
  float along = 0.0f;
  if (w.NPASS == 2) {
    const float px = w.XORIGIN + w.GRID_LX * w.COSAZ - w.GRID_LY * w.SINAZ;
    const float py = w.YORIGIN + w.GRID_LX * w.SINAZ + w.GRID_LY * w.COSAZ;
    for (int j = 1; j <= w.NJ; ++j) {
      along = j == 1 ? w.DVARYY(w.NJ) / 2.0f : along + w.DVARYY(w.NJ + 2 - j);
      boundary_cell(w, j, px + along * w.SINAZ, py - along * w.COSAZ);
    }
  } else {
    for (int j = 1; j <= w.NJ; ++j) {
      along = j == 1 ? w.DVARYY(1) / 2.0f : along + w.DVARYY(j - 1);
      boundary_cell(w, j, w.XORIGIN - along * w.SINAZ, w.YORIGIN + along * w.COSAZ);
    }
  }
  return true;
}

void WAVE_NESTED_ROTATION(Model& m) {
  GLOBAL& w = m.wave;
  float a = w.ANGNEST - w.AZIMUTH;
  w.WDIR += a;
  if (a > 360.0f) a -= 360.0f;
  if (a < -360.0f) a += 360.0f;
  const int n = w.FASTM == 2 ? w.ND : w.NDIN;
  const float b = static_cast<float>(n + 1) * a / 180.0f;
  if (std::fabs(b) < 0.01f) return;
  wave_say(m, {" ", ld("Child Grid total rotation bin(s) =", static_cast<int>(std::lround(b))), " "});
  const int whole = static_cast<int>(std::trunc(b));
  const float r = b - static_cast<float>(whole);
  for (int f = 1; f <= w.NF; ++f) {
    if (whole != 0) {
      for (int k = 1; k <= w.ND; ++k) w.WK2(1, f, k) = 0.0f;
      for (int k = 1; k <= w.ND; ++k) w.WK2(1, f, std::min(std::max(k + whole, 1), w.ND)) += w.DSFD(f, k);
      for (int k = 1; k <= w.ND; ++k) w.DSFD(f, k) = w.WK2(1, f, k);
    }
    if (std::fabs(r) >= 0.01f) {
      if (r > 0.0f) {
        w.WK2(1, f, 1) = (1.0f - r) * w.DSFD(f, 1);
        for (int k = 2; k <= w.ND; ++k) w.WK2(1, f, k) = (1.0f - r) * w.DSFD(f, k) + r * w.DSFD(f, k - 1);
      } else {
        const float p = -r;
        for (int k = 1; k <= w.ND - 1; ++k) w.WK2(1, f, k) = (1.0f - p) * w.DSFD(f, k) + p * w.DSFD(f, k + 1);
        w.WK2(1, f, w.ND) = (1.0f - p) * w.DSFD(f, w.ND);
      }
      for (int k = 1; k <= w.ND; ++k) w.DSFD(f, k) = w.WK2(1, f, k);
    }
  }
}
