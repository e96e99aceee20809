// Avalanching: the bed never stands steeper than its repose slope Sc = tan(phi).
//
// Every pair of neighbouring active cells whose slope exceeds Sc + 1e-4 proposes the
// exchange that would bring it back to Sc with the pair's volume kept; a pass computes
// every proposal from the levels frozen at its start, and the relaxation adds r times
// the proposals to the levels. Passes repeat until no pair is too steep or the
// iteration limit is reached. A giver never drops below its hard bottom: where its
// proposals exceed the sediment above it, its exchanges (both sides) are scaled down.
// With several size classes a giver gives from the top of its bed: first what it has
// received in the earlier passes, then its bed downwards, the mixing layer and the
// storage layers it passes through, each class at the fractions of the layer it comes
// from; the taker gets that material class by class. The mixing layers keep their
// thickness: at the end each one is the top of its new bed, and the storage layers give
// or take what crossed its bottom, as a bed change moves them.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_lib.h"
#include "sediment/sed_morph.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// The excess of the slope over Sc for a pair too steep to stand, 0 otherwise: the
// higher cell must lie above its hard bottom.
struct Pair {
  bool steep = false;
  float excess = 0.0f;
};

Pair test_pair(const SED_DEF& s, float zi, float zh, int i, int h, float dc, float sc, float trigger) {
  const float S = (zh - zi) / dc;
  if (S < -trigger && zi > s.HARDZB(i)) return {true, S + sc};
  if (S > trigger && zh > s.HARDZB(h)) return {true, S - sc};
  return {};
}

std::string iteration_line(int it, int count) { return fmt_x(12) + fmt_i(it, 8) + fmt_x(3) + fmt_i(count, 9); }

// One exchange pass over the frozen levels ZBAV; returns the number of face visits that
// propose an exchange. Regular cells visit their west and south faces, joint and
// polygon cells every face, so a face between two joint or two polygon cells is
// visited from both sides. Each face slot is written by one visit only: regular pairs
// from the cell whose west or south face it is, a face of a joint cell by the joint side
// (the higher-numbered one between two joint cells), between polygon cells by the
// higher-numbered cell; a second visit would write the same values.
int exchange_pass(Model& m, float sc, float trigger) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  const Array1<float>& z = s.ZBAV;
  Array2<float>& dz = s.DZBAV;
  const bool joint_list = g.NCELLSJOINT > 0 && s.AVJOINT.allocated();
  auto is_joint = [&](int c) { return joint_list && s.AVJOINT(c) != 0; };
  int count = 0;

  // Regular cells: west (4) and south (3) faces.
#pragma omp parallel for schedule(static) reduction(+ : count)
  for (int q = 1; q <= g.NCELLSSIMPLE; ++q) {
    const int i = g.IDCELLSIMPLE(q);
    for (int k : {4, 3}) {
      const int h = g.CELL2CELL(k, i);
      if (h < 1 || h > n) continue;
      const Pair p = test_pair(s, z(i), z(h), i, h, g.DC(k, i), sc, trigger);
      if (!p.steep) continue;
      ++count;
      if (is_joint(h)) continue;  // the joint side writes this face
      const float half = 0.5f * p.excess;
      const float wi = k == 4 ? g.DX(h) : g.DY(h), wh = k == 4 ? g.DX(i) : g.DY(i);
      dz(k, i) = half * wi;
      dz(g.LLEC2LLEC(k, i), h) = -half * wh;
    }
  }

  // Joint and polygon cells: every face, the exchange weighted by the two areas.
  auto area_weighted = [&](int i, bool joint) {
    int visits = 0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int h = g.CELL2CELL(k, i);
      if (h < 1 || h > n) continue;
      const Pair p = test_pair(s, z(i), z(h), i, h, g.DC(k, i), sc, trigger);
      if (!p.steep) continue;
      ++visits;
      const bool both_visit = joint ? is_joint(h) : true;
      if (both_visit && h > i) continue;  // the higher-numbered side writes
      const float r = g.DC(k, i) * p.excess / (g.AREAP(h) + g.AREAP(i));
      dz(k, i) = g.AREAP(h) * r;
      dz(g.LLEC2LLEC(k, i), h) = -g.AREAP(i) * r;
    }
    return visits;
  };
  if (joint_list) {
#pragma omp parallel for schedule(static) reduction(+ : count)
    for (int q = 1; q <= g.NCELLSJOINT; ++q) count += area_weighted(g.IDCELLJOINT(q), true);
  }
#pragma omp parallel for schedule(static) reduction(+ : count)
  for (int i = 1; i <= g.NCELLSPOLY; ++i) count += area_weighted(i, false);
  return count;
}

// Faces between active cells still steeper than the trigger slope with sediment above
// the higher cell's hard bottom, each face once.
int steep_faces(const Model& m, float sc, float trigger) {
  const SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  int count = 0;
#pragma omp parallel for schedule(static) reduction(+ : count)
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int h = g.CELL2CELL(k, i);
      if (h < 1 || h >= i) continue;
      if (test_pair(s, s.ZBAV(i), s.ZBAV(h), i, h, g.DC(k, i), sc, trigger).steep) ++count;
    }
  return count;
}

// The giving pass of several classes: each cell that gives in this pass (its faces'
// negative proposals at its share) takes that depth from the top of what it holds, what
// it received in the earlier passes first, then its bed below the depth it has given
// already, and keeps the fractions of what it gives for its takers.
void give_from_the_top(Model& m, float relax) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nsed = s.NSED;
  Array2<Array1<float>>& w = s.THREADWORK;
#pragma omp parallel num_threads(w.size2())
  {
    Array1<float>& given = w(1, omp_get_thread_num() + 1);
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float out = 0.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k)
        if (s.DZBAV(k, i) < 0.0f) out -= relax * s.DZBAV(k, i) * s.AVSCALE(i);
      if (!(out > 0.0f)) continue;
      float held = 0.0f;
      for (int c = 1; c <= nsed; ++c) held += s.DZBKAV(i, c);
      const float top = std::min(out, held);
      for (int c = 1; c <= nsed; ++c) {
        given(c) = held > 0.0f ? top * (s.DZBKAV(i, c) / held) : 0.0f;
        s.DZBKAV(i, c) = top < held ? s.DZBKAV(i, c) - given(c) : 0.0f;
      }
      if (out > top) {
        BED_COLUMN_SLAB(s, i, s.AVDEPTH(i), s.AVDEPTH(i) + (out - top), given);
        s.AVDEPTH(i) += out - top;
      }
      float total = 0.0f;
      for (int c = 1; c <= nsed; ++c) total += given(c);
      for (int c = 1; c <= nsed; ++c) s.AVGIVE(i, c) = total > 0.0f ? given(c) / total : s.PBK(i, c, 1);
    }
  }
}

// The bed of cell i after avalanching with several classes: it gave the depth AVDEPTH of
// its bed and holds DZBKAV on top of what is left. The class changes are what it holds
// less what it gave; the mixing layer, of its thickness DB(i, 1), is the top of the new
// bed; the storage layers lose the top of the old bed that now lies above the bottom of
// the mixing layer, or take below the mixing layer what does not fit in it (of the
// material held and of the old mixing layer), in the way of a bed change. Work vectors
// of NSED (and NLAY) values: th, lost, mix, passed. False when the storage layers were
// eroded through.
bool new_bed_of_classes(SED_DEF& s, int i, bool layers, Array1<float>& th, Array1<float>& lost, Array1<float>& mix,
                        Array1<float>& passed) {
  const int nsed = s.NSED, L = s.NLAY;
  const float e = s.AVDEPTH(i), db = s.DB(i, 1);
  float held = 0.0f;
  for (int c = 1; c <= nsed; ++c) held += s.DZBKAV(i, c);
  if (!(e > 0.0f) && !(held > 0.0f)) return true;

  // Class changes: what it holds less the slab of its bed it gave.
  for (int c = 1; c <= nsed; ++c) lost(c) = 0.0f;
  BED_COLUMN_SLAB(s, i, 0.0f, e, lost);
  for (int c = 1; c <= nsed; ++c) s.DZBK(i, c) += s.DZBKAV(i, c) - lost(c);

  // The mixing layer: the top db of the material held, then of the bed below the depth
  // given, down to u.
  const float top = std::min(held, db);
  for (int c = 1; c <= nsed; ++c) mix(c) = held > 0.0f ? top * (s.DZBKAV(i, c) / held) : 0.0f;
  const float u = e + (db - top);
  BED_COLUMN_SLAB(s, i, e, u, mix);

  bool kept = true;
  if (layers) {
    // What the storage layers lose of their top (r), and what they take on top: the held
    // material below the mixing layer over the old mixing layer's material below u.
    const float r = u - db, a = (held - top) + std::max(db - u, 0.0f);
    for (int c = 1; c <= nsed; ++c) passed(c) = held > 0.0f ? (held - top) * (s.DZBKAV(i, c) / held) : 0.0f;
    if (u < db) BED_COLUMN_SLAB(s, i, u, db, passed);
    if (r > 0.0f) {
      for (int c = 1; c <= nsed; ++c) s.PBKSTAR(i, c) = s.PBK(i, c, 2);
      for (int j = 1; j <= L; ++j) th(j) = s.DB(i, j);
      kept = BED_STACK_EXCHANGE(s, i, -r, th);
    }
    if (a > 0.0f) {
      for (int c = 1; c <= nsed; ++c) s.PBKSTAR(i, c) = passed(c) / a;
      for (int j = 1; j <= L; ++j) th(j) = s.DB(i, j);
      kept = BED_STACK_EXCHANGE(s, i, a, th) && kept;
    }
  }
  float total = 0.0f;
  for (int c = 1; c <= nsed; ++c) total += sed_floor(mix(c), 1.0e-20f);
  for (int c = 1; c <= nsed; ++c) s.PBK(i, c, 1) = mix(c) / total;
  return kept;
}

}  // namespace

void AVALANCHE(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nsed = s.NSED, N = s.AVALANCHE_MAXIMUM_ITERATIONS;
  const float sc = s.REPOSE_ANGLE, trigger = sc + 1.0e-4f, relax = s.AVALANCHE_RELAX;
  const bool classes = nsed > 1;
  // The storage layers follow when the step keeps them (several classes, from the start
  // of the bed composition on).
  const bool layers = classes && s.NLAY >= 3 && s.CALC_BED_COMPOSITION && s.DB.size2() >= s.NLAY &&
                      s.BED_COMPOSITION_START_TIME <= m.time.SIM_TIME_HOURS;

#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    s.ZBAV(i) = g.ZB(i);
    for (int k = 1; k <= g.NCFACE(i); ++k) s.DZBAV(k, i) = 0.0f;
    if (classes) {
      s.AVDEPTH(i) = 0.0f;
      for (int c = 1; c <= nsed; ++c) s.DZBKAV(i, c) = 0.0f;
    }
  }
  if (N <= 0) return;
  if (classes) SED_THREADWORK(m);

  int it = 0, count = 0;
  bool converged = false;
  for (it = 1; it <= N; ++it) {
    count = exchange_pass(m, sc, trigger);
    if (count == 0) {
      converged = true;
      break;
    }

    // A giver gives at most the sediment above its hard bottom (the dataset's or a
    // structure's).
#pragma omp parallel for schedule(static)
    for (int c = 1; c <= n; ++c) {
      float drop = 0.0f;
      for (int k = 1; k <= g.NCFACE(c); ++k) drop -= sed_cap(s.DZBAV(k, c), 0.0f);
      drop *= relax;
      const float room = s.ZBAV(c) - s.HARDZB(c);
      s.AVSCALE(c) = drop > room ? sed_floor(room, 0.0f) / drop : 1.0f;
    }

    // What each giver gives in this pass, class by class, from the top of its bed.
    if (classes) give_from_the_top(m, relax);

    // Relaxation: each face's exchange at the giver's share; the taker holds what it
    // took on top of its bed.
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float sum = 0.0f, received = 0.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const float d = s.DZBAV(k, i);
        if (d == 0.0f) continue;
        const int giver = d < 0.0f ? i : g.CELL2CELL(k, i);
        const float v = relax * d * s.AVSCALE(giver);
        sum += v;
        if (d > 0.0f) {
          received += v;
          if (classes)
            for (int c = 1; c <= nsed; ++c) s.DZBKAV(i, c) += s.AVGIVE(giver, c) * v;
        }
        s.DZBAV(k, i) = 0.0f;
      }
      // A giver held to its sediment ends on its hard bottom, with what it received.
      // The working level carries the bed's remainder, so that no exchange is lost to
      // its rounding.
      if (s.AVSCALE(i) < 1.0f)
        SED_BED_SET_LEVEL(s.ZBAV(i), s.ZBREST(i), static_cast<double>(s.HARDZB(i)) + static_cast<double>(received));
      else
        SED_BED_ADD_CHANGE(s.ZBAV(i), s.ZBREST(i), sum);
    }

    if (it == 1) DIAG_PRINT_MESSAGE(" Avalanching:  Iteration    Number", iteration_line(it, count));
    else if (it % 50 == 0) DIAG_PRINT_MESSAGE(iteration_line(it, count));
  }
  if (converged && it == 1) return;
  if (converged && it < N && it % 50 != 0) DIAG_PRINT_MESSAGE(iteration_line(it, 0));

  // The largest change, the first cell of it in cell order, before the levels move.
  int where = 0;
  float largest = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float delta = s.ZBAV(i) - g.ZB(i);
    if (std::fabs(delta) > std::fabs(largest)) {
      largest = delta;
      where = i;
    }
  }

  // The new levels into the bed (their remainders are the bed's already) and the bed
  // change of the step.
  Array2<Array1<float>>& w = s.THREADWORK;
  const int teams = classes ? w.size2() : 1;
  int through = 0;
#pragma omp parallel num_threads(teams) reduction(+ : through)
  {
    const int t = omp_get_thread_num() + 1;
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      const float delta = s.ZBAV(i) - g.ZB(i);
      s.DZB(i) += delta;
      g.ZB(i) = s.ZBAV(i);
      if (classes && !new_bed_of_classes(s, i, layers, w(1, t), w(2, t), w(3, t), w(4, t))) ++through;
    }
  }
  if (through > 0) DIAG_PRINT_WARNING("Bed layers eroded through by avalanching", "  Cells: " + fmt_i0(through));

  const bool mapped = g.MAPID.size() >= n && where > 0;
  DIAG_PRINT_MESSAGE("   dzbav(" + fmt_i(mapped ? g.MAPID(where) : where, 6) + ") = " + fmt_f(largest, 9, 5));
  if (!converged)
    DIAG_PRINT_WARNING("Avalanching stopped at its iteration limit of " + fmt_i0(N),
                       "  Faces still steeper than the critical slope: " + fmt_i0(steep_faces(m, sc, trigger)));
}
