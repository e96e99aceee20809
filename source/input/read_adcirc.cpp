// ADCIRC fort.63 and fort.64 outputs, one output time per call.
#include "input/read_adcirc.h"

#include <cfloat>
#include <cmath>

#include "input/card_stream.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

std::string file_label(int kind) { return kind == 63 ? "  ADCIRC fort.63 file" : "  ADCIRC fort.64 file"; }

// The time line of the next output time: one more than the header declares, or the
// file ending before the header's count, is a file whose header and records disagree;
// a time that does not follow the last by the header's interval is refused too.
void read_time_line(ADCIRC_OUTPUT& out, float& timesec) {
  ListReader& f = out.f;
  const std::string counts = "  Output times in the header: " + fmt_i0(out.nsets) + ", read: " + fmt_i0(out.nread);
  if (out.nread >= out.nsets && !f.only_blank_left())
    DIAG_PRINT_ERROR("More output times than its header declares in", file_label(out.kind), counts,
                     "  File: " + f.filename());
  float t = timesec;
  if (!f.read(t))
    DIAG_PRINT_ERROR("Could not read time stamp information in", file_label(out.kind),
                     (ListDirected() << "  timesec=" << t).str(), (ListDirected() << "  ierr=" << f.status()).str(),
                     "  File: " + f.filename(), f.where(),
                     out.nread < out.nsets ? counts + " (the file ends before its last output time)" : counts);
  if (!std::isfinite(t))
    DIAG_PRINT_ERROR("Output time is not a number in", file_label(out.kind), "  File: " + f.filename(), f.where());
  if (out.nread > 0) {
    // The times are written to a few digits: a part in a thousand of the interval, or
    // the rounding of a single-precision time.
    const double step = static_cast<double>(t) - out.last;
    const double tol = 1.0e-3 * out.interval + 4.0 * FLT_EPSILON * std::fabs(static_cast<double>(t));
    if (!(std::fabs(step - out.interval) <= tol))
      DIAG_PRINT_ERROR("Output times do not follow the interval of the header in", file_label(out.kind),
                       "  Interval: " + ld_value(out.interval) + " s; from " + ld_value(out.last) +
                           " s to " + ld_value(t) + " s",
                       "  File: " + f.filename(), f.where());
  }
  out.last = t;
  ++out.nread;
  timesec = t;
}

// An output array of at least n entries; a negative count is refused.
void ensure_nodes(const ADCIRC_OUTPUT& out, int n, Array1<float>& a) {
  if (n < 0)
    DIAG_PRINT_ERROR("Invalid number of nodes for", file_label(out.kind), (ListDirected() << "  Nodes:" << n).str(),
                     "  File: " + out.f.filename());
  if (a.size() < n) a.allocate(n);
}

// Node k of an output time carries the number k.
void check_node(const ADCIRC_OUTPUT& out, int node, int k) {
  if (node != k)
    DIAG_PRINT_ERROR("Node numbers out of order in", file_label(out.kind),
                     "  Node " + fmt_i0(node) + " where node " + fmt_i0(k) + " is due", "  File: " + out.f.filename(),
                     out.f.where());
}

}  // namespace

void OPEN_ADCIRC_OUTPUT(const std::string& file, int kind, ADCIRC_OUTPUT& out, int& np) {
  out = ADCIRC_OUTPUT{};
  out.kind = kind;
  ListReader& f = out.f;
  const std::string name = native_path(rtrim(file));
  if (!file_exists(name) || !f.open(name))
    DIAG_PRINT_ERROR((ListDirected() << "Could not find file: " << rtrim(file)).str());
  // Line 1 is the run title; line 2 the number of output times, NP, the output interval, ...
  int nsets = 0, nodes = 0;
  double interval = 0.0;
  f.seek_line(2);
  if (f.line_count() < 2 || !f.read(nsets, nodes, interval))
    DIAG_PRINT_ERROR("Could not read header information in", file_label(kind), "  File: " + rtrim(file), f.where());
  if (nsets < 1 || !(interval > 0.0) || !std::isfinite(interval))
    DIAG_PRINT_ERROR("Invalid header information in", file_label(kind),
                     "  Output times: " + fmt_i0(nsets) + ", interval: " + ld_value(interval) + " s",
                     "  Both must be above 0", "  File: " + rtrim(file));
  // Every node has its values in each output time.
  const long long per_node = kind == 63 ? 2 : 3;
  if (nodes < 1 || !f.holds_values(1 + per_node * nodes))
    DIAG_PRINT_ERROR("Invalid number of nodes in", file_label(kind), (ListDirected() << "  Nodes:" << nodes).str(),
                     "  File: " + rtrim(file), "  The file holds fewer values than one output time needs");
  out.nsets = nsets;
  out.np = nodes;
  out.interval = interval;
  np = nodes;
}

void READSTEP63(ADCIRC_OUTPUT& f63, int n, float& timesec, Array1<float>& levels, int& status) {
  ensure_nodes(f63, n, levels);
  read_time_line(f63, timesec);
  ListReader& f = f63.f;
  f.begin();
  for (int k = 1; k <= n; ++k) {
    int node = 0;
    if (!f.next(node) || !f.next(levels(k)))
      DIAG_PRINT_ERROR("Could not read water level data in", file_label(63), "  File: " + f.filename(), f.where());
    check_node(f63, node, k);
  }
  f.finish();
  status = 0;
}

void READSTEP64(ADCIRC_OUTPUT& f64, int n, float& timesec, Array1<float>& u, Array1<float>& v, int& status) {
  ensure_nodes(f64, n, u);
  ensure_nodes(f64, n, v);
  read_time_line(f64, timesec);
  ListReader& f = f64.f;
  for (int k = 1; k <= n; ++k) {
    int node = 0;
    if (!f.read(node, u(k), v(k)))
      DIAG_PRINT_ERROR("Could not read velocity data in", file_label(64), (ListDirected() << "  k=" << k).str(),
                       (ListDirected() << "  ierr=" << f.status()).str(), "  File: " + f.filename(), f.where());
    check_node(f64, node, k);
    if (std::fabs(u(k)) > 5.0f || std::fabs(v(k)) > 5.0f)
      DIAG_PRINT_WARNING("Large velocities found in", file_label(64), (ListDirected() << "  k=" << k).str(),
                         (ListDirected() << "  un(k)=" << u(k)).str(), (ListDirected() << "  vn(k)=" << v(k)).str());
  }
  status = 0;
}
