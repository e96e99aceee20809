// Output time lists: the merged times of a "TIME_LIST_k" card, and the test of each
// step whether a solution group is due.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/unitconv_lib.h"

namespace {

// More output times than this in one series is a card written wrong (a year of
// output every three seconds), not a list to build.
constexpr long long MAX_OUTPUT_TIMES = 10000000;

struct Triple {
  double start = 0.0, end = 0.0, inc = 0.0;
  long long count = 0;  // times the triple gives
  long long next = 1;   // merge cursor: the next of its times not yet merged
  double time(long long j) const {
    // Of ends near the top of double precision the product alone may overflow.
    const double step = static_cast<double>(j - 1) * inc;
    return std::isfinite(step) ? step + start : std::fma(static_cast<double>(j - 1), inc, start);
  }
};

// A triple that asks for a span of times and gives one or none: one that ends before
// it starts (the start alone when it falls short by less than an increment), and one
// whose increment is not above 0 or longer than its span (the start alone). A triple
// of increment 0 that does not end after its start is a single time as meant.
void warn_single_triple(const CardStream& cards, const std::string& key, const std::string& unit, int i,
                        const Triple& t) {
  std::string why;
  if (t.end < t.start && t.inc != 0.0)
    why = "ends before it starts";
  else if (t.end > t.start && t.inc <= 0.0)
    why = "has no increment above 0";
  else if (t.end > t.start && t.count == 1)
    why = "has an increment longer than its span";
  if (why.empty()) return;
  DIAG_PRINT_WARNING("Output time list " + key + ": triple " + fmt_i0(i) + " " + why,
                     "  Start " + ld_value(t.start) + ", end " + ld_value(t.end) + ", increment " + ld_value(t.inc) +
                         " " + unit,
                     t.count == 0 ? std::string("  The triple gives no time")
                                  : "  The triple gives its start alone: " + ld_value(t.start) + " " + unit,
                     card_where(cards));
}

// Hours for a message line; a time far beyond any run with its exponent.
std::string hours(double h) {
  if (std::fabs(h) < 1.0e9) return fmt_f(h, 0, 3);
  std::string s = ld_double(h);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// A series card whose times do not increase: output follows the times in their order
// (the group's place in its list moves forward only), so a time of the run below one
// before it is passed over and never written. One warning names every such time with
// its line (the first of them when there are many).
void warn_times_out_of_order(int k, const OUT_SERIES& s, double from, double to) {
  constexpr int NAMED = 20;
  if (!s.LINES.allocated()) return;
  std::string lost;
  int n = 0;
  double top = -std::numeric_limits<double>::infinity();
  for (int i = 1; i <= s.NTIMES; ++i) {
    const double t = s.TIMES(i);
    if (t < top && t >= from && t <= to && ++n <= NAMED)
      lost += std::string(n > 1 ? ", " : "") + hours(t) + " hrs (time " + fmt_i0(i) + ", line " +
              fmt_i0(s.LINES(i)) + ")";
    top = std::max(top, t);
  }
  if (n == 0) return;
  if (n > NAMED) lost += ", and " + fmt_i0(n - NAMED) + " more";
  DIAG_PRINT_WARNING("Output time series TIME_SERIES_" + fmt_i0(k) + ": " + fmt_i0(n) +
                         (n == 1 ? " time lies below a time before it" : " times lie below a time before them"),
                     "  Not written: " + lost,
                     "  The output follows the times in their order and passes over a time below one before it",
                     s.CARD);
}

}  // namespace

void READ_TIME_LIST(Model& m, CardStream& cards, int k) {
  cards.backspace();
  std::string line;
  cards.read_line(line);
  const std::string key = cards.CARDNAME;
  auto invalid = [&](const std::string& why) {
    DIAG_PRINT_ERROR("Invalid time list: " + key, line, why, card_where(cards));
  };

  // The count, then its triples, all on the card's own line, before anything is built.
  FreeReader rd(line);
  rd.skip();
  long long n = 0;
  if (!rd.read(n) || n < 0) invalid("  The count of triples must be a whole number of 0 or more");
  long long numbers = 0;
  std::size_t stop = rd.position();
  for (; stop < rd.tokens().size(); ++stop, ++numbers)
    if (rd.tokens()[stop].quoted ||
        !(parse_fortran_real(rd.tokens()[stop].text) || fortran_real_overflows(rd.tokens()[stop].text)))
      break;
  // The word the numbers end at ("nan", "inf", a unit too early) is named.
  if (numbers / 3 < n)
    invalid("  Start, end and increment expected for each of " + fmt_i0(n) + " triples, " + fmt_i0(numbers) +
            " numbers found" + (stop < rd.tokens().size() ? " before: " + rd.tokens()[stop].text : std::string()));
  std::vector<Triple> tl(static_cast<std::size_t>(n));
  for (Triple& t : tl) {
    // The numbers are there; a read fails only on one beyond double precision.
    const bool read = rd.read(t.start) && rd.read(t.end) && rd.read(t.inc);
    if (!read || !std::isfinite(t.start) || !std::isfinite(t.end) || !std::isfinite(t.inc))
      invalid("  Times and increments must be finite numbers");
  }
  std::string unit = "hrs";
  if (std::string u; rd.read(u) && !u.empty() && u[0] != '!' && u[0] != '#') unit = u;

  int cat = 0, hrs_cat = 0, idx = 0, st = 0, hrs_st = 0;
  UNITCODES(unit, cat, idx, st);
  UNITCODES("hrs", hrs_cat, idx, hrs_st);
  if (st != 0 || cat != hrs_cat) invalid("  Not a time unit: " + unit);
  float factor = 1.0f, offset = 0.0f;
  UNITCONV_VAR(unit, "hrs", factor, offset);

  // Times of each triple: the start alone when the increment is not positive, and
  // none when the end lies more than one increment below the start. An end that lies
  // on the increments is one of the times although the quotient of decimal times may
  // fall just short of the whole number (0 to 0.3 by 0.1 gives 2.9999999999999996).
  long long total = 0;
  for (Triple& t : tl) {
    t.count = 1;
    if (t.inc > 0.0) {
      // The span of two finite ends may lie beyond double precision.
      const double span = t.end - t.start;
      const double x = std::isfinite(span) ? span / t.inc : t.end / t.inc - t.start / t.inc;
      const double q = std::trunc(x + 1.0e-9 * std::max(1.0, std::fabs(x)));
      if (q >= static_cast<double>(MAX_OUTPUT_TIMES)) invalid("  More than " + fmt_i0(MAX_OUTPUT_TIMES) + " times");
      t.count = std::max(0LL, static_cast<long long>(q) + 1);
    }
    total += t.count;
    if (total > MAX_OUTPUT_TIMES) invalid("  More than " + fmt_i0(MAX_OUTPUT_TIMES) + " times");
  }
  for (std::size_t i = 0; i < tl.size(); ++i) warn_single_triple(cards, key, unit, static_cast<int>(i + 1), tl[i]);

  // Merge: the smallest next time of all triples (the later triple on a tie), kept
  // unless it lies within a hundredth of its increment of the time kept before it.
  // Every time a triple still holds takes part, however large.
  std::vector<double> kept;
  kept.reserve(static_cast<std::size_t>(total));
  for (long long it = 0; it < total; ++it) {
    double best = 0.0;
    Triple* chosen = nullptr;
    for (Triple& t : tl)
      if (t.next <= t.count && (!chosen || t.time(t.next) <= best)) {
        best = t.time(t.next);
        chosen = &t;
      }
    if (kept.empty() || std::fabs(best - kept.back()) > 0.01 * chosen->inc) kept.push_back(best);
    chosen->next += 1;
  }

  // The times in hours; a time that hours cannot hold (1e308 days) is no time.
  for (double& t : kept) {
    t = t * static_cast<double>(factor) + static_cast<double>(offset);
    if (!std::isfinite(t)) invalid("  A time in hours is beyond double precision");
  }

  OUT_SERIES& s = m.out.OUTSERIES(k);
  s.CARD = card_where(cards);
  s.NTIMES = static_cast<int>(kept.size());
  s.TIMES.deallocate();
  s.LINES.deallocate();
  if (s.NTIMES > 0) s.TIMES.allocate(s.NTIMES);
  for (int i = 1; i <= s.NTIMES; ++i) s.TIMES(i) = kept[static_cast<std::size_t>(i - 1)];
}

void OUT_WARN_TIMES_OUTSIDE_RUN(const Model& m) {
  const OUT_DEF& o = m.out;
  const TIME_DEF& t = m.time;
  // The run's output times: from its start to the end of its last step (the one step
  // of a step longer than the run), in hours, with the tolerance of CHECK_TIME_LIST.
  const double dt = t.STEP_DT_CARD;
  const double tol = (m.tav.nfsch == 0 ? dt / 3.0 : dt / 2.0) / 3600.0;
  const double first = t.SIM_TIME_SEC / 3600.0;
  const double last =
      t.RUN_DURATION_SEC > t.SIM_TIME_SEC ? std::max(t.RUN_DURATION_SEC, t.SIM_TIME_SEC + dt) / 3600.0 : first;
  for (int k = 1; k <= o.OUTSERIES.size(); ++k) {
    bool followed = false;
    for (int g = 1; g <= OUT_NGROUPS; ++g) followed = followed || o.OUTLIST(g).SERIES == k;
    if (!followed) continue;
    const OUT_SERIES& s = o.OUTSERIES(k);
    if (s.NTIMES == 0) {
      DIAG_PRINT_WARNING("Output time list " + fmt_i0(k) + " holds no time",
                         "  The output that follows the list is not written",
                         s.CARD.empty() ? "  No TIME_LIST_" + fmt_i0(k) + " or TIME_SERIES_" + fmt_i0(k) +
                                              " card gives its times"
                                        : s.CARD);
      continue;
    }
    int within = 0;
    double at = 0.0;
    for (int i = 1; i <= s.NTIMES; ++i)
      if (s.TIMES(i) >= first - tol && s.TIMES(i) <= last + tol) {
        ++within;
        at = s.TIMES(i);
      }
    warn_times_out_of_order(k, s, first - tol, last + tol);
    if (within > 1 || (within == 1 && s.NTIMES == 1)) continue;
    const std::string times = "  Its times: " + hours(s.TIMES(1)) + " to " + hours(s.TIMES(s.NTIMES)) + " hrs (" +
                              fmt_i0(s.NTIMES) + "), the run: " + hours(first) + " to " + hours(last) + " hrs";
    if (within == 0)
      DIAG_PRINT_WARNING("No time of output time list " + fmt_i0(k) + " lies within the run", times,
                         "  The output that follows the list is not written", s.CARD);
    else
      DIAG_PRINT_WARNING(
          "Only one time of output time list " + fmt_i0(k) + " lies within the run: " + hours(at) + " hrs", times,
          "  The output that follows the list is written at most once", s.CARD);
  }
}

bool OUT_AT_CONTINUED_START(const Model& m) {
  const TIME_DEF& t = m.time;
  return m.hot.CONTINUED &&
         std::fabs(t.SIM_TIME_SEC - static_cast<double>(t.START_TIME_SEC)) <= 0.5 * std::max(t.STEP_DT, 1.0e-3);
}

bool CHECK_TIME_LIST(Model& m, int id) {
  OUT_GROUP& g = m.out.OUTLIST(id);
  if (!g.ISON || g.ITIME > g.NTIMES) return false;
  TIME_DEF& t = m.time;
  // A third of the step on the implicit scheme, half of it otherwise (hours).
  const float tol = m.tav.nfsch == 0 ? t.STEP_DT_SP / 10800.0f : t.STEP_DT_SP / 7200.0f;
  while (g.ITIME < g.NTIMES && static_cast<double>(t.SIM_TIME_HOURS) > g.TIMES(g.ITIME) + tol) g.ITIME += 1;
  // A time beyond single precision is one no clock of a run reaches.
  if (!(std::fabs(g.TIMES(g.ITIME)) <= static_cast<double>(FLT_MAX))) return false;
  const float listed = static_cast<float>(g.TIMES(g.ITIME));
  if (tol > std::fabs(t.SIM_TIME_HOURS - listed)) {
    t.SIM_TIME_HOURS = listed;
    t.SIM_TIME_SEC_SP = 3600.0f * listed;
    return true;
  }
  return false;
}
