// Salinity and temperature inputs a user got wrong, through the program on the small
// bay: values beyond what water can hold stop the set-up where they are read, naming
// the card and its line or the file and its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

TEST(SalInput, salinities_and_temperatures_beyond_water_stop_the_run_where_read) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;
    std::vector<CaseFile> files = {};
  };
  const std::string points = "SALINITY_IC_ASCII points.txt\nCALC_SALINITY ON\n";
  const std::string heat_points = "HEAT_IC_ASCII points.txt\nCALC_HEAT ON\n";
  const CaseFile heat_record{"fort.41", "1\n0.0 20.0 10.0 0.5 200.0\n"};
  const Case cases[] = {
      {"WATER_SALINITY 2147483647\n", {"Invalid Card Specification", "WATER_SALINITY", "line 4"}},
      {"WATER_SALINITY -1\n", {"Invalid Card Specification", "WATER_SALINITY -1", "line 4"}},
      {"SALINITY_IC_CONSTANT 1000\n", {"Invalid Card Specification", "SALINITY_IC_CONSTANT 1000", "line 4"}},
      {"WATER_TEMPERATURE 1e3\n", {"Invalid Card Specification", "WATER_TEMPERATURE 1e3", "line 4"}},
      {"HEAT_IC_CONSTANT -300\n", {"Invalid Card Specification", "HEAT_IC_CONSTANT -300", "line 4"}},
      {points,
       {"Invalid point in the scatter file", "points.txt", "Line 3: 15 15 1e9", "Value out of range",
        "Allowed: 0 to 300 ppt"},
       {{"points.txt", "x y salinity\n5 5 30\n15 15 1e9\n"}}},
      {heat_points,
       {"Invalid point in the scatter file", "points.txt", "Line 2: 5 5 -2e9", "Allowed: -10 to 100 deg C"},
       {{"points.txt", "x y temperature\n5 5 -2e9\n"}, heat_record}},
  };
  unsetenv("FORT41");  // the heat records come from fort.41 in the case directory
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    expect_stop(run_bay_cards(c.cards, c.files), c.words);
  }
}

// Heat records whose air, cloud or sun lie outside what the atmosphere holds stop the
// set-up naming the file, the record and its line.
TEST(SalInput, heat_records_outside_the_atmosphere_stop_the_run_naming_the_record) {
  struct Case {
    std::string records;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"2\n0.0 20.0 10.0 0.5 200.0\n1.0 20.0 10.0 1.5 200.0\n",
       {"Invalid heat flux record file: fort.41", "Record 2 (line 3): cloud cover 1.5 out of range",
        "Allowed: 0 to 1"}},
      {"1\n0.0 20.0 10.0 0.5 1e11\n",
       {"Invalid heat flux record file: fort.41", "Record 1 (line 2): solar radiation 1e11 out of range",
        "Allowed: 0 to 1400 W/m^2"}},
      {"1\n0.0 200.0 10.0 0.5 200\n", {"Record 1 (line 2): air temperature 200.0 out of range"}},
  };
  unsetenv("FORT41");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    expect_stop(run_bay_cards("CALC_HEAT ON\n", {{"fort.41", c.records}}), c.words);
  }
}
