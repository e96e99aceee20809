// What the benchmarks that time a model run share: their command line, the child
// processes in which each size and thread count runs on its own, the capture of the
// run's messages and the clock.
#pragma once

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>
#include <sstream>
#include <string>

#include "utilities/diag_lib.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The command line: "--cells N" (one run in this process), "--max-cells N", "--threads
// T", "--repeat R", and the options of a benchmark of its own by name. An option with
// no value after it (the next word begins with "--", or there is none) is a switch.
struct Args {
  long cells = 0;
  long max_cells = 1000000;
  int threads = 0;  // 0: none asked for
  int repeat = 3;
  std::map<std::string, std::string> options;

  Args(int argc, char** argv, int default_repeat) : repeat(default_repeat) {
    for (int a = 1; a < argc; ++a) {
      const std::string opt = argv[a];
      const bool has_value = a + 1 < argc && std::string(argv[a + 1]).rfind("--", 0) != 0;
      options[opt] = has_value ? argv[++a] : "";
    }
    cells = std::atol(value("--cells", "0").c_str());
    max_cells = std::atol(value("--max-cells", "1000000").c_str());
    threads = std::atoi(value("--threads", "0").c_str());
    repeat = std::max(1, std::atoi(value("--repeat", std::to_string(default_repeat)).c_str()));
  }
  bool has(const std::string& opt) const { return options.count(opt) != 0; }
  std::string value(const std::string& opt, const std::string& otherwise) const {
    const auto it = options.find(opt);
    return it == options.end() ? otherwise : it->second;
  }
};

// The path of this benchmark, to run itself in a child process.
inline std::string self_path() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs this benchmark with `options` in a child process and hands every line it prints
// to `line` as its first word and a stream of the rest.
inline void for_child_lines(const std::string& options,
                            const std::function<void(const std::string& tag, std::istringstream& rest)>& line) {
  const std::string cmd = "\"" + self_path() + "\" " + options;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::istringstream in(buf);
    std::string tag;
    in >> tag;
    line(tag, in);
  }
  ::pclose(p);
}

// Runs `body` with the run's messages held in `sink` (the body may clear it between
// steps); a stopped run prints its reason and messages and gives 1.
inline int run_captured(const std::function<void(std::ostringstream& sink)>& body) {
  std::ostringstream sink;
  diag_sink().screen = &sink;
  int status = 0;
  try {
    body(sink);
  } catch (const RunStop& e) {
    std::fprintf(stderr, "run stopped: %s\n%s\n", e.what(), sink.str().c_str());
    status = 1;
  }
  diag_sink().screen = nullptr;
  return status;
}

// Memory bandwidth of the machine at each thread count: the best of 20 passes of the
// triad a = b + s c over 10^7 values (120 MB, far beyond the caches), in GB/s. Most
// loops of a step stream their fields like this; it bounds them from below.
template <class Counts>
std::map<int, double> stream_bandwidth(const Counts& threads) {
  const long n = 10000000;
  std::vector<float> a(n, 1.0f), b(n, 2.0f), c(n, 3.0f);
  std::map<int, double> gbs;
  for (int t : threads) {
    omp_set_num_threads(t);
    double best = 1e30;
    for (int r = 0; r < 20; ++r) {
      const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
      for (long i = 0; i < n; ++i) a[i] = b[i] + 0.5f * c[i];
      best = std::min(best, omp_get_wtime() - t0);
    }
    gbs[t] = 12.0 * static_cast<double>(n) / best / 1e9;
  }
  return gbs;
}

}  // namespace bench
