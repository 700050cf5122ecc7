// For tests: a piece of a test run as the first process of a process-id
// namespace of its own, as a run on another machine or in another container
// is: its process ids are those of every other such namespace, so two of
// them running at once have the same ones. Without the privilege to make
// one, a user namespace comes with it (the user mapped to itself).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace fixture {

// The exit code of in_pid_namespace when the kernel refuses the namespaces.
inline constexpr int kNamespacesRefused = 125;

namespace pid_namespace {
inline bool write_proc(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}
}  // namespace pid_namespace

// Starts body as process 1 of a new process-id namespace (it may start
// more processes there; they end with it); the process to wait for with
// namespace_result. Fork before opening anything, as for any other process.
inline pid_t start_in_pid_namespace(const std::function<int()>& body) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t outer = ::fork();
  if (outer == 0) {
    // A privileged run takes the process-id namespace alone, and keeps its
    // reach of files other accounts own (a test server's socket); others
    // take a user namespace with it.
    if (::unshare(CLONE_NEWPID) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) _exit(kNamespacesRefused);
      if (!pid_namespace::write_proc("/proc/self/setgroups", "deny") ||
          !pid_namespace::write_proc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
          !pid_namespace::write_proc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        _exit(kNamespacesRefused);
    }
    const pid_t first = ::fork();  // process 1 of the new namespace
    if (first < 0) _exit(kNamespacesRefused);
    if (first == 0) _exit(body());
    int status = 0;
    ::waitpid(first, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }
  return outer;
}

// The exit code of body; kNamespacesRefused when the namespaces could not be
// made; -1 when it did not exit normally.
inline int namespace_result(pid_t started) {
  int status = 0;
  ::waitpid(started, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int in_pid_namespace(const std::function<int()>& body) {
  return namespace_result(start_in_pid_namespace(body));
}

// Why this machine gives no process-id namespaces to the user (empty when it
// does): tried once.
inline const std::string& pid_namespaces_refused() {
  static const std::string reason = [] {
    const int result = in_pid_namespace([] { return ::getpid() == 1 ? 0 : 1; });
    if (result == 0) return std::string();
    return std::string(
               "the kernel gives no process-id namespace to an unprivileged user (unshare(CLONE_NEWUSER | "
               "CLONE_NEWPID) refused: see /proc/sys/user/max_user_namespaces and "
               "kernel.unprivileged_userns_clone); result ") +
           std::to_string(result);
  }();
  return reason;
}

}  // namespace fixture

// Skips the test where the namespaces cannot be had, with the reason; under
// CI=true it fails instead, as CI must run it.
#define REQUIRE_PID_NAMESPACES()                                                              \
  do {                                                                                        \
    const std::string& refused_namespaces = fixture::pid_namespaces_refused();                \
    if (!refused_namespaces.empty()) {                                                        \
      const char* ci = std::getenv("CI");                                                     \
      if (ci && std::strcmp(ci, "true") == 0) FAIL() << refused_namespaces;                   \
      GTEST_SKIP() << refused_namespaces;                                                     \
    }                                                                                         \
  } while (0)
