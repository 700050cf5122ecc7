// Open-file-description locks on a lock file.
#include "platform/core/storage/storage_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace storage::locks {
namespace {

struct flock lock_of(short type, std::int64_t start, std::int64_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  return fl;
}

// The kernel answers a lock held through another open with EAGAIN or EACCES;
// any other error is a failure of the call itself.
Outcome failed_call() {
  const int error = errno;
  if (error == EAGAIN || error == EACCES) return {Outcome::held_elsewhere, 0};
  return {Outcome::failed, error};
}

Outcome set_lock(int fd, short type, std::int64_t start, std::int64_t length = 1) {
  struct flock fl = lock_of(type, start, length);
  while (fcntl(fd, F_OFD_SETLK, &fl) == -1) {
    if (errno != EINTR) return failed_call();
  }
  return {};
}

}  // namespace

std::string Outcome::failure(const std::string& what) const {
  return "cannot lock " + what + ": " + std::strerror(error);
}

Outcome hold_shared(int fd, std::int64_t at) { return set_lock(fd, F_RDLCK, at); }
Outcome hold_exclusive(int fd, std::int64_t at) { return set_lock(fd, F_WRLCK, at); }
Outcome lock_range(int fd, std::int64_t at, std::int64_t count) { return set_lock(fd, F_WRLCK, at, count); }
void unlock_range(int fd, std::int64_t at, std::int64_t count) { (void)set_lock(fd, F_UNLCK, at, count); }

Outcome probe_exclusive(int fd, std::int64_t at) {
  struct flock fl = lock_of(F_WRLCK, at, 1);
  if (fcntl(fd, F_OFD_GETLK, &fl) == -1) return {Outcome::failed, errno};
  if (fl.l_type != F_UNLCK) return {Outcome::held_elsewhere, 0};
  return {};
}

}  // namespace storage::locks
