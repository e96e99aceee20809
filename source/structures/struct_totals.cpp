// Flow totals of the structures after each accepted step: the discharge through every
// tide gate and weir, appended with the time to the file of its kind and method, and a
// message line per culvert.
//
// A method-1 structure passes its discharge per unit width through its bay-side faces;
// a method-2 structure carries its flow in the grid, so its total is the face flux that
// enters its cells through their bay-side faces. Both count bay to sea as positive.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

const char* const TOTALS_FILES[4] = {"fort.107", "fort.207", "fort.108", "fort.208"};

// An existing file may be replaced only when it is a totals file of an earlier run:
// every line empty or two numbers. Its records up to `hours` are what a run continued
// from that time keeps of it (the continued run writes the later steps again).
bool read_totals_file(const std::string& name, float hours, bool continued, std::vector<std::string>& kept) {
  std::ifstream in(name);
  if (!in) return false;
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    const std::vector<FreeToken> t = free_tokens(line);
    if (t.empty()) continue;
    if (t.size() != 2) return false;
    double v[2];
    for (int j = 0; j < 2; ++j) {
      const std::string& s = t[j].text;
      char* end = nullptr;
      v[j] = std::strtod(s.c_str(), &end);
      if (end == s.c_str() || *end != '\0') return false;
      // This system writes finite single-precision values only; another value is a
      // damaged record that a continued run must not carry on.
      if (continued && !(std::fabs(v[j]) <= FLT_MAX))
        DIAG_PRINT_ERROR("Structure flow totals: line " + std::to_string(lineno) + " of " + name +
                             " holds a value that is not a finite number",
                         "  Record: " + line, "  It is left as it is; mend, remove or rename it to continue the run");
    }
    if (v[0] <= hours + 1.0e-4) kept.push_back(line);
  }
  return true;
}

// Appends the records of one file. The first write of a run starts the file anew,
// unless the run continues the run that wrote it: then it keeps that run's records up to
// the time it continues from.
void append_records(Model& m, int which, const std::vector<std::string>& records) {
  STRUCT_DEF& s = m.strc;
  if (records.empty()) return;
  const std::string name = TOTALS_FILES[which];
  const bool first = !s.TOTALS_STARTED[which];
  std::vector<std::string> earlier;
  if (first && std::filesystem::exists(name)) {
    if (!read_totals_file(name, m.hot.HOTSTARTTIME, !m.hot.COLD_START, earlier))
      DIAG_PRINT_ERROR("Structure flow totals: the file " + name + " exists and is not a file of flow totals",
                       "  It is left as it is; remove or rename it to run with these structures");
    if (!m.hot.CONTINUED) earlier.clear();
  }
  std::ofstream out(name, first ? std::ios::trunc : std::ios::app);
  if (!out) DIAG_PRINT_ERROR("Could not open the structure flow totals file " + name);
  for (const std::string& r : earlier) out << r << '\n';
  for (const std::string& r : records) out << r << '\n';
  out.close();
  if (!out) DIAG_PRINT_ERROR("Could not write the structure flow totals file " + name);
  s.TOTALS_STARTED[which] = true;
}

// Total of a line structure through the bay faces of its (open) cells.
float line_total(const Model& m, int meth, int bay, int first, int last, const Array1<int>& ids,
                 const Array1<float>& q, const Array1<int>* open) {
  const GEO_DEF& g = m.geo;
  float total = 0.0f;
  for (int j = first; j <= last; ++j) {
    if (open && (*open)(j) != 1) continue;
    const int c = ids(j);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      if (g.IDIRFACE(k, c) != bay) continue;
      total += meth == 1 ? q(j) * g.DS(k, c) : -m.flow.FLUX(k, c);
    }
  }
  return total;
}

std::string record(float hours, float q) { return (ListDirected() << hours << q).str(); }

}  // namespace

void FLUXTHRUSTRUCTURE(Model& m) {
  STRUCT_DEF& s = m.strc;
  const float hours = m.time.SIM_TIME_SEC_SP / 3600.0f;
  std::vector<std::string> rec[4];
  for (int i = 1; i <= s.NUMTIDEGATE; ++i) {
    const int meth = s.METHTIDEGATE(i);
    if (meth != 1 && meth != 2) continue;
    s.QTOTTIDEGATE(i) = line_total(m, meth, s.ORIENTTGBAY(i), s.NTIDEGATE(i - 1) + 1, s.NTIDEGATE(i), s.IDTIDEGATE,
                                   s.QTIDEGATE, &s.OPENTIDEGATE);
    rec[meth - 1].push_back(record(hours, s.QTOTTIDEGATE(i)));
  }
  for (int i = 1; i <= s.NUMWEIR; ++i) {
    const int meth = s.METHWEIR(i);
    if (meth != 1 && meth != 2) continue;
    s.QTOTWEIR(i) =
        line_total(m, meth, s.ORIENTWEIRBAY(i), s.NWEIR(i - 1) + 1, s.NWEIR(i), s.IDWEIR, s.QWEIR, nullptr);
    rec[2 + meth - 1].push_back(record(hours, s.QTOTWEIR(i)));
  }
  for (int w = 0; w < 4; ++w) append_records(m, w, rec[w]);
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    DIAG_PRINT_MESSAGE("   Culvert " + fmt_i(i, 4) + " Flow" + fmt_f(s.QCULVERT(i), 12, 5) + " m^3/s");
    if (s.QCULVERT1.size() >= i) s.QCULVERT1(i) = s.QCULVERT(i);
  }
}

std::vector<std::string> STRUCT_TOTALS_FILES(const Model& m) {
  const STRUCT_DEF& s = m.strc;
  bool written[4] = {false, false, false, false};
  for (int i = 1; i <= s.NUMTIDEGATE; ++i)
    if (s.METHTIDEGATE(i) == 1 || s.METHTIDEGATE(i) == 2) written[s.METHTIDEGATE(i) - 1] = true;
  for (int i = 1; i <= s.NUMWEIR; ++i)
    if (s.METHWEIR(i) == 1 || s.METHWEIR(i) == 2) written[2 + s.METHWEIR(i) - 1] = true;
  std::vector<std::string> files;
  for (int w = 0; w < 4; ++w)
    if (written[w]) files.push_back(TOTALS_FILES[w]);
  return files;
}
