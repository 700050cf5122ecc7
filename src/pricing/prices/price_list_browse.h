// The look-up of the entries of a price list, with filters by list,
// customer and date, and the customer's own product code beside each entry.
#pragma once

struct price_list_rec;

// Browses oplist.m in the directory (polist.m with the purchase flag) from
// the key in *row. The list, customer, dated-only and date filters are kept
// for the next browse: a blank argument keeps the last value, "~" clears it.
// With a customer filter only that customer's entries are listed; with
// dated-only "Y" a dated entry shows only when the date lies within its
// start and end dates. -1 when the operator chose an entry with F9 (it is
// then in *row), else 0 with *row left as it was.
int price_list_browse(const char* directory, price_list_rec* row, const char* list_code, int price_decimals,
                      const char* customer, const char* dated_only, const char* filter_date, const char* title,
                      int purchase);
