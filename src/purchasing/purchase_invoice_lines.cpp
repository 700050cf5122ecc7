// The dictionary definition of the purchase invoice lines.
#include "src/purchasing/purchase_invoice_lines.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes purchase invoices to the data dictionary as two tables, one for lines and one for
// headers, both registered while static objects are initialized. A line's key begins with the
// supplier and invoice that form the header's key, so those two values lead from a header to its
// lines, and detail_number tells the lines apart. The second index finds invoice lines by order
// line.
const dictionary::Registration poinvd_definition({
    poinvd_file, "poinvd", "poinvd.m", "POFILESDD", "Lines of purchase invoices", 'S', sizeof(poinvd_rec),
    {DICTIONARY_FIELD("supplier", 1, poinvd_rec, supplier),
     DICTIONARY_FIELD("invoice", 1, poinvd_rec, invoice),
     DICTIONARY_FIELD("detail_number", 1, poinvd_rec, detail_number),
     DICTIONARY_FIELD("order_line", 1, poinvd_rec, order_line),
     DICTIONARY_FIELD("product", 1, poinvd_rec, product),
     DICTIONARY_FIELD("description", 1, poinvd_rec, description),
     DICTIONARY_FIELD("unit", 1, poinvd_rec, unit),
     DICTIONARY_FIELD("qty_invoiced", 5, poinvd_rec, qty_invoiced),
     DICTIONARY_FIELD("base_price", 5, poinvd_rec, base_price),
     DICTIONARY_FIELD("currency_price", 5, poinvd_rec, currency_price),
     DICTIONARY_FIELD("base_value", 5, poinvd_rec, base_value),
     DICTIONARY_FIELD("currency_value", 5, poinvd_rec, currency_value),
     DICTIONARY_FIELD("value_flag", 1, poinvd_rec, value_flag)},
    {{"poinvd_key", {"supplier", "invoice", "detail_number"}, true}, {"poinvd_order", {"order_line"}, false}},
    {}});

// The supplier is part of the key because an invoice number is only distinct within one supplier:
// two suppliers may both send an invoice 1001.
const dictionary::Registration poinvh_definition({
    poinvh_file, "poinvh", "poinvh.m", "POFILESDD", "Purchase invoices", 'S', sizeof(poinvh_rec),
    {DICTIONARY_FIELD("supplier", 1, poinvh_rec, supplier),
     DICTIONARY_FIELD("invoice", 1, poinvh_rec, invoice),
     DICTIONARY_FIELD("currency", 1, poinvh_rec, currency),
     DICTIONARY_FIELD("our_reference", 1, poinvh_rec, our_reference),
     DICTIONARY_FIELD("status", 1, poinvh_rec, status),
     DICTIONARY_FIELD("invoice_date", 1, poinvh_rec, invoice_date),
     DICTIONARY_FIELD("next_id", 1, poinvh_rec, next_id)},
    {{"poinvh_key", {"supplier", "invoice"}, true}},
    {}});

}  // namespace
