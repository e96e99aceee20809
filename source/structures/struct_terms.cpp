// Terms of the structures in the implicit flow equations, and their hooks in the face
// velocities, the eddy viscosity and the ponding mark.
//
// Continuity (STRUCT_PP): the discharge q L of a gate or weir cell of method 1 (a dry
// cell) leaves its bay-side neighbour and enters its sea-side one; a culvert takes
// Q + a PP(bay end) + b PP(sea end) from its bay end to its sea end; a wet rubble-mound
// cell stores water in its pores only. Momentum (STRUCT_UV): the neighbours of a
// method-1 cell lose their coupling to it and the downstream one receives the jet;
// method-2 cells and their bay and sea neighbours feel a Manning friction with the
// structure's coefficient; a culvert's outflow end receives its jet; rubble-mound cells
// keep only the time derivative and the surface slope, with a Forchheimer drag.
// Transported scalars (STRUCT_SAL, STRUCT_SCALAR): the water a structure delivers brings
// the salinity (temperature) of the side it comes from into the cell it enters; the
// side it leaves needs no term, the scalar's storage being the old depth's with
// continuity substituted.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "structures/structures.h"

namespace {

constexpr float PI_SP = 3.1415927f;
constexpr float MANNING_DEPTH_EXP = 0.33333f;

// Calls f(j, c) for every open cell entry of the method-`meth` tide gates and every cell
// entry of the method-`meth` weirs, with the structure's bay and sea codes, its
// discharge per unit width, derivatives and coefficients.
struct LineCell {
  int c, bay, sea;
  float q, dup, ddown, coef1, coef2, clat;
};
template <class F>
void for_line_cells(const STRUCT_DEF& s, int meth, F&& f) {
  for (int i = 1; i <= s.NUMTIDEGATE; ++i) {
    if (s.METHTIDEGATE(i) != meth) continue;
    for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j)
      if (s.OPENTIDEGATE(j) == 1)
        f(LineCell{s.IDTIDEGATE(j), s.ORIENTTGBAY(i), s.ORIENTTGSEA(i), s.QTIDEGATE(j), s.DQTGDZUP(j),
                   s.DQTGDZDOWN(j), s.COEFTIDEGATE(i, 1), s.COEFTIDEGATE(i, 2), s.COEFTGLATERAL(j)});
  }
  for (int i = 1; i <= s.NUMWEIR; ++i) {
    if (s.METHWEIR(i) != meth) continue;
    for (int j = s.NWEIR(i - 1) + 1; j <= s.NWEIR(i); ++j)
      f(LineCell{s.IDWEIR(j), s.ORIENTWEIRBAY(i), s.ORIENTWEIRSEA(i), s.QWEIR(j), s.DQWEIRDZUP(j),
                 s.DQWEIRDZDOWN(j), s.COEFWEIR(i, 1), s.COEFWEIR(i, 2), s.COEFWEIRLATERAL(j)});
  }
}

// True when cell c is one of the cells of rubble mound r.
bool in_mound(const STRUCT_DEF& s, int r, int c) {
  for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j)
    if (s.IDRUBMOUND(j) == c) return true;
  return false;
}

}  // namespace

// ---- Pressure correction ---------------------------------------------------------------

void STRUCT_PP(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float grav = f.GRAV;

  // Gates and weirs of method 1: out of the bay-side neighbour, into the sea-side one;
  // each side's diagonal takes the derivative by its own level.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      const float L = g.DS(k, x.c);
      if (d == x.bay) {
        f.SU(nb) -= x.q * L;
        f.SP(nb) -= std::fabs(x.q < 0.0f ? x.ddown : x.dup) * L / grav;
      } else if (d == x.sea) {
        f.SU(nb) += x.q * L;
        f.SP(nb) -= std::fabs(x.q > 0.0f ? x.ddown : x.dup) * L / grav;
      }
    }
  });

  // Culverts: the discharge linearised in the corrections of both ends.
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const int c1 = s.IDCULVERT(i, 1), c2 = s.IDCULVERT(i, 2);
    const float Q = s.QCULVERT(i), a = s.DQCVDZUP(i) / grav, b = s.DQCVDZDOWN(i) / grav;
    f.SU(c1) -= Q;
    f.SU(c2) += Q;
    f.SP(c1) -= a;
    f.SP(c2) += b;
    f.SU(c1) -= b * f.PP(c2);
    f.SU(c2) += a * f.PP(c1);
  }

  // Rubble mounds: the solid fraction of a wet cell's storage is taken out again, with
  // the weights the storage term of the time scheme carries.
  const bool three = m.time.TIME_ORDER != 1;
  const float wnew = three ? f.THETA_NEW : 1.0f;
  for (int r = 1; r <= s.NUMRUBMOUND; ++r)
    for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) {
      const int c = s.IDRUBMOUND(j);
      const float C = (1.0f - s.RUBMOUNDPORO(r)) * static_cast<float>(f.IWET(c)) * g.AREAP(c) /
                      (m.time.STEP_DT_SP * grav);
      if (!three) f.SU(c) += C * (f.P(c) - f.P1(c));
      else f.SU(c) += C * (f.THETA_NEW * f.P(c) - f.THETA_OLD1 * f.P1(c) + f.THETA_OLD2 * f.P2(c));
      f.SP(c) += wnew * C;
    }
}

void STRUCT_RESTORE(Model& m) {
  STRUCT_DEF& s = m.strc;
  for (int i = 1; i <= s.NUMCULVERT; ++i) s.QCULVERT(i) = s.QCULVERT1(i);
}

// ---- Transported scalars ---------------------------------------------------------------

void STRUCT_SAL(Model& m) { STRUCT_SCALAR(m, m.sal.SAL, m.sal.SUSAL0); }

void STRUCT_SCALAR(Model& m, const Array1<float>& phi, Array1<float>& su0) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;

  // Gates (open cells) and weirs of method 1: the neighbours lose their coupling to the
  // dry structure cell; the downstream side's neighbours receive q L of the upstream
  // side's mean value. A face of both orientations counts on the bay side.
  for_line_cells(s, 1, [&](const LineCell& x) {
    float sbay = 0.0f, ssea = 0.0f;
    int nbay = 0, nsea = 0;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d == x.bay) {
        sbay += phi(nb);
        ++nbay;
      }
      if (d == x.sea) {
        ssea += phi(nb);
        ++nsea;
      }
    }
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d != x.bay && d != x.sea) continue;
      if (nb < 1 || nb > n) continue;
      f.ACOEF(g.LLEC2LLEC(k, x.c), nb) = 0.0f;
      const float L = g.DS(k, x.c);
      // Water entering nb: from the sea side for a bay-side face, from the bay side for a
      // sea-side one.
      const float qin = d == x.bay ? std::max(0.0f, -x.q) : std::max(0.0f, x.q);
      const int nup = d == x.bay ? nsea : nbay;
      if (qin <= 0.0f || nup == 0) continue;
      const float sup = (d == x.bay ? ssea : sbay) / static_cast<float>(nup);
      su0(nb) += sup * L * qin;
      f.SP(nb) -= qin * L;
    }
  });

  // Culverts: the downstream end receives the upstream end's value.
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const int c1 = s.IDCULVERT(i, 1), c2 = s.IDCULVERT(i, 2);
    if (c1 < 1 || c1 > n || c2 < 1 || c2 > n) continue;
    const float q = s.QCULVERT(i);
    const int up = q > 0.0f ? c1 : c2, down = q > 0.0f ? c2 : c1;
    const float aq = std::fabs(q);
    if (aq == 0.0f) continue;
    su0(down) += aq * phi(up);
    f.SP(down) -= aq;
  }
}

// ---- Momentum --------------------------------------------------------------------------

void STRUCT_UV(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float grav = f.GRAV, hmin = f.HMIN;
  auto depth = [&](int c) { return std::max(f.H(c), hmin); };

  // Method 1: the neighbours lose their coupling to the structure cell; the normal
  // component exchanges L |q|, and the neighbour downstream receives the jet.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c), kk = g.LLEC2LLEC(k, x.c);
      const float L = g.DS(k, x.c);
      float qj = 0.0f;
      if (d == x.bay) qj = std::max(0.0f, -x.q);
      else if (d == x.sea) qj = std::max(0.0f, x.q);
      const float sign = d >= 1 && d <= 4 ? GEO_DEF::SIGNFACE[d - 1] : 0.0f;
      const float M = sign * L * qj * qj / depth(nb);
      if (d == 2 || d == 4) {
        f.SU(nb) += M;
        f.SPU(nb) -= L * std::fabs(x.q);
        f.SPV(nb) -= f.ACOEF(kk, nb);
      } else if (d == 1 || d == 3) {
        f.SV(nb) += M;
        f.SPV(nb) -= L * std::fabs(x.q);
        f.SPU(nb) -= f.ACOEF(kk, nb);
      }
      f.ACOEF(kk, nb) = 0.0f;
    }
  });

  // Method 2: Manning friction n^2 g |u| A / h^(1/3) in the cell and in its bay-side and
  // sea-side neighbours, n the coefficient of the flow direction times the cell's share.
  auto friction = [&](int c, float n) {
    return grav * n * n * f.UV(c) * g.AREAP(c) * static_cast<float>(f.IWET(c)) /
           std::pow(depth(c), MANNING_DEPTH_EXP);
  };
  for_line_cells(s, 2, [&](const LineCell& x) {
    float sb = 0.0f, ss = 0.0f;
    int nbay = 0, nsea = 0;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d == x.bay) sb += f.P(nb) / grav, ++nbay;
      if (d == x.sea) ss += f.P(nb) / grav, ++nsea;
    }
    const bool ebb = nbay > 0 && nsea > 0 && sb / static_cast<float>(nbay) >= ss / static_cast<float>(nsea);
    const float n = (ebb ? x.coef1 : x.coef2) * x.clat;
    const float F = friction(x.c, n);
    f.SPU(x.c) -= F;
    f.SPV(x.c) -= F;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d != x.bay && d != x.sea) continue;
      const float Fn = friction(nb, n);
      f.SPU(nb) -= Fn;
      f.SPV(nb) -= Fn;
    }
  });

  // Culverts: the jet leaves the outflow end in the direction of the cards.
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const float Q = s.QCULVERT(i);
    const int c = Q < 0.0f ? s.IDCULVERT(i, 1) : s.IDCULVERT(i, 2);
    const float theta = Q < 0.0f ? s.ANGLECULVERTBAY(i) : s.ANGLECULVERTSEA(i);
    if (std::fabs(theta - PI_SP) > PI_SP) continue;
    const float M = std::fabs(s.UVCULVERT(i) * Q);
    f.SU(c) += M * std::cos(theta);
    f.SV(c) += M * std::sin(theta);
    f.SPU(c) -= std::fabs(Q);
    f.SPV(c) -= std::fabs(Q);
  }

  // Rubble mounds: time derivative and surface slope only, with the Forchheimer drag
  // (A + B |u|) g h A in the cell and half of it in each neighbour outside the mound.
  const bool three = m.time.TIME_ORDER != 1;
  const float rdt = 1.0f / m.time.STEP_DT_SP;
  for (int r = 1; r <= s.NUMRUBMOUND; ++r) {
    const float A = s.RUBMOUNDA(r), B = s.RUBMOUNDB(r);
    for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) {
      const int c = s.IDRUBMOUND(j);
      const float area = g.AREAP(c);
      if (!three) {
        const float t1 = f.H1(c) * area * rdt;
        f.SPUV0(c) = -t1;
        f.SSU0(c) = f.U1(c) * t1;
        f.SSV0(c) = f.V1(c) * t1;
      } else {
        const float t1 = f.H1(c) * f.THETA_OLD1 * area * rdt;
        const float t2 = f.H2(c) * f.THETA_OLD2 * area * rdt;
        f.SPUV0(c) = t2 - t1;
        f.SSU0(c) = f.U1(c) * t1 - f.U2(c) * t2;
        f.SSV0(c) = f.V1(c) * t1 - f.V2(c) * t2;
      }
      f.SU(c) = f.SSU0(c) - f.H(c) * f.DPX(c) * area;
      f.SV(c) = f.SSV0(c) - f.H(c) * f.DPY(c) * area;
      const float F = (A + B * f.UV(c)) * grav * f.H(c) * area * static_cast<float>(f.IWET(c));
      f.SPU(c) -= F;
      f.SPV(c) -= F;
      for (int k = 1; k <= g.NCFACE(c); ++k) {
        const int nb = g.CELL2CELL(k, c);
        if (nb > g.NCELLS || in_mound(s, r, nb)) continue;
        const float Fn = (A + B * f.UV(nb)) * (0.5f * grav) * f.H(nb) * g.AREAP(nb) * static_cast<float>(f.IWET(nb));
        f.SPU(nb) -= Fn;
        f.SPV(nb) -= Fn;
      }
    }
  }
}

void STRUCT_VIS(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // No eddy viscosity across any face of a rubble-mound cell, seen from either side.
  for (int j = 1; s.NUMRUBMOUND > 0 && j <= s.NRUBMOUND(s.NUMRUBMOUND); ++j) {
    const int c = s.IDRUBMOUND(j);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      f.VISK(k, c) = 0.0f;
      f.VISK(g.LLEC2LLEC(k, c), g.CELL2CELL(k, c)) = 0.0f;
    }
  }
}

// ---- Velocities and ponding ------------------------------------------------------------

void STRUCT_VELBND(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // The normal velocity of the cell across each bay and sea face of a method-1 cell.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d != x.bay && d != x.sea) continue;
      if (d % 2 == 0) f.U(nb) *= 2.0f;
      else f.V(nb) *= 2.0f;
    }
  });
}

void STRUCT_POND(Model& m, const Array1<int>& iwet, Array1<int>& ipond) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  // Water on either side of a structure is connected through it.
  auto seed = [&](int c) {
    ipond(c) = iwet(c);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int nb = g.CELL2CELL(k, c);
      if (nb >= 1 && iwet(nb) == 1) ipond(nb) = 1;
    }
  };
  for (int j = 1; s.NUMTIDEGATE > 0 && j <= s.NTIDEGATE(s.NUMTIDEGATE); ++j) seed(s.IDTIDEGATE(j));
  for (int j = 1; s.NUMWEIR > 0 && j <= s.NWEIR(s.NUMWEIR); ++j) seed(s.IDWEIR(j));
  for (int k = 1; k <= s.NUMCULVERT; ++k)
    for (int e = 1; e <= 2; ++e) ipond(s.IDCULVERT(k, e)) = iwet(s.IDCULVERT(k, e));
}
