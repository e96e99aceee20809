// Diagnostics cards: debug mode, diagnostic file and level.
#include "input/diag_cards.h"

#include <string>

#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"

void DIAG_DEFAULT(Model& m) {
  m.diag.DEBUGMODE = false;
  m.diag.MSG.clear();
  m.diag.MSG2.clear();
  m.diag.MSG3.clear();
  m.diag.MSG4.clear();
  m.diag.MSG5.clear();
  m.diag.MSG6.clear();
  m.diag.MSG7.clear();
  m.diag.MSG8.clear();
}

bool DIAG_CARDS(Model& m, CardStream& cards) {
  const std::string& card = cards.CARDNAME;
  if (card == "DEBUG_MODE" || card == "DIAGNOSTIC_MODE") {
    int status = 0;
    CARD_BOOLEAN(cards, m.diag.DEBUGMODE, status);
    return true;
  }
  if (card == "DIAGNOSTIC_FILE" || card == "DIAGNOSTIC_LEVEL") {
    cards.backspace();
    std::string line;
    cards.read_line(line);
    FreeReader rd(line);
    rd.skip();
    bool ok = false;
    if (card == "DIAGNOSTIC_FILE") {
      std::string name;
      ok = rd.read(name) && !name.empty();
      // As written: relative to the working directory. The set-up of the run checks it
      // with every other file of the run before it writes a line into it.
      if (ok) diag_sink().DIAGFILE = name;
    } else {
      int level = m.diag.DIAGLEVEL;
      ok = rd.read(level);
      if (ok) m.diag.DIAGLEVEL = level;
    }
    if (!ok) DIAG_PRINT_WARNING("Could not read value of card: " + card, "  Card ignored");
    return true;
  }
  return false;
}

void DIAG_PRINT(Model& m) {
  DiagFileHold hold;
  if (m.diag.DEBUGMODE) diag_write_block({"", "Debug Mode:                     ON"});
}
