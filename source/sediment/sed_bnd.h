// Sediment inflow boundaries: the sediment strings, the ghost concentrations of the
// open boundaries in each sediment step and the bed of the boundary ghost cells.
#pragma once

struct Model;

// The sediment strings, in this order: one per card "SEDIMENT_FLUX_CELLSTRING" (the
// group of its file holds "Sed_Times", the rates and "Cells"; each listed cell must
// have a face on the open boundary); one per flux, tidal, single and multiple
// water-level string of the flow, by type, whose PRYL group of cells also holds
// "Sed_Times" (it keeps the flow string's entries); then one per card
// "SEDIMENT_SOURCE_CELLSTRING", read and checked but used by no step (a warning says
// so). The rates are "Sediment" (all classes, kg/s) when it has a value for every
// time, else "Sediment_1" ... one per class. A card's blank file name is the model
// parameter file; names are found as the card files are. Any fault stops the run
// naming file and group. NSEDFLUX and NSEDSOURCE count the strings, SED_STR holds the
// flux strings and then the source strings, SEDBND one row per string.
void SEDBND_INIT(Model& m);

// The ghost concentrations of one sediment step, after the capacities of the active
// cells. Every inflow face (FLUX < 0) of every open string first takes the inflow
// condition: the loading factor times the cell's capacity (1), or the given rate over
// the cell's unit discharge and the sediment density (2; none in still water). Then
// each flux string's rates of the time now (the end values beyond the series, one
// warning when the time leaves it), ramped and scaled by the loading factor, go to its
// wet inflow faces shared by face length (CTKSTAR, and CTSTARP over the cell's
// mixing-layer fraction), their ghosts marked in SEDBNDFIXED, so that the class
// equations take |F| CTKSTAR in as a flux and each class enters at its rate whatever the
// bed's fractions; its wet faces without inflow take the cell's values. Two lines per
// string report the specified and the delivered rate.
void SEDBND_EVAL(Model& m);

// The bed change DZB and bed level ZB of every open string's cells into their ghosts.
void BNDZB(Model& m);
