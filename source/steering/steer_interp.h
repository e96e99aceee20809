// The interpolation tables between the flow cells and the wave grid, built once per
// run from the grids or read back from their cache files.
//
// Cache files ("Intpcoef_flwav.bin" in the card file's directory, "Intpcoef_wavfl.bin"
// in the wave simulation file's) are sequences of records, each framed by its length
// in bytes as a 4-byte little-endian integer before and after it; integers are 4-byte
// little-endian, reals 4-byte IEEE single precision.
//   flow to wave: tag 7 | grid modification number | NCELLS, NCELLSD, NI, NJ |
//                 distance | M | per wave point (i outer, j inner): n | max(n, 1)
//                 cells | as many weights
//   wave to flow: tag 6 | grid modification number | NCELLS, NCELLSD, NI, NJ |
//                 distance | per flow cell 1..NCELLSD: i, j | four weights
// A file is used only when every header item agrees with the run (the distance within
// 0.001 m flow to wave, 0.0001 m wave to flow) and every entry is in range (a count
// above M, a cell or wave point outside the grids, a weight that is not a finite
// number reject it); otherwise the table is computed and the file written anew through
// a temporary file renamed over it. A file that cannot be written is warned of.
#pragma once

#include <string>

struct Model;

// The flow-to-wave table (IIFLCELL, COEFINTP_FLWAV): an automatic distance is twice the
// square root of the mean cell area.
void INTERP_COEF_FLWAV(Model& m);
// The wave-to-flow table (IJWAVCELL, COEFINTP_WAVFL): an automatic distance is twice the
// largest wave cell size.
void INTERP_COEF_WAVFL(Model& m);

// Reads a cache file into the tables: true when it was accepted (the tables then hold
// it), false when it is missing or rejected (the tables are then to be computed).
bool READ_FLWAV_CACHE(Model& m, const std::string& file);
bool READ_WAVFL_CACHE(Model& m, const std::string& file);
// Writes the tables to a cache file; false (after a warning) when it could not be
// written.
bool WRITE_FLWAV_CACHE(const Model& m, const std::string& file);
bool WRITE_WAVFL_CACHE(const Model& m, const std::string& file);
