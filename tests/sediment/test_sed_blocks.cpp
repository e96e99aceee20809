// Size-class and bed-layer blocks: the records they fill, the order of the classes, the
// layer each block defines, the line limit of a block and the blocks that stop the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"

using namespace sed_test;

namespace {

// The body must end in a newline, because the END card is appended straight after it and would
// otherwise join the last card's line.
std::string class_block(const std::string& body) {
  return "SEDIMENT_SIZE_CLASS_BEGIN\n" + body + "SEDIMENT_SIZE_CLASS_END\n";
}

}  // namespace

// Classes are given as coarse, fine, medium, medium2 and come back by rising diameter. The two at
// 0.25 tie and keep their input order, so the sort must be stable.
TEST(SedBlocks, size_classes_keep_their_records_in_order_of_diameter) {
  CapturedMessages cap;
  auto m = sed_cards(class_block("NAME coarse\nDIAMETER 0.5\nFALL_VELOCITY 0.07\n") +
                     class_block("NAME fine\nDIAMETER 0.0001 m\nCOREY_SHAPE_FACTOR 0.6\nSHIELDS 0.04\n") +
                     class_block("NAME medium\nDIAMETER 0.25\nCRITICAL_SHEAR_STRESS 0.3 Pa\n") +
                     class_block("NAME medium2\nCHARACTERISTIC_DIAMETER 0.25\n"));
  const SED_DEF& s = m->sed;
  ASSERT_EQ(s.NSED, 4);
  const char* names[] = {"fine", "medium", "medium2", "coarse"};
  // Millimetres: a bare number is already in mm, while 0.0001 m is converted to 0.1.
  const float diam[] = {0.1f, 0.25f, 0.25f, 0.5f};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(s.SEDCLASS(k).NAME, names[k - 1]) << k;
    EXPECT_NEAR(s.SEDCLASS(k).DIAMETER, diam[k - 1], 1e-6f) << k;
    EXPECT_EQ(s.SEDCLASS(k).IDIAM, 1) << k;
  }
  // Each record moved whole with its class.
  EXPECT_FLOAT_EQ(s.SEDCLASS(1).COREY, 0.6f);
  // The code follows the card that was given: SHIELDS sets 1, CRITICAL_SHEAR_STRESS with a number
  // sets 2.
  EXPECT_EQ(s.SEDCLASS(1).ICRITSHEAR, 1);
  EXPECT_FLOAT_EQ(s.SEDCLASS(1).SHIELDS, 0.04f);
  EXPECT_EQ(s.SEDCLASS(2).ICRITSHEAR, 2);
  EXPECT_FLOAT_EQ(s.SEDCLASS(2).CRITSHEAR, 0.3f);
  EXPECT_EQ(s.SEDCLASS(4).IFALLVEL, 1);
  EXPECT_FLOAT_EQ(s.SEDCLASS(4).FALLVEL, 0.07f);
  // medium2 gave no shape factor, so it has 0.7 and not the 0.6 that belongs to fine.
  EXPECT_FLOAT_EQ(s.SEDCLASS(3).COREY, 0.7f);
}

TEST(SedBlocks, each_size_class_card_into_its_record) {
  struct Case {
    std::string body;
    void (*check)(const SEDCLASS_RECORD&);
  };
  const std::vector<Case> cases = {
      {"DIAMETER 0.2\nDIAMETER_LIMITS 0.1 0.3\n", [](const SEDCLASS_RECORD& r) {
         // The later card decides IDIAM: limits after the diameter give 2, and the next case, with
         // the order reversed, gives 1.
         EXPECT_EQ(r.IDIAM, 2);
         EXPECT_FLOAT_EQ(r.DIAMLOWER, 0.1f);
         EXPECT_FLOAT_EQ(r.DIAMUPPER, 0.3f);
       }},
      {"DIAMETER_BOUNDS 0.1 0.3\nDIAMETER 0.2\n", [](const SEDCLASS_RECORD& r) { EXPECT_EQ(r.IDIAM, 1); }},
      {"DIAMETER 0.2\nFALL_VELOCITY SOULSBY\n", [](const SEDCLASS_RECORD& r) {
         // A word in place of a number selects a formula, and FALLVEL then holds -1 rather than a
         // velocity. SOULSBY and STOKES share code 2.
         EXPECT_EQ(r.IFALLVEL, 2);
         EXPECT_EQ(r.FALLVEL, -1.0f);
       }},
      {"DIAMETER 0.2\nFALL_VELOCITY WU_WANG\n", [](const SEDCLASS_RECORD& r) { EXPECT_EQ(r.IFALLVEL, 3); }},
      {"DIAMETER 0.2\nFALL_VELOCITY_FORMULA STOKES\n", [](const SEDCLASS_RECORD& r) { EXPECT_EQ(r.IFALLVEL, 2); }},
      {"DIAMETER 0.2\nCRITICAL_SHEAR WU\n", [](const SEDCLASS_RECORD& r) { EXPECT_EQ(r.ICRITSHEAR, 4); }},
      {"DIAMETER 0.2\nCRITICAL_SHEAR_FORMULA SOULSBY\n", [](const SEDCLASS_RECORD& r) { EXPECT_EQ(r.ICRITSHEAR, 3); }},
  };
  for (const Case& c : cases) {
    // The checks are plain functions that do not know their case, so the trace adds the block text
    // to any failure inside them.
    SCOPED_TRACE(c.body);
    CapturedMessages cap;
    auto m = sed_cards(class_block(c.body));
    ASSERT_EQ(m->sed.NSED, 1);
    c.check(m->sed.SEDCLASS(1));
  }
}

// A block ends after ten lines: the eleventh and twelfth reach the card loop and the
// class keeps only what the ten gave.
TEST(SedBlocks, a_size_class_block_reads_at_most_ten_lines) {
  CapturedMessages cap;
  Model m;
  SED_DEFAULT(m);
  std::string body = "DIAMETER 0.2\n";
  for (int k = 0; k < 9; ++k) body += "NAME n" + std::to_string(k) + "\n";
  body += "SHIELDS 0.09\n";
  const std::vector<std::string> refused = read_sed_cards(m, class_block(body));
  EXPECT_EQ(refused, (std::vector<std::string>{"SHIELDS", "SEDIMENT_SIZE_CLASS_END"}));
  // A repeated NAME overwrites the one before, so n8 shows that the tenth line was still read.
  EXPECT_EQ(m.sed.SEDCLASS(1).NAME, "n8");
  EXPECT_EQ(m.sed.SEDCLASS(1).ICRITSHEAR, 0);
}

TEST(SedBlocks, bed_layer_blocks_define_the_layers_they_name) {
  CapturedMessages cap;
  {
    // None of these blocks has a layer id, so each takes the next layer in turn. END closes a
    // block as well as BED_LAYER_END does.
    auto m = sed_cards("BED_LAYER_BEGIN\nTHICKNESS 0.2\nBED_LAYER_END\n"
                       "BED_LAYER_BEGIN\nTHICKNESS_DATASET t.h5 \"Data/T\"\nBED_LAYER_END\n"
                       "BED_LAYER_BEGIN\nCOMPOSITION D50_SIGMA\nSIGMA 1.6\nEND\n");
    const SED_DEF& s = m->sed;
    ASSERT_EQ(s.BEDLAY.size(), 3);
    for (int j = 1; j <= 3; ++j) EXPECT_TRUE(s.BEDLAY(j).DEFINED) << j;
    // IDBINP tells the source of the thickness: 1 for a constant, 3 for a dataset with its path.
    EXPECT_EQ(s.BEDLAY(1).IDBINP, 1);
    EXPECT_FLOAT_EQ(s.BEDLAY(1).DBCONST, 0.2f);
    EXPECT_EQ(s.BEDLAY(2).IDBINP, 3);
    EXPECT_EQ(s.BEDLAY(2).DBPATH, "Data/T");
    EXPECT_EQ(s.BEDLAY(3).IPBKINP, 1);
    EXPECT_FLOAT_EQ(s.BEDLAY(3).SIGMA, 1.6f);
  }
  {
    // Id 0 is layer 1; a first block naming layer 4 makes four records, layer 4 defined.
    auto m = sed_cards("BED_LAYER_BEGIN\nLAYER_ID 0\nEND\n");
    EXPECT_TRUE(m->sed.BEDLAY(1).DEFINED);
    m = sed_cards("BED_LAYER_BEGIN\nLAYER 4\nD16_DATASET d.h5 \"Data/D16\"\nEND\n");
    ASSERT_EQ(m->sed.BEDLAY.size(), 4);
    for (int j = 1; j <= 3; ++j) EXPECT_FALSE(m->sed.BEDLAY(j).DEFINED) << j;
    EXPECT_TRUE(m->sed.BEDLAY(4).DEFINED);
    // The D16 dataset marks its entry in layer 4 alone; layer 1 has a record by now but stays
    // unmarked.
    EXPECT_TRUE(m->sed.BEDLAY(4).PERDIAM[2].DPERGIVEN);
    EXPECT_FALSE(m->sed.BEDLAY(1).PERDIAM[2].DPERGIVEN);
  }
  {
    // Fractions normalised; the composition word by its first three characters.
    auto m = sed_cards("SEDIMENT_SIZE_CLASS_NUMBER 3\nBED_LAYER_BEGIN\nFRACTIONS 3 2 1 1\nEND\n"
                       "BED_LAYER_BEGIN\nCOMPOSITION PERC\nEND\nBED_LAYER_BEGIN\nCOMPOSITION D90\nEND\n");
    const BEDLAY_RECORD& r = m->sed.BEDLAY(1);
    // The first number of FRACTIONS is the count, the rest are weights: 2, 1, 1 sum to 4 and give
    // 0.5, 0.25, 0.25.
    ASSERT_EQ(r.PBCONST.size(), 3);
    EXPECT_FLOAT_EQ(r.PBCONST(1), 0.5f);
    EXPECT_FLOAT_EQ(r.PBCONST(2), 0.25f);
    EXPECT_FLOAT_EQ(r.PBCONST(3), 0.25f);
    // FRACTIONS sets the composition code to 4 without a COMPOSITION card. PERC gives 6, and D90
    // gives 0.
    EXPECT_EQ(r.IPBKINP, 4);
    EXPECT_EQ(m->sed.BEDLAY(2).IPBKINP, 6);
    EXPECT_EQ(m->sed.BEDLAY(3).IPBKINP, 0);
  }
}

TEST(SedBlocks, blocks_that_cannot_be_used_stop_the_run) {
  struct Case {
    std::string text;
    // Pieces of text expected in the stop message; a card with too few values is reported with its
    // own line and the block it stands in.
    std::vector<std::string> message;
  };
  // Unlike a repeated NAME, a second FRACTIONS card in a block stops the run. So does a fraction
  // count that differs from the class number, here 3 against 2.
  const std::vector<Case> cases = {
      {class_block("DIAMETER_LIMITS 0.1 0.3\n"), {"No characteristic grain size specified for sediment size class"}},
      {class_block("DIAMETER_LIMITS 0.1\n"), {"DIAMETER_LIMITS 0.1", "SEDIMENT_SIZE_CLASS_BEGIN"}},
      {"BED_LAYER_BEGIN\nLAYER 2\nEND\nBED_LAYER_BEGIN\nTHICKNESS 0.1\nEND\n",
       {"Problem specify sediment bed layers"}},
      {"SEDIMENT_SIZE_CLASS_NUMBER 2\nBED_LAYER_BEGIN\nFRACTIONS 3 2 1 1\nEND\n",
       {"Number of sediment classes is defined incorrectly"}},
      {"SEDIMENT_SIZE_CLASS_NUMBER 2\nBED_LAYER_BEGIN\nFRACTIONS 2 0.5 0.5\nFRACTIONS 2 0.5 0.5\nEND\n",
       {"given twice"}},
      {"BED_LAYER_BEGIN\nLAYER -1\nEND\n", {"A bed layer id cannot be negative"}},
      {"BED_LAYER_BEGIN\nTHICKNESS -0.1\nEND\n", {"A layer thickness cannot be negative"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh model, since a stopped read can leave the earlier one partly filled.
    Model m;
    SED_DEFAULT(m);
    expect_stop_with([&] { read_sed_cards(m, c.text); }, c.message, c.text);
  }
}

TEST(SedBlocks, resizing_keeps_the_records_there_are) {
  Model m;
  SED_DEFAULT(m);
  SED_DEF& s = m.sed;
  BEDLAY_RESIZE(m);
  // With the layer count left as SED_DEFAULT set it, the resize ends with one layer.
  EXPECT_EQ(s.NLAY, 1);
  ASSERT_EQ(s.BEDLAY.size(), 1);
  s.BEDLAY(1).SIGMA = 2.0f;
  s.NLAY = 3;
  BEDLAY_RESIZE(m);
  EXPECT_FLOAT_EQ(s.BEDLAY(1).SIGMA, 2.0f);
  // Records added by growing start from the defaults: SIGMA is -999 here, and COREY is 0.7 for the
  // added size classes below.
  EXPECT_EQ(s.BEDLAY(3).SIGMA, -999.0f);
  s.NSED = 2;
  SEDCLASS_RESIZE(m);
  s.SEDCLASS(1).DIAMETER = 0.3f;
  s.NSED = 4;
  SEDCLASS_RESIZE(m);
  EXPECT_FLOAT_EQ(s.SEDCLASS(1).DIAMETER, 0.3f);
  EXPECT_FLOAT_EQ(s.SEDCLASS(4).COREY, 0.7f);
}
