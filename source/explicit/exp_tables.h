// The tables an explicit run builds after its grid arrays and settings summary, in the
// order of the drivers: cell activity flags, flux strings, set-up correction records,
// open-boundary extrapolation lists, transport bookkeeping and structures. Each runs
// once per run; the member without a suffix serves Cartesian grids, the one ending in
// _TEL telescoping grids.
#pragma once

struct Model;

// ACTIVE (NCELLSD, 3): 1 where the explicit equations compute the cell's x discharge
// (its west face), y discharge (its south face) and water level. Off at dummy cells,
// at the cells of the water-level strings (every kind of exp_strings.h) and, on
// Cartesian grids, at faces towards a dummy or between consecutive string cells. On telescoping grids columns 1 and 2 keep their start values (1 active, 0
// dummy): nothing reads them.
void INITIALIZE_ACTIVITYARRAY(Model& m);
void INITIALIZE_ACTIVITYARRAY_TEL(Model& m);

// Flux strings: the side of the grid each lies on (the side most of its cells border
// a dummy on; a tie is warned of and goes to the first of north, east, south, west),
// QSTRINGEXP with its sign and direction, the string's cells rewritten to the places
// its discharge is prescribed (Cartesian: the cell owning the boundary face, the dummy
// beyond it on the north and east sides; telescoping: the boundary face) and its
// discharges (QCURV, QCONST) divided by the width of those faces. Cells that do not
// border a dummy on that side take no discharge (warned of); a string without cells,
// none of whose cells borders a dummy, or with a rating curve stops the run. On
// Cartesian grids with salinity the salinity strings of the flux strings move to the
// dummies beyond the same faces.
void INITIALIZE_BC(Model& m);
void INITIALIZE_BC_TEL(Model& m);

// The set-up correction of the water-level strings: WABC (run mode 3), the two screen
// lines, and with WABC or a wind curve or wind field one record per single and
// multiple water-level string and one for the first tidal string. Consecutive string
// cells that are not neighbours get an empty entry (no flow between them) and a
// warning. The telescoping member writes each single string's record to the screen.
void INITIALIZE_WABC(Model& m);
void INITIALIZE_WABC_TEL(Model& m);

// EXT_N, EXT_E, EXT_S, EXT_W: the open-boundary faces of the cells of the water-level
// strings without velocities with the opposite face of the same cell, in string order
// (the telescoping member writes the four counts to the screen); VELFACES: the
// open-boundary faces of the strings with velocities, with their string cell.
void INITIALIZE_EXTRAPOLATIONS_CWR(Model& m);
void INITIALIZE_EXTRAPOLATIONS_CWR_TEL(Model& m);

// The transport bookkeeping: SALT with salinity, ADSS and ACOEF with sediment
// transport, the single-size arrays, the cohesive records, and the first two records of
// the cohesive flux-boundary file with the dummy cells beyond the flux strings' faces.
// The telescoping member also makes the face sums of salinity and sediment.
void INITIALIZE_TRANSPORT(Model& m);
void INITIALIZE_TRANSPORT_TEL(Model& m);

// The next record of the open cohesive flux-boundary file into time level `level`
// (1 or 2) of COHES_BC_TIME and COHES_BC, the concentrations as volume fractions. A
// missing or short record, or a time not after the one before it, stops the run naming
// the file and the record.
void COHES_BC_READ(Model& m, int level);

// Rubble mounds and culverts of the explicit cards: card ids become active cells (an id
// outside the grid or of an inactive cell stops the run), the mounds' u and v faces
// with their path lengths and harmonic means, mound beds lowered to -BASE with the hard
// bottom, volumes there reset and the levels the run starts the cells at kept (those of
// wet neighbours where a crest stands dry); culvert discharges 0 and CELLUI, the
// distinct culvert cells (a culvert from a cell to itself stops the run). Both grid
// kinds.
void INITIALIZE_STRUCTURES_CWR(Model& m);
