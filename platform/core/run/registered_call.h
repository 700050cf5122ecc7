// A routine that a lower unit of the application calls and a higher unit
// provides when the program starts, so that the lower unit names no folder
// above it (docs/layers.md, "Passing the call in"). Every program links the
// providers whole, so a call that finds no routine is a fault of the build:
// it ends the run through aborterr, naming the call, rather than doing
// nothing.
#pragma once

#include <utility>

// Ends the run: "No routine was provided for <what>".
[[noreturn]] void registered_call_missing(const char* what);

template <class Signature>
class RegisteredCall;

template <class Result, class... Arguments>
class RegisteredCall<Result(Arguments...)> {
 public:
  using Routine = Result (*)(Arguments...);

  // what: the call's subject as a message names it ("the nominal posting
  // of a posting file").
  explicit constexpr RegisteredCall(const char* what) : what_(what) {}
  RegisteredCall(const RegisteredCall&) = delete;
  RegisteredCall& operator=(const RegisteredCall&) = delete;

  // The owner's registration, from a static object of its own file:
  //   [[maybe_unused]] const bool x = calls().entry.provide(routine);
  bool provide(Routine routine) {
    routine_ = routine;
    return true;
  }

  Result operator()(Arguments... arguments) const {
    if (!routine_) registered_call_missing(what_);
    return routine_(std::forward<Arguments>(arguments)...);
  }

 private:
  const char* what_;
  Routine routine_ = nullptr;
};
