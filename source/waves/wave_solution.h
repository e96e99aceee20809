// The solution of one row of the march: the dispersion relation with current, the wave
// kinematics of a stretch of cells, the implicit system of the stretch and its three
// solvers, the breaking rates, and the radiation-stress forcing of a solved pass.
//
// Words: the march advances along i, one row of cells j = 1..NJ at a time (a "column"
// of the grid seen from the sea boundary); a stretch is a run of cells jstart..jend of
// the row solved as one system; frequency bins ifr = 1..NF, direction bins k = 1..ND.
// The system holds the wave action (energy over the intrinsic frequency) of every cell
// and direction bin of the stretch, direction bin fastest: the unknown of (j, k) is
// m = (j - jstart) ND + k.
#pragma once

struct Model;

// Linear dispersion on a depth-uniform current, (W - k U_A)^2 = g k tanh(k D), U_A the
// current along the direction A (radians from +i): phase speed C = SIG / WK, group
// speed CG, intrinsic frequency SIG and wave number WK of the absolute angular
// frequency W in depth D (> 0). Without a current worth iterating on (speed below
// 0.01 m/s, or crossing the wave at 60 to 120 degrees) the explicit current-free wave
// number stands; where the iteration fails or the current blocks the wave energy
// (U_A + CG <= 0) the current-free values with SIG = W are returned. g = 9.806. No
// state: safe to call from parallel loops.
void WCCG(float A, float D, float U, float V, float W, float& C, float& CG, float& SIG, float& WK);

// Intrinsic frequencies of the stretch at the solved row (SGMA1) and the previous row
// (SGMA0) for frequency bin ifr, and the wave numbers of the solved row in WK2.
void SGMA(Model& m, int i, int jstart, int jend, int ifr);
// Phase and group speeds at the corners of the stretch (CWK, CGK) and the mean wave of
// each cell (DEPM, SIGM, CMN, WLMN, SLF) for the frequency f (Hz).
void VELOC(Model& m, int i, int jstart, int jend, float f);
// The system of the stretch for frequency bin ifr (f, df in Hz) in AA, IA, B; n the
// number of unknowns. ideep is the last row of the deep open water.
void SETAB(Model& m, int i, int jstart, int jend, int& n, float f, float df, int ifr, int ideep);
// Wall angle (degrees) and reflection coefficient of cell (i, j) from the forward
// reflection list; 0 when the cell is not listed.
float AKR(const Model& m, int i, int j);
float CKR(const Model& m, int i, int j);

// Solvers of the system of the stretch; on success SCP(jstart..jend, 1..ND) receives
// the action densities. ierr (set to 0 by the caller) becomes 1 for a structural fault
// and 2 when the iteration did not converge; SCP then keeps its values.
void GSR(Model& m, int i, int jstart, int jend, int n, int& ierr);  // Gauss-Seidel, parallel sweeps
void GSM(Model& m, int i, int jstart, int jend, int n, int& ierr);  // Gauss-Seidel, serial
void ADI(Model& m, int i, int jstart, int jend, int n, int& ierr);  // alternating line relaxation

// Breaking rate Q (1/s) of cell (i, j) at position p of the stretch, writing DISS and
// IBR of the cell (waves/wave_breaking.cpp); the option iwvbk chooses: 1 WVBRK1 (Miche
// with a slope index, marched), 2 WVBRK2 (Battjes and Janssen), 3 WVBRK3 (Thornton and
// Guza), 4 WVBRK4 (Janssen and Battjes), any other WVBRK (Goda, marched, with a current
// factor). ityp is the cell code; u, v the cell's current; f is not used.
void WVBRK(Model& m, float& Q, int ityp, int i, int p, int j, float u, float v, float f);
void WVBRK1(Model& m, float& Q, int ityp, int i, int p, int j, float f);
void WVBRK2(Model& m, float& Q, int ityp, int i, int p, int j);
void WVBRK3(Model& m, float& Q, int ityp, int i, int p, int j);
void WVBRK4(Model& m, float& Q, int ityp, int i, int p, int j);
