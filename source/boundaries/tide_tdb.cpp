// Harmonic constants file of a regional tidal database, and the carrying of node
// constants to points inside the database's triangles.
//
// The constants file is read once, record by record: a node record is three lines
// (node number and the water-level pairs, then the u pairs, then the v pairs), and only
// the records of the needed nodes are parsed.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "boundaries/tide_db.h"
#include "input/card_stream.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr int MAX_TDB_CONSTITUENTS = 38;
// Radians per second to degrees per hour.
constexpr float RADS_TO_DEGH = 206264.8f;

// Line-by-line reading with the line number kept for messages.
class TdbLines {
 public:
  explicit TdbLines(const std::string& file) : file_(file), in_(native_path(file)) {}
  bool is_open() const { return in_.is_open(); }
  // The next line; false at the end of the file.
  bool next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_no_;
    return true;
  }
  int line_no() const { return line_no_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::ifstream in_;
  int line_no_ = 0;
};

[[noreturn]] void read_error(const TdbLines& f, const std::string& what) {
  DIAG_PRINT_ERROR("Problem reading tidal database file: ", f.file(), "  Line: " + fmt_i0(f.line_no()),
                   "  " + what);
}

[[noreturn]] void ended_early(const TdbLines& f, const std::string& what) {
  DIAG_PRINT_ERROR("Tidal database file ends early: ", f.file(), "  After line: " + fmt_i0(f.line_no()),
                   "  " + what);
}

// The next line as tokens; the end of the file stops the run.
FreeReader next_record(TdbLines& f, const std::string& what) {
  std::string line;
  if (!f.next(line)) ended_early(f, what);
  return FreeReader(line);
}

// N amplitude-phase pairs from the reader into a and p.
void read_pairs(TdbLines& f, FreeReader& rd, int n, float* a, float* p, const std::string& what) {
  for (int k = 0; k < n; ++k) {
    if (!rd.read(a[k]) || !rd.read(p[k]))
      read_error(f, what + ": " + fmt_i0(n) + " amplitude and phase pairs expected");
    if (!(a[k] >= 0.0f)) read_error(f, what + ": amplitude " + ld_value(a[k]) + " below 0");
  }
}

}  // namespace

std::string tdb_constituent_name(const std::string& name) { return name.substr(0, 6); }

void TDB_ADCIRC_READ(const std::string& file, int NNS, const Array1<int>& KNS, int NTCIN,
                     const Array1<std::string>& NAMEIN, int& NTC, Array1<std::string>& NAME, Array1<float>& SPEED,
                     Array2<float>& EAMP, Array2<float>& EPHA, TDB_CURRENTS* cur) {
  TdbLines f(file);
  if (!f.is_open()) DIAG_PRINT_ERROR("Could not find tidal database file: " + file);

  // Constituent table of the file.
  int N = 0;
  {
    FreeReader rd = next_record(f, "Number of constituents expected");
    if (!rd.read(N)) read_error(f, "Number of constituents expected");
  }
  if (N > MAX_TDB_CONSTITUENTS)
    DIAG_PRINT_ERROR("Maximum number of constituents exceeded in", "Tidal Database File: " + file);
  if (N < 0) read_error(f, "Negative number of constituents: " + fmt_i0(N));
  std::string NAMETDB[MAX_TDB_CONSTITUENTS];
  float SPEEDTDB[MAX_TDB_CONSTITUENTS];
  for (int k = 0; k < N; ++k) {
    FreeReader rd = next_record(f, "Constituent line " + fmt_i0(k + 1) + " expected");
    double freq = 0.0;
    std::string name;
    if (!rd.read(freq) || !rd.skip() || !rd.skip() || !rd.read(name))
      read_error(f, "Constituent line: frequency, two numbers and a name expected");
    // A frequency is a speed of the tide (rad/s): zero for the mean level, never below.
    if (!(freq >= 0.0) || !std::isfinite(freq))
      read_error(f, "Constituent " + name + ": frequency " + ld_value(freq) + " rad/s is not 0 or more");
    SPEEDTDB[k] = static_cast<float>(freq) * RADS_TO_DEGH;
    NAMETDB[k] = tdb_constituent_name(name);
  }
  int P = 0;
  {
    FreeReader rd = next_record(f, "Number of node records expected");
    if (!rd.read(P)) read_error(f, "Number of node records expected");
  }
  if (P < 0) read_error(f, "Negative number of node records: " + fmt_i0(P));

  // Kept constituents: the requested ones in their order, each once.
  std::vector<int> IND;
  if (NTCIN <= 0) {
    for (int k = 0; k < N; ++k) IND.push_back(k);
  } else {
    for (int r = 1; r <= NTCIN; ++r) {
      const std::string want = tdb_constituent_name(NAMEIN(r));
      int found = -1;
      for (int k = 0; k < N && found < 0; ++k)
        if (NAMETDB[k] == want) found = k;
      if (found < 0) {
        std::string field = want;
        field.resize(6, ' ');
        DIAG_PRINT_WARNING("Constituent " + field + " missing", "  Skipping constinutent");
        continue;
      }
      if (std::find(IND.begin(), IND.end(), found) == IND.end()) IND.push_back(found);
    }
  }
  NTC = static_cast<int>(IND.size());
  NAME.allocate(NTC);
  SPEED.allocate(NTC);
  for (int k = 1; k <= NTC; ++k) {
    NAME(k) = NAMETDB[IND[k - 1]];
    SPEED(k) = SPEEDTDB[IND[k - 1]];
  }
  EAMP.allocate(NNS, NTC, 0.0f);
  EPHA.allocate(NNS, NTC, 0.0f);
  if (cur) {
    cur->UAMP.allocate(NNS, NTC, 0.0f);
    cur->UPHA.allocate(NNS, NTC, 0.0f);
    cur->VAMP.allocate(NNS, NTC, 0.0f);
    cur->VPHA.allocate(NNS, NTC, 0.0f);
  }

  // Node records, matched in ascending order against the needed nodes.
  float EAK[MAX_TDB_CONSTITUENTS], EPK[MAX_TDB_CONSTITUENTS], UAK[MAX_TDB_CONSTITUENTS],
      UPK[MAX_TDB_CONSTITUENTS], VAK[MAX_TDB_CONSTITUENTS], VPK[MAX_TDB_CONSTITUENTS];
  const int step = std::max(1, P / 4);
  int c = 1, last_node = 0, last_record = 0;
  std::string line;
  for (int r = 1; r <= P && c <= NNS; ++r) {
    const std::string needed = "Node needed: " + fmt_i0(KNS(c));
    FreeReader rd = next_record(f, needed);
    int node = 0;
    if (!rd.read(node)) read_error(f, "Node number expected");
    if (node <= last_node)
      DIAG_PRINT_ERROR("Tidal database node records out of order: ", file, "  Line: " + fmt_i0(f.line_no()),
                       "  Node " + fmt_i0(node) + " after node " + fmt_i0(last_node));
    last_node = node;
    if (r % step == 0) diag_write_screen({"    Percent Read: " + fmt_f(100.0f * r / P, 5, 1)});
    if (node > KNS(c))
      DIAG_PRINT_ERROR("Tidal database node missing: ", file, "  Node: " + fmt_i0(KNS(c)),
                       "  Line " + fmt_i0(f.line_no()) + " holds node " + fmt_i0(node));
    if (node < KNS(c)) {
      if (!f.next(line) || !f.next(line)) ended_early(f, needed);
      continue;
    }
    read_pairs(f, rd, N, EAK, EPK, "Water level of node " + fmt_i0(node));
    if (cur) {
      FreeReader ru = next_record(f, needed);
      read_pairs(f, ru, N, UAK, UPK, "U current of node " + fmt_i0(node));
      FreeReader rv = next_record(f, needed);
      read_pairs(f, rv, N, VAK, VPK, "V current of node " + fmt_i0(node));
    } else if (!f.next(line) || !f.next(line)) {
      ended_early(f, needed);
    }
    for (int k = 1; k <= NTC; ++k) {
      const int j = IND[k - 1];
      EAMP(c, k) = EAK[j];
      EPHA(c, k) = EPK[j];
      if (cur) {
        cur->UAMP(c, k) = UAK[j];
        cur->UPHA(c, k) = UPK[j];
        cur->VAMP(c, k) = VAK[j];
        cur->VPHA(c, k) = VPK[j];
      }
    }
    ++c;
    last_record = r;
  }
  if (c <= NNS) ended_early(f, "Node needed: " + fmt_i0(KNS(c)));
  // The records after the last needed one, three lines each, must all be there: a file
  // shorter than its count is cut or belongs to another mesh.
  long long lines = 0;
  while (f.next(line))
    if (line.find_first_not_of(" \t") != std::string::npos) ++lines;
  const long long held = last_record + lines / 3;
  if (held < P)
    DIAG_PRINT_ERROR("Tidal database file holds fewer node records than it declares: ", file,
                     "  Declared: " + fmt_i0(P) + ", held: " + fmt_i0(held));
}

void tdb_amp_phase(float X, float Y, float AMIN, float& amp, float& pha) {
  amp = std::sqrt(X * X + Y * Y);
  if (!(amp > AMIN)) {
    pha = 0.0f;
    return;
  }
  // Rounding can put X / amp a hair outside [-1, 1].
  const float c = std::clamp(X / amp, -1.0f, 1.0f);
  const float phi = std::acos(c) * 57.2957802f;
  pha = Y < 0.0f ? 360.0f - phi : phi;
}

namespace {

// One component at one point: the weighted sum of the nodes' complex constants.
void interp_component(int i, int k, const Array2<int>& INTP, const Array2<float>& CNTP, const Array2<float>& A,
                      const Array2<float>& PH, Array2<float>& TA, Array2<float>& TP) {
  constexpr float DEG2RAD = 0.0174532924f;
  float X = 0.0f, Y = 0.0f;
  for (int m = 1; m <= INTP(0, i); ++m) {
    const int j = INTP(m, i);
    const float w = CNTP(m, i);
    X += w * A(j, k) * std::cos(PH(j, k) * DEG2RAD);
    Y += w * A(j, k) * std::sin(PH(j, k) * DEG2RAD);
  }
  tdb_amp_phase(X, Y, 0.0f, TA(i, k), TP(i, k));
}

}  // namespace

void TDB_INTERP_TRI(int NPTS, const Array2<int>& INTP, const Array2<float>& CNTP, int NNS, int NTC,
                    const Array2<float>& EAMP, const Array2<float>& EPHA, Array2<float>& ETAMP, Array2<float>& ETPHA,
                    const TDB_CURRENTS* node_cur, TDB_CURRENTS* point_cur) {
  for (int i = 1; i <= NPTS; ++i)
    for (int k = 1; k <= NTC; ++k) interp_component(i, k, INTP, CNTP, EAMP, EPHA, ETAMP, ETPHA);
  if (!node_cur || !point_cur) return;
  for (int i = 1; i <= NPTS; ++i)
    for (int k = 1; k <= NTC; ++k) {
      interp_component(i, k, INTP, CNTP, node_cur->UAMP, node_cur->UPHA, point_cur->UAMP, point_cur->UPHA);
      interp_component(i, k, INTP, CNTP, node_cur->VAMP, node_cur->VPHA, point_cur->VAMP, point_cur->VPHA);
    }
}
