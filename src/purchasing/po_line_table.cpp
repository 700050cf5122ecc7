// The dictionary definition of podet.m as far as its fields are known here.
#include "src/purchasing/po_line_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration podet_definition({
    podet_file, "podet", "podet.m", "POFILESDD", "Purchase order lines", 'S', sizeof(podet_rec),
    {{"order_no", 1, 0, 10}, {"line_no", 1, 10, 4}, {"line_type", 1, 16, 1}, {"warehouse", 1, 18, 4},
     {"product", 1, 22, 20}, {"purchase_unit", 1, 66, 12}, {"weight", 5, 245, 8, 3}, {"qty_decimals", 1, 359, 1},
     {"conv_operator", 1, 363, 1}, {"conv_factor", 5, 365, 8, 6}, {"qty_received", 5, 397, 8, 4},
     {"qty_invoiced", 5, 405, 8, 4}, {"unit_price", 5, 421, 8, 4}, {"vat_code", 1, 494, 3}},
    {{"podet_key", {"order_no", "line_no"}, true}, {"podet_product", {"product"}, false}},
    {}});

}  // namespace
