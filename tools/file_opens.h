// For tests: the opens of one file counted while the counter lives (the
// kernel's inotify events), to show that a run opens a table once however
// many rows it reads from it.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace fixture {

class FileOpens {
 public:
  explicit FileOpens(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Closes are watched too: the kernel merges like events that follow one
    // another unread, and an open between two closes is never merged.
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~FileOpens() {
    if (fd_ >= 0) close(fd_);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // Whether the file is watched (it exists and inotify is there).
  bool watching() const { return watch_ >= 0; }

  // The opens since the last call (or since the counter was made).
  int count() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; fd_ >= 0 && (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
  int watch_ = -1;
};

}  // namespace fixture
