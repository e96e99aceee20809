// Sediment inflow boundaries: the set-up of the sediment strings.
#pragma once

struct Model;

// The sediment strings of the cards ("SEDIMENT_FLUX_CELLSTRING",
// "SEDIMENT_SOURCE_CELLSTRING") and of the flow boundary strings whose PRYL group holds
// a sediment series ("Sed_Times"). Reading their series is not in this version of the
// model: a run that gives any stops here, naming the cards or the strings. Without
// them SED_STR is empty, NSEDSTR is 0 and SEDBND has no rows.
void SEDBND_INIT(Model& m);
