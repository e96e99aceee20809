// Orders a list of cells by a real key, carrying an integer companion (cell numbers or
// list positions) along: Shell's method with the increments 1, 4, 13, 40, ...
//
// The sort is not stable: which of several cells at the same distance or depth is
// dredged or filled first follows from the exact sequence of passes, so the passes are
// kept as they are and no library sort takes their place.
#pragma once

#include "utilities/array.h"

// X(1..N) ascending in place, Y(1..N) permuted with it. N of 0 or 1 changes nothing.
void SORT2(Array1<float>& X, Array1<int>& Y, int N);
// The same with double-precision keys.
void SORT2DP(Array1<double>& X, Array1<int>& Y, int N);
