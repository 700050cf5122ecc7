// Dictionary definition of the purchase-order headers.
#include "src/purchasing/po_header_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the header columns at start-up, with order_no alone as the key and the record size
// taken from the packed struct. The column called due_date is the member price_date, so a search
// for either name finds only half of its uses. Status, transaction codes and delivery lines have
// no column here.
const dictionary::Registration pohead_definition({
    pohead_file, "pohead", "pohead.m", "POFILESDD", "Purchase-order headers", 'S', sizeof(pohead_rec),
    {DICTIONARY_FIELD("order_no", 1, pohead_rec, order_no),
     DICTIONARY_FIELD("alpha", 1, pohead_rec, alpha),
     DICTIONARY_FIELD("supplier", 1, pohead_rec, supplier),
     DICTIONARY_FIELD("order_date", 1, pohead_rec, order_date),
     DICTIONARY_FIELD("due_date", 1, pohead_rec, price_date),
     DICTIONARY_FIELD("text", 1, pohead_rec, text),
     DICTIONARY_FIELD("currency", 1, pohead_rec, currency),
     DICTIONARY_FIELD("exchange_rate", 5, pohead_rec, exchange_rate),
     DICTIONARY_FIELD("include_in_mrp", 1, pohead_rec, include_in_mrp),
     DICTIONARY_FIELD("company", 1, pohead_rec, company),
     DICTIONARY_FIELD("requisition", 1, pohead_rec, requisition),
     DICTIONARY_FIELD("authoriser", 1, pohead_rec, authoriser)},
    {{"pohead_key", {"order_no"}, true}},
    {}});

}  // namespace
