// The look-up windows of the purchase-order lines called off against a
// contract line and of one order line's history (its receipts and
// invoices), each with a date range the operator may set.
#pragma once

// The date range form: true when accepted with F9 (an end date before the
// start date is refused unless the end is open); the days (0: open) in
// start and end.
bool browse_date_range_entry(long* start, long* end);

// The order lines called off against the contract line: F8 sets a range of
// due dates, F5 drops it, F9 shows the history of the line under the
// cursor. The chosen link row (29 bytes) is left in row.
void contract_po_browse(const char* contract, const char* contract_line, char* row);

// The receipts and invoices of the order line from the row number start:
// F2 looks for a receipt or invoice reference, F8 sets a range of days, F5
// drops it.
void order_history_browse(const char* order, const char* line, int start);
