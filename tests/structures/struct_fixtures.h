// Shared pieces of the structure tests: card text read through the card loop with the
// structure reader, and a 3 x 3 grid of 50 m cells whose centre cell has no water.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "input/reader_test_helpers.h"
#include "interpolation/interp_test_grids.h"
#include "main/prestart.h"
#include "model/model.h"
#include "structures/structures.h"

namespace struct_test {

// The card loop over `text` (a card file of its own) with the structure reader alone:
// every card it does not take is reported "<card> not found".
inline void read_cards(Model& m, const std::string& text, const std::filesystem::path& dir = {}) {
  const std::filesystem::path d = dir.empty() ? scratch_dir("structcards") : dir;
  const std::filesystem::path file = d / "case.tavcards";
  write_file(file, text);
  m.tav.FLOWPATH = d.string() + "/";
  static const CardReader readers[] = {{"STRUCT_CARDS", STRUCT_CARDS}};
  PRESTART_CARD_LOOP(m, file.string(), readers);
}

// Full-grid ids 1..9 row by row from the south-west; cell 5 has no water, so the active
// ids are 1 2 3 4 - 5 6 7 8. Beds -2 m except full cell 2 at -3 m.
inline const char* const GRID_3X3_HOLE =
    "GRID_NUMBER_CELLS_X 3\n"
    "GRID_NUMBER_CELLS_Y 3\n"
    "GRID_RESOLUTION_X 50.0\n"
    "GRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2 3 2\n2 -999 2\n2 2 2\nGRID_DEPTHS_END\n";

// The same grid with every cell wet, beds -2 m.
inline const char* const GRID_3X3 =
    "GRID_NUMBER_CELLS_X 3\n"
    "GRID_NUMBER_CELLS_Y 3\n"
    "GRID_RESOLUTION_X 50.0\n"
    "GRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2 2 2\n2 2 2\n2 2 2\nGRID_DEPTHS_END\n";

// A model on the grid `text`, with the defaults of the flow and structures.
inline std::unique_ptr<Model> grid_model(const std::filesystem::path& dir, const std::string& text) {
  std::unique_ptr<Model> m = read_cart(dir, text);
  FLOW_DEFAULT(*m);
  STRUCT_DEFAULT(*m);
  return m;
}

// Expects the call to stop the run with status 1 and every text in its message, on the
// screen and in the diagnostic file.
template <class F>
void expect_stop(F call, const std::vector<std::string>& texts, const std::string& what) {
  const reader_test::Stop s = reader_test::stop_of(call);
  EXPECT_TRUE(s.stopped) << what;
  EXPECT_EQ(s.status, 1) << what;
  for (const auto& t : texts) {
    EXPECT_NE(s.screen.find(t), std::string::npos) << what << ": missing \"" << t << "\" in\n" << s.screen;
    EXPECT_NE(s.diag.find(t), std::string::npos) << what << ": missing \"" << t << "\" in the diagnostic file";
  }
}

template <class T>
std::vector<T> values(const Array1<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

}  // namespace struct_test
