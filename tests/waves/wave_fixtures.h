// Fixtures of the wave model tests: a case directory with its simulation, option,
// depth and spectrum files, and the wave run in process with its messages captured
// and the case directory as the working directory (the wave model reads and writes
// files of fixed names there).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/test_support.h"
#include "utilities/diag_lib.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace wave_test {

namespace fs = std::filesystem;

// A fresh case directory, removed with the object.
struct WaveDir {
  fs::path dir = scratch_dir("wave");
  WaveDir() = default;
  WaveDir(const WaveDir&) = delete;
  ~WaveDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void put(const std::string& name, const std::string& text) const {
    fs::create_directories((dir / name).parent_path());
    write_file(dir / name, text);
  }
  std::string get(const std::string& name) const { return read_file(dir / name); }
  bool has(const std::string& name) const { return fs::exists(dir / name); }
};

// The simulation file of the standard case: the model word, the origin and azimuth,
// then the option, depth and spectrum files and any further keyword lines.
inline std::string sim_text(const std::string& extra = "") {
  return "TAV       0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  case.spc\n" + extra;
}

// A depth file of ni x nj cells of size dx whose rows, from j = nj down to 1, all hold
// the depth `depth`.
inline std::string flat_depth(int ni, int nj, float dx, float depth) {
  std::string t = std::to_string(ni) + " " + std::to_string(nj) + " " + std::to_string(dx) + "\n";
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) t += std::to_string(depth) + " ";
    t += "\n";
  }
  return t;
}

// A depth file of ni x nj cells of dx by dx with depth(i, j), rows from j = nj down.
inline std::string depth_file(int ni, int nj, float dx, const std::function<float(int i, int j)>& depth) {
  std::string t = std::to_string(ni) + " " + std::to_string(nj) + " " + std::to_string(dx) + "\n";
  char v[32];
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      std::snprintf(v, sizeof v, "%.5f ", depth(i, j));
      t += v;
    }
    t += "\n";
  }
  return t;
}

// The mean heights of the row lines of a run ("Average wave height ="), in row order.
inline std::vector<double> row_heights(const std::string& out) {
  std::vector<double> h;
  const std::string label = "Average wave height =";
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
    h.push_back(std::stod(out.substr(at + label.size())));
  return h;
}

// A plain spectrum file with nf frequencies from f0 in steps df, nd directions, and
// the given records (header line and value block each).
inline std::string spectrum_file(int nf, int nd, float f0, float df, const std::vector<std::string>& records) {
  std::string t = std::to_string(nf) + " " + std::to_string(nd) + "\n";
  for (int f = 0; f < nf; ++f) t += std::to_string(f0 + df * static_cast<float>(f)) + " ";
  t += "\n";
  for (const std::string& r : records) t += r;
  return t;
}

// A value block of nf x nd densities: `value` in bin (fpeak, dpeak), 0 elsewhere.
inline std::string one_bin_block(int nf, int nd, int fpeak, int dpeak, float value) {
  std::string t;
  for (int f = 1; f <= nf; ++f) {
    for (int d = 1; d <= nd; ++d) t += (f == fpeak && d == dpeak ? std::to_string(value) : std::string("0")) + " ";
    t += "\n";
  }
  return t;
}

// The numbers of a text in free format, in order (a file's records read back).
inline std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double x = 0.0;
  while (in >> x) v.push_back(x);
  return v;
}

// The standard case: options, a flat 4 x 3 grid of 2 m and one spectrum record.
inline void standard_case(const WaveDir& d, const std::string& options = "0 0 0 1\n") {
  d.put("case.sim", sim_text());
  d.put("case.std", options);
  d.put("case.dep", flat_depth(4, 3, 10.0f, 2.0f));
  d.put("case.spc", spectrum_file(3, 5, 0.08f, 0.02f, {"2014010112 0.0 0.0 0.1 0.0\n" + one_bin_block(3, 5, 2, 3, 1.0f)}));
}

// The wave run in process: a fresh Model of a wave-only run (or another run mode) on
// the case's simulation file, screen and diagnostic file captured.
struct WaveRun {
  CapturedMessages cap;
  WorkingDirectory cwd;
  std::unique_ptr<Model> m = std::make_unique<Model>();
  GLOBAL& w = m->wave;

  explicit WaveRun(const WaveDir& d, int runmode = RUNMODE_WAVE_ALONE) : cwd(d.dir) {
    m->tav.noptset = runmode;
    m->tav.WAVEFLAG = true;
    m->tav.WAVEFILE = "case.sim";
    m->tav.WAVENAME = "case";
  }
  // Runs f; true when the run stopped (RunStop).
  bool stops(const std::function<void()>& f) {
    try {
      f();
    } catch (const RunStop&) {
      return true;
    }
    return false;
  }
  std::string screen() const { return cap.screen(); }
  bool said(const std::string& text) const { return cap.screen().find(text) != std::string::npos; }
};

// The block of a wave run on a grid of ni x nj cells of dx by dy, `depth` everywhere,
// allocated as the set-up allocates it (without reading a depth file).
inline void small_grid(WaveRun& run, int ni, int nj, float depth, float dx = 10.0f, float dy = 10.0f, int iview = 0) {
  GLOBAL& w = run.w;
  WAVE_START_VALUES(*run.m);
  w.NI = ni;
  w.NJ = nj;
  w.DX = dx;
  w.iview = iview;
  WAVE_ALLOCATE(*run.m);
  w.DEP0.fill(depth);
  w.DVARXX.fill(dx);
  w.DVARYY.fill(dy);
  w.GRID_LX = dx * static_cast<float>(ni);
  w.GRID_LY = dy * static_cast<float>(nj);
  w.DMAX = w.DMAX1 = w.DMIN = w.DMIN1 = depth;
  w.HSBND = 0.78f * depth;
}

}  // namespace wave_test
