// Solution-scheme card.
#include "flow/flow_scheme.h"

#include "main/model.h"
#include "utilities/diag_lib.h"
#include "utilities/free_format.h"

bool FLOW_SCHEME_CARDS(Model& m, CardStream& cards) {
  if (cards.CARDNAME != "SOLUTION_SCHEME") return false;
  cards.backspace();
  std::string line;
  cards.read_line(line);
  FreeReader rd(line);
  std::string keyword, value;
  if (!rd.read(keyword) || !rd.read(value) || value.empty()) {
    DIAG_PRINT_WARNING("Could not read value of card: " + cards.CARDNAME, "  Card ignored");
    return true;
  }
  const std::string code = value.substr(0, 3);
  if (code == "IMP") m.tav.nfsch = 0;
  if (code == "EXP") m.tav.nfsch = 1;
  if (code == "SEM") m.tav.nfsch = 2;
  return true;
}
