// Meteorological forcing: the part the flow run needs before the component is complete.
// Of its cards only those of rainfall and evaporation are read; every other card of the
// component is reported as not found. The set-up reads the rainfall/evaporation record
// file, and the summary reports the rain forcing.
#pragma once

#include "input/card_stream.h"

struct Model;

// Rain and evaporation off, rates 0.
void MET_DEFAULT(Model& m);
// The rainfall and evaporation cards; true when the card was one of them.
bool MET_CARDS(Model& m, CardStream& cards);
// With rain or evaporation on and a rainfall/evaporation file named: reads its hourly
// records (one header line, then two free-form numbers per record: rain and
// evaporation in m/hr) and takes the rates of the first. A file that cannot be opened,
// holds no record or a record that is not two numbers stops the run.
void MET_INIT(Model& m);
// The rain forcing lines of the settings summary.
void MET_PRINT(Model& m);

// Mean rates of the simulated interval (t0, t1] (s since the start of the run, t1 >
// t0): with records, each hour n of the interval takes record n for its share of the
// interval; past the last record its rates are held, with one warning in the run.
// Without records, the constant rates. Results in m/hr.
void RAINEVAP_RATES(Model& m, double t0, double t1, float& rain, float& evap);
