// Sediment inflow boundaries: the sediment strings, the ghost concentrations of the
// open boundaries in each step and the bed of the boundary ghost cells.
//
// A sediment string imposes a series of sediment inflow (kg/s, of all size classes
// together or of each class) through its open-boundary faces. Each step the ghost
// cells beyond the open faces get the capacity and equilibrium concentrations that the
// boundary term of the concentration equations imposes where water flows in: first by
// the inflow condition of the cards on every open string, then by the rates of the
// sediment strings at their wet inflow faces. The rate S_k of class k of a string is
// spread over those faces by length: face j carries S_k DS_j / L, with L the length of
// the string's wet inflow faces, so its concentration is C_j = S_k DS_j / (L |F_j|),
// F_j the volume flux through the face, and the string delivers sum_j |F_j| C_j = S_k.
#include "sediment/sed_bnd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_pryl.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "schemes/scalar_strings.h"
#include "sediment/sed_bed_level.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// What tells the flux strings from the source strings.
struct SedStringKind {
  const char* card;            // the card that names such a string
  const char* word;            // "flux" or "source"
  const char* missing_file;    // the stop when the string's file does not exist
  const char* invalid_format;  // the stop when the group lacks the rates
  int total_format;            // input format of a total rate
  int class_format;            // input format of one rate per class
};

const SedStringKind FLUX_KIND = {"SEDIMENT_FLUX_CELLSTRING", "flux", "Could not find sediment boundary flux file: ",
                                 "Invalid input format for sediment boundary condition", 1, 2};
const SedStringKind SOURCE_KIND = {"SEDIMENT_SOURCE_CELLSTRING", "source", "Could not find sediment source file: ",
                                   "Invalid input format for sediment source", 3, 4};

const ScalarStringTexts SED_TEXTS = {
    {"Sed_Times", "Sediment", "Missing sediment inflow series of a string", "sediment inflow"},
    "Sediment string ",
    "Problem determining the sediment inflow strings",
    "  The rates of the nearest end of the series are held"};

std::string class_property(int k) { return "Sediment_" + fmt_i0(k); }

// The values of a property of a group; -1 when it is absent.
int property_count(PrlId gid, const std::string& name) {
  int n = -1;
  PrlStatus st = -1;
  PRL_GET_PROPERTY_NUMBER(gid, name, n, st);
  return st < 0 ? -1 : n;
}

// The lengths of the series properties of a group (-1: absent).
struct SeriesCounts {
  int times = -1;
  int total = -1;
  std::vector<int> classes;  // "Sediment_1" ...
};

enum class GroupState { NOT_PRYL, NO_GROUP, OPEN };

GroupState series_counts(const std::string& file, const std::string& group, int nsed, SeriesCounts& c) {
  BndPrylFile f;
  if (!f.open(file)) return GroupState::NOT_PRYL;
  const PrlId gid = f.group(group);
  if (gid < 0) return GroupState::NO_GROUP;
  c.times = property_count(gid, "Sed_Times");
  c.total = property_count(gid, "Sediment");
  for (int k = 1; k <= nsed; ++k) c.classes.push_back(property_count(gid, class_property(k)));
  return GroupState::OPEN;
}

// The series of a group holding "Sed_Times" into r: the total rate "Sediment" when it
// has a value for every time, else one rate "Sediment_<k>" per class. Each column is
// read by the scalar boundary reader, which checks values and times.
void read_series(const SED_DEF& s, const SedStringKind& kind, const std::string& file, const std::string& group,
                 const SeriesCounts& c, SED_STR_RECORD& r) {
  const std::string where_file = "  File: " + file, where_group = "  Group: " + group,
                    where_str = "  String: " + r.LABEL;
  const int n = c.times;
  if (n < 1)
    DIAG_PRINT_ERROR("Sediment inflow series without times", where_file, where_group, where_str,
                     "  \"Sed_Times\" holds no values");
  r.NTIMES = n;
  r.INC = 0;
  r.VAL.allocate(n, s.NSED, 0.0f);
  auto column = [&](const std::string& values, int k) {
    // A rate of sediment brought in: none is negative.
    const ScalarSeriesNames names{"Sed_Times", values.c_str(), SED_TEXTS.series.missing, SED_TEXTS.series.quantity,
                                  ScalarRange{0.0f, FLT_MAX, "kg/s"}};
    Array1<float> v;
    int nt = 0;
    SCALAR_BND_SERIES(file, group, names, r.LABEL, nt, r.TIMES, v);
    for (int i = 1; i <= n; ++i) r.VAL(i, k) = v(i);
  };
  if (c.total == n) {
    r.INFORMAT = kind.total_format;
    column("Sediment", 1);
    return;
  }
  r.INFORMAT = kind.class_format;
  for (int k = 1; k <= s.NSED; ++k) {
    const std::string name = class_property(k);
    const int nk = c.classes[static_cast<std::size_t>(k - 1)];
    if (nk != n)
      DIAG_PRINT_ERROR(kind.invalid_format, where_file, where_group, where_str,
                       "  The group needs \"Sediment\", or \"Sediment_1\" to \"" + class_property(s.NSED) +
                           "\", with a value for each of the " + fmt_i0(n) + " times of \"Sed_Times\"",
                       "  \"" + name + "\" " +
                           (nk < 0 ? std::string("is missing") : "holds " + fmt_i0(nk) + (nk == 1 ? " value" : " values")));
    column(name, k);
  }
}

// The file of a cell-string card: the model parameter file for a blank name, found as
// the card files are.
std::string card_string_file(const Model& m, const SedStringKind& kind, const std::string& given,
                             const std::string& group) {
  std::string name = trim(given);
  if (name.empty()) name = trim(m.tav.PARAMS_FILE);
  name = resolve_card_file(m.tav.FLOWPATH, name);
  if (!file_exists(native_path(name)))
    DIAG_PRINT_ERROR((ListDirected() << kind.missing_file << name).str(), "  Group: " + group);
  return name;
}

// Entries of a card string from the "Cells" of its group, as the flow strings get
// theirs; every listed cell must have a face on the open boundary.
void card_string_cells(Model& m, const std::string& file, const std::string& group, SED_STR_RECORD& r) {
  const BND_STRING_NAME name{r.LABEL, file, group};
  int nids = 0;
  Array1<int> ids;
  READ_CELLSTR_H5(name, file, group, nids, ids);
  int idnum = 0;
  READ_BNDSTR(m, name, 1, idnum, r.NCELLS, r.CELLS, r.FACES);
  for (int j = 1; j <= nids; ++j) {
    const int a = m.geo.IDMAP(ids(j));  // READ_BNDSTR has mapped every id
    bool open = false;
    for (int e = 1; e <= r.NCELLS && !open; ++e) open = r.CELLS(e) == a;
    if (!open)
      BND_STRING_ERROR(name, {"Sediment string cell has no face on the open boundary", "  Cell: " + fmt_i0(ids(j))});
  }
}

// The strings of the cell-string cards of one kind, each from its own card's file.
void card_strings(Model& m, const SedStringKind& kind, const std::vector<std::string>& files, const std::string& last,
                  const std::vector<std::string>& paths, std::vector<SED_STR_RECORD>& out) {
  const SED_DEF& s = m.sed;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string group = rtrim(paths[i]);
    const std::string file = card_string_file(m, kind, i < files.size() ? files[i] : last, group);
    SED_STR_RECORD r;
    r.LABEL = std::string("Sediment ") + kind.word + " string " + fmt_i0(static_cast<long long>(out.size()) + 1) +
              " (" + kind.card + " " + fmt_i0(static_cast<long long>(i) + 1) + ")";
    const std::string where_file = "  File: " + file, where_group = "  Group: " + group,
                      where_str = "  String: " + r.LABEL;
    SeriesCounts c;
    switch (series_counts(file, group, s.NSED, c)) {
      case GroupState::NOT_PRYL:
        DIAG_PRINT_ERROR(std::string("Could not open the sediment ") + kind.word + " file as a PRYL file", where_file,
                         where_group, where_str);
      case GroupState::NO_GROUP:
        DIAG_PRINT_ERROR(std::string("Sediment ") + kind.word + " string group not found", where_file, where_group,
                         where_str);
      case GroupState::OPEN:
        break;
    }
    if (c.times < 0)
      DIAG_PRINT_ERROR(std::string("Sediment ") + kind.word + " string group has no \"Sed_Times\"", where_file,
                       where_group, where_str, "  The group needs \"Sed_Times\", the rates and \"Cells\"");
    read_series(s, kind, file, group, c, r);
    card_string_cells(m, file, group, r);
    out.push_back(std::move(r));
  }
}

// The flow strings of one type whose PRYL group of cells also holds "Sed_Times"; they
// keep the flow string's entries. A string from another source, or whose file or group
// cannot be opened, has no sediment series.
template <class R>
void flow_strings(const Model& m, int type, const Array1<R>& strs, int nstr, std::vector<SED_STR_RECORD>& out) {
  for (int i = 1; i <= nstr; ++i) {
    const R& fs = strs(i);
    const std::string file = rtrim(fs.BIDFILE), group = rtrim(fs.BIDPATH);
    if (lower(FILEEXT(file)) != "h5") continue;
    SeriesCounts c;
    if (series_counts(file, group, m.sed.NSED, c) != GroupState::OPEN || c.times < 0) continue;
    SED_STR_RECORD r;
    r.LABEL = "Sediment flux string " + fmt_i0(static_cast<long long>(out.size()) + 1) + " (" +
              BND_STRING_LABEL(type, i) + ")";
    read_series(m.sed, FLUX_KIND, file, group, c, r);
    SCALAR_COPY_ENTRIES(fs.NCELLS, fs.CELLS, fs.FACES, r.NCELLS, r.CELLS, r.FACES);
    out.push_back(std::move(r));
  }
}

// Rates of a string's series at time t: the two records around t and the weight of the
// second. The cursor INC (0..NTIMES) only moves forward; before the first and after the
// last time the end record holds. `outside` tells whether t lies beyond the series.
void series_position(SED_STR_RECORD& r, float t, int& i1, int& i2, float& w, bool& outside) {
  const int nt = r.NTIMES;
  int i = std::clamp(r.INC, 0, nt);
  while (i < nt && r.TIMES(i + 1) <= t + 1.0e-20f) ++i;
  r.INC = i;
  i1 = std::max(i, 1);
  i2 = std::min(i + 1, nt);
  w = i >= 1 && i < nt ? (t - r.TIMES(i)) / (r.TIMES(i + 1) - r.TIMES(i)) : 0.0f;
  outside = nt > 1 && (t < r.TIMES(1) || t > r.TIMES(nt));
}

// Mixing-layer fraction of class k at cell c at the end of the previous step (one
// size class: the bed's own fraction).
float previous_fraction(const SED_DEF& s, int c, int k) { return s.PBK1.allocated() ? s.PBK1(c, k) : s.PBK(c, k, 1); }

// The inflow condition of the cards at the inflow faces of every open string.
void inflow_condition(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const BND_DEF& b = m.bnd;
  const float alpha = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  for (int is = 1; is <= b.NBNDSTR; ++is) {
    const BND_STR_RECORD& str = b.BND_STR(is);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const int c = str.CELLS(j), k = str.FACES(j), gh = g.CELL2CELL(k, c);
      if (!(f.FLUX(k, c) < 0.0f)) continue;
      if (s.SEDIMENT_INFLOW_BC == 1) {
        // The boundary cell's capacity, scaled by the loading factor.
        for (int kk = 1; kk <= s.NSED; ++kk) s.CTSTARP(gh, kk) = alpha * s.CTSTARP(c, kk);
      } else if (s.SEDIMENT_INFLOW_BC == 2) {
        // The given rate per unit width (kg/m/s) over the cell's unit discharge: the
        // concentration (kg/m^3) that carries it.
        const float uh = f.UV(c) * f.H(c);
        if (!(uh > 0.0f)) continue;
        const float cap = s.SEDIMENT_INFLOW_TRANSPORT_RATE / uh;
        for (int kk = 1; kk <= s.NSED; ++kk) s.CTSTARP(gh, kk) = cap;
      }
    }
  }
}

}  // namespace

void SEDBND_INIT(Model& m) {
  SED_DEF& s = m.sed;
  const BND_DEF& b = m.bnd;
  std::vector<SED_STR_RECORD> flux, source;
  // The cards' strings, then the flow strings' by type.
  card_strings(m, FLUX_KIND, s.SEDFLUXFILES, s.SEDFLUXFILE, s.SEDFLUXPATH, flux);
  flow_strings(m, 1, b.Q_STR, b.NQSTR, flux);
  flow_strings(m, 2, b.TH_STR, b.NTHSTR, flux);
  flow_strings(m, 3, b.H_STR, b.NHSTR, flux);
  flow_strings(m, 4, b.MH_STR, b.NMHSTR, flux);
  card_strings(m, SOURCE_KIND, s.SEDSOURCEFILES, s.SEDSOURCEFILE, s.SEDSOURCEPATH, source);

  s.NSEDFLUX = static_cast<int>(flux.size());
  s.NSEDSOURCE = static_cast<int>(source.size());
  s.NSEDSTR = s.NSEDFLUX + s.NSEDSOURCE;
  s.SED_STR.deallocate();
  s.SED_STR.allocate(s.NSEDSTR);
  for (int i = 1; i <= s.NSEDFLUX; ++i) s.SED_STR(i) = std::move(flux[static_cast<std::size_t>(i - 1)]);
  for (int i = 1; i <= s.NSEDSOURCE; ++i) s.SED_STR(s.NSEDFLUX + i) = std::move(source[static_cast<std::size_t>(i - 1)]);
  s.SEDBND.allocate(s.NSEDSTR, s.NSED, 0.0f);
  s.SEDBNDFIXED.allocate(m.geo.NCELLSD, 0);
  if (s.NSEDSOURCE > 0)
    DIAG_PRINT_WARNING("Sediment source strings have no effect in this version of the model",
                       "  Their series are read and checked, but the sediment step imposes no source",
                       "  Source strings: " + fmt_i0(s.NSEDSOURCE));
}

void SEDBND_EVAL(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int n = s.NSED;
  const float t = m.time.SIM_TIME_HOURS, ramp = m.time.RAMP_FACTOR;
  const float alpha = s.SEDIMENT_INFLOW_LOADING_FACTOR;

  // Pass 1: the inflow condition of the cards on every open string.
  inflow_condition(m);
  if (s.SEDBNDFIXED.size() != g.NCELLSD) s.SEDBNDFIXED.allocate(g.NCELLSD, 0);
  s.SEDBNDFIXED.fill(0);

  // Pass 2: the rates of the sediment flux strings at their wet inflow faces.
  for (int is = 1; is <= s.NSEDFLUX; ++is) {
    SED_STR_RECORD& r = s.SED_STR(is);
    int i1 = 1, i2 = 1;
    float w = 0.0f;
    bool outside = false;
    if (r.NTIMES > 0) series_position(r, t, i1, i2, w, outside);
    if (outside && !r.OUTSIDE) {
      r.OUTSIDE = true;
      SCALAR_WARN_OUTSIDE(SED_TEXTS, r.LABEL, t, r.TIMES(1), r.TIMES(r.NTIMES));
    }
    auto rate = [&](int k) { return r.NTIMES > 0 ? (1.0f - w) * r.VAL(i1, k) + w * r.VAL(i2, k) : 0.0f; };

    float S = 0.0f;
    if (r.INFORMAT == 1) {
      // A total rate: split by the string's mean mixing-layer fractions of the previous
      // step, which its ghosts take as their own.
      S = ramp * alpha * rate(1);
      for (int k = 1; k <= n; ++k) {
        float sum = 0.0f;
        for (int j = 1; j <= r.NCELLS; ++j) {
          const int c = r.CELLS(j), gh = g.CELL2CELL(r.FACES(j), c);
          s.PBK(gh, k, 1) = previous_fraction(s, c, k);
          sum += previous_fraction(s, c, k);
        }
        s.SEDBND(is, k) = r.NCELLS > 0 ? S * (sum / static_cast<float>(r.NCELLS)) : 0.0f;
      }
    } else {
      for (int k = 1; k <= n; ++k) {
        s.SEDBND(is, k) = ramp * alpha * rate(k);
        S += s.SEDBND(is, k);
      }
    }
    DIAG_PRINT_MESSAGE((ListDirected() << "Specified Total Inflow Sediment Transport Rate: " << S << " kg/sec").str());

    // Wet faces without inflow pass the cell's concentrations on.
    float L = 0.0f;
    for (int j = 1; j <= r.NCELLS; ++j) {
      const int c = r.CELLS(j), k = r.FACES(j), gh = g.CELL2CELL(k, c);
      if (f.IWET(c) == 0) continue;
      if (f.FLUX(k, c) < 0.0f) {
        L += g.DS(k, c);
        continue;
      }
      for (int kk = 1; kk <= n; ++kk) {
        s.CTKSTAR(gh, kk) = s.CTKSTAR(c, kk);
        s.CTSTARP(gh, kk) = s.CTSTARP(c, kk);
      }
    }
    L = std::max(L, 1.0e-15f);

    // Wet inflow faces share each class's rate by length.
    float Q = 0.0f;
    for (int j = 1; j <= r.NCELLS; ++j) {
      const int c = r.CELLS(j), k = r.FACES(j), gh = g.CELL2CELL(k, c);
      if (f.IWET(c) == 0 || !(f.FLUX(k, c) < 0.0f)) continue;
      const float q = -f.FLUX(k, c);
      // The concentration that brings the face's share of each class's rate; the
      // concentration equations take it as a flux (BOUND_C).
      s.SEDBNDFIXED(gh) = 1;
      for (int kk = 1; kk <= n; ++kk) {
        const float C = s.SEDBND(is, kk) * g.DS(k, c) / (L * q);
        s.CTKSTAR(gh, kk) = C;
        s.CTSTARP(gh, kk) = C / std::max(s.PBK(c, kk, 1), 1.0e-20f);
        Q += q * C;
      }
    }
    DIAG_PRINT_MESSAGE((ListDirected() << "Calculated Total Inflow Sediment Transport Rate: " << Q << " kg/sec").str());
  }
}

void BNDZB(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const BND_DEF& b = m.bnd;
  for (int is = 1; is <= b.NBNDSTR; ++is) {
    const BND_STR_RECORD& str = b.BND_STR(is);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const int c = str.CELLS(j), gh = g.CELL2CELL(str.FACES(j), c);
      s.DZB(gh) = s.DZB(c);
      SED_BED_COPY(m, gh, c);
    }
  }
}
