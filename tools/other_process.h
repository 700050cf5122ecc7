// For tests: a second process, as another user of the company. in_child runs
// a piece of a test there; with_row_held has this process hold a row while
// the child works, taking and releasing it whenever the child asks;
// while_row_held_elsewhere has a second process hold a row while this one
// works; while_row_held_for has it hold the row a moment and let it go;
// RowHeldElsewhere has it hold a row until the test lets it go;
// OtherProcess keeps a second process alive, running the test's actions
// there one at a time.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"

namespace fixture {

// Runs body in a child process and gives its exit code (-1 when it did not
// exit normally). Fork before opening anything: the child must take its own
// locks.
inline int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A one-byte pipe for handing turns between two processes.
struct Signal {
  int fds[2];
  Signal() { EXPECT_EQ(pipe(fds), 0); }
  ~Signal() {
    close(fds[0]);
    close(fds[1]);
  }
  void send(char c) { EXPECT_EQ(write(fds[1], &c, 1), 1); }
  char wait() {
    char c = 0;
    return read(fds[0], &c, 1) == 1 ? c : '\0';
  }
};

namespace held_row {
inline Signal*& to_holder() {
  static Signal* signal = nullptr;
  return signal;
}
inline Signal*& to_child() {
  static Signal* signal = nullptr;
  return signal;
}
constexpr char kDone = '\0';
}  // namespace held_row

// Child side of with_row_held: has the holder serve the request (take the
// row, let it go ...) and waits until it has.
inline void ask_holder(char request) {
  held_row::to_holder()->send(request);
  held_row::to_child()->wait();
}

// Forks; this process runs hold (make the tables, take the row the child is
// to meet held), then lets the child run body, and serves each request the
// child makes with ask_holder until the child ends. The child's exit code
// (-1 when it did not exit normally).
inline int with_row_held(const std::function<void()>& hold, const std::function<void(char request)>& serve,
                         const std::function<int()>& body) {
  Signal up, down;
  held_row::to_holder() = &up;
  held_row::to_child() = &down;
  const pid_t pid = fork();
  if (pid == 0) {
    down.wait();
    const int result = body();
    up.send(held_row::kDone);
    _exit(result);
  }
  hold();
  down.send('g');
  for (char request; (request = up.wait()) != held_row::kDone;) {
    serve(request);
    down.send('k');
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the process that holds it: takes the row of the key (key 1) of the
// table file at the path with its lock; false when it cannot.
inline bool hold_row(const std::string& path, const std::string& key) {
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 && dbi_read(handle, readmode::exact, buffer, 1, lockflag::lock, nullptr, 0) >= 0;
}

// Runs body while another process holds the row of the key (key 1) of the
// table file at the path; the test fails, and body is not run, when that
// process cannot take the row.
inline void while_row_held_elsewhere(const std::string& path, const std::string& key,
                                     const std::function<void()>& body) {
  Signal ready, done;
  const pid_t holder = fork();
  if (holder == 0) {
    close(done.fds[1]);  // the parent's end: its going ends the wait
    ready.send(hold_row(path, key) ? 'h' : 'x');
    done.wait();
    _exit(0);
  }
  const bool held = ready.wait() == 'h';
  EXPECT_TRUE(held) << "the row " << key << " of " << path << " could not be held";
  if (held) body();
  done.send('d');
  waitpid(holder, nullptr, 0);
}

// Runs body while another process holds the row of the key (key 1) of the
// table file at the path for about hold_ms milliseconds and then lets it
// go: body meets the row held and, waiting for it, finds it free. The test
// fails, and body is not run, when that process cannot take the row.
inline void while_row_held_for(const std::string& path, const std::string& key, int hold_ms,
                               const std::function<void()>& body) {
  Signal ready;
  const pid_t holder = fork();
  if (holder == 0) {
    ready.send(hold_row(path, key) ? 'h' : 'x');
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    _exit(0);
  }
  const bool held = ready.wait() == 'h';
  EXPECT_TRUE(held) << "the row " << key << " of " << path << " could not be held";
  if (held) body();
  waitpid(holder, nullptr, 0);
}

// Has another process hold the row of the key (key 1) of the table file at
// the path from its making until release (or until this object goes), so
// that a test can act meanwhile.
class RowHeldElsewhere {
 public:
  RowHeldElsewhere(const std::string& path, const std::string& key) {
    holder_ = fork();
    if (holder_ == 0) {
      close(release_.fds[1]);  // the test's end: its going ends the wait
      ready_.send(hold_row(path, key) ? 'h' : 'x');
      release_.wait();
      _exit(0);
    }
    held_ = ready_.wait() == 'h';
  }
  ~RowHeldElsewhere() { release(); }
  RowHeldElsewhere(const RowHeldElsewhere&) = delete;
  RowHeldElsewhere& operator=(const RowHeldElsewhere&) = delete;
  bool held() const { return held_; }
  void release() {
    if (holder_ <= 0) return;
    release_.send('d');
    waitpid(holder_, nullptr, 0);
    holder_ = -1;
  }

 private:
  Signal ready_, release_;
  pid_t holder_ = -1;
  bool held_ = false;
};

// A second process of the company, alive from its making until this object
// goes (as another user's run that holds what it took meanwhile): run(n)
// runs the n-th action there and gives its answer. Made before anything is
// opened, as for any other process.
class OtherProcess {
 public:
  explicit OtherProcess(std::vector<std::function<int()>> actions) {
    pid_ = fork();
    if (pid_ == 0) {
      close(asks_.fds[1]);  // the test's end: its going ends the loop
      for (unsigned char asked; read(asks_.fds[0], &asked, 1) == 1 && asked != kEnd;) {
        const int answer = asked < actions.size() ? actions[asked]() : -999;
        if (write(answers_.fds[1], &answer, sizeof answer) != sizeof answer) break;
      }
      _exit(0);
    }
  }
  ~OtherProcess() {
    asks_.send(static_cast<char>(kEnd));
    waitpid(pid_, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  int run(unsigned char action) {
    const char asked = static_cast<char>(action);
    int answer = -999;
    if (write(asks_.fds[1], &asked, 1) != 1 || read(answers_.fds[0], &answer, sizeof answer) != sizeof answer)
      ADD_FAILURE() << "the other process did not answer";
    return answer;
  }

 private:
  static constexpr unsigned char kEnd = 0xff;
  Signal asks_, answers_;
  pid_t pid_ = -1;
};

}  // namespace fixture
