// Derivative cards and defaults: scheme words and their aliases, the inverse-distance
// power, limiter names, and the refusal of words the model cannot build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derivatives/derivatives.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// Offers one card line to the derivative reader; false when it is not a derivative card.
bool read_card(Model& m, const std::string& line) { return offer_card_line(m, line, DER_CARDS); }

// The first line of the error a card stops the run with, or "" when it is accepted.
std::string card_error(Model& m, const std::string& line) {
  // The capture has to be in place before the card is read. What comes back is the whole captured
  // screen text, so callers search it for a message instead of comparing it; exceptions other than
  // RunStop pass through.
  CapturedMessages cap;
  try {
    read_card(m, line);
  } catch (const RunStop&) {
    return cap.screen();
  }
  return "";
}

}  // namespace

TEST(DerCards, defaults_are_reconstruction_green_gauss_power_one_no_limiter) {
  Model m;
  // All three start away from their defaults, so a field that DER_DEFAULT failed to set would show
  // up.
  m.der.IDER = 7;
  m.der.IPOW = 0;
  m.der.ILIM = 5;
  DER_DEFAULT(m);
  EXPECT_EQ(m.der.IDER, 2);
  EXPECT_EQ(m.der.IPOW, 1);
  EXPECT_EQ(m.der.ILIM, 0);
}

TEST(DerCards, every_scheme_card_and_word_sets_its_code) {
  const std::vector<std::string> cards = {"SPATIAL_DERIVATIVE_METHOD", "SPATIAL_DERIVATIVE_SCHEME", "SPATIAL_DERIVATIVE",
                                          "SPATIAL_DERIVATIVES"};
  const std::vector<std::pair<std::string, int>> words = {{"CBGG", 1},
                                                          {"CELL-BASED_GREEN-GAUSS", 1},
                                                          {"CELL_BASED_GREEN_GAUSS", 1},
                                                          {"CBGGCR", 2},
                                                          {"CELL-BASED_GREEN-GAUSS_CELL-RECON", 2},
                                                          {"CBWLSFS", 6},
                                                          {"CELL-BASED_WEIGHTED-LEAST-SQUARES", 6},
                                                          {"CBFD", 8},
                                                          {"CELL-BASED_FINITE-DIFFERENCE", 8}};
  // Each of the 4 card names is tried with each of the 9 words, 36 pairs in all, on a fresh model
  // so that no result carries over.
  for (const auto& card : cards)
    for (const auto& [word, code] : words) {
      Model m;
      DER_DEFAULT(m);
      // Code 0 is not expected for any word. Without this reset the CBGGCR words would pass even
      // if the card did nothing, because their code 2 is also the default.
      m.der.IDER = 0;
      EXPECT_TRUE(read_card(m, card + " " + word));
      EXPECT_EQ(m.der.IDER, code) << card << " " << word;
    }
}

TEST(DerCards, a_later_card_overrides_an_earlier_one) {
  Model m;
  DER_DEFAULT(m);
  // This card alone would leave code 8; the next one has to replace it with 6.
  read_card(m, "SPATIAL_DERIVATIVE CBFD");
  read_card(m, "SPATIAL_DERIVATIVE CBWLSFS");
  EXPECT_EQ(m.der.IDER, 6);
}

TEST(DerCards, schemes_without_a_builder_and_unknown_words_stop_at_the_card) {
  // Names the table knows but no operator is built for, a wrong case, and nonsense.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SPATIAL_DERIVATIVE_METHOD CBWLSNS", "Spatial derivative scheme not available: CBWLSNS"},
      {"SPATIAL_DERIVATIVE CBGGFR", "Spatial derivative scheme not available: CBGGFR"},
      {"SPATIAL_DERIVATIVE CELL-BASED_GREEN-GAUSS_LINEAR", "Spatial derivative scheme not available"},
      {"SPATIAL_DERIVATIVE NODE-BASED_GREEN-GAUSS", "Spatial derivative scheme not available"},
      {"SPATIAL_DERIVATIVE_SCHEME cbgg", "ERROR: Invalid spatial derivative method or scheme"},
      {"SPATIAL_DERIVATIVES HYBRID", "ERROR: Invalid spatial derivative method or scheme"},
      {"SPATIAL_DERIVATIVES", "Invalid Card Specification"},
  };
  for (const auto& [line, message] : cases) {
    Model m;
    DER_DEFAULT(m);
    const std::string err = card_error(m, line);
    EXPECT_NE(err.find(message), std::string::npos) << line << "\n" << err;
    // A refused card must leave the default scheme 2 in place, not a half-applied code.
    EXPECT_EQ(m.der.IDER, 2) << line;
  }
}

TEST(DerCards, inverse_distance_power_is_clamped_to_zero_through_two_with_a_warning) {
  // The list holds both limits, which pass unchanged, and a value outside each of them: -3 is
  // raised to 0 and 7 is lowered to 2.
  const std::vector<std::pair<std::string, int>> cases = {{"-3", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"7", 2}};
  for (const auto& [value, power] : cases) {
    CapturedMessages cap;
    Model m;
    DER_DEFAULT(m);
    EXPECT_TRUE(read_card(m, "INVERSE_DISTANCE_POWER " + value));
    EXPECT_EQ(m.der.IPOW, power) << value;
    // The flag records that the card was given, and it is set for clamped values as well.
    EXPECT_TRUE(m.der.IPOW_CARD);
    // The warning counts only if the captured text also names the card, so an unrelated warning
    // does not satisfy the check.
    const bool warned = cap.screen().find("WARNING: ") != std::string::npos &&
                        cap.screen().find("INVERSE_DISTANCE_POWER") != std::string::npos;
    EXPECT_EQ(warned, value == "-3" || value == "7") << value << "\n" << cap.screen();
  }
  Model m;
  DER_DEFAULT(m);
  // A fraction is not clamped or rounded: 1.5 stops the run as a malformed card, and the power
  // keeps its default 1.
  EXPECT_NE(card_error(m, "INVERSE_DISTANCE_POWER 1.5").find("Invalid Card Specification"), std::string::npos);
  EXPECT_EQ(m.der.IPOW, 1);
}

TEST(DerCards, limiter_names_set_their_codes_and_unknown_names_stop) {
  // The position in this list is the expected code, from NONE = 0 through MUSCL = 4 to LCDV = 8,
  // so the order of the names is part of the test.
  const std::vector<std::string> names = {"NONE", "MINMOD", "VAN_LEER", "VAN_ALBADA", "MUSCL",
                                          "BJ",   "BJV",    "LCD",      "LCDV"};
  for (int code = 0; code < static_cast<int>(names.size()); ++code) {
    Model m;
    DER_DEFAULT(m);
    // 99 is no limiter's code, so even NONE, whose code 0 is the default, has to be written by the
    // card.
    m.der.ILIM = 99;
    EXPECT_TRUE(read_card(m, "SLOPE_LIMITER " + names[code]));
    EXPECT_EQ(m.der.ILIM, code) << names[code];
  }
  for (const std::string bad : {"SLOPE_LIMITER SUPERBEE", "SLOPE_LIMITER minmod"}) {
    Model m;
    DER_DEFAULT(m);
    // Starting from a value other than the default shows that a refused name neither changes the
    // limiter nor resets it.
    m.der.ILIM = 3;
    const std::string err = card_error(m, bad);
    EXPECT_NE(err.find("ERROR: Invalid slope limiter"), std::string::npos) << bad;
    EXPECT_EQ(m.der.ILIM, 3);
  }
}

TEST(DerCards, other_cards_are_not_claimed) {
  Model m;
  DER_DEFAULT(m);
  EXPECT_FALSE(read_card(m, "GRID_FILE grid.cart"));
  // The extra S makes this a different card: matching has to use the whole word, not a known name
  // at its start.
  EXPECT_FALSE(read_card(m, "SLOPE_LIMITERS MINMOD"));
}
