// The bed level in two single-precision parts: changes far below the resolution of the
// bed's value add up in the level ZB + ZBREST, and ZB stays the nearest single-precision
// value of that level.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "model/model.h"
#include "sediment/sed_bed_level.h"

namespace {

struct SmallChanges {
  float bed;     // starting level (m)
  double dz;     // change of every step (m)
  int steps;
};

}  // namespace

// At a bed of 4 to 8 m a unit in the last place is 2^-21 m (4.8e-7 m): a change of
// 1e-8 m is lost to the plain single-precision sum. Carried in two parts, 10^4 of them
// move the level by their sum. Each step rounds only the remainder (at most half an ulp
// of the bed, 2.4e-7 m) to single precision, 2^-24 of it, and the double sum; that bounds
// the drift of the level.
TEST(SedBedLevel, changes_below_the_bed_resolution_add_up) {
  const SmallChanges cases[] = {
      {-6.0f, -1.0e-8, 10000},  // 1e-4 m lower
      {-6.0f, 1.0e-8, 10000},   // 1e-4 m higher
      {-7.99999f, -3.0e-9, 20000},  // across the power of two at 8 m
      {-0.25f, 1.0e-10, 10000},  // a shallow bed: ulp 3e-8 m
  };
  for (const SmallChanges& c : cases) {
    auto m = std::make_unique<Model>();
    m->geo.ZB.allocate(1, c.bed);
    m->sed.ZBREST.allocate(1, 0.0f);
    // The premise: the plain sum loses each change.
    ASSERT_EQ(c.bed + static_cast<float>(c.dz), c.bed) << c.bed;
    for (int n = 0; n < c.steps; ++n) SED_BED_ADD(*m, 1, c.dz);
    const double want = static_cast<double>(c.bed) + c.steps * c.dz;
    const double half_ulp = 0.5 * std::ldexp(1.0, std::ilogb(std::fabs(want) + std::fabs(c.steps * c.dz)) - 23);
    const double drift = c.steps * (half_ulp * std::ldexp(1.0, -24) + 16.0 * DBL_EPSILON);
    EXPECT_NEAR(SED_BED_LEVEL(*m, 1), want, drift) << "bed " << c.bed << " change " << c.dz;
    // ZB is the level to single precision, the remainder at most half an ulp of it.
    EXPECT_LE(std::fabs(static_cast<double>(m->geo.ZB(1)) - want), half_ulp + drift) << c.bed;
    EXPECT_LE(std::fabs(m->sed.ZBREST(1)), half_ulp) << c.bed;
  }
}

// A level set outright (a boundary cell taking its neighbour's bed) takes the
// remainder with it, and a change then adds to the whole level.
TEST(SedBedLevel, a_copied_level_keeps_its_remainder) {
  auto m = std::make_unique<Model>();
  m->geo.ZB.allocate(2, -6.0f);
  m->sed.ZBREST.allocate(2, 0.0f);
  for (int n = 0; n < 100; ++n) SED_BED_ADD(*m, 1, -1.0e-9);
  SED_BED_COPY(*m, 2, 1);
  EXPECT_NEAR(SED_BED_LEVEL(*m, 2), -6.0 - 1.0e-7, 1e-11);
  SED_BED_ADD(*m, 2, -2.0e-7);
  EXPECT_NEAR(SED_BED_LEVEL(*m, 2), -6.0 - 3.0e-7, 1e-11);
  EXPECT_EQ(m->geo.ZB(2), std::nextafter(-6.0f, -7.0f));  // 4.8e-7 below -6 is nearest
}
