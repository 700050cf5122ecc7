// Open-file-description locks on a table's sidecar lock file.
#include "platform/core/storage/storage_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/run/file_policy.h"

namespace storage::locks {
namespace {

struct flock lock_of(short type, off_t start, off_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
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

Outcome set_lock(int fd, short type, off_t start, off_t length = 1) {
  struct flock fl = lock_of(type, start, length);
  while (fcntl(fd, F_OFD_SETLK, &fl) == -1) {
    if (errno != EINTR) return failed_call();
  }
  return {};
}

}  // namespace

std::string lock_file_of(const std::string& table_path) { return table_path + "-lock"; }

int open_lock_file(const std::string& table_path, bool create) {
  const std::string path = lock_file_of(table_path);
  return create ? file_policy::open_or_create(path, O_RDWR) : ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
}

std::string open_failure(const std::string& table_path) {
  const int error = errno;
  const std::string lock_file = lock_file_of(table_path);
  if (error == ENOENT)
    return "file " + table_path + " is not a table of this system, or its lock file " + lock_file + " was removed";
  if (error == ELOOP) return "the lock file " + lock_file + " is a symbolic link: refused";
  return "cannot open the lock file " + lock_file + ": " + std::strerror(error);
}

std::string Outcome::failure(const std::string& what) const {
  return "cannot lock " + what + ": " + std::strerror(error);
}

Outcome hold_shared(int fd) { return set_lock(fd, F_RDLCK, 0); }
Outcome hold_exclusive(int fd) { return set_lock(fd, F_WRLCK, 0); }
Outcome lock_row(int fd, std::int64_t seq) { return set_lock(fd, F_WRLCK, static_cast<off_t>(seq)); }
void unlock_row(int fd, std::int64_t seq) { (void)set_lock(fd, F_UNLCK, static_cast<off_t>(seq)); }
Outcome lock_rows(int fd, std::int64_t first, std::int64_t count) {
  return set_lock(fd, F_WRLCK, static_cast<off_t>(first), static_cast<off_t>(count));
}
void unlock_rows(int fd, std::int64_t first, std::int64_t count) {
  (void)set_lock(fd, F_UNLCK, static_cast<off_t>(first), static_cast<off_t>(count));
}

Outcome probe_row(int fd, std::int64_t seq) {
  struct flock fl = lock_of(F_WRLCK, static_cast<off_t>(seq), 1);
  if (fcntl(fd, F_OFD_GETLK, &fl) == -1) return {Outcome::failed, errno};
  if (fl.l_type != F_UNLCK) return {Outcome::held_elsewhere, 0};
  return {};
}

}  // namespace storage::locks
