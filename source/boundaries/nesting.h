// Nested and tidal-database boundary strings: the growers of their records and of the
// parent simulations (declared with the boundary block), and the report of a dataset
// that a boundary or parent data file does not hold.
#pragma once

#include <string_view>

#include "model/bnd_def.h"

// Stops the run with "Dataset not found: ", the dataset name, "   File: ", the file,
// " Path: ", the dataset path, one line each.
[[noreturn]] void ERROR_INVALID_DATASET(std::string_view file, std::string_view path, std::string_view name);
