// A sea driven by a wind field alone is solved from the corner the wind blows from,
// whatever the spectrum's record says of the wind: the same beach laid along y, with
// the field's wind along y, grows the waves the beach along x grows under the wind
// along x, row for row. The wind sea of a wind-only pass takes the period of its peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "waves/wave_fixtures.h"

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

// The wind sea of a wind-only second pass takes the period of its own peak. The shape
// the wind builds, f^-5 exp(-0.74 (c0/f)^4) with c0 = min(0.33, 3 x 0.9 g / (2 pi U))
// Hz, peaks at fw = c0 (4 x 0.74 / 5)^(1/4): 0.2895 Hz under a 10 m/s wind. A beach of
// 40 x 5 cells of 20 m, 12 m deep falling 0.25 m a column, a 0.5 m swell at 0.1 Hz and
// a 10 m/s wind at 170 degrees, two passes, two spectra. A list of frequencies that
// reaches past fw gives the period of the bin nearest fw (within half a bin); a list
// that ends below it gives at most the period of its top bin, and a warning, once in
// the run.
namespace {

struct WindSeaRun {
  ProcessResult r;
  std::vector<double> ts;  // the "TS(=TP/1.05)" periods, pass by pass
};

WindSeaRun two_pass_wind_sea(int nf) {
  wave_test::WaveDir d;
  const int nd = 5;
  const float f0 = 0.08f, df = 0.02f;
  d.put("case.dep", wave_test::depth_file(40, 5, 20.0f, [](int i, int) { return 12.0f - 0.25f * (i - 1); }));
  // Hs = 4 sqrt(E): the swell's energy in the 0.1 Hz bin of the middle direction.
  const double dth = 3.14159265358979 / nd, e = (0.5 / 4.0) * (0.5 / 4.0);
  const std::string record = "2014010100 10.0 170.0 0.10 0.0\n" +
                             wave_test::one_bin_block(nf, nd, 2, (nd + 1) / 2, static_cast<float>(e / (df * dth)));
  d.put("case.spc", wave_test::spectrum_file(nf, nd, f0, df, {record, record}));
  // Two passes (iview 1), radiation stresses.
  d.put("case.std", "0 0 0 1 0 0 0 0 0 0 1.0 0 0.5 0.3 2 0 0 0 0 0 0 0 1 1 0\n");
  d.put("case.sim", wave_test::sim_text());
  WindSeaRun run;
  run.r = run_tav({"case.sim"}, d.dir);
  const std::string label = "TS(=TP/1.05)";
  for (std::size_t at = run.r.out.find(label); at != std::string::npos; at = run.r.out.find(label, at + 1))
    run.ts.push_back(std::stod(run.r.out.substr(at + label.size())));
  return run;
}

std::size_t count_of(const std::string& out, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(WaveWindSea, the_wind_sea_of_a_second_pass_takes_the_period_of_its_own_peak_or_of_the_top_bin) {
  const double g = 9.806, pi = 3.14159265358979, u = 10.0;
  const double c0 = std::min(0.33, 3.0 * std::min(2.0 * pi, 0.9 * g / u) / (2.0 * pi));
  const double fw = c0 * std::pow(4.0 * 0.74 / 5.0, 0.25);
  const std::string warning = "The frequencies of the spectrum file end below the peak of the wind sea";
  struct Case {
    int nf;           // bins from 0.08 Hz, 0.02 Hz apart
    bool below_peak;  // the list ends below fw
  };
  for (const Case c : {Case{8, true}, Case{16, false}}) {
    SCOPED_TRACE("frequency bins: " + std::to_string(c.nf));
    const double ftop = 0.08 + 0.02 * (c.nf - 1);
    ASSERT_EQ(ftop < fw, c.below_peak);
    const WindSeaRun run = two_pass_wind_sea(c.nf);
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    // Two spectra of two passes each; the second pass of each is the wind's alone.
    ASSERT_EQ(run.ts.size(), 4u) << run.r.out;
    for (const std::size_t pass : {1u, 3u}) {
      const double tp = 1.05 * run.ts[pass];
      if (c.below_peak) {
        // Not longer than the top bin's period (the print's 1e-6 aside), nor shorter
        // than the peak's.
        EXPECT_LE(tp, (1.0 / ftop) * (1.0 + 1e-6)) << run.r.out;
        EXPECT_GE(tp, 1.0 / fw);
      } else {
        EXPECT_LE(std::fabs(1.0 / tp - fw), 0.02 / 2.0) << "TP " << tp << " s, peak " << fw << " Hz";
      }
    }
    // The swell of the first passes keeps the record's peak of 0.1 Hz.
    EXPECT_NEAR(1.05 * run.ts[0], 10.0, 1e-4);
    EXPECT_EQ(count_of(run.r.out, warning), c.below_peak ? 1u : 0u) << run.r.out;
  }
}
