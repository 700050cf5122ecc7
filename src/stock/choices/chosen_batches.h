// The queue records chosen on a batch selection screen: their rows in the
// form's "batch" array, the totals, and the operator's amendment of their
// quantities.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/stock/queues/queue_records.h"

// One chosen record: its key (a queue key, or an allocation row's key), the
// quantity to take or give back, the part of it from the project's
// reservation, and the record's unit cost.
struct ChosenBatch {
  std::string key;
  double quantity = 0;
  double reserved = 0;
  double unit_cost = 0;
};

// Reads a chosen queue record by its key with its lock (or without, for a
// plan); one locked by another user ("queue_locked") or gone ("queue_gone")
// is reported and left out (false).
bool ReadChosenRecord(int queue_handle, const std::string& key, stque_rec* record, bool lock = true);

// A record the project holds a reservation on: the entry takes the reserved
// part when the record has no free stock besides, else when the operator
// agrees ("ask_free_res" with the record's key).
void TakeReservedPart(ChosenBatch* entry, const stque_rec& record, double reserved, const std::string& key,
                      int decimals);

// The most rows the form's "batch" array lets the operator choose (at most 20).
int ChosenBatchLimit(const char* form);

// Shows the record in row n of the array with the quantity. An expiry day
// before the limit day (when not 0) marks it expired ("expired_code",
// "expired") and pops up "expired_msg"; with warning days, an expiry on the
// limit day or within the warning days after it pops up "warning_exp_msg1"
// or "warning_exp_msg2". The record may still be taken.
void ShowSelectedBatch(const char* form, int n, const stque_rec& record, double quantity, int decimals,
                       bool pallets, long limit_day, int warning_days);

// "total_quantity" and "total_value" of the entries; the total quantity.
double ShowBatchTotals(const char* form, const std::vector<ChosenBatch>& entries, int decimals);

// The operator amends the "quantity" rows (legend "list_189"; F1, F8, F9).
// On F8 or F9 each quantity must be 0 or more and not above the bound the
// routine gives for its entry (-1: the record cannot be read): else
// "que_qty_bad" and the cursor on that row. F8, or F9 with a total above
// the maximum, shows "batch_qty_is" and goes on. F9 stores the quantities
// (an entry with a reserved part takes the whole new quantity as reserved).
// The key that ended it: 9 stored, 1 left unchanged.
int AmendSelectedQuantities(const char* form, std::vector<ChosenBatch>& entries, double maximum, int decimals,
                          const std::function<double(const ChosenBatch&)>& bound);
