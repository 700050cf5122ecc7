// For tests that must act while a run waits on its operator: a child
// process with a terminal of its own (a pseudo-terminal), its screen on it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"

namespace fixture {

// Made before this process opens a table: the child takes its own locks.
class ChildAtTerminal {
 public:
  // Forks; the child starts its screen on the terminal and exits with
  // body's answer.
  explicit ChildAtTerminal(const std::function<int()>& body) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave = ptsname(master_);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int tty = open(slave.c_str(), O_RDWR);  // the session's controlling terminal
      winsize size{30, 100, 0, 0};
      ioctl(tty, TIOCSWINSZ, &size);
      dup2(tty, STDIN_FILENO);
      dup2(tty, STDOUT_FILENO);
      setenv("TERM", "xterm", 1);
      std::string error;
      if (!screen_start({"", ""}, error)) _exit(99);
      _exit(body());
    }
  }
  ~ChildAtTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  // Reads the child's screen output until it holds the text after what was
  // shown before (false after ten seconds without).
  bool shows(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t found;
    while ((found = output_.find(text, seen_)) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !drain(100)) return false;
    }
    seen_ = found + text.size();
    return true;
  }
  // Reads what the child's screen writes for the milliseconds, so that it
  // never waits on a full terminal while the test looks elsewhere.
  void read_for(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end && drain(10)) {
    }
  }
  void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // The child's exit code, its output read meanwhile; -1 when it did not
  // end within ten seconds or not normally.
  int exit_code() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      drain(50);
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // What the terminal has to read within the milliseconds; false when it
  // is closed.
  bool drain(int milliseconds) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return true;
    char chunk[4096];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string output_;
  std::size_t seen_ = 0;
};

// Reads the row of the key in the table file with a lock, as another user
// would while the child waits, and lets the lock go at once: the read's
// status (0 or more when the row was free), the row in row.
template <class Row>
int read_locked_meanwhile(const std::string& path, const char* key, Row& row) {
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  if (handle < 0) return handle;
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key);
  const int status = dbi_read(handle, readmode::exact, key_text, 1, lockflag::lock, &row, sizeof row);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  return status;
}

}  // namespace fixture
