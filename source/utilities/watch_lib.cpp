// Named stopwatches of wall-clock and processor time and their table.
#include "utilities/watch_lib.h"

#include "main/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// The name as it stands in a watch record: cut or blank-padded to 30 characters.
std::string name_field(std::string_view name) {
  std::string f(name.substr(0, WATCH_DEF::NAMELEN));
  f.resize(WATCH_DEF::NAMELEN, ' ');
  return f;
}

}  // namespace

void WATCH_DEFAULT(Model& m) {
  m.watch.NWATCH = 0;
  m.watch.WATCH_DEFREC = WATCH_TYPE{};
}

void WATCH_INIT(Model& m) { m.watch.WATCH.allocate(WATCH_DEF::MAXWATCH, m.watch.WATCH_DEFREC); }

void WATCH_PRINT(Model& m) { DIAG_PRINT_MESSAGE("Watches                         ON"); }

int WATCH_NAME2INDEX(Model& m, std::string_view name) {
  WATCH_DEF& w = m.watch;
  if (!w.WATCH.allocated()) WATCH_INIT(m);
  const std::string f = name_field(name);
  for (int i = 1; i <= w.NWATCH; ++i)
    if (w.WATCH(i).name == f) return i;
  if (w.NWATCH >= WATCH_DEF::MAXWATCH) {
    DIAG_PRINT_ERROR((ListDirected() << "Maximum size of watches" << WATCH_DEF::MAXWATCH << "exceeded").str());
  }
  ++w.NWATCH;
  w.WATCH(w.NWATCH).name = f;
  return w.NWATCH;
}

int WATCH_START(Model& m, std::string_view name) {
  const int i = WATCH_NAME2INDEX(m, name);
  WATCH_TYPE& t = m.watch.WATCH(i);
  if (t.running) {
    DIAG_PRINT_WARNING(" Trying to starts running watch: ", t.name);
    return i;
  }
  t.cpustart = TIME_CPU();
  t.clockstart = TIME_JUL();
  t.active = true;
  t.running = true;
  return i;
}

void WATCH_STOP(Model& m, std::optional<std::string_view> name, std::optional<int> index) {
  int i = 0;
  if (index) {
    i = *index;
  } else if (name) {
    i = WATCH_NAME2INDEX(m, *name);
  } else {
    DIAG_PRINT_ERROR("Call to watch_stop requires a watch name or index");
  }
  if (i > WATCH_DEF::MAXWATCH) {
    DIAG_PRINT_ERROR((ListDirected() << "Invalid watch index: " << i << " >" << WATCH_DEF::MAXWATCH).str());
  }
  if (i < 1) {
    DIAG_PRINT_ERROR((ListDirected() << "Invalid watch index: " << i << " <" << 1).str());
  }
  if (!m.watch.WATCH.allocated()) WATCH_INIT(m);
  WATCH_TYPE& t = m.watch.WATCH(i);
  if (!t.active) {
    DIAG_PRINT_ERROR((ListDirected() << "Trying to stop inactive watch: " << i).str());
  }
  // A second stop would add the time since the last start once more.
  if (!t.running) {
    DIAG_PRINT_WARNING(" Trying to stop a watch that is not running: ", t.name);
    return;
  }
  t.cputotal += TIME_CPU() - t.cpustart;
  t.clocktotal += TIME_JUL() - t.clockstart;
  t.running = false;
}

void WATCH_OUTPUT(Model& m) {
  const WATCH_DEF& w = m.watch;
  DIAG_PRINT_MESSAGE(" ");
  DIAG_PRINT_MESSAGE(" Watch Name                    Clock Time (sec)   CPU Time (sec)");
  for (int i = 1; i <= w.NWATCH; ++i) {
    const WATCH_TYPE& t = w.WATCH(i);
    DIAG_PRINT_MESSAGE(" " + name_field(t.name) + fmt_f(t.clocktotal, 10, 4) + fmt_x(6) + fmt_f(t.cputotal, 10, 4));
  }
}

void WATCH_DESTROY(Model& m) {
  m.watch.WATCH.deallocate();
  m.watch.NWATCH = 0;
}
