// Sales analysis history of invoiced orders: one opsahist.m row per invoiced
// line (or a detail row of opsadet.m when the detail is in use), a running
// summary per customer, warehouse and product in opsasumm.m, and one
// "DISCOUNT" row for an order discount that is not spread over the lines.
#pragma once

#include "src/datafile/settings/sales_history_rows.h"

struct invoice_run;

// The history and summary rows of the current document (run.head).
void record_sales_history(invoice_run& run);

// Adds a history row to its summary row through the open handle.
void update_sales_summary(int handle, const opsahist_rec& row);
