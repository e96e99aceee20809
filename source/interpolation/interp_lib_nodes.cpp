// Cell-to-node weights of meshes and the transfers between cells, mesh nodes and faces.
#include <cmath>

#include "geospatial/geospatial.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"

namespace {

constexpr float NO_VALUE = -999.0f;  // the null value of the node datasets

// Divides the raw weights of node n by their sum; a node without active cells keeps
// zeros.
void normalise_node(Array2<float>& WC2N, int NMAXC, int n, float s) {
  if (!(s > 0.0f) || !std::isfinite(s)) {
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    return;
  }
  for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = WC2N(j, n) / s;
}

}  // namespace

void INTERP_COEF_CELL2NODE_INVAREA(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   int NCELLS, int NCELLSD, const Array1<float>& AREA, Array2<float>& WC2N) {
  for (int n = 1; n <= NNODES; ++n) {
    float s = 0.0f;
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    for (int j = 1; j <= NNC(n); ++j) {
      const int c = N2C(j, n);
      if (c < 1 || c > NCELLS) continue;
      const float w = 1.0f / AREA(c);
      WC2N(j, n) = w;
      s += w;
    }
    normalise_node(WC2N, NMAXC, n, s);
  }
}

void INTERP_COEF_CELL2NODE_INVDIST(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   const Array1<float>& XN, const Array1<float>& YN, int NCELLS, int NCELLSD,
                                   const Array1<float>& XC, const Array1<float>& YC, float POWER,
                                   Array2<float>& WC2N) {
  for (int n = 1; n <= NNODES; ++n) {
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    float s = 0.0f;
    int coincident = 0;
    for (int j = 1; j <= NNC(n); ++j) {
      const int c = N2C(j, n);
      if (c < 1 || c > NCELLS) continue;
      const float dx = XN(n) - XC(c), dy = YN(n) - YC(c);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (!(d > 0.0f)) {
        if (coincident == 0) coincident = j;
        continue;
      }
      const float w = std::pow(d, -POWER);
      WC2N(j, n) = w;
      s += w;
    }
    if (coincident > 0) {
      // The node's value is that of the cell whose centre it is.
      for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
      WC2N(coincident, n) = 1.0f;
      continue;
    }
    normalise_node(WC2N, NMAXC, n, s);
  }
}

void INTERP_COEF_CELL2NODE_LSTSQRS(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   const Array1<float>& XN, const Array1<float>& YN, int NCELLS, int NCELLSD,
                                   const Array1<float>& XC, const Array1<float>& YC, Array2<float>& WC2N) {
  // Fallback weights of nodes without a plane of cells.
  Array2<float> wid(NMAXC, NNODES, 0.0f);
  INTERP_COEF_CELL2NODE_INVDIST(NNODES, NNC, NMAXC, N2C, XN, YN, NCELLS, NCELLSD, XC, YC, 1.0f, wid);
  for (int n = 1; n <= NNODES; ++n) {
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    // Moments of the cell offsets from the node.
    float sx = 0.0f, sy = 0.0f, sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
    for (int j = 1; j <= NNC(n); ++j) {
      const int c = N2C(j, n);
      if (c < 1 || c > NCELLS) continue;
      const float dx = XN(n) - XC(c), dy = YN(n) - YC(c);
      sx += dx;
      sy += dy;
      sxx += dx * dx;
      syy += dy * dy;
      sxy += dx * dy;
    }
    // Sxx a + Sxy b = -Sx, Sxy a + Syy b = -Sy: the weighted offsets vanish, so a
    // linear field is reproduced at the node.
    const float d = sxx * syy - sxy * sxy;
    bool ok = std::fabs(d) > 1e-6f * (sxx * syy) && d != 0.0f;
    float s = 0.0f;
    if (ok) {
      const float a = (sxy * sy - syy * sx) / d;
      const float b = (sxy * sx - sxx * sy) / d;
      for (int j = 1; j <= NNC(n); ++j) {
        const int c = N2C(j, n);
        if (c < 1 || c > NCELLS) continue;
        const float w = 1.0f + a * (XN(n) - XC(c)) + b * (YN(n) - YC(c));
        WC2N(j, n) = w;
        s += w;
      }
      ok = std::isfinite(s) && std::fabs(s) > 1e-6f;
    }
    if (ok) {
      for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = WC2N(j, n) / s;
    } else {
      for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = wid(j, n);
    }
  }
}

void INTERP_SCAL_CELL2NODE(Model& m, const Array1<float>& VAR, Array1<float>& SCALOUT, int IALLCELLS) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& W = m.interp.WC2N;
  for (int n = 1; n <= g.NNODES; ++n) {
    float v = 0.0f, s = 0.0f;
    bool left_out = false;
    for (int j = 1; j <= g.NNCELL(n); ++j) {
      const int c = g.NODE2CELL(j, n);
      if (IALLCELLS != 1 && (c > g.NCELLS || MAP_CELL_DRY(m, c))) continue;
      // A cell holding the null value has nothing to give: the level of a cell that
      // takes part in the step while its water is thinner than the minimum depth.
      if (VAR(c) == NO_VALUE && W(j, n) > 0.0f) {
        left_out = true;
        continue;
      }
      v += W(j, n) * VAR(c);
      s += W(j, n);
    }
    // All cells: the weights of a node already sum to one unless a cell was left out;
    // a node without an active cell has none and gets no value.
    if (IALLCELLS == 1 && !left_out)
      SCALOUT(n) = s > 0.0f ? v : NO_VALUE;
    else
      SCALOUT(n) = s > 1.0e-5f ? v / s : NO_VALUE;
  }
}

void INTERP_VEC_CELL2NODE(Model& m, const Array1<float>& VARX, const Array1<float>& VARY, Array2<float>& VECOUT,
                          int IALLCELLS) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& W = m.interp.WC2N;
  for (int n = 1; n <= g.NNODES; ++n) {
    float vx = 0.0f, vy = 0.0f, s = 0.0f;
    for (int j = 1; j <= g.NNCELL(n); ++j) {
      const int c = g.NODE2CELL(j, n);
      if (IALLCELLS == 1 || (c <= g.NCELLS && !MAP_CELL_DRY(m, c))) {
        vx += W(j, n) * VARX(c);
        vy += W(j, n) * VARY(c);
        s += W(j, n);
      }
    }
    const bool has = IALLCELLS == 1 ? s > 0.0f : s > 1.0e-5f;
    const float div = IALLCELLS == 1 ? 1.0f : s;
    VECOUT(1, n) = has ? vx / div : -999.0f;
    VECOUT(2, n) = has ? vy / div : -999.0f;
  }
}

namespace {

// The sums of the node values of every active cell, of `ncomp` components per node
// (VAL(c, n) the component c of node n), handed to `out(c, i, sum, none)`; with
// `held`, `none` tells a cell one of whose nodes holds the mark `null` in any component.
template <class NodeValue, class CellOut>
void node_sums(const GEO_DEF& g, int ncomp, NodeValue VAL, CellOut out, bool held, float null) {
  for (int i = 1; i <= g.NCELLS; ++i) {
    float v[2] = {0.0f, 0.0f};
    bool none = false;
    for (int j = 1; j <= g.NCFACE(i); ++j)
      for (int c = 0; c < ncomp; ++c) {
        const float a = VAL(c, g.CELL2NODE(j, i));
        none = none || (held && a == null);
        v[c] += a;
      }
    for (int c = 0; c < ncomp; ++c) out(c, i, v[c], none);
  }
}

void scal_node2cell(Model& m, const Array1<float>& VAR, Array1<float>& VTEMP, bool held, float null) {
  const GEO_DEF& g = m.geo;
  node_sums(
      g, 1, [&](int, int n) { return VAR(n); },
      [&](int, int i, float v, bool none) { VTEMP(i) = none ? null : v / static_cast<float>(g.NCFACE(i)); }, held,
      null);
}

void vec_node2cell(Model& m, const Array2<float>& VTEMP, Array1<float>& VARX, Array1<float>& VARY, bool held,
                   float null) {
  const GEO_DEF& g = m.geo;
  node_sums(
      g, 2, [&](int c, int n) { return VTEMP(c + 1, n); },
      [&](int c, int i, float v, bool none) {
        (c == 0 ? VARX : VARY)(i) = none ? null : v * (1.0f / static_cast<float>(g.NCFACE(i)));
      },
      held, null);
}

}  // namespace

void INTERP_SCAL_NODE2CELL(Model& m, const Array1<float>& VAR, Array1<float>& VTEMP) {
  scal_node2cell(m, VAR, VTEMP, false, 0.0f);
}

void INTERP_VEC_NODE2CELL(Model& m, const Array2<float>& VTEMP, Array1<float>& VARX, Array1<float>& VARY) {
  vec_node2cell(m, VTEMP, VARX, VARY, false, 0.0f);
}

void INTERP_SCAL_NODE2CELL_HELD(Model& m, const Array1<float>& VAR, Array1<float>& VTEMP, float NULLV) {
  scal_node2cell(m, VAR, VTEMP, true, NULLV);
}

void INTERP_VEC_NODE2CELL_HELD(Model& m, const Array2<float>& VTEMP, Array1<float>& VARX, Array1<float>& VARY,
                               float NULLV) {
  vec_node2cell(m, VTEMP, VARX, VARY, true, NULLV);
}

void INTERP_SCAL_NODE2FACE(Model& m, const Array1<float>& VTEMP, Array2<float>& VARK) {
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const int nf = g.NCFACE(i);
    for (int k = 1; k <= nf; ++k) {
      const int p = g.CELL2NODE(k, i);
      const int q = g.CELL2NODE(k < nf ? k + 1 : 1, i);
      VARK(k, i) = (VTEMP(p) + VTEMP(q)) * 0.5f;
    }
  }
}
