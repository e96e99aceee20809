// Forcing series from text files: XY series (".xys": pairs of x and y) and time
// series (".tsd": a time column and one or more value columns after a header with the
// reference date), read whole into arrays the caller owns from then on.
#pragma once

#include <string>

#include "utilities/array.h"

// Header: keyword, identifier, number of points n; then the n pairs as one stream of
// values. x and y are created with n elements.
void READ_XYS(const std::string& file, int& n, Array1<float>& x, Array1<float>& y);

// Optional title line "TIME_SERIES", then the header: title, series name, number of
// columns c (time plus values, at least 2), number of rows m (0 or less: all rows to
// the end of the file) and the reference date "MM/DD/YYYY HH:MM:SS". Then m rows, each
// starting on a new line: the time and c - 1 values. The reference time is the day
// number of the date with the time of day as fraction; t has m entries, v (m, c - 1).
void READ_TSD(const std::string& file, std::string& title, std::string& name, int& ncols, int& m, double& reftime,
              Array1<float>& t, Array2<float>& v);
