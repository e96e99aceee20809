// Radiation stresses of linear waves and their negative divergence as the wave forcing
// (m^2/s^2, force per area over water density), on the wave grid and on the flow cells.
//   Sxx = ((cos^2 + 1) n - 1/2) E,  Syy = ((sin^2 + 1) n - 1/2) E,  Sxy = n E cos sin,
//   n = kh / sinh(2 kh) + 1/2 (kh at most 10),  E = g H^2 / 16 (times rho on the wave grid).
#pragma once

struct Model;

// Replaces the wave model's forcing WXRS1, WYRS1 on the whole wave grid by the
// divergence of the stresses (central inside, one-sided on the edge lines over the
// spacings D2X, D2Y); points shallower than 0.01 m hold no stress.
void WAVE_RAD_STRESS(Model& m);
// Breaking dissipation on the wave grid from the loss of the energy flux E C n
// (E = rho g H^2 / 16, kh not capped): WDISS := max(WDISS, |div|) WIBR, the divergence
// differenced as in WAVE_RAD_STRESS; points shallower than 0.01 m carry no flux.
void WAVE_DISSIPATION(Model& m);
// Wave forcing WAVESTRX, WAVESTRY of the active cells from the flow-grid wave fields
// WHGT, WLEN, WUNITX, WUNITY through the flow grid's gradient operator; a ghost cell holds
// the stresses of the cell it borders. Forcing that is not finite or exceeds 10 m^2/s^2 is
// kept and reported by one warning with the count and the first such cell.
void WAVE_RAD_STRESS_FL(Model& m);
