// Running cs2cs on scratch files of points.
#include "geospatial/proj_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "support/test_support.h"

bool cs2cs_available() { return std::system("command -v cs2cs > /dev/null 2>&1") == 0; }

namespace {

bool run_one(Cs2csJob& job, const std::filesystem::path& file, std::string& why) {
  {
    // The inner scope closes the stream, so all points are on disk before cs2cs opens the file; 17
    // significant digits carry a double through text unchanged.
    std::ofstream o(file);
    o.precision(17);
    for (const Pt& p : job.in) o << p[0] << ' ' << p[1] << '\n';
  }
  // Error output shares the pipe with the results, so a diagnostic line that does not start with
  // two numbers ends the parse and is quoted in why.
  const std::string cmd = "cs2cs -f %.9f " + job.systems + " < " + file.string() + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) {
    why = "cannot start: " + cmd;
    return false;
  }
  std::string text;
  char buf[4096];
  while (std::size_t k = std::fread(buf, 1, sizeof buf, f)) text.append(buf, k);
  const int rc = pclose(f);
  std::istringstream lines(text);
  std::string line;
  job.out.clear();
  while (std::getline(lines, line)) {
    std::istringstream ls(line);
    Pt p;
    if (!(ls >> p[0] >> p[1])) {
      why = "unreadable output of " + cmd + ": " + line;
      return false;
    }
    job.out.push_back(p);
  }
  if (rc != 0 || job.out.size() != job.in.size()) {
    why = "failed: " + cmd + "\n" + text;
    return false;
  }
  return true;
}

}  // namespace

bool run_cs2cs(std::vector<Cs2csJob>& jobs, std::string& why) {
  const auto dir = scratch_dir("cs2cs");
  constexpr std::size_t batch = 8;
  for (std::size_t first = 0; first < jobs.size(); first += batch) {
    std::vector<std::future<bool>> runs;
    // Each thread writes its own slot here and its own job, so no lock is needed; the list spans
    // all jobs because j counts through the whole vector, not the batch.
    std::vector<std::string> whys(jobs.size());
    for (std::size_t j = first; j < std::min(jobs.size(), first + batch); ++j)
      runs.push_back(std::async(std::launch::async, [&, j] {
        return run_one(jobs[j], dir / ("points" + std::to_string(j) + ".txt"), whys[j]);
      }));
    bool ok = true;
    // get() stands to the left of && so that every run of the batch is awaited, even after one has
    // failed.
    for (auto& r : runs) ok = r.get() && ok;
    if (!ok) {
      for (const auto& w : whys)
        if (!w.empty()) why = w;
      return false;
    }
  }
  return true;
}
