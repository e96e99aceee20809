// The files of a run (model/files_def.h): every output named by its writer's set-up,
// every input the components' cards name, and the writes the set-up holds.
//
// A file is one file by what it stands for on the disk (FILE_IDENTITY: device and inode
// where it exists, a link being its target; the normalised absolute path where it does
// not yet). An output that is an input of the run, or that is another output of it (but
// for outputs of one share, parts of one file by design), stops the run at set-up
// naming both uses with the card and line of each, before the run has written anything:
// the set-up of a run of the program holds its diagnostic file and every write of the
// set-up until RUN_FILES_START, which comes after the last check of the set-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/files_def.h"

struct Model;

// An output of the run: its name, what it is to the run, the cards that name it or ask
// for it (the line of the card that names it, else of the last of them, is told), where
// it is named when no card names it, and the share of the outputs that may be one file.
void RUN_FILE_WRITTEN(Model& m, const std::string& name, const std::string& use,
                      const std::vector<std::string>& cards = {}, const std::string& share = "",
                      const std::string& where = "");

// The inputs of the run that exist, each with what it is to the run.
std::vector<RUN_FILE> RUN_FILE_INPUTS(const Model& m);

// True while the set-up of a run of the program holds its writes.
bool RUN_FILES_HELD(const Model& m);
// Does `write` at once, or, while the set-up holds its writes, once the run's files are
// started (in the order the writes were handed over).
void RUN_FILES_AT_START(Model& m, std::function<void(Model&)> write);
// The program's run: from here on its set-up holds its writes and its diagnostic file.
void RUN_FILES_HOLD(Model& m);

// Stops the run when the file `name` is an input of the run or another output of it
// than one of the share `share`, naming both uses. The set-up's checks of the files
// they find call it before they refuse a file for what it holds.
void RUN_FILES_CHECK_FILE(const Model& m, const std::string& name);
// The error of an output that is an input of the run: the file, both uses and how to go
// on.
[[noreturn]] void RUN_FILE_INPUT_ERROR(const Model& m, const std::string& name);

// Checks every file of the run, then writes the diagnostic file's held lines and does
// the set-up's held writes; from here on every write is done at once. Once only.
void RUN_FILES_START(Model& m);
// The set-up stopped before the run's files were started: the held lines of the
// diagnostic file go to the diagnostic files that are the run's to write (a file that
// is an input or another output of the run is left as it is, its lines going to the
// first diagnostic file that is the run's, or, where none is, to standard error), the
// held writes are dropped.
void RUN_FILES_STOPPED(Model& m);
