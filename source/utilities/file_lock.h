// An advisory lock that the runs of a folder take around a read, change and replace of
// a file they share (the record of the folder's text outputs), so that runs started
// together each keep what they add to it.
//
// The lock is the file "<name>.lock" beside the shared file, held through flock while
// its holder works and removed by the holder before it lets go. A run that waited on a
// lock file that its holder then removed finds the name taken by another file, or by
// none, and tries again: at every moment at most one run holds the lock file that the
// name stands for. A run that ends while it holds the lock (killed) lets go of it with
// its process; the file it leaves is taken and removed by the next run.
#pragma once

#include <string>

class FileLock {
 public:
  // Waits until the lock of `name` is held. A lock file that cannot be made or locked
  // stops the run naming it.
  explicit FileLock(const std::string& name);
  // Removes the lock file and lets go of it.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  const std::string& lock_file() const { return lock_; }

 private:
  std::string lock_;
  int fd_ = -1;
};
