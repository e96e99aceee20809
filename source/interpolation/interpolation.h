// The interpolation component: set-up of the face and node weights, and the
// Green-Gauss gradient from interpolated face values.
//
// Set-up order: after GEO_INIT and FLOW_INIT, INTERP_INIT runs before DER_INIT, whose
// Green-Gauss operator builders read FINTP.
#pragma once

#include "utilities/array.h"

struct Model;

// Builds FINTP on every grid and, on a grid with polygon cells, the inverse-area
// cell-to-node weights WC2N.
void INTERP_INIT(Model& m);

// Allocates FINTP (NMAXFACES, NCELLSD), clears it and fills it for the simple,
// joint and polygon cells: the neighbour's weight on a face is the share of the
// centre-to-centre distance on the cell's own side.
void INTERP_COEF_CELL2FACE(Model& m);


// Face values of PHI (the neighbour's value only when it is wet, the owner's value
// otherwise) into PHIK, then the Green-Gauss gradient of every active cell from them:
// grad phi = sum_k PHIK(k) DS(k) / AREAP.
void INTERP2FACEGRAD(Model& m, const Array1<float>& PHI, Array1<float>& DPHIX, Array1<float>& DPHIY,
                     Array2<float>& PHIK);
