// Dredging: defaults, the dredging cards with their operation, dredge and placement
// blocks, the growth of the operation records, the set-up of the operations and their
// settings summary.
//
// Dredging is on when the cards hold a "DREDGE_OPERATION_BEGIN" block. The set-up reads
// each operation's source and placement areas from PRYL datasets (time step 1 over the
// full grid: the cells with a value above 1e-20), orders them, sets the placement limits,
// converts rates and the interval and starts each operation's time series
// "DredgeDetailsOpNum_<n>.csv"; the summary goes to "dredge_module_setup.txt". Both files
// lie in the working directory of the run.
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/dredge_def.h"
#include "model/geo_def.h"

struct Model;

// Dredging off, no operations, an update interval of 5 minutes.
void DREDGE_DEFAULT(Model& m);
// "DREDGE_UPDATE_INTERVAL" and "DREDGE_OPERATION_BEGIN" (its block read to its end
// card); false for any other card.
bool DREDGE_CARDS(Model& m, CardStream& cards);

// The blocks, read from the line after their begin card to their end card, into the last
// operation (and its last placement area).
void DREDGE_OP_BLOCK(Model& m, CardStream& cards);
void DREDGE_SOURCE_BLOCK(Model& m, CardStream& cards);
void PLACEMENT_BLOCK(Model& m, CardStream& cards);

// Appends one operation with its creation values (the caller has raised
// NDREDGE_OPERATIONS); NUM_AREAS restarts at 0.
void DREDGE_OPERATION_INCREMENT(Model& m);
// Makes room for placement area NUM_AREAS of the last operation in the area arrays the
// cards fill (the caller has raised NUM_AREAS and NUM_PLACEMENT_AREAS).
void PLACEMENT_AREA_INCREMENT(Model& m);

// Cell lists, depths, limits and plan areas of every operation, the conversions to
// seconds and active cells, the shared arrays and the header of each time series. Runs
// once, after the statistics set-up, when dredging is on.
void DREDGE_INIT(Model& m);
// The settings summary "dredge_module_setup.txt", after the statistics summary.
void DREDGE_PRINT(Model& m);
// At the end of the set-up, once a continued run has its timer back: an update
// interval that no step end of the run reaches (the timer would reach it only after the
// run's last step) leaves every operation idle, which is warned of naming the card.
void DREDGE_WARN_UNREACHED_UPDATE(const Model& m);

// The time series of operation k: "DredgeDetailsOpNum_<k>.csv".
std::string DREDGE_TS_FILE(int k);
// Its header line: the fixed text, and with two or more placement areas a blank and the
// columns of each area.
std::string DREDGE_TS_HEADER_LINE(const DREDGE_OPERATION& op);
// The summary file.
inline const char* const DREDGE_SETUP_FILE = "dredge_module_setup.txt";
// The first words of the header line of every time series.
inline const char* const DREDGE_TS_HEADER =
    "time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
    "Dredge Vol. Remaining, Vol. in Source Area";
// The plan area dredging and placement take for cell c: DX DY, the cell area on meshes.
inline float DREDGE_PLAN_AREA(const GEO_DEF& g, int c) {
  return g.IGRIDTYPE == GRID_MESH ? g.AREAP(c) : g.DX(c) * g.DY(c);
}
// A dataset file named on the dredging cards, as the set-up opens it: the name as given,
// or in the card file's directory.
std::string DREDGE_DATASET_FILE(const Model& m, const std::string& name);
