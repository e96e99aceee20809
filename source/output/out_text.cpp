// Checked text output files.
#include "output/out_text.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "PRYL/prl_binding.h"
#include "input/card_stream.h"
#include "output/out_files.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

// Writes text output through TextOutFile and tests existing files before they are replaced. A
// TextOutFile sends its text either to its own stream or, when built with a TextOutHeld, to that
// shared buffer, and line, put and close each branch on this. Stream failures go through fail,
// which ends in DIAG_PRINT_ERROR. OUT_TEXT_REPLACE builds on the class, while the PRYL checks
// probe a file by opening it read-only and the text checks compare its first line with a
// signature.
TextOutFile::TextOutFile(const std::string& name, Mode mode) : name_(name) {
  out_.open(native_path(name), mode == CREATE ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
  if (!out_) DIAG_PRINT_ERROR("Could not open output file: ", name_);
  open_ = true;
}

TextOutFile::TextOutFile(const std::string& name, std::shared_ptr<TextOutHeld> held)
    : name_(name), open_(true), held_(std::move(held)) {}

TextOutFile::~TextOutFile() {
  // The buffer outlives this object through the shared pointer, so the flag tells its other
  // holders that no more text will come.
  if (held_) held_->open = false;
  // This close is not checked; call close() to learn of a failed last write.
  if (open_ && !held_) out_.close();
}

void TextOutFile::line(std::string_view text) {
  if (held_) {
    held_->text.append(text).push_back('\n');
    return;
  }
  out_ << text << '\n';
  if (!out_) fail("Could not write output file: ");
}

void TextOutFile::put(std::string_view text) {
  if (held_) {
    held_->text.append(text);
    return;
  }
  out_ << text;
  if (!out_) fail("Could not write output file: ");
}

void TextOutFile::close() {
  if (held_) {
    held_->open = false;
    open_ = false;
    return;
  }
  out_.flush();
  // Flushing first brings out errors of text still in the buffer, which line and put cannot have
  // seen.
  const bool written = static_cast<bool>(out_);
  out_.close();
  // Cleared before fail runs, so that fail does not close the stream a second time.
  open_ = false;
  if (!written || out_.fail()) fail("Could not write output file: ");
}

void TextOutFile::fail(const char* what) {
  if (open_) out_.close();
  open_ = false;
  DIAG_PRINT_ERROR(what, name_);
}

bool OUT_IS_RUN_INPUT(const Model& m, const std::string& name) {
  std::error_code ec;
  for (const std::string& in : OUT_RUN_INPUT_FILES(m))
    if (file_exists(in) && std::filesystem::equivalent(native_path(in), native_path(name), ec)) return true;
  return false;
}

bool OUT_IS_PRYL_FILE(const std::string& name) {
  PrlId id = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(name, PRYLDEFS::OPEN_READ_ONLY, id, st);
  if (st <= 0) return false;
  PRL_CLOSE_FILE(id, st);
  return true;
}

void OUT_PRYL_OPEN_FAILED(const std::string& name, int st) {
  // The read-write open tells a file it cannot open for writing from one of another
  // kind by neither: the read-only open does.
  const std::string left = "  The file is left as it is";
  // Each report ends the call, so these tests form a chain without else and their order decides
  // the message.
  if (st == ERRORDEFINITIONS::ERROR_FILE_NOT_HDF5)
    DIAG_PRINT_ERROR("Output file exists and is not an HDF5 file: ", name, left);
  if (OUT_IS_PRYL_FILE(name))
    DIAG_PRINT_ERROR("Could not open output file: ", name, "  The PRYL file cannot be opened for writing (read-only)",
                     left);
  if (st == ERRORDEFINITIONS::ERROR_FILE_NOT_PRYL)
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file: ", name, left);
  DIAG_PRINT_ERROR("Could not open output file: ", name, "  PRYL status " + std::to_string(st));
}

bool OUT_PRYL_HAS_GROUP(const std::string& name, const std::string& path) {
  if (!file_exists(name)) return false;
  PrlId id = -1, gid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(name, PRYLDEFS::OPEN_READ_ONLY, id, st);
  if (st <= 0) return false;
  PRL_OPEN_GROUP(id, path, gid, st);
  const bool found = st > 0;
  PrlStatus ignored = 0;
  // Only an opened group has an id to close, and it is closed before its file.
  if (found) PRL_CLOSE_GROUP(gid, ignored);
  PRL_CLOSE_FILE(id, ignored);
  return found;
}

std::string OUT_TEXT_FIRST_LINE(const std::string& name) {
  std::ifstream in(native_path(name));
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::vector<std::string> OUT_TEXT_LINES(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(native_path(name));
  if (!in) DIAG_PRINT_ERROR("Could not read output file: ", name);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  // The loop also ends at the normal end of the file, so only bad() marks a read error.
  if (in.bad()) DIAG_PRINT_ERROR("Could not read output file: ", name);
  return lines;
}

void OUT_TEXT_REPLACE(const std::string& name, const std::vector<std::string>& lines) {
  // A name of this writer's own: runs that replace one file at once never write into
  // each other's new file.
  const std::string tmp = name + ".part." + std::to_string(static_cast<long long>(::getpid()));
  std::error_code ec;
  try {
    TextOutFile f(tmp, TextOutFile::CREATE);
    for (const std::string& l : lines) f.line(l);
    // Closed inside the try, so a failed flush removes the part file and never reaches the rename.
    f.close();
  } catch (...) {
    // The ec form does not throw, so the first error is the one passed on.
    std::filesystem::remove(native_path(tmp), ec);
    throw;
  }
  std::filesystem::rename(native_path(tmp), native_path(name), ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(native_path(tmp), ignored);
    DIAG_PRINT_ERROR("Could not write output file: ", name);
  }
}

namespace {

// The first line of a text file, or its first line that is not blank; empty when there
// is none or the file cannot be read.
std::string first_text_line(const std::string& name, bool skip_blank) {
  if (!skip_blank) return OUT_TEXT_FIRST_LINE(name);
  std::ifstream in(native_path(name));
  std::string line;
  while (in && std::getline(in, line)) {
    // Without this, a blank line ending in CR LF would count as text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
  }
  return "";
}

void check_replaceable(const Model& m, const std::string& name, std::string_view signature, bool skip_blank) {
  if (!file_exists(name)) return;
  // Tested before the signature, because an input may carry the right signature too.
  if (OUT_IS_RUN_INPUT(m, name)) RUN_FILE_INPUT_ERROR(m, name);
  // Only the start of the line must match. An existing empty file yields an empty line and so
  // fails any non-empty signature.
  if (!first_text_line(name, skip_blank).starts_with(signature)) {
    // A file of another output of the run is named as such.
    RUN_FILES_CHECK_FILE(m, name);
    DIAG_PRINT_ERROR("Output file exists and is not a file of its kind written by this model: ", name,
                     "  The file is left as it is");
  }
}

}  // namespace

void OUT_CHECK_REPLACEABLE(const Model& m, const std::string& name, std::string_view signature) {
  check_replaceable(m, name, signature, false);
}

// Lines holding only spaces or tabs count as blank here.
void OUT_CHECK_REPLACEABLE_AFTER_BLANKS(const Model& m, const std::string& name, std::string_view signature) {
  check_replaceable(m, name, signature, true);
}
