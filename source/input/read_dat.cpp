// ASCII dataset files: whole-file readers and the block reader shared by scalar,
// vector and mixed lists.
//
// A block's steps are gathered in growing buffers (amortised growth, one copy into the
// record at "ENDDS"), so a file of many steps is never copied step by step.
#include "input/read_dat.h"

#include <cstring>
#include <vector>

#include "input/card_stream.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// The steps of one block as they are read.
struct BlockSteps {
  std::vector<float> time, val;
  std::vector<int> stat;
};

void copy_values(const std::vector<float>& val, int, SCAL_DATASET& rec) {
  rec.VAL.allocate(rec.ND, rec.NT);
  if (!val.empty()) std::memcpy(rec.VAL.data(), val.data(), val.size() * sizeof(float));
}

template <class Rec>
void copy_values3(const std::vector<float>& val, int ncomp, Rec& rec) {
  rec.VAL.allocate(rec.ND, ncomp, rec.NT);
  // Each point's components are adjacent in the file; VAL has the point index fastest.
  std::size_t p = 0;
  for (int t = 1; t <= rec.NT; ++t)
    for (int i = 1; i <= rec.ND; ++i)
      for (int c = 1; c <= ncomp; ++c) rec.VAL(i, c, t) = val[p++];
}
void copy_values(const std::vector<float>& val, int ncomp, VEC_DATASET& rec) { copy_values3(val, ncomp, rec); }
void copy_values(const std::vector<float>& val, int ncomp, SCALVEC_DATASET& rec) { copy_values3(val, ncomp, rec); }

// Reads one block into rec up to its "ENDDS". `what` is the first line of the
// block's failure message.
template <class Rec>
void read_block(ListReader& f, int ncomp, const char* what, Rec& rec) {
  auto fail = [&](const std::string& why) {
    if (why.empty())
      DIAG_PRINT_ERROR(what, rec.NAME, "  File: " + f.filename(), f.where());
    DIAG_PRINT_ERROR(what, rec.NAME, why, "  File: " + f.filename(), f.where());
  };
  BlockSteps s;
  int nd_steps = 0;  // ND in force for the steps already read
  while (true) {
    std::string key;
    if (!f.read(key)) fail("");
    const int line = f.last_line();
    // Keywords with a value read their line again from its start.
    auto reread = [&](auto& value) {
      f.seek_line(line);
      std::string k;
      if (!f.read(k, value)) fail("");
    };
    if (key == "OBJTYPE") {
      reread(rec.OBJTYPE);
    } else if (key == "ND") {
      reread(rec.ND);
    } else if (key == "NC") {
      reread(rec.NC);
    } else if (key == "NAME") {
      std::string name = rec.NAME;
      reread(name);
      rec.NAME = rtrim(name);
    } else if (key == "RT_JULIAN") {
      reread(rec.RT_JULIAN);
      rec.RT_GIVEN = true;
    } else if (key == "TIMEUNITS") {
      std::string units = rec.TIMEUNITS;
      reread(units);
      rec.TIMEUNITS = rtrim(units);
    } else if (key == "TS") {
      int istat = rec.ISTAT;
      float time = 0.0f;
      f.seek_line(line);
      std::string k;
      if (!f.read(k, istat, time)) fail("");
      // The layout of a step must hold for the whole block.
      if (rec.ND < 0) fail((ListDirected() << "  Invalid number of data points:" << rec.ND).str());
      if (rec.NT > 0 && rec.ND != nd_steps) fail("  Number of data points changes between time steps");
      if (rec.NT > 0 && istat != rec.ISTAT) fail("  Status-flag switch changes between time steps");
      nd_steps = rec.ND;
      rec.ISTAT = istat;
      rec.NT += 1;
      s.time.push_back(time);
      if (rec.ISTAT == 1) {
        f.begin();
        for (int i = 1; i <= rec.ND; ++i) {
          int flag = 0;
          if (!f.next(flag)) fail("");
          s.stat.push_back(flag);
        }
        f.finish();
      }
      f.begin();
      const long long nvals = static_cast<long long>(rec.ND) * ncomp;
      for (long long i = 1; i <= nvals; ++i) {
        float v = 0.0f;
        if (!f.next(v)) fail("");
        s.val.push_back(v);
      }
      f.finish();
    } else if (key == "ENDDS") {
      break;
    }
  }
  // A count line may stand anywhere in the block; the record keeps the layout of the
  // values read, so a count after the steps must agree with it.
  if (rec.ND < 0) fail((ListDirected() << "  Invalid number of data points:" << rec.ND).str());
  if (rec.NC < 0) fail((ListDirected() << "  Invalid number of cells:" << rec.NC).str());
  if (rec.NT > 0 && rec.ND != nd_steps)
    fail((ListDirected() << "  Number of data points changes after the time steps:" << nd_steps << rec.ND).str());
  // The steps go into the record's arrays.
  rec.TIME.allocate(rec.NT);
  for (int t = 1; t <= rec.NT; ++t) rec.TIME(t) = s.time[t - 1];
  if (rec.ISTAT == 1 && rec.NT > 0) {
    rec.STAT.allocate(rec.ND, rec.NT);
    if (!s.stat.empty()) std::memcpy(rec.STAT.data(), s.stat.data(), s.stat.size() * sizeof(int));
  }
  copy_values(s.val, ncomp, rec);
}

// Appends a fresh record to a list and returns it.
template <class Rec>
Rec& append(int& n, Array1<Rec>& list) {
  list.resize(n + 1);
  n += 1;
  list(n) = Rec{};
  return list(n);
}

// Walks the file level of a dataset file; `block` reads a block opened by "BEGSCL"
// (ncomp 1) or "BEGVEC" (ncomp 2).
template <class F>
void read_file_level(const std::string& file, F block) {
  const std::string name = native_path(rtrim(file));
  if (!file_exists(name)) return;
  ListReader f;
  if (!f.open(name)) DIAG_PRINT_ERROR((ListDirected() << "Could not open file: " << rtrim(file)).str());
  while (true) {
    std::string key;
    if (!f.read(key)) break;
    if (key == "BEGSCL") {
      block(f, 1);
    } else if (key == "BEGVEC") {
      block(f, 2);
    } else if (key == "OBJTYPE") {
      f.seek_line(f.last_line());
      std::string k, objtype;
      if (!f.read(k, objtype)) break;
    }
  }
}

}  // namespace

void READ_SCAL(ListReader& f, int& NSCAL, Array1<SCAL_DATASET>& SCALDAT) {
  read_block(f, 1, "Problem reading scalar dataset: ", append(NSCAL, SCALDAT));
}

void READ_VEC(ListReader& f, int& NVEC, Array1<VEC_DATASET>& VECDAT) {
  read_block(f, 2, "Problem reading vector dataset: ", append(NVEC, VECDAT));
}

void READ_SCALVEC(ListReader& f, int NCOMP, int& NDAT, Array1<SCALVEC_DATASET>& DAT) {
  SCALVEC_DATASET& rec = append(NDAT, DAT);
  rec.NCOMP = NCOMP;
  read_block(f, NCOMP, "Problem reading dataset: ", rec);
}

void READ_DAT(const std::string& file, int& NSCAL, Array1<SCAL_DATASET>& SCALDAT, int& NVEC,
              Array1<VEC_DATASET>& VECDAT) {
  NSCAL = 0;
  NVEC = 0;
  SCALDAT.deallocate();
  VECDAT.deallocate();
  read_file_level(file, [&](ListReader& f, int ncomp) {
    if (ncomp == 1)
      READ_SCAL(f, NSCAL, SCALDAT);
    else
      READ_VEC(f, NVEC, VECDAT);
  });
}

void READ_DATNEW(const std::string& file, int& NDAT, Array1<SCALVEC_DATASET>& DAT) {
  NDAT = 0;
  DAT.deallocate();
  read_file_level(file, [&](ListReader& f, int ncomp) { READ_SCALVEC(f, ncomp, NDAT, DAT); });
}
