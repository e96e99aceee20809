// The dredging update of the time loop: triggers, dredging of the source areas,
// placement, the bed layers that follow both, the hard bottom and the time series.
//
// Every DREDGE_UPDATE_INTERVAL seconds each operation, in card order, measures the
// material above its dredge depths, keeps dredging while some remains once it has
// started (or starts when its trigger holds), removes what its rate allows over the time
// since the last update, lays that material in its placement areas and appends one line
// to "DredgeDetailsOpNum_<n>.csv". Later operations see the bed as earlier ones left
// it. Depths are below datum, positive downward (-ZB); volumes are m^3.
#pragma once

#include <vector>

#include "input/read_datasets.h"
#include "utilities/array.h"

struct Model;

// Adds the step to the timer; once the timer reaches the interval, one update over all
// operations (DREDGE_OP), the timer back to 0 and the flow's bed slopes and face beds
// refreshed from the new bed.
void DREDGE_EVAL(Model& m);
// One update over operations 1..NDREDGE_OPERATIONS.
void DREDGE_OP(Model& m);
// The trigger test of an inactive operation: sets OPERATION_ACTIVE when it holds (the
// time-period trigger sets it either way).
void TRIGGER_IT(Model& m, int op);
// The end of a time-period trigger: clears OPERATION_ACTIVE in a gap between periods or
// after the last one.
void CANCEL_IT(Model& m, int op);
// The hard bottom lowered to the bed wherever the bed now lies below it (HARDBED of the
// hard-bottom list and HARDZB of the sediment step); it is never raised.
void DREDGE_HARDBOTTOM(Model& m);
// The volume above the dredge depths in the source area of an operation (m^3).
float DREDGE_SOURCE_VOLUME(const Model& m, int op);

// Dredging of the source area in one update: the target volume is the rate times the
// timer, at most what lies above the dredge depths. SHALLOW levels the shallowest cells
// to one depth; CELL dredges the list from its cursor, each cell to its own depth.
void DREDGE_IT(Model& m, int op);
// The dredged volume of the update over the placement areas (one area, SEQUENTIAL or
// PERCENT), with the placed and excess volumes of the update and the running totals.
void PLACEMENT_ALLOCATION(Model& m, int op);
// Places up to `offer` m^3 in area j of operation op (UNIFORM or from the CELL cursor);
// `placed` is the volume laid, `left` the rest of the offer.
void PLACE_IT(Model& m, int op, int j, float offer, float& placed, float& left);
// Appends the operation's line of the update to its time series and clears the values
// of the update.
void WRITEDREDGETS(Model& m, int op);

// The bed layers of the n cells of `cells` after cell cells(i) lost BED_CHANGE(i) m, and
// the class fractions of all material removed (DREDGE_MAT_GRADATION).
void DREDGE_BED_SORT(Model& m, int n, const Array1<int>& cells);
// The bed layers of the n cells of `cells` after cell cells(i) received BED_CHANGE(i) m
// of the material of DREDGE_MAT_GRADATION.
void PLACE_BED_SORT(Model& m, int n, const Array1<int>& cells);

// The state a continued run takes over, so that a run split by a hot start dredges as
// one run: the timer (in two single-precision parts) and per operation whether it is
// dredging, its cursors and its running totals, as single-precision values in a fixed
// order for the operations of the cards. DREDGE_STATE_SIZE is their number for this
// run's operations; DREDGE_STATE_RESTORE takes back what DREDGE_STATE gave (false, and
// nothing changed, when the values do not fit the operations).
int DREDGE_STATE_SIZE(const Model& m);
std::vector<float> DREDGE_STATE(const Model& m);
// What a run can write into each of those values: the timer within the age of the file
// on the run's clock, whatever the interval (its single-precision remainder within the
// rounding of that; a timer beyond this run's interval, the card changed since the run
// that wrote it, is warned of when restored), the
// number of operations and the cursors within `count`, the flags 0 or 1, the totals
// from 0 to the top of `volume`.
VALUE_RANGES DREDGE_STATE_RANGES(const Model& m, const VALUE_RANGE& volume, const VALUE_RANGE& count);
bool DREDGE_STATE_RESTORE(Model& m, const std::vector<float>& v);
