// The status-code tables: their definitions and the kept handles.
#include "src/stock/rows/status_code_tables.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "src/stock/rows/kept_table.h"
#include "src/stock/stock_app.h"

namespace {

using dictionary::ColumnDef;

// Defines the status quantity table and the two audit tables, and hands out their handles. The
// three public table functions go through one helper, which opens a table on first use, keeps its
// handle in a file-level variable and reports a failed open. The audit key built at the end is
// what the header's audit writer copies into a row. Status and held-reason quantities share one
// table, with the code type in the key keeping equal codes of the two kinds apart.
const dictionary::Registration ststcode_definition({
    ststcode_file, "ststcode", "ststcode.m", "STFILESDD", "Quantities of stock by status and held reason", 'S',
    sizeof(ststcode_rec),
    {DICTIONARY_FIELD("warehouse", 1, ststcode_rec, warehouse), DICTIONARY_FIELD("product", 1, ststcode_rec, product), DICTIONARY_FIELD("code_type", 1, ststcode_rec, code_type), DICTIONARY_FIELD("code", 1, ststcode_rec, code),
     DICTIONARY_FIELD("status_qty", 5, ststcode_rec, status_qty, 10)},
    {{"ststcode_key", {"warehouse", "product", "code_type", "code"}, true}},
    {}});

const dictionary::Registration ststataud_definition({
    ststataud_file, "ststataud", "ststataud.m", "STFILESDD", "Status code changes of queue records", 'S',
    sizeof(ststataud_rec),
    {DICTIONARY_FIELD("audit_key", 1, ststataud_rec, key), DICTIONARY_FIELD("day", 1, ststataud_rec, day), DICTIONARY_FIELD("reference", 1, ststataud_rec, reference), DICTIONARY_FIELD("status_code", 1, ststataud_rec, status_code),
     DICTIONARY_FIELD("user_name", 1, ststataud_rec, user)},
    {{"ststataud_key", {"audit_key"}, true}},
    {}});

const dictionary::Registration stheldaud_definition({
    stheldaud_file, "stheldaud", "stheldaud.m", "STFILESDD", "Held changes of queue records", 'S',
    sizeof(stheldaud_rec),
    {DICTIONARY_FIELD("audit_key", 1, stheldaud_rec, key), DICTIONARY_FIELD("day", 1, stheldaud_rec, day), DICTIONARY_FIELD("reference", 1, stheldaud_rec, reference), DICTIONARY_FIELD("held_flag", 1, stheldaud_rec, held_flag),
     DICTIONARY_FIELD("held_reason", 1, stheldaud_rec, held_reason), DICTIONARY_FIELD("user_name", 1, stheldaud_rec, user)},
    {{"stheldaud_key", {"audit_key"}, true}},
    {}});

// The kept handle of the table; one that cannot be opened is reported.
int kept_table(int& handle, const char* table, const char* failure) {
  // A failed open leaves the handle at -1, so the next call tries again and shows the message
  // again.
  if (KeptStockTable(&handle, table, "status_code_tables") < 0) StockShow(failure);
  return handle;
}

// These start at -1 because 0 counts as an open handle. They are passed on by reference, so the
// close watch works on these variables themselves.
int status_code_handle = -1;
int status_audit_handle = -1;
int held_audit_handle = -1;

}  // namespace

int StatusCodeTable() { return kept_table(status_code_handle, "ststcode.m", "stcode_file_failure"); }
int StatusAuditTable() { return kept_table(status_audit_handle, "ststataud.m", "saud_file_failure"); }
int HeldAuditTable() { return kept_table(held_audit_handle, "stheldaud.m", "haud_file_failure"); }

void StatusAuditKey(char* key, const char* queue_key, long day, const char* time_text) {
  // At most 44 characters and the terminator fit. A full queue key, the dashes and a six-digit day
  // take 28 + 1 + 6 + 1 = 36, which leaves 8 for the time. Day 123 is written as "000123". A queue
  // key shorter than 28 is not padded, so callers pass it at full width to keep the parts in
  // place.
  std::snprintf(key, 45, "%.28s-%6.6ld-%s", queue_key, day, time_text ? time_text : "");
}
