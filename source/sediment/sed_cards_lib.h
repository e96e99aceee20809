// Pieces the sediment card reader and its block readers share: word look-up in the
// option tables, the values of list cards, and the percentile-dataset cards.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// Position of `word` in table[first..last]: by its first `nchar` characters (both sides
// blank-padded to that length) or, with nchar 0, the whole word (trailing blanks
// ignored); case counts. `none` when no entry matches.
int sed_table_position(const char* const* table, int first, int last, const std::string& word, int nchar, int none);

// sed_table_position for the value word of the current card: a word that matches no
// entry is warned of, naming the card, its line (and block), the table's words and the
// setting the run goes on with (table[none] when `none` lies in first..last).
int sed_card_choice(CardStream& cards, const char* const* table, int first, int last, const std::string& word,
                    int nchar, int none, const std::string& block = "");

// True when `word` begins with `lead` (case counts).
bool sed_word_begins(const std::string& word, const char* lead);

// The first value word of the current card; the run stops naming the card (and the
// block, when `block` is not empty) when there is none.
std::string sed_card_word(CardStream& cards, const std::string& block = "");

// The count that opens a list card and `n` following numbers, all from the card's own
// line. The count must lie in [lo, hi] and the numbers must be there and finite, else
// the run stops naming the card (and the block).
int sed_card_count(CardStream& cards, int lo, int hi, const std::string& block = "");
std::vector<float> sed_card_list(CardStream& cards, int n, const std::string& block = "");

// The two words after the keyword: a file and a dataset path, as written. With
// `blank_file` a quoted blank file name ("") is taken as given.
void sed_card_file_path(CardStream& cards, std::string& file, std::string& path, bool blank_file = false);

// The percentile of a percentile-dataset card name "Dnn_DATASET" (-1 when the name is
// not of that form): nn as written.
int sed_percentile_of_card(const std::string& card);
// The percentile a path ends in (its last two characters as digits), -1 otherwise.
int sed_percentile_of_path(const std::string& path);
// Position of percentile p in IPER (1..13); a percentile not among them stops the run
// naming the card and the accepted percentiles.
int sed_percentile_position(const Model& m, CardStream& cards, int p);

// The run stops: "Invalid Card Specification: " with the card's line, the reason and
// where the card stands (and its block).
[[noreturn]] void sed_card_error(CardStream& cards, const std::string& why, const std::string& block = "");

// A grain diameter (mm) of the current card: above 0 and at most SED_MAX_DIAMETER_MM,
// else the run stops naming the card (and the block); `what` names the value.
void sed_card_check_diameter(CardStream& cards, float d, const std::string& what, const std::string& block = "");

// The size-class fractions of a card: none negative or above 100 (fractions, or
// percentages, of the bed), not all 0. Fractions that do not sum to 1 are normalised
// with a warning naming the card. Returns the normalised fractions.
std::vector<float> sed_card_fractions(CardStream& cards, const std::vector<float>& v, const std::string& block = "");

// The largest grain of a size class: a boulder of 1 m, beyond which no fall velocity or
// threshold formula of the model holds.
inline constexpr float SED_MAX_DIAMETER_MM = 1000.0f;

// Counts of classes and layers the cards may ask for: the dataset names and the
// balance lines number them with two digits.
inline constexpr int SED_MAX_CLASSES = 99;
inline constexpr int SED_MAX_LAYERS = 99;
