// Deferred corrections of the transported scalars (salinity, temperature, the
// concentration of each sediment class).
//
// The scalar equations are assembled with upwind-type coefficients, so every linear
// solve sees a diagonally dominant matrix. A correction then lowers the source SSPHI
// (the callers pass the flow block's SU) by the net flux difference between the
// higher-order face value and the value the assembly used, evaluated from the current
// iterate; rebuilt in every outer iteration, it is fully accounted for when the outer
// iterations converge.
//
//   HLPA:    face value phiC + t (phiD - phiC), t the normalised upwind value;
//   NVD:     face value phiC + beta(t) (phiLin - phiC), beta one of the
//            normalised-variable functions of comp_lib.h;
//   skewness: the change of the assembled face flux when each cell value is carried
//            with its gradient to the face's reference point (RPX, RPY).
//
// Each face between two wet active cells carries a correction flux S out of cell i
// and -S out of its neighbour, so the corrections conserve the scalar; faces towards
// ghost or dry cells keep the assembled treatment and dry cells keep their source.
// One cell of a face evaluates it and writes both entries: the higher-numbered one
// when both cells belong to the same pass, otherwise the cell of the later pass.
//
// Grid kinds: the regular forms (DEFCORHLPA, DEFCORGAMMA) need a Cartesian or
// telescoping grid of simple cells only and find the far-upwind cell across the face
// opposite; the gradient forms take the far-upwind information from the gradient of
// the upwind cell and run, on Cartesian and telescoping grids, a simple-cell pass and a
// joint-cell pass (offset along the face at size changes), on meshes the polygon pass
// alone. SCALAR_DEFCOR makes the choice by scheme index and grid.
//
// Every routine is called from serial code and opens its own parallel region.
#pragma once

#include "schemes/comp_lib.h"
#include "utilities/array.h"

struct Model;
struct GEO_DEF;

// Work storage of the corrections (m.scheme) sized for the grid and the pass of each
// cell taken from its cell lists; at set-up, after the grid. A correction called on a
// grid the storage does not fit runs it first.
void DEFCOR_INIT(Model& m);

// True on Cartesian and telescoping grids whose active cells are all simple: the grids
// of the regular forms.
bool DEFCOR_REGULAR_GRID(const GEO_DEF& g);

// HLPA correction on a regular grid; the far-upwind value is that of the cell across
// the opposite face, ghost or dry alike.
void DEFCORHLPA(Model& m, const Array1<float>& PHI, Array1<float>& SSPHI);
// HLPA correction from the gradient (DPHIX, DPHIY) of PHI at the cell centres.
void DEFCORHLPAGRAD(Model& m, const Array1<float>& PHI, const Array1<float>& DPHIX, const Array1<float>& DPHIY,
                    Array1<float>& SSPHI);

// Normalised-variable correction with the blending function FN on a regular grid; a
// face whose far-upwind cell is a ghost or dry keeps the upwind value.
void DEFCORGAMMA(Model& m, NvdFunction FN, const Array1<float>& PHI, Array1<float>& SSPHI);
// Normalised-variable correction from the gradient of PHI.
void DEFCORGAMMAGRAD(Model& m, NvdFunction FN, const Array1<float>& PHI, const Array1<float>& DPHIX,
                     const Array1<float>& DPHIY, Array1<float>& SSPHI);

// Skewness correction from the gradient of the scalar: joint cells of telescoping
// grids (offset component along the face, one side), every cell of a mesh (both sides,
// full offset). Changes nothing on grids without joint or polygon cells.
void DEFCORPARAGRAD(Model& m, const Array1<float>& DPHIX, const Array1<float>& DPHIY, Array1<float>& SSPHI);
// The same with the gradient of PHI evaluated here (whole-grid operator, limiter of
// the derivative settings, joint cells reconstructed).
void DEFCORPARA(Model& m, const Array1<float>& PHI, Array1<float>& SSPHI);

// True when the correction of scheme IADVSC on this grid reads the scalar gradient,
// so the caller must evaluate it first.
bool SCALAR_DEFCOR_NEEDS_GRADIENT(const Model& m, int IADVSC);
// The correction of the advection scheme index IADVSC (card ADVECTION_SCHEME): 5 HLPA,
// 6 to 9 the normalised-variable schemes, regular form on regular grids and gradient
// form elsewhere; every other index the skewness correction when the grid is not
// regular and the skewness correction is on, otherwise none.
void SCALAR_DEFCOR(Model& m, int IADVSC, const Array1<float>& PHI, const Array1<float>& DPHIX,
                   const Array1<float>& DPHIY, Array1<float>& SSPHI);
