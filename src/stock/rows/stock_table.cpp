// The dictionary definition of stock.m: columns and its three keys
// (warehouse and product, product, alpha code).
#include "src/stock/rows/stock_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration stock_definition({
    stock_file, "stock", stock_table, stock_directory_key, "Stock items", 'S', sizeof(stock_rec),
    {{"warehouse", 1, offsetof(stock_rec, warehouse), 2},
     {"product", 1, offsetof(stock_rec, product), 20},
     {"alpha_code", 1, offsetof(stock_rec, alpha_code), 10},
     {"description", 1, offsetof(stock_rec, description), 21},
     {"unit", 1, offsetof(stock_rec, unit), 7},
     {"stock_bin", 1, offsetof(stock_rec, stock_bin), 11},
     {"long_description", 1, offsetof(stock_rec, long_description), 46},
     {"serial_flag", 1, offsetof(stock_rec, serial_flag), 2},
     {"analysis_a", 1, offsetof(stock_rec, analysis_a), 11},
     {"analysis_b", 1, offsetof(stock_rec, analysis_b), 11},
     {"analysis_c", 1, offsetof(stock_rec, analysis_c), 11},
     {"qty_decimals", 1, offsetof(stock_rec, qty_decimals), 2},
     {"batch_flag", 1, offsetof(stock_rec, batch_flag), 2},
     {"authoriser", 1, offsetof(stock_rec, authoriser), 9},
     {"supplier_code", 1, offsetof(stock_rec, supplier_code), 9},
     {"qty_in_stock", 5, offsetof(stock_rec, qty_in_stock), 8},
     {"allocated_qty", 5, offsetof(stock_rec, allocated_qty), 8},
     {"back_order_qty", 5, offsetof(stock_rec, back_order_qty), 8},
     {"forward_order_qty", 5, offsetof(stock_rec, forward_order_qty), 8},
     {"on_order_qty", 5, offsetof(stock_rec, on_order_qty), 8},
     {"selling_price", 5, offsetof(stock_rec, selling_price), 8},
     {"weight", 5, offsetof(stock_rec, weight), 8},
     {"average_cost", 5, offsetof(stock_rec, average_cost), 8},
     {"current_cost", 5, offsetof(stock_rec, current_cost), 8},
     {"expected_cost", 5, offsetof(stock_rec, expected_cost), 8},
     {"inspection_qty", 5, offsetof(stock_rec, inspection_qty), 8},
     {"nl_ref_code", 1, offsetof(stock_rec, nl_ref_code), 4},
     {"product_tax_class", 1, offsetof(stock_rec, product_tax_class), 11},
     {"purchase_unit", 1, offsetof(stock_rec, purchase_unit), 7},
     {"selling_unit", 1, offsetof(stock_rec, selling_unit), 7},
     {"purchase_factor", 5, offsetof(stock_rec, purchase_factor), 8},
     {"selling_factor", 5, offsetof(stock_rec, selling_factor), 8},
     {"despatch_unit", 1, offsetof(stock_rec, despatch_unit), 7},
     {"unit_kind", 1, offsetof(stock_rec, unit_kind), 2},
     {"stock_type", 1, offsetof(stock_rec, stock_type), 2},
     {"low_weight", 5, offsetof(stock_rec, low_weight), 8},
     {"dimensions", 5, offsetof(stock_rec, dimensions), 24}},
    {{"stock_key", {"warehouse", "product"}, true},
     {"stock_product", {"product"}, false},
     {"stock_alpha", {"alpha_code"}, false}},
    {}});

}  // namespace
