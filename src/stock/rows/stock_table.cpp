// The dictionary definition of stock.m: columns and its three keys
// (warehouse and product, product, alpha code).
#include "src/stock/rows/stock_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the layout of a stock_rec with the dictionary, so that stock.m can be described by
// column names instead of by the struct. Each column takes its offset from stock_rec, so a field
// moved there is followed here; purchase_unit and selling_unit are written out by hand with a
// length of 7, although their fields hold 12 bytes. The columns listed here with 1 are character
// fields and those with 5 are doubles. The keys name their columns as text, so a column renamed in
// the list must be renamed in the keys too. Row fields such as superseding_key and period_demand
// have no column here.
const dictionary::Registration stock_definition({
    stock_file, "stock", stock_table, stock_directory_key, "Stock items", 'S', sizeof(stock_rec),
    {DICTIONARY_FIELD("warehouse", 1, stock_rec, warehouse),
     DICTIONARY_FIELD_CHARS("product", 1, stock_rec, product),
     DICTIONARY_FIELD_CHARS("alpha_code", 1, stock_rec, alpha_code),
     DICTIONARY_FIELD("description", 1, stock_rec, description),
     DICTIONARY_FIELD("unit", 1, stock_rec, unit),
     DICTIONARY_FIELD("stock_bin", 1, stock_rec, stock_bin),
     DICTIONARY_FIELD("long_description", 1, stock_rec, long_description),
     DICTIONARY_FIELD("serial_flag", 1, stock_rec, serial_flag),
     DICTIONARY_FIELD_CHARS("analysis_a", 1, stock_rec, analysis_a),
     DICTIONARY_FIELD_CHARS("analysis_b", 1, stock_rec, analysis_b),
     DICTIONARY_FIELD_CHARS("analysis_c", 1, stock_rec, analysis_c),
     DICTIONARY_FIELD("qty_decimals", 1, stock_rec, qty_decimals),
     DICTIONARY_FIELD("batch_flag", 1, stock_rec, batch_flag),
     DICTIONARY_FIELD("authoriser", 1, stock_rec, authoriser),
     DICTIONARY_FIELD_CHARS("supplier_code", 1, stock_rec, supplier_code),
     DICTIONARY_FIELD("qty_in_stock", 5, stock_rec, qty_in_stock),
     DICTIONARY_FIELD("allocated_qty", 5, stock_rec, allocated_qty),
     DICTIONARY_FIELD("back_order_qty", 5, stock_rec, back_order_qty),
     DICTIONARY_FIELD("forward_order_qty", 5, stock_rec, forward_order_qty),
     DICTIONARY_FIELD("on_order_qty", 5, stock_rec, on_order_qty),
     DICTIONARY_FIELD("selling_price", 5, stock_rec, selling_price),
     DICTIONARY_FIELD("weight", 5, stock_rec, weight),
     DICTIONARY_FIELD("average_cost", 5, stock_rec, average_cost),
     DICTIONARY_FIELD("current_cost", 5, stock_rec, current_cost),
     DICTIONARY_FIELD("expected_cost", 5, stock_rec, expected_cost),
     DICTIONARY_FIELD("inspection_qty", 5, stock_rec, inspection_qty),
     DICTIONARY_FIELD("nl_ref_code", 1, stock_rec, nl_ref_code),
     DICTIONARY_FIELD("product_tax_class", 1, stock_rec, product_tax_class),
     {"purchase_unit", 1, offsetof(stock_rec, purchase_unit), 7},
     {"selling_unit", 1, offsetof(stock_rec, selling_unit), 7},
     DICTIONARY_FIELD("purchase_factor", 5, stock_rec, purchase_factor),
     DICTIONARY_FIELD("selling_factor", 5, stock_rec, selling_factor),
     DICTIONARY_FIELD("despatch_unit", 1, stock_rec, despatch_unit),
     DICTIONARY_FIELD("unit_kind", 1, stock_rec, unit_kind),
     DICTIONARY_FIELD("stock_type", 1, stock_rec, stock_type),
     DICTIONARY_FIELD("low_weight", 5, stock_rec, low_weight),
     DICTIONARY_FIELD("dimensions", 5, stock_rec, dimensions)},
    {{"stock_key", {"warehouse", "product"}, true},
     {"stock_product", {"product"}, false},
     {"stock_alpha", {"alpha_code"}, false}},
    {}});

}  // namespace
