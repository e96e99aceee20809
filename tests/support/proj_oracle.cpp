// One gie script for all jobs. Each point is given an expectation no projection can
// meet, so that gie reports it with the coordinates it got, under the script line of
// the expectation.
#include "support/proj_oracle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "support/test_support.h"

bool proj_oracle_available() {
  return std::system("command -v gie > /dev/null 2>&1") == 0;
}

bool run_proj_oracle(std::vector<ProjJob>& jobs, std::string& why) {
  const auto file = scratch_dir("proj_oracle") / "points.gie";
  // Keyed by the script line of a point's expect command, since gie names that line in its failure
  // report and so ties a result to its job and point.
  std::map<int, std::pair<std::size_t, std::size_t>> point_of_line;  // expect line -> job, point
  {
    // The inner block closes the stream at its end, so the whole script is on disk before gie
    // opens it.
    std::ofstream o(file);
    o.precision(17);
    int line = 0;
    // Every script line has to go through put, one line per call, or the count drifts from gie's
    // own numbering.
    const auto put = [&](const std::string& s) {
      o << s << '\n';
      ++line;
    };
    put("<gie>");
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      put("crs_src " + jobs[j].src);
      put("crs_dst " + jobs[j].dst);
      put("tolerance 0 mm");
      for (std::size_t k = 0; k < jobs[j].in.size(); ++k) {
        std::ostringstream a;
        a.precision(17);
        a << "accept " << jobs[j].in[k][0] << ' ' << jobs[j].in[k][1];
        put(a.str());
        put("expect 123456789 987654321");
        point_of_line[line] = {j, k};
      }
      jobs[j].out.assign(jobs[j].in.size(), Pt{std::nan(""), std::nan("")});
    }
    put("</gie>");
  }
  const std::string cmd = "gie " + file.string() + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) {
    why = "cannot start: " + cmd;
    return false;
  }
  std::string text;
  char buf[4096];
  while (std::size_t k = std::fread(buf, 1, sizeof buf, f)) text.append(buf, k);
  // The exit status is left unread because every expectation is meant to fail; the count of
  // converted points decides instead.
  pclose(f);
  // "FAILURE in points.gie(LINE):" ... "got:      X   Y"
  std::istringstream lines(text);
  std::string l;
  int at = -1;
  std::size_t found = 0;
  while (std::getline(lines, l)) {
    const auto p = l.find("FAILURE in points.gie(");
    if (p != std::string::npos) {
      // The searched text is 22 characters long, so atoi starts at the line number and stops at
      // the closing parenthesis.
      at = std::atoi(l.c_str() + p + 22);
      continue;
    }
    const auto g = l.find("got:");
    if (g != std::string::npos && point_of_line.count(at)) {
      std::istringstream v(l.substr(g + 4));
      const auto [j, k] = point_of_line[at];
      if (!(v >> jobs[j].out[k][0] >> jobs[j].out[k][1])) {
        why = "unreadable oracle line: " + l;
        return false;
      }
      ++found;
      // Back to -1, which is no key of the map, so another "got:" before the next failure heading
      // is not counted twice.
      at = -1;
    }
  }
  if (found != point_of_line.size()) {
    why = "the oracle converted " + std::to_string(found) + " of " + std::to_string(point_of_line.size()) +
          " points:\n" + text;
    return false;
  }
  return true;
}
