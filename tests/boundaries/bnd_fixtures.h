// Fixtures of the boundary tests: a 5 by 4 Cartesian grid, a two-triangle mesh, text
// boundary-id files, and the check of a stopped run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "boundaries/boundaries.h"
#include "flow/flow.h"
#include "geospatial/geospatial.h"
#include "main/prestart.h"
#include "input/reader_test_helpers.h"
#include "interpolation/interp_test_grids.h"

namespace fs = std::filesystem;

// Expects the call to stop the run with exit status 1 and every text in its message, on
// the screen and in the diagnostic file.
template <class F>
void expect_stop_with(F call, const std::vector<std::string>& texts, const std::string& what) {
  const reader_test::Stop s = reader_test::stop_of(call);
  EXPECT_TRUE(s.stopped) << what;
  EXPECT_EQ(s.status, 1) << what;
  // Message lines never keep trailing blanks.
  for (std::string t : texts) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    EXPECT_NE(s.screen.find(t), std::string::npos) << what << ": missing \"" << t << "\" in\n" << s.screen;
    EXPECT_NE(s.diag.find(t), std::string::npos) << what << ": missing \"" << t << "\" in the diagnostic file";
  }
}

// A model through the card loop over "<dir>/case.tavcards" (written with `text`) with
// the grid, flow and boundary readers, then the completion of the boundary cards.
inline std::unique_ptr<Model> read_case_cards(const fs::path& dir, const std::string& text) {
  write_file(dir / "case.tavcards", text);
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  FLOW_DEFAULT(*m);
  BND_DEFAULT(*m);
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.FLOWFILE = (dir / "case.tavcards").string();
  static const CardReader readers[] = {{"GEO_CARDS", GEO_CARDS}, {"FLOW_CARDS", FLOW_CARDS}, {"BND_CARDS", BND_CARDS}};
  PRESTART_CARD_LOOP(*m, m->tav.FLOWFILE, readers);
  BND_CARDS_END(*m);
  return m;
}

using Entries = std::vector<std::pair<int, int>>;  // (full-grid id or mesh cell, face)

// The 5 by 4 grid of 10 m cells: full-grid ids row by row from the south-west corner,
// 1..5 along the south edge, 5, 10, 15, 20 up the east edge.
inline std::unique_ptr<Model> grid_5x4(const std::string& tag) {
  return read_cart(scratch_dir(tag), cart_uniform(5, 4, 10.0f));
}

// A boundary-id file whose strings list the given ids.
inline fs::path bid_file(const fs::path& dir, const std::vector<std::vector<int>>& strings) {
  std::string t = std::to_string(strings.size()) + "  strings of the case\n";
  for (const auto& s : strings) {
    t += std::to_string(s.size()) + " ids\n";
    for (int id : s) t += std::to_string(id) + "\n";
  }
  write_file(dir / "case.bid", t);
  return dir / "case.bid";
}

// Two triangles of the unit square, cut from (0,0) to (1,1); a nodestring along the
// south and east sides.
inline const char* const MESH_TWO_TRIANGLES =
    "MESH2D\n"
    "E3T 1 1 2 3 1\n"
    "E3T 2 1 3 4 1\n"
    "ND 1 0 0 5\nND 2 1 0 5\nND 3 1 1 5\nND 4 0 1 5\n"
    "NS 1 2 -3\n"
    "NS 3 4 -1\n";

// One float property of a PRYL group, for forcing files written by the tests.
struct PrylProperty {
  std::string group;  // path of the group; parents are written before their subgroups
  std::string name;
  std::vector<float> values;
};

// A PRYL file holding the properties; each group is created once, in order of first use.
inline fs::path pryl_file(const fs::path& file, const std::vector<PrylProperty>& props) {
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  EXPECT_GE(st, 0) << file;
  std::vector<std::pair<std::string, PrlId>> groups;
  for (const PrylProperty& p : props) {
    PrlId gid = -1;
    for (const auto& g : groups)
      if (g.first == p.group) gid = g.second;
    if (gid < 0) {
      PRL_CREATE_GENERIC_GROUP(fid, p.group, gid, st);
      EXPECT_GE(st, 0) << p.group;
      groups.emplace_back(p.group, gid);
    }
    PRL_WRITE_PROPERTY_FLOAT(gid, p.name, static_cast<int>(p.values.size()), p.values.data(), -1, st);
    EXPECT_GE(st, 0) << p.group << " " << p.name;
  }
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) PRL_CLOSE_GROUP(it->second, st);
  PRL_CLOSE_FILE(fid, st);
  return file;
}

inline std::vector<float> as_vector(const Array1<float>& a) { return std::vector<float>(a.begin(), a.end()); }
inline std::vector<float> column(const Array2<float>& a, int j) {
  std::vector<float> v;
  for (int i = 1; i <= a.size1(); ++i) v.push_back(a(i, j));
  return v;
}
