// The boundary strings of a transported scalar, one code for every component: templates
// over the component's string record R. The shared code reaches the members NCELLS,
// CELLS, FACES, NTIMES, INC, VAL, LABEL and EXTRAPOLATED of R by these names, and the
// series times, the value now and the initial cell values through ScalarStringMembers.
//
// Every open boundary string of the flow is a string of the scalar, in the order of the
// ten string types, with the series of the PRYL group of its cells.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "model/model.h"
#include "schemes/scalar_transport.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

// What a component calls its strings and how their messages read.
struct ScalarStringTexts {
  ScalarSeriesNames series;
  const char* string_word;  // "Salinity string " (then the number and the flow string)
  const char* problem;      // the stop when the strings do not match the flow's
  const char* extension;    // last line of the warning once the time leaves a series
};

// The open boundary strings of the flow, all types.
int SCALAR_OPEN_STRINGS(const BND_DEF& b);
// Copies the entries (cells and open faces) of a string.
void SCALAR_COPY_ENTRIES(int ncells, const Array1<int>& cells, const Array1<int>& faces, int& NCELLS,
                         Array1<int>& CELLS, Array1<int>& FACES);
// The warning when the time leaves the series of a string.
void SCALAR_WARN_OUTSIDE(const ScalarStringTexts& t, const std::string& label, float time, float first, float last);

// One record per open flow string, filled by `chk(file, path, label, ncells, cells,
// faces, count)` (the component's check of one string), earlier records replaced.
template <class R, class Chk>
void SCALAR_STRINGS_FROM_FLOW(const Model& m, Array1<R>& strs, int& n, const ScalarStringTexts& t, Chk chk) {
  n = SCALAR_OPEN_STRINGS(m.bnd);
  strs.deallocate();
  strs.allocate(std::max(n, 0));
  for (R& r : strs) r.INC = 1;
  int count = 0;
  BND_FOR_EACH_STRING(m.bnd, [&](int type, int i, const auto& fs) {
    chk(fs.BIDFILE, fs.BIDPATH, BND_STRING_LABEL(type, i), fs.NCELLS, fs.CELLS, fs.FACES, count);
  });
  if (count != n) DIAG_PRINT_ERROR(t.problem);
}

// Record count + 1 from one flow string: its label, its series and its entries.
template <class R>
void SCALAR_STRING_FILL(Array1<R>& strs, const ScalarStringMembers<R>& mb, const ScalarStringTexts& t,
                        const std::string& file, const std::string& path, const std::string& label, int ncells,
                        const Array1<int>& cells, const Array1<int>& faces, int& count) {
  if (count + 1 > strs.size()) DIAG_PRINT_ERROR(t.problem);
  R& r = strs(count + 1);
  r.LABEL = std::string(t.string_word) + fmt_i0(count + 1) + " (" + label + ")";
  SCALAR_BND_SERIES(file, path, t.series, r.LABEL, r.NTIMES, r.*mb.times, r.VAL);
  ++count;
  SCALAR_COPY_ENTRIES(ncells, cells, faces, r.NCELLS, r.CELLS, r.FACES);
}

// The value now of every string with a series at time t (hours); one warning per string
// once t leaves its series.
template <class R>
void SCALAR_STRINGS_EVAL(float t, Array1<R>& strs, const ScalarStringMembers<R>& mb, const ScalarStringTexts& tx) {
  for (R& r : strs) {
    if (r.NTIMES <= 0) continue;
    const Array1<float>& times = r.*mb.times;
    bool outside = false;
    const float v = SCALAR_SERIES_VALUE(r.NTIMES, times, r.VAL, r.INC, t, outside);
    r.*mb.bnd = v;
    if (outside && !r.EXTRAPOLATED) {
      r.EXTRAPOLATED = true;
      SCALAR_WARN_OUTSIDE(tx, r.LABEL, t, times(1), times(r.NTIMES));
    }
  }
}

// The entries of every string with its value now.
template <class R>
std::vector<ScalarHeldString> SCALAR_STRING_VIEWS(const Array1<R>& strs, const ScalarStringMembers<R>& mb) {
  std::vector<ScalarHeldString> v;
  for (const R& r : strs) v.push_back({r.NCELLS, &r.CELLS, &r.FACES, r.*mb.bnd});
  return v;
}

// The open-boundary terms of every string in the assembled system.
template <class R>
void SCALAR_STRINGS_BOUND(Model& m, const Array1<R>& strs, const ScalarStringMembers<R>& mb, Array1<float>& phi,
                          Array1<float>& su0) {
  for (const R& r : strs) SCALAR_BOUND_STRING(m, r.NCELLS, r.CELLS, r.FACES, r.*mb.bnd, r.*mb.bnd0, phi, su0);
}

// Each string cell's start value (the ramp of its boundary value leads from it) from
// the field `phi`.
template <class R>
void SCALAR_STRINGS_START_VALUES(Array1<R>& strs, const ScalarStringMembers<R>& mb, const Array1<float>& phi) {
  for (R& r : strs) {
    Array1<float>& b0 = r.*mb.bnd0;
    b0.allocate(std::max(r.NCELLS, 0), 0.0f);
    for (int j = 1; j <= r.NCELLS; ++j) b0(j) = phi(r.CELLS(j));
  }
}

// The start of a scalar: its arrays, the initial field (`fill` makes the one of
// scattered points), the older levels and each string cell's initial value.
template <class R, class Fill>
void SCALAR_INIT(Model& m, const ScalarFields& f, const ScalarStart& s, Array1<R>& strs,
                 const ScalarStringMembers<R>& mb, Fill fill) {
  SCALAR_ALLOCATE(m, f);
  if (s.method == 1 || s.method == 2)
    SCALAR_START_FIELD(m, s, SCALAR_STRING_VIEWS(strs, mb), *f.phi);
  else
    fill();
  SCALAR_START_LEVELS(m, f);
  SCALAR_STRINGS_START_VALUES(strs, mb, *f.phi);
}
