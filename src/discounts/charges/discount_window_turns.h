// The transaction of a caller's change that the discount windows wait
// without: rolled back before each wait, and begun again before the windows
// write, with what their calculations had written in it worked out again.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "src/orderlines/line_steps/line_transaction.h"

struct LinkedList;

class discount_window_turns {
 public:
  // With no turns the caller's transaction, if any, stands throughout and
  // each calculation is only worked out.
  explicit discount_window_turns(const row_store_turns* turns);
  ~discount_window_turns();
  discount_window_turns(const discount_window_turns&) = delete;
  discount_window_turns& operator=(const discount_window_turns&) = delete;

  // Before a wait: the transaction rolled back when it is held.
  void release();
  // Before the windows write: the transaction begun again when it was
  // rolled back, and every calculation kept worked out again in turn (their
  // scheme rows written again), the recalculation switch left as it stood.
  // What they meet is only logged: it was told when they were first worked
  // out. False when it could not be begun again: the change is not stored,
  // and the windows end.
  bool hold();
  bool failed() const { return failed_; }

  // A calculation that writes in the transaction (the charge engine's
  // scheme rows): begun again when need be, worked out into the list, and
  // kept to be worked out again after each roll-back. One that rewrites or
  // deletes every scheme row of the order (replaces_earlier) makes those
  // kept before it redundant: they are dropped, and not worked out again
  // on the way. False when the transaction could not be begun again
  // (nothing worked out).
  bool calculate(LinkedList* repository, std::function<void(LinkedList*)> work, bool replaces_earlier = false);

  // The calculations kept so far, to come back to.
  std::size_t kept() const { return written_.size(); }
  // The calculations made since kept() was kept abandoned (the window that
  // made them abandoned, the stored discounts loaded again in the list
  // shown): rolled back with the transaction and not worked out again.
  void abandon_since(std::size_t kept);

  // Once hold has worked the calculations out again and the list shown is
  // the last one's result: that calculation's new list, which the caller
  // takes (and frees); null otherwise.
  LinkedList* take_worked_again();

 private:
  const row_store_turns* turns_;
  bool held_ = true, failed_ = false, shown_is_last_ = false;
  std::vector<std::function<void(LinkedList*)>> written_;
  LinkedList* again_ = nullptr;
};
