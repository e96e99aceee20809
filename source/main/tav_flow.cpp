// Set-up of a flow run from the card file.
#include "main/tav_flow.h"

#include "flow/flow_scheme.h"
#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "main/banners.h"
#include "main/ignr_cards.h"
#include "main/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr int MAX_CARD_RECORDS = 1000;

void screen_note(const std::string& text) { diag_write_screen({(ListDirected() << text).str()}); }

// Version of the card file: the number on the first "TAV_VERSION" card, 0 without one.
void read_input_version(Model& m) {
  m.tav.INPUTVERSION = 0.0f;
  CardStream cards;
  if (!cards.open(m.tav.FLOWFILE)) return;
  std::string line, word;
  for (int taken = 0; taken < MAX_CARD_RECORDS && cards.read_line(line);) {
    if (!card_keyword(line, word)) continue;
    ++taken;
    if (word.compare(0, 11, "TAV_VERSION") != 0) continue;
    FreeReader rd(line);
    rd.skip();
    float v = 0.0f;
    if (rd.read(v)) m.tav.INPUTVERSION = v;
    return;
  }
}

}  // namespace

void TAV_FLOW(Model& m) {
  read_input_version(m);
  screen_note("Setting Module Defaults");
  GEO_DEFAULT(m);
  DIAG_DEFAULT(m);

  std::string dir, name, ext;
  FILEPARTS(m.tav.FLOWFILE, dir, name, ext);
  screen_note("Reading TAV-Flow Card File: " + rtrim(name) + "." + rtrim(ext));
  CardStream cards;
  if (!cards.open(m.tav.FLOWFILE)) DIAG_PRINT_ERROR("Could not find file: ", m.tav.FLOWFILE);
  std::string line, word;
  for (int taken = 0; taken < MAX_CARD_RECORDS && cards.read_line(line);) {
    if (!card_keyword(line, word)) continue;
    ++taken;
    if (word.compare(0, 14, "END_PARAMETERS") == 0) break;
    if (word[0] == '!' || word[0] == '#' || word[0] == '*') continue;
    cards.CARDNAME = word;
    if (IGNR_CARDS(m, cards) || GEO_CARDS(m, cards) || FLOW_SCHEME_CARDS(m, cards) || DIAG_CARDS(m, cards))
      continue;
    diag_write_block({rtrim(word) + " not found"});
  }

  TAV_PRINT(m);
  DIAG_PRINT(m);
}
