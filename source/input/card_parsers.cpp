// Card value parsers.
#include "input/card_parsers.h"

#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"

void CARD_BOOLEAN(CardStream& cards, bool& flag, int& status) {
  status = 0;
  cards.backspace();
  std::string line;
  cards.read_line(line);
  FreeReader rd(line);
  std::string keyword, value;
  // A card takes its value from its own line only.
  if (!rd.read(keyword) || !rd.read(value)) {
    status = -1;
    DIAG_PRINT_WARNING("Could not read TAV-Flow Control file card: ", keyword.empty() ? cards.CARDNAME : keyword);
    value.clear();
  }
  UPPERCASE(value);
  if (value.compare(0, 2, "ON") == 0) {
    flag = true;
  } else if (value.compare(0, 3, "OFF") == 0) {
    flag = false;
  } else {
    status = -2;
    DIAG_PRINT_WARNING("Invalid value for card: ", keyword.empty() ? cards.CARDNAME : keyword,
                       "  Value must be either ON or OFF");
  }
}
