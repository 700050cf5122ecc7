// The modes and group of what a run creates.
#include "platform/core/run/file_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/globals/globals.h"

namespace file_policy {
namespace {

constexpr int kRetries = 8;  // a name that comes and goes between two calls

// Gives a descriptor just made the sharing's group and mode (the group first:
// a change of group may clear the set-group-ID bit). 0, or -1 with errno.
int give_policy(int fd, const Sharing& sharing, mode_t mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  if (sharing.shared && st.st_gid != sharing.group && ::fchown(fd, static_cast<uid_t>(-1), sharing.group) != 0)
    return -1;
  return ::fchmod(fd, mode);
}

}  // namespace

Sharing company_sharing() {
  const char* md = Get_mdpath();
  struct stat st {};
  Sharing sharing;
  if (::stat(*md ? md : ".", &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP)) {
    sharing.shared = true;
    sharing.group = st.st_gid;
  }
  return sharing;
}

int create_file(const std::string& path, int flags) {
  const Sharing sharing = company_sharing();
  const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        sharing.file_mode());
  if (fd < 0) return -1;
  if (give_policy(fd, sharing, sharing.file_mode()) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int open_or_create(const std::string& path, int flags) {
  const int existing = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    int fd = ::open(path.c_str(), existing);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = create_file(path, flags);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool make_directory(const std::string& path) {
  if (path.empty()) return false;
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const Sharing sharing = company_sharing();
    if (::mkdir(path.c_str(), sharing.directory_mode()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The new directory is opened without following a link, so a name
    // swapped in the meantime is never the one changed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool given = give_policy(fd, sharing, sharing.directory_mode()) == 0;
    const int error = errno;
    ::close(fd);
    if (!given) {
      ::rmdir(path.c_str());
      errno = error;
    }
    return given;
  }
  return false;
}

}  // namespace file_policy
