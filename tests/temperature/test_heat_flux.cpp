// The heat exchange at the water surface: the net flux against the formula, its part
// implicit in the new temperature, the heat records of the run and their values in
// time, and the sources of a wet cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "salinity/sal_fixtures.h"
#include "temperature/temperature.h"

using namespace sal_test;

namespace {

// The net flux into the water (W/m2), evaluated in double precision from the formula.
double flux(double T, double Ta, double Td, double C, double S, double W) {
  const double TaK = Ta + 273.16;
  const double Qa = 0.938e-5 * TaK * TaK * 5.49893045e-8 * std::pow(TaK, 4) * (1.0 + 0.17 * C * C);
  auto e = [](double t) { return 6.108 * std::exp(17.27 * t / (t + 237.3)); };
  const double f = 6.9 + 0.345 * W * W;
  return S + Qa - 5.44224e-8 * std::pow(T + 273.16, 4) - f * (e(T) - e(Td)) - 0.62 * f * (T - Ta);
}

// The heat records file named by FORT41 for the life of the object.
class RecordFile {
 public:
  explicit RecordFile(const std::string& text, const std::string& tag = "heat_records") {
    path_ = (scratch_dir(tag) / "records.41").string();
    if (!text.empty()) write_file(path_, text);
    setenv("FORT41", path_.c_str(), 1);
  }
  ~RecordFile() { unsetenv("FORT41"); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// Water, air and dew point at 20 deg C, no cloud, sun or wind: the long-wave radiation
// of the air less the back radiation of the water, 327.42 - 401.97 W/m2.
TEST(HeatFlux, still_air_at_the_water_temperature_loses_the_long_wave_balance) {
  EXPECT_NEAR(HEAT_SURFACE_FLUX(20.0f, 20.0f, 20.0f, 20.0f, 0.0f, 0.0f, 0.0f), -74.55, 74.55 * 1e-4);
}

// Over a table of air, dew point, cloud, sun and wind, the flux at the water's own
// temperature is the formula's (single precision of terms of some hundred W/m2), and it
// is linear in the new temperature with the implicit coefficient of conduction and of
// the back radiation (T + 273.16)^4 - 273.16^4 taken as a multiple of T.
TEST(HeatFlux, the_flux_and_its_implicit_part_over_a_table_of_weather) {
  struct Case {
    float T, Ta, Td, C, S, W;
  };
  const std::vector<Case> cases = {
      {20, 20, 20, 0, 0, 0},   {10, 25, 15, 0.5f, 300, 3},  {25, 5, -5, 1, 0, 10},   {2, -10, -15, 0.2f, 50, 1},
      {30, 30, 28, 0.8f, 800, 0}, {15, 15, 5, 0, 0, 20},     {5, 10, 10, 1, 100, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " " + std::to_string(c.Ta) + " " + std::to_string(c.W));
    const double ref = flux(c.T, c.Ta, c.Td, c.C, c.S, c.W);
    const float h = HEAT_SURFACE_FLUX(c.T, c.T, c.Ta, c.Td, c.C, c.S, c.W);
    EXPECT_NEAR(h, ref, 1e-5 * (std::fabs(ref) + 1000.0));
    // The slope in the new temperature by a difference quotient.
    const double d = 0.5;
    const double slope = (static_cast<double>(HEAT_SURFACE_FLUX(c.T, c.T + d, c.Ta, c.Td, c.C, c.S, c.W)) -
                          HEAT_SURFACE_FLUX(c.T, c.T - d, c.Ta, c.Td, c.C, c.S, c.W)) /
                         (2.0 * d);
    const double f = 6.9 + 0.345 * c.W * c.W;
    const double expect =
        -0.62 * f - 5.44224e-8 * (std::pow(c.T + 273.16, 4) - std::pow(273.16, 4)) / static_cast<double>(c.T);
    EXPECT_NEAR(slope, expect, 1e-3 * std::fabs(expect));
  }
}

TEST(HeatRecords, records_are_read_from_the_file_named_by_fort41) {
  CapturedMessages cap;
  Model m;
  RecordFile file("3\n0.0 20 10 0.5 200\n6.0 25 12\n 0.2 400\n12.0 15 8 0 0\n");
  READ_HEAT_SOLAR(m);
  const HEAT_DEF& h = m.heat;
  ASSERT_EQ(h.NHEATREC, 3);
  EXPECT_EQ(as_vector(h.DATHTFLUX), (std::vector<float>{0.0f, 6.0f, 12.0f}));
  EXPECT_EQ(as_vector(h.AIRTMPDAT), (std::vector<float>{20.0f, 25.0f, 15.0f}));
  EXPECT_EQ(as_vector(h.DEWPTDAT), (std::vector<float>{10.0f, 12.0f, 8.0f}));
  EXPECT_EQ(as_vector(h.CLOUDDAT), (std::vector<float>{0.5f, 0.2f, 0.0f}));
  EXPECT_EQ(as_vector(h.SOLARMSDAT), (std::vector<float>{200.0f, 400.0f, 0.0f}));
  EXPECT_EQ(h.HEATRECFILE, file.path());
  EXPECT_NE(cap.screen().find(" Temperature num=           3\n"), std::string::npos) << cap.screen();
}

TEST(HeatRecords, faults_of_the_records_stop_the_run_naming_the_file_and_record) {
  struct Case {
    const char* what;
    std::string text;  // empty: no file
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"missing", "", {"Could not open the heat flux record file:", "FORT41"}},
      {"no count", "abc\n", {"The first record must be the number of heat records"}},
      {"count zero", "0\n", {"Number of heat records: 0", "There must be at least one record"}},
      {"short", "2\n0 20 10 0.5 200\n", {"The file ends in record 2 of 2"}},
      {"not a number", "1\n0 20 x 0.5 200\n", {"Record 1 (line 2) holds a value that is not a number", "Value: x"}},
      {"times back", "2\n1 20 10 0.5 200\n1 20 10 0.5 200\n", {"The times of the records must increase (record 2)"}},
  };
  for (const Case& c : cases) {
    RecordFile file(c.text, "heat_records_fault");
    Model m;
    std::vector<std::string> texts = c.texts;
    texts.push_back(file.path());
    expect_stop_with([&] { READ_HEAT_SOLAR(m); }, texts, c.what);
  }
}

// Between records the values are linear in time; before the first and after the last
// they are held.
TEST(HeatRecords, values_in_time_are_linear_between_records_and_held_beyond) {
  CapturedMessages cap;
  Model m;
  RecordFile file("2\n1.0 10 0 0 100\n3.0 20 4 1 300\n");
  READ_HEAT_SOLAR(m);
  struct Case {
    float hours, air, dew, cloud, solar;
  };
  const std::vector<Case> cases = {
      {0.0f, 10, 0, 0, 100}, {1.0f, 10, 0, 0, 100}, {1.5f, 12.5f, 1, 0.25f, 150},
      {3.0f, 20, 4, 1, 300}, {5.0f, 20, 4, 1, 300},
  };
  for (const Case& c : cases) {
    m.time.SIM_TIME_SEC_SP = c.hours * 3600.0f;
    HEATDATAINTERPOL(m);
    EXPECT_FLOAT_EQ(m.heat.AIRTEMP, c.air) << c.hours;
    EXPECT_FLOAT_EQ(m.heat.DEWPOINT, c.dew) << c.hours;
    EXPECT_FLOAT_EQ(m.heat.CLOUDCOVER, c.cloud) << c.hours;
    EXPECT_FLOAT_EQ(m.heat.SOLARRAD, c.solar) << c.hours;
  }
}
