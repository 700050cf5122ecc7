// The browse columns of queue records on the batch selection screens of
// issues and allocations.
#pragma once

#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

// What the columns of one browse show beyond the record itself.
struct BatchColumnChoice {
  char letter = 'L';         // the order: a leading date column for E, S and B
  const stock_rec* stock = nullptr;
  int decimals = 2;          // quantity decimals
  bool allocated = false;    // the issue line's allocation on each record
  const char* project = "";  // non-blank: the project's reservation on each record
  bool held = false;         // held flag and reason (transfers and X)
};

// The issue screen's columns over the row buffer; the column count.
int SetIssueBatchColumns(const BatchColumnChoice& choice, stque_rec* row);
// The allocation screen's columns over the row buffer; the column count.
int SetAllocationBatchColumns(const BatchColumnChoice& choice, stque_rec* row);
