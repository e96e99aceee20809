// Face fluxes of the implicit flow step by momentum interpolation.
//
// Each outer iteration predicts the volume flux through every face from the velocities
// just solved and the current water-surface pressure P = g * level. The face-normal
// velocity is the pseudo-velocity (HU, HV: the cell velocity with the cell's own
// pressure-gradient part taken out) interpolated to the face, and the pressure enters
// only through the difference of the two cells that share the face:
//   FLUX(k,i) = DS HK ( n . <HU, HV> - HK <APUAREAP> (P(nb) - P(i)) / DN ),
// so a checkerboard level cannot hide from continuity. <x> is the face interpolate
// FINTP(k,i) x(nb) + (1 - FINTP(k,i)) x(i). A face with a dry cell carries no flux; a
// face to a ghost cell uses the active cell's values and the ghost's P. Every face is
// visited once, by the cell that owns it, which writes both of its entries
// (FLUX(LLEC2LLEC(k,i), nb) = -FLUX(k,i)).
#pragma once

struct Model;

// Fluxes without skewness terms (regular grids, or the skewness correction off).
void FLOW_IMP_FLUX_NOSKEW(Model& m);
// The same contract, interpolating the velocities and the normal pressure gradients
// separately: F = DS HK ( n . <U, V> + <APUAREAP> HK ( <dP/dn> - (P(nb) - P(i)) / DN ) ).
// Offered as an alternative; the flow step does not use it.
void FLOW_IMP_FLUX_NOSKEW_RC(Model& m);
// Fluxes with the skewness correction: on telescoping grids the faces of joint cells
// move the values of the side whose centre line misses the face point to that point
// with the cell gradients (one side only); on polygon meshes both sides of every face
// move HU, HV and P with their full gradients. Fills DHUX, DHUY, DHVX, DHVY and
// DAPUAREAPX, DAPUAREAPY first.
void FLOW_IMP_FLUX_SKEW(Model& m);
// As FLOW_IMP_FLUX_SKEW, except on polygon interior faces, which interpolate the moved
// velocities, moved APUAREAP and the cell pressure gradients separately. Not used by
// the flow step.
void FLOW_IMP_FLUX_SKEW_RC(Model& m);
