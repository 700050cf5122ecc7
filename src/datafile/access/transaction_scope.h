// Rows that stand or fall together: a transaction of their own, or, when
// the caller already has one open, the caller's, which is then marked
// failed when they fail, so that it can never commit them half.
#pragma once

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

class TransactionScope {
 public:
  TransactionScope() {
    const int status = *Geterrcode();
    own_ = dbi_beginx() >= 0;
    *Geterrcode() = status;
  }
  ~TransactionScope() { fail("rows that belong together were left half written"); }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  // Commits a transaction of its own; true when the rows stand (inside the
  // caller's transaction: until the caller commits).
  bool commit() {
    if (ended_) return false;
    ended_ = true;
    if (!own_) return true;
    const int status = *Geterrcode();
    const bool committed = dbi_commitx() >= 0;
    *Geterrcode() = status;
    return committed;
  }
  // Whether the transaction is its own (none was open when it began).
  bool owns() const { return own_; }
  // Undoes the rows written since the start (or fails the caller's
  // transaction with the reason).
  void fail(const char* why) {
    if (ended_) return;
    ended_ = true;
    const int status = *Geterrcode();
    if (own_)
      dbi_abortx();
    else
      dbi_failx(why);
    *Geterrcode() = status;
  }

 private:
  bool own_ = false;
  bool ended_ = false;
};
