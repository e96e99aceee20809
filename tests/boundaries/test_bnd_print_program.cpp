// The boundary summary and the boundary-id file through the program: a channel with a
// river and a sea string prints both blocks, and the strings it writes as "<case>.bid"
// give a second run the same cells, on a Cartesian grid by cell and on a mesh by node.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/mesh_text.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A channel of 3 by 3 cells of 50 m; the river enters along the south row (full-grid
// ids 1 to 3), the sea stands along the north row (7 to 9).
const char* const GRID_3X3 =
    "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 50.0\nGRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2 2 2\n2 2 2\n2 2 2\nGRID_DEPTHS_END\n";

std::string channel_cards(const std::string& bid) {
  return "GRID_FILE channel.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nWRITE_ASCII_INPUT_FILES ON\n"
         "BOUNDARY_BEGIN\n CELLSTRING " + bid + " 1\n FLUX_BEGIN\n  FLUX_VALUE 2.0\n FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n CELLSTRING " + bid + " 2\n WSE_BEGIN\n  WSE_CONSTANT 0.5\n WSE_END\nBOUNDARY_END\n"
         "END_PARAMETERS\n";
}

std::vector<std::string> lines_with(const std::string& out, const std::string& label) {
  std::vector<std::string> v;
  std::size_t at = 0;
  while ((at = out.find(label, at)) != std::string::npos) {
    const std::size_t end = out.find('\n', at);
    v.push_back(out.substr(at, end - at));
    at = end;
  }
  return v;
}

// A second case, the card file `cards` in `dir`, that takes its strings from the file
// the first run wrote: the same boundary cells, and the same file written again.
void expect_second_run_alike(const fs::path& dir, const std::string& cards, const ProcessResult& first,
                             const std::string& bid) {
  write_file(dir / "again.tavcards", cards);
  const ProcessResult second = run_tav({"again.tavcards"}, dir);
  EXPECT_EQ(second.status, 0) << second.out;
  const std::string cells = "      Boundary Cells:           ";
  EXPECT_EQ(lines_with(second.out, cells), lines_with(first.out, cells));
  EXPECT_EQ(lines_with(second.out, cells).size(), 2u);
  EXPECT_EQ(read_file(dir / "again.bid"), bid);
}

TEST(BndPrintProgram, channel_prints_both_strings_and_its_bid_file_sets_up_a_second_run) {
  const fs::path dir = scratch_dir("bnd_print_channel");
  write_file(dir / "channel.cart", GRID_3X3);
  write_file(dir / "cells.bid", "2\n3\n1\n2\n3\n3\n7\n8\n9\n");
  write_file(dir / "channel.tavcards", channel_cards("cells.bid"));
  const ProcessResult first = run_tav({"channel.tavcards"}, dir);
  EXPECT_EQ(first.status, 0) << first.out;
  for (const char* line : {"    Flux Boundary:               1", "      Boundary Cells:                3",
                           "    Single Water Level Boundary:  1", "      Water Level Value:        0.500 m",
                           "      WSE Forcing Correction:   ON"})
    EXPECT_NE(first.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << first.out;
  const std::string diag = read_file(dir / "TAV_DIAG.txt");
  EXPECT_NE(diag.find("    Flux Boundary:               1\n      Cellstring File:"), std::string::npos) << diag;

  const std::string bid = read_file(dir / "channel.bid");
  EXPECT_EQ(bid,
            " 2    !# of cellstrings\n"
            " 3    !# of cells in this cellstring\n 1      \n 2      \n 3      \n"
            " 3    !# of cells in this cellstring\n 7      \n 8      \n 9      \n");

  expect_second_run_alike(dir, channel_cards("channel.bid"), first, bid);
}

// The strings' own boundary-id file is never replaced by the run's list.
TEST(BndPrintProgram, a_bid_file_named_like_the_output_is_left_alone) {
  const fs::path dir = scratch_dir("bnd_print_same");
  write_file(dir / "channel.cart", GRID_3X3);
  const std::string ids = "2\n3\n1 2 3\n3\n7 8 9\n";
  write_file(dir / "channel.bid", ids);
  write_file(dir / "channel.tavcards", channel_cards("channel.bid"));
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Boundary ID file would replace an input of this run:"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir / "channel.bid"), ids);
}

// A mesh of 4 by 3 squares of 10 m (nodes 1 to 20, five to a row from the lower left)
// with a river nodestring up its west side (nodes 1, 6, 11, 16) and a sea nodestring up
// its east side (5, 10, 15, 20). The run writes the strings by node, and a second run
// given the written file as its nodestrings finds the same faces.
TEST(BndPrintProgram, a_mesh_run_writes_its_nodestrings_by_node) {
  const fs::path dir = scratch_dir("bnd_print_mesh");
  write_file(dir / "basin.2dm", quad_mesh_2dm(4, 3, 10.0f, false) + "NS 1 6 11 -16\nNS 5 10 15 -20\n");
  auto cards = [](const std::string& bid) {
    return "GRID_FILE basin.2dm\nHYDRO_TIMESTEP 10.0\nDURATION_RUN 0.1\nWRITE_ASCII_INPUT_FILES ON\n"
           "BOUNDARY_BEGIN\n NODESTRING " + bid + " 1\n FLUX_BEGIN\n  FLUX_VALUE 0.5\n FLUX_END\nBOUNDARY_END\n"
           "BOUNDARY_BEGIN\n NODESTRING " + bid + " 2\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n"
           "END_PARAMETERS\n";
  };
  write_file(dir / "basin.tavcards", cards("basin.2dm"));
  const ProcessResult first = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(other_warning(first.out), std::string::npos) << first.out;
  const std::string bid = read_file(dir / "basin.bid");
  EXPECT_EQ(bid,
            " 2    !# of nodestrings\n"
            " 4    !# of nodes in this nodestring\n 1      \n 6      \n 11     \n 16     \n"
            " 4    !# of nodes in this nodestring\n 5      \n 10     \n 15     \n 20     \n");

  expect_second_run_alike(dir, cards("basin.bid"), first, bid);
}

}  // namespace
