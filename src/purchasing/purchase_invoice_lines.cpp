// The dictionary definition of the purchase invoice lines.
#include "src/purchasing/purchase_invoice_lines.h"

#include "platform/core/dictionary.h"

namespace {

const dictionary::Registration poinvd_definition({
    poinvd_file, "poinvd", "poinvd.m", "POFILESDD", "Lines of purchase invoices", 'S', sizeof(poinvd_rec),
    {{"supplier", 1, offsetof(poinvd_rec, supplier), 8},
     {"invoice", 1, offsetof(poinvd_rec, invoice), 14},
     {"detail_number", 1, offsetof(poinvd_rec, detail_number), 2},
     {"order_line", 1, offsetof(poinvd_rec, order_line), 14}},
    {{"poinvd_key", {"supplier", "invoice", "detail_number"}, true}, {"poinvd_order", {"order_line"}, false}},
    {}});

}  // namespace
