// The dictionary definition of podet.m as far as its fields are known here.
#include "src/purchasing/po_line_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration podet_definition({
    podet_file, "podet", "podet.m", "POFILESDD", "Purchase order lines", 'S', sizeof(podet_rec),
    {DICTIONARY_FIELD("order_no", 1, podet_rec, order_no), DICTIONARY_FIELD("line_no", 1, podet_rec, line_no), DICTIONARY_FIELD("line_type", 1, podet_rec, line_type), {"warehouse", 1, 18, 4},
     DICTIONARY_FIELD("product", 1, podet_rec, product), DICTIONARY_FIELD("purchase_unit", 1, podet_rec, purchase_unit), DICTIONARY_FIELD("weight", 5, podet_rec, weight, 3), DICTIONARY_FIELD("qty_decimals", 1, podet_rec, qty_decimals),
     DICTIONARY_FIELD_CHARS("conv_operator", 1, podet_rec, conv_operator), DICTIONARY_FIELD("conv_factor", 5, podet_rec, conv_factor, 6), DICTIONARY_FIELD("qty_received", 5, podet_rec, qty_received, 4),
     DICTIONARY_FIELD("qty_invoiced", 5, podet_rec, qty_invoiced, 4), DICTIONARY_FIELD("unit_price", 5, podet_rec, unit_price, 4), DICTIONARY_FIELD_CHARS("vat_code", 1, podet_rec, vat_code)},
    {{"podet_key", {"order_no", "line_no"}, true}, {"podet_product", {"product"}, false}},
    {}});

}  // namespace
