// The pending stock-update bracket of bundle operations.
#include "src/discounts/bundles/bundle_deferred_updates.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/stock/updates/pending_stock_updates.h"

// Brackets a bundle operation: the constructor saves the contexts and opens the pending list,
// finish applies it or puts the contexts back, and the destructor closes a list that finish never
// reached. When the bracket is inactive, finish hands back the result it was given.
const char* deferred_update_message(int code) {
  switch (code) {
    case -108: return "stock_record_error";
    case -3: return "read_list_error";
    case -2: return "stock_alloc_reduced";
    default: return "stock_record_locked";
  }
}

bundle_deferred_updates::bundle_deferred_updates(order_ctx* order, line_ctx* line, stock_context* stock)
    : active_(DeferStockUpdates() != 0 && !StockUpdatesStarted()), order_(order), line_(line), stock_(stock) {
  if (!active_) return;
  order_copy_ = *order;
  // The order's copy holds just the pointer to its header, so the header's contents need a copy of
  // their own.
  if (order->header) header_copy_ = *order->header;
  line_copy_ = *line;
  if (stock) stock_copy_ = *stock;
  StartStockUpdates();
}

bool bundle_deferred_updates::finish(bool ok, std::uint32_t mode, bool begin_again) {
  if (!active_ || finished_) return ok;
  // Set before the list is applied, so that a second call changes nothing and the destructor does
  // not end the list again.
  finished_ = true;
  // A failed operation skips the check and keeps its contexts; rolling back is then left to the
  // caller.
  const int code = ok ? CheckAndApplyStockUpdates(static_cast<int>(mode)) : 0;
  if (code != 0) {
    *order_ = order_copy_;
    if (order_->header) *order_->header = header_copy_;
    *line_ = line_copy_;
    if (stock_) *stock_ = stock_copy_;
    if (!begin_again) {
      document_failed(fmsg(deferred_update_message(code), 0));
      EndStockUpdates();
      return false;
    }
    dbi_abortx();
    // Told, and the header read again (waiting while another user holds
    // it), between the roll-back and the new transaction, so that nothing
    // stays held while the operator is asked.
    fpopmsg(deferred_update_message(code), 0);
    const int reading = line_->reading;
    line_->reading = 0;
    oi_reread_order_line(order_, line_);
    line_->reading = reading;
    if (dbi_beginx() < 0) aborterr(fmsg("transaction_not_begun", dbi_error_text(), 0));
    // The new transaction is empty, so the caller must not carry on as if its lines were stored.
    ok = false;
  }
  EndStockUpdates();
  return ok;
}

bundle_deferred_updates::~bundle_deferred_updates() {
  if (active_ && !finished_) EndStockUpdates();
}
