// Reader of unstructured meshes of triangles and quadrilaterals from ".2dm" files.
#pragma once

struct Model;

// Reads the mesh file GRDFILE into the grid block: element lines "E3T" and "E4Q"
// (id, node ids and the material id, which is not kept) become the cells under their
// ids, "ND" lines (id, x, y, depth) the nodes with their bed elevation (minus the
// depth), and "NS" nodestrings (ten node ids a line, ended by a negative id) the
// boundary block's nodestring records, with one ghost cell reserved per segment. Then
// builds the mesh connectivity with its ghost cells and sets NCELLSFULL = NNODES,
// since mesh datasets are given at the nodes.
//
// The file must describe a mesh the model can use: a file without elements or nodes,
// an element line short of its node ids or material id, other element kinds, element ids
// that leave holes in 1..NCELLS, node ids outside 1..NNODES or undefined, an element
// that repeats a node, a nodestring without its end mark or with a segment that is no
// cell edge, and a line that cannot be read stop the run naming the line. A node line
// out of sequence gives a warning and the node is stored under its id.
void READ_2DM(Model& m);
