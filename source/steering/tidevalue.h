// The tidal water level of the model domain for the wave run.
#pragma once

struct Model;

// The mean over all water-level boundary strings of the level each gives its middle
// cell (position max(1, n / 2) of its n cells) at TIME (s since the start), as the
// boundary evaluation forms it with the ramp factor of the run clock: tidal and
// harmonic strings and tidal databases by their constituents, series strings by their
// series, nested strings their present level. 0 without water-level strings.
void TIDEVALUE(Model& m, float TIME, float& LEVEL);
