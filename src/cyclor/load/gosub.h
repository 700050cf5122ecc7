// Local subroutine calls of the long one-routine programs: subroutines are
// ordinary functions sharing the routine's state, called through a stack
// that bounds the nesting at 8 pending calls and ends the run on misuse.
#pragma once

#include <array>
#include <utility>

class gosub_stack {
 public:
  static constexpr int max_depth = 8;

  // Calls a subroutine: a ninth pending call ends the run ("call_nesting")
  // before anything is saved; otherwise the body runs and its end returns.
  template <class Body>
  void call(const char* name, Body&& body) {
    push(name);
    std::forward<Body>(body)();
    ret();
  }

  // The first statement of every subroutine: ends the run
  // ("subr_fall_through" with the name) unless a call to this subroutine is
  // pending and not yet entered, so a subroutine is never reached by a plain
  // call or by running on from another one.
  void enter(const char* name);

  // Return from the latest pending call; with none pending the run ends
  // ("call_unnesting").
  void ret();

  // The number of pending calls, 0 to 8.
  int depth() const { return depth_; }

 private:
  struct slot {
    const char* name = nullptr;
    bool entered = false;
  };

  void push(const char* name);

  std::array<slot, max_depth> slots_{};
  int depth_ = 0;
};
