// Connectivity of an unstructured mesh: the cells around each node, the neighbour
// across each face, ghost cells outside every boundary face and each face's number as
// seen from its neighbour.
//
// Face k of a mesh cell joins node CELL2NODE(k) to the next node of the cell (node 1
// after the last). Ghost cells come after the active cells: first one per nodestring
// segment, in nodestring and segment order, so that a boundary named by a nodestring
// finds its ghosts in a known range; then one per remaining boundary face, in active
// cell and face order. A ghost has one face (towards its active cell) and two nodes.
// The mesh reader runs the builders in the order ASSIGNED_BND, CONNECT_NODE_TO_CELL,
// FORWARD_CELL_TO_CELL, UNASSIGNED_BND, CONNECT_NODE_TO_CELL, BACKWARDS_CELL_TO_CELL.
#pragma once

struct Model;

// Gives the reserved ghost cells NCELLS+1.. their nodestring segments: the two nodes in
// string direction and one face.
void ASSIGNED_BND(Model& m);

// Rebuilds NNCELL and NODE2CELL, the cells (ghosts with both of their nodes) that use
// each node, in increasing cell number. NMAXNODECELLS is the largest count found.
// Writes "_node2cell.txt" when its output switch is on.
void CONNECT_NODE_TO_CELL(Model& m);

// Rebuilds CELL2CELL by matching each face against the cells around its first node;
// the highest-numbered matching cell wins, so a face on a nodestring takes the ghost.
// A boundary face on no nodestring is left 0.
void FORWARD_CELL_TO_CELL(Model& m);

// Adds a ghost cell outside every face still without a neighbour and enlarges the
// cell arrays to the new NCELLSD. Writes "_cell2node.txt" and "_cell2cell.txt" when
// their output switches are on.
void UNASSIGNED_BND(Model& m);

// Builds LLEC2LLEC, matching the neighbour's face by its cell and its two nodes (two
// cells may share more than one face); a face whose neighbour does not point back
// stops the run (a nodestring along an interior edge, two nodestrings on one segment).
void BACKWARDS_CELL_TO_CELL(Model& m);
