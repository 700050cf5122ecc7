// The status-code tables: their definitions and the kept handles.
#include "src/stock/rows/status_code_tables.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "src/stock/rows/kept_table.h"
#include "src/stock/stock_app.h"

namespace {

using dictionary::ColumnDef;

const dictionary::Registration ststcode_definition({
    ststcode_file, "ststcode", "ststcode.m", "STFILESDD", "Quantities of stock by status and held reason", 'S',
    sizeof(ststcode_rec),
    {{"warehouse", 1, 0, 2}, {"product", 1, 2, 20}, {"code_type", 1, 22, 3}, {"code", 1, 25, 11},
     {"status_qty", 5, 36, 8, 10}},
    {{"ststcode_key", {"warehouse", "product", "code_type", "code"}, true}},
    {}});

const dictionary::Registration ststataud_definition({
    ststataud_file, "ststataud", "ststataud.m", "STFILESDD", "Status code changes of queue records", 'S',
    sizeof(ststataud_rec),
    {{"audit_key", 1, 0, 45}, {"day", 1, 45, 7}, {"reference", 1, 52, 11}, {"status_code", 1, 63, 11},
     {"user_name", 1, 74, 10}},
    {{"ststataud_key", {"audit_key"}, true}},
    {}});

const dictionary::Registration stheldaud_definition({
    stheldaud_file, "stheldaud", "stheldaud.m", "STFILESDD", "Held changes of queue records", 'S',
    sizeof(stheldaud_rec),
    {{"audit_key", 1, 0, 45}, {"day", 1, 45, 7}, {"reference", 1, 52, 11}, {"held_flag", 1, 63, 2},
     {"held_reason", 1, 65, 11}, {"user_name", 1, 76, 10}},
    {{"stheldaud_key", {"audit_key"}, true}},
    {}});

// The kept handle of the table; one that cannot be opened is reported.
int kept_table(int& handle, const char* table, const char* failure) {
  if (KeptStockTable(&handle, table, "status_code_tables") < 0) StockShow(failure);
  return handle;
}

int status_code_handle = -1;
int status_audit_handle = -1;
int held_audit_handle = -1;

}  // namespace

int StatusCodeTable() { return kept_table(status_code_handle, "ststcode.m", "stcode_file_failure"); }
int StatusAuditTable() { return kept_table(status_audit_handle, "ststataud.m", "saud_file_failure"); }
int HeldAuditTable() { return kept_table(held_audit_handle, "stheldaud.m", "haud_file_failure"); }

void StatusAuditKey(char* key, const char* queue_key, long day, const char* time_text) {
  std::snprintf(key, 45, "%.28s-%6.6ld-%s", queue_key, day, time_text ? time_text : "");
}
