// The steps of a receipt into the cost queues: the new queue record with its
// attribute and project rows, the stock row brought up to date with the
// movement, its costs and its status quantities.
#pragma once

#include <cstring>
#include <vector>

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"

// What a transfer issue hands to the receipt of the same quantity (T and N):
// the source record's sequence and its extension columns (pallet, status,
// held flag and reason), and the source item whose lot details the receipt
// copies. Every other receipt starts from a clear extension.
struct receipt_handover {
  char source_seq[kQueueSeqLength + 1];
  char source_stock_key[kStockKeyLength + 1];
  queue_xstruct extension;
};
receipt_handover& ReceiptHandover();

// Whether pallets apply to the product's receipts ("DA0405", cost queues,
// "STPALINFO" "YES", batch-traced) and whether its queue records carry
// status codes ("DA0545", cost queues, batch-traced).
bool ReceiptPalletsApply(const stock_rec* stock);
bool StatusCodesApply(const stock_rec* stock);
// A message of the receipt, as StockShow gives it; for an operator met
// while the run's transaction is open, told once that has ended, so that no
// pop-up keeps the transaction's rows held.
void ReceiptShowList(const char* key, const std::vector<const char*>& texts);
template <class... Texts>
void ReceiptShow(const char* key, Texts... texts) {
  ReceiptShowList(key, {texts...});
}

// Whether the receipt splits into pallets: pallets apply and the receipt is
// a works-order receipt (F), a goods receipt (G) of a module other than
// "st" or a component returned to a works order (K of "bm").
bool ReceiptTakesPallets(const stock_rec* stock, char letter, const char* module);

// The record as its stock history row shows it: with standard costing
// (cost_mode 2) at the stock row's average costs, else at its own.
stque_rec HistoryCosts(const stque_rec& record, const stock_rec* stock);

// Writes the queue record of a receipt: a new sequence (for T and N the
// first free one from the handed-over source sequence), the date keys, the
// receipt time (DA0526), the attribute and project rows; a sequence another
// user took first gives way to the next. A queue handle of -1 uses the run's
// own. -1 written, 0 refused ("bad_queue_qty", "no_more_queue",
// "serial_number_used"); a write that fails otherwise ends the run
// ("queue_write_fail").
int WriteQueueRecord(const char* module, const char* letter, int queue_handle, const stock_rec* stock,
                     stque_rec* record, const char* date, const char* time_text, int decimals, const char* project);

// Brings the stock row up to date with a received quantity: the movement
// slot of the letter, on-order (F) and works-order allocations (K), costs,
// quantity in stock and quantity awaiting inspection; the row is rewritten.
// In transaction mode the row is read again with its lock first; when that
// fails *abort_flag is set and -1 returned. 0 otherwise.
int ReceiptStockUpdate(const char* letter, int stock_handle, stock_rec* stock, double quantity, bool inspected,
                       const char* module, bool held, const stque_rec* record, const char* lot_no, int* abort_flag,
                       void* stock_extension, const char* date);

// The current cost (unless UpdateCurrentCost says no) and, with weighted
// average costing, the average cost of the stock row from the movement
// costs of stock_settings and the quantity, element by element.
void ReceiptCosts(stock_rec* stock, double quantity, const char* letter, const char* module);
// False for a purchase receipt (G from "po") that is valued at standard
// ("POGRNVAL" "STANDARD") and updates the current cost elsewhere
// ("POUPDCUR" "YES"); the keys are read once per run.
bool UpdateCurrentCost(const char* letter, const char* module);

// The held and status quantities of the product gain the received quantity
// (ststcode.m), with their audit rows; nothing for a record that is neither
// held nor coded.
void ReceiptStatusQuantities(const stock_rec* stock, bool held, double quantity, const stque_rec* record,
                             const char* lot_no);
