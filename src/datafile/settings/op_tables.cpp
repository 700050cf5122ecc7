// The order-processing tables' record lengths and keys, registered with the
// dictionary at start (all but the special price lists).
#include "src/datafile/settings/op_tables.h"

#include "src/datafile/settings/sales_history_rows.h"

namespace op_tables {

namespace {

using dictionary::ColumnDef;
using dictionary::KeyDef;
using dictionary::TableDefinition;

// Shared by all the definitions below, so changing it moves every one of these tables together.
constexpr const char* op_directory = "OPFILESDD";

// Offset and length are bytes within the record and are typed in by hand here, whereas
// DICTIONARY_FIELD takes them from a struct. Nothing in this file checks them against the record
// length, so a changed layout means recounting each column after it.
ColumnDef op_tables_text(const char* name, int offset, int length) { return {name, 1, offset, length}; }
// The width is fixed at 8 bytes, so neighbouring amounts must lie at least 8 apart, as price at 62
// and new_price at 70 do in oplist.
ColumnDef amount(const char* name, int offset) { return {name, 5, offset, 8, 5}; }

}  // namespace

// Only the key's 6 bytes are described out of a record of 292; the length still has to cover the
// whole record, not just the listed columns. The true after the key's columns marks it unique, in
// contrast to the repeating line key of oppaud.
const TableDefinition opcomm{23, "sop_comment", "opcomm.m", op_directory, "Standard Comments", 'S', 292,
                             {op_tables_text("comment_code", 0, 6)}, {{"by_comment_code", {"comment_code"}, true}}, {}};

// As with opcomm, the key column alone is described: bytes 0 to 5 of 152.
const TableDefinition opcos{79, "sop_cost_of_sale", "opcos.m", op_directory, "Sales Codes", 'S', 152,
                            {op_tables_text("sales_code", 0, 6)}, {{"by_sales_code", {"sales_code"}, true}}, {}};

// The key is the customer code's 8 characters of its 10-byte field.
const TableDefinition opsahist{
    -1, "sop_sales_history", "opsahist.m", op_directory, "Sales History", 'S', sizeof(opsahist_rec),
    {op_tables_text("customer", 0, 8),
     DICTIONARY_FIELD("warehouse", 1, opsahist_rec, warehouse),
     DICTIONARY_FIELD("product", 1, opsahist_rec, product),
     DICTIONARY_FIELD("invoice_no", 1, opsahist_rec, invoice_no),
     DICTIONARY_FIELD("invoice_date", 1, opsahist_rec, invoice_date),
     DICTIONARY_FIELD("quantity", 5, opsahist_rec, quantity, 2),
     DICTIONARY_FIELD("value", 5, opsahist_rec, value, 2),
     DICTIONARY_FIELD("cost", 5, opsahist_rec, cost, 2),
     DICTIONARY_FIELD("list_value", 5, opsahist_rec, list_value, 2),
     DICTIONARY_FIELD("invoice_account", 1, opsahist_rec, invoice_account),
     DICTIONARY_FIELD("statement_account", 1, opsahist_rec, statement_account),
     DICTIONARY_FIELD("third_account", 1, opsahist_rec, third_account),
     DICTIONARY_FIELD("header_text", 1, opsahist_rec, header_text),
     DICTIONARY_FIELD("header_codes", 1, opsahist_rec, header_codes),
     DICTIONARY_FIELD("line_codes", 1, opsahist_rec, line_codes),
     DICTIONARY_FIELD("order_anal", 1, opsahist_rec, order_anal),
     DICTIONARY_FIELD("line_anal", 1, opsahist_rec, line_anal),
     DICTIONARY_FIELD("unit", 1, opsahist_rec, unit),
     DICTIONARY_FIELD("factor_operator", 1, opsahist_rec, factor_operator),
     DICTIONARY_FIELD("unit_factor", 5, opsahist_rec, unit_factor, 5),
     DICTIONARY_FIELD("bundle_flag", 1, opsahist_rec, bundle_flag)},
    {{"by_key1", {"customer"}, false}},
    {}};

// The key is customer, warehouse and product joined, in 30 of its 32 bytes;
// each total is kept twice.
const TableDefinition opsasumm{158, "sop_sales_summ", "opsasumm.m", op_directory, "Sales History Summary", 'S',
                               sizeof(opsasumm_rec),
                               {op_tables_text("key1", 0, 30),
                                DICTIONARY_FIELD("value", 5, opsasumm_rec, value, 2),
                                DICTIONARY_FIELD("quantity", 5, opsasumm_rec, quantity, 2),
                                DICTIONARY_FIELD("cost", 5, opsasumm_rec, cost, 2)},
                               {{"by_key1", {"key1"}, true}},
                               {}};

// The four key columns lie end to end: 3 + 20 + 2 + 8 bytes fill offsets 0 to 32. The other
// columns leave gaps that no column names, such as bytes 33 to 61 before price and 85 to 87 before
// vat_incl. The last column, end_date, covers 108 to 116 of the 120 bytes.
const TableDefinition oplist{
    12, "sop_price_list", "oplist.m", op_directory, "Price Lists", 'S', 120,
    {op_tables_text("list_code", 0, 3), op_tables_text("product", 3, 20), op_tables_text("marker", 23, 2), op_tables_text("account", 25, 8),
     amount("price", 62), amount("new_price", 70), op_tables_text("unit", 78, 7), op_tables_text("vat_incl", 88, 1),
     op_tables_text("start_date", 98, 9), op_tables_text("end_date", 108, 9)},
    {{"by_list_entry", {"list_code", "product", "marker", "account"}, true}},
    {}};

// Only key1 is unique; several movements may share a line_key or a key3. The three keys lie apart
// in the record, at 0 to 33, 48 to 61 and 192 to 202, the last ending one byte short of the 204.
const TableDefinition opmem{46, "sop_movement", "opmem.m", op_directory, "Sales Order Movements", 'S', 204,
                            {op_tables_text("key1", 0, 34), op_tables_text("line_key", 48, 14), op_tables_text("key3", 192, 11)},
                            {{"by_key1", {"key1"}, true},
                             {"by_line_key", {"line_key"}, false},
                             {"by_key3", {"key3"}, false}},
                            {}};

// The key is the first 20 bytes; the other 184 have no column here.
const TableDefinition opserv{7, "sop_service", "opserv.m", op_directory, "Service File", 'S', 204,
                             {op_tables_text("service", 0, 20)}, {{"by_service", {"service"}, true}}, {}};

// Two bytes, 42 and 43, separate the keys, so key2 starts at 44 and not straight after key1. Rows
// may repeat key2 but not key1.
const TableDefinition oppick{805, "sop_pick_list", "oppick.m", op_directory, "Sales Order Picking Lists", 'S', 256,
                             {op_tables_text("key1", 0, 42), op_tables_text("key2", 44, 14)},
                             {{"by_key1", {"key1"}, true}, {"by_key2", {"key2"}, false}}, {}};

// Two runs of seven 8-byte amounts stand back to back: threshold n is at 42 + 8 * (n - 1) and
// value n 56 bytes further on. For n = 3 that gives 58 and 114. The values end at byte 153, so
// unit follows at 154 without a gap; an eighth step would shift everything behind it.
const TableDefinition opdscnt{
    14, "sop_discount", "opdscnt.m", op_directory, "Sales Discount File", 'S', 165,
    {op_tables_text("matrix_key", 0, 17), op_tables_text("type", 18, 1),
     amount("threshold_1", 42), amount("threshold_2", 50), amount("threshold_3", 58),
     amount("threshold_4", 66), amount("threshold_5", 74), amount("threshold_6", 82),
     amount("threshold_7", 90), amount("value_1", 98), amount("value_2", 106),
     amount("value_3", 114), amount("value_4", 122), amount("value_5", 130),
     amount("value_6", 138), amount("value_7", 146), op_tables_text("unit", 154, 7), op_tables_text("vat_incl", 163, 1)},
    {{"by_matrix_key", {"matrix_key"}, true}},
    {}};

// The percentage takes bytes 18 to 25 and so ends exactly at the record length of 26; widening a
// column in front of it means raising that length too.
const TableDefinition oplttrm{268, "sop_letter_terms", "oplttrm.m", op_directory, "Sales Order Letter Terms", 'S',
                              26, {op_tables_text("key1", 0, 13), op_tables_text("terms", 14, 4), amount("percentage", 18)},
                              {{"by_key1", {"key1"}, true}}, {}};

// Written new for every price change, so the line key repeats.
const TableDefinition oppaud{-1, "sop_price_audit", "oppaud.m", op_directory, "Sales Order Price Audit", 'S', 80,
                             {op_tables_text("line_key", 0, 14)}, {{"by_line_key", {"line_key"}, false}}, {}};

// The file number -1 is not what keeps this table out of the list below: opsahist and oppaud have
// it as well and are registered.
const TableDefinition opspec{-1, "opspec", "opspec.m", op_directory, "Special Price Lists", 'S', 38,
                             {op_tables_text("key1", 0, 28)}, {{"by_key1", {"key1"}, true}}, {}};

namespace {
// Nothing refers to this array by name; it exists for what constructing its elements does. It must
// stay below the definitions, since objects of one source file are initialised in the order they
// are written and a Registration placed higher would receive a table not yet built. A new table
// has to be added here as well as defined above. The order between source files is not fixed, so
// initialisers elsewhere cannot count on these entries.
const dictionary::Registration op_tables_registrations[] = {
    dictionary::Registration(opcomm), dictionary::Registration(opcos),    dictionary::Registration(opsahist),
    dictionary::Registration(opsasumm), dictionary::Registration(oplist), dictionary::Registration(opmem),
    dictionary::Registration(opserv), dictionary::Registration(oppick),   dictionary::Registration(opdscnt),
    dictionary::Registration(oplttrm), dictionary::Registration(oppaud)};
}  // namespace

}  // namespace op_tables
