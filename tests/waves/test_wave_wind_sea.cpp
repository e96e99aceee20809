// A sea driven by a wind field alone is solved from the corner the wind blows from,
// whatever the spectrum's record says of the wind: the same beach laid along y, with
// the field's wind along y, grows the waves the beach along x grows under the wind
// along x, row for row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int LONG = 45, WIDE = 5;

// A beach of 45 cells of 5 m from 4 m deep to land, 5 cells wide, along x or along y;
// a record without incident waves or wind, and a wind field of 10 m/s along the beach's
// slope, up it. The "Average wave height" lines of the run.
std::vector<std::string> wind_sea(bool along_y) {
  const fs::path dir = scratch_dir(along_y ? "wind_sea_y" : "wind_sea_x");
  const int ni = along_y ? WIDE : LONG, nj = along_y ? LONG : WIDE;
  const auto depth = [](int k) { return 4.0 - 0.1 * (k - 1); };
  std::string dep = std::to_string(ni) + " " + std::to_string(nj) + " 5.0\n";
  // Rows from the top (j = nj) down.
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) dep += std::to_string(depth(along_y ? j : i)) + " ";
    dep += "\n";
  }
  write_file(dir / "w.dep", dep);
  std::string wind = std::to_string(ni) + " " + std::to_string(nj) + "\n2014010100\n";
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) wind += along_y ? "0.0 10.0 " : "10.0 0.0 ";
    wind += "\n";
  }
  write_file(dir / "w.wnd", wind);
  std::string spc = "10 5\n0.06 0.07 0.08 0.09 0.10 0.11 0.12 0.13 0.14 0.15\n2014010100 0.0 0.0 0.10 0.0\n";
  for (int f = 0; f < 10; ++f) spc += "0.0 0.0 0.0 0.0 0.0\n";
  write_file(dir / "w.spc", spc);
  write_file(dir / "w.std", "0 0 1 1\n");
  write_file(dir / "w.sim", "TAV       0.0 0.0 0.0\nOPTS  w.std\nDEP   w.dep\nSPEC  w.spc\nWIND  w.wnd\n");
  const ProcessResult r = run_tav({"w.sim"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(along_y ? "*** Set Local Lower-Right Corner as Origin" : "*** Set Local Lower-Left Corner as Origin"),
            std::string::npos)
      << r.out;
  std::vector<std::string> rows;
  for (std::size_t p = r.out.find("Average wave height ="); p != std::string::npos;
       p = r.out.find("Average wave height =", p + 1))
    rows.push_back(r.out.substr(p, r.out.find('\n', p) - p));
  fs::remove_all(dir);
  return rows;
}

}  // namespace

TEST(WaveWindSea, a_wind_field_along_y_grows_the_waves_of_the_same_beach_along_x) {
  const std::vector<std::string> x = wind_sea(false), y = wind_sea(true);
  // A line for each row of the march up to the shore.
  ASSERT_GE(x.size(), 40u);
  EXPECT_EQ(y, x);
  // The waves grow along the fetch before the shore.
  EXPECT_NE(x[30], x[2]);
}
