// Triangular grid files of the ADCIRC ocean model (tidal database grids, grids of
// ADCIRC parent simulations) and their sub-meshes around a rectangle. These meshes are
// separate from the model's own grid.
//
// A mesh is NE elements over NN nodes: node coordinates XN, YN with the z value as
// written (no sign change), and ELEM2NODE (3, NE), the three nodes of each element in
// file order. All numbered from 1.
#pragma once

#include <string>

#include "utilities/array.h"

// Reads the title line, the counts NE and NN, NN node lines (number, x, y, z) and NE
// element lines (number, vertex count 3, three node numbers); whatever follows (the
// boundary lists) is not read. The arrays are created with the sizes read. A missing
// file, counts that the file cannot hold, a line that cannot be read, a node or element
// line numbered other than its position, a vertex count other than 3 and a node
// reference outside 1..NN stop the run naming the file and line.
void READ_GRID14(const std::string& file, int& NE, int& NN, Array1<float>& XN, Array1<float>& YN,
                 Array1<float>& ZN, Array2<int>& ELEM2NODE);

// Writes the mesh in the fixed columns of the format (numbers I6, coordinates F20.10),
// replacing an existing file; a number too wide for its columns is written in full
// after a blank, so the file still reads back.
void WRITE_GRID14(const std::string& file, const std::string& title, int NE, int NN, const Array1<float>& XN,
                  const Array1<float>& YN, const Array1<float>& ZN, const Array2<int>& ELEM2NODE);

// The sub-mesh of the elements whose bounding box overlaps the closed rectangle
// [XMIN, XMAX] x [YMIN, YMAX], with all their nodes, in full-mesh order: NES elements
// E2NS renumbered into the NNS sub-mesh nodes XNS, YNS, ZNS, and KNS, the full-mesh
// number of each sub-mesh node. The outputs are created with the sizes found.
void TRISUBRECT(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array1<float>& ZN,
                const Array2<int>& E2N, float XMIN, float XMAX, float YMIN, float YMAX, int& NES, int& NNS,
                Array1<float>& XNS, Array1<float>& YNS, Array1<float>& ZNS, Array2<int>& E2NS, Array1<int>& KNS);
