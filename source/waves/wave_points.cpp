// The point outputs of a pass: the nest spectra (units 13 and 14, or 30 in the second
// pass), the save-point spectra and heights (units 10 and 12) and the wave values on
// the regular point grid of "simgrid.dat" ("wave.pts", unit 25). Points are cells of
// the user's grid; their values are read at the working cell of the pass. A spectrum
// goes out in the input spectrum's bins: nfreqin records of ndirin values each.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPECOUT = 10, UNIT_SELHT = 12, UNIT_NEST = 13, UNIT_NST = 14, UNIT_WAVSPC = 30, UNIT_PTS = 25,
              UNIT_SIMGRID = 35;

// The densities at solved frequency f of point p in the input's direction bins: the
// solved bins themselves, or with regrouped directions (fast mode 2) each solved bin's
// density laid back over the input bins by the share of its arc each of them covers,
//   v(d) = sum_k SOP(k) |arc(d) & arc(k)| / dth_in,
// so that the energy of every solved bin stays in the directions it came from: the
// spectrum written integrates to the energy solved and keeps its mean direction.
void direction_values(const GLOBAL& w, int p, int f, std::vector<float>& v) {
  v.assign(static_cast<std::size_t>(w.NDIN), 0.0f);
  if (w.FASTM != 2) {
    for (int d = 1; d <= w.NDIN; ++d) v[static_cast<std::size_t>(d - 1)] = w.SOP(p, f, d);
    return;
  }
  const double din = WAVE_INPUT_BIN_WIDTH(w), ds = w.DTH;
  const double offset = static_cast<double>(w.halfpi) + (w.iview > 0 ? 0.5 * din : 0.0);
  for (int d = 1; d <= w.NDIN; ++d) {
    const double c = static_cast<double>(d) * din - offset, lo = c - 0.5 * din, hi = c + 0.5 * din;
    double sum = 0.0;
    for (int k = 1; k <= w.ND; ++k) {
      const double ck = w.DCM(k), a = std::max(lo, ck - 0.5 * ds), b = std::min(hi, ck + 0.5 * ds);
      if (b > a) sum += static_cast<double>(w.SOP(p, f, k)) * (b - a);
    }
    v[static_cast<std::size_t>(d - 1)] = static_cast<float>(sum / din);
  }
}

// The records of a spectrum, each written to every destination.
void write_spectrum(const GLOBAL& w, int p, const std::vector<TextOutFile*>& to) {
  WAVE_REMAP_SPECTRUM(w, p, [&](const std::vector<float>& v) {
    const std::vector<double> values(v.begin(), v.end());
    for (const std::string& line : fmt_repeat(values, 17, {'F', 8, 3, 1}))
      for (TextOutFile* f : to) f->line(line);
  });
}

// The mean flow rate per unit width over the window of up to 15 cells that ends at a
// save point along the working rows: from the current, or on structures and run-up
// cells from the wave height and period. A dry point, a window without water and any
// other point give 0.
float mean_flow_rate(const GLOBAL& w, int p, int q, const WaveCell& c) {
  bool structure = w.icur != 0;
  for (int n = 1; n <= w.NSTR2 && !structure; ++n) structure = w.ISTRUC2(n) == p && w.JSTRUC2(n) == q;
  for (int n = 1; n <= w.NSTR4 && !structure; ++n) structure = w.ISTRUC4(n) == p && w.JSTRUC4(n) == q;
  if (!structure || w.D1(c.i, c.j) <= 0.001f) return 0.0f;
  float sum = 0.0f;
  int cells = 0;
  for (int i = std::max(1, c.i - 14); i <= c.i; ++i) {
    const float d = w.D1(i, c.j);
    if (d < 0.01f) continue;
    if (w.icur > 0) {
      sum += std::sqrt(w.U1(i, c.j) * w.U1(i, c.j) + w.V1(i, c.j) * w.V1(i, c.j)) * d;
    } else {
      const float k = w.IBR(i, c.j) != 0 ? 2.2f : 0.18f;
      sum += k * std::pow(w.g, 0.55f) * std::pow(w.H13S(i, c.j), 1.45f) * std::pow(w.T13(i, c.j), 0.1f);
    }
    ++cells;
  }
  return cells > 0 ? sum / static_cast<float>(cells) : 0.0f;
}

// The point grid of "simgrid.dat": its corner, the counts and the spacing. A file that
// cannot be read as two records leaves "wave.pts" unwritten, with a warning.
struct PointGrid {
  float xs0 = 0.0f, ys0 = 0.0f, ds = 0.0f;
  int nx = 0, ny = 0;
};

bool read_point_grid(GLOBAL& w, PointGrid& g) {
  if (!wave_open_in(w, UNIT_SIMGRID, "simgrid.dat")) {
    DIAG_PRINT_WARNING("The point grid file cannot be read; no wave values on its points", "  File: simgrid.dat");
    return false;
  }
  ListReader& rd = wave_in(w, UNIT_SIMGRID);
  float unused = 0.0f;
  bool ok = rd.read(g.xs0, g.ys0, unused) && rd.read(g.nx, g.ny, g.ds);
  const int line = rd.last_line();
  wave_close_in(w, UNIT_SIMGRID);
  if (ok && (g.nx < 0 || g.ny < 0 || !std::isfinite(g.ds) || !std::isfinite(g.xs0) || !std::isfinite(g.ys0)))
    ok = false;
  if (!ok)
    DIAG_PRINT_WARNING("The point grid file does not hold its corner, counts and spacing; no wave values on its points",
                       "  File: simgrid.dat, line " + std::to_string(line));
  return ok;
}

}  // namespace

bool WAVE_POINT_INSIDE(const GLOBAL& w, int i, int j) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  return i >= 1 && i <= n.i && j >= 1 && j <= n.j;
}

std::string WAVE_ID_POINTS(int idate, int itime) {
  return idate <= 0 ? fmt_x(5) + fmt_i(itime, 8) : WAVE_ID_FORM_A(idate, itime);
}

void WAVE_REMAP_SPECTRUM(const GLOBAL& w, int p, const std::function<void(const std::vector<float>&)>& record) {
  std::vector<float> v, lo, hi;
  const float f1 = w.FCN(1), fn = w.FCN(w.NF), flast = w.FFCN(w.NFIN);
  for (int m = 1; m <= w.NFIN; ++m) {
    const float F = w.FFCN(m);
    if (F < f1) {
      v.assign(static_cast<std::size_t>(w.NDIN), 0.0f);
    } else if (F == f1) {
      direction_values(w, p, 1, v);
    } else if (F > fn) {
      direction_values(w, p, w.NF, v);
      const float t = (flast - F) / (flast - fn);
      for (float& x : v) x *= t;
    } else {
      int b = 0;
      for (int k = 1; k <= w.NF - 1 && b == 0; ++k)
        if (w.FCN(k) < F && F <= w.FCN(k + 1)) b = k;
      // A frequency that falls in no interval (not a number) gives a record of zeros,
      // so that every block keeps its nfreqin records.
      v.assign(static_cast<std::size_t>(w.NDIN), 0.0f);
      if (b > 0) {
        direction_values(w, p, b, lo);
        direction_values(w, p, b + 1, hi);
        const float dF = w.FCN(b + 1) - w.FCN(b);
        const float wl = (w.FCN(b + 1) - F) / dF, wu = (F - w.FCN(b)) / dF;
        for (std::size_t d = 0; d < v.size(); ++d) v[d] = wl * lo[d] + wu * hi[d];
      }
    }
    record(v);
  }
}

void WAVE_NEST_OUTPUT(Model& m) {
  GLOBAL& w = m.wave;
  std::vector<TextOutFile*> to;
  if (w.NPASS <= 1) {
    to.push_back(&WAVE_FIELD_UNIT(w, UNIT_NEST));
    if (w.NSTFLAG == 1) to.push_back(&WAVE_FIELD_UNIT(w, UNIT_NST));
  } else {
    to.push_back(&WAVE_FIELD_UNIT(w, UNIT_WAVSPC));
  }
  const float wd = w.IPRPW == 1 ? w.WDIR : w.WDIR / w.rad;
  for (int k = 1; k <= w.inest; ++k) {
    const int p = w.INEST(k), q = w.JNEST(k);
    if (!WAVE_POINT_INSIDE(w, p, q)) continue;
    const WaveCell n = WAVE_INPUT_COUNTS(w);
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
    float xl = 0.5f * w.DVARXX(p), yl = 0.5f * w.DVARYY(q);
    for (int i = 1; i < p; ++i) xl += w.DVARXX(i);
    for (int j = 1; j < q; ++j) yl += w.DVARYY(j);
    const float x = w.XORIGIN + xl * w.COSAZ - yl * w.SINAZ, y = w.YORIGIN + yl * w.COSAZ + xl * w.SINAZ;
    // A cell without waves (period 0) has no frequency.
    const float t = w.T13(c.i, c.j), fr = t > 0.0f ? 1.0f / t : 0.0f;
    const std::string head = WAVE_ID_POINTS(w.IDATE1, w.IDATE2) + fmt_f(w.WSPD, 8, 2) + fmt_f(wd, 8, 2) +
                             fmt_f(fr, 8, 4) + fmt_f(w.WLEV, 8, 2) + fmt_f(x, 15, 2) +
                             fmt_f(y, 15, 2) + fmt_f(w.H13(c.i, c.j), 8, 3);
    for (TextOutFile* f : to) f->line(head);
    write_spectrum(w, std::abs(w.kout) + k, to);
  }
}

void WAVE_SAVE_POINT_OUTPUT(Model& m) {
  GLOBAL& w = m.wave;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  const std::string id = WAVE_ID_POINTS(w.IDATE1, w.IDATE2);
  for (int k = 1; k <= std::abs(w.kout); ++k) {
    const int p = w.IJSP(1, k), q = w.IJSP(2, k);
    if (!WAVE_POINT_INSIDE(w, p, q)) continue;
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
    const int i = c.i, j = c.j;
    if (w.kout > 0) {
      TextOutFile& f = WAVE_FIELD_UNIT(w, UNIT_SPECOUT);
      f.line(id + fmt_i(p, 5) + fmt_i(q, 5) + fmt_i(90 * w.IORIG, 5) + fmt_f(w.H13S(i, j), 8, 3));
      write_spectrum(w, k, {&f});
    }
    const std::string x1 = fmt_x(1);
    WAVE_FIELD_UNIT(w, UNIT_SELHT)
        .line(id + x1 + fmt_i(p, 4) + x1 + fmt_i(q, 4) + fmt_f(w.H13S(i, j), 7, 3) + fmt_f(w.T13(i, j), 6, 2) +
              fmt_f(w.DMN(i, j), 7, 1) + x1 + fmt_f(w.SW13(i, j), 7, 2) + fmt_f(w.TW13(i, j), 6, 2) +
              fmt_f(w.DW13(i, j), 7, 1) + x1 + fmt_f(w.SA13(i, j), 7, 2) + fmt_f(w.TA13(i, j), 6, 2) +
              fmt_f(w.DA13(i, j), 7, 1) + fmt_i(w.IBR(i, j), 6) + fmt_f(w.DSSS(i, j), 7, 3) +
              fmt_f(mean_flow_rate(w, p, q, c), 7, 2));
  }
}

void WAVE_POINT_GRID_OUTPUT(Model& m) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;
  // Cell centres from the grid origin along the grid axes.
  std::vector<float> gx(static_cast<std::size_t>(ni) + 1), gy(static_cast<std::size_t>(nj) + 1);
  gx[1] = 0.5f * w.DVARX(1);
  for (int i = 1; i < ni; ++i) gx[i + 1] = gx[i] + 0.5f * (w.DVARX(i) + w.DVARX(i + 1));
  gy[1] = 0.5f * w.DVARY(1);
  for (int j = 1; j < nj; ++j) gy[j + 1] = gy[j] + 0.5f * (w.DVARY(j) + w.DVARY(j + 1));
  if (!file_exists("simgrid.dat")) return;
  PointGrid g;
  if (!read_point_grid(w, g) || w.NPASS == 1) return;

  if (!wave_out_open(w, UNIT_PTS)) wave_open_out(m, UNIT_PTS, "wave.pts", TextOutFile::CREATE, 0);
  TextOutFile& f = wave_out(w, UNIT_PTS);
  f.line(WAVE_ID_FORM_A(w.IDATE1, w.IDATE2));
  const float r = w.rad, a = -w.AZIMUTH * r, ca = std::cos(a), sa = std::sin(a);
  for (int ix = 1; ix <= g.nx; ++ix)
    for (int iy = 1; iy <= g.ny; ++iy) {
      const float x = g.xs0 + (static_cast<float>(ix) - 0.5f) * g.ds;
      const float y = g.ys0 + (static_cast<float>(iy) - 0.5f) * g.ds;
      const float dx = x - w.XORIGIN, dy = y - w.YORIGIN;
      const float xr = dx * ca - dy * sa, yr = dx * sa + dy * ca;
      // The four cell centres around the point; off the centres, the last cell four times.
      int i0 = ni, j0 = nj, i1 = ni, j1 = nj;
      bool found = false;
      for (int jj = 1; jj <= nj - 1 && !found; ++jj)
        for (int ii = 1; ii <= ni - 1 && !found; ++ii)
          if ((xr - gx[ii]) * (xr - gx[ii + 1]) <= 0.0f && (yr - gy[jj]) * (yr - gy[jj + 1]) <= 0.0f) {
            i0 = ii, i1 = ii + 1, j0 = jj, j1 = jj + 1;
            found = true;
          }
      // Each corner weighs by the area between the point and the opposite corner; a
      // dry or calm corner weighs nothing.
      struct Corner {
        int i, j, io, jo;
      };
      float sw = 0.0f, sh = 0.0f, st = 0.0f, ss = 0.0f, sc = 0.0f;
      for (const Corner& k : {Corner{i0, j0, i1, j1}, Corner{i0, j1, i1, j0}, Corner{i1, j0, i0, j1},
                              Corner{i1, j1, i0, j0}}) {
        const float h = w.H13S(k.i, k.j), t = w.T13(k.i, k.j);
        if (h < 0.001f && t < 1.01f) continue;
        const float wt = std::fabs((xr - gx[k.io]) * (yr - gy[k.jo]));
        const float th = (w.DMN(k.i, k.j) + w.AZIMUTH) * r;
        sw += wt;
        sh += wt * h;
        st += wt * t;
        ss += wt * h * std::sin(th);
        sc += wt * h * std::cos(th);
      }
      float h = 0.0f, t = 1.0f, d = 0.0f;
      if (sw > 0.01f) {
        h = sh / sw;
        t = st / sw;
        d = std::atan2(ss, sc) / r;
      }
      f.line(fmt_f(x, 12, 3) + fmt_f(y, 12, 3) + fmt_f(h, 7, 2) + fmt_f(t, 7, 1) + fmt_f(d, 7, 1));
    }
}
