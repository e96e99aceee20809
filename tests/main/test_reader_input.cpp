// A new user's mistakes in the inputs of the flow, sediment, structure, dredging,
// wave-model, coupling and explicit readers, run through the program on small cases:
// each bad value ends in one error block that names the card, or the file and line,
// and exit status 1; where the reader keeps the run going, a warning that names them
// and says what was done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "dredge/dredge_fixtures.h"
#include "salinity/sal_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// ---- The small wave case: 5 x 3 cells of 10 m on a beach from 5 m to 1 m depth, one
// spectrum of 3 frequencies and 3 directions, the options of "case.std". ----

const char* const WAVE_DEP = "5 3 10.0\n5 4 3 2 1\n5 4 3 2 1\n5 4 3 2 1\n";
const char* const WAVE_SPC = "3 3\n0.08 0.10 0.12\n2014010100 0.0 0.0 0.10 0.0\n"
                             "0.01 0.05 0.01\n0.05 0.20 0.05\n0.01 0.05 0.01\n";

// The files of the wave case with `options` as the option line and `sim_more` lines
// added to the simulation file; `extra` files beside them or in the place of its own.
std::vector<CaseFile> wave_case(const std::string& options, const std::string& sim_more = "",
                                std::vector<CaseFile> extra = {}) {
  const CaseFile files[] = {
      {"case.sim", "TAV       0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  case.spc\n" + sim_more},
      {"case.std", options + "\n"},
      {"case.dep", WAVE_DEP},
      {"case.spc", WAVE_SPC}};
  // A file given by the case wins over the default of the same name. With case.spc in extra, the
  // other three defaults are added and the default spectrum is left out; case.fric matches no
  // default, so all four are added beside it.
  for (const CaseFile& f : files) {
    bool given = false;
    // The search walks extra to its end before anything is added, because push_back may move the
    // elements and would invalidate the iterators of a loop still running.
    for (const CaseFile& e : extra) given = given || e.name == f.name;
    if (!given) extra.push_back(f);
  }
  return extra;
}
// Naming the simulation file without a card file runs the wave model by itself. The coupling cases
// on the command line put bay.tavcards ahead of it, then a steering interval as third argument and
// a water level method as fourth.
const std::vector<std::string> WAVE_ALONE = {"case.sim"};

// Options with bottom friction from a field file ("ibf" 1) and the friction field file.
const char* const FRICTION_OPTIONS = "0 0 0 1 0 0 0 1 0 0 1.0 0.05";
std::string friction_field(const std::string& middle_row) {
  return "5 3\n0.01 0.01 0.01 0.01 0.01\n" + middle_row + "\n0.01 0.01 0.01 0.01 0.01\n";
}

// ---- Datasets of the 2 x 2 bay, one value per cell ----

// Percentile datasets of a bed whose D50 lies above its D90.
void percentiles_out_of_order(const fs::path& dir) {
  // The step from 0.15 to 0.5 rises, so D50 stands in order above D35; the step from 0.5 to 0.3
  // falls, so D90 is the one named. Every cell holds the same values, and the expected message
  // names cell 1.
  dredge_test::write_datasets(dir / "d.h5", {{"Data/D35", {0.15f, 0.15f, 0.15f, 0.15f}},
                                             {"Data/D50", {0.5f, 0.5f, 0.5f, 0.5f}},
                                             {"Data/D90", {0.3f, 0.3f, 0.3f, 0.3f}}});
}

// A sediment string whose inflow series holds a negative rate.
void negative_inflow(const fs::path& dir) {
  // The first record, 1.0 at time 0, is valid and the second is negative. The expected "Record 2"
  // therefore shows that records are counted from 1 and that a good first record does not end the
  // check.
  sal_test::pryl_strings(dir / "strings.h5",
                         {{"Card", {1, 2}, {{"Sed_Times", {0.0f, 1.0f}}, {"Sediment", {1.0f, -1.0f}}}}});
}

// Stem densities of -1e30.
void negative_stems(const fs::path& dir) {
  // Only the second of the four cells is bad. The value is held in single precision, where the
  // nearest number to -1e30 prints as -1.00000002E+30, and the expected text has that form.
  dredge_test::write_datasets(dir / "v.h5", {{"Data/Stems", {10.0f, -1.0e30f, 10.0f, 10.0f}}});
}

// The source and placement areas of one dredge operation.
void dredge_areas(const fs::path& dir) {
  // The source has a value in the first cell alone and the placement area in the fourth alone, so
  // the two do not overlap; the other cells hold -999. The paths must match the DEPTH_DATASET and
  // AREA cards that dredge_operation writes.
  dredge_test::write_datasets(dir / "a.h5", {{"Data/Area", {2.0f, -999.0f, -999.0f, -999.0f}},
                                             {"Data/Place", {-999.0f, -999.0f, -999.0f, 1.0f}}});
}

// Wave datasets of one record whose period is -1e30 s at one cell.
void bad_wave_period(const fs::path& dir) {
  // Height, direction and dissipation are ordinary, which leaves the period as the one value to
  // refuse. It is the second of four entries, called cell 2 in the message. This call comes first
  // because the calls below open the file that it writes.
  dredge_test::write_datasets(dir / "waves.h5", {{"Waves/Height", {0.5f, 0.5f, 0.5f, 0.5f}},
                                                 {"Waves/Period", {8.0f, -1.0e30f, 8.0f, 8.0f}},
                                                 {"Waves/Direction", {0.0f, 0.0f, 0.0f, 0.0f}},
                                                 {"Waves/Dissipation", {0.0f, 0.0f, 0.0f, 0.0f}}});
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE((dir / "waves.h5").string(), false, fid, st);
  // The forcing has two components in each cell, while write_datasets is given one value per cell,
  // so this dataset is added through library calls. The id returned in ds is the one written to
  // and closed below.
  PRL_CREATE_VECTOR_DATASET(fid, "Waves/Forcing", "m2/s2", "Hours", -1, ds, st);
  // Eight values are 4 cells times 2 components, the two sizes passed to the write below. They
  // must be changed together, since the write gets only a bare pointer and cannot check the
  // length.
  const std::vector<float> zero(8, 0.0f);
  PRL_WRITE_VECTOR_TIMESTEP(ds, 0.0, 4, 2, zero.data(), st);
  PRL_CLOSE_GROUP(ds, st);
  PRL_CLOSE_FILE(fid, st);
}

const std::string SED = "CALC_SEDIMENT_TRANSPORT ON\n";
const std::string TWO_CLASSES = SED + "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.2 0.4\n";
const std::string EXPLICIT = "SOLUTION_SCHEME EXPLICIT\n";
// The five cards belong together: the case with WAVE_HEIGHT_DATASET alone is refused for its
// missing WAVE_PERIOD_DATASET. The paths are those bad_wave_period writes, so a run with this text
// gets as far as the values.
const std::string WAVE_DATASETS =
    "WAVE_HEIGHT_DATASET waves.h5 Waves/Height\nWAVE_PERIOD_DATASET waves.h5 Waves/Period\n"
    "WAVE_DIRECTION_DATASET waves.h5 Waves/Direction\nWAVE_DISS_DATASET waves.h5 Waves/Dissipation\n"
    "WAVE_RSTRESS_DATASET waves.h5 Waves/Forcing\n";
std::string dredge_operation(const std::string& source, const std::string& placement) {
  // The cards name a.h5 and the two paths in it, so a case that uses this text passes dredge_areas
  // as its prepare step.
  return "DREDGE_OPERATION_BEGIN\nNAME Op\nDREDGE_BEGIN\nDEPTH_DATASET a.h5 Data/Area\nDREDGE_RATE 100\n" + source +
         "DREDGE_END\nPLACEMENT_BEGIN\nAREA a.h5 Data/Place\nPLACEMENT_METHOD UNIFORM\n" + placement +
         "PLACEMENT_END\nDREDGE_OPERATION_END\n";
}

}  // namespace

// One table holds the cases and one loop runs and judges them by exit status and printed text
// alone. The wording of a message, the line it names and the choice to stop or go on are therefore
// all fixed by the entries, and a change to a reader's message has to be made here too.
TEST(ReaderInput, bad_values_are_named_where_they_are_read) {
  struct Case {
    const char* kind;
    std::string cards;               // of bay.tavcards (the card under test on line 4 unless said)
    // The pieces are looked for one by one, in no set order. The list must not be empty, because
    // the loop takes its front. For an unknown word on a card the full warning goes first, since
    // only the first entry is also tested for a repeat; the FLAP_GATE warning of the culvert case
    // is not.
    std::vector<std::string> words;  // every one must stand in the output
    // The default suits a refused value, so such an entry may end after its words. One that sets a
    // later field has to write the 1 out, because the fields are filled in order.
    int status = 1;                  // 0: a warning and the run goes on
    std::vector<CaseFile> files = {};
    // Gets the case directory and writes the .h5 files that the cards name; text inputs go in
    // files instead. Null where a case needs no dataset.
    void (*prepare)(const fs::path&) = nullptr;
    // Command-line arguments. An entry that replaces the default must also fill the fields before
    // it, which is why the wave cases pass a null prepare.
    std::vector<std::string> args = {"bay.tavcards"};
  };
  // Expected numbers follow from the cards. 3000000 h is 10800000000 s, or 2160000000 steps of 5 s
  // and one more, above the 2147483647 a 32-bit integer holds. An update interval of 121 min is
  // 2.017 h, past a run of 2 h. Units are converted before a limit applies: 23 g/cm^3 is 23000
  // kg/m^3, above 22600, and 20 km is 20000 m, above 12000. Single precision shows in the text:
  // 1e25 appears as 9.99999956E+24 and the trigger time 2147483647 as 2147483648.
  const Case cases[] = {
      // ---- Explicit runs ----
      {"explicit steps beyond an integer count", EXPLICIT + "HYDRO_TIMESTEP 5\nDURATION_RUN 3000000 hrs\n",
       {"ERROR: The run is too long for the explicit time step",
        "DURATION_RUN 3000000 hrs at HYDRO_TIMESTEP 5 s takes 2160000001 steps", "bay.tavcards"}},
      // Without a step the explicit loop would never advance: refused as the implicit
      // step refuses it.
      {"explicit run without a time step", EXPLICIT + "! no HYDRO_TIMESTEP card\n",
       {"ERROR: Invalid time step:", "Card HYDRO_TIMESTEP must give a positive time step"}},
      {"rubble-mound porosity", EXPLICIT + "STRUCT_RM 1\n1\nSTRUCT_RM_POR 2147483647\n",
       {"Invalid Card Specification:", "STRUCT_RM_POR 2147483647", "Allowed: 0 to 1", "Card: STRUCT_RM_POR, line 7"}},
      {"negative cohesive card", EXPLICIT + "COHESIVE_TCRIT_EROSION -1\n",
       {"Invalid Card Specification:", "Card value out of range: -1", "Card: COHESIVE_TCRIT_EROSION"}},
      {"level modification", EXPLICIT + "MODIFY_BC_CONSTANT 2147483647\n",
       {"Card value out of range: 2147483647", "Allowed: -100 to 100", "Card: MODIFY_BC_CONSTANT"}},
      {"interval of the explicit updates", EXPLICIT + "SED_TRAN_CALC_INTERVAL -60\n",
       {"Card value out of range: -60", "Allowed: 0 or more", "Card: SED_TRAN_CALC_INTERVAL"}},
      {"salt-density switch neither on nor off", EXPLICIT + "SALINITY_DENSITY MAYBE\n",
       {"WARNING: Unknown value on card SALINITY_DENSITY: MAYBE", "Allowed: ON, OFF (the first 3 letters decide)",
        "Card: SALINITY_DENSITY, line 5", "Taken as: ON"},
       0},
      // ---- Sediment ----
      {"adaptation length below 0.1 m", SED + "SEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_LENGTH_TOTAL 0\n",
       {"WARNING: ADAPTATION_LENGTH_TOTAL 0 m is no adaptation length", "Card: ADAPTATION_LENGTH_TOTAL, line 6",
        "taken as 0.1 m"},
       0},
      {"unknown capacity formula", SED + "SEDIMENT_GRAIN_SIZE 0.2\nTRANSPORT_FORMULA FOO\n",
       {"WARNING: Unknown value on card TRANSPORT_FORMULA: FOO",
        "Allowed: LUND-VORK, VAN_RIJN, WATANABE, SOULSBY, WU (the first 2 letters decide)",
        "Card: TRANSPORT_FORMULA, line 6", "Taken as: LUND-VORK"},
       0},
      {"unknown adaptation method", SED + "SEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_METHOD_TOTAL CONSTANT\n",
       {"WARNING: Unknown value on card ADAPTATION_METHOD_TOTAL: CONSTANT", "CONSTANT_LENGTH, CONSTANT_TIME",
        "Card: ADAPTATION_METHOD_TOTAL, line 6", "Taken as: CONSTANT_LENGTH"},
       0},
      {"unknown inflow condition", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_INFLOW_BC CLEARWATER\n",
       {"WARNING: Unknown value on card SEDIMENT_INFLOW_BC: CLEARWATER", "Allowed: CLEAR_WATER, INFLOW_RATE, CAPACITY",
        "Card: SEDIMENT_INFLOW_BC, line 6", "The setting is left as it was"},
       0},
      {"unknown composition input in a layer block",
       TWO_CLASSES + "BED_LAYER_BEGIN\nFRACTIONS 2 0.5 0.5\nCOMPOSITION MIXED\nBED_LAYER_END\n",
       {"WARNING: Unknown value on card COMPOSITION: MIXED", "Found in block: BED_LAYER_BEGIN",
        "Card: COMPOSITION, line 8"},
       0},
      {"class diameter", SED + "CONSTANT_GRAIN_SIZE 2147483647\n",
       {"Invalid Card Specification: CONSTANT_GRAIN_SIZE 2147483647", "Grain diameter out of range",
        "allowed above 0 to 1000 mm", "Card: CONSTANT_GRAIN_SIZE, line 5"}},
      {"class diameter limits", SED + "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.2\nDIAMETER_LIMITS -1 0.3\nEND\n",
       {"Grain diameter out of range: -1 mm (lower diameter)", "Found in block: SEDIMENT_SIZE_CLASS_BEGIN",
        "line 7"}},
      {"shape factor", SED + "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.2\nSHAPE 1e30\nEND\n",
       {"Corey shape factor out of range", "Card: SHAPE, line 7"}},
      // A grain no denser than the water never settles: named at its card, before a
      // fall velocity is formed from it.
      {"sediment as dense as the water", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_DENSITY 1025\n",
       {"ERROR: The sediment is no denser than the water: SEDIMENT_DENSITY 1025 kg/m^3", "Water density: 1025.97 kg/m^3",
        "Card: SEDIMENT_DENSITY, line 6"}},
      {"sediment lighter than the water", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_DENSITY 500\n",
       {"no denser than the water: SEDIMENT_DENSITY 500 kg/m^3", "Card: SEDIMENT_DENSITY, line 6"}},
      {"sediment of no density", SED + "SEDIMENT_DENSITY 0\nSEDIMENT_GRAIN_SIZE 0.2\n",
       {"no denser than the water: SEDIMENT_DENSITY 0 kg/m^3", "Card: SEDIMENT_DENSITY, line 5"}},
      {"negative sediment density", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_DENSITY -2650\n",
       {"no denser than the water: SEDIMENT_DENSITY -2650 kg/m^3", "Card: SEDIMENT_DENSITY, line 6"}},
      // Nor is a grain denser than osmium, the densest element.
      {"sediment denser than any grain", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_DENSITY 1e30\n",
       {"ERROR: The sediment is denser than any grain: SEDIMENT_DENSITY 1.00000002E+30 kg/m^3",
        "Allowed: at most 22600 kg/m^3", "Card: SEDIMENT_DENSITY, line 6 of bay.tavcards"}},
      {"sediment of 1e25 kg/m^3", SED + "SEDIMENT_DENSITY 1e25\nSEDIMENT_GRAIN_SIZE 0.2\n",
       {"denser than any grain: SEDIMENT_DENSITY 9.99999956E+24 kg/m^3", "Card: SEDIMENT_DENSITY, line 5"}},
      {"sediment density in g/cm^3", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_DENSITY 23 g/cm^3\n",
       {"denser than any grain: SEDIMENT_DENSITY 23000 kg/m^3", "Card: SEDIMENT_DENSITY, line 6"}},
      {"bed-layer fractions", TWO_CLASSES + "BED_LAYER_BEGIN\nFRACTIONS 2 0.5 2147483647\nBED_LAYER_END\n",
       {"A size-class fraction is above 100", "Found in block: BED_LAYER_BEGIN", "Card: FRACTIONS, line 7"}},
      {"unreadable bed-layer fractions", TWO_CLASSES + "BED_LAYER_BEGIN\nFRACTIONS 2 0.5 abc\nBED_LAYER_END\n",
       {"Could not read sediment size class fractions", "for bed layer 1", "Fraction 2 of 2",
        "Card: FRACTIONS, line 7"}},
      {"bed-layer id", TWO_CLASSES + "BED_LAYER_BEGIN\nLAYER abc\nFRACTIONS 2 0.5 0.5\nBED_LAYER_END\n",
       {"WARNING: Bed layer id not read: abc", "Card: LAYER, line 7", "stay with bed layer 1"}, 0},
      {"no composition of the first layer", TWO_CLASSES,
       {"Bed composition for first layer must be specified", "SEDIMENT_SIZE_CLASS_FRACTIONS", "bay.tavcards"}},
      {"negative sediment inflow", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_FLUX_CELLSTRING strings.h5 \"Card\"\n",
       {"Invalid sediment inflow series of a boundary string", "Record 2 of \"Sediment\": -1",
        "Allowed: 0 kg/s or more", "strings.h5"},
       1, {}, negative_inflow},
      {"percentiles that do not increase",
       SED + "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4\nBED_LAYER_BEGIN\nCOMPOSITION D35\n"
             "D35_DATASET d.h5 \"Data/D35\"\nD50_DATASET d.h5 \"Data/D50\"\nD90_DATASET d.h5 \"Data/D90\"\n"
             "BED_LAYER_END\n",
       {"Percentile diameters of bed layer 1 do not increase", "Cell 1: D90 0.3", "mm must be above D50 0.5",
        "D50 dataset: ", "d.h5, path Data/D50"},
       1, {}, percentiles_out_of_order},
      {"vegetation stems", "INCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY v.h5 Data/Stems\n",
       {"Invalid stem density Data/Stems", "v.h5", "-1.00000002E+30 stems per m^2"}, 1, {}, negative_stems},
      // ---- Dredging ----
      {"trigger period ending before it starts",
       dredge_operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 5 2\n", "THICKNESS_LIMIT 1\n"),
       {"Trigger period 1 ends at 2 h, not after its start at 5 h", "Card: TRIGGER_TIME_PERIODS, line 10"}, 1, {},
       dredge_areas},
      {"trigger period after the end of the run",
       dredge_operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 2147483647 2147483900\n",
                        "THICKNESS_LIMIT 1\n"),
       {"WARNING: Dredge operation 1", "trigger period 1 begins at 2147483648 h, after the end of the run",
        "Card: TRIGGER_TIME_PERIODS, line 10", "never dredges"},
       0, {}, dredge_areas},
      {"update interval longer than the run",
       "DREDGE_UPDATE_INTERVAL 121\nDURATION_RUN 2 hrs\n" +
           dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "THICKNESS_LIMIT 1\n"),
       {"WARNING: DREDGE_UPDATE_INTERVAL 121 min: the first dredging update would come at 2.017 h, after the end of the "
        "run at 2.000 h",
        "Card: DREDGE_UPDATE_INTERVAL, line 3 of bay.tavcards", "No dredge operation dredges in this run"},
       0, {}, dredge_areas},
      {"negative placement thickness", dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "THICKNESS_LIMIT -1\n"),
       {"Card value out of range: -1", "Allowed: 0 or more", "Card: THICKNESS_LIMIT, line 15"}, 1, {}, dredge_areas},
      // -999 marks a limit not given, as an area without the card holds it.
      {"placement thickness of -999",
       dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "THICKNESS_LIMIT -999\n"),
       {"WARNING: Dredge operation 1 (Op), placement area 1 has neither a DEPTH_LIMIT nor a THICKNESS_LIMIT",
        "END OF SIMULATION"},
       0, {}, dredge_areas},
      // A depth below datum, negative above it, none below the deepest sea; -999 or
      // less marks a limit not given, said when it is not -999 itself.
      {"placement depth below the mark of a limit not given",
       dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "DEPTH_LIMIT -2147483648\n"),
       {"WARNING: Dredge operation 1, placement area 1: DEPTH_LIMIT -2147483648 m gives no depth limit",
        "-999 m or less marks a limit not given", "Card: DEPTH_LIMIT, line 15",
        "has neither a DEPTH_LIMIT nor a THICKNESS_LIMIT"},
       0, {}, dredge_areas},
      {"placement depth below the deepest sea",
       dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "DEPTH_LIMIT 20 km\n"),
       {"Card value out of range: 20000 m", "Allowed: 12000 m or less", "Card: DEPTH_LIMIT, line 15"}, 1, {},
       dredge_areas},
      {"placement depth that is no number",
       dredge_operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n", "DEPTH_LIMIT nan\n"),
       {"Invalid Card Specification:", "DEPTH_LIMIT nan", "Missing Card Value", "Card: DEPTH_LIMIT, line 15"},
       1, {}, dredge_areas},
      // ---- The wave model alone ----
      {"option that is no number", "", {"WARNING: Wave option 3 is not a number: x", "case.std", "Line: 1"}, 0,
       wave_case("0 0 x 1"), nullptr, WAVE_ALONE},
      {"option out of range", "", {"ERROR: Wave option out of range: ibk 2147483647", "Allowed: at most 2", "case.std"},
       1, wave_case("0 0 2147483647 1"), nullptr, WAVE_ALONE},
      {"real option out of range", "", {"ERROR: Wave option out of range: akap -1", "Allowed: 0 or more"}, 1,
       wave_case("0 0 0 1 0 0 0 0 0 0 -1"), nullptr, WAVE_ALONE},
      {"breaking formula out of range", "", {"ERROR: Wave option out of range: iwvbk 99", "Allowed: 0 to 4"}, 1,
       wave_case("0 0 0 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 99"), nullptr, WAVE_ALONE},
      {"friction field that is no number", "",
       {"WARNING: Error reading friction field data", "case.fric", "at line", "constant friction coefficient"}, 0,
       wave_case(FRICTION_OPTIONS, "FRIC  case.fric\n", {{"case.fric", friction_field("0.01 x 0.01 0.01 0.01")}}),
       nullptr, WAVE_ALONE},
      {"friction field value", "", {"ERROR: Friction field value out of range: 5", "case.fric", "Line 3"}, 1,
       wave_case(FRICTION_OPTIONS, "FRIC  case.fric\n", {{"case.fric", friction_field("0.01 5 0.01 0.01 0.01")}}),
       nullptr, WAVE_ALONE},
      {"negative spectral density", "", {"ERROR: A spectral density is negative: -1", "case.spc", "Line 5"}, 1,
       wave_case("0 0 0 1", "",
                 {{"case.spc", "3 3\n0.08 0.10 0.12\n2014010100 0.0 0.0 0.10 0.0\n0.01 0.05 0.01\n0.05 -1 0.05\n"
                               "0.01 0.05 0.01\n"}}),
       nullptr, WAVE_ALONE},
      {"frequencies that do not increase", "",
       {"ERROR: The frequencies of a spectrum file must be above 0 Hz and increase",
        "Frequency 3: 0.125000000 Hz, frequency 2: 0.250000000 Hz", "case.spc", "Line 2"},
       1, wave_case("0 0 0 1", "", {{"case.spc", "3 3\n0.0625 0.25 0.125\n" + std::string(WAVE_SPC).substr(19)}}),
       nullptr, WAVE_ALONE},
      {"spectrum file cut inside its record", "",
       {"end of file encountered reading boundary spectrum", "ERROR: The spectrum file ends inside a spectrum record",
        "File: case.spc"},
       1, wave_case("0 0 0 1", "", {{"case.spc", std::string(WAVE_SPC).substr(0, 63)}}), nullptr, WAVE_ALONE},
      {"frequency of 0 Hz", "", {"Frequency 1: 0 Hz", "case.spc", "Line 2"}, 1,
       wave_case("0 0 0 1", "", {{"case.spc", "3 3\n0 0.10 0.12\n" + std::string(WAVE_SPC).substr(19)}}), nullptr,
       WAVE_ALONE},
      {"wave depth grid 1e9 m deep", "",
       {"ERROR: Depth beyond the Earth's relief in the depth grid: 1000000000 m at i = 3, j = 2",
        "Allowed: at most 12000 m below datum", "File: case.dep", "at line           3"},
       1, wave_case("0 0 0 1", "", {{"case.dep", "5 3 10.0\n5 4 3 2 1\n5 4 1e9 2 1\n5 4 3 2 1\n"}}), nullptr,
       WAVE_ALONE},
      {"structure of unknown kind", "",
       {"WARNING: A structure record of unknown kind: 9", "case.struct", "line 2", "taken as kind 7"}, 0,
       wave_case("0 0 0 1", "STRUC case.struct\n", {{"case.struct", "1\n3 2 9 1.0\n"}}), nullptr, WAVE_ALONE},
      {"output line without a name", "",
       {"ERROR: A file line of the simulation file names no file: WAVE", "case.sim", "Line: 5"}, 1,
       wave_case("0 0 0 1", "WAVE\n"), nullptr, WAVE_ALONE},
      // ---- Coupling ----
      {"steering interval of the command line", "", {"ERROR: Steering interval is not a finite number of hours: 1e39"},
       1, wave_case("0 0 0 1"), nullptr, {"bay.tavcards", "case.sim", "1e39"}},
      {"coupling method of the command line", "", {"ERROR: Water level method out of range: 7 (allowed 0 to 3)"}, 1,
       wave_case("0 0 0 1"), nullptr, {"bay.tavcards", "case.sim", "3", "7"}},
      {"constant wave height", "CONSTANT_WAVE_HEIGHT -1\n",
       {"Card value out of range: -1", "Allowed: 0 to 50", "Card: CONSTANT_WAVE_HEIGHT, line 4"}},
      {"constant wave direction", "CONSTANT_WAVE_DIRECTION 2147483647\n",
       {"Card value out of range", "Allowed: -360 to 360", "Card: CONSTANT_WAVE_DIRECTION, line 4"}},
      {"wave dataset period", WAVE_DATASETS,
       {"ERROR: Wave dataset period (s) out of range: -1.00000002E+30", "waves.h5", "Path: Waves/Period", "cell 2"}, 1,
       {}, bad_wave_period},
      {"missing wave dataset card", "WAVE_HEIGHT_DATASET waves.h5 Waves/Height\n",
       {"ERROR: Missing wave dataset card: WAVE_PERIOD_DATASET", "bay.tavcards"}},
      {"smoothing count", "WAVE_PERIOD_SMOOTH_ITER 20\n",
       {"WARNING: Card value out of range: 20, taken as 10", "Card: WAVE_PERIOD_SMOOTH_ITER, line 4"}, 0},
      {"extrapolation distance", "WAVE_EXTRAPOLATION_DISTANCE 2147483647\n",
       {"The extrapolation distance must be above 0 m and at most 2e7 m", "Card: WAVE_EXTRAPOLATION_DISTANCE"}},
      // ---- Dates ----
      {"date card", "STARTING_DATE_TIME 2020-13-01 00:00:00\n",
       {"ERROR: Could not read date:", "Card: STARTING_DATE_TIME, line 4"}},
      // ---- Words that name none of a card's choices: the run goes on with the setting
      // the card gives any other word, or with the one it had, and says which ----
      {"unknown solution scheme", "SOLUTION_SCHEME FOO\n",
       {"WARNING: Unknown value on card SOLUTION_SCHEME: FOO",
        "Allowed: IMPLICIT, EXPLICIT, SEMI-IMPLICIT (the first 3 letters decide)", "Card: SOLUTION_SCHEME, line 4",
        "The setting is left as it was", "solution scheme option nfsch =            0"},
       0},
      {"unknown Coriolis plane", "CORIOLIS_APPROXIMATION GREAT-CIRCLE\n",
       {"WARNING: Unknown value on card CORIOLIS_APPROXIMATION: GREAT-CIRCLE",
        "Allowed: F-PLANE, F, BETA-PLANE (any word beginning B is that choice), in either case",
        "Card: CORIOLIS_APPROXIMATION, line 4", "Taken as: F-PLANE", "Coriolis Approximation:       F-PLANE"},
       0},
      {"unknown temporal scheme", "TEMPORAL_SCHEME 3-LEVEL\n",
       {"WARNING: Unknown value on card TEMPORAL_SCHEME: 3-LEVEL", "Allowed: TWO-LEVEL, THREE-LEVEL",
        "Taken as: TWO-LEVEL", "Temporal Scheme:            TWO-LEVEL"},
       0},
      {"unknown Riemann solver", "RIEMANN_SOLVER HLLE\n",
       {"WARNING: Unknown value on card RIEMANN_SOLVER: HLLE", "Allowed: ROE, HLL, HLLC",
        "The setting is left as it was"},
       0},
      {"advection switch neither on nor off", "USE_ADVECTION_TERMS NO\n",
       {"WARNING: Unknown value on card USE_ADVECTION_TERMS: NO", "Allowed: ON, OFF", "Card: USE_ADVECTION_TERMS",
        "The setting is left as it was"},
       0},
      {"unknown wind reference frame", "WIND_REFERENCE_FRAME RELATIVE\n",
       {"WARNING: Unknown value on card WIND_REFERENCE_FRAME: RELATIVE",
        "Allowed: LAGRANGIAN, EULERIAN (the first 3 letters decide)", "Card: WIND_REFERENCE_FRAME, line 4",
        "Taken as: EULERIAN"},
       0},
      {"unknown roller scheme", "ROLLER_SCHEME QUICK\n",
       {"WARNING: Unknown value on card ROLLER_SCHEME: QUICK", "Allowed: UPWIND1, LAX, UPWIND2, SOU",
        "Taken as: UPWIND1"},
       0},
      {"vegetation switch neither on nor off", "INCLUDE_VEGETATION YES\n",
       {"WARNING: Unknown value on card INCLUDE_VEGETATION: YES", "Allowed: ON, OFF", "The setting is left as it was",
        "Vegetation Flow Drag:           OFF"},
       0},
      {"explicit order beyond 2", "EXPLICIT_ORDER 9\n",
       {"WARNING: Card value out of range: 9, taken as 2", "Card: EXPLICIT_ORDER, line 4"}, 0},
      {"unknown quasi-3D profile", "STREAMWISE_PROFILE log\n",
       {"WARNING: Unknown value on card STREAMWISE_PROFILE: log", "Allowed: NONE, LOG, POWER",
        "The setting is left as it was"},
       0},
      {"unknown compression switch", "PRYL_COMPRESSION YES\n",
       {"WARNING: Unknown value on card PRYL_COMPRESSION: YES", "Card: PRYL_COMPRESSION, line 4"}, 0},
      {"unknown mixing-layer formulation", SED + "SEDIMENT_GRAIN_SIZE 0.2\nMIXING_LAYER_FORMULATION FIXED\n",
       {"WARNING: Unknown value on card MIXING_LAYER_FORMULATION: FIXED", "Allowed: CONSTANT, AUTOMATIC",
        "Card: MIXING_LAYER_FORMULATION, line 6", "Taken as: AUTOMATIC"},
       0},
      {"unknown fall-velocity formula", SED + "SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_FALL_VELOCITY_FORMULA STOKES\n",
       {"WARNING: Unknown value on card SEDIMENT_FALL_VELOCITY_FORMULA: STOKES",
        "Allowed: SOULSBY, WU (the first 2 letters decide)", "The setting is left as it was"},
       0},
      {"unknown bed-slope formulation", SED + "SEDIMENT_GRAIN_SIZE 0.2\nBEDSLOPE_TRANSPORT_FORMULATION KOCH\n",
       {"WARNING: Unknown value on card BEDSLOPE_TRANSPORT_FORMULATION: KOCH",
        "Allowed: NONE, DEY, BAILARD, WU (any word beginning DEY, BA or WU is that choice)",
        "Card: BEDSLOPE_TRANSPORT_FORMULATION, line 6", "The setting is left as it was"},
       0},
      // ---- Structure words and codes: named with the structure, its card and line ----
      {"unknown culvert barrel and flap gate",
       "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 4\nTYPE ROUND\nWIDTH 0.5\nHEIGHT 0.5\nLENGTH 10\n"
       "INVERT_ELEVATIONS -1 -1\nFLAP_GATE YES\nCULVERT_END\n",
       {"WARNING: Unknown value on card TYPE: ROUND", "Allowed: CIRCULAR, BOX (the first 3 letters decide)",
        "Card TYPE in block CULVERT_BEGIN, line 7 of bay.tavcards (culvert 1)", "Taken as: BOX",
        "WARNING: Unknown value on card FLAP_GATE: YES", "line 12 of bay.tavcards (culvert 1)", "Taken as: OFF"},
       0},
      {"unknown tide-gate operation",
       "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 1\nNUM_CELL_TIDE_GATE 1\nCELLS 2\nDISTRIBUTION_COEFFICIENT 1\n"
       "ORIENTATION 2\nFLOW_COEFFICIENT 1 1\nOPEN_HEIGHT 1\nBOTTOM_ELEVATION -0.5\nMETH 1\nSCHEDULE_BEGIN\n"
       "OPERATION_TYPE CLOSED\nNUM_CONTROL_ELEMENT 0\nSCHEDULE_END\nTIDE_GATE_END\n",
       {"WARNING: Unknown value on card OPERATION_TYPE: CLOSED",
        "Allowed: REGULAR, DESIGNATED, EBB, OPEN (the first 3 letters decide)",
        "Card OPERATION_TYPE in block SCHEDULE_BEGIN, line 15 of bay.tavcards (tide gate 1)",
        "Taken as: OPEN (always open)"},
       0},
      {"weir type and a method without treatment",
       "WEIR_BEGIN\nNUMBER_WEIRS 1\nNUM_CELL_WEIRS 1\nCELLS 2\nDISTRIBUTION_COEFFICIENT 1\nORIENTATION 2\nTYPE 9\n"
       "FLOW_COEFFICIENT 1 1\nCREST_ELEVATION 0\nMETH 5\nWEIR_END\n",
       {"WARNING: Card TYPE in block WEIR_BEGIN has no effect", "Card TYPE in block WEIR_BEGIN, line 10",
        "WARNING: Weir 1: method 5 is neither 1", "The weir has no effect on the flow",
        "Card METH in block WEIR_BEGIN, line 13"},
       0},
      {"tide gate of the flat card without treatment", "TIDE_GATE 1 1 2 1 2 1 1 1 -0.5 0\n",
       {"WARNING: Tide gate 1: method 0 is neither 1", "The tide gate has no effect on the flow", "Card TIDE_GATE"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const CaseRun run = run_bay_cards(c.cards, c.files, c.prepare, c.args);
    // EXPECT instead of ASSERT lets the remaining checks and cases go on after a failure. The full
    // output is attached because a wrong status alone does not tell which reader stopped the run
    // or let it pass.
    EXPECT_EQ(run.r.status, c.status) << run.r.out;
    // A match anywhere counts, so one message can be checked in pieces that leave out what varies,
    // such as the directory between "D50 dataset: " and "d.h5, path Data/D50".
    for (const std::string& w : c.words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
    // A word of a card read in more than one pass is warned of once.
    const std::string& first = c.words.front();
    // With a start of 0, rfind can match only at the very beginning, so this asks whether the
    // first word starts with that text. Entries that begin with an error or another kind of
    // warning are not held to a single report.
    if (first.rfind("WARNING: Unknown value on card", 0) == 0) {
      // The second search starts one character past the first match, so a hit means the warning
      // was repeated. If the text is absent, npos + 1 wraps to 0, the search covers the whole
      // output again and finds nothing; this check then passes and the loop over the words reports
      // the absence.
      EXPECT_EQ(run.r.out.find(first, run.r.out.find(first) + 1), std::string::npos) << run.r.out;
    }
    // A refused case must stop as well as report, so the closing line of a full run may not
    // appear. The reverse is not tested for every warning: the case with a thickness of -999 asks
    // for that line among its words, the others rely on status 0.
    if (c.status != 0) {
      EXPECT_EQ(run.r.out.find("END OF SIMULATION"), std::string::npos) << run.r.out;
    }
  }
}
