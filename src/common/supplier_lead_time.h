// A supplier's lead time for a stock item.
#pragma once

struct stock_rec;

// Whole days: the lead time of the supplier's purchase information for the
// item (posinf.m of the purchase data directory, opened on first use and
// again after it was closed), else, when there is none or it is -1, the
// item's own purchase lead time. 0 when posinf.m cannot be opened.
int supplier_lead_time(const char* supplier, const stock_rec* stock, const char* directory);
