// Open-file-description locks on a table's sidecar lock file.
#include "platform/core/storage/storage_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/run/file_policy.h"

namespace storage::locks {
namespace {

bool set_lock(int fd, short type, off_t start, off_t length = 1) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required for OFD locks
  while (fcntl(fd, F_OFD_SETLK, &fl) == -1) {
    if (errno != EINTR) return false;
  }
  return true;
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

bool hold_shared(int fd) { return set_lock(fd, F_RDLCK, 0); }
bool hold_exclusive(int fd) { return set_lock(fd, F_WRLCK, 0); }
bool lock_row(int fd, std::int64_t seq) { return set_lock(fd, F_WRLCK, static_cast<off_t>(seq)); }
void unlock_row(int fd, std::int64_t seq) { set_lock(fd, F_UNLCK, static_cast<off_t>(seq)); }
bool lock_rows(int fd, std::int64_t first, std::int64_t count) {
  return set_lock(fd, F_WRLCK, static_cast<off_t>(first), static_cast<off_t>(count));
}
void unlock_rows(int fd, std::int64_t first, std::int64_t count) {
  set_lock(fd, F_UNLCK, static_cast<off_t>(first), static_cast<off_t>(count));
}

bool row_locked_elsewhere(int fd, std::int64_t seq) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(seq);
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) == -1) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace storage::locks
