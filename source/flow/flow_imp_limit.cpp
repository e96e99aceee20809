// The outflow limit that closes the outer iterations of an implicit step.
//
// Continuity holds every wet cell to
//   S_i (P_i - P1_i)/g = dt (sum of its inflows - sum of its outflows),
// S_i = w A_i (the weight w of the new level in the time scheme, A_i the area open to
// water, the pores of a rubble mound; the three-level scheme adds the weighted change
// of the step before), whatever the faces' fluxes are. Nothing in it keeps a cell from
// passing on more than it holds: where the face terms draw more out of a shallow cell
// than it held above its bed and received, its level ends below its bed. The water
// balance stores no water below a bed, and the next wetting update puts the level back
// on it: the water the faces overdrew is made.
//
// The limit takes that water back. A cell left below its bed by D (in P) is short of
// V = S D/g of water over the step; its outgoing faces passed O = dt sum of its
// outflows. Each of them is cut by the same share r = min(1, V/O), so the cell keeps V
// and stands on its bed, and each cell its outgoing faces fed receives that much less
// and its level falls by it: a cell so lowered below its own bed takes its share back
// in turn from the cells it fed, round after round, until no cell is left below. A face
// to a ghost cell (an open boundary) is cut with nothing beyond to lower. Each cut keeps
// the fluxes, both entries of every face, and the levels in continuity with each other,
// so the balance, the transport steps and the outputs, which read the same fluxes, see
// the water the levels hold. A cut never reverses a flux, and a cell that stood on or
// above its bed at the step's start, receiving no less than nothing, has passed at
// least its shortfall through its outgoing faces: r stays below 1 and the cell ends on
// its bed, whatever the chain or cycle of faces the shortfall runs along.
//
// A cell that has passed on no more than it holds is left as it is: a step whose cells
// all stand on or above their beds costs one pass over the cells.
#include <algorithm>

#include "boundaries/bnd_terms.h"
#include "flow/flow_imp.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/omp_team.h"

namespace {

// Rounds of cuts at most: each carries the shortfall on by one cell downstream. The
// last round puts every cell still below its bed onto it.
constexpr int LIMIT_ROUNDS_MAX = 100;
// Marks of LIMIT_SHARE besides a share of the outflows (0 to 1): the cell's fall of the
// last step is not carried on (three-level scheme), the cell is put on its bed.
constexpr float STOP_FALL = -1.0f;
constexpr float ONTO_BED = -2.0f;

// Is the active cell i in continuity and below its bed?
inline bool below_bed(const FLOW_DEF& f, const GEO_DEF& g, int i) {
  return f.IWET(i) == 1 && f.P(i) < f.GRAV * g.ZB(i);
}

// The water passed out of cell i through its outgoing faces over the step (m^3/s).
inline float outflow(const FLOW_DEF& f, const GEO_DEF& g, int i) {
  float o = 0.0f;
  for (int k = 1; k <= g.NCFACE(i); ++k) o = f.FLUX(k, i) > 0.0f ? o + f.FLUX(k, i) : o;
  return o;
}

}  // namespace

bool FLOW_OUTFLOW_LIMIT(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const STRUCT_DEF& st = m.strc;
  const int nc = g.NCELLS;
  Array1<float>& R = f.LIMIT_SHARE;
  if (R.size() < nc) return false;
  // The gates, weirs and culverts that move water between cells outside the faces:
  // what each cell passed through them, and what a cut leaves it or takes from it.
  const bool structures = f.LIMIT_STRUCT_OUT.size() >= nc;
  Array1<float>& SOUT = f.LIMIT_STRUCT_OUT;
  Array1<float>& GAIN = f.LIMIT_STRUCT_GAIN;
  Array1<float>& LOSS = f.LIMIT_STRUCT_LOSS;
  const bool three = m.time.TIME_ORDER != 1 && f.P2.size() >= nc && f.H2.size() >= nc;
  const float wnew = m.time.TIME_ORDER != 1 ? f.THETA_NEW : 1.0f;
  const float fall = three ? f.THETA_OLD2 / f.THETA_NEW : 0.0f;
  const float dt = m.time.STEP_DT_SP;
  const float grav = f.GRAV, gi = f.GRAVINV, hmin = f.HMIN;
  const int team = OMP_TEAM(m.tav, nc);
  // The water the level of cell i holds per unit of P over the step: S_i / (g dt).
  const auto storage = [&](int i) { return wnew * g.AREAP(i) * STRUCT_PORE_SHARE(st, i) * gi / dt; };

  bool changed = false;
  for (int round = 1; round <= LIMIT_ROUNDS_MAX; ++round) {
    if (structures && round > 1) {
#pragma omp parallel for schedule(static) num_threads(team)
      for (int i = 1; i <= nc; ++i) SOUT(i) = GAIN(i) = LOSS(i) = 0.0f;
      STRUCT_OUTFLOWS(m, SOUT);
    }
    // What each cell below its bed does: in the three-level scheme, a cell that fell
    // over the last step first stops falling (its old-level term, which would carry the
    // fall on, takes the last level for the one before); otherwise it takes back its
    // shortfall from its outflows, through its faces and the structures, as a share of
    // each, or all of them where they passed less; a cell left with no outflow to take
    // back from (a shortfall of the round-off of its levels, or of a step not solved to
    // its end, which the water balance reports, as it stores no water below a bed)
    // stands on its bed.
    int any = 0;
#pragma omp parallel for schedule(static) reduction(max : any) num_threads(team)
    for (int i = 1; i <= nc; ++i) {
      float r = 0.0f;
      if (below_bed(f, g, i)) {
        any = 1;
        if (round == LIMIT_ROUNDS_MAX) {
          r = ONTO_BED;
        } else if (three && f.P1(i) < f.P2(i)) {
          r = STOP_FALL;
        } else {
          // The first round reads the structures' outflows only where a cell needs them.
          const float o = outflow(f, g, i) + (structures && round > 1 ? SOUT(i) : 0.0f);
          const float short_of = (grav * g.ZB(i) - f.P(i)) * storage(i);
          r = o > short_of ? short_of / o : o > 0.0f ? 1.0f : ONTO_BED;
        }
      }
      R(i) = r;
    }
    if (any == 0) break;
    if (structures && round == 1) {
      // Round 1 again with the structures' outflows: the cells were found without them.
#pragma omp parallel for schedule(static) num_threads(team)
      for (int i = 1; i <= nc; ++i) SOUT(i) = GAIN(i) = LOSS(i) = 0.0f;
      STRUCT_OUTFLOWS(m, SOUT);
#pragma omp parallel for schedule(static) num_threads(team)
      for (int i = 1; i <= nc; ++i) {
        if (!(R(i) > 0.0f) && R(i) != ONTO_BED) continue;
        const float o = outflow(f, g, i) + SOUT(i);
        const float short_of = (grav * g.ZB(i) - f.P(i)) * storage(i);
        R(i) = o > short_of ? short_of / o : o > 0.0f ? 1.0f : ONTO_BED;
      }
    }
    changed = true;
    if (structures) STRUCT_CUT_MOVED(m, R, GAIN, LOSS);
#pragma omp parallel num_threads(team)
    {
      // The levels: a cell cut by less than all its outflows stands on its bed, one cut
      // by all of them rises by what they passed; and every cell falls by what the cells
      // that fed it take back.
#pragma omp for schedule(static)
      for (int j = 1; j <= nc; ++j) {
        if (f.IWET(j) != 1) continue;
        const float rj = R(j);
        float p = f.P(j);
        bool moved = rj != 0.0f;
        const float gained = structures ? GAIN(j) : 0.0f;
        if (rj == STOP_FALL) {
          p += fall * (f.P2(j) - f.P1(j));
          f.P2(j) = f.P1(j);
          f.H2(j) = f.H1(j);
        } else if (rj == ONTO_BED || (rj > 0.0f && rj < 1.0f && gained == 0.0f)) {
          p = grav * g.ZB(j);
        } else if (rj > 0.0f) {
          // Cut by a share of the structures' water larger than its own (another cell
          // the structure takes water from asked more) it rises above its bed.
          p = std::max(p + (rj < 1.0f ? rj : 1.0f) * outflow(f, g, j) / storage(j) + gained / storage(j),
                       rj < 1.0f ? grav * g.ZB(j) : -1e30f);
        } else if (gained > 0.0f) {
          p += gained / storage(j);
          moved = true;
        }
        float lost = structures ? LOSS(j) : 0.0f;
        for (int k = 1; k <= g.NCFACE(j); ++k) {
          const int nb = g.CELL2CELL(k, j);
          if (nb < 1 || nb > nc || f.FLUX(k, j) >= 0.0f) continue;
          const float r = R(nb);
          if (r > 0.0f) lost -= r * f.FLUX(k, j);
        }
        if (lost > 0.0f) {
          p -= lost / storage(j);
          moved = true;
        }
        if (!moved) continue;
        f.P(j) = p;
        f.H(j) = std::max(p * gi - g.ZB(j), hmin);
      }
      // The cut faces, both entries, written by the cell they leave (one per face).
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const float r = R(i);
        if (!(r > 0.0f)) continue;
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const float F = f.FLUX(k, i);
          if (!(F > 0.0f)) continue;
          const float cut = r < 1.0f ? F - r * F : 0.0f;
          f.FLUX(k, i) = cut;
          const int nb = g.CELL2CELL(k, i);
          if (nb >= 1) f.FLUX(g.LLEC2LLEC(k, i), nb) = -cut;
        }
      }
    }
  }
  if (changed) BND_COPY_LEVEL_TO_GHOSTS(m);
  return changed;
}

void FLOW_LIMIT_SETUP(Model& m) {
  FLOW_DEF& f = m.flow;
  f.LIMIT_SHARE.allocate(m.geo.NCELLS, 0.0f);
  if (STRUCT_MOVES_WATER(m.strc))
    for (Array1<float>* a : {&f.LIMIT_STRUCT_OUT, &f.LIMIT_STRUCT_GAIN, &f.LIMIT_STRUCT_LOSS})
      a->allocate(m.geo.NCELLS, 0.0f);
}
