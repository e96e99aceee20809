// The library's message stack and the HDF5 error handler that fills it.
//
// HDF5 never writes to the screen while the library is started: its automatic error
// function is the library's handler, which walks HDF5's error stack from the most
// specific record upward and pushes three text lines per record. The stack holds at
// most 256 messages of at most 255 characters and is emptied by file open, file
// create and the closing of all identifiers of a file.
#include <memory>

#include "PRYL/pryl_private.h"
#include "utilities/fortran_format.h"

namespace {

constexpr std::size_t kMaxMessages = 256;
constexpr std::size_t kMaxLength = 255;

std::unique_ptr<std::vector<std::string>>& stack() {
  static std::unique_ptr<std::vector<std::string>> s;
  return s;
}

// HDF5's text for a major or minor error identifier, sized from HDF5.
std::string error_message_text(hid_t id) {
  H5E_type_t type;
  const ssize_t len = H5Eget_msg(id, &type, nullptr, 0);
  if (len <= 0) return std::string();
  std::vector<char> buf(static_cast<std::size_t>(len) + 1, '\0');
  if (H5Eget_msg(id, &type, buf.data(), buf.size()) < 0) return std::string();
  return std::string(buf.data());
}

const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

void prlpPushError(std::string_view text) {
  auto& s = stack();
  if (!s) s = std::make_unique<std::vector<std::string>>();
  if (s->size() >= kMaxMessages) return;
  s->emplace_back(text.substr(0, kMaxLength));
}

void prlpClearErrorStack() { stack().reset(); }

const std::vector<std::string>& prlpErrorStackMessages() {
  static const std::vector<std::string> empty;
  return stack() ? *stack() : empty;
}

// One HDF5 error record: where it arose and HDF5's major and minor texts. The record's
// texts are data of the lines, never a format.
herr_t prlpHdf5ErrorWalker(unsigned n, const H5E_error2_t* err, void* /*client*/) {
  if (!err) return 0;
  prlpPushError(fmt_x(2) + "#" + fmt_i(n, 0, 3) + ": " + or_empty(err->file_name) + " line " +
                fmt_i0(err->line) + " in " + or_empty(err->func_name) + "(): " + or_empty(err->desc) + "\n");
  prlpPushError(fmt_x(4) + "major(" + fmt_i(err->maj_num, 0, 2) + "): " + error_message_text(err->maj_num) +
                "\n");
  prlpPushError(fmt_x(4) + "minor(" + fmt_i(err->min_num, 0, 2) + "): " + error_message_text(err->min_num) +
                "\n");
  return 0;
}

herr_t prlpHdf5ErrorHandler(hid_t estack, void* /*client*/) {
  H5Ewalk2(estack, H5E_WALK_UPWARD, prlpHdf5ErrorWalker, nullptr);
  return 0;
}

void prlpInstallErrorHandler() { H5Eset_auto2(H5E_DEFAULT, prlpHdf5ErrorHandler, nullptr); }

PrlpQuiet::PrlpQuiet() {
  H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

PrlpQuiet::~PrlpQuiet() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }
