// The working orientation of a pass: the index map between the depth grid's cells and
// the cells of the grid turned to its origin corner, and the views of the block's
// fields in that orientation.
//
// The march runs from the sea boundary at working row i = 1 along +i. The origin corner
// IORIG names where the working origin lies on the depth grid seen with its first axis
// to the right and its second upwards: 0 lower-left (no turn), 1 lower-right (a quarter
// turn clockwise), 2 upper-right (a half turn), 3 upper-left (a quarter turn
// anticlockwise). Corners 1 and 3 exchange the axes: the working grid has NJ rows of NI
// cells. With ni, nj the depth grid's own counts:
//
//   corner | depth-grid cell at working (i, j) | working cell of depth-grid cell (p, q)
//   0      | (i, j)                            | (p, q)
//   1      | (ni+1-j, i)                       | (q, ni+1-p)
//   2      | (ni+1-i, nj+1-j)                  | (ni+1-p, nj+1-q)
//   3      | (j, nj+1-i)                       | (nj+1-q, p)
//
// A vector (u, v) along the depth grid's axes has the working components (u, v),
// (v, -u), (-u, -v) and (-v, u) for corners 0 to 3; a direction turns by 0, -90, -180
// and +90 degrees.
#pragma once

#include <vector>

#include "model/wave_def.h"

struct WaveCell {
  int i = 0, j = 0;
};

// The depth-grid cell (p, q) that working cell (i, j) stands for.
inline WaveCell WAVE_INPUT_CELL(int corner, int ni, int nj, int i, int j) {
  switch (corner) {
    case 1: return {ni + 1 - j, i};
    case 2: return {ni + 1 - i, nj + 1 - j};
    case 3: return {j, nj + 1 - i};
    default: return {i, j};
  }
}

// The working cell (i, j) of depth-grid cell (p, q).
inline WaveCell WAVE_WORKING_CELL(int corner, int ni, int nj, int p, int q) {
  switch (corner) {
    case 1: return {q, ni + 1 - p};
    case 2: return {ni + 1 - p, nj + 1 - q};
    case 3: return {nj + 1 - q, p};
    default: return {p, q};
  }
}

// The working counts (rows, cells of a row) of a depth grid of ni x nj cells.
inline WaveCell WAVE_WORKING_COUNTS(int corner, int ni, int nj) {
  return corner == 1 || corner == 3 ? WaveCell{nj, ni} : WaveCell{ni, nj};
}

// The depth grid's own counts while the block holds the working counts of corner IORIG.
inline WaveCell WAVE_INPUT_COUNTS(const GLOBAL& w) { return WAVE_WORKING_COUNTS(w.IORIG, w.NI, w.NJ); }

// Components along the working axes of a vector (u, v) along the depth grid's axes.
inline void WAVE_WORKING_VECTOR(int corner, float u, float v, float& ui, float& vj) {
  switch (corner) {
    case 1: ui = v; vj = -u; break;
    case 2: ui = -u; vj = -v; break;
    case 3: ui = -v; vj = u; break;
    default: ui = u; vj = v; break;
  }
}

// Components along the depth grid's axes of a vector (x, y) along the working axes:
// the inverse of WAVE_WORKING_VECTOR.
inline void WAVE_USER_VECTOR(int corner, float x, float y, float& u, float& v) {
  switch (corner) {
    case 1: u = -y; v = x; break;
    case 2: u = -x; v = -y; break;
    case 3: u = y; v = -x; break;
    default: u = x; v = y; break;
  }
}

// The real fields of the block held in the working orientation (IJB and IBR are the
// integer ones).
std::vector<Array2<float>*> wave_working_fields(GLOBAL& w);

// Views every working field as (rows + 1) x (cells + 1), the working counts of the pass
// in w.NI, w.NJ; nothing moves or is allocated.
void WAVE_WORKING_SHAPE(GLOBAL& w);
