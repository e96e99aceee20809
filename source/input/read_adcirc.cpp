// ADCIRC fort.63 and fort.64 outputs, one output time per call.
#include "input/read_adcirc.h"

#include <cmath>

#include "input/card_stream.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

std::string file_label(int kind) { return kind == 63 ? "  ADCIRC fort.63 file" : "  ADCIRC fort.64 file"; }

// The time line of the next output time.
void read_time_line(ListReader& f, int kind, float& timesec) {
  float t = timesec;
  if (!f.read(t))
    DIAG_PRINT_ERROR("Could not read time stamp information in", file_label(kind),
                     (ListDirected() << "  timesec=" << t).str(), (ListDirected() << "  ierr=" << f.status()).str(),
                     "  File: " + f.filename(), f.where());
  timesec = t;
}

// An output array of at least n entries; a negative count is refused.
void ensure_nodes(ListReader& f, int kind, int n, Array1<float>& a) {
  if (n < 0)
    DIAG_PRINT_ERROR("Invalid number of nodes for", file_label(kind), (ListDirected() << "  Nodes:" << n).str(),
                     "  File: " + f.filename());
  if (a.size() < n) a.allocate(n);
}

}  // namespace

void OPEN_ADCIRC_OUTPUT(const std::string& file, int kind, ListReader& f, int& np) {
  const std::string name = native_path(rtrim(file));
  if (!file_exists(name) || !f.open(name))
    DIAG_PRINT_ERROR((ListDirected() << "Could not find file: " << rtrim(file)).str());
  // Line 1 is the run title; line 2 the number of output times, NP, the output interval, ...
  int nsets = 0, nodes = 0;
  f.seek_line(2);
  if (f.line_count() < 2 || !f.read(nsets, nodes))
    DIAG_PRINT_ERROR("Could not read header information in", file_label(kind), "  File: " + rtrim(file), f.where());
  // Every node has its values in each output time.
  const long long per_node = kind == 63 ? 2 : 3;
  if (nodes < 1 || !f.holds_values(1 + per_node * nodes))
    DIAG_PRINT_ERROR("Invalid number of nodes in", file_label(kind), (ListDirected() << "  Nodes:" << nodes).str(),
                     "  File: " + rtrim(file), "  The file holds fewer values than one output time needs");
  np = nodes;
}

void READSTEP63(ListReader& f63, int n, float& timesec, Array1<float>& levels, int& status) {
  ensure_nodes(f63, 63, n, levels);
  read_time_line(f63, 63, timesec);
  f63.begin();
  for (int k = 1; k <= n; ++k) {
    int node = 0;
    if (!f63.next(node) || !f63.next(levels(k)))
      DIAG_PRINT_ERROR("Could not read water level data in", file_label(63), "  File: " + f63.filename(),
                       f63.where());
  }
  f63.finish();
  status = 0;
}

void READSTEP64(ListReader& f64, int n, float& timesec, Array1<float>& u, Array1<float>& v, int& status) {
  ensure_nodes(f64, 64, n, u);
  ensure_nodes(f64, 64, n, v);
  read_time_line(f64, 64, timesec);
  for (int k = 1; k <= n; ++k) {
    int node = 0;
    if (!f64.read(node, u(k), v(k)))
      DIAG_PRINT_ERROR("Could not read velocity data in", file_label(64), (ListDirected() << "  k=" << k).str(),
                       (ListDirected() << "  ierr=" << f64.status()).str(), "  File: " + f64.filename(),
                       f64.where());
    if (std::fabs(u(k)) > 5.0f || std::fabs(v(k)) > 5.0f)
      DIAG_PRINT_WARNING("Large velocities found in", file_label(64), (ListDirected() << "  k=" << k).str(),
                         (ListDirected() << "  un(k)=" << u(k)).str(), (ListDirected() << "  vn(k)=" << v(k)).str());
  }
  status = 0;
}
