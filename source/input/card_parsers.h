// Parsers of card values: each steps the card stream back to the line of the current
// card and reads its values again from that line alone. A value missing from the line
// is never taken from the next one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/card_stream.h"

// A number with an optional unit, converted to the component's internal unit. A bare
// number (or one followed by a "!" or "#" comment) is in `defunit`; a two-word unit
// ("deg C", "cu m/s") is the third and fourth token. A missing or unreadable number,
// and -9999 without a unit, stop the run with "Invalid Card Specification: ".
// Status is 0 on return.
void CARD_SCALAR(CardStream& cards, std::string_view defunit, std::string_view intunit, float& value, int& status);

// "ON"/"OFF" switch. Status 0 on success, -1 when the line holds no value (warning,
// the switch keeps its value), -2 when the value is neither ON nor OFF (warning).
void CARD_BOOLEAN(CardStream& cards, bool& flag, int& status);

// A dataset: a file and a path inside it. A token without an extension is a path in
// `deffile`; a file with extension "h5" takes the path from the next token (`path`
// keeps the caller's default when none is given); other files have no path. A file
// not found as given is looked for in the card file's directory `dir`.
void CARD_DATASET(CardStream& cards, const std::string& deffile, const std::string& dir, std::string& file,
                  std::string& path);

// A calendar date and time of day written after the keyword as YYYY-MM-DD HH:MM:SS.
void CARD_DATETIME(CardStream& cards, int& year, int& month, int& day, int& hour, int& minute, int& second);

// A boundary-id file and the id of one boundary string in it: "h5" files name the
// string by a dataset path ending in "#n" or "(n)", "2dm" and "bid" files by the id.
void CARD_BID(CardStream& cards, const std::string& dir, std::string& file, std::string& path, int& id);

// The keyword of a card record as the card loop reads it: the first token of the
// line; false for a blank record.
bool card_keyword(std::string_view line, std::string& word);

// The values of the current card as words, read again from its own line: at least
// `nvalues` of them, else the run stops with "Invalid Card Specification: ".
std::vector<std::string> card_words(CardStream& cards, std::size_t nvalues);

// A file named on a card: the name as given when that file exists, otherwise, for a
// relative name, the name in the card file's directory `dir`.
std::string resolve_card_file(const std::string& dir, const std::string& name);
