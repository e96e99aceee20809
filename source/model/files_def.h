// The files of a run: every file it writes, as each writer's set-up names it, and the
// writes of the set-up held until every file of the run is known.
//
// A run's set-up checks, before it writes anything, that no file it writes is another
// output of it (unless the two are parts of one file by design, such as the groups of
// the common solution file) or a file it reads; and every input is checked before any
// output is touched. The writers' set-ups name their files here and hand over what
// they would write at set-up (the start of a file, the deletion of an earlier run's
// file, the records a continued run keeps); all of it is done once the run's files are
// started, in the order it was handed over. A Model built for a test writes at once.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Model;

struct RUN_FILE {
  RUN_FILE() = default;
  RUN_FILE(std::string name, std::string use, std::vector<std::string> cards = {}, std::string where = "",
           std::string share = "")
      : NAME(std::move(name)),
        USE(std::move(use)),
        CARDS(std::move(cards)),
        WHERE(std::move(where)),
        SHARE(std::move(share)) {}
  std::string NAME;                // as the run opens it
  std::string USE;                 // what the file is to the run ("hot start file")
  std::vector<std::string> CARDS;  // the cards that name it or ask for it
  std::string WHERE;               // where it is named when no card names it ("line 4 of beach.sim")
  std::string SHARE;               // outputs of one share may be one file (parts of one PRYL file)
};

struct FILES_DEF {
  std::vector<RUN_FILE> WRITTEN;                      // the run's outputs, in the order their set-ups named them
  bool HOLDING = false;                               // the set-up of a run of the program: writes wait for the start
  bool STARTED = false;                               // the run's files are started: writes are done at once
  std::vector<std::function<void(Model&)>> AT_START;  // the set-up's writes, in order
};
