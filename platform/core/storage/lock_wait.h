// Waiting for a row another user holds when nobody can answer a pop-up, with
// nothing of the database held meanwhile: short waits up to a bound (CYCLOR_LOCKWAIT seconds, 30 when unset, at most 10^9
// seconds: the longest the steady clock counts from the start). Once the
// bound has passed the wait gives up and marks the run's open transaction
// failed, so that what was done around it is rolled back, never committed half.
#pragma once

#include <chrono>
#include <string>

class LockWait {
 public:
  // what names the row for the failure ("stock row 01WIDGET").
  explicit LockWait(std::string what);
  // Sleeps a short while and answers true, or answers false once the bound
  // has passed.
  bool again();

 private:
  std::string what_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds bound_;
  unsigned tries_ = 0;
};

// The bound of such waits, in milliseconds.
long long lock_wait_bound_ms();
