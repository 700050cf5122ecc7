// The attributes and inspection of a receipt's queue record: which
// receipts are inspected (by the product's inspection frequency or the
// purchase line's sample plan) and the form "batch_inspection".
#pragma once

#include <cstddef>

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

#pragma pack(push, 1)
// The inspection figures of a purchase-order line, handed in by the
// purchase receipt.
struct po_line_inspection {
  char sample_plan[22];
  double frequency;           // every n-th receipt; -1 none
  double receipts_since;      // receipts since the last inspection
  double sample_percent;
  double receipts_counted;
  double quantity_counted;
};
#pragma pack(pop)
static_assert(sizeof(po_line_inspection) == 62);
static_assert(offsetof(po_line_inspection, frequency) == 22);

// The form's inspection flag: with or without the inspection fields.
constexpr int kWithInspection = 0;
constexpr int kWithoutInspection = -1;

// Counts the purchase line's receipt; the n-th (its frequency) is inspected
// ("N", the form with the inspection fields; the count restarts when it is
// accepted), the others pass ("Y", inspected on receipt). An abandoned form
// puts the line's counters back. -1 go on, 0 abandoned.
int PurchaseInspectionDue(const char* po_line_key, po_line_inspection* po_line, stque_rec* record, const char* letter,
                          const char* module, stock_rec* stock, void* stock_extension);

// The same by the product's inspection frequency (receipts_since_inspection
// of the stock row); a receipt not due runs the form without inspection
// fields for "po", "op" and "bm" only.
int StockInspectionDue(const char* module, stock_rec* stock, void* stock_extension, stque_rec* record,
                       const char* letter);

// The form "batch_inspection" over the record: lot, bin, dates, status codes
// and, with the inspection flag 0, the inspection result. Silent (the date
// keys only) when bins, batch information and inspection are all off, when
// asked to be, or when nobody can answer. -1 accepted (F9 or silent), 0
// abandoned (F1).
int BatchInspectionForm(int inspection_flag, stque_rec* record, int silent, stock_rec* stock,
                        const char* po_line_key, po_line_inspection* po_line, void* stock_extension,
                        const char* letter, const char* module);
