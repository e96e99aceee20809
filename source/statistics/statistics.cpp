// Statistics: empty defaults, card reader, set-up and summary.
#include "statistics/statistics.h"

void STAT_DEFAULT(Model&) {}

bool STAT_CARDS(Model&, CardStream&) { return false; }

void STAT_INIT(Model&) {}

void STAT_PRINT(Model&) {}

void STAT_UPDATE(Model&) {}
