// Messages, warnings and errors on the screen and in the diagnostic file.
#include "utilities/diag_lib.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "utilities/fileparts.h"

MessageSink& diag_sink() {
  static MessageSink sink;
  return sink;
}

namespace {

std::ostream& screen() {
  MessageSink& s = diag_sink();
  return s.screen ? *s.screen : std::cout;
}

// A diagnostic file that stops taking lines (a full disk) is said once on the screen,
// which keeps every line: the run goes on, and the file lacks what follows.
void check_written(MessageSink& s, const std::ostream& f) {
  if (f || s.write_failure_reported) return;
  s.write_failure_reported = true;
  screen() << " Diagnostic file could not be written, it is incomplete: " << s.DIAGFILE << '\n';
}

// Writes lines to the diagnostic file: into the held stream when a writer holds the
// file open, otherwise opened at its end for this block alone.
void file_block(const std::vector<std::string>& lines) {
  MessageSink& s = diag_sink();
  if (s.DIAGFILE.empty()) return;  // before the command line has named the file
  if (s.holding) {
    if (s.held_blocks.empty() || s.held_blocks.back().file != s.DIAGFILE)
      s.held_blocks.push_back({s.DIAGFILE, false, {}});
    std::vector<std::string>& held = s.held_blocks.back().lines;
    held.insert(held.end(), lines.begin(), lines.end());
    return;
  }
  if (s.hold_depth > 0 && s.held.is_open()) {
    for (const auto& l : lines) s.held << l << '\n';
    s.held.flush();
    check_written(s, s.held);
    return;
  }
  std::ofstream f(native_path(s.DIAGFILE), std::ios::app);
  if (!f) {
    if (!s.open_failure_reported) {
      s.open_failure_reported = true;
      screen() << " Diagnostic file could not be opened for writing: " << s.DIAGFILE << '\n';
    }
    return;
  }
  for (const auto& l : lines) f << l << '\n';
  f.close();
  check_written(s, f);
}

std::vector<std::string> trimmed(std::initializer_list<std::string_view> lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (auto l : lines) out.push_back(diag_trim_line(l));
  return out;
}

}  // namespace

std::string diag_trim_line(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return std::string(line.substr(0, n));
}

void diag_write_screen(const std::vector<std::string>& lines) {
  std::ostream& o = screen();
  for (const auto& l : lines) o << l << '\n';
  o.flush();
}

void diag_write_file(const std::vector<std::string>& lines) { file_block(lines); }

void diag_write_block(const std::vector<std::string>& lines) {
  diag_write_screen(lines);
  file_block(lines);
}

void diag_write_line(std::string_view line) { diag_write_block({diag_trim_line(line)}); }

DiagFileHold::DiagFileHold() {
  MessageSink& s = diag_sink();
  if (s.hold_depth++ == 0 && !s.DIAGFILE.empty() && !s.holding) s.held.open(native_path(s.DIAGFILE), std::ios::app);
}

DiagFileHold::~DiagFileHold() {
  MessageSink& s = diag_sink();
  if (s.hold_depth > 0 && --s.hold_depth == 0 && s.held.is_open()) s.held.close();
}

void diag_start_file() {
  MessageSink& s = diag_sink();
  if (s.DIAGFILE.empty()) return;
  if (s.holding) {
    s.held_blocks.push_back({s.DIAGFILE, true, {}});
    return;
  }
  std::ofstream f(native_path(s.DIAGFILE), std::ios::trunc);
}

void diag_hold_file() { diag_sink().holding = true; }

std::vector<std::string> diag_held_files() {
  std::vector<std::string> files;
  const MessageSink& s = diag_sink();
  for (const MessageSink::HeldBlock& b : s.held_blocks)
    if (std::find(files.begin(), files.end(), b.file) == files.end()) files.push_back(b.file);
  if (!s.DIAGFILE.empty() && std::find(files.begin(), files.end(), s.DIAGFILE) == files.end())
    files.push_back(s.DIAGFILE);
  return files;
}

namespace {

std::string first_text_line(std::istream& in) {
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.find_first_not_of(" \t") != std::string::npos) return l;
  }
  return "";
}

}  // namespace

bool diag_file_is_diagnostic(const std::string& file) {
  std::ifstream in(native_path(file));
  if (!in) return true;
  const std::string head = first_text_line(in);
  if (head.empty()) return true;
  for (const MessageSink::HeldBlock& b : diag_sink().held_blocks) {
    if (!b.anew) continue;
    std::istringstream lines;
    std::string text;
    for (const std::string& l : b.lines) text += l + "\n";
    lines.str(text);
    return first_text_line(lines) == head;
  }
  return false;
}

void diag_release_file(const std::function<std::string(const std::string&)>& target) {
  MessageSink& s = diag_sink();
  if (!s.holding) return;
  std::vector<MessageSink::HeldBlock> blocks = std::move(s.held_blocks);
  s.held_blocks.clear();
  s.holding = false;
  const std::string current = s.DIAGFILE;
  std::vector<std::string> unwritten;  // the files whose lines no file takes
  for (const MessageSink::HeldBlock& b : blocks) {
    const std::string to = target(b.file);
    if (to.empty()) {
      // The lines stay with the run: on standard error, after the file they were for.
      if (std::find(unwritten.begin(), unwritten.end(), b.file) == unwritten.end()) {
        unwritten.push_back(b.file);
        std::cerr << " Diagnostic file left as it is, a file this run did not write: " << b.file << '\n'
                  << " Its lines follow" << '\n';
      }
      for (const std::string& l : b.lines) std::cerr << l << '\n';
      std::cerr.flush();
      continue;
    }
    s.DIAGFILE = to;
    // A file begun anew only where it is its own (a block redirected joins the end of
    // the file it goes to).
    if (b.anew && to == b.file) diag_start_file();
    if (!b.lines.empty()) file_block(b.lines);
  }
  // Later lines go where the present file's lines went: to none when it is not the
  // run's to write.
  s.DIAGFILE = target(current);
  if (s.hold_depth > 0 && !s.held.is_open() && !s.DIAGFILE.empty()) s.held.open(native_path(s.DIAGFILE), std::ios::app);
}

void diag_print_message_lines(std::initializer_list<std::string_view> lines) { diag_write_block(trimmed(lines)); }

void diag_print_warning_lines(std::initializer_list<std::string_view> lines) {
  std::vector<std::string> block;
  block.reserve(lines.size() + 2);
  block.emplace_back();
  bool first = true;
  for (auto l : lines) {
    block.push_back(first ? "WARNING: " + diag_trim_line(l) : diag_trim_line(l));
    first = false;
  }
  block.emplace_back();
  diag_write_block(block);
}

namespace {
template <class Lines>
[[noreturn]] void print_error(const Lines& lines) {
  std::vector<std::string> block;
  block.reserve(lines.size() + 1);
  block.emplace_back();
  bool first = true;
  for (const auto& l : lines) {
    block.push_back(first ? "ERROR: " + diag_trim_line(l) : diag_trim_line(l));
    first = false;
  }
  diag_write_block(block);
  diag_stop_run(lines.size() > 0 ? diag_trim_line(*lines.begin()) : std::string("error"));
}
}  // namespace

void diag_print_error_lines(std::initializer_list<std::string_view> lines) { print_error(lines); }
void diag_print_error_block(const std::vector<std::string>& lines) { print_error(lines); }

void diag_stop_run(const std::string& what) { diag_stop_run(what, "   Press any key to continue."); }

void diag_stop_run(const std::string& what, std::string_view prompt) {
  MessageSink& s = diag_sink();
  if (s.held.is_open()) s.held.close();
  s.hold_depth = 0;
  // The run waits for the user only at a terminal; in batch it stops at once.
  if (::isatty(STDIN_FILENO)) {
    screen() << prompt << std::endl;
    std::string discard;
    std::getline(std::cin, discard);
  }
  throw RunStop(what, 1);
}

