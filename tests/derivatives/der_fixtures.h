// Grids for the derivative tests, written as files in a scratch directory and read
// with the model's own readers, and fields sampled at the cell centres.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/der_def.h"
#include "model/model.h"
#include "support/test_support.h"

// A grid file with the gradient scheme a test runs on it.
struct GridCase {
  std::string name, file, text;
  int scheme = 0;
};

// Telescoping patch: a 20 m cell B centred at (10, 10) with the 10 m cells S1 (north
// half, centre (25, 15)) and S2 (south half, centre (25, 5)) along its east side.
extern const char* const TEL_STEP3;

// A model whose grid file `name` (".cart", ".tel" or ".2dm") holds `text`, read and
// with its geometry built; every cell wet at both time levels.
std::unique_ptr<Model> grid_model(const std::filesystem::path& dir, const std::string& name, const std::string& text);

// Cartesian grid with the given column widths and row heights, all cells wet.
std::string cart_text(const std::vector<float>& widths, const std::vector<float>& heights);
std::string cart_uniform_text(int nx, int ny, float h);

// Telescoping grid of nx by ny coarse cells of side 2h whose coarse cells i0..i1,
// j0..j1 (0-based column and row) are each split into four cells of side h.
std::string tel_text(int nx, int ny, float h, int i0, int i1, int j0, int j1);

// Triangles on an (n+1) by (n+1) node lattice over a square of side `side`, each
// square cut along the same diagonal, interior nodes shifted by up to `jitter` cell
// sizes in a fixed pseudo-random pattern.
std::string tri_mesh_text(int n, float side, float jitter);

// Face weights and both gradient operators of the scheme, with the limiter code and
// inverse-distance power given.
void setup_derivatives(Model& m, int scheme, int ilim = 0, int ipow = 1);

// A field sampled at every cell centre, ghosts included.
Array1<float> sample(const GEO_DEF& g, const std::function<double(double, double)>& f);

// The x and y entries of a record column as (cell, weight) pairs, and their check
// against a list worked out by hand.
struct Column {
  std::vector<std::pair<int, float>> x, y;
};
Column column(const GRAD_OPERATOR& op, int c);
void expect_entries(const std::vector<std::pair<int, float>>& got, const std::vector<std::pair<int, float>>& want,
                    const std::string& what);
