// The program on sediment card files: every card is recognised, the set-up prints the
// sediment summary with the grain properties to the screen and the diagnostic file,
// and the sediment steps follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"

using namespace sed_test;

namespace {

// The card file "case.tavcards" of the basin's grid in `dir` with sediment transport
// on and `cards`, run by the program there.
CaseRun run_in(const fs::path& dir, const std::string& cards) {
  write_file(dir / "case.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\n" +
                                        std::string(WATER) + "CALC_SEDIMENT_TRANSPORT ON\n" + cards +
                                        "END_PARAMETERS\n");
  CaseRun run{run_tav({"case.tavcards"}, dir), ""};
  run.diag = read_file(dir / "TAV_DIAG.txt");
  return run;
}

CaseRun run_case(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "basin.cart", flat_grid(4, 3, 10.0f, 2.0f));
  return run_in(dir, cards);
}

void expect_lines(const CaseRun& run, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    EXPECT_NE(run.r.out.find("\n" + l + "\n"), std::string::npos) << "screen lacks \"" << l << "\"";
    EXPECT_NE(run.diag.find("\n" + l + "\n"), std::string::npos) << "diagnostic file lacks \"" << l << "\"";
  }
}

void expect_set_up_and_run(const CaseRun& run) {
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(run.r.out.find(" not found"), std::string::npos) << run.r.out;
  const std::size_t summary = run.r.out.find("Sediment Transport:             ON");
  const std::size_t step = run.r.out.find("\n Sediment: iter");
  ASSERT_NE(summary, std::string::npos) << run.r.out;
  ASSERT_NE(step, std::string::npos) << run.r.out;
  EXPECT_LT(summary, step);
  EXPECT_EQ(run.r.out.find("ERROR"), std::string::npos) << run.r.out;
}

}  // namespace

TEST(SedProgram, one_grain_size_is_set_up_summarised_and_run) {
  const CaseRun run = run_case("sed_program_single",
                           "SED_TRAN_FORMULATION NET\nTRANSPORT_FORMULA LUND-VORK\nSEDIMENT_GRAIN_SIZE 0.2 mm\n"
                           "SEDIMENT_POROSITY 0.4\nUSE_AVALANCHING ON\nREPOSE_ANGLE 32\nMORPH_START_TIME 6 hours\n"
                           "ADAPTATION_METHOD_TOTAL CONSTANT_TIME\nADAPTATION_TIME_TOTAL 3\n"
                           "GLOBAL_SEDIMENT_BUDGET ON\nCOHESIVE_SEDIMENT 0\nSEDIMENT_MAX_ITERATIONS 25\n"
                           "SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 0.05\n");
  expect_set_up_and_run(run);
  // Soulsby's properties of 0.2 mm sand: 0.0225 m/s, 0.0519 and (2650 - 1025) 0.0519 g d Pa.
  expect_lines(run, {"  Transport Model:              NET",
                     "  Max Total-load Conc. Capacity:   200.00 kg/m^3",
                     "    Transport Time Step:          30.00 sec",
                     "    Morphology Starting Time:      6.00 hrs",
                     "    Density:                    2650.00 kg/m^3",
                     "    Porosity:                   0.40 ",
                     "    Charactestic Diameter:       0.200   mm",
                     "    Fall Velocity:              0.0225 m/s",
                     "    Shields Parameter:          0.0519",
                     "    Critical Shear Stress:      0.1653 Pa",
                     "    Method:                     CONSTANT_TIME",
                     "    Adaptation time:             3.00 sec",
                     "  Avalanching:                  ON",
                     "    Repose angle:                32.00 deg",
                     "  Scaling factors ",
                     "  Variable D50:                 OFF",
                     "  Inflow Condition:             INFLOW_RATE",
                     "  Inflow Transport Rate:       5.000E-02 kg/m/s",
                     "  Global Sediment Balance Log:  ON",
                     "    Temporal Scheme:            TWO-LEVEL",
                     "    Maximum transport iterations: 25"});
  // The weighting factor belongs to the three-level scheme only.
  EXPECT_EQ(run.r.out.find("Implicit Weighting Factor"), std::string::npos);
  EXPECT_EQ(run.r.out.find("Size   Characteristic"), std::string::npos);
  EXPECT_EQ(run.r.out.find("Maximum bed iterations"), std::string::npos);
}

TEST(SedProgram, several_size_classes_show_their_table_and_layers) {
  // The fractions given in percent are normalised, with a warning naming the card.
  const CaseRun run = run_case("sed_program_classes",
                           "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 25 75\n"
                           "MIXING_LAYER_CONSTANT_THICKNESS 0.05\nHIDING_EXPOSURE_FORMULA PARKER\n");
  expect_set_up_and_run(run);
  EXPECT_NE(run.r.out.find("WARNING: The size-class fractions sum to 100.000000, not 1\n"
                           "  Card: SEDIMENT_SIZE_CLASS_FRACTIONS"),
            std::string::npos)
      << run.r.out;
  // 0.1 mm: 0.00649 m/s, Shields 0.0839, 1625 x 0.0839 x 9.81 x 1e-4 = 0.1338 Pa;
  // 0.4 mm: 0.0558 m/s, 0.0346, 0.2206 Pa. Limits: sqrt(0.1 x 0.4) = 0.2 mm between,
  // 0.1^2 / 0.2 and 0.4^2 / 0.2 outside.
  expect_lines(run, {"    Size   Characteristic    Fall        Shields    Critical   Corey Shape",
                     "     1        0.1000       0.0065       0.0839       0.1338       0.700",
                     "     2        0.4000       0.0558       0.0346       0.2206       0.700",
                     "  Hiding and Exposure",
                     "    Formulation                 PARKER",
                     "  Mixing Layer",
                     "    Formulation:                CONSTANT",
                     "    Thickness:                   0.05",
                     "  Number of Bed Layers:          5",
                     "   Bed Layer:  1",
                     "    Composition Method:         SIZE_CLASS_FRACTIONS",
                     "       1     0.050     0.200     0.100          25.00",
                     "       2     0.200     0.800     0.400          75.00",
                     "    Maximum bed iterations:     10"});
}

// Several classes from grain-size datasets of the basin's cells, written by the model's
// own writer: the bed-layer summary and then the steps.
TEST(SedProgram, several_size_classes_from_grain_size_datasets) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<float>>> fields;  // "Data/<name>" of d.h5
    std::string cards;
    std::vector<std::string> lines;
  };
  // Five classes of a median 0.2 or 0.4 mm with sigma 1.5: limits evenly in ln d from
  // the 0.1 % diameter of the finer bed, 0.2 1.5^-3.0801, to the 98 % diameter of the
  // coarser, 0.4 1.5^2.0504 (an octave apart); the log-normal fractions of the two beds
  // give the range and mean of each class.
  // Percentiles 0.15, 0.2 and 0.3 mm of D10, D50 and D90 over 0.1-0.25-0.4 mm: 70 % of
  // the bed finer than 0.25 mm.
  const std::vector<Case> cases = {
      {"a median and a spread",
       {{"D50", {0.2f, 0.4f}}},
       "SEDIMENT_SIZE_CLASS_NUMBER 5\nBED_COMPOSITION_INPUT D50_SIGMA\nSEDIMENT_STANDARD_DEVIATION 1.5\n"
       "D50_DATASET d.h5 \"Data/D50\"\n",
       {"   Bed Layer:  1", "    Composition Method:         D50_SIGMA", "    D50 Dataset Path:           Data/D50",
        "    Geometric standard deviation: 1.500",
        "       1     0.041     0.081     0.057           0.00       0.59       0.30",
        "       2     0.081     0.162     0.115           0.59      26.67      13.63",
        "       3     0.162     0.325     0.230          26.70      64.34      45.52",
        "       4     0.325     0.649     0.459           8.34      64.37      36.35",
        "       5     0.649     1.299     0.919           0.06       8.33       4.20"}},
      {"percentile datasets",
       {{"D10", {0.15f}}, {"D50", {0.2f}}, {"D90", {0.3f}}},
       "SEDIMENT_SIZE_CLASS_LIMITS 3 0.1 0.25 0.4\nBED_LAYER_BEGIN\nD10_DATASET d.h5 \"Data/D10\"\n"
       "D50_DATASET d.h5 \"Data/D50\"\nD90_DATASET d.h5 \"Data/D90\"\nBED_LAYER_END\n",
       {"    Composition Method:         PERCENTILES", "    D10 Dataset Path:            Data/D10",
        "       1     0.100     0.250     0.158          70.00      70.00      70.00",
        "       2     0.250     0.400     0.316          30.00      30.00      30.00"}},
      // The classes from the percentile datasets of the top layer, its method inferred
      // from them without a BED_COMPOSITION_INPUT card (which stopped the run with
      // "Cannot determine sediment size class diameters"): sigma = sqrt(D84 / D16) = 2
      // about the median 0.2 mm, the class diameters evenly in ln d from 0.05 mm (the
      // floor of the 0.1 % diameter, 0.2 2^-3.0801) to the 98 % diameter 0.2 2^2.0504, and
      // the fractions PDF(D_k) (limit_k+1 - limit_k), normalised: 10.77, 79.51, 9.72 %.
      {"percentiles that name the method",
       {{"D16", {0.1f}}, {"D50", {0.2f}}, {"D84", {0.4f}}},
       "SEDIMENT_SIZE_CLASS_NUMBER 3\nBED_LAYER_BEGIN\nLAYER 1\nD16_DATASET d.h5 \"Data/D16\"\n"
       "D50_DATASET d.h5 \"Data/D50\"\nD84_DATASET d.h5 \"Data/D84\"\nBED_LAYER_END\n",
       {"    Composition Method:         D16_D50_D84", "    D84 Dataset Path:           Data/D84",
        "       1     0.025     0.101     0.050          10.76      10.76      10.76",
        "       3     0.411     1.671     0.828           9.72       9.72       9.72"}},
      // A top layer of a median and a spread; the layers below inherit both, and show
      // the spread (they showed "******").
      {"a spread the layers below inherit",
       {{"D50", {0.2f}}},
       "SEDIMENT_SIZE_CLASS_NUMBER 3\nBED_LAYER_BEGIN\nLAYER 1\nD50_DATASET d.h5 \"Data/D50\"\nSIGMA 1.5\n"
       "BED_LAYER_END\n",
       {"   Bed Layer:  2", "    Geometric standard deviation: 1.500"}},
      {"fraction datasets",
       {{"Frac_01 (1)", {0.25f}}, {"Frac_02 (1)", {0.75f}}},
       "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nBED_LAYER_BEGIN\nFRACTIONS_DATASET d.h5 \"Data/Frac\"\n"
       "BED_LAYER_END\n",
       {"   Bed Layer:  1", "    Composition Method:         FRACTIONS_DATASET"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages quiet;
    auto m = basin("sed_program_datasets");
    for (const auto& [name, v] : c.fields) write_field(*m, "d.h5", name, v);
    const CaseRun run = run_in(case_dir(*m), c.cards);
    expect_set_up_and_run(run);
    expect_lines(run, c.lines);
    EXPECT_EQ(run.r.out.find("deviation:******"), std::string::npos) << run.r.out;
  }
}

// A percentile dataset that holds no values: its own four-line report on the screen and
// in the diagnostic file, and exit status 1 without waiting for a key.
TEST(SedProgram, an_unreadable_percentile_dataset_stops_the_run) {
  CapturedMessages quiet;
  auto m = basin("sed_program_unreadable");
  write_field(*m, "d.h5", "D16", {0.1f});
  empty_dataset(*m, "d.h5", "Data/D50");
  const CaseRun run = run_in(case_dir(*m), "SEDIMENT_SIZE_CLASS_NUMBER 5\nBED_COMPOSITION_INPUT D50_SIGMA\n"
                                           "SEDIMENT_STANDARD_DEVIATION 1.5\nD50_DATASET d.h5 \"Data/D50\"\n");
  EXPECT_EQ(run.r.status, 1);
  expect_lines(run, {" ERROR: Could not find percentile dataset ", "        File: d.h5", "        Path: Data/D50",
                     " Check input files and restart"});
  EXPECT_EQ(run.r.out.find("Press"), std::string::npos) << run.r.out;
}
