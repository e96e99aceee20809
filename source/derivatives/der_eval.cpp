// Evaluation of the gradient operators for scalar and vector cell fields, and the
// derivatives at single cells.
//
// First stage: dphi/dx(i) = sum_m WCX(m,i) phi(ICX(m,i)) at every active cell, summed as
// sum_m WCX(m,i) (phi(ICX(m,i)) - phi(i)). The weights of a column sum to zero, so the
// two forms are the same operator, but only the second gives a uniform field a gradient
// of exactly zero at any datum: single-precision weights cancel only to about 1e-7 of
// their size, which a level of tens of metres would turn into a spurious slope. Second
// stage (cell reconstruction): the gradients the caller's arrays hold on entry, saved
// before the first stage overwrites them, corrected into the joint and polygon cells.
#include <array>

#include "derivatives/der_lib.h"
#include "model/model.h"
#include "utilities/omp_team.h"

namespace {

// One direction of the first stage at cell i: the column's weights times the
// differences from the cell's own value.
inline float column_sum(const Array1<int>& n, const Array2<int>& ic, const Array2<float>& w, int i,
                        const Array1<float>& v) {
  const float vi = v(i);
  float s = 0.0f;
  for (int mm = 1; mm <= n(i); ++mm) s += w(mm, i) * (v(ic(mm, i)) - vi);
  return s;
}

// Both directions of the first stage at cell i for NF fields at once: each column's
// cells and weights are read once for all the fields, and each field's sum runs in the
// same order as column_sum's.
template <int NF>
inline void column_sums(const GRAD_OPERATOR& op, int i, const std::array<const Array1<float>*, NF>& var,
                        const std::array<Array1<float>*, NF>& gx, const std::array<Array1<float>*, NF>& gy) {
  float vi[NF], sx[NF], sy[NF];
  for (int f = 0; f < NF; ++f) {
    vi[f] = (*var[f])(i);
    sx[f] = 0.0f;
    sy[f] = 0.0f;
  }
  for (int mm = 1; mm <= op.NCX(i); ++mm) {
    const int c = op.ICX(mm, i);
    const float w = op.WCX(mm, i);
    for (int f = 0; f < NF; ++f) sx[f] += w * ((*var[f])(c) - vi[f]);
  }
  for (int mm = 1; mm <= op.NCY(i); ++mm) {
    const int c = op.ICY(mm, i);
    const float w = op.WCY(mm, i);
    for (int f = 0; f < NF; ++f) sy[f] += w * ((*var[f])(c) - vi[f]);
  }
  for (int f = 0; f < NF; ++f) {
    (*gx[f])(i) = sx[f];
    (*gy[f])(i) = sy[f];
  }
}

// Work arrays of the saved entry gradients, sized once for the grid.
void ensure_work(DER_DEF& d, int nd) {
  for (Array1<float>* a : {&d.DUXM, &d.DUYM, &d.DVXM, &d.DVYM})
    if (a->size() != nd) a->allocate(nd, 0.0f);
}

// The gradients of NF cell fields with one record. `joint_only`: only the joint cells
// are recomputed (the reduced evaluation of the skewness correction).
template <int NF>
void grad_eval(Model& m, const GRAD_OPERATOR& op, const std::array<const Array1<float>*, NF>& var,
               const std::array<Array1<float>*, NF>& gx, const std::array<Array1<float>*, NF>& gy, bool joint_only) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  const int nc = g.NCELLS, nj = g.NCELLSJOINT, np = joint_only ? 0 : g.NCELLSPOLY;
  const bool second = op.ISCHEME == DER_CBGGCR;
  ensure_work(d, g.NCELLSD);
  const std::array<Array1<float>*, 2> gxm = {&d.DUXM, &d.DVXM}, gym = {&d.DUYM, &d.DVYM};

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Entry gradients at every active cell: a second-stage column may name any active
    // neighbour across a change of cell size.
    if (second) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i)
        for (int f = 0; f < NF; ++f) {
          (*gxm[f])(i) = (*gx[f])(i);
          (*gym[f])(i) = (*gy[f])(i);
        }
    }

    // First stage.
    const int nfirst = joint_only ? nj : nc;
#pragma omp for schedule(static)
    for (int p = 1; p <= nfirst; ++p) {
      const int i = joint_only ? g.IDCELLJOINT(p) : p;
      column_sums<NF>(op, i, var, gx, gy);
    }

    // Second stage at joint cells: cross terms only.
    if (second && nj > 0) {
#pragma omp for schedule(static)
      for (int p = 1; p <= nj; ++p) {
        const int j = g.IDCELLJOINT(p);
        for (int f = 0; f < NF; ++f) {
          float sx = (*gx[f])(j), sy = (*gy[f])(j);
          for (int mm = 1; mm <= op.NGX(j); ++mm) sx += op.WGXY(mm, j) * (*gym[f])(op.IGX(mm, j));
          for (int mm = 1; mm <= op.NGY(j); ++mm) sy += op.WGYX(mm, j) * (*gxm[f])(op.IGY(mm, j));
          (*gx[f])(j) = sx;
          (*gy[f])(j) = sy;
        }
      }
    }

    // Second stage at polygon cells: the full gradient of each entry.
    if (second && np > 0) {
#pragma omp for schedule(static)
      for (int i = 1; i <= np; ++i)
        for (int f = 0; f < NF; ++f) {
          float sx = (*gx[f])(i), sy = (*gy[f])(i);
          for (int mm = 1; mm <= op.NGX(i); ++mm) {
            const int c = op.IGX(mm, i);
            sx = sx + op.WGXX(mm, i) * (*gxm[f])(c);
            sx = sx + op.WGXY(mm, i) * (*gym[f])(c);
          }
          for (int mm = 1; mm <= op.NGY(i); ++mm) {
            const int c = op.IGY(mm, i);
            sy = sy + op.WGYX(mm, i) * (*gxm[f])(c);
            sy = sy + op.WGYY(mm, i) * (*gym[f])(c);
          }
          (*gx[f])(i) = sx;
          (*gy[f])(i) = sy;
        }
    }
  }
}

}  // namespace

void DER_GRAD_EVAL(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& VAR, Array1<float>& DVARX,
                   Array1<float>& DVARY) {
  grad_eval<1>(m, op, {&VAR}, {&DVARX}, {&DVARY}, false);
  if (ILIM >= 1) SLOPELIM(m, VAR, ILIM, DVARX, DVARY);
}

void DER_GRAD_EVAL_RECON(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& VAR,
                         Array1<float>& DVARX, Array1<float>& DVARY) {
  if (m.geo.NCELLSPOLY > 0) {
    DER_GRAD_EVAL(m, op, ILIM, VAR, DVARX, DVARY);
    return;
  }
  if (m.geo.NCELLSJOINT > 0) grad_eval<1>(m, op, {&VAR}, {&DVARX}, {&DVARY}, true);
}

void DER_GRADVEC_EVAL(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& U, const Array1<float>& V,
                      Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY) {
  grad_eval<2>(m, op, {&U, &V}, {&DUX, &DVX}, {&DUY, &DVY}, false);
  if (ILIM > 0) SLOPELIMVEC(m, U, V, ILIM, DUX, DUY, DVX, DVY);
}

void DER_GRADVEC_EVAL_RECON(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& U,
                            const Array1<float>& V, Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX,
                            Array1<float>& DVY) {
  DER_GRADVEC_EVAL(m, op, ILIM, U, V, DUX, DUY, DVX, DVY);
}

float DX2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR) {
  return column_sum(op.NCX, op.ICX, op.WCX, i, VAR);
}

float DY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR) {
  return column_sum(op.NCY, op.ICY, op.WCY, i, VAR);
}

void DXY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR, float& DVARX, float& DVARY) {
  DVARX = DX2D(op, i, VAR);
  DVARY = DY2D(op, i, VAR);
}

void D2XY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VARX, const Array1<float>& VARY, float& DVARX,
            float& DVARY) {
  DVARX = DX2D(op, i, VARX);
  DVARY = DY2D(op, i, VARY);
}

void CURVXY(const Model& m, const GRAD_OPERATOR& op, const Array1<float>& DVARX, const Array1<float>& DVARY,
            Array1<float>& D2VARXX, Array1<float>& D2VARYY) {
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    D2VARXX(i) = DX2D(op, i, DVARX);
    D2VARYY(i) = DY2D(op, i, DVARY);
  }
}

float DK2D(const Model& m, int i, int k, const Array1<float>& PHI, const Array1<float>& DPHIX,
           const Array1<float>& DPHIY) {
  const GEO_DEF& g = m.geo;
  const int j = g.CELL2CELL(k, i);
  // A ghost has no gradient of its own: the plain difference.
  if (j > g.NCELLS) return (PHI(j) - PHI(i)) / g.DN(k, i);
  const int kn = g.LLEC2LLEC(k, i);
  const float num = PHI(j) - PHI(i) - g.RPX(k, i) * DPHIX(i) - g.RPY(k, i) * DPHIY(i) + g.RPX(kn, j) * DPHIX(j) +
                    g.RPY(kn, j) * DPHIY(j);
  return num / g.DN(k, i);
}
