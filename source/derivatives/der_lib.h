// The derivative library: allocation and builders of the gradient operators, their
// evaluation for scalar and vector cell fields, the scalar and vector slope limiters
// with their limiter functions, and the derivatives at single cells.
//
// Builders run serially at set-up and in the per-step refresh; each rebuilds the
// columns of the cells IDLIST(1..NLIST) only. Evaluations and limiters open their own
// parallel regions and must be called from serial code.
#pragma once

#include "model/der_def.h"
#include "utilities/array.h"

struct Model;

// ---- Allocation -------------------------------------------------------------------

// Allocates and clears the arrays of one record whose IDOP, ISCHEME, NCELLSOP and
// NMAXC are set; scheme 2 adds the second stage (NMAXG = NMAXFACES + 1), with the
// same-direction weights only on grids with polygon cells.
void DER_GRAD_ALLOC(Model& m, GRAD_OPERATOR& op);
// Both records, the build lists (ILISTCW = 1..NCELLSD with NLISTCW = NCELLS; ILISTGW
// the joint cells, or 1..NCELLSD without joint cells) and the limiter ratios.
void DER_ALLOC(Model& m);
// RGX and RGY set to 1 when a limiter is chosen and the grid has simple or joint cells.
void DER_LIM_ALLOC(Model& m);

// Compacts candidates 0..N into a record column of cell `col`: the entries whose
// weights exceed 1e-8 in magnitude, x and y separately, in candidate order. A column
// that would hold more than NMAX entries stops the run.
void SCREEN_WEIGHTS(int N, const Array1<float>& WXT, const Array1<float>& WYT, const Array1<int>& IXT,
                    const Array1<int>& IYT, int NMAX, int& NX, int& NY, Array2<int>& IX, Array2<int>& IY,
                    Array2<float>& WX, Array2<float>& WY, int col);

// ---- Builders ---------------------------------------------------------------------

// Cell-based Green-Gauss first stage: the face values interpolated with FINTP, summed
// with the face-length vectors over the cell area. In the wet record a dry cell is
// empty and a face towards a neighbour that is not wet takes the cell's own value.
void DER_GRAD_CBGG(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST);
// Cell-reconstruction second stage: each side's face value carried with its gradient
// from the line of centres to the face centre.
void DER_GRAD_CBGGCR(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST);
// Weighted least-squares first stage over the face neighbours (and the extended
// stencil on meshes) with inverse-distance weights of power IPOW; an ill-conditioned
// cell gets the Green-Gauss column with a warning.
void DER_GRAD_CBWLSFS(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST);
// Finite-difference first stage on Cartesian grids: central, one-sided or no
// difference in each direction by the usable neighbours.
void DER_GRAD_CBFD(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST);

// ---- Evaluation -------------------------------------------------------------------

// x and y derivatives of VAR at every active cell with the record, then limited with
// SLOPELIM when ILIM >= 1. With scheme 2 the entry contents of DVARX and DVARY are
// the gradients of the second stage. Ghost entries are left as they were.
void DER_GRAD_EVAL(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& VAR, Array1<float>& DVARX,
                   Array1<float>& DVARY);
// For the scalar skewness correction: on meshes DER_GRAD_EVAL; elsewhere only the
// joint cells are recomputed, never limited.
void DER_GRAD_EVAL_RECON(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& VAR,
                         Array1<float>& DVARX, Array1<float>& DVARY);
// The four gradients of a cell vector (U, V) in one pass, limited with SLOPELIMVEC
// when ILIM >= 1.
void DER_GRADVEC_EVAL(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& U, const Array1<float>& V,
                      Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY);
void DER_GRADVEC_EVAL_RECON(Model& m, const GRAD_OPERATOR& op, int ILIM, const Array1<float>& U,
                            const Array1<float>& V, Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX,
                            Array1<float>& DVY);

// ---- Slope limiters ---------------------------------------------------------------

// A limiter function: the factor for a ratio r; pure, called from parallel loops.
using LimiterFunction = float (*)(float);

// Ratio functions psi(r) = 2 phi(r) / (1 + r) of the classical limiters phi.
float MINMODSLOPELIM(float r);
float VANLEERSLOPELIM(float r);
float VANALBADASLOPELIM(float r);
float MUSCLSLOPELIM(float r);
// Bound functions of the Barth-Jespersen and LCD limiters.
float MINMODFUN(float r);
float VENKATAKRISHNAN(float r);

// Limits DPHIX, DPHIY of PHI in place with the limiter of code ILIM (1..4 ratio
// limiters, 5..6 Barth-Jespersen, 7..8 LCD); any other code does nothing.
void SLOPELIM(const Model& m, const Array1<float>& PHI, int ILIM, Array1<float>& DPHIX, Array1<float>& DPHIY);
void LIMITSLOPE(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX,
                Array1<float>& DPHIY);
void BJLIM(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX, Array1<float>& DPHIY);
void LCDLIM(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX,
            Array1<float>& DPHIY);

// The same for the gradients of a vector field, each component limited on its own.
void SLOPELIMVEC(const Model& m, const Array1<float>& U, const Array1<float>& V, int ILIM, Array1<float>& DUX,
                 Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY);
void LIMITSLOPEVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V,
                   Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY);
void BJLIMVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V, Array1<float>& DUX,
              Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY);
void LCDLIMVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V,
               Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY);

// ---- Derivatives at single cells ----------------------------------------------------

// First-stage x or y derivative of VAR at cell i.
float DX2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR);
float DY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR);
void DXY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VAR, float& DVARX, float& DVARY);
// x derivative of VARX and y derivative of VARY at cell i.
void D2XY2D(const GRAD_OPERATOR& op, int i, const Array1<float>& VARX, const Array1<float>& VARY, float& DVARX,
            float& DVARY);
// Second derivatives d2/dx2 and d2/dy2 at every active cell from the gradient fields.
void CURVXY(const Model& m, const GRAD_OPERATOR& op, const Array1<float>& DVARX, const Array1<float>& DVARY,
            Array1<float>& D2VARXX, Array1<float>& D2VARYY);
// Derivative across face k of cell i: the two centre values carried along the face
// with their own gradients, differenced and divided by the distance across the face.
float DK2D(const Model& m, int i, int k, const Array1<float>& PHI, const Array1<float>& DPHIX,
           const Array1<float>& DPHIY);
