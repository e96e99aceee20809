// Momentum advection corrections: deferred-correction sources of the u and v equations.
//
// The implicit u and v systems keep the coefficients ACOEF that the assembly built
// (upwind for the higher-order schemes). Once per outer iteration one of the routines
// below evaluates, with the current iterate, the difference between the scheme's face
// flux and the flux the coefficients stand for, stores it per face as an opposite pair
// (out of each of the two cells) and subtracts each cell's sum from SU and SV. Only the
// sources change.
//
// Use from the implicit step:
//   - at set-up, after the grid, the flow fields and the face weights exist:
//       MOMADV_INIT(m);
//   - once per outer iteration, after the u and v assembly and before the boundary
//     terms and the u and v solves:
//       MOMADV_DEFCOR(m);
//     It picks the correction from the advection scheme index of the flow settings and
//     the grid kind (see there) and updates m.flow.SU and m.flow.SV.
//
// Faces: a face qualifies when both cells are active and wet (any IWET other than 0);
// faces towards ghost cells and dry cells carry nothing. Each face pair has one writer
// per pass: where both cells of a face evaluate it in the same pass, the higher-numbered
// cell stores both entries, so the result does not depend on the thread count.
// Every routine must be called from serial code; each opens its own parallel region and
// uses the thread count of the runtime.
#pragma once

#include "schemes/comp_lib.h"
#include "utilities/array.h"

struct Model;

// Sizes the face work arrays, classifies the active cells (simple, joint, polygon) and
// builds the upwind-cell map CELL2UPWDCELL of the grid. Call once the grid is complete;
// again after any change of the grid.
void MOMADV_INIT(Model& m);

// The correction of the current outer iteration, chosen by ADVECTION_SCHEME_CODE of the
// flow settings and by the grid kind:
//   grids with joint or polygon cells (telescoping grids with size changes, meshes):
//     0 none; 5 DEFCORHLPAGRADVEC; 6..9 DEFCORGAMMAGRADVEC with GAMMA, CUBISTA,
//     ALVSMART, HOAB; every other index DEFCORPARAGRADVEC;
//   regular grids (Cartesian, and telescoping grids whose cells are all simple):
//     5 DEFCORHLPAVEC; 6..9 DEFCORGAMMAVEC; every other index none.
// A mesh always takes the general forms, whatever its cell counts say.
void MOMADV_DEFCOR(Model& m);

// True when the regular-grid forms apply: a Cartesian or telescoping grid whose
// active cells are all simple cells.
bool MOMADV_REGULAR_GRID(const Model& m);

// Skewness correction of the upwind-type schemes on grids with joint or polygon cells:
// each side's value carried along its face offset with the cell gradient. Transition
// faces of joint cells take one side's tangential offset (the cell's own when above
// 1e-6 m, else the neighbour's); polygon cells with no ghost neighbour take both
// offsets in full. Only joint and polygon cells' sources change.
void DEFCORPARAGRADVEC(Model& m, const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                       const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV);

// NVD correction (weight function FN) on grids with joint or polygon cells: the
// far-upwind value estimated from the upwind cell's gradient, plus the skewness term
// on transition and polygon faces.
void DEFCORGAMMAGRADVEC(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V,
                        const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                        const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV);
// The same correction under its second name; no dispatch leads to it.
void DEFCORGAMMAGRADVECOLD(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V,
                           const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                           const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV);

// HLPA correction on grids with joint or polygon cells, with the same passes and
// skewness terms as DEFCORGAMMAGRADVEC.
void DEFCORHLPAGRADVEC(Model& m, const Array1<float>& U, const Array1<float>& V, const Array1<float>& DUDX,
                       const Array1<float>& DUDY, const Array1<float>& DVDX, const Array1<float>& DVDY,
                       Array1<float>& SSU, Array1<float>& SSV);

// NVD correction on regular grids: the far-upwind cell is the cell behind the upwind
// cell; a ghost or dry far-upwind cell takes part with its stored velocity.
void DEFCORGAMMAVEC(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V, Array1<float>& SSU,
                    Array1<float>& SSV);

// HLPA correction on regular grids; a face whose far-upwind cell is a ghost or dry
// stays upwind.
void DEFCORHLPAVEC(Model& m, const Array1<float>& U, const Array1<float>& V, Array1<float>& SSU,
                   Array1<float>& SSV);

// HLPA correction in one face pass over all active cells, with the far-upwind cell
// taken from the grid's upwind-cell map CELL2UPWDCELL where it names one (plain values,
// no skewness term) and the gradient rule with both offsets elsewhere. No dispatch
// leads to it; MOMADV_INIT builds the map.
void DEFCORHLPAGRADVECNEW(Model& m, const Array1<float>& U, const Array1<float>& V, const Array1<float>& DUDX,
                          const Array1<float>& DUDY, const Array1<float>& DVDX, const Array1<float>& DVDY,
                          Array1<float>& SSU, Array1<float>& SSV);
