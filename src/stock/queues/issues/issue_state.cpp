// The state of one issue, its narratives, and the receipt of a transfer
// into the destination warehouse.
#include "src/stock/queues/issues/issue_state.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

std::string cut(const std::string& text, std::size_t width) { return text.substr(0, width); }

}  // namespace

// The one state shared by all routines of an issue. QueueIssue resets it at its start, and a
// question asked later puts its own saved copy in for the time it runs, then restores what was
// there.
issue_state& CurrentIssue() {
  static issue_state state;
  return state;
}

bool IsTransfer(const issue_call& call) { return call.letter[0] == 'T' || call.letter[0] == 'N'; }

// Needs the transfer text and the call's destination and stock row set beforehand. It must run
// before ReceiveTransfer, which hands from_narrative on to the receipt.
void SetIssueNarratives(issue_call& call, const char* narrative) {
  if (!IsTransfer(call)) {
    call.to_narrative = cut(narrative ? narrative : "", 60);
    call.from_narrative.clear();
    return;
  }
  const std::string& text = CurrentIssue().transfer_text;
  if (!blank_text(text.c_str(), static_cast<int>(text.size()))) {
    call.to_narrative = call.from_narrative = cut(text, 60);
    return;
  }
  // Both keys begin with the two-character warehouse, so the precision of 2 takes just that; a
  // null destination gives an empty one.
  char destination[3], source[3];
  std::snprintf(destination, sizeof destination, "%.2s", call.destination ? call.destination : "");
  std::snprintf(source, sizeof source, "%.2s", call.stock->warehouse);
  call.to_narrative = cut(fmsg("to_warehouse", destination, 0), 60);
  call.from_narrative = cut(fmsg("from_warehouse", source, 0), 60);
}

// Starts from an all-zero layer, which is also the result for letters without project details.
stquepr_rec IssueProjectLayer(const issue_call& call, const char* queue_key) {
  stquepr_rec layer{};
  const char letter = call.letter[0];
  if ((letter == 'W' && ModuleIs(call.module, "bm")) || letter == 'J') {
    if (!queue_key) return layer;
    // The 28 characters are the 22 of the stock key and the 6 of the record's sequence.
    char key[121];
    std::snprintf(key, sizeof key, "%.28s", queue_key);
    // A read that finds no row clears the layer again, so nothing left in the buffer passes for
    // project details.
    if (!file_row_or_stop(FileRead(kStqueprFile, 1, "D", 1, key, 0, &layer, 0), "stquepr.m")) layer = stquepr_rec{};
  } else if (letter == 'K') {
    std::snprintf(layer.project, sizeof layer.project, "%.21s", stock_settings.receiving_project);
    std::snprintf(layer.material_head, sizeof layer.material_head, "%.21s", stock_settings.material_head);
    std::snprintf(layer.overhead_head, sizeof layer.overhead_head, "%.21s", stock_settings.overhead_head);
    std::snprintf(layer.labour_head, sizeof layer.labour_head, "%.21s", stock_settings.labour_head);
    std::snprintf(layer.outwork_head, sizeof layer.outwork_head, "%.21s", stock_settings.outwork_head);
  }
  return layer;
}

// Reads over the caller's own stock row, so changes made only in memory are lost. The key is built
// from that row before the read replaces it. Outside transaction mode a failure shows only in the
// result.
bool RelockIssueStock(const issue_call& call, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key(call.stock->warehouse, call.stock->product).c_str());
  if (ARead(call.stock_handle, readmode::exact, key, 1, lock, call.stock, sizeof *call.stock) >= 0)
    return true;
  if (MasterOrDA0651() && call.abort_flag) *call.abort_flag = 1;
  return false;
}

// Reads the destination row, fills the handover, then calls QueueReceipt. A result of 0 means that
// nothing was received, whatever the reason.
double ReceiveTransfer(const issue_call& call, const stque_rec* source, const queue_xstruct* source_extension,
                       double quantity) {
  const bool transaction = MasterOrDA0651() != 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", call.destination ? call.destination : "");
  stock_rec destination{};
  LockWait wait(std::string("stock row ") + key);
  int status;
  // Only the locked status repeats the read. When StockRowHeld gives up, the status is still
  // locked, which the check below tells apart from a missing row.
  while ((status = ARead(call.stock_handle, readmode::exact, key, 1, transaction ? lockflag::none : lockflag::lock,
                         &destination, sizeof destination)) == dbstatus::locked)
    if (!StockRowHeld(wait, "stock_locked", key)) break;
  if (status < 0) {
    if (status != dbstatus::locked) StockShow("stock_gone", key);
    // The caller goes on with its own stock row after a failed transfer too, so that row is read
    // again before leaving.
    RelockIssueStock(call);
    return 0;
  }
  receipt_handover& handover = ReceiptHandover();
  // The handover is shared between receipts: emptied first, it carries nothing of an earlier one
  // when this call has no source record or extension.
  handover = receipt_handover{};
  if (source) {
    // The sequence follows the 22 characters of the stock key, so a queue key splits into
    // characters 0 to 21 and 22 to 27.
    std::snprintf(handover.source_seq, sizeof handover.source_seq, "%.6s", source->queue_key + 22);
    std::snprintf(handover.source_stock_key, sizeof handover.source_stock_key, "%.22s", source->queue_key);
  }
  if (source_extension) handover.extension = *source_extension;
  char bin[11], lot[11], expiry[9], inspected[2], inspector[5], inspection_date[9], certificate[21];
  // The bin is the destination's own, since the source's bin means nothing in the other warehouse;
  // the lot, dates and inspection details follow the source record and are blank without one. Each
  // buffer is one byte longer than the width copied.
  copy_text(bin, destination.stock_bin, 10);
  copy_text(lot, source ? source->lot_no : "", 10);
  copy_text(expiry, source ? source->expiry_date : "", 8);
  copy_text(inspected, source ? source->inspected : "", 1);
  copy_text(inspector, source ? source->inspector : "", 4);
  copy_text(inspection_date, source ? source->inspection_date : "", 8);
  copy_text(certificate, source ? source->certificate : "", 20);
  char best_before[9], sell_by[9];
  copy_text(best_before, source ? source->best_before : "", 8);
  copy_text(sell_by, source ? source->sell_by : "", 8);
  const double received =
      QueueReceipt(call.letter, call.module, call.stock_handle, &destination, quantity, call.date,
                   source ? source->source : "", call.reference.c_str(), call.history_type,
                   call.from_narrative.c_str(), bin, lot, expiry, inspected, inspector, inspection_date, nullptr,
                   nullptr, nullptr, certificate, best_before, sell_by, source ? source->serial_no : "",
                   call.time_text, call.abort_flag, call.project, source ? source->batch : "");
  // With the abort flag set the whole transaction is given up, so the source row is not read
  // again.
  if (transaction && call.abort_flag && *call.abort_flag) return 0;
  // In transaction mode the row is read again only when nothing was received; should that read
  // fail, it sets the abort flag, which IssueWithoutQueues checks on return.
  if (!transaction || received <= 0) RelockIssueStock(call);
  // A negative result is turned into 0, so callers need only test for a quantity above zero.
  return received > 0 ? received : 0;
}
