// Structure cards: the flat records over continuation lines and the blocks into the
// structure records, with their defaults, bounds, word rules and derived sides.
#include <gtest/gtest.h>

#include <cmath>

#include "struct_fixtures.h"

using struct_test::expect_stop;
using struct_test::read_cards;
using struct_test::values;

namespace {

using VI = std::vector<int>;
using VF = std::vector<float>;

// The search resumes one character after each match, so overlapping matches would count too; the
// texts searched for here cannot overlap themselves.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Copies column j over the first index, which runs over the structures. The expected lists
// therefore read gate by gate or weir by weir.
std::vector<float> column(const Array2<float>& a, int j) {
  std::vector<float> v;
  for (int k = 1; k <= a.size1(); ++k) v.push_back(a(k, j));
  return v;
}

}  // namespace

// The flat tide-gate record: the count and end positions on the card's line, the rest
// spread over further lines with commas, a comment line and a trailing comment; the
// card loop reads on from the line after the last value.
TEST(StructCards, flat_tide_gates_read_over_continuation_lines) {
  CapturedMessages cap;
  Model m;
  STRUCT_DEFAULT(m);
  // After the count and the end positions come five cell ids and five lateral coefficients, one
  // per cell. Then each gate has its own group of six: orientation, two flow coefficients, opening
  // height, bottom elevation and method. The reader has to go on by the number of values still
  // owed, not by lines, or the comment lines and breaks would shift the groups.
  read_cards(m,
             "TIDE_GATE 2 3 5\n"
             "  11, 12, 13\n"
             "! the second gate\n"
             "  21 22\n"
             "  0.5 0.3 0.2 0.6 0.4   ! coefficients\n"
             "  2 0.6 0.8 1.5 -1.0 1\n"
             "  3 0.5 0.7 2.5 -2.0 2\n"
             "NEXT_CARD 1\n");
  const STRUCT_DEF& s = m.strc;
  EXPECT_EQ(s.NUMTIDEGATE, 2);
  // A leading 0 is stored before the end positions, so gate k owns the entries from NTIDEGATE(k -
  // 1) + 1 to NTIDEGATE(k): gate 1 has 1 to 3 and gate 2 has 4 to 5.
  EXPECT_EQ(values(s.NTIDEGATE), (VI{0, 3, 5}));
  EXPECT_EQ(values(s.IDTIDEGATE), (VI{11, 12, 13, 21, 22}));
  EXPECT_EQ(values(s.COEFTGLATERAL), (VF{0.5f, 0.3f, 0.2f, 0.6f, 0.4f}));
  EXPECT_EQ(values(s.ORIENTTIDEGATE), (VI{2, 3}));
  EXPECT_EQ(column(s.COEFTIDEGATE, 1), (VF{0.6f, 0.5f}));
  EXPECT_EQ(column(s.COEFTIDEGATE, 2), (VF{0.8f, 0.7f}));
  EXPECT_EQ(values(s.OPENHGTTIDEGATE), (VF{1.5f, 2.5f}));
  EXPECT_EQ(values(s.ELEVTIDEGATE), (VF{-1.0f, -2.0f}));
  EXPECT_EQ(values(s.METHTIDEGATE), (VI{1, 2}));
  // The sea side is the orientation as written and the bay side is the opposite one: 2 (east)
  // gives 4 (west), and 3 (south) gives 1 (north).
  EXPECT_EQ(values(s.ORIENTTGSEA), (VI{2, 3}));
  EXPECT_EQ(values(s.ORIENTTGBAY), (VI{4, 1}));
  // The opening state has one entry per cell, the total discharge one per gate, and both start at
  // 0.
  EXPECT_EQ(values(s.OPENTIDEGATE), (VI{0, 0, 0, 0, 0}));
  EXPECT_EQ(values(s.QTOTTIDEGATE), (VF{0.0f, 0.0f}));
  // Only the card after the record reaches the card loop's report.
  EXPECT_EQ(count(cap.screen(), " not found"), 1) << cap.screen();
  EXPECT_NE(cap.screen().find("NEXT_CARD not found"), std::string::npos);
}

// The weir record has the type code after the orientation; the bay side lies opposite
// the sea side for every orientation.
TEST(StructCards, flat_weirs_and_the_bay_side_opposite_each_orientation) {
  CapturedMessages cap;
  Model m;
  // Four weirs of one cell each: end positions 1 to 4, cells 5 to 8, four lateral coefficients,
  // then a group of six values per weir. The four orientations differ so that both directions of
  // each opposite pair are covered.
  read_cards(m, "WEIR 4 1 2 3 4 5 6 7 8 1 1 1 1\n"
                "1 7 0.6 0.5 -1 1\n2 8 0.6 0.5 -1 1\n3 9 0.6 0.5 -1 2\n4 6 0.6 0.5 -1 2\n");
  const STRUCT_DEF& s = m.strc;
  EXPECT_EQ(values(s.IDWEIR), (VI{5, 6, 7, 8}));
  EXPECT_EQ(values(s.IWEIRTYPE), (VI{7, 8, 9, 6}));
  EXPECT_EQ(values(s.ORIENTWEIRSEA), (VI{1, 2, 3, 4}));
  // The bay side is two steps round the compass from the sea side, wrapping past 4, so 3 becomes 1
  // and 4 becomes 2.
  EXPECT_EQ(values(s.ORIENTWEIRBAY), (VI{3, 4, 1, 2}));
  EXPECT_EQ(values(s.METHWEIR), (VI{1, 1, 2, 2}));
  // A misjudged record length would leave numbers for the card loop to report as unknown cards, so
  // the silence shows that the record was used up exactly.
  EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
}

// Seventeen values per culvert in their order, angles from degrees, the radius half
// the width; a circular barrel without a height takes its diameter.
TEST(StructCards, flat_culverts_field_by_field) {
  CapturedMessages cap;
  Model m;
  // Nearly every value of the first culvert is different, so two fields read in the wrong order
  // would show. The four losses are bay entry, bay exit, sea entry and sea exit, followed by
  // friction factor, Manning coefficient and the two angles.
  read_cards(m, "CULVERT 2\n"
                " 3 7 2 1 2.0 1.5 -1.0 -1.2 25.0 0.1 0.2 0.3 0.4 0.05 0.03 90 -45\n"
                " 4 8 1 0 0.8 0.0 -0.5 -0.6 10.0 0.5 1.0 0.5 1.0 0.04 0.02 0 180\n");
  const STRUCT_DEF& s = m.strc;
  ASSERT_EQ(s.NUMCULVERT, 2);
  EXPECT_EQ(s.IDCULVERT(1, 1), 3);
  EXPECT_EQ(s.IDCULVERT(1, 2), 7);
  EXPECT_EQ(s.IDCULVERT(2, 1), 4);
  EXPECT_EQ(s.IDCULVERT(2, 2), 8);
  EXPECT_EQ(values(s.ICULVERTTYPE), (VI{2, 1}));
  EXPECT_EQ(values(s.ICULVERTFLAP), (VI{1, 0}));
  EXPECT_EQ(values(s.CULVERTWIDTH), (VF{2.0f, 0.8f}));
  // The radius is half the width for the box culvert as well, 2.0 giving 1.0, not just for the
  // circular one.
  EXPECT_EQ(values(s.CULVERTRAD), (VF{1.0f, 0.4f}));
  // The box keeps its height of 1.5. The circular barrel is written with height 0 and takes its
  // width of 0.8.
  EXPECT_EQ(values(s.CULVERTHEIGHT), (VF{1.5f, 0.8f}));
  EXPECT_EQ(values(s.CULVERTELEVBAY), (VF{-1.0f, -0.5f}));
  EXPECT_EQ(values(s.CULVERTELEVSEA), (VF{-1.2f, -0.6f}));
  EXPECT_EQ(values(s.CULVERTLENGTH), (VF{25.0f, 10.0f}));
  EXPECT_EQ(values(s.CVHEADLOSSBAYENTR), (VF{0.1f, 0.5f}));
  EXPECT_EQ(values(s.CVHEADLOSSBAYEXIT), (VF{0.2f, 1.0f}));
  EXPECT_EQ(values(s.CVHEADLOSSSEAENTR), (VF{0.3f, 0.5f}));
  EXPECT_EQ(values(s.CVHEADLOSSSEAEXIT), (VF{0.4f, 1.0f}));
  EXPECT_EQ(values(s.CULVERTFRICT), (VF{0.05f, 0.04f}));
  EXPECT_EQ(values(s.CULVERTMANN), (VF{0.03f, 0.02f}));
  // Angles are stored in radians. Floats near 1.57 lie about 1.2e-7 apart, so this tolerance
  // accepts only the nearest one.
  EXPECT_NEAR(s.ANGLECULVERTBAY(1), 1.5707964f, 1e-7f);
  EXPECT_NEAR(s.ANGLECULVERTSEA(1), -0.7853982f, 1e-7f);
  EXPECT_NEAR(s.ANGLECULVERTSEA(2), 3.1415927f, 1e-7f);
  EXPECT_EQ(values(s.QCULVERT), (VF{0.0f, 0.0f}));
}

// The flat rubble-mound card computes A and B by its four methods from d 0.5 m and
// n 0.4 with the default viscosity 1.1812e-6 m2/s and gravity 9.81 m/s2. The expected
// values are the formulas evaluated by hand.
TEST(StructCards, flat_rubble_mounds_and_their_four_forchheimer_methods) {
  CapturedMessages cap;
  Model m;
  // Viscosity and gravity enter the coefficients, so the flow defaults must be set before the card
  // is read; the gate, weir and culvert records above do without them.
  FLOW_DEFAULT(m);
  // The end positions 1 3 4 5 give the second mound two cells, 22 and 23, and the others one each.
  // Each mound then has three values: rock diameter, porosity and method. With diameter and
  // porosity kept equal, the results differ by method alone.
  read_cards(m, "RUBBLE_MOUND 4 1 3 4 5 21 22 23 24 25\n"
                " 0.5 0.4 1.0  0.5 0.4 2.0  0.5 0.4 3.0  0.5 0.4 4\n");
  const STRUCT_DEF& s = m.strc;
  EXPECT_EQ(values(s.NRUBMOUND), (VI{0, 1, 3, 4, 5}));
  EXPECT_EQ(values(s.IDRUBMOUND), (VI{21, 22, 23, 24, 25}));
  const double a[] = {8.914825e-3, 2.186673e-3, 1.733872e-4, 9.4496e-7};
  const double b[] = {1.325123, 3.822630, 2.128440, 0.2262742};
  for (int k = 1; k <= 4; ++k) {
    // The tolerance is a fraction of the expected value, because A ranges from about 9e-3 down to
    // 9e-7 and one absolute tolerance would be too loose for the smallest.
    EXPECT_NEAR(s.RUBMOUNDA(k), a[k - 1], 1e-4 * a[k - 1]) << "method " << k;
    EXPECT_NEAR(s.RUBMOUNDB(k), b[k - 1], 1e-4 * b[k - 1]) << "method " << k;
  }
  EXPECT_FALSE(s.RUBMOUNDBOTM.allocated());  // the card gives no base depth
}

// The flat schedule card: type codes as written, end positions, the control elements.
TEST(StructCards, flat_schedule_after_the_gates) {
  CapturedMessages cap;
  Model m;
  // The gates have to be read first, since the schedule card takes its number of gates from them.
  // It holds three type codes, three end positions and then as many control elements as the last
  // end position says, here 7.
  read_cards(m, "TIDE_GATE 3 1 2 3 4 5 6 1 1 1\n"
                " 1 1 1 0 0 1  1 1 1 0 0 1  1 1 1 0 0 1\n"
                "TIDE_GATE_OPERATION_SCHEDULE 1 2 4 3 7 7\n"
                " 0.0 12.0 2.0\n 5.0 1.0 10.0 0.5\n");
  const STRUCT_DEF& s = m.strc;
  EXPECT_EQ(values(s.MTIDEGATEOPT), (VI{1, 2, 4}));
  // Gate 1 has elements 1 to 3, the regular set of start 0, period 12 and duration 2. Gate 2 has 4
  // to 7, two pairs of start and duration. Gate 3 has none, which the repeated 7 expresses.
  EXPECT_EQ(values(s.NTIDEGATEOPT), (VI{0, 3, 7, 7}));
  EXPECT_EQ(values(s.TIDEGATEOPT), (VF{0.0f, 12.0f, 2.0f, 5.0f, 1.0f, 10.0f, 0.5f}));
}

// A count of 0 is a card that defines nothing; card words match in their own letter case.
TEST(StructCards, count_zero_defines_nothing_and_lower_case_is_not_a_card) {
  CapturedMessages cap;
  Model m;
  // The values after the lower-case word make a complete weir record, so the word's letter case
  // alone keeps it from being read as a weir.
  read_cards(m, "TIDE_GATE 0\nweir 1 1 5 1.0 1 1 1 1 0 1\n");
  EXPECT_EQ(m.strc.NUMTIDEGATE, 0);
  // With a count of 0 the end positions are not allocated, so code that uses them must test the
  // count first.
  EXPECT_FALSE(m.strc.NTIDEGATE.allocated());
  EXPECT_EQ(m.strc.NUMWEIR, 0);
  EXPECT_NE(cap.screen().find("weir not found"), std::string::npos) << cap.screen();
}

// The blocks of tide gates and weirs give the same records as the flat cards of the
// same structures, whatever the order of their cards after the counts; "METH" before
// "ORIENTATION" still derives the sides from the orientations.
TEST(StructCards, blocks_of_gates_and_weirs_equal_the_flat_cards) {
  CapturedMessages cap;
  Model flat, block;
  // The flat card gives the cells of each gate as end positions 3 and 5, while the block below
  // gives them as counts 3 and 2.
  read_cards(flat, "TIDE_GATE 2 3 5 11 12 13 21 22 0.5 0.3 0.2 0.6 0.4\n"
                   " 2 0.6 0.8 1.5 -1.0 1  3 0.5 0.7 2.5 -2.0 2\n"
                   "WEIR 2 3 5 31 32 33 41 42 1 1 1 0.5 0.5\n"
                   " 2 1 0.6 0.5 -0.5 1  4 2 0.7 0.55 0.2 2\n");
  // Here the coefficient pairs still go gate by gate, 0.6 0.8 and then 0.5 0.7, although the other
  // cards list one quantity over all gates. The counts must precede the lists, whose lengths
  // depend on them. The weir block is closed by the plain word END in place of its own end card.
  read_cards(block,
             "TIDE_GATE_BEGIN\n"
             "  NUMBER_TIDE_GATE 2\n"
             "  # cells of each gate\n"
             "  NUM_CELL_TIDE_GATE 3 2\n"
             "  METH 1 2\n"
             "  CELLS 11 12 13\n"
             "    21 22\n"
             "  DISTRIBUTION_COEFFICIENT 0.5 0.3 0.2 0.6 0.4\n"
             "  OPEN_HEIGHT 1.5 2.5\n"
             "  FLOW_COEFFICIENT 0.6 0.8 0.5 0.7\n"
             "  BOTTOM_ELEVATION -1.0 -2.0\n"
             "  ORIENTATION 2 3\n"
             "TIDE_GATE_END\n"
             "WEIR_BEGIN\n"
             "  NUMBER_WEIRS 2\n"
             "  NUM_CELL_WEIRS 3 2\n"
             "  CELLS 31 32 33 41 42\n"
             "  DISTRIBUTION_COEFFICIENT 1 1 1 0.5 0.5\n"
             "  ORIENTATION 2 4\n"
             "  TYPE 1 2\n"
             "  FLOW_COEFFICIENT 0.6 0.5 0.7 0.55\n"
             "  CREST_ELEVATION -0.5 0.2\n"
             "  METH 1 2\n"
             "END\n");
  // If the word END were not accepted, or a list ended too early, a word or number would be left
  // over and reported here.
  EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
  const STRUCT_DEF &a = flat.strc, &b = block.strc;
  EXPECT_EQ(b.NUMTIDEGATE, 2);
  // Some block results are compared with literal numbers as well, because two equally wrong or
  // empty records would also compare equal.
  EXPECT_EQ(values(b.NTIDEGATE), (VI{0, 3, 5}));
  EXPECT_EQ(values(a.NTIDEGATE), values(b.NTIDEGATE));
  EXPECT_EQ(values(a.IDTIDEGATE), values(b.IDTIDEGATE));
  EXPECT_EQ(values(a.COEFTGLATERAL), values(b.COEFTGLATERAL));
  EXPECT_EQ(values(a.ORIENTTGSEA), values(b.ORIENTTGSEA));
  EXPECT_EQ(values(a.ORIENTTGBAY), values(b.ORIENTTGBAY));
  EXPECT_EQ(column(b.COEFTIDEGATE, 1), (VF{0.6f, 0.5f}));
  EXPECT_EQ(column(b.COEFTIDEGATE, 2), (VF{0.8f, 0.7f}));
  EXPECT_EQ(column(a.COEFTIDEGATE, 2), column(b.COEFTIDEGATE, 2));
  EXPECT_EQ(values(a.OPENHGTTIDEGATE), values(b.OPENHGTTIDEGATE));
  EXPECT_EQ(values(a.ELEVTIDEGATE), values(b.ELEVTIDEGATE));
  EXPECT_EQ(values(a.METHTIDEGATE), values(b.METHTIDEGATE));
  EXPECT_EQ(values(b.NWEIR), (VI{0, 3, 5}));
  EXPECT_EQ(values(a.IDWEIR), values(b.IDWEIR));
  EXPECT_EQ(values(a.COEFWEIRLATERAL), values(b.COEFWEIRLATERAL));
  EXPECT_EQ(values(a.IWEIRTYPE), values(b.IWEIRTYPE));
  EXPECT_EQ(column(b.COEFWEIR, 1), (VF{0.6f, 0.7f}));
  EXPECT_EQ(column(b.COEFWEIR, 2), (VF{0.5f, 0.55f}));
  EXPECT_EQ(values(a.ELEVWEIR), values(b.ELEVWEIR));
  // The block's METH card comes last for the weirs and before the orientations for the gates, so
  // the sides have to be derived whichever comes first.
  EXPECT_EQ(values(b.ORIENTWEIRSEA), (VI{2, 4}));
  EXPECT_EQ(values(b.ORIENTWEIRBAY), (VI{4, 2}));
  EXPECT_EQ(values(a.METHWEIR), values(b.METHWEIR));
}

// The schedule sub-block: operation words by their first three capitals, control-element
// counts into start pointers, the regular cards filling positions in their order and the
// designated cards the pairs of their gate.
TEST(StructCards, schedule_block_words_positions_and_designated_pairs) {
  CapturedMessages cap;
  Model m;
  // The gate count precedes the schedule because the operation words and element counts are read
  // one per gate. The sixth word stands on a continuation line and is in lower case.
  read_cards(m,
             "TIDE_GATE_BEGIN\n"
             "NUMBER_TIDE_GATE 6\n"
             "NUM_CELL_TIDE_GATE 1 1 1 1 1 1\n"
             "CELLS 1 2 3 4 5 6\n"
             "ORIENTATION 1 1 1 1 1 1\n"
             "METH 1 1 1 1 1 1\n"
             "SCHEDULE_BEGIN\n"
             "  OPERATION_TYPE REGULAR EBB DESIGNATED REGULARLY CLOSED\n"
             "    regular\n"
             "  NUM_CONTROL_ELEMENT 3 0 4 3 0 0\n"
             "  REG_START_TIME 0.0\n"
             "  REG_OPEN_FREQUENCY 12.0\n"
             "  REG_OPEN_DURATION 2.0\n"
             "  ! the designated gate: start times, then durations\n"
             "  DES_START_TIME 5.0 10.0\n"
             "  DES_OPEN_DURATION 1.0 0.5\n"
             "  REG_START_TIME 1.0\n"
             "  REG_OPEN_FREQUENCY 24.0\n"
             "  REG_OPEN_DURATION 6.0\n"
             "SCHEDULE_END\n"
             "TIDE_GATE_END\n");
  EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
  const STRUCT_DEF& s = m.strc;
  // REGULAR and REGULARLY share their first three capitals and both give 1, EBB gives 3,
  // DESIGNATED 2 and CLOSED 4. The lower-case word matches none of the capitals and gets 4 as
  // well, without stopping the run.
  EXPECT_EQ(values(s.MTIDEGATEOPT), (VI{1, 3, 2, 1, 4, 4}));
  // Start pointers are running sums of the counts 3 0 4 3 0 0. A gate without elements repeats the
  // pointer before it, so gate 2 spans 3 to 3 and is empty.
  EXPECT_EQ(values(s.NTIDEGATEOPT), (VI{0, 3, 3, 7, 10, 10, 10}));
  // The first three regular cards fill positions 1 to 3. The designated starts 5 and 10 go to
  // positions 4 and 6 and their durations 1 and 0.5 to 5 and 7, which interleaves the pairs. The
  // next regular card must then continue at position 8, after the whole designated gate.
  EXPECT_EQ(values(s.TIDEGATEOPT), (VF{0.0f, 12.0f, 2.0f, 5.0f, 1.0f, 10.0f, 0.5f, 1.0f, 24.0f, 6.0f}));
}

// The culvert block: defaults at its count, the word rules of "TYPE" and "FLAP_GATE",
// the lower bounds of friction and losses, angles in degrees, cells in pairs; a
// circular barrel without a height is as high as its diameter.
TEST(StructCards, culvert_block_defaults_words_and_bounds) {
  CapturedMessages cap;
  Model m;
  // Ten cell ids make five pairs, so culvert 2 gets cells 3 and 4. Elevations and entry losses are
  // left out on purpose, and two culverts have a height of 0 that only a circular shape can make
  // good.
  read_cards(m,
             "CULVERT_BEGIN\n"
             "NUMBER_CULVERTS 5\n"
             "CELLS 1 2 3 4 5 6 7 8 9 10\n"
             "TYPE CIRCLE CIRCULAR BOX RECTANGLE circle\n"
             "FLAP_GATE ON ONE OFF NO on\n"
             "WIDTH 1.2 1.0 2.0 2.0 2.0\n"
             "HEIGHT 0 0 1.5 1.5 1.5\n"
             "LENGTH 10 10 10 10 10\n"
             "MANNINGS_COEFFICIENT 0 0.03 0.02 0.02 0.02\n"
             "DARCY_FRICTION_FACTOR 0.0005 0.05 0.04 0.04 0.04\n"
             "EXIT_HEAD_LOSSES -0.2 0.8  1 1  1 1  1 1  1 1\n"
             "OUTFLOW_ANGLES 90 0  0 0  0 0  0 0  0 270\n"
             "CULVERT_END\n");
  const STRUCT_DEF& s = m.strc;
  // RECTANGLE and the lower-case circle are both taken as a box, type 2. The last culvert needs
  // the height it is given, because nothing is derived for a box.
  EXPECT_EQ(values(s.ICULVERTTYPE), (VI{1, 1, 2, 2, 2}));
  // ONE counts as on without a warning, whereas NO and the lower-case on are unknown words and
  // leave the flap off.
  EXPECT_EQ(values(s.ICULVERTFLAP), (VI{1, 1, 0, 0, 0}));
  EXPECT_EQ(s.IDCULVERT(2, 1), 3);
  EXPECT_EQ(s.IDCULVERT(2, 2), 4);
  // Culverts 1 and 2 are circular with height 0 and take their widths, 1.2 and 1.0.
  EXPECT_EQ(values(s.CULVERTHEIGHT), (VF{1.2f, 1.0f, 1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(values(s.CULVERTRAD), (VF{0.6f, 0.5f, 1.0f, 1.0f, 1.0f}));
  // A Manning coefficient of 0 is raised to 0.001, and so is the friction factor 0.0005 on the
  // next line. Values above the bound stay as written.
  EXPECT_EQ(values(s.CULVERTMANN), (VF{0.001f, 0.03f, 0.02f, 0.02f, 0.02f}));
  EXPECT_EQ(values(s.CULVERTFRICT), (VF{0.001f, 0.05f, 0.04f, 0.04f, 0.04f}));
  // Losses come in pairs of bay and sea, so the first pair -0.2 0.8 gives a bay loss raised to 0
  // and an unchanged sea loss of 0.8.
  EXPECT_EQ(values(s.CVHEADLOSSBAYEXIT), (VF{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(values(s.CVHEADLOSSSEAEXIT), (VF{0.8f, 1.0f, 1.0f, 1.0f, 1.0f}));
  // Without "ENTRY_HEAD_LOSSES" every culvert keeps 0.5 at both ends.
  EXPECT_EQ(values(s.CVHEADLOSSBAYENTR), (VF{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(values(s.CVHEADLOSSSEAENTR), (VF{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_NEAR(s.ANGLECULVERTBAY(1), 1.5707964f, 1e-7f);
  // The angle 270 degrees is stored as 4.712389 and not turned into -90. Floats are about 4.8e-7
  // apart at this size, hence the wider tolerance.
  EXPECT_NEAR(s.ANGLECULVERTSEA(5), 4.712389f, 1e-6f);
  // Each word that is no shape or switch, and each raising, is warned of once, naming
  // its card (and the culvert of the word).
  expect_in_order(cap.screen(), {"WARNING: Unknown value on card TYPE: RECTANGLE", "(culvert 4)", "Taken as: BOX",
                                 "WARNING: Unknown value on card TYPE: circle", "(culvert 5)",
                                 "WARNING: Unknown value on card FLAP_GATE: NO", "(culvert 4)", "Taken as: OFF",
                                 "WARNING: Unknown value on card FLAP_GATE: on", "(culvert 5)",
                                 "WARNING: Values of MANNINGS_COEFFICIENT below 0.001 are raised to it",
                                 "WARNING: Values of DARCY_FRICTION_FACTOR below 0.001 are raised to it",
                                 "WARNING: Values of EXIT_HEAD_LOSSES below 0 are raised to it"});
  // Two shape words, two flap words and three raised cards make seven, which rules out a further
  // warning that the ordered search above would pass over.
  EXPECT_EQ(count(cap.screen(), "WARNING"), 7) << cap.screen();
}

// "RADIUS" and "WIDTH" each set both; the later card wins. Without "TYPE" a culvert is a box.
TEST(StructCards, culvert_radius_and_width_the_later_card_wins) {
  struct Case {
    const char* cards;
    float radius, width;
  };
  // A radius of 0.5 after a width of 1.2 leaves radius 0.5 and width 1.0; in the opposite order
  // the width leaves radius 0.6. The comparisons are exact, as doubling or halving a float of this
  // size loses nothing.
  for (const Case c : {Case{"WIDTH 1.2\nRADIUS 0.5\n", 0.5f, 1.0f}, Case{"RADIUS 0.5\nWIDTH 1.2\n", 0.6f, 1.2f}}) {
    CapturedMessages cap;
    Model m;
    // Height and length are given because both would otherwise be 0, which stops the run for a box
    // culvert.
    read_cards(m, std::string("CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 2\nHEIGHT 1\nLENGTH 5\n") + c.cards +
                      "CULVERT_END\n");
    EXPECT_EQ(m.strc.CULVERTRAD(1), c.radius) << c.cards;
    EXPECT_EQ(m.strc.CULVERTWIDTH(1), c.width) << c.cards;
    EXPECT_EQ(m.strc.ICULVERTTYPE(1), 2);
  }
}

// The rubble-mound block takes its settings in any order, a constant first as well;
// a culvert block after it leaves the mounds to be built.
TEST(StructCards, rubble_mound_block_settings_survive_a_later_culvert_block) {
  CapturedMessages cap;
  const std::filesystem::path dir = scratch_dir("moundcards");
  // An empty file is enough, because the cards only record file names and dataset paths and read
  // no data from it.
  write_file(dir / "mounds.h5", "");
  Model m;
  // The directory is passed on so that the card file is written beside mounds.h5, where the
  // relative name is looked up. The culvert block with a count of 0 follows to show that it leaves
  // the mound settings as they were.
  read_cards(m,
             "RUBBLE_MOUND_BEGIN\n"
             "  STRUCTURE_POROSITY_CONSTANT 0.4\n"
             "  RUBBLE_MOUND_DATASET mounds.h5 Datasets/mound\n"
             "  ROCK_DIAMETER_DATASET mounds.h5 Datasets/diameter\n"
             "  STRUCTURE_BASE_DEPTH_CONSTANT 3.0\n"
             "  FORCHHEIMER_COEFF_METHOD 2\n"
             "RUBBLE_MOUND_END\n"
             "CULVERT_BEGIN\nNUMBER_CULVERTS 0\nCULVERT_END\n",
             dir);
  const STRUCT_DEF& s = m.strc;
  // The flag marks that a mound block was read, and it has to survive the culvert block.
  EXPECT_EQ(s.IRUBMOUNDBLOCK, 1);
  EXPECT_EQ(s.RUBMOUNDFILE, (dir / "mounds.h5").string());
  EXPECT_EQ(s.RUBMOUNDPATH, "Datasets/mound");
  EXPECT_EQ(s.ROCKDIAMPATH, "Datasets/diameter");
  EXPECT_EQ(s.STRUCTPOROCONST, 0.4f);
  EXPECT_EQ(s.STRUCTBASEDCONST, 3.0f);
  // The method number is kept as a float, like the porosity and base depth constants.
  EXPECT_EQ(s.STRUCTMETHCONST, 2.0f);
  // The rock diameter came from a dataset card, so its constant stays at 0.
  EXPECT_EQ(s.ROCKDIAMCONST, 0.0f);
  EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
}

// An unknown card inside any block is a warning on the screen and in the diagnostic
// file naming the card and the block, and the block reads on; comment lines are no cards.
TEST(StructCards, unknown_card_in_every_block_warns_and_comments_are_passed_over) {
  struct Case {
    const char* block;
    const char* text;
  };
  // NUMBER_TIDE_GATES differs from the real card by its last letter, so it is unknown even in the
  // gate block. The schedule case needs a gate count first, and 0 is enough. The weir case adds a
  // lower-case end card, which has to count as unknown and leave the block open until WEIR_END.
  const Case cases[] = {
      {"TIDE_GATE_BEGIN", "TIDE_GATE_BEGIN\n! note\n# note\nNUMBER_TIDE_GATES 2\nTIDE_GATE_END\n"},
      {"SCHEDULE_BEGIN", "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 0\nSCHEDULE_BEGIN\n! note\nNUMBER_TIDE_GATES 2\n"
                         "# note\nSCHEDULE_END\nTIDE_GATE_END\n"},
      {"WEIR_BEGIN", "WEIR_BEGIN\n! note\nNUMBER_TIDE_GATES 2\n# note\nweir_end\nWEIR_END\n"},
      {"CULVERT_BEGIN", "CULVERT_BEGIN\n! note\nNUMBER_TIDE_GATES 2\n# note\nCULVERT_END\n"},
      {"RUBBLE_MOUND_BEGIN", "RUBBLE_MOUND_BEGIN\n! note\nNUMBER_TIDE_GATES 2\n# note\nRUBBLE_MOUND_END\n"},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    // The extra card behind each block tells a block that closed at its end card from one that
    // read on too far.
    read_cards(m, std::string(c.text) + "AFTER_BLOCK 1\n");
    for (const std::string& out : {cap.screen(), cap.diag_file()}) {
      EXPECT_NE(out.find("WARNING: Card NUMBER_TIDE_GATES"), std::string::npos) << c.block << "\n" << out;
      EXPECT_NE(out.find("in block " + std::string(c.block)), std::string::npos) << c.block << "\n" << out;
      // The prompt for a key would mean that the run had stopped; an unknown card must only warn.
      EXPECT_EQ(out.find("Press any key"), std::string::npos) << c.block;
      EXPECT_EQ(out.find("note"), std::string::npos) << c.block;
      // The block ended at its end card: the next card reaches the card loop.
      EXPECT_NE(out.find("AFTER_BLOCK not found"), std::string::npos) << c.block << "\n" << out;
      // Two reports are expected, the unknown card and AFTER_BLOCK. The weir block has a third for
      // the lower-case weir_end.
      EXPECT_EQ(count(out, " not found"), std::string(c.block) == "WEIR_BEGIN" ? 3 : 2) << c.block << "\n" << out;
    }
  }
}

// Inputs that cannot make a sound structure stop the run with a message naming the
// card or block and the fault.
TEST(StructCards, refusals_name_the_card_and_the_fault) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> texts;
  };
  const std::string gate_head = "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 1\nNUM_CELL_TIDE_GATE 2\n";
  std::string thirty_one = "WEIR_BEGIN\nNUMBER_WEIRS 0\n";
  // With a count of 0 a TYPE card needs no values and can be repeated freely. The count card and
  // 29 TYPE cards use up the 30 allowed, so the thirtieth TYPE stands where the end card was due
  // and is the one named.
  for (int k = 0; k < 30; ++k) thirty_one += "TYPE\n";
  thirty_one += "WEIR_END\n";
  std::string eleven = "RUBBLE_MOUND_BEGIN\n";
  // Eleven settings exceed the ten cards allowed in this block, so its end card comes too late.
  for (int k = 0; k < 11; ++k) eleven += "ROCK_DIAMETER_CONSTANT 0.5\n";
  eleven += "RUBBLE_MOUND_END\n";
  // Counts are checked against the values left in the card file, where an end card still counts as
  // one, so a huge count stops before it sizes an array. The sum of two counts of 2000000000 is
  // 4000000000, which a 32-bit int cannot hold. Defaults matter too: a block culvert without
  // HEIGHT or LENGTH has 0 there and is refused. A radius of 0.5 means a diameter of 1, so a
  // height of 1.5 contradicts it. WEIR 0 defines no weir but still counts as the first definition.
  const Case cases[] = {
      {"line limit of the weir block", thirty_one,
       {"Block WEIR_BEGIN: no end card WEIR_END within its 30 cards", "Card found instead: TYPE"}},
      {"line limit of the rubble-mound block", eleven,
       {"Block RUBBLE_MOUND_BEGIN: no end card RUBBLE_MOUND_END within its 10 cards"}},
      {"per-cell card before its count", "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 1\nCELLS 4\nTIDE_GATE_END\n",
       {"Card CELLS in block TIDE_GATE_BEGIN comes before NUM_CELL_TIDE_GATE"}},
      {"per-gate card before the count", "TIDE_GATE_BEGIN\nORIENTATION 1\nTIDE_GATE_END\n",
       {"Card ORIENTATION in block TIDE_GATE_BEGIN comes before NUMBER_TIDE_GATE"}},
      {"per-culvert card before the count", "CULVERT_BEGIN\nWIDTH 1\nCULVERT_END\n",
       {"Card WIDTH in block CULVERT_BEGIN comes before NUMBER_CULVERTS"}},
      {"list shorter than its count", gate_head + "CELLS 4\nDISTRIBUTION_COEFFICIENT 1 1\nTIDE_GATE_END\n",
       {"Card CELLS in block TIDE_GATE_BEGIN", "the next card DISTRIBUTION_COEFFICIENT follows",
        "Expected 2 values (cell ids), found 1"}},
      {"word list shorter than its count", "CULVERT_BEGIN\nNUMBER_CULVERTS 2\nTYPE BOX\nWIDTH 1 1\nCULVERT_END\n",
       {"Card TYPE in block CULVERT_BEGIN", "the next card WIDTH follows"}},
      {"file ends inside a block", "WEIR_BEGIN\nNUMBER_WEIRS 0\n",
       {"Block WEIR_BEGIN: the card file ends before its end card WEIR_END"}},
      {"cards end inside a block", "CULVERT_BEGIN\nNUMBER_CULVERTS 0\nEND_PARAMETERS\n",
       {"Block CULVERT_BEGIN: the cards end (END_PARAMETERS) before its end card CULVERT_END"}},
      {"file ends inside a record", "TIDE_GATE 1 2\n 4 5\n",
       {"Card TIDE_GATE", "The card file ends inside its values", "Expected 2 values (distribution coefficients)"}},
      {"not a number", gate_head + "CELLS 4 x\nTIDE_GATE_END\n",
       {"Card CELLS in block TIDE_GATE_BEGIN", "Value is not a whole number: x (cell ids)", "At line 4"}},
      {"count beyond the card file", "CULVERT_BEGIN\nNUMBER_CULVERTS 2000000000\nCULVERT_END\n",
       {"Card NUMBER_CULVERTS in block CULVERT_BEGIN", "The number of culverts 2000000000 is more than the 1 values"}},
      {"cell counts beyond the card file",
       "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 2\nNUM_CELL_TIDE_GATE 2000000000 2000000000\nTIDE_GATE_END\n",
       {"The sum of the cell counts 4000000000 is more than the 1 values left in the card file"}},
      {"end position beyond the card file", "TIDE_GATE 1 2000000000\n1 2 3\n",
       {"Card TIDE_GATE", "The last end position 2000000000 is more than the 3 values left in the card file"}},
      {"negative count", "WEIR -1\n", {"Card WEIR", "The number of weirs must not be negative: -1"}},
      {"negative cell count", "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 2\nNUM_CELL_TIDE_GATE 2 -1\nTIDE_GATE_END\n",
       {"Entry 2 of the cell counts is negative: -1"}},
      {"decreasing end positions", "TIDE_GATE 2 3 2 1 2 3 1 1 1 1 1 1 0 0 1 1 1 1 0 0 1\n",
       {"Card TIDE_GATE", "End position 2 (2) lies below the one before it (3)"}},
      {"orientation outside 1 to 4", "WEIR 1 1 5 1.0 5 1 1 1 0 1\n",
       {"Card WEIR", "Weir 1: orientation 5 is not 1 (north), 2 (east), 3 (south) or 4 (west)"}},
      {"METH missing", gate_head + "CELLS 4 5\nORIENTATION 1\nTIDE_GATE_END\n",
       {"Block TIDE_GATE_BEGIN: card METH is missing"}},
      {"regular schedule with two elements",
       "TIDE_GATE 1 1 4 1 1 1 1 0 0 1\nTIDE_GATE_OPERATION_SCHEDULE 1 2 0 12\n",
       {"Card TIDE_GATE_OPERATION_SCHEDULE", "Tide gate 1: a regular schedule needs 3 control elements"}},
      {"regular schedule without a period",
       "TIDE_GATE 1 1 4 1 1 1 1 0 0 1\nTIDE_GATE_OPERATION_SCHEDULE 1 3 0 0 2\n",
       {"Tide gate 1: the opening period 0 hrs is not above 0"}},
      {"designated schedule with an odd count",
       "TIDE_GATE 1 1 4 1 1 1 1 0 0 1\nTIDE_GATE_OPERATION_SCHEDULE 2 5 5 1 10 0.5 20\n",
       {"Tide gate 1: designated openings need pairs of start time and duration"}},
      {"schedule card before the gates", "TIDE_GATE_OPERATION_SCHEDULE 4 0\n",
       {"Card TIDE_GATE_OPERATION_SCHEDULE comes before the tide gates it schedules"}},
      {"schedule block before the gate count", "TIDE_GATE_BEGIN\nSCHEDULE_BEGIN\nSCHEDULE_END\nTIDE_GATE_END\n",
       {"Card SCHEDULE_BEGIN in block TIDE_GATE_BEGIN comes before NUMBER_TIDE_GATE"}},
      {"control element beyond the declared ones",
       gate_head + "SCHEDULE_BEGIN\nNUM_CONTROL_ELEMENT 0\nREG_START_TIME 1\nSCHEDULE_END\n",
       {"Card REG_START_TIME in block SCHEDULE_BEGIN", "Writes beyond the 0 control elements"}},
      {"control element before the count", gate_head + "SCHEDULE_BEGIN\nREG_START_TIME 1\nSCHEDULE_END\n",
       {"Card REG_START_TIME in block SCHEDULE_BEGIN comes before NUM_CONTROL_ELEMENT"}},
      {"durations before start times",
       gate_head + "SCHEDULE_BEGIN\nNUM_CONTROL_ELEMENT 2\nDES_OPEN_DURATION 1\nSCHEDULE_END\n",
       {"Card DES_OPEN_DURATION in block SCHEDULE_BEGIN", "No start times (DES_START_TIME) come before it"}},
      {"control elements left out",
       gate_head + "SCHEDULE_BEGIN\nOPERATION_TYPE REG\nNUM_CONTROL_ELEMENT 3\nREG_START_TIME 1\nSCHEDULE_END\n",
       {"Block SCHEDULE_BEGIN: 3 control elements declared, 1 given"}},
      {"culvert width 0", "CULVERT 1 1 2 2 0 0.0 1.0 -1 -1 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n",
       {"Card CULVERT", "Culvert 1: width 0 is not above 0"}},
      {"culvert shape neither circle nor box",
       "CULVERT 2 1 2 2 0 1.0 1.0 -1 -1 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n 3 4 3 0 1.0 1.0 -1 -1 10 0.5 0.5 0.5 0.5 0.04"
       " 0.02 0 0\n",
       {"Card CULVERT", "Culvert 2: barrel shape 3 is not 1 (circular) or 2 (box)", "At line 2"}},
      {"box culvert height 0", "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nWIDTH 1\nLENGTH 5\nCULVERT_END\n",
       {"Block CULVERT_BEGIN", "Culvert 1: height 0 is not above 0"}},
      {"culvert length 0", "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nWIDTH 1\nHEIGHT 1\nCULVERT_END\n",
       {"Culvert 1: length 0 is not above 0"}},
      {"circular culvert higher than wide",
       "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nTYPE CIRCULAR\nRADIUS 0.5\nHEIGHT 1.5\nLENGTH 5\nCULVERT_END\n",
       {"Culvert 1 is circular: its height 1.5 differs from its diameter 1"}},
      {"mound diameter 0", "RUBBLE_MOUND 1 1 4 0.0 0.4 1\n", {"Card RUBBLE_MOUND", "Rubble mound 1: rock diameter 0"}},
      {"mound porosity above 1", "RUBBLE_MOUND 1 1 4 0.5 1.5 1\n",
       {"Rubble mound 1: porosity 1.5 is not above 0 and at most 1"}},
      {"mound method 5", "RUBBLE_MOUND 1 1 4 0.5 0.4 5\n", {"Rubble mound 1: Forchheimer method 5 is not 1, 2, 3 or 4"}},
      {"weirs defined twice", "WEIR 0\nWEIR_BEGIN\nWEIR_END\n", {"Weirs are defined twice", "First by WEIR, again by WEIR_BEGIN"}},
      {"flat and block rubble mounds", "RUBBLE_MOUND 1 1 4 0.5 0.4 1\nRUBBLE_MOUND_BEGIN\nRUBBLE_MOUND_END\n",
       {"Rubble mounds are defined twice", "First by RUBBLE_MOUND, again by RUBBLE_MOUND_BEGIN"}},
      {"gate count given twice", "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 1\nNUMBER_TIDE_GATE 1\nTIDE_GATE_END\n",
       {"Card NUMBER_TIDE_GATE in block TIDE_GATE_BEGIN", "Given twice"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new model, since a structure kept from an earlier case would set off the
    // refusal of double definitions. The flow defaults supply what the rubble-mound cases need.
    Model m;
    FLOW_DEFAULT(m);
    // The name of the case is passed on so that a failure tells which row of the table it belongs
    // to.
    expect_stop([&] { read_cards(m, c.text); }, c.texts, c.what);
  }
}
