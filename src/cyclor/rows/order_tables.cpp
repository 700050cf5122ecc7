// Dictionary definitions of ophead.m, opdet.m, opdetpr.m and opdeth.m: their key
// columns, taken from the packed records, registered with the dictionary at start.
// The header's and line's key texts are as wide as their key formats, so they
// are stored blank-padded whoever writes them.
#include "src/cyclor/rows/order_tables.h"

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_line_project.h"

namespace {

dictionary::ColumnDef text_column(const char* name, std::pair<int, int> place) {
  return {name, 1, place.first, place.second};
}

}  // namespace

const dictionary::TableDefinition ophead_definition{
    ophead_file,
    "sop_order_header",
    ophead_table,
    ophead_directory_key,
    "Sales Order Headers",
    'S',
    static_cast<int>(ophead_size),
    {text_column("order_no", ophead_keys[0]), text_column("cust_alpha", ophead_keys[1]),
     text_column("customer", ophead_keys[2]), text_column("customer_order", ophead_keys[3]),
     text_column("status", ophead_keys[4]),
     // Columns the order-header audit records besides the keys.
     {"date_required", 53, static_cast<int>(offsetof(ophead_rec, date_required)), sizeof(ophead_rec::date_required)},
     {"hold_indicator", 1, static_cast<int>(offsetof(ophead_rec, hold_indicator)), sizeof(ophead_rec::hold_indicator)},
     {"order_discount", 5, static_cast<int>(offsetof(ophead_rec, order_discount)), 8},
     {"smt_days", 3, static_cast<int>(offsetof(ophead_rec, smt_days)), 4},
     {"net_value", 5, static_cast<int>(offsetof(ophead_rec, net_value)), 8}},
    {{"by_order_no", {"order_no"}, true},
     {"by_cust_alpha", {"cust_alpha"}, false},
     {"by_customer", {"customer"}, false},
     {"by_customer_order", {"customer_order"}, false},
     {"by_status", {"status"}, false}},
    {},
    true};

const dictionary::TableDefinition opdet_definition{
    opdet_file,
    "sop_order_detail",
    opdet_table,
    opdet_directory_key,
    "Sales Order Details",
    'S',
    static_cast<int>(opdet_size),
    {{"order_no", 1, static_cast<int>(offsetof(opdet_rec, order_no)), sizeof(opdet_rec::order_no)},
     {"lineno", 1, static_cast<int>(offsetof(opdet_rec, lineno)), sizeof(opdet_rec::lineno)},
     text_column("product", opdet_keys[1]),
     // Columns the charge rules read.
     {"warehouse", 1, static_cast<int>(offsetof(opdet_rec, warehouse)), sizeof(opdet_rec::warehouse)},
     {"qty_ordered", 5, static_cast<int>(offsetof(opdet_rec, qty_ordered)), 8},
     {"list_price", 5, static_cast<int>(offsetof(opdet_rec, list_price)), 8}},
    {{"by_order_line", {"order_no", "lineno"}, true}, {"by_product", {"product"}, false}},
    {},
    true};

const dictionary::TableDefinition opdetpr_definition{
    opdetpr_file,
    "sop_line_project",
    opdetpr_table,
    opdet_directory_key,
    "Sales Order Line Projects",
    'S',
    static_cast<int>(opdetpr_size),
    {{"line_key", 1, static_cast<int>(offsetof(opdetpr_rec, line_key)), 14},
     {"project_code", 1, static_cast<int>(offsetof(opdetpr_rec, project_code)),
      sizeof(opdetpr_rec::project_code)},
     {"cost_code", 1, static_cast<int>(offsetof(opdetpr_rec, cost_code)), sizeof(opdetpr_rec::cost_code)}},
    {{"by_line", {"line_key"}, true}},
    {}};

const dictionary::TableDefinition opdeth_definition{
    opdeth_file,
    "sop_line_history",
    opdeth_table,
    opdet_directory_key,
    "Sales Order Line History",
    'S',
    static_cast<int>(opdeth_size),
    {{"line_key", 1, static_cast<int>(offsetof(opdeth_rec, line_key)), 14},
     {"display_key", 1, static_cast<int>(offsetof(opdeth_rec, display_key)), 18}},
    {{"by_line", {"line_key"}, false}, {"by_display", {"display_key"}, false}},
    {}};

static const dictionary::Registration ophead_registration(ophead_definition);
static const dictionary::Registration opdet_registration(opdet_definition);
static const dictionary::Registration opdetpr_registration(opdetpr_definition);
static const dictionary::Registration opdeth_registration(opdeth_definition);
