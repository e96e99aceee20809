// Field-grid weights of the flow cells and their cache file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

#include "meteorological/windpres_coef.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Six cells (four active, two ghosts) inside a 4 x 5 field grid of 10 m squares turned
// by a shear: x = 10 (j - 1) + 2 (i - 1), y = 10 (i - 1).
struct WindRun {
  CapturedMessages cap;
  Model m;
  WindRun() {
    GEO_DEF& g = m.geo;
    g.NCELLS = 4;
    // NCELLSD counts the ghosts as well, so XC and YC need six entries, and cells 5 and 6 must get
    // weights just as the active ones do.
    g.NCELLSD = 6;
    g.XC.allocate(6, 0.0f);
    g.YC.allocate(6, 0.0f);
    // Each centre lies inside the sheared field grid, so four corners surround it. For cell 3 at
    // (22, 14) the shear at y = 14 is 2.8 m, which leaves 19.2 m along the row: the corners are
    // rows 2 and 3, columns 2 and 3.
    const float c[6][2] = {{5, 5}, {15, 8}, {22, 14}, {31, 26}, {3, 2}, {40, 29}};
    for (int k = 1; k <= 6; ++k) g.XC(k) = c[k - 1][0], g.YC(k) = c[k - 1][1];
    MET_DEF& met = m.met;
    met.NIWND = 4;
    met.NJWND = 5;
    met.XWIND.allocate(4, 5, 0.0f);
    met.YWIND.allocate(4, 5, 0.0f);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 5; ++j) {
        met.XWIND(i, j) = 10.0f * (j - 1) + 2.0f * (i - 1);
        met.YWIND(i, j) = 10.0f * (i - 1);
      }
    met.WNDCOEFFILE = (cap.dir() / "Intpcoef_wndfl.bin").string();
  }
  std::string file() const { return read_file(m.met.WNDCOEFFILE); }
  fs::path key() const { return cap.dir() / "Intpcoef_wndfl.key"; }
};

// The field value at every cell centre from the weights of a linear field.
void expect_linear(const Model& m) {
  // Bilinear weights give back a linear field up to rounding, whatever the shear, so the exact
  // answer is known at each centre: cell 1 at (5, 5) must get 1 + 1.5 - 1 = 1.5.
  auto f = [](float x, float y) { return 1.0f + 0.3f * x - 0.2f * y; };
  for (int k = 1; k <= m.geo.NCELLSD; ++k) {
    const int i = m.met.IJNTPWND(1, k), j = m.met.IJNTPWND(2, k);
    // A row below 1 would index outside the field arrays in the sum below. The assertion leaves
    // only this helper; the calling test goes on.
    ASSERT_GE(i, 1) << k;
    float v = 0.0f, s = 0.0f;
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b) {
        v += m.met.CNTPWND(a, b, k) * f(m.met.XWIND(i + a - 1, j + b - 1), m.met.YWIND(i + a - 1, j + b - 1));
        s += m.met.CNTPWND(a, b, k);
      }
    EXPECT_NEAR(s, 1.0f, 1e-5f) << k;
    EXPECT_NEAR(v, f(m.geo.XC(k), m.geo.YC(k)), 1e-4f) << k;
  }
}

// Overwrites four bytes in the machine's own byte order. The length and the record frames stay as
// they were, so only the value itself can give the change away. The caller keeps at + 4 within the
// string.
void patch_int(std::string& bytes, std::size_t at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

}  // namespace

TEST(WindCoefficients, are_computed_and_saved_then_read_back_from_the_cache) {
  WindRun r;
  INTERP_COEF_WINDPRES2FL(r.m);
  EXPECT_NE(r.cap.screen().find(" Calculating wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_NE(r.cap.screen().find(" Saving wind-to-flow interpolation coefficients"), std::string::npos);
  expect_linear(r.m);
  // 2 + 2 x 6 records of 4, 16, 8 and 16 bytes, each with two 4-byte frames.
  const std::string bytes = r.file();
  EXPECT_EQ(bytes.size(), (4u + 8u) + (16u + 8u) + 6u * ((8u + 8u) + (16u + 8u)));
  // Only the first record is copied: leading frame, version, trailing frame. The last element
  // stays unset and is not read.
  std::int32_t v[4];
  std::memcpy(v, bytes.data(), 12);
  // The two frames hold the record's byte count, 4; the version between them happens to be 4 too.
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v[1], 4);
  EXPECT_EQ(v[2], 4);

  // The second model gets the grids and the file name but no weights, so whatever it holds after
  // the call came from the cache.
  Model fresh_copy;
  fresh_copy.geo = r.m.geo;
  fresh_copy.met.NIWND = 4;
  fresh_copy.met.NJWND = 5;
  fresh_copy.met.XWIND = r.m.met.XWIND;
  fresh_copy.met.YWIND = r.m.met.YWIND;
  fresh_copy.met.WNDCOEFFILE = r.m.met.WNDCOEFFILE;
  // Without clearing, the "Calculating" of the first call would still be on the screen and fail
  // the check below.
  r.cap.clear_screen();
  INTERP_COEF_WINDPRES2FL(fresh_copy);
  EXPECT_NE(r.cap.screen().find(" Reading wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_EQ(r.cap.screen().find("Calculating"), std::string::npos);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(fresh_copy.met.IJNTPWND(1, k), r.m.met.IJNTPWND(1, k));
    EXPECT_EQ(fresh_copy.met.IJNTPWND(2, k), r.m.met.IJNTPWND(2, k));
    // An off-diagonal weight shows up swapped corner indices. Exact equality is fair because the
    // cache stores the floats in binary.
    EXPECT_EQ(fresh_copy.met.CNTPWND(2, 1, k), r.m.met.CNTPWND(2, 1, k));
  }
}

TEST(WindCoefficients, a_cache_that_does_not_fit_the_grids_is_rebuilt_never_used) {
  struct Case {
    const char* what;
    std::size_t at;     // byte offset of the integer to change (0: cut the file instead)
    std::int32_t value;
  };
  // Offsets: version at 4; counts at 16, 20, 24, 28; the first cell's row at 40.
  const Case cases[] = {
      {"version 3", 4, 3},       {"other active cells", 16, 5}, {"other field grid", 28, 6},
      {"row beyond the grid", 40, 4}, {"row zero with a column", 40, -2}, {"cut short", 0, 0},
  };
  for (const Case& c : cases) {
    WindRun r;
    INTERP_COEF_WINDPRES2FL(r.m);
    std::string bytes = r.file();
    const std::string good = bytes;
    // The cut leaves 266 of 276 bytes, so the file ends within the weights of the last cell.
    if (c.at == 0)
      bytes.resize(bytes.size() - 10);
    else
      patch_int(bytes, c.at, c.value);
    write_file(r.m.met.WNDCOEFFILE, bytes);
    // Clears the rows found by the first call; otherwise expect_linear could pass on them without
    // any new computation.
    r.m.met.IJNTPWND.fill(0);
    r.cap.clear_screen();
    INTERP_COEF_WINDPRES2FL(r.m);
    EXPECT_NE(r.cap.screen().find(" Calculating wind-to-flow interpolation coefficients"), std::string::npos) << c.what;
    expect_linear(r.m);
    EXPECT_EQ(r.file(), good) << c.what;  // written anew for these grids
  }
}

TEST(WindCoefficients, a_cache_is_used_only_for_the_grids_and_file_kind_it_was_made_for) {
  struct Case {
    const char* what;
    // Runs after the first call has written the cache and its key, and before the second call
    // decides whether to use them.
    std::function<void(WindRun&)> change;
    bool reused;
  };
  const Case cases[] = {
      {"the same grids", [](WindRun&) {}, true},
      {"the field grid moved by 1 m, same sizes",
       [](WindRun& r) {
         // The counts in the cache still match after this shift, so sizes alone cannot reveal it.
         // The cells stay inside: at y = 2 the left edge moves from x = 0.4 to 1.4, and cell 5
         // lies at x = 3.
         for (int i = 1; i <= 4; ++i)
           for (int j = 1; j <= 5; ++j) r.m.met.XWIND(i, j) += 1.0f;
       },
       false},
      {"one cell centre moved", [](WindRun& r) { r.m.geo.YC(3) += 0.5f; }, false},
      {"another file kind", [](WindRun& r) { r.m.met.WNDFILETYPE = 6; }, false},
      {"the key file lost", [](WindRun& r) { fs::remove(r.key()); }, false},
      {"the key file damaged", [](WindRun& r) { write_file(r.key(), "fingerprint 0\n"); }, false},
  };
  for (const Case& c : cases) {
    WindRun r;
    INTERP_COEF_WINDPRES2FL(r.m);
    ASSERT_TRUE(fs::exists(r.key())) << c.what;
    c.change(r);
    r.m.met.IJNTPWND.fill(0);
    r.cap.clear_screen();
    INTERP_COEF_WINDPRES2FL(r.m);
    // Reading and calculating are looked for separately, so a run that did both, or neither,
    // fails.
    const bool read = r.cap.screen().find(" Reading wind-to-flow interpolation coefficients") != std::string::npos;
    const bool computed = r.cap.screen().find(" Calculating wind-to-flow interpolation coefficients") != std::string::npos;
    EXPECT_EQ(read, c.reused) << c.what;
    EXPECT_EQ(computed, !c.reused) << c.what;
    // Whatever the way, the weights are those of these grids, and the cache and its key
    // are written whole, with no temporary file left beside them.
    expect_linear(r.m);
    EXPECT_TRUE(fs::exists(r.key())) << c.what;
    for (const auto& e : fs::directory_iterator(r.cap.dir()))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << c.what << ": " << e.path();
  }
}
