// Messages to the screen and the diagnostic file.
//
// Every block of lines is written first to the screen and then, identically, to the
// diagnostic file ("TAV_DIAG.txt" beside the card file unless DIAGNOSTIC_FILE names
// another). The screen stream and the diagnostic file name are the one process-wide
// state of the model (the message sink); everything else lives in the Model.
// DIAG_PRINT_ERROR writes its block and ends the run through RunStop, which the
// program entry turns into exit status 1.
#pragma once

#include <array>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct DIAG_DEF {
  bool DEBUGMODE = false;  // extra checks and debug output of other components
  int DIAGLEVEL = 0;       // read from DIAGNOSTIC_LEVEL; kept, no behaviour depends on it
  // Shared scratch buffers for composing message lines.
  std::string MSG, MSG2, MSG3, MSG4, MSG5, MSG6, MSG7, MSG8;
};

// The process-wide message sink. DIAGFILE and DIAGUNIT of the diagnostic block live
// here because every writer of every component reaches them.
struct MessageSink {
  std::string DIAGFILE;            // blank: no diagnostic file yet, screen only
  int DIAGUNIT = 0;                // 9 once the command line has named the file
  std::ostream* screen = nullptr;  // standard output unless redirected (tests)
  std::ofstream held;              // the diagnostic file while a writer holds it open
  int hold_depth = 0;
  bool open_failure_reported = false;
  bool write_failure_reported = false;
  // While the run's set-up has not yet found its files to be its own to write, the
  // lines of the diagnostic file are held here, each block with the file it goes to
  // (and whether that file is begun anew), and written once the files are known.
  struct HeldBlock {
    std::string file;
    bool anew = false;
    std::vector<std::string> lines;
  };
  bool holding = false;
  std::vector<HeldBlock> held_blocks;
};

MessageSink& diag_sink();

// Thrown by DIAG_PRINT_ERROR and every other stop of the run after its message has
// been written; caught only by the program entry, which exits with `status`.
class RunStop : public std::runtime_error {
 public:
  explicit RunStop(const std::string& first_line, int status = 1)
      : std::runtime_error(first_line), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Lines of a block without their trailing blanks.
std::string diag_trim_line(std::string_view line);

// Writes one block to the screen and then to the diagnostic file.
void diag_write_block(const std::vector<std::string>& lines);
// Writes lines to the screen only, or to the diagnostic file only.
void diag_write_screen(const std::vector<std::string>& lines);
void diag_write_file(const std::vector<std::string>& lines);
// Writes one line to both destinations (settings summaries, progress lines).
void diag_write_line(std::string_view line);

// A settings summary or another long writer holds the diagnostic file open; messages
// given meanwhile land between its lines and leave the file open.
class DiagFileHold {
 public:
  DiagFileHold();
  ~DiagFileHold();
  DiagFileHold(const DiagFileHold&) = delete;
  DiagFileHold& operator=(const DiagFileHold&) = delete;
};

// Truncates the diagnostic file (the start-up banner begins a run's file anew).
void diag_start_file();

// From here on the lines of the diagnostic file are held (the screen still takes them
// at once) until diag_release_file: a run's set-up writes nothing before it knows that
// no file it writes is another of its files or one it reads.
void diag_hold_file();
// The diagnostic files the held lines go to, in the order they were first named.
std::vector<std::string> diag_held_files();
// True when `file` is missing or empty, or begins (its first line that is not blank) as
// the held lines of the file begun anew (the start-up banner) begin: a diagnostic file
// of this model, which the run's file replaces.
bool diag_file_is_diagnostic(const std::string& file);
// Writes the held lines, each block into `target` of its file, and ends the holding. A
// block whose target is "" goes to standard error, after a line naming its file: the
// lines a run held are never lost, and no file it may not write is touched.
void diag_release_file(const std::function<std::string(const std::string&)>& target);

void diag_print_message_lines(std::initializer_list<std::string_view> lines);
void diag_print_warning_lines(std::initializer_list<std::string_view> lines);
[[noreturn]] void diag_print_error_lines(std::initializer_list<std::string_view> lines);
// An error block of any length (a list of faulty items), written as DIAG_PRINT_ERROR
// writes its lines, and the end of the run.
[[noreturn]] void diag_print_error_block(const std::vector<std::string>& lines);
// Ends the run after an error block: the key prompt and wait only when standard input
// is a terminal, then RunStop.
[[noreturn]] void diag_stop_run(const std::string& what);
// The same with a prompt of the caller's own.
[[noreturn]] void diag_stop_run(const std::string& what, std::string_view prompt);

template <class... L>
void DIAG_PRINT_MESSAGE(const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "DIAG_PRINT_MESSAGE takes one to eight lines");
  diag_print_message_lines({std::string_view(lines)...});
}
template <class... L>
void DIAG_PRINT_WARNING(const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "DIAG_PRINT_WARNING takes one to eight lines");
  diag_print_warning_lines({std::string_view(lines)...});
}
template <class... L>
[[noreturn]] void DIAG_PRINT_ERROR(const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 9, "DIAG_PRINT_ERROR takes one to nine lines");
  diag_print_error_lines({std::string_view(lines)...});
}

