// The bed layers under dredging and placement, with several size classes.
//
// Layer 1 is the mixing layer, layer NLAY the lowest; PBK(c, k, l) is the fraction of
// class k in layer l, DB(c, l) its thickness. Dredging takes each cell's cut from the
// top down and gathers the class volumes removed, sum_k PBK(c, k, l) x cut of l x area;
// their fractions are the gradation of the update's material, which placement mixes
// into the mixing layers of the areas it raises.
//
// Every re-stacking keeps each class's volume in the column: a layer that grows beyond
// BED_LAYERS_MAX_THICKNESS splits into two layers of its composition and half its
// thickness, the place for them made by merging the two lowest layers; places freed at
// the bottom by a deep cut or a merge above share the bottom layer's thickness, and what
// a cut leaves of the bottom layer is shared by all the layers. Only a cut through the
// whole column leaves the column as it was, of the bottom layer's composition
// throughout: the bed below the layers is taken to be of that material.
#include "dredge/dredge.h"
#include "dredge/dredge_op.h"
#include "model/model.h"

namespace {

// Thickness and fractions of layer `from` into layer `to`.
void copy_layer(SED_DEF& s, int c, int to, int from) {
  s.DB(c, to) = s.DB(c, from);
  for (int k = 1; k <= s.NSED; ++k) s.PBK(c, k, to) = s.PBK(c, k, from);
}

// Layers first..last one place down (into first+1..last+1).
void move_down(SED_DEF& s, int c, int first, int last) {
  for (int l = last; l >= first; --l) copy_layer(s, c, l + 1, l);
}

// Layers first..last one place up (into first-1..last-1).
void move_up(SED_DEF& s, int c, int first, int last) {
  for (int l = first; l <= last; ++l) copy_layer(s, c, l - 1, l);
}

// Layer `from` merged into layer `into`, the fractions weighted by thickness; two empty
// layers keep the fractions of `into`.
void merge_into(SED_DEF& s, int c, int into, int from) {
  const float d1 = s.DB(c, from), d2 = s.DB(c, into), sum = d1 + d2;
  if (sum > 0.0f)
    for (int k = 1; k <= s.NSED; ++k) s.PBK(c, k, into) = (d1 * s.PBK(c, k, from) + d2 * s.PBK(c, k, into)) / sum;
  s.DB(c, into) = sum;
}

// Layer l thicker than the maximum: the two lowest layers merge, the layers below l move
// one place down and l splits into l and l + 1, each half of it.
void split_layer(SED_DEF& s, int c, int l) {
  const int nl = s.NLAY;
  merge_into(s, c, nl, nl - 1);
  move_down(s, c, l + 1, nl - 2);
  const float half = 0.5f * s.DB(c, l);
  copy_layer(s, c, l + 1, l);
  s.DB(c, l) = s.DB(c, l + 1) = half;
}

// The bottom layer shares its thickness with the `extra` places above it.
void spread_bottom(SED_DEF& s, int c, int extra) {
  const int nl = s.NLAY;
  const float part = s.DB(c, nl) / static_cast<float>(extra + 1);
  for (int l = nl - extra; l < nl; ++l) copy_layer(s, c, l, nl);
  for (int l = nl - extra; l <= nl; ++l) s.DB(c, l) = part;
}

// Removal of r m from cell c with plan area a; the class volumes go to `taken`.
void remove_from_top(SED_DEF& s, int c, float r, float a, Array1<float>& taken) {
  const int nl = s.NLAY, ns = s.NSED;
  if (r <= s.DB(c, 1)) {
    // Within the mixing layer: it is left thinner, of its composition.
    for (int k = 1; k <= ns; ++k) taken(k) += s.PBK(c, k, 1) * r * a;
    s.DB(c, 1) -= r;
    return;
  }

  // Down the layers: whole layers above the cut, then the part of layer jj.
  float cum = s.DB(c, 1);
  for (int k = 1; k <= ns; ++k) taken(k) += s.PBK(c, k, 1) * s.DB(c, 1) * a;
  int jj = nl;
  bool through = true;  // the cut goes below all the layers
  for (int j = 2; j <= nl; ++j) {
    cum += s.DB(c, j);
    const float part = r > cum ? s.DB(c, j) : r - (cum - s.DB(c, j));
    for (int k = 1; k <= ns; ++k) taken(k) += s.PBK(c, k, j) * part * a;
    if (!(r > cum)) {
      jj = j;
      through = false;
      break;
    }
  }

  if (jj == nl) {
    // Into or through the bottom layer: the column takes the bottom composition
    // throughout. A cut ending in the bottom layer leaves what remains of it, shared by
    // all the layers; a cut through the whole column keeps the thicknesses, the bed
    // below the layers being of the bottom layer's material.
    for (int j = 1; j < nl; ++j)
      for (int k = 1; k <= ns; ++k) s.PBK(c, k, j) = s.PBK(c, k, nl);
    if (!through) {
      const float part = (cum - r) / static_cast<float>(nl);
      for (int j = 1; j <= nl; ++j) s.DB(c, j) = part;
    }
  } else {
    // What is left of layer jj is the new mixing layer; the layers below move up by
    // jj - 1 places and the bottom layer fills the places freed below them.
    const float rest = cum - r;
    for (int k = 1; k <= ns; ++k) s.PBK(c, k, 1) = s.PBK(c, k, jj);
    s.DB(c, 1) = rest;
    const int shift = jj - 1;
    for (int j = 2; j + shift < nl; ++j) copy_layer(s, c, j, j + shift);
    spread_bottom(s, c, shift);
  }

  // Layer 2 kept between the minimum and the maximum thickness.
  const float x = s.DB(c, 2);
  if (x > s.BED_LAYERS_MAX_THICKNESS) {
    split_layer(s, c, 2);
  } else if (x < s.BED_LAYERS_MIN_THICKNESS) {
    merge_into(s, c, 2, 3);
    move_up(s, c, 4, nl - 1);
    spread_bottom(s, c, 1);
  }
}

}  // namespace

void DREDGE_BED_SORT(Model& m, int n, const Array1<int>& cells) {
  DREDGE_DEF& d = m.dredge;
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int ns = s.NSED;
  Array1<float>& taken = d.WORK_CLASS;
  taken.fill(0.0f);
  for (int i = 1; i <= n; ++i) remove_from_top(s, cells(i), d.BED_CHANGE(i), DREDGE_PLAN_AREA(g, cells(i)), taken);

  float total = 0.0f;
  for (int k = 1; k <= ns; ++k) total += taken(k);
  if (!(total > 0.0f)) {
    // Nothing removed: the gradation of the last material stays. Before any, it is
    // that of the source's mixing layers, by volume (by fraction when they are empty).
    float known = 0.0f;
    for (int k = 1; k <= ns; ++k) known += d.DREDGE_MAT_GRADATION(k);
    if (known > 0.0f) return;
    for (int pass = 1; pass <= 2 && !(total > 0.0f); ++pass) {
      for (int i = 1; i <= n; ++i) {
        const int c = cells(i);
        const float w = pass == 1 ? s.DB(c, 1) * DREDGE_PLAN_AREA(g, c) : 1.0f;
        for (int k = 1; k <= ns; ++k) taken(k) += s.PBK(c, k, 1) * w;
      }
      total = 0.0f;
      for (int k = 1; k <= ns; ++k) total += taken(k);
    }
    if (!(total > 0.0f)) return;
  }
  for (int k = 1; k <= ns; ++k) d.DREDGE_MAT_GRADATION(k) = taken(k) / total;
}

void PLACE_BED_SORT(Model& m, int n, const Array1<int>& cells) {
  DREDGE_DEF& d = m.dredge;
  SED_DEF& s = m.sed;
  const int ns = s.NSED;
  Array1<float>& mixed = d.WORK_CLASS;
  for (int i = 1; i <= n; ++i) {
    const int c = cells(i);
    const float h = s.DB(c, 1), t = d.BED_CHANGE(i);
    // The placed material mixed into the mixing layer; an empty mix keeps its fractions.
    float sum = 0.0f;
    for (int k = 1; k <= ns; ++k) {
      mixed(k) = d.DREDGE_MAT_GRADATION(k) * t + s.PBK(c, k, 1) * h;
      sum += mixed(k);
    }
    if (sum > 0.0f)
      for (int k = 1; k <= ns; ++k) s.PBK(c, k, 1) = mixed(k) / sum;
    s.DB(c, 1) = h + t;
    // A mixing layer, then a layer 2, grown beyond the maximum splits in two.
    if (s.DB(c, 1) > s.BED_LAYERS_MAX_THICKNESS) split_layer(s, c, 1);
    if (s.DB(c, 2) > s.BED_LAYERS_MAX_THICKNESS) split_layer(s, c, 2);
  }
}
