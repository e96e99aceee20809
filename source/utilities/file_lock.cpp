// The lock of a shared file of a folder: flock on a lock file beside it.
#include "utilities/file_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

FileLock::FileLock(const std::string& name) : lock_(name + ".lock") {
  const std::string path = native_path(lock_);
  const auto fail = [this](const char* what) {
    const std::string why = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    DIAG_PRINT_ERROR(what, lock_, "  " + why);
  };
  while (true) {
    do fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("Could not make the lock file: ");
    int st = 0;
    do st = ::flock(fd_, LOCK_EX);
    while (st != 0 && errno == EINTR);
    if (st != 0) fail("Could not lock the lock file: ");
    // Held: unless its holder removed the file while this run waited, and the name now
    // stands for another file or none.
    struct stat held {}, named {};
    if (::fstat(fd_, &held) != 0) fail("Could not lock the lock file: ");
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return;
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  ::unlink(native_path(lock_).c_str());
  ::close(fd_);
}
