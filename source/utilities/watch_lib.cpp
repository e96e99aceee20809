// Named stopwatches of wall-clock and processor time and their table.
#include "utilities/watch_lib.h"

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// The name as it stands in a watch record: cut or blank-padded to 30 characters.
std::string name_field(std::string_view name) {
  // Fixed width makes plain string comparison ignore trailing blanks; names that agree in their
  // first 30 characters share one watch.
  std::string f(name.substr(0, WATCH_DEF::NAMELEN));
  f.resize(WATCH_DEF::NAMELEN, ' ');
  return f;
}

}  // namespace

// Leaves the table itself alone. WATCH_INIT fills the table from this record, so the defaults must
// be set before it.
void WATCH_DEFAULT(WATCH_DEF& w) {
  w.NWATCH = 0;
  w.WATCH_DEFREC = WATCH_TYPE{};
}

void WATCH_INIT(WATCH_DEF& w) { w.WATCH.allocate(WATCH_DEF::MAXWATCH, w.WATCH_DEFREC); }

void WATCH_PRINT(const WATCH_DEF& w) { DIAG_PRINT_MESSAGE("Watches                         ON"); }

int WATCH_NAME2INDEX(WATCH_DEF& w, std::string_view name) {
  if (!w.WATCH.allocated()) WATCH_INIT(w);
  const std::string f = name_field(name);
  // Positions count from 1, and only those in use are searched.
  for (int i = 1; i <= w.NWATCH; ++i)
    if (w.WATCH(i).name == f) return i;
  if (w.NWATCH >= WATCH_DEF::MAXWATCH) {
    DIAG_PRINT_ERROR((ListDirected() << "Maximum size of watches" << WATCH_DEF::MAXWATCH << "exceeded").str());
  }
  ++w.NWATCH;
  // Only the name is set; flags and totals are those the position already holds.
  w.WATCH(w.NWATCH).name = f;
  return w.NWATCH;
}

int WATCH_START(WATCH_DEF& w, std::string_view name) {
  const int i = WATCH_NAME2INDEX(w, name);
  WATCH_TYPE& t = w.WATCH(i);
  if (t.running) {
    DIAG_PRINT_WARNING(" Trying to starts running watch: ", t.name);
    return i;
  }
  // Both readings must come from the same functions as in WATCH_STOP, because only their
  // differences are used.
  t.cpustart = TIME_CPU();
  t.clockstart = TIME_JUL();
  t.active = true;
  t.running = true;
  return i;
}

void WATCH_STOP(WATCH_DEF& w, std::optional<std::string_view> name, std::optional<int> index) {
  int i = 0;
  if (index) {
    i = *index;
  } else if (name) {
    // An unknown name is entered as a new watch here and then fails the test for a watch never
    // started.
    i = WATCH_NAME2INDEX(w, *name);
  } else {
    DIAG_PRINT_ERROR("Call to watch_stop requires a watch name or index");
  }
  if (i > WATCH_DEF::MAXWATCH) {
    DIAG_PRINT_ERROR((ListDirected() << "Invalid watch index: " << i << " >" << WATCH_DEF::MAXWATCH).str());
  }
  if (i < 1) {
    DIAG_PRINT_ERROR((ListDirected() << "Invalid watch index: " << i << " <" << 1).str());
  }
  // A stop by position can come before any start; the table must exist before its record is read.
  if (!w.WATCH.allocated()) WATCH_INIT(w);
  WATCH_TYPE& t = w.WATCH(i);
  if (!t.active) {
    DIAG_PRINT_ERROR((ListDirected() << "Trying to stop inactive watch: " << i).str());
  }
  // A second stop would add the time since the last start once more.
  if (!t.running) {
    DIAG_PRINT_WARNING(" Trying to stop a watch that is not running: ", t.name);
    return;
  }
  // A start at 10.0 s and a stop at 12.5 s add 2.5 s to what earlier intervals left.
  t.cputotal += TIME_CPU() - t.cpustart;
  t.clocktotal += TIME_JUL() - t.clockstart;
  t.running = false;
}

// A watch still running shows only its finished intervals, since totals change in WATCH_STOP
// alone.
void WATCH_OUTPUT(const WATCH_DEF& w) {
  DIAG_PRINT_MESSAGE(" ");
  DIAG_PRINT_MESSAGE(" Watch Name                    Clock Time (sec)   CPU Time (sec)");
  for (int i = 1; i <= w.NWATCH; ++i) {
    const WATCH_TYPE& t = w.WATCH(i);
    DIAG_PRINT_MESSAGE(" " + name_field(t.name) + fmt_f(t.clocktotal, 10, 4) + fmt_x(6) + fmt_f(t.cputotal, 10, 4));
  }
}

void WATCH_DESTROY(WATCH_DEF& w) {
  w.WATCH.deallocate();
  // The count must drop with the table, or the next name search would read positions no longer in
  // use.
  w.NWATCH = 0;
}
