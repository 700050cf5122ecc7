// Back-to-back purchase orders of a sales order, one per supplier: the
// lines' ship dates and suppliers, then the orders, their lines, the links
// of the sales lines, copied comments and the buyer who authorises.
#pragma once

#include <string>

struct ophead_rec;

// Each back-to-back line of the order, under its lock: a blank ship date
// becomes the default date when "OPSHIPDATE" is "YES" (else the date is
// cleared); a blank supplier becomes the stock item's default supplier.
void b2b_line_defaults(const ophead_rec& order, const char* default_date);

// Raises the purchase orders of the order's back-to-back lines that have no
// link yet and answers how many were raised.
int b2b_raise_by_supplier(const ophead_rec& order, const char* include_in_mrp);

// True when one of the list's items (split at blanks and commas) is the code.
bool code_in_list(const std::string& list, const std::string& code);
