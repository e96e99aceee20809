// Start mode of a run: the cold start.
#include "hot_start/hot_start.h"

#include "main/model.h"

void HOT_DEFAULT(Model& m) {
  m.hot = HOT_DEF{};
  m.hot.HOTSTART_FILE = m.tav.FLOWPATH + "Hot_Start.h5";
}

bool HOT_CARDS(Model&, CardStream&) { return false; }

void HOT_PRINT(Model&) {}
