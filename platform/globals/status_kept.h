// A holder that puts the shared status code back as it was when it goes:
// for routines that must leave the caller's status as the caller's own
// operation left it.
#pragma once

#include "platform/globals/globals.h"

class StatusKept {
 public:
  StatusKept() : saved_(*Geterrcode()) {}
  ~StatusKept() { *Geterrcode() = saved_; }
  StatusKept(const StatusKept&) = delete;
  StatusKept& operator=(const StatusKept&) = delete;

 private:
  int saved_;
};
