// Dictionary definitions of opaudd.m, opaud.m and opaudr.m.
#include "src/audit/header_audit_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes three packed record layouts to the data dictionary through static objects, so the
// registration happens during static initialisation and nothing here has to be called. Offsets
// come from the structs by way of a small helper, but lengths are written by hand: a field whose
// size changes must be changed in both places. Keys refer to columns by their registered names.
constexpr const char* kHeaderAuditTablesDirectory = "OPFILESDD";

// The casts are needed because a braced list refuses to narrow std::size_t to int.
dictionary::ColumnDef at(const char* name, int type, std::size_t offset, std::size_t length) {
  return {name, type, static_cast<int>(offset), static_cast<int>(length)};
}

// key_end, byte 40, is not registered, so the columns jump from the 40 key bytes to create_flag at
// 41.
const dictionary::Registration opaudd_table({
    opaudd_file, "sop_audit_columns", "opaudd.m", kHeaderAuditTablesDirectory, "Order header audit: audited columns", 'S',
    sizeof(opaudd_rec),
    {at("table_name", 1, offsetof(opaudd_rec, table_name), 20),
     at("column_name", 1, offsetof(opaudd_rec, column_name), 20),
     at("create_flag", 1, offsetof(opaudd_rec, create_flag), 2),
     at("amend_flag", 1, offsetof(opaudd_rec, amend_flag), 2),
     at("delete_flag", 1, offsetof(opaudd_rec, delete_flag), 2),
     at("reason_type", 1, offsetof(opaudd_rec, reason_type), 4)},
    {{"by_table_column", {"table_name", "column_name"}, true}},
    {}});

// Some registered names differ from the struct's: "data_type" is column_type, "character_value" is
// text_value and "ddmmyy_value" is date_text. The parts of "by_order" are adjacent, 20 + 10 + 12 =
// 42 bytes, and end just before the unregistered key_end.
const dictionary::Registration opaud_table({
    opaud_file, "sop_audit", "opaud.m", kHeaderAuditTablesDirectory, "Order header audit", 'S', sizeof(opaud_rec),
    {at("table_name", 1, offsetof(opaud_rec, table_name), 20), at("order_no", 1, offsetof(opaud_rec, order_no), 10),
     at("audit_seq", 1, offsetof(opaud_rec, audit_seq), 12), at("event", 1, offsetof(opaud_rec, event), 2),
     at("column_name", 1, offsetof(opaud_rec, column_name), 21),
     at("data_type", 3, offsetof(opaud_rec, column_type), 4),
     at("character_value", 1, offsetof(opaud_rec, text_value), 41),
     at("integer_value", 3, offsetof(opaud_rec, int_value), 4),
     at("double_value", 5, offsetof(opaud_rec, double_value), 8),
     at("date_value", 7, offsetof(opaud_rec, day_value), 4),
     at("ddmmyy_value", 53, offsetof(opaud_rec, date_text), 9),
     at("change_date", 7, offsetof(opaud_rec, change_date), 4),
     at("change_time", 9, offsetof(opaud_rec, change_time), 4), at("user", 1, offsetof(opaud_rec, user), 9),
     at("program", 1, offsetof(opaud_rec, program), 33)},
    {{"by_order", {"table_name", "order_no", "audit_seq"}, true}, {"by_sequence", {"audit_seq"}, false}},
    {}});

// audit_seq has 13 bytes here but 12 in opaud_rec, where key_end follows it, so one length does
// not serve both records.
const dictionary::Registration opaudr_table({
    opaudr_file, "sop_audit_reason", "opaudr.m", kHeaderAuditTablesDirectory, "Order header audit: reasons", 'S',
    sizeof(opaudr_rec),
    {at("audit_seq", 1, offsetof(opaudr_rec, audit_seq), 13),
     at("reason_type", 1, offsetof(opaudr_rec, reason_type), 4),
     at("reason_code", 1, offsetof(opaudr_rec, reason_code), 11),
     at("notes1", 1, offsetof(opaudr_rec, notes1), 61), at("notes2", 1, offsetof(opaudr_rec, notes2), 61)},
    {{"by_sequence", {"audit_seq"}, true}},
    {}});

}  // namespace
