// Routines every sediment step shares: the cell totals and the total-load transport
// vector, the rescaling of the concentrations after a change of depth, the
// wave-induced transport and its bed exchange, the orbital velocity of constant waves,
// the cell dump, the step statistics and the sediment balance.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sediment.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float PI_SP = 3.1415927f;

}  // namespace

int SED_CELL_ID(const Model& m, int i) {
  const GEO_DEF& g = m.geo;
  if (g.IGRIDTYPE != GRID_MESH && g.MAPID.size() >= i) return g.MAPID(i);
  return i;
}

SED_CELL_TOTALS SED_CELL_TOTAL(const Model& m, int i) {
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int N = s.NSED;
  float ct = 0.0f, cts = 0.0f, rc = 0.0f, gx = 0.0f, gy = 0.0f, qb = 0.0f;
  for (int k = 1; k <= N; ++k) {
    ct += s.CTK(i, k);
    cts += s.CTKSTAR(i, k);
    rc += s.RSK(i, k) * s.CTK(i, k);
    gx += s.RSK(i, k) * s.DCTKX(i, k);
    gy += s.RSK(i, k) * s.DCTKY(i, k);
    qb += s.QBK(i, k);
  }
  SED_CELL_TOTALS t;
  t.CT = ct;
  t.CTSTAR = cts;
  t.RS = rc / std::max(ct, 1.0e-15f);
  // The suspended load carried and diffused (Schmidt number), less the bed-slope share
  // of the bed load.
  const float K = f.H(i) * f.VIS(i) * (1.0f / s.SCHMIDT_NUMBER);
  t.QTX = f.U(i) * f.H(i) * ct - K * gx - g.DZBX(i) * s.SLOPE_COEFFICIENT * qb;
  t.QTY = f.V(i) * f.H(i) * ct - K * gy - g.DZBY(i) * s.SLOPE_COEFFICIENT * qb;
  // The wave-induced transport along the waves.
  if (s.WAVE_INDUCED_SED_TRANS && s.QWS.allocated() && m.wavfl.WUNITX.allocated()) {
    float qw = 0.0f;
    for (int k = 1; k <= N; ++k) qw += s.QWS(i, k);
    t.QTX += qw * m.wavfl.WUNITX(i);
    t.QTY += qw * m.wavfl.WUNITY(i);
  }
  // None at a dry cell.
  const float w = static_cast<float>(f.IWET(i));
  t.QTX *= w;
  t.QTY *= w;
  return t;
}

void SED_TOTAL(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const SED_CELL_TOTALS t = SED_CELL_TOTAL(m, i);
    s.CT(i) = t.CT;
    s.CTSTAR(i) = t.CTSTAR;
    s.RS(i) = t.RS;
    s.QTX(i) = t.QTX;
    s.QTY(i) = t.QTY;
  }
}

void SED_CONCDEPTHCHANGE(Model& m) {
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, N = s.NSED;
  const float hdry = f.HDRY, ginv = f.GRAVINV;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const float hold = f.H(i);
    f.H(i) = std::max(hdry, f.P(i) * ginv - g.ZB(i));
    if (f.H(i) > 2.0f * hdry && hold > 2.0f * hdry)
      for (int k = 1; k <= N; ++k) s.CTK(i, k) = s.CTK(i, k) * hold / f.H(i);
  }
}

void SED_WAVE(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const Array2<float>& fintp = m.interp.FINTP;
  const int n = g.NCELLS, N = s.NSED;

  // Bed-slope transport off: no exchange of this step yet.
  if (!s.BEDSLOPE_ON)
    for (int k = 1; k <= N; ++k)
      for (int i = 1; i <= n; ++i) s.SB(i, k) = 0.0f;

  // Transport of each class: the potential times the class's share of the mixing layer.
  for (int k = 1; k <= N; ++k)
    for (int i = 1; i <= n; ++i) s.QWS(i, k) = s.PBK(i, k, 1) * s.QWSP(i, k);

  // Face factors: the wave direction on the face across its length; nothing through a
  // face touching a dry cell.
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      float wx = w.WUNITX(i), wy = w.WUNITY(i);
      if (nb >= 1 && nb <= n) {
        const float a = fintp(k, i);
        wx = (1.0f - a) * w.WUNITX(i) + a * w.WUNITX(nb);
        wy = (1.0f - a) * w.WUNITY(i) + a * w.WUNITY(nb);
      }
      const float wet = nb >= 1 ? static_cast<float>(f.IWET(i) * f.IWET(nb)) : 0.0f;
      f.ACOEF(k, i) = wet * g.DS(k, i) * (g.FNX(k, i) * wx + g.FNY(k, i) * wy);
    }

  // The ghost cells of the open boundaries carry their cells' transport.
  for (int b = 1; b <= m.bnd.NBNDSTR; ++b) {
    const BND_STR_RECORD& str = m.bnd.BND_STR(b);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const int c = str.CELLS(j), gh = g.CELL2CELL(str.FACES(j), c);
      for (int k = 1; k <= N; ++k) s.QWS(gh, k) = s.QWS(c, k);
    }
  }

  // A bed at its hard bottom passes nothing to a lower neighbour or to one at its own
  // hard bottom, either way.
  for (int j = 1; j <= s.NHARD; ++j) {
    const int i = s.IDHARD(j);
    if (g.ZB(i) > s.HARDZB(i)) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb < 1) continue;
      if (g.ZB(nb) <= s.HARDZB(nb) || g.ZB(i) > g.ZB(nb)) {
        f.ACOEF(k, i) = 0.0f;
        f.ACOEF(g.LLEC2LLEC(k, i), nb) = 0.0f;
      }
    }
  }

  // Export of each cell per unit area, upwind on the face factor. SB counts towards
  // the bed: the export E leaves it. The export of each cell (kg/s) is kept for the
  // balance: over a set of cells its sum is what leaves the set.
  const bool keep_out = s.QWSOUT.size1() >= n && s.QWSOUT.size2() >= N;
  for (int k = 1; k <= N; ++k)
    for (int i = 1; i <= n; ++i) {
      float out = 0.0f, in = 0.0f;
      for (int j = 1; j <= g.NCFACE(i); ++j) {
        const float a = f.ACOEF(j, i);
        out += std::max(a, 0.0f);
        in += std::min(a, 0.0f) * s.QWS(g.CELL2CELL(j, i), k);
      }
      const float E = (out * s.QWS(i, k) + in) / g.AREAP(i);
      s.SB(i, k) -= E;
      if (keep_out) s.QWSOUT(i, k) = out * s.QWS(i, k) + in;
      if (s.SB(i, k) > 50.0f) {
        ListDirected a;
        a << "acoef(k,i) ";
        for (int j = 1; j <= g.NCFACE(i); ++j) a << f.ACOEF(j, i);
        ListDirected p, q, c, cs;
        p << "pbk(i,ks,1)" << s.PBK(i, k, 1);
        q << "Qws(i,ks)" << s.QWS(i, k);
        c << "Ctk(i,ks)" << s.CTK(i, k);
        cs << "Ctkstar(i,ks)" << s.CTKSTAR(i, k);
        diag_write_screen({a.str(), p.str(), q.str(), c.str(), cs.str()});
      }
    }
}

void UPDATE_CONST_WAVE(Model& m) {
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const FLOW_DEF& f = m.flow;
  const float g = f.GRAV, T = m.steer.CONST_WAVE_PERIOD, Hc = m.steer.CONST_WAVE_HEIGHT;
  const int n = m.geo.NCELLS;
  if (!w.WORB.allocated()) w.WORB.allocate(m.geo.NCELLSD, 0.0f);
  const float L0 = 0.5f * g * T * T / PI_SP + 1.0e-15f;
  for (int i = 1; i <= n; ++i) {
    w.WORB(i) = 0.0f;
    if (!(Hc > 0.0f)) continue;
    const float h = f.H(i);
    const float L = L0 * std::pow(std::tanh(std::pow(2.0f * PI_SP * h / L0, 0.75f)), 0.66667f);
    const float kh = L > 0.0f ? std::min(2.0f * PI_SP * h / L, 20.0f) : 20.0f;
    if (Hc <= 0.78f * h) w.WORB(i) = PI_SP * Hc / (T * std::sinh(kh));
    else w.WORB(i) = 2.4504423f * h / (T * std::sinh(kh));
  }
}

void PRINT_SEDVAR(Model& m, int i, int ks) {
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  std::vector<std::string> l{""};
  auto rec = [&](const char* label, float v) {
    ListDirected r;
    r << label << v;
    l.push_back(r.str());
  };
  {
    ListDirected r;
    r << "id =" << SED_CELL_ID(m, i) << "ks =" << ks;
    l.push_back(r.str());
  }
  if (g.IGRIDTYPE == GRID_CARTESIAN && g.ICOL.size() >= i && g.IROW.size() >= i) {
    ListDirected r;
    r << " Column =" << g.ICOL(i) << " Row =" << g.IROW(i);
    l.push_back(r.str());
  }
  rec("Ctk1(i,ks) =", s.CTK1(i, ks));
  rec("Ctk(i,ks) =", s.CTK(i, ks));
  rec("Ctkstar(i,ks) =", s.CTKSTAR(i, ks));
  rec("CtstarP(i,ks) =", s.CTSTARP(i, ks));
  rec("pbk(i,ks,1) =", s.PBK(i, ks, 1));
  rec("Sb(i,ks) =", s.SB(i, ks));
  rec("alphat(i) =", s.ALPHAT(i));
  rec("su(i) =", f.SU(i));
  rec("sp(i) =", f.SP(i));
  rec("h(i) =", f.H(i));
  rec("eta(i) =", f.ETA(i));
  rec("zb(i) =", g.ZB(i));
  rec("dzb(i) =", s.DZB(i));
  rec("uv(i) =", f.UV(i));
  rec("u(i) =", f.U(i));
  rec("v(i) =", f.V(i));
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    auto wave = [&](const char* label, const Array1<float>& a) { rec(label, a.size() >= i ? a(i) : 0.0f); };
    wave("Whgt(i) =", w.WHGT);
    wave("Worb(i) ", w.WORB);
    wave("Worbrep(i) =", w.WORBREP);
    wave("Wang(i) =", w.WANG);
    wave("Wper(i) =", w.WPER);
    wave("Wlen(i) =", w.WLEN);
  }
  DiagFileHold hold;
  diag_write_screen(l);
  diag_write_file(l);
}

namespace {

// The largest of the keys offered, with its value and cell; among equal keys the
// lowest cell. Only keys above 0 count.
struct LargestOffer {
  float key = 0.0f, value = 0.0f;
  int cell = 0;  // none
  void offer(float k, float v, int i) {
    if (k > key) key = k, value = v, cell = i;
  }
  void merge(const LargestOffer& o) {
    if (o.cell != 0 && (o.key > key || (o.key == key && (cell == 0 || o.cell < cell)))) *this = o;
  }
};

}  // namespace

void SED_STEP_STAT(Model& m) {
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS, N = s.NSED;
  if (N <= 1) return;
  // Largest total concentration, largest bed change by magnitude (sign kept) and largest
  // change of a mixing-layer fraction over the step, over the wet cells; the lowest cell
  // wins a tie, cell 1 stands for none. Each thread scans its cells in order, then the
  // threads' results merge.
  LargestOffer ct, dz, dpb;
#pragma omp parallel
  {
    LargestOffer lct, ldz, ldpb;
#pragma omp for schedule(static) nowait
    for (int i = 1; i <= n; ++i) {
      if (f.IWET(i) != 1) continue;
      lct.offer(s.CT(i), s.CT(i), i);
      ldz.offer(std::fabs(s.DZB(i)), s.DZB(i), i);
      for (int k = 1; k <= N; ++k) {
        const float d = s.PBK1(i, k) - s.PBK(i, k, 1);
        ldpb.offer(std::fabs(d), d, i);
      }
    }
#pragma omp critical(sed_step_stat)
    {
      ct.merge(lct);
      dz.merge(ldz);
      dpb.merge(ldpb);
    }
  }
  const int ict = ct.cell != 0 ? ct.cell : 1, idz = dz.cell != 0 ? dz.cell : 1, ipb = dpb.cell != 0 ? dpb.cell : 1;
  auto item = [&](const char* name, int i, float v) {
    return std::string(name) + fmt_i(SED_CELL_ID(m, i), 6) + ")=" + fmt_f(v, 9, 5);
  };
  diag_write_line(item("   Ct(", ict, ct.value) + item(", dzb(", idz, dz.value) + item(", dpbk(", ipb, dpb.value));
}

void SED_BALANCE_CLEAR(Model& m) {
  SED_DEF& s = m.sed;
  for (int k = 0; k <= s.NSED; ++k) {
    s.SEDVOLCUR(k) = SEDVOL_RECORD{};
    s.SEDVOLNET(k) = SEDVOL_RECORD{};
  }
}

void SED_BALANCE_BEDS(Model& m, const std::function<bool(int)>& counted) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int N = s.NSED;
  // Sums in double precision, so that a large grid keeps the resolution of its cells.
  struct Bed {
    double vol = 0.0, ero = 0.0, dep = 0.0;
    void add(double v) {
      vol += v;
      if (v > 0.0) dep += v;
      else ero += v;
    }
  };
  auto store = [](SEDVOL_RECORD& r, const Bed& b) {
    r.BEDVOL = static_cast<float>(b.vol);
    r.EROSION = static_cast<float>(b.ero);
    r.DEPOSITION = static_cast<float>(b.dep);
  };
  // The bed against the start of the run, from the level with its remainder.
  Bed net;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (counted && !counted(i)) continue;
    const double a = (1.0 - s.SEDIMENT_POROSITY) * g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i);
    net.add((SED_BED_LEVEL(m, i) - static_cast<double>(g.ZB0(i))) * a);
  }
  store(s.SEDVOLNET(0), net);
  // The change of the step, all classes (k = 0) and each class.
  for (int k = 0; k <= N; ++k) {
    Bed cur;
    for (int i = 1; i <= g.NCELLS; ++i) {
      if (counted && !counted(i)) continue;
      const float a = (1.0f - s.SEDIMENT_POROSITY) * g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i);
      for (int c = k == 0 ? 1 : k; c <= (k == 0 ? N : k); ++c) cur.add((N > 1 ? s.DZBK(i, c) : s.DZB(i)) * a);
    }
    store(s.SEDVOLCUR(k), cur);
  }
}

void SED_BALANCE(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, N = s.NSED;
  const float rrho = 1.0f / s.SEDIMENT_DENSITY;
  const bool three = m.time.TIME_ORDER == 2 && s.CTK2.allocated() && s.BTK2.allocated() && f.H2.allocated();
  Array1<SEDVOL_RECORD>& cur = s.SEDVOLCUR;
  Array1<SEDVOL_RECORD>& net = s.SEDVOLNET;
  SED_BALANCE_CLEAR(m);

  // Bed against the start of the run and over the step; suspended sediment.
  SED_BALANCE_BEDS(m, {});
  // The water of a wet cell holds its content; a cell that wets in the step starts from
  // none, and one that dries lays what it held on its bed.
  const bool held_known = f.IWET1.size() >= n;
  for (int i = 1; i <= n; ++i) {
    const float a = g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i) * rrho;
    const float w = static_cast<float>(f.IWET(i)) * a;
    const float w1 = held_known ? static_cast<float>(f.IWET1(i)) * a : w;
    for (int k = 1; k <= N; ++k) {
      const float now = f.H(i) * s.CTK(i, k) / s.BTK(i, k), old1 = f.H1(i) * s.CTK1(i, k) / s.BTK1(i, k);
      float d = 0.0f;
      if (!three || w == 0.0f)
        d = w * now - w1 * old1;
      else
        d = w * f.THETA_NEW * now -
            w1 * (f.THETA_OLD1 * old1 - f.THETA_OLD2 * f.H2(i) * s.CTK2(i, k) / s.BTK2(i, k));
      cur(0).STORAGE += d;
      cur(k).STORAGE += d;
      net(0).STORAGE += w * now;
    }
  }

  // Out through the open boundaries: what the class equations carried through the open
  // faces (advection, and diffusion where water comes in), and the wave-induced
  // transport out of the model's cells.
  const double dt = m.time.STEP_DT_SP;
  double all = 0.0;
  for (int k = 1; k <= N; ++k) {
    const double rate = (s.SEDOUTRATE.size() >= k ? s.SEDOUTRATE(k) : 0.0) + SED_WAVE_EXPORT(m, k, {});
    cur(k).EFFLUX = static_cast<float>(rate * dt * rrho);
    all += rate;
  }
  cur(0).EFFLUX = static_cast<float>(all * dt * rrho);
  SED_BALANCE_REPORT(m);
}

float SED_DREDGE_EXPORT(const Model& m) {
  const DREDGE_DEF& d = m.dredge;
  if (!d.DREDGING) return 0.0f;
  double excess = 0.0;
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) excess += d.DREDGE_OPERATIONS(k).TOTAL_EXCESS_VOL;
  return static_cast<float>(excess * (1.0 - m.sed.SEDIMENT_POROSITY));
}

double SED_WAVE_EXPORT(const Model& m, int k, const std::function<bool(int)>& counted) {
  const SED_DEF& s = m.sed;
  if (!s.WAVE_INDUCED_SED_TRANS || s.QWSOUT.size2() < k) return 0.0;
  double out = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (!counted || counted(i)) out += s.QWSOUT(i, k);
  return out;
}

void SED_BALANCE_REPORT(Model& m) {
  SED_DEF& s = m.sed;
  const int N = s.NSED;
  const float M = std::max(s.MORPH_ACCEL_FACTOR, 1.0f);
  Array1<SEDVOL_RECORD>& cur = s.SEDVOLCUR;
  Array1<SEDVOL_RECORD>& cum = s.SEDVOLCUM;
  Array1<SEDVOL_RECORD>& net = s.SEDVOLNET;
  for (int k = 0; k <= N; ++k) {
    cum(k).EFFLUX += cur(k).EFFLUX;
    cum(k).STORAGE += cur(k).STORAGE;
    cum(k).BEDVOL += cur(k).BEDVOL;
    cum(k).EROSION += cur(k).EROSION;
    cum(k).DEPOSITION += cur(k).DEPOSITION;
  }
  auto close = [&](SEDVOL_RECORD& r, float efflux) {
    r.BALANCE = r.BEDVOL / M + efflux + r.STORAGE;
    r.GROSS = r.DEPOSITION - r.EROSION + std::fabs(r.STORAGE) + std::fabs(efflux);
    r.ERRPCT = 100.0f * r.BALANCE / std::max(r.GROSS, 1.0e-25f);
  };
  for (int k = 0; k <= N; ++k) {
    close(cur(k), cur(k).EFFLUX);
    close(cum(k), cum(k).EFFLUX);
  }
  // The net record compares the bed with its start, so it holds what dredging did as
  // well: the material dredged and not placed (its excess) left the model, and the
  // dredging's bed change, -excess, is not accelerated. Its efflux is the run's efflux
  // with that material.
  const float dredged = SED_DREDGE_EXPORT(m);
  const float net_efflux = cum(0).EFFLUX + dredged;
  close(net(0), net_efflux);
  if (dredged != 0.0f) {
    SEDVOL_RECORD& t = net(0);
    t.BALANCE = (t.BEDVOL + dredged) / M - dredged + net_efflux + t.STORAGE;
    t.ERRPCT = 100.0f * t.BALANCE / std::max(t.GROSS, 1.0e-25f);
  }

  // The table.
  auto values = [](float a, float b, float c, float d, float e, float p) {
    std::string r;
    for (float v : {a, b, c, d, e, p}) r += " " + fmt_es(v, 9, 2, 2);
    return r;
  };
  auto row = [&](const std::string& label, const SEDVOL_RECORD& r) {
    return label + values(r.STORAGE, r.EFFLUX, r.EROSION, r.DEPOSITION, r.BALANCE, r.ERRPCT);
  };
  std::vector<std::string> l{" Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)",
                             "                 Storage, Net Efflux, Erosion, Deposition, Balance, % Error "};
  l.push_back(row(" Current       ", cur(0)));
  if (N > 1)
    for (int k = 1; k <= N; ++k) l.push_back(row(" Current_" + fmt_i(k, 2, 2) + "    ", cur(k)));
  l.push_back(row(" Cumulative    ", cum(0)));
  if (N > 1)
    for (int k = 1; k <= N; ++k) l.push_back(row(" Cummulative_" + fmt_i(k, 2, 2), cum(k)));
  const SEDVOL_RECORD& t = net(0);
  l.push_back(" Net           " + values(t.STORAGE, net_efflux, t.EROSION, t.DEPOSITION, t.BALANCE, t.ERRPCT));
  DiagFileHold hold;
  diag_write_screen(l);
  diag_write_file(l);
}
