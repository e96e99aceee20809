// Card readers of the structures: the flat cards, the block readers and the steps both
// forms share (creating a kind's arrays, completing and checking its records).
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/struct_def.h"

struct Model;
class StructRecord;

// Block readers, called by STRUCT_CARDS with the card file standing after the line of
// the block's opening card; each leaves it after its end card.
void TIDE_GATE_BLOCK(Model& m, CardStream& cards);
void TG_SCHEDULE_BLOCK(Model& m, CardStream& cards);  // inside the tide-gate block
void WEIR_BLOCK(Model& m, CardStream& cards);
void CULVERT_BLOCK(Model& m, CardStream& cards);
void READ_RUBBLE_MOUND(Model& m, CardStream& cards);

// A count of structures, cells or elements read from a card: never negative.
int struct_count(StructRecord& r, const std::string& what);

// A kind is defined by one card or block only: `by` records the defining card word; a
// second definition stops the run naming both.
void struct_define_kind(std::string& by, const std::string& kind, const std::string& card);

// Tide gates and weirs are both lines of cells across a face direction; this view
// names the arrays of one kind so that the flat cards and the blocks share their steps.
struct LineStructures {
  const char* label;  // "Tide gate", "Weir"
  int& count;
  Array1<int>&NPTR, &IDS;
  Array1<float>&LATERAL, &Q, &DQUP, &DQDOWN;
  Array1<int>&ORIENT, &SEA, &BAY, &METH;
  Array2<float>& COEF;
  Array1<float>&ELEV, &QTOT;
  Array1<float>* OPENHGT;  // tide gates: opening height
  Array1<int>* TYPE;       // weirs: type code
  Array1<int>* OPEN;       // tide gates: open state of each cell
  std::string& CELLS_AT;   // where the cell ids were read
};
LineStructures struct_tide_gates(STRUCT_DEF& s);
LineStructures struct_weirs(STRUCT_DEF& s);
// Per-structure arrays for n structures (the start pointers 0..n among them).
void struct_line_create(LineStructures& l, int n);
// Per-cell arrays for c cells.
void struct_line_create_cells(LineStructures& l, int c);
// Method codes other than 1 and 2 give a structure no treatment: one warning per such
// structure, naming where its method was read (`place`).
void struct_line_methods(const LineStructures& l, const std::string& place);
// After the last card: every orientation 1 to 4, sea side along it and bay side opposite,
// derivatives cleared. `context` names the card or block in messages.
void struct_line_finish(LineStructures& l, const std::string& context);

// Every culvert array for n culverts, with the block's defaults when `defaults` is set.
void struct_culverts_create(STRUCT_DEF& s, int n, bool defaults);
// After the last card: a circular barrel is as high as it is wide (its height taken
// from the diameter when none was given); width, height and length above 0.
void struct_culverts_finish(STRUCT_DEF& s, const std::string& context);

// The operation schedules of the tide gates: a regular gate needs its three control
// elements and a positive period, a gate opened at designated times whole pairs.
void struct_schedules_check(const STRUCT_DEF& s, const std::string& context);
