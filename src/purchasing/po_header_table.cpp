// Dictionary definition of the purchase-order headers.
#include "src/purchasing/po_header_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration pohead_definition({
    pohead_file, "pohead", "pohead.m", "POFILESDD", "Purchase-order headers", 'S', sizeof(pohead_rec),
    {{"order_no", 1, offsetof(pohead_rec, order_no), 10},
     {"alpha", 1, offsetof(pohead_rec, alpha), 10},
     {"supplier", 1, offsetof(pohead_rec, supplier), 8},
     {"order_date", 1, offsetof(pohead_rec, order_date), 9},
     {"due_date", 1, offsetof(pohead_rec, price_date), 10},
     {"text", 1, offsetof(pohead_rec, text), 20},
     {"currency", 1, offsetof(pohead_rec, currency), 3},
     {"exchange_rate", 5, offsetof(pohead_rec, exchange_rate), 8},
     {"include_in_mrp", 1, offsetof(pohead_rec, include_in_mrp), 2},
     {"company", 1, offsetof(pohead_rec, company), 9},
     {"requisition", 1, offsetof(pohead_rec, requisition), 10},
     {"authoriser", 1, offsetof(pohead_rec, authoriser), 9}},
    {{"pohead_key", {"order_no"}, true}},
    {}});

}  // namespace
