// Run of the model from the command line.
//
// For now the run names its diagnostic file beside the card file, reads the card
// file's diagnostic cards and writes the diagnostic settings; the components join the
// card loop as they are built.
#include "main/tav_main.h"

#include <string>

#include "input/card_stream.h"
#include "main/model.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

int tav_main(int argc, char** argv) {
  Model m;
  if (argc < 2) {
    diag_write_screen({" Usage: tav <case>.tavcards"});
    return 1;
  }
  const std::string cardfile = argv[1];
  std::string ext;
  FILEPARTS(cardfile, m.tav.FLOWPATH, m.tav.CASENAME, ext);
  m.tav.FLOWFILE = cardfile;
  m.tav.FLOWFLAG = true;
  MessageSink& sink = diag_sink();
  sink.DIAGUNIT = 9;
  sink.DIAGFILE = m.tav.FLOWPATH + "TAV_DIAG.txt";
  diag_start_file();
  diag_write_block({(ListDirected() << "TAV version" << fmt_f(m.tav.VERSION, 4, 1) + "." + fmt_i0(m.tav.REVISION)).str()});

  CardStream cards;
  if (!cards.open(cardfile)) DIAG_PRINT_ERROR("Could not find file: ", "  " + cardfile);
  DIAG_DEFAULT(m);
  std::string line;
  while (cards.read_line(line)) {
    FreeReader rd(line);
    std::string key;
    if (!rd.read(key) || key.empty()) continue;
    if (key[0] == '!' || key[0] == '#' || key[0] == '*') continue;
    if (key.rfind("END_PARAMETERS", 0) == 0) break;
    cards.CARDNAME = key;
    DIAG_CARDS(m, cards);
  }
  DIAG_PRINT(m);
  return 0;
}
