// Gridded wind and pressure through the program: closed basins under a pressure field
// settle to the inverse barometer, for a uniform fall and a deep circular low;
// Oceanweather files on a geographic field grid drive a grid in UTM coordinates; and the
// malformed inputs the set-up refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input/reader_test_helpers.h"
#include "output/out_fixtures.h"
#include "square_basin.h"
#include "support/proj_oracle.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

using namespace square_basin;

// The square basin from 2005-08-29 with the density and gravity of the balances.
void write_field_basin(const fs::path& dir, const std::string& cards, const std::string& grid_extra = "") {
  square_basin::write_square(dir, "WATER_DENSITY 1025\nGRAVITY 9.81\n" + cards, "2005-08-29 00:00:00", grid_extra);
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(WindPresRun, a_pressure_falling_eastwards_tilts_a_closed_basin_by_the_inverse_barometer) {
  const fs::path dir = scratch_dir("wp_tilt");
  // A field grid of 15 x 15 points 1 km apart over (-2, 12) km: zero wind and a
  // pressure falling linearly by 100 Pa from x = 0 to x = 10 km; two snapshots 12 h
  // apart, so the end of the file is met half way through the run.
  std::string field;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= 15; ++i)
      for (int j = 1; j <= 15; ++j) {
        const double x = -2000.0 + 1000.0 * (j - 1);
        char line[64];
        std::snprintf(line, sizeof line, "0.0 0.0 %.4f\n", 101375.0 - 0.01 * x);
        field += line;
      }
  write_file(dir / "field.txt", field);
  write_field_basin(dir,
               "WIND_PRESSURE_SINGLE_BEGIN\n  FILE field.txt\n  GRID_PARAMETERS 15 15 12000 -2000 1000 1000\n"
               "  TIME_INCREMENT 12 hrs\nWIND_PRESSURE_SINGLE_END\n"
               "TIME_LIST_1 1 22 24 1 hrs\nWSE_OUT_TIMES_LIST 1\nWIND_OUT_TIMES_LIST 1\nATM_PRES_OUTPUT ON\n");
  const ProcessResult r = run_tav({"square.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  Wind Field:                   field.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Calculating wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "Intpcoef_wndfl.bin"));
  EXPECT_EQ(count_of(r.out, "WARNING: End of Meteorologic Single File Reached"), 1u) << r.out;

  OUT_NEED_H5PY();
  const H5View wse = h5_dataset(dir / "square_wse.h5", "Simulation/Water_Elevation");
  const std::vector<double> e23 = numbers(wse.at("values2")), e24 = numbers(wse.at("values3"));
  ASSERT_EQ(e24.size(), static_cast<std::size_t>(NX * NX));
  // At rest g d(eta)/dx = -(1/rho) dp/dx: the level rises by 100/(rho g) = 9.95 mm
  // from west to east over the 10 km.
  const double tilt = 100.0 / (1025.0 * 9.81);
  const double s24 = x_slope(e24) * NX * DX;
  EXPECT_GT(s24, 0.0);
  EXPECT_NEAR(s24, tilt, 0.03 * tilt) << "tilt " << s24 << " m, expected " << tilt << " m";
  EXPECT_NEAR(x_slope(e23) * NX * DX, s24, 0.01 * tilt);  // settled
  // The pressure written beside it: the file's, at the cell centres.
  const std::vector<double> p = numbers(h5_dataset(dir / "square_met.h5", "Simulation/Atm_Pressure").at("values3"));
  ASSERT_EQ(p.size(), static_cast<std::size_t>(NX * NX));
  for (std::size_t k = 0; k < p.size(); ++k) {
    const double x = (static_cast<double>(k % NX) + 0.5) * DX;
    EXPECT_NEAR(p[k], 101375.0 - 0.01 * x, 0.05) << k;
  }

  // A second run reads the coefficients back.
  const ProcessResult again = run_tav({"square.tavcards"}, dir);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find(" Reading wind-to-flow interpolation coefficients"), std::string::npos);
  EXPECT_EQ(again.out.find(" Calculating wind-to-flow interpolation coefficients"), std::string::npos);
}

TEST(WindPresRun, a_closed_basin_under_a_deep_low_settles_to_the_inverse_barometer) {
  // A closed basin of 40 x 40 cells of 500 m (20 km a side), 10 m deep, under a
  // stationary circular low: 970 hPa at the centre, rising as cos^2 to the 1013 hPa
  // of its surroundings at 6 km; no wind. The field points sit on the centres of the
  // cells and their ghost ring, so the cells take the low itself. It comes in over a
  // 2 h ramp, and a linear friction of 1e-3 /s, near the critical damping of the
  // basin's slowest seiche (about 4000 s), lets it settle within hours.
  const fs::path dir = scratch_dir("wp_low");
  constexpr int N = 40, NF = 43;
  constexpr double D = 500.0, XC = 10000.0, R = 6000.0, PAMB = 101300.0, DP = 4300.0;
  const auto pressure = [&](double x, double y) {
    const double r = std::hypot(x - XC, y - XC), c = std::cos(M_PI * r / (2.0 * R));
    return r < R ? PAMB - DP * c * c : PAMB;
  };
  std::string field;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= NF; ++i)
      for (int j = 1; j <= NF; ++j) {
        char line[64];
        std::snprintf(line, sizeof line, "0 0 %.3f\n", pressure(-750.0 + D * (j - 1), 20750.0 - D * (i - 1)));
        field += line;
      }
  write_file(dir / "low.txt", field);
  std::string g = "GRID_NUMBER_CELLS_X 40\nGRID_NUMBER_CELLS_Y 40\nGRID_RESOLUTION_X 500\nGRID_RESOLUTION_Y 500\n"
                  "GRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < N; ++i) g += "10 ";
    g += "\n";
  }
  write_file(dir / "low.cart", g + "GRID_DEPTHS_END\n");
  write_file(dir / "low.tavcards",
             "TAV_VERSION 5\nGRID_FILE low.cart\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 6 hrs\nRAMP_DURATION 2 hrs\n"
             "STARTING_DATE_TIME 2005-08-29 00:00:00\nWATER_DENSITY 1025\nGRAVITY 9.81\n"
             "LINEAR_FRICTION_COEF_CONSTANT 0.001\nAMB_ATM_PRES 1013 mb\nATM_PRES_SPATIAL_SMOOTHING_ITERATIONS 0\n"
             "WIND_PRESSURE_SINGLE_BEGIN\n  FILE low.txt\n  GRID_PARAMETERS 43 43 20750 -750 500 500\n"
             "  TIME_INCREMENT 24 hrs\nWIND_PRESSURE_SINGLE_END\n"
             "TIME_LIST_1 1 5 6 1 hrs\nWSE_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"low.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  // Every field value lies in the physical range: none is left out.
  EXPECT_EQ(r.out.find("left out of the interpolation"), std::string::npos) << r.out;

  OUT_NEED_H5PY();
  const H5View wse = h5_dataset(dir / "low_wse.h5", "Simulation/Water_Elevation");
  const std::vector<double> e5 = numbers(wse.at("values1")), e6 = numbers(wse.at("values2"));
  ASSERT_EQ(e6.size(), static_cast<std::size_t>(N * N));
  // The level far from the low, where the pressure is the surroundings' own; the
  // closed basin keeps its volume, so the level is measured from there.
  double far = 0.0;
  int nfar = 0;
  const auto radius = [&](std::size_t k) {
    return std::hypot((static_cast<double>(k % N) + 0.5) * D - XC, (static_cast<double>(k / N) + 0.5) * D - XC);
  };
  for (std::size_t k = 0; k < e6.size(); ++k)
    if (radius(k) > R + D) {
      far += e6[k];
      ++nfar;
    }
  far /= nfar;
  // At rest g grad(eta) = -(1/rho) grad(p): eta - eta_far = (p_amb - p)/(rho g),
  // 0.428 m under the centre. The 500 m cells resolve the 6 km low to about 1 %.
  int checked_centre = 0, checked_mid = 0;
  for (std::size_t k = 0; k < e6.size(); ++k) {
    const double rk = radius(k), x = (static_cast<double>(k % N) + 0.5) * D, y = (static_cast<double>(k / N) + 0.5) * D;
    const bool centre = rk < D, mid = std::fabs(rk - 0.5 * R) < 0.5 * D;
    if (!centre && !mid) continue;
    const double ib = (PAMB - pressure(x, y)) / (1025.0 * 9.81);
    EXPECT_NEAR(e6[k] - far, ib, 0.02 * ib) << (centre ? "centre" : "mid-radius") << " cell " << k << ", r " << rk;
    EXPECT_NEAR(e6[k], e5[k], 0.002 * ib) << "not settled at cell " << k;
    (centre ? checked_centre : checked_mid)++;
  }
  EXPECT_EQ(checked_centre, 4);
  EXPECT_GT(checked_mid, 8);
}

namespace {

// An Oceanweather snapshot header of a 5 x 5 grid of 0.25 degrees from 28.5 N, 93.5 W.
std::string owi_header(const char* date) {
  return std::string("iLat=   5iLong=   5DX=0.2500DY=0.2500SWLat=28.50000SWLon=-93.5000DT=") + date + "\n";
}
const char* const OWI_HEAD = "Oceanweather WIN/PRE Format                            2005082900     2005083000\n";

// A list of 25 equal values, wrapped eight to a line.
std::string list25(const char* v) {
  std::string s;
  for (int k = 1; k <= 25; ++k) s += std::string(v) + (k % 8 == 0 || k == 25 ? "\n" : " ");
  return s;
}

// The basin in UTM zone 15 (NAD83, metres) near 29 N, 93 W, inside the field grid.
const char* const UTM_ORIGIN = "GRID_ORIGIN_X 495000\nGRID_ORIGIN_Y 3205000\n";
const char* const UTM_CARDS =
    "HORIZONTAL_PROJECTION_BEGIN\nDATUM NAD83\nCOORDINATE_SYSTEM UTM\nZONE 15\nUNITS METERS\n"
    "HORIZONTAL_PROJECTION_END\n";

}  // namespace

TEST(WindPresRun, oceanweather_files_on_a_geographic_grid_drive_a_utm_grid) {
  const fs::path dir = scratch_dir("wp_owi");
  fs::create_directories(dir / "met");
  // A uniform wind of 5 m/s towards the east and 1010 mb, then 8 m/s towards the north
  // and 1004 mb six hours later.
  write_file(dir / "met" / "storm.win", std::string(OWI_HEAD) + owi_header("200508290000") + list25("5.0") +
                                            list25("0.0") + owi_header("200508290600") + list25("0.0") +
                                            list25("8.0"));
  write_file(dir / "met" / "storm.pre",
             std::string(OWI_HEAD) + owi_header("200508290000") + list25("1010.0") + owi_header("200508290600") +
                 list25("1004.0"));
  write_field_basin(dir,
               std::string(UTM_CARDS) +
                   "OCEANWEATHER_BEGIN\n  WIND_FILE met/storm.win\n  PRESSURE_FILE met/storm.pre\nOCEANWEATHER_END\n"
                   "TIME_LIST_1 1 0 6 3 hrs\nWIND_OUT_TIMES_LIST 1\nATM_PRES_OUTPUT ON\nDURATION_RUN 6 hrs\n",
               UTM_ORIGIN);
  const ProcessResult r = run_tav({"square.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line : {"Wind Forcing:                   ON", "  Wind Field:                   storm.win",
                           "    Horizontal Projection", "      Coordinate System:        GEOGRAPHIC",
                           "      Datum:                    NAD83", "      Units:                    DEGREES",
                           "Atm Pressure Forcing:           ON", "  Pressure Field:               storm.pre",
                           "  Ambient Atm Pressure:         101325.00 Pa"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("No wind grid cell found"), std::string::npos) << r.out;
  // The cache lies beside the wind file.
  EXPECT_TRUE(fs::exists(dir / "met" / "Intpcoef_wndfl.bin"));
  EXPECT_TRUE(fs::exists(dir / "met" / "Intpcoef_wndfl.key"));

  OUT_NEED_H5PY();
  const std::vector<H5View> v =
      h5_datasets(dir / "square_met.h5", {"Simulation/Wind_Velocity", "Simulation/Atm_Pressure"});
  // At 3 h half way between the snapshots, at 6 h the second. The components go into
  // the grid's axes by the grid angle alone (0 here).
  const std::vector<double> w3 = numbers(v[0].at("values2")), w6 = numbers(v[0].at("values3"));
  const std::vector<double> p3 = numbers(v[1].at("values2")), p6 = numbers(v[1].at("values3"));
  ASSERT_EQ(w6.size(), static_cast<std::size_t>(2 * NX * NX));
  for (std::size_t k = 0; k < p6.size(); ++k) {
    EXPECT_NEAR(w3[2 * k], 2.5, 1e-4);
    EXPECT_NEAR(w3[2 * k + 1], 4.0, 1e-4);
    EXPECT_NEAR(w6[2 * k], 0.0, 1e-4);
    EXPECT_NEAR(w6[2 * k + 1], 8.0, 1e-4);
    EXPECT_NEAR(p3[k], 100700.0, 0.05);
    EXPECT_NEAR(p6[k], 100400.0, 0.05);
  }
}

TEST(WindPresRun, a_field_grid_in_another_zone_or_units_is_placed_on_the_flow_grid) {
  NEED_PROJ_ORACLE();
  // The basin in UTM zone 17 (NAD83, metres) near 35.07 N, 78.15 W, a few kilometres
  // west of the zone's edge, its field grid given in the next zone, in US survey feet
  // of its own zone, or in arc-seconds; or the basin in Maryland's state plane (zone
  // 1900, metres) near 39.05 N, 77.05 W under a field grid in degrees or in the state
  // plane's US survey feet; or a NAD27 basin in UTM zone 19 near 33.5 S, 70.6 W. Each
  // field grid covers its basin with a margin of 1.5 km or more.
  const std::string utm17 = "DATUM NAD83\nCOORDINATE_SYSTEM UTM\nZONE 17\nUNITS METERS\n";
  const std::string utm17_origin = "GRID_ORIGIN_X 755000\nGRID_ORIGIN_Y 3880000\n";
  const std::string utm17_proj = "+proj=utm +zone=17 +ellps=GRS80";
  const std::string md = "DATUM NAD83\nCOORDINATE_SYSTEM STATE_PLANE\nZONE 1900\nUNITS METERS\n";
  const std::string md_origin = "GRID_ORIGIN_X 396000\nGRID_ORIGIN_Y 152400\n";
  const std::string md_proj =
      "+proj=lcc +lat_0=37.6666666666667 +lon_0=-77 +lat_1=39.45 +lat_2=38.3 +x_0=400000 +y_0=0 +ellps=GRS80";
  struct Case {
    const char* what;
    std::string block;  // the field grid's projection
    const char* grid;   // rows, columns, top row, first column, spacings
    std::string proj;   // the same for the oracle
    double to_oracle;   // factor of the coordinates into the oracle's units
    std::string basin, origin, basin_proj;  // the flow grid's projection, origin, and for the oracle
    double latitude = 35.0;                 // the grid's average latitude
    double tol = 1e-3;                      // m, beside the rounding of single precision
  } cases[] = {
      {"UTM zone 18 in metres", "DATUM NAD83\nCOORDINATE_SYSTEM UTM\nZONE 18\nUNITS METERS\n",
       "17 19 3894000 204000 1000 1000", "+proj=utm +zone=18 +ellps=GRS80", 1.0, utm17, utm17_origin, utm17_proj},
      {"UTM zone 17 in US survey feet", "DATUM NAD83\nCOORDINATE_SYSTEM UTM\nZONE 17\nUNITS FEET\n",
       "23 23 12770000 2470000 2000 2000", "+proj=utm +zone=17 +ellps=GRS80 +units=us-ft", 1.0, utm17,
       utm17_origin, utm17_proj},
      {"geographic arc-seconds", "DATUM NAD83\nCOORDINATE_SYSTEM GEOGRAPHIC\nUNITS SECONDS\n",
       "16 25 126500 -281700 30 30", "+proj=longlat +ellps=GRS80", 1.0 / 3600.0, utm17, utm17_origin, utm17_proj},
      {"geographic degrees for a state plane grid", "DATUM NAD83\nCOORDINATE_SYSTEM GEOGRAPHIC\nUNITS DEGREES\n",
       "27 35 39.15 -77.07 0.005 0.005", "+proj=longlat +ellps=GRS80", 1.0, md, md_origin, md_proj},
      {"state plane in US survey feet for a state plane grid",
       "DATUM NAD83\nCOORDINATE_SYSTEM STATE_PLANE\nZONE 1900\nUNITS FEET\n", "21 21 537000 1295000 2000 2000",
       md_proj + " +units=us-ft", 1.0, md, md_origin, md_proj},
      // NAD27 converts through its transformation package, whose transverse Mercator
      // series stand within 5 cm of PROJ's.
      {"NAD27 degrees for a NAD27 UTM grid in the south", "DATUM NAD27\nCOORDINATE_SYSTEM GEOGRAPHIC\nUNITS DEGREES\n",
       "16 17 -33.40 -70.64 0.01 0.01", "+proj=longlat +ellps=clrk66", 1.0,
       "DATUM NAD27\nCOORDINATE_SYSTEM UTM\nZONE 19\nUNITS METERS\n", "GRID_ORIGIN_X 350000\nGRID_ORIGIN_Y 6290000\n",
       "+proj=utm +zone=19 +south +ellps=clrk66", -33.5, 0.05},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("wp_zone");
    int ni = 0, nj = 0;
    double top = 0, left = 0, dy = 0, dx = 0;
    ASSERT_EQ(std::sscanf(c.grid, "%d %d %lf %lf %lf %lf", &ni, &nj, &top, &left, &dy, &dx), 6);
    std::string field;
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < ni * nj; ++k) field += "3 4 101000\n";
    write_file(dir / "wp.txt", field);
    write_field_basin(dir,
                      "HORIZONTAL_PROJECTION_BEGIN\n" + c.basin +
                          "HORIZONTAL_PROJECTION_END\nAVERAGE_LATITUDE " + std::to_string(c.latitude) +
                          "\nWIND_PRESSURE_SINGLE_BEGIN\n  FILE wp.txt\n  GRID_PARAMETERS " +
                          std::string(c.grid) + "\n  TIME_INCREMENT 12 hrs\n  OUTPUT_GRID_FILE points.txt\n"
                          "  HORIZONTAL_PROJECTION_BEGIN\n" + c.block + "  HORIZONTAL_PROJECTION_END\n"
                          "WIND_PRESSURE_SINGLE_END\nDURATION_RUN 1 hrs\n",
                      c.origin);
    const ProcessResult r = run_tav({"square.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
    EXPECT_EQ(r.out.find("No wind grid cell found"), std::string::npos) << c.what << "\n" << r.out;

    // The field points as the run placed them, in the basin's coordinates: the
    // oracle's conversion of the file's points, to within a millimetre and the
    // rounding of single precision.
    std::vector<ProjJob> jobs = {{c.proj, c.basin_proj, {}, {}}};
    // The points as the run holds them: from the grid's origin and spacings in single
    // precision, each rounded to single precision.
    const auto sp = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) {
        const double x = sp(sp(left) + (j - 1) * sp(dx)), y = sp(sp(top) - (i - 1) * sp(dy));
        jobs[0].in.push_back({x * c.to_oracle, y * c.to_oracle});
      }
    std::string why;
    ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
    std::vector<double> v;
    std::istringstream text(read_file(dir / "points.txt"));
    for (double a; text >> a;) v.push_back(a);
    ASSERT_EQ(v.size(), 3 * jobs[0].out.size()) << c.what;
    const auto half_ulp = [](double a) {
      const float f = static_cast<float>(a);
      return 0.5 * std::fabs(std::nextafter(f, 2.0f * f) - f);
    };
    for (std::size_t k = 0; k < jobs[0].out.size(); ++k) {
      const Pt& o = jobs[0].out[k];
      EXPECT_NEAR(v[3 * k], o[0], c.tol + half_ulp(o[0])) << c.what << ", point " << k + 1;
      EXPECT_NEAR(v[3 * k + 1], o[1], c.tol + half_ulp(o[1])) << c.what << ", point " << k + 1;
    }
  }
}

TEST(WindPresRun, stations_beside_a_wind_field_give_the_cells_their_winds_and_the_summary_says_so) {
  // The field blows 5 m/s towards the north-east over the basin, at 1010 hPa; one
  // station, 10 m/s from the west.
  const fs::path dir = scratch_dir("wp_stations");
  std::string field;
  for (int k = 0; k < 2 * 4; ++k) field += "3 4 101000\n";
  write_file(dir / "wp.txt", field);
  write_file(dir / "s.xys", "XYS 1 2 speed\n0 10\n48 10\n");
  write_file(dir / "d.xys", "XYS 2 2 dir\n0 270\n48 270\n");
  write_field_basin(dir,
                    "WIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_GRID_PARAMETERS 2 2 12000 -2000 14000 14000\n"
                    "WIND_TIME_INCREMENT 12 hrs\nMET_STATION_BEGIN\n NAME west\n WIND_SPEED_CURVE s.xys\n"
                    " WIND_DIRECTION_CURVE d.xys\n COORDINATES 5000 5000\nMET_STATION_END\n"
                    "DURATION_RUN 2 hrs\nTIME_LIST_1 1 2 2 1 hrs\nWIND_OUT_TIMES_LIST 1\nATM_PRES_OUTPUT ON\n");
  const ProcessResult r = run_tav({"square.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  Wind Applied:                 MET STATIONS (they replace the field's winds)"),
            std::string::npos)
      << r.out;
  OUT_NEED_H5PY();
  const std::vector<H5View> v =
      h5_datasets(dir / "square_met.h5", {"Simulation/Wind_Velocity", "Simulation/Atm_Pressure"});
  const std::vector<double> w = numbers(v[0].at("values1")), p = numbers(v[1].at("values1"));
  ASSERT_EQ(w.size(), static_cast<std::size_t>(2 * NX * NX));
  for (std::size_t k = 0; k < p.size(); ++k) {
    EXPECT_NEAR(w[2 * k], 10.0, 1e-4) << k;
    EXPECT_NEAR(w[2 * k + 1], 0.0, 1e-4) << k;
    EXPECT_NEAR(p[k], 101000.0, 0.05) << k;  // the field's pressure acts
  }
}

TEST(WindPresRun, malformed_meteorological_inputs_stop_the_run_naming_them) {
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> texts;
  } cases[] = {
      {"pressure without wind", "OCEANWEATHER_PRES_FILE storm.pre\n",
       {"ERROR: Cannot have variable pressure field without variable wind field"}},
      {"a missing wind file", "OCEANWEATHER_WIND_FILE nowhere.win\n",
       {"ERROR: Could not find wind/pressure file:", "nowhere.win"}},
      {"a single file without a time increment",
       "WIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_GRID_PARAMETERS 2 2 0 0 10000 10000\n",
       {"ERROR: Invalid time increment of the wind and pressure file: 0", "wp.txt",
        "WIND_PRESSURE_TIME_INCREMENT"}},
      {"a single file without its grid", "WIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_TIME_INCREMENT 1 hrs\n",
       {"ERROR: Must specify wind grid size"}},
      {"an empty single file",
       "WIND_PRESSURE_SINGLE_FILE empty.txt\nWIND_GRID_PARAMETERS 2 2 12000 -2000 14000 14000\n"
       "WIND_TIME_INCREMENT 1 hrs\n",
       {"ERROR: The field file holds no snapshot:", "empty.txt"}},
      {"a coordinates file that is not there",
       "WIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_GRID_PARAMETERS 2 2 0 0 1 1\nWIND_TIME_INCREMENT 1 hrs\n"
       "WIND_PRESSURE_XY_FILE points.xy\n",
       {"ERROR: Could not find wind location/coordinate file:", "points.xy"}},
      {"a pressure file of another grid",
       "OCEANWEATHER_BEGIN\n  WIND_FILE storm.win\n  PRESSURE_FILE other.pre\nOCEANWEATHER_END\n",
       {"ERROR: Oceanweather pressure and wind files of different grids", "other.pre", "4 x 5 points",
        "5 x 5 points"}},
      {"a wind curve with a wind field",
       "WIND_INPUT_CURVE wind.tsd\nWIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_GRID_PARAMETERS 2 2 12000 -2000 14000 14000\n"
       "WIND_TIME_INCREMENT 1 hrs\n",
       {"ERROR: A wind curve cannot be combined with a wind field", "  Wind curve: WIND_INPUT_CURVE at line",
        "  Wind field: WIND_PRESSURE_SINGLE_FILE at line", "  Met Stations: 0"}},
      {"a wind curve with stations",
       "WIND_INPUT_CURVE wind.tsd\nMET_STATION_BEGIN\n NAME east\n WIND_SPEED_CURVE s.xys\n"
       " WIND_DIRECTION_CURVE d.xys\n COORDINATES 100 100\nMET_STATION_END\n",
       {"ERROR: A wind curve cannot be combined with Met Stations", "  Wind field: none", "  Met Stations: 1"}},
      {"a field block without its end card",
       "WIND_PRESSURE_SINGLE_BEGIN\n FILE wp.txt\n GRID_PARAMETERS 2 2 12000 -2000 14000 14000\n"
       " TIME_INCREMENT 1 hrs\n",
       {"ERROR: Block WIND_PRESSURE_SINGLE_BEGIN without its end card",
        "  The block begins at line 8 of the card file square.tavcards", "  Line 12: END_PARAMETERS",
        "  End card: WIND_PRESSURE_SINGLE_END or WIND_PRESSURE_END or END"}},
      {"a field grid in local feet for a grid in local metres",
       "WIND_PRESSURE_SINGLE_BEGIN\n FILE wp.txt\n GRID_PARAMETERS 2 2 40000 -7000 46000 46000\n"
       " TIME_INCREMENT 1 hrs\n HORIZONTAL_PROJECTION_BEGIN\n  COORDINATE_SYSTEM LOCAL\n  UNITS FEET\n"
       " HORIZONTAL_PROJECTION_END\nWIND_PRESSURE_SINGLE_END\n",
       {"ERROR: Cannot convert between local horizontal projections of different systems or units",
        "  From: ", "  To:   "}},
      {"a NAD27 Mercator field grid",
       "HORIZONTAL_PROJECTION_BEGIN\nDATUM NAD27\nCOORDINATE_SYSTEM UTM\nZONE 15\nUNITS METERS\n"
       "HORIZONTAL_PROJECTION_END\n"
       "WIND_PRESSURE_SINGLE_BEGIN\n FILE wp.txt\n GRID_PARAMETERS 2 2 3300000 -10500000 200000 200000\n"
       " TIME_INCREMENT 1 hrs\n HORIZONTAL_PROJECTION_BEGIN\n  DATUM NAD27\n  COORDINATE_SYSTEM MERCATOR\n"
       "  UNITS METERS\n HORIZONTAL_PROJECTION_END\nWIND_PRESSURE_SINGLE_END\n",
       {"ERROR: No projection parameters for the horizontal projection:", "MERCATOR"}},
      // Card values outside their physical range, and wind curves the cards leave incomplete.
      {"an anemometer at the water", "ANEMOMETER_HEIGHT 0\n", {"ANEMOMETER_HEIGHT 0", "Card value out of range: 0"}},
      {"no ambient pressure", "AMBIENT_ATM_PRESSURE 0\n", {"AMBIENT_ATM_PRESSURE 0", "Card value out of range: 0"}},
      {"a negative wind factor", "WIND_FACTOR -1\n", {"WIND_FACTOR -1", "Card value out of range: -1"}},
      {"a station beyond the pole",
       "MET_STATION_BEGIN\n NAME east\n WIND_INPUT_CURVE wind.tsd\n LATITUDE 95\nMET_STATION_END\n",
       {"LATITUDE 95", "Card value out of range: 95"}},
      {"a direction curve alone", "WIND_DIRECTION_CURVE d.xys\n",
       {"ERROR: Wind curve without a speed series", "d.xys", "WIND_DIRECTION_CURVE at line"}},
      {"a wind file named without an extension", "WIND_CURVE_BEGIN\n WIND_FILE winds\nWIND_CURVE_END\n",
       {"ERROR: Could not find wind curve file:", "square_mp.h5", "  Path: winds", "WIND_FILE at line",
        "a path in the model parameter file"}},
      {"a station file of records that are not numbers",
       "WIND_CURVE_BEGIN\n STATION_NAME ABCh2005.txt\nWIND_CURVE_END\n",
       {"ERROR: No valid data found for Met Station:", "First line not read: line 3 of", "ABCh2005.txt: 2005 08 29 00 00 nan"}},
  };
  const std::string utm_case = "a pressure file of another grid";
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("wp_refuse");
    write_file(dir / "storm.pre", "x\n");
    write_file(dir / "wp.txt", "0 0 101325\n0 0 101325\n0 0 101325\n0 0 101325\n");
    write_file(dir / "empty.txt", "");
    write_file(dir / "wind.tsd",
               "TIME_SERIES\n\"wind\" \"m/s\" 3 2 \"08/29/2005 00:00:00\"\n0 10 270\n172800 10 270\n");
    write_file(dir / "s.xys", "XYS 1 2 speed\n0 10\n48 10\n");
    write_file(dir / "d.xys", "XYS 2 2 dir\n0 270\n48 270\n");
    write_file(dir / "ABCh2005.txt", "#YY MM DD hh mm WDIR WSPD\n#yr mo dy hr mn degT m/s\n"
                                     "2005 08 29 00 00 nan 5.0 9.0 99 99 99 999 1010.0\n");
    write_file(dir / "storm.win", std::string(OWI_HEAD) + owi_header("200508290000") + list25("5.0") + list25("0.0"));
    write_file(dir / "other.pre", std::string(OWI_HEAD) +
                                      "iLat=   4iLong=   5DX=0.2500DY=0.2500SWLat=28.50000SWLon=-93.5000DT=200508290000\n");
    const bool utm = c.what == utm_case;
    write_field_basin(dir, (utm ? std::string(UTM_CARDS) : std::string()) + c.cards, utm ? UTM_ORIGIN : "");
    const ProcessResult r = run_tav({"square.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
    for (const std::string& x : c.texts) EXPECT_NE(r.out.find(x), std::string::npos) << c.what << ": " << x << "\n" << r.out;
  }
}
