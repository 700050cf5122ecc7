// Dictionary definitions of ophead.m, opdet.m, opdetpr.m and opdeth.m: their
// keys and columns, taken from the packed records, registered with the
// dictionary at start.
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

// Column names are kept to 15 characters, so that an enquiry window over the
// table has room for its prefix (prefix and longest name total at most 19).

constexpr int text_type = 1, integer_type = 3, number_text_type = 4, double_type = 5, date_text_type = 53;

#define HEAD(name, field, type) DICTIONARY_FIELD(name, type, ophead_rec, field)
#define LINE(name, field, type) DICTIONARY_FIELD(name, type, opdet_rec, field)

// Besides its keys, the columns an operator looks at in a header (generic
// maintenance, enquiries, showrows), those the order-header audit records
// and those the charge rules read.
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
     {"name", text_type, static_cast<int>(offsetof(ophead_rec, address)), 34},
     {"address_1", text_type, static_cast<int>(offsetof(ophead_rec, address)) + 34, 34},
     {"address_2", text_type, static_cast<int>(offsetof(ophead_rec, address)) + 68, 34},
     {"address_3", text_type, static_cast<int>(offsetof(ophead_rec, address)) + 102, 34},
     {"address_4", text_type, static_cast<int>(offsetof(ophead_rec, address)) + 136, 34},
     HEAD("customer_inv", customer_inv, text_type),
     HEAD("customer_stat", customer_stat, text_type),
     HEAD("date_entered", date_entered, date_text_type),
     HEAD("date_received", date_received, date_text_type),
     HEAD("date_required", date_required, date_text_type),
     HEAD("date_despatched", date_despatched, date_text_type),
     HEAD("due_date", due_date, date_text_type),
     HEAD("territory", territory, text_type),
     HEAD("class", class_, text_type),
     HEAD("region", region, text_type),
     HEAD("discount_code", discount_code, text_type),
     HEAD("hold_indicator", hold_indicator, text_type),
     HEAD("ack_sent", ack_sent_indicator, text_type),
     HEAD("invoice_date", invoice_date, date_text_type),
     HEAD("invoice_no", invoice_no, text_type),
     HEAD("price_list", price_list, text_type),
     HEAD("order_discount", order_discount, double_type),
     HEAD("smt_days", smt_days, integer_type),
     HEAD("warehouse", warehouse, text_type),
     HEAD("back_to_back", back_to_back, text_type),
     HEAD("comment_only", comment_only, text_type),
     HEAD("produce_invs", produce_invs, text_type),
     HEAD("pay_terms", pay_terms, text_type),
     HEAD("shipno", shipno, text_type),
     HEAD("date_promised", date_promised, date_text_type),
     HEAD("orig_order_no", orig_order_no, text_type),
     HEAD("back_order_no", back_order_no, text_type),
     HEAD("ship_flag", ship_flag, text_type),
     HEAD("period", period, text_type),
     HEAD("year", year, text_type),
     HEAD("net_value", net_value, double_type),
     HEAD("gross_value", gross_value, double_type),
     HEAD("order_cost", order_cost, double_type)},
    {{"by_order_no", {"order_no"}, true},
     {"by_cust_alpha", {"cust_alpha"}, false},
     {"by_customer", {"customer"}, false},
     {"by_customer_order", {"customer_order"}, false},
     {"by_status", {"status"}, false}},
    {},
    true};

// The line number is a number text ("%4d"), right-aligned in its key.
// Besides the keys, the columns an operator looks at in a line.
const dictionary::TableDefinition opdet_definition{
    opdet_file,
    "sop_order_detail",
    opdet_table,
    opdet_directory_key,
    "Sales Order Details",
    'S',
    static_cast<int>(opdet_size),
    {LINE("order_no", order_no, text_type),
     LINE("lineno", lineno, number_text_type),
     text_column("product", opdet_keys[1]),
     LINE("line_type", line_type, text_type),
     LINE("warehouse", warehouse, text_type),
     LINE("description", description, text_type),
     LINE("unit", unit, text_type),
     LINE("line_status", order_line_status, text_type),
     LINE("bin", bin, text_type),
     LINE("description2", description2, text_type),
     LINE("qty_ordered", qty_ordered, double_type),
     LINE("qty_allocated", qty_allocated, double_type),
     LINE("qty_despatched", qty_despatched, double_type),
     LINE("list_price", list_price, double_type),
     LINE("net_price", net_price, double_type),
     LINE("discount", discount, double_type),
     LINE("value", value, double_type),
     LINE("cost", cost, double_type),
     LINE("vat_code", vat_code, text_type),
     LINE("vat_amount", vat_amount, double_type)},
    {{"by_order_line", {"order_no", "lineno"}, true}, {"by_product", {"product"}, false}},
    {},
    true};

#undef HEAD
#undef LINE

const dictionary::TableDefinition opdetpr_definition{
    opdetpr_file,
    "sop_line_project",
    opdetpr_table,
    opdet_directory_key,
    "Sales Order Line Projects",
    'S',
    static_cast<int>(opdetpr_size),
    {DICTIONARY_FIELD_CHARS("line_key", 1, opdetpr_rec, line_key),
     DICTIONARY_FIELD("project_code", 1, opdetpr_rec, project_code),
     DICTIONARY_FIELD("cost_code", 1, opdetpr_rec, cost_code)},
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
    {DICTIONARY_FIELD_CHARS("line_key", 1, opdeth_rec, line_key),
     DICTIONARY_FIELD_CHARS("display_key", 1, opdeth_rec, display_key)},
    {{"by_line", {"line_key"}, false}, {"by_display", {"display_key"}, false}},
    {}};

static const dictionary::Registration ophead_registration(ophead_definition);
static const dictionary::Registration opdet_registration(opdet_definition);
static const dictionary::Registration opdetpr_registration(opdetpr_definition);
static const dictionary::Registration opdeth_registration(opdeth_definition);
