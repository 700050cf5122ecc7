// The dictionary definition of the purchase invoice lines.
#include "src/purchasing/purchase_invoice_lines.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration poinvd_definition({
    poinvd_file, "poinvd", "poinvd.m", "POFILESDD", "Lines of purchase invoices", 'S', sizeof(poinvd_rec),
    {{"supplier", 1, offsetof(poinvd_rec, supplier), 8},
     {"invoice", 1, offsetof(poinvd_rec, invoice), 14},
     {"detail_number", 1, offsetof(poinvd_rec, detail_number), 2},
     {"order_line", 1, offsetof(poinvd_rec, order_line), 14},
     {"product", 1, offsetof(poinvd_rec, product), 22},
     {"description", 1, offsetof(poinvd_rec, description), 22},
     {"unit", 1, offsetof(poinvd_rec, unit), 18},
     {"qty_invoiced", 5, offsetof(poinvd_rec, qty_invoiced), 8},
     {"base_price", 5, offsetof(poinvd_rec, base_price), 8},
     {"currency_price", 5, offsetof(poinvd_rec, currency_price), 8},
     {"base_value", 5, offsetof(poinvd_rec, base_value), 8},
     {"currency_value", 5, offsetof(poinvd_rec, currency_value), 8},
     {"value_flag", 1, offsetof(poinvd_rec, value_flag), 2}},
    {{"poinvd_key", {"supplier", "invoice", "detail_number"}, true}, {"poinvd_order", {"order_line"}, false}},
    {}});

const dictionary::Registration poinvh_definition({
    poinvh_file, "poinvh", "poinvh.m", "POFILESDD", "Purchase invoices", 'S', sizeof(poinvh_rec),
    {{"supplier", 1, offsetof(poinvh_rec, supplier), 8},
     {"invoice", 1, offsetof(poinvh_rec, invoice), 14},
     {"currency", 1, offsetof(poinvh_rec, currency), 4},
     {"our_reference", 1, offsetof(poinvh_rec, our_reference), 21},
     {"status", 1, offsetof(poinvh_rec, status), 2},
     {"invoice_date", 1, offsetof(poinvh_rec, invoice_date), 9},
     {"next_id", 1, offsetof(poinvh_rec, next_id), 11}},
    {{"poinvh_key", {"supplier", "invoice"}, true}},
    {}});

}  // namespace
