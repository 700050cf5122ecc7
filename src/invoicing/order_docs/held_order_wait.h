// An order header another user holds, met inside the run's transaction by
// the acknowledgement and quotation runs, which read it again until it is
// free. The pop-up "order_locked" stands while they wait and asks for no
// key, so that the operator cannot keep the run's rows held by leaving it
// up; a run without an operator waits up to the lock bound
// (CYCLOR_LOCKWAIT) and then ends, rolling back what it has done.
#pragma once

#include <string>

#include "platform/core/storage/lock_wait.h"

class HeldOrderWait {
 public:
  explicit HeldOrderWait(std::string key_text);
  ~HeldOrderWait();
  HeldOrderWait(const HeldOrderWait&) = delete;
  HeldOrderWait& operator=(const HeldOrderWait&) = delete;

  // Waits a short while before the next read (ends the run once an
  // unattended wait has passed its bound).
  void again();

 private:
  std::string key_text_;
  LockWait bounded_;
  bool shown_ = false;
};
