// The interpolation block: the cell-to-face weights of every grid and the cell-to-node
// weights of meshes, built once at set-up from the grid geometry and read afterwards.
//
// FINTP(k, i) is the weight of the neighbour CELL2CELL(k, i) on face k of cell i: the
// linear face value is (1 - FINTP) phi(i) + FINTP phi(nb), and the two sides of a face
// add up to one. WC2N(j, n) is the weight of the cell NODE2CELL(j, n) at mesh node n.
#pragma once

#include "utilities/array.h"

struct INTERP_DEF {
  Array2<float> FINTP;  // (NMAXFACES, NCELLSD)
  Array2<float> WC2N;   // (NMAXNODECELLS, NNODES), meshes only
  // Work arrays of the corrected face values on joint and polygon cells: the smallest
  // and largest value of a field over each cell and its wet face neighbours (NCELLSD),
  // on telescoping grids with refinement steps and on meshes only.
  Array1<float> NBR_MIN, NBR_MAX;
};
