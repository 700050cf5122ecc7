// A table of one of the letters library's holders, opened for the life of
// a routine when no caller holds it open; a caller's handle is left alone.
// Closing keeps the status code the routine left.
#pragma once

#include "platform/globals/globals.h"

template <int (*Holder)(int action, int mode), int Mode>
class held_table {
 public:
  held_table() : opened_(Holder(0, 0) < 0) {
    if (opened_) Holder(1, Mode);
  }
  ~held_table() {
    if (!opened_) return;
    const int kept = *Geterrcode();
    Holder(2, 0);
    *Geterrcode() = kept;
  }
  held_table(const held_table&) = delete;
  held_table& operator=(const held_table&) = delete;
  bool ok() const { return Holder(0, 0) >= 0; }
  int handle() const { return Holder(0, 0); }

 private:
  bool opened_;
};
