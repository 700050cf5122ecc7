// A row of sysdir.m read and changed on a handle of its own, so that a
// counter or run lock can change in a discrete transaction of its own.
#pragma once

#include "platform/core/run/sysrec.h"
#include "src/datafile/directory/path_table.h"

class SysdirOwnRow {
 public:
  // Opens sysdir.m on a handle of its own; ok() tells whether it opened.
  SysdirOwnRow();
  ~SysdirOwnRow();  // unlocks and closes
  SysdirOwnRow(const SysdirOwnRow&) = delete;
  SysdirOwnRow& operator=(const SysdirOwnRow&) = delete;

  bool ok() const { return table_.handle() >= 0; }
  // Reads the named row with its lock into row(); while another user holds
  // it, waits wait_seconds between tries (0: reads again at once), bounded
  // when no operator can answer. The read's status (-2 missing).
  int read_locked(const char* name, int wait_seconds);
  // Reads the named row without lock: its value without trailing blanks,
  // empty when missing (*found set to false).
  const char* value_of(const char* name, bool* found);
  [[nodiscard]] int rewrite();    // row() back in place
  [[nodiscard]] int write_new();  // row() as a new row
  void unlock();
  sysdir_rec& row() { return row_; }

 private:
  PathTable table_;
  sysdir_rec row_{};
  char value_[sizeof(sysdir_rec::value)] = {};
};
