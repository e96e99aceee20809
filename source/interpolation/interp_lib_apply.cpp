// Application of stored weight sets: each target is the weighted mean of its counted
// sources, renormalised over the sources that count,
//   v_t = sum_k w_k v_k / sum_k w_k   (sum over wet or valid sources),
// a fill or default value when nothing counts, and the extrapolation modes for targets
// outside the source grid. The vector forms carry both components with one weight sum.
#include <cmath>

#include "interpolation/interp_lib.h"

namespace {

// One extrapolated target: the nearest source's value v with taper w; `wet` its mask.
inline void extrapolate(float& target, float v, float w, bool wet, float FILL, int IXTRAP) {
  // Tested before the mask, so with mode 0 or below even a dry nearest source leaves the target as
  // it was and FILL is not written.
  if (IXTRAP <= 0) return;
  // A dry source settles the target here, ahead of the switch, so modes above 3 also write FILL
  // although they do nothing for a wet source.
  if (!wet) {
    target = FILL;
    return;
  }
  switch (IXTRAP) {
    case 1:
      // The value fades towards zero with distance: v = 2 with w = 0.25 gives 0.5.
      target = w * v;
      break;
    case 2:
      // Reads the target before writing it, so the caller must have put a meaningful value there.
      // A target of 1 with v = 2 and w = 0.25 becomes 0.75 + 0.5 = 1.25; applying the set again
      // moves it further towards v.
      target = (1.0f - w) * target + w * v;
      break;
    case 3:
      target = v;
      break;
    default:
      break;
  }
}

// Source list over the NI x NJ points, for NC components.
template <int NC>
void tel2cart(const Array1<float>* const (&src)[NC], const Array1<int>& IWETTEL, int NI, int NJ,
              const Array2<int>& INTP, const Array2<float>& CNTP, Array2<float>* const (&dst)[NC], float FILL,
              int IXTRAP) {
#pragma omp parallel for schedule(static)
  // The sums are local to each point and a point writes only its own (i, j), so the threads share
  // no written element as long as the output arrays are distinct from the inputs.
  for (int j = 1; j <= NJ; ++j) {
    for (int i = 1; i <= NI; ++i) {
      const int t = i + (j - 1) * NI;
      // The code picks the branch: 1 or more is a weighted mean, 0 the nearest source. A negative
      // code matches neither branch and the point keeps its previous value.
      const int n = INTP(0, t);
      if (n >= 1) {
        float v[NC] = {};
        float w = 0.0f;
        for (int k = 1; k <= n; ++k) {
          const int c = INTP(k, t);
          // A dry source is left out of both the value sum and the weight sum, which is what
          // renormalises the mean. Weights 0.5, 0.3, 0.2 with values 1, 2 and a dry third give
          // (0.5 + 0.6) / 0.8 = 1.375.
          if (IWETTEL(c) != 1) continue;
          for (int a = 0; a < NC; ++a) v[a] += (*src[a])(c) * CNTP(k, t);
          w += CNTP(k, t);
        }
        // With every source dry w stays 0; the threshold keeps that case, and a vanishing or
        // negative weight sum, out of the division.
        for (int a = 0; a < NC; ++a) (*dst[a])(i, j) = w > 1e-6f ? v[a] / w : FILL;
      } else if (n == 0) {
        const int c = INTP(1, t);
        const float w = CNTP(1, t);
        for (int a = 0; a < NC; ++a) extrapolate((*dst[a])(i, j), (*src[a])(c), w, IWETTEL(c) == 1, FILL, IXTRAP);
      }
    }
  }
}

// Grid corners for the targets 1..NINTP, for NC components.
template <int NC>
void cart2tel(int NI, int NJ, const Array2<float>* const (&src)[NC], const Array2<int>& IWETCART,
              const Array2<int>& INTP, const Array2<float>& CNTP, int NINTP, Array1<float>* const (&dst)[NC],
              float FILL, int IXTRAP) {
#pragma omp parallel for schedule(static)
  for (int c = 1; c <= NINTP; ++c) {
    const int i = INTP(1, c), j = INTP(2, c);
    if (i >= 1 && j >= 1) {
      // On the last row or column the neighbour index folds back onto the cell itself, so nothing
      // past NI or NJ is read. With i = NI the first two corners are the same cell and it counts
      // with the sum of their weights.
      const int i1 = i + 1 < NI ? i + 1 : NI;
      const int j1 = j + 1 < NJ ? j + 1 : NJ;
      // The corner order, counter-clockwise from (i, j), must match the order of the weights
      // CNTP(1..4, c).
      const int ci[4] = {i, i1, i1, i};
      const int cj[4] = {j, j, j1, j1};
      float v[NC] = {};
      float w = 0.0f;
      for (int q = 0; q < 4; ++q) {
        if (IWETCART(ci[q], cj[q]) != 1) continue;
        for (int a = 0; a < NC; ++a) v[a] += (*src[a])(ci[q], cj[q]) * CNTP(q + 1, c);
        w += CNTP(q + 1, c);
      }
      for (int a = 0; a < NC; ++a) (*dst[a])(c) = w > 1e-6f ? v[a] / w : FILL;
    } else if (i == 0 && j == 0) {
      // No anchor (a target the weights were never built for, such as a ghost cell):
      // nothing counts.
      for (int a = 0; a < NC; ++a) (*dst[a])(c) = FILL;
    } else if (i <= -1 && j <= -1) {
      // The negated pair doubles as the marker of an extrapolated target: (-4, -7) reads cell (4,
      // 7). A pair of mixed signs reaches no branch and leaves the target unchanged.
      const bool wet = IWETCART(-i, -j) == 1;
      for (int a = 0; a < NC; ++a) extrapolate((*dst[a])(c), (*src[a])(-i, -j), CNTP(1, c), wet, FILL, IXTRAP);
    }
  }
}

// Node blocks for the targets 1..NINTP, for NC components.
template <int NC>
void curv2pts(int NINTP, const Array2<int>& IJNTP, const Array3<float>& CNTP, float UNDEF, float VMIN, float VMAX,
              float VDEF, const Array2<float>* const (&src)[NC], Array1<float>* const (&dst)[NC]) {
  // A NaN fails these comparisons and an infinite value fails a bound, so neither can enter a
  // mean.
  auto valid = [&](float v) { return std::fabs(v - UNDEF) > 0.001f && v > VMIN && v < VMAX; };
#pragma omp parallel for schedule(static)
  for (int k = 1; k <= NINTP; ++k) {
    const int i = IJNTP(1, k), j = IJNTP(2, k);
    // One zero index is enough to mean no source. The test has to come before the block is read,
    // since the indices below start at i and j themselves.
    if (i == 0 || j == 0) {
      for (int a = 0; a < NC; ++a) (*dst[a])(k) = VDEF;
      continue;
    }
    float v[NC] = {};
    float w = 0.0f;
    for (int p = 1; p <= 2; ++p)
      for (int q = 1; q <= 2; ++q) {
        // A node counts for all components or for none; otherwise the single weight sum w would
        // not fit each component's value sum.
        bool counts = true;
        for (int a = 0; a < NC; ++a) counts = counts && valid((*src[a])(i + p - 1, j + q - 1));
        if (!counts) continue;
        for (int a = 0; a < NC; ++a) v[a] += (*src[a])(i + p - 1, j + q - 1) * CNTP(p, q, k);
        w += CNTP(p, q, k);
      }
    // Also reached when all four nodes were rejected: w is then 0 and the target gets VDEF.
    for (int a = 0; a < NC; ++a) (*dst[a])(k) = w > 1e-6f ? v[a] / w : VDEF;
  }
}

}  // namespace

void INTERP_SCAL_TEL2CART(int NTEL, const Array1<float>& VARTEL, const Array1<int>& IWETTEL, int NI, int NJ,
                          const Array2<int>& INTP, const Array2<float>& CNTP, Array2<float>& VARCART, float FILL,
                          int IXTRAP) {
  // The kernels take arrays of pointers, so the scalar and vector forms share one loop and no
  // field is copied.
  const Array1<float>* const src[1] = {&VARTEL};
  Array2<float>* const dst[1] = {&VARCART};
  tel2cart<1>(src, IWETTEL, NI, NJ, INTP, CNTP, dst, FILL, IXTRAP);
}

void INTERP_VEC_TEL2CART(int NTEL, const Array1<float>& VECXTEL, const Array1<float>& VECYTEL,
                         const Array1<int>& IWETTEL, int NI, int NJ, const Array2<int>& INTP,
                         const Array2<float>& CNTP, Array2<float>& VECXCART, Array2<float>& VECYCART, float FILL,
                         int IXTRAP) {
  // Source and destination are paired by position, so both lists must name the components in the
  // same order.
  const Array1<float>* const src[2] = {&VECXTEL, &VECYTEL};
  Array2<float>* const dst[2] = {&VECXCART, &VECYCART};
  // Both components go through one pass, so a cell that is dry drops out of both with the same
  // weight sum.
  tel2cart<2>(src, IWETTEL, NI, NJ, INTP, CNTP, dst, FILL, IXTRAP);
}

void INTERP_SCAL_CART2TEL(int NI, int NJ, const Array2<float>& VARCART, const Array2<int>& IWETCART,
                          const Array2<int>& INTP, const Array2<float>& CNTP, int NINTP, int NTEL,
                          Array1<float>& VARTEL, float FILL, int IXTRAP) {
  const Array2<float>* const src[1] = {&VARCART};
  Array1<float>* const dst[1] = {&VARTEL};
  cart2tel<1>(NI, NJ, src, IWETCART, INTP, CNTP, NINTP, dst, FILL, IXTRAP);
}

void INTERP_VEC_CART2TEL(int NI, int NJ, const Array2<float>& VECXCART, const Array2<float>& VECYCART,
                         const Array2<int>& IWETCART, const Array2<int>& INTP, const Array2<float>& CNTP, int NINTP,
                         int NTEL, Array1<float>& VECXTEL, Array1<float>& VECYTEL, float FILL, int IXTRAP) {
  const Array2<float>* const src[2] = {&VECXCART, &VECYCART};
  Array1<float>* const dst[2] = {&VECXTEL, &VECYTEL};
  cart2tel<2>(NI, NJ, src, IWETCART, INTP, CNTP, NINTP, dst, FILL, IXTRAP);
}

void INTERP_SCAL_CURV2TEL(int NI, int NJ, int NTEL, int NINTP, const Array2<int>& IJNTP, const Array3<float>& CNTP,
                          float UNDEF, float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1,
                          Array1<float>& VEC1) {
  const Array2<float>* const src[1] = {&MAT1};
  Array1<float>* const dst[1] = {&VEC1};
  curv2pts<1>(NINTP, IJNTP, CNTP, UNDEF, VMIN, VMAX, VDEF, src, dst);
}

void INTERP_VEC_CURV2TEL(int NI, int NJ, int NTEL, int NINTP, const Array2<int>& IJNTP, const Array3<float>& CNTP,
                         float UNDEF, float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1,
                         Array1<float>& VEC1, const Array2<float>& MAT2, Array1<float>& VEC2) {
  const Array2<float>* const src[2] = {&MAT1, &MAT2};
  Array1<float>* const dst[2] = {&VEC1, &VEC2};
  curv2pts<2>(NINTP, IJNTP, CNTP, UNDEF, VMIN, VMAX, VDEF, src, dst);
}

void INTERP_CURV2PTS(int NI, int NJ, int NPTS, const Array2<int>& IJNTP, const Array3<float>& CNTP, float UNDEF,
                     float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1, Array1<float>& VEC1) {
  // NPTS serves as the number of targets, so every point 1..NPTS is written, either with a mean or
  // with VDEF.
  INTERP_SCAL_CURV2TEL(NI, NJ, NPTS, NPTS, IJNTP, CNTP, UNDEF, VMIN, VMAX, VDEF, MAT1, VEC1);
}

void INTERP_CURV2PTS(int NI, int NJ, int NPTS, const Array2<int>& IJNTP, const Array3<float>& CNTP, float UNDEF,
                     float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1, Array1<float>& VEC1,
                     const Array2<float>& MAT2, Array1<float>& VEC2) {
  INTERP_VEC_CURV2TEL(NI, NJ, NPTS, NPTS, IJNTP, CNTP, UNDEF, VMIN, VMAX, VDEF, MAT1, VEC1, MAT2, VEC2);
}

bool INTERP_SOURCE_LIST_VALID(const Array2<int>& INTP, const Array2<float>& CNTP, int NTARGETS, int NSRC) {
  const int nmax = INTP.ubound1();
  // The shapes are settled first because the loop below indexes both arrays without further
  // checks. Row 0 must exist, as it holds the code; spare columns beyond NTARGETS are accepted.
  if (INTP.lbound1() != 0 || nmax < 1 || INTP.size2() < NTARGETS || CNTP.size1() < nmax || CNTP.size2() < NTARGETS)
    return false;
  for (int t = 1; t <= NTARGETS; ++t) {
    const int n = INTP(0, t);
    // Must precede the loop over k, which would otherwise run past the rows of INTP and CNTP.
    if (n > nmax) return false;
    // Only the entries that tel2cart will read are checked: n of them for a mean, one for a
    // nearest source, none for a negative code, whose remaining rows may hold anything.
    const int listed = n >= 1 ? n : n == 0 ? 1 : 0;
    for (int k = 1; k <= listed; ++k) {
      if (INTP(k, t) < 1 || INTP(k, t) > NSRC) return false;
      if (!std::isfinite(CNTP(k, t))) return false;
    }
  }
  return true;
}

bool INTERP_GRID_CORNER_VALID(const Array2<int>& INTP, const Array2<float>& CNTP, int NTARGETS, int NI, int NJ) {
  if (INTP.size1() < 2 || INTP.size2() < NTARGETS || CNTP.size1() < 4 || CNTP.size2() < NTARGETS) return false;
  for (int t = 1; t <= NTARGETS; ++t) {
    const int i = INTP(1, t), j = INTP(2, t);
    const bool corners = i >= 1 && j >= 1, nearest = i <= -1 && j <= -1;
    // i = NI and j = NJ are allowed here, because cart2tel clamps the neighbour index at the edge.
    if (corners && (i > NI || j > NJ)) return false;
    if (nearest && (-i > NI || -j > NJ)) return false;
    if (i == 0 || j == 0) return false;  // the builders never store a zero
    // All four weights must be finite even for a nearest-source pair, which uses only the first,
    // so a set has to fill the other three as well.
    for (int q = 1; q <= 4; ++q)
      if (!std::isfinite(CNTP(q, t))) return false;
  }
  return true;
}

bool INTERP_NODE_BLOCK_VALID(const Array2<int>& IJNTP, const Array3<float>& CNTP, int NTARGETS, int NI, int NJ) {
  if (IJNTP.size1() < 2 || IJNTP.size2() < NTARGETS || CNTP.size1() < 2 || CNTP.size2() < 2 ||
      CNTP.size3() < NTARGETS)
    return false;
  for (int t = 1; t <= NTARGETS; ++t) {
    const int i = IJNTP(1, t), j = IJNTP(2, t);
    // The weights of a target without a source are not examined, since curv2pts writes VDEF there
    // without reading them.
    if (i == 0 || j == 0) continue;
    // The upper limit is one short of the grid because the block also reads i + 1 and j + 1: with
    // NI = 5, i = 4 reads nodes 4 and 5, while i = 5 would need a node 6.
    if (i < 1 || i > NI - 1 || j < 1 || j > NJ - 1) return false;
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b)
        if (!std::isfinite(CNTP(a, b, t))) return false;
  }
  return true;
}
