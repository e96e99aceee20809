// A PRYL file open for reading with the groups the boundary readers open in it; every
// one is closed when the object goes out of scope, a stop of the run included.
#pragma once

#include <string>
#include <vector>

#include "PRYL/prl_binding.h"

class BndPrylFile {
 public:
  BndPrylFile() = default;
  BndPrylFile(const BndPrylFile&) = delete;
  BndPrylFile& operator=(const BndPrylFile&) = delete;
  ~BndPrylFile() {
    PrlStatus st = 0;
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) PRL_CLOSE_GROUP(*it, st);
    if (fid_ > 0) PRL_CLOSE_FILE(fid_, st);
  }
  // False when the file is not a PRYL file that can be opened.
  bool open(const std::string& file) {
    PrlStatus st = 0;
    PRL_OPEN_FILE(file, true, fid_, st);
    if (st < 0) fid_ = -1;
    return fid_ > 0;
  }
  // The group at `path` below `parent` (the file when parent is 0); -1 when missing.
  PrlId group(const std::string& path, PrlId parent = 0) {
    PrlStatus st = 0;
    PrlId gid = -1;
    PRL_OPEN_GROUP(parent > 0 ? parent : fid_, path, gid, st);
    if (st < 0 || gid <= 0) return -1;
    groups_.push_back(gid);
    return gid;
  }

 private:
  PrlId fid_ = -1;
  std::vector<PrlId> groups_;
};
