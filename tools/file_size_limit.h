// For tests of a full disk: while one lives, no file this process (or a
// program it starts meanwhile) writes may grow past the bytes. SIGXFSZ is
// ignored, so that such a write fails instead of ending the process.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace fixture {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    ignored_before_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, ignored_before_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*ignored_before_)(int) = SIG_DFL;
};

}  // namespace fixture
