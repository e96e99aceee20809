// The momentum step of telescoping grids: the advection and diffusion fluxes of the
// faces and the new unit discharges, on regular faces and on transition faces.
//
// Each face stores two momentum fluxes per step: one at the centre of its own cell (the
// cell on its positive side), between the face and the face or faces beyond that cell,
// and one through the corner at its positive end, between the face and the face next
// to it across that end. The momentum of a face then takes the difference of the
// centre fluxes of its two cells and of the corner fluxes of its two ends. Each flux is
// the upwind advective flux minus the viscous flux nu h du/ds.
//
// On a transition face the larger cell's level is interpolated towards the smaller cell
// with the gradient stencil of the face (weights on the larger side summing to 1), the
// friction takes the same weights, a cell with two faces on a side contributes the mean
// of their centre fluxes (or, on the far side, the one that belongs to this face), and
// the corner flux at the negative end is the mean of the two faces across it. Between
// like cells with single stencil entries every one of these reduces to the regular
// face's value to the last bit, so one code serves both lists, the regular faces
// skipping what reduces to nothing.
//
// Every loop writes only the entries of its own face and reads only arrays the loop
// does not write, so all four run in parallel and the results do not depend on the
// number of threads. There is no Coriolis term on telescoping grids.
#include <type_traits>

#include "explicit/exp_flow_terms.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tel_faces.h"
#include "model/model.h"

namespace {

// The advection and diffusion fluxes of the faces of one list of one direction. `a`
// holds the faces of the direction, `o` those of the other; `size` the cell sizes
// along the direction. Called by every thread of a parallel region, which shares out
// the faces; no barrier follows, since the loops of the two directions write
// disjoint entries. CRESTS: some face of the step has a crest degree above 0
// (ncrestfaces); a step without one takes the plain terms, which its crest terms
// would leave unchanged.
template <bool TRANSITION, bool CRESTS>
void advection_faces(Model& m, bool x) {
  EXP_TELESCOPING& t = m.exptel;
  const TelFaceArrays a = tel_faces(t, x), o = tel_faces(t, !x);
  // The faces of the list, each reading its stencil from its one record.
  const int nf = TRANSITION ? a.ntb : a.nreg;
  const Array2<int>& st = TRANSITION ? a.TB_STENCIL : a.REG_STENCIL;
  const EXP_GLOBAL_DEF& e = m.exp;
  // "ADVECTION_SCHEME NONE" turns advection off as on Cartesian grids.
  const float ua = e.iadv == 1 && e.adv_on ? 1.0f : 0.0f;
  const bool mix = e.imix == 1;
  const Array1<float>&eta = m.flow.ETA, &zb = m.geo.ZB, &vis = m.flow.VIS;
  const Array1<float>& size = x ? m.geo.DX : m.geo.DY;
  const Array1<float>&q = a.Q, &vel = a.VEL, &len = a.LENGTH, &oq = o.Q, &olen = o.LENGTH;
  const Array2<int>& cells = a.CELLS;
  const float grav = m.flow.GRAV;
  // The depths of face g of the direction for the momentum flux of a centre: discharges
  // run from its second cell into its first.
  const auto depths = [&](int g) {
    const int g1 = cells(1, g), g2 = cells(2, g);
    return UpstreamDepths{face_depth(eta, zb, g1, g2, e.hdry), q(g) > 0.0f ? depth(eta, zb, g2) : depth(eta, zb, g1)};
  };

#pragma omp for schedule(static) nowait
  for (int k = 1; k <= nf; ++k) {
    const int f = st(RS_FACE, k);
    const int c1 = st(RS_C1, k), c2 = st(RS_C2, k);
    const float vf = vel(f);
    // Centre of the own cell, on the path to face nb beyond it: a centred discharge
    // exactly 0 takes the far face's velocity (and gives 0).
    const auto centre = [&](int nb) {
      const float qm = 0.5f * (q(f) + q(nb));
      // The face upstream of the centre and the water falling over it, if it is a crest.
      const int up = qm > 0.0f ? f : nb;
      const Plunge fall =
          !CRESTS || a.CREST(up) == 0.0f ? Plunge{} : plunge(eta, zb, qm > 0.0f ? c2 : cells(1, nb), c1, e.hdry);
      const float adv = plunge_flux(fall,
                                    centre_momentum_flux(qm, q(f), vf, q(nb), vel(nb), depth(eta, zb, c1), grav,
                                                         [&](bool low) { return depths(low ? f : nb); }),
                                    q(up), vel(up));
      float dif = mix ? (vf - vel(nb)) * vis(c1) * (eta(c1) - zb(c1)) / size(c1) : 0.0f;
      // Beside a face at a bed step, the mixing of the water above the crest alone.
      if (CRESTS && dif != 0.0f && (a.CREST(f) != 0.0f || a.CREST(nb) != 0.0f))
        dif *= mixing_share(eta, zb, c1, c1, c2, a.CREST(f), e.hdry) *
               mixing_share(eta, zb, c1, cells(1, nb), cells(2, nb), a.CREST(nb), e.hdry);
      return adv * ua + dif;
    };
    if (const int n1 = st(RS_N1, k); n1 >= 1) {
      a.ADVDIF_I(1, f) = centre(n1);
      // A regular face's own cell has one face on its far side.
      const int n2 = TRANSITION ? st(RS_N2, k) : 0;
      a.ADVDIF_I(2, f) = n2 >= 1 ? centre(n2) : 0.0f;
    }
    if (st(RS_WALL, k)) continue;

    // The corner at the positive end: the cross discharge of the faces of the other
    // direction meeting there, length-weighted on a transition face.
    const int y1 = st(RS_Y1, k), y2 = st(RS_Y2, k);
    const int mf = st(RS_MF, k);
    float qc, vup;
    if constexpr (TRANSITION) {
      const int y7 = st(RS_Y7, k), y8 = st(RS_Y8, k);
      qc = (oq(y1) * olen(y1) + oq(y2) * olen(y2) + oq(y7) * olen(y7) + oq(y8) * olen(y8)) /
           (olen(y1) + olen(y2) + olen(y7) + olen(y8));
      vup = 0.5f * (vel(mf) + vel(st(RS_Y3, k)));
    } else {
      qc = 0.5f * (oq(y1) + oq(y2));
      vup = vel(mf);
    }
    // A corner discharge exactly 0 takes the face's own velocity.
    float adv = qc < 0.0f ? vup * qc : vf * qc;
    float dif = 0.0f;
    if (mix) {
      const int c3 = st(RS_C3, k), c4 = st(RS_C4, k);
      const float nu = 0.25f * (vis(c1) + vis(c2) + vis(c3) + vis(c4));
      const float h = 0.25f * ((eta(c1) + eta(c2) + eta(c3) + eta(c4)) - (zb(c1) + zb(c2) + zb(c3) + zb(c4)));
      const float l = 0.5f * (len(f) + len(mf));
      dif = (vel(mf) - vf) * nu * h / l;
    }
    if (CRESTS && (adv != 0.0f || dif != 0.0f)) {
      // The crest degrees of the faces of the step (UPDATE_UV_FROM_QXQY_TEL): the share
      // of the corner's fluxes, of the mixing as of the advection (corner_share).
      const auto crest = [](const TelFaceArrays& d, int g) { return g >= 1 ? d.CREST(g) : 0.0f; };
      float share;
      if constexpr (TRANSITION)
        share = corner_share({crest(a, f), crest(a, mf), crest(a, st(RS_Y3, k)), crest(o, y1), crest(o, y2),
                              crest(o, st(RS_Y7, k)), crest(o, st(RS_Y8, k))});
      else
        share = corner_share({crest(a, f), crest(a, mf), crest(o, y1), crest(o, y2)});
      adv *= share;
      dif *= share;
    }
    a.ADVDIF_C(f) = adv * ua - dif;
  }
}

// The level of the larger cell l of a transition face interpolated towards the smaller
// cell, its own level of weight wl with those of its neighbours c3, c4 of weights w3,
// w4. Only wet water has a level the surface runs through: a dry neighbour, whose level
// is the film on its own bed, stands in with the larger cell's level, and a dry larger
// cell keeps its own. A lake at rest beside a dry bank then has a level surface at every
// face, and a dry cell is not lifted by the water beside it.
inline float interpolated_level(const Array1<float>& eta, const Array1<float>& zb, float hdry, int l, float wl,
                                int c3, float w3, int c4, float w4) {
  const float el = eta(l);
  const auto wet = [&](int c) { return depth(eta, zb, c) > hdry; };
  if (!wet(l)) return el;
  const float e3 = w3 != 0.0f && !wet(c3) ? el : eta(c3), e4 = w4 != 0.0f && !wet(c4) ? el : eta(c4);
  return wl * el + (w3 * e3 + w4 * e4);
}

// The new unit discharges of the faces of one list of one direction, shared out like
// the fluxes. A regular face of a step without crests (CRESTS false) has none; a
// transition face, whose larger cell's level is interpolated, forms its own.
template <bool TRANSITION, bool CRESTS>
void momentum_faces(Model& m, bool x) {
  EXP_TELESCOPING& t = m.exptel;
  const TelFaceArrays a = tel_faces(t, x);
  // The faces of the list, each reading its stencil from its one record.
  const int nf = TRANSITION ? a.ntb : a.nreg;
  const Array2<int>& st = TRANSITION ? a.TB_STENCIL : a.REG_STENCIL;
  const GEO_DEF& g = m.geo;
  const FRIC_DEF& fr = m.fric;
  const EXP_GLOBAL_DEF& e = m.exp;
  const Array1<float>&eta = m.flow.ETA, &zb = g.ZB, &rho = e.RHOPRIM;
  const Array1<float>& size = x ? g.DX : g.DY;
  const Array1<float>& wave = x ? m.wavfl.WAVESTRX : m.wavfl.WAVESTRY;
  const Array1<float>& wind = x ? m.met.TAUWINDX : m.met.TAUWINDY;
  const Array1<float>&uel = fr.UELWC, &cfr = fr.CFRICT;
  const MassFluxVelocity drift = mass_flux_velocity(m);
  const Array1<float>* us = drift ? (x ? drift.us : drift.vs) : nullptr;
  const PressureHead ph = pressure_head(m);
  const float dt = e.dtexp, grav = m.flow.GRAV;
  const Array2<float>& fi = a.ADVDIF_I;
  const Array1<float>& fc = a.ADVDIF_C;

#pragma omp for schedule(static) nowait
  for (int k = 1; k <= nf; ++k) {
    const int f = st(RS_FACE, k);
    if (st(RS_WALL, k)) continue;
    const int c1 = st(RS_C1, k), c2 = st(RS_C2, k);
    // The levels at the two cells, the larger cell's interpolated towards the smaller.
    float e1 = eta(c1), e2 = eta(c2);
    float uf = 0.5f * (uel(c1) + uel(c2)), cf = 0.5f * (cfr(c1) + cfr(c2));
    // The wave mass-flux velocity of the face, weighted as the friction.
    float usf = us ? 0.5f * ((*us)(c1) + (*us)(c2)) : 0.0f;
    int side = 1;
    if constexpr (TRANSITION) {
      const int c3 = st(RS_G3, k), c4 = st(RS_G4, k);
      const float w1 = a.GCOEF(1, f), w2 = a.GCOEF(2, f), w3 = a.GCOEF(3, f), w4 = a.GCOEF(4, f);
      if (st(RS_BASIC, k)) e2 = interpolated_level(eta, zb, e.hdry, c2, w2, c3, w3, c4, w4);
      else e1 = interpolated_level(eta, zb, e.hdry, c1, w1, c3, w3, c4, w4);
      uf = 0.5f * (w1 * uel(c1) + w2 * uel(c2) + w3 * uel(c3) + w4 * uel(c4));
      cf = 0.5f * (w1 * cfr(c1) + w2 * cfr(c2) + w3 * cfr(c3) + w4 * cfr(c4));
      if (us) usf = 0.5f * (w1 * (*us)(c1) + w2 * (*us)(c2) + w3 * (*us)(c3) + w4 * (*us)(c4));
      side = a.SIDE(k);
    }
    const float z1 = zb(c1), z2 = zb(c2);
    const float hm = 0.5f * ((e1 - z1) + (e2 - z2));
    const FaceWater fw = TRANSITION || CRESTS ? face_water(hm, e1, e2, z1, z2, e.hdry) : FaceWater{hm, 0.0f, 0.0f, 0.0f, false};
    const float hf = fw.h;
    if (us) usf = crest_mean(usf, fw, (*us)(c1), (*us)(c2));
    uf = crest_friction_speed(uf, fw, a.Q(f), hf, usf);
    cf = crest_mean(cf, fw, cfr(c1), cfr(c2));
    // A face without water carries nothing.
    if (!(hf > 0.0f)) {
      a.QN(f) = 0.0f;
      continue;
    }
    const float df = 0.5f * (size(c1) + size(c2));
    const float s = crest_bracket(pressure_bracket(e1, e2, z1, z2, rho(c1), rho(c2), ph(c1), ph(c2)), fw, rho(c1),
                                  rho(c2), ph(c1), ph(c2));
    // Centre fluxes of the own cell (the mean of its two paths where the far side of it
    // has two faces) and of the cell behind (the mean of its two faces on that side, or
    // the path of this face), and the corner flux at the negative end (the mean of the
    // two faces across it). A regular face has one face at every place of its stencils:
    // the means reduce to their single terms, read once.
    const int n3 = st(RS_N3, k), k6 = st(RS_K6, k);
    float own = fi(1, f), far = fi(1, n3), corner = fc(k6);
    if constexpr (TRANSITION) {
      const int n4 = st(RS_N4, k);
      if (st(RS_N2, k) > 0) own = 0.5f * (own + fi(2, f));
      far = n4 <= 0 ? fi(side, n3) : 0.5f * (far + fi(1, n4));
      corner = 0.5f * (corner + fc(st(RS_Y4, k)));
    }
    // At a bed step each cell's centre flux by its riser share where its flow runs
    // towards the face, from its far side (the first path of a cell with two).
    if (fw.c != 0.0f) {
      if (!(0.5f * (a.Q(f) + a.Q(st(RS_N1, k))) > 0.0f)) own *= riser_share(fw, fw.a1, e1 - z1);
      if (0.5f * (a.Q(n3) + a.Q(f)) > 0.0f) far *= riser_share(fw, fw.a2, e2 - z2);
    }
    const float ai = (own - far) / df;
    const float ac = (fc(f) - corner) / a.LENGTH(f);
    const float w = 0.5f * (wave(c1) + wave(c2));
    const float tau = 0.5f * (wind(c1) + wind(c2));
    float acc = w - 0.5f * grav * s / df - ai - ac + tau;
    // The friction acts on the current relative to the wave mass flux.
    if (us) acc += uf * cf * usf;
    a.QN(f) = (a.Q(f) + dt * acc) / (1.0f + dt * uf * cf / hf);
  }
}

// The x- and y-faces of a list share one parallel region: its closing barrier is the
// only one. faces(crests, x) runs the faces of direction x, crests a std::bool_constant
// that says whether some face of the step has a crest degree above 0 (ncrestfaces).
template <class Faces>
void both_directions(const Model& m, Faces faces) {
  const bool crests = m.exp.ncrestfaces > 0;
#pragma omp parallel
  {
    if (crests) {
      faces(std::true_type{}, true);
      faces(std::true_type{}, false);
    } else {
      faces(std::false_type{}, true);
      faces(std::false_type{}, false);
    }
  }
}

}  // namespace

void UPDATE_ADVECTION_TEL(Model& m) {
  both_directions(m, [&](auto crests, bool x) { advection_faces<true, decltype(crests)::value>(m, x); });
}

void UPDATE_ADVECTION_TEL_REG(Model& m) {
  both_directions(m, [&](auto crests, bool x) { advection_faces<false, decltype(crests)::value>(m, x); });
}

void UPDATE_MOMENTUM_TEL(Model& m) {
  both_directions(m, [&](auto crests, bool x) { momentum_faces<true, decltype(crests)::value>(m, x); });
}

void UPDATE_MOMENTUM_TEL_REG(Model& m) {
  both_directions(m, [&](auto crests, bool x) { momentum_faces<false, decltype(crests)::value>(m, x); });
}
