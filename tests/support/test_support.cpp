/*
 * Gives tests isolated directories, captured messages and ways to run the program and judge its
 * output. scratch_dir hands out the directories that the helpers here build on, and records each
 * one for removal when the process exits. A listener registered before main moves each test into a
 * directory of its own and back again. Card cases are written as files, run through a shell
 * command, and come back as exit status and text for the expect functions to check. The working
 * directory and the message sink are shared by the whole process, so the classes that change them
 * save the old state and put it back.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "input/card_parsers.h"
#include "input/card_stream.h"

namespace fs = std::filesystem;

// The line is read back out of the stream first, so the reader finds it as the current record,
// with nothing after it. The caller keeps the stream and can look at its state afterwards.
bool offer_card_line(Model& m, CardStream& cards, const std::string& line, bool (*reader)(Model&, CardStream&)) {
  cards.assign({line});
  std::string l;
  cards.read_line(l);
  cards.CARDNAME.clear();
  card_keyword(l, cards.CARDNAME);
  return reader(m, cards);
}

bool offer_card_line(Model& m, const std::string& line, bool (*reader)(Model&, CardStream&)) {
  CardStream cards;
  return offer_card_line(m, cards, line, reader);
}

namespace {

// The scratch directories of this test program, removed when it exits.
class ScratchDirs {
 public:
  // The error code overload keeps a failed removal from throwing out of a destructor during exit.
  ~ScratchDirs() {
    std::error_code ec;
    for (const fs::path& p : dirs_) fs::remove_all(p, ec);
  }
  void add(const fs::path& p) {
    const std::lock_guard<std::mutex> lock(mutex_);
    dirs_.push_back(p);
  }

 private:
  std::mutex mutex_;
  std::vector<fs::path> dirs_;
};

// Built on first use, so a call during static initialization in another source file still finds it
// constructed.
ScratchDirs& scratch_dirs() {
  static ScratchDirs dirs;
  return dirs;
}

}  // namespace

fs::path scratch_dir(const std::string& tag) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once and the counter separates calls within
  // one, so a repeated tag still gives a new name, such as tav_diag_4711_0 and then
  // tav_diag_4711_1.
  fs::path p = fs::temp_directory_path() /
               ("tav_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // A directory left by an earlier process with the same id would otherwise bring its old files
  // along.
  fs::remove_all(p);
  fs::create_directories(p);
  scratch_dirs().add(p);
  return p;
}

namespace {

// Every test runs in a scratch folder of its own: from the start of a test to its end
// the working directory is a fresh scratch directory, so that what a routine under test
// writes by a bare name into the working directory of its run (the structure flow
// totals, the record of the runs of the text outputs) lands there, and tests run side by
// side never meet each other's files nor leave any in the folder they were started
// from. Every test program links this file (it uses the scratch directories), and with
// it the listener.
class ScratchWorkingDirectory : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    saved_ = fs::current_path();
    fs::current_path(scratch_dir("cwd"));
  }
  // Leaves the scratch directory before it is removed at exit; a failure to return is not thrown
  // into the test framework.
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }

 private:
  fs::path saved_;
};

// The initializer runs before main, so the listener is in place when the first test starts. The
// listener list takes ownership of the object.
[[maybe_unused]] const bool scratch_working_directory = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchWorkingDirectory);
  return true;
}();

}  // namespace

WorkingDirectory::WorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(saved_, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

fs::path copy_example(const std::string& name, const std::string& case_name,
                      const std::map<std::string, std::string>& cards, const std::string& tag) {
  const fs::path dir = scratch_dir("example_" + (tag.empty() ? case_name : tag));
  fs::copy(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / name, dir, fs::copy_options::recursive);
  const fs::path file = dir / (case_name + ".tavcards");
  std::istringstream in(read_file(file));
  std::string text;
  for (std::string l; std::getline(in, l);) {
    std::string line = l;
    // Keys are compared with the line as read, blank included: DURATION_RUN with value 2 turns
    // "DURATION_RUN 48" into "DURATION_RUN 2" but leaves a longer card name alone. A key found on
    // no line adds nothing.
    for (const auto& [key, value] : cards)
      if (l.rfind(key + " ", 0) == 0) line = key + " " + value;
    text += line + "\n";
  }
  write_file(file, text);
  return dir;
}

CapturedMessages::CapturedMessages() {
  MessageSink& s = diag_sink();
  saved_file_ = s.DIAGFILE;
  saved_unit_ = s.DIAGUNIT;
  dir_ = scratch_dir("diag");
  s.screen = &out_;
  s.DIAGFILE = (dir_ / "TAV_DIAG.txt").string();
  s.DIAGUNIT = 9;
}

CapturedMessages::~CapturedMessages() {
  MessageSink& s = diag_sink();
  // The sink must let go of out_ before this object is destroyed, and the held file is closed
  // before its directory goes.
  s.screen = nullptr;
  if (s.held.is_open()) s.held.close();
  s.hold_depth = 0;
  s.DIAGFILE = saved_file_;
  s.DIAGUNIT = saved_unit_;
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string CapturedMessages::diag_file() const { return read_file(dir_ / "TAV_DIAG.txt"); }

ProcessResult run_tav(const std::vector<std::string>& args, const fs::path& cwd, const std::string& stdin_text) {
  ProcessResult r;
  const fs::path in_file = cwd / ".stdin";
  const fs::path out_file = cwd / ".stdout";
  // Written even when empty, though the command then reads /dev/null.
  write_file(in_file, stdin_text);
  std::string cmd = "cd '" + cwd.string() + "' && '" TAV_EXE "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += stdin_text.empty() ? " < /dev/null" : " < '" + in_file.string() + "'";
  cmd += " > '" + out_file.string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = read_file(out_file);
  return r;
}

ProcessResult run_tav_file_limit(const std::vector<std::string>& args, const fs::path& cwd, long max_bytes) {
  // The signal of a write past the limit is ignored, so that the write fails instead.
  std::string cmd = "cd '" + cwd.string() + "' && trap '' XFSZ && prlimit --fsize=" + std::to_string(max_bytes) +
                    " '" TAV_EXE "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  // Output returns through a pipe rather than a file, so the size limit does not cut it short.
  return run_command(cmd + " < /dev/null");
}

// Reads to the end of the pipe before pclose, so a command with much output is not stuck on a full
// pipe. If the shell cannot be started, status stays -1 and the text empty.
ProcessResult run_command(const std::string& cmd) {
  ProcessResult r;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int rc = ::pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

const std::string& h5py_python() {
  // The search runs once per process; a candidate counts when it can import both modules.
  static const std::string found = [] {
    for (const char* py : {"/usr/bin/python3", "python3"})
      if (run_command(std::string(py) + " -c 'import h5py, numpy'").status == 0) return std::string(py);
    return std::string();
  }();
  return found;
}

const std::string& h5dump_program() {
  static const std::string found = run_command("command -v h5dump").status == 0 ? "h5dump" : "";
  return found;
}

std::size_t other_warning(const std::string& out) {
  static const std::string none = "WARNING: No bottom friction card";
  for (std::size_t p = out.find("WARNING"); p != std::string::npos; p = out.find("WARNING", p + 1))
    if (out.compare(p, none.size(), none) != 0) return p;
  return std::string::npos;
}

// Advancing by one character counts overlaps: "aa" stands twice in "aaa".
std::size_t count_in(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

void expect_in_order(const std::string& out, const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const std::string& t : texts) {
    const std::size_t p = out.find(t, at);
    EXPECT_NE(p, std::string::npos) << "missing: " << t << "\n" << out;
    // The next search starts at this match, not behind it, so a text may overlap the one before. A
    // missing text leaves the position where it was.
    if (p != std::string::npos) at = p;
  }
}

extern const char* const BAY_CART =
    "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
    "GRID_DEPTHS_BEGIN\n1 1\n1 1\nGRID_DEPTHS_END\n";

// An extra file named bay.cart replaces the default grid, and prepare sees the grid and extra
// files but not yet the card file. A default card is left out when its name occurs anywhere in the
// given cards; each one omitted moves those cards up a line.
CaseRun run_bay_cards(const std::string& cards, const std::vector<CaseFile>& extra,
                      void (*prepare)(const fs::path&), const std::vector<std::string>& args) {
  const fs::path dir = scratch_dir("badinput");
  write_file(dir / "bay.cart", BAY_CART);
  for (const CaseFile& f : extra) write_file(dir / f.name, f.text);
  if (prepare) prepare(dir);
  std::string text;
  if (cards.find("GRID_FILE") == std::string::npos) text += "GRID_FILE bay.cart\n";
  if (cards.find("HYDRO_TIMESTEP") == std::string::npos) text += "HYDRO_TIMESTEP 60\n";
  if (cards.find("DURATION_RUN") == std::string::npos) text += "DURATION_RUN 0.0166667\n";
  write_file(dir / "bay.tavcards", text + cards + "END_PARAMETERS\n");
  // Braces evaluate their items from left to right, so the run has ended before its diagnostic
  // file is read.
  CaseRun run{run_tav(args, dir), read_file(dir / "TAV_DIAG.txt")};
  fs::remove_all(dir);
  return run;
}

void expect_stop(const CaseRun& run, const std::vector<std::string>& words) {
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  for (const std::string& w : words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
  EXPECT_EQ(run.r.out.find("END OF SIMULATION"), std::string::npos) << run.r.out;
}
