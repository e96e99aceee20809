// Surface roller: the roller settings and their summary, the spacings of the wave grid,
// the roller solution of each wave run and its output on the wave grid.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// Every setting to its default; the arrays are left as they are.
void ROL_DEFAULT(Model& m);
// Reads a roller card (the keyword in cards.CARDNAME) from its own line; false for any
// other word. Numbers are taken without units; a Courant number is brought into
// [0.01, 1].
bool ROL_CARDS(Model& m, CardStream& cards);
// The settings summary (one line with the roller off), written after an empty line to
// the screen and the diagnostic file.
std::vector<std::string> ROL_PRINT_LINES(const Model& m);
void ROL_PRINT(Model& m);
// The spacings D2X, D2Y, DELX, DELY from the coupling's wave grid (NI, NJ, XWAVE, YWAVE;
// the cell sizes for a one-point axis), whether or not the roller is on; the mass flux
// without the roller is warned of and turned off; with the roller on, its fields and
// work arrays are allocated and zeroed.
void ROL_INIT(Model& m);

// The steady roller balance of one wave solution on the wave grid,
//   d S/dt + d(CX S)/dx + d(CY S)/dy = eps WDISS - g beta S / c,
// reached by pseudo-time sweeps from the previous solution; then the roller stresses'
// divergence over water density, tapered in shallow water, joins the wave forcing
// WXRS1, WYRS1 and the roller dissipation joins WDISS, and ROL_WRITE writes the result.
// A diverging solution is warned of and leaves the wave fields and the roller as they
// were on entry.
void ROL_SOLVE(Model& m);
// Appends the roller solution (energy, forcing magnitude, dissipation, forcing) as one
// time step to the wave model's PRYL output file when the wave model writes one.
void ROL_WRITE(Model& m);

// The sweeps run over tiles of ROL_TILE x ROL_TILE points, the tiles of one
// anti-diagonal side by side: each point then sees the same neighbour values as in one
// serial sweep, and the tile layout depends on the grid alone.
constexpr int ROL_TILE = 32;
inline int ROL_TILE_COUNT(int n) { return n > 0 ? (n + ROL_TILE - 1) / ROL_TILE : 0; }
