// The pending stock-update bracket of an operation on a bundle and its
// components: while stock updates are deferred, the stock changes gather in
// the pending list and are checked and applied together at the end. A list
// its caller has open is the caller's to check and apply: the changes join
// it, and the bracket starts, applies and ends nothing.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"

class bundle_deferred_updates {
 public:
  // With deferred stock updates and no list open: keeps copies of the
  // contexts (and the order header) and starts the pending list.
  bundle_deferred_updates(order_ctx* order, line_ctx* line, stock_context* stock);
  // When the operation succeeded, checks and applies the pending list (an
  // allocation beyond the free stock is refused); a failure gives the
  // contexts back, rolls the transaction back and begins a new one, reads
  // the order header again with lock and shows the failure
  // ("stock_record_error", "read_list_error", "stock_alloc_reduced",
  // "stock_record_locked"). Where begin_again is false (a caller whose
  // transaction is its whole document's: a stored order's run, the order
  // load) the open transaction is marked failed with the message instead,
  // so that the caller's whole document is rolled back. Ends the list. The
  // operation's result: false when it
  // failed or the list could not be applied.
  bool finish(bool ok, std::uint32_t mode, bool begin_again = true);
  ~bundle_deferred_updates();
  bundle_deferred_updates(const bundle_deferred_updates&) = delete;
  bundle_deferred_updates& operator=(const bundle_deferred_updates&) = delete;

 private:
  bool active_;
  bool finished_ = false;
  order_ctx* order_;
  line_ctx* line_;
  stock_context* stock_;
  order_ctx order_copy_{};
  ophead_rec header_copy_{};
  line_ctx line_copy_{};
  stock_context stock_copy_{};
};

// The message of a failed apply of the pending list (its code).
const char* deferred_update_message(int code);
