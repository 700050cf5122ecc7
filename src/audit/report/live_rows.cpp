// Reading the live rows of a key range and printing one row by its columns.
#include "src/audit/report/live_rows.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/report/report_fields.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/directory/primary_key.h"

namespace {

// Splits primary keys into key records, scans a table's rows between two such records and prints a
// single row on the spool. A row's key is copied out of its buffer and split by KeyRecordOfText,
// so bounds and rows are compared in the same form. The scan keeps no state here between calls:
// its position lies in the open table and in the caller's first flag, so the handle must not be
// repositioned between two calls.
constexpr int kLiveRowsKeyBuffer = 121;

// The text of "event_current", bound beside the column lines.
char current_text[79];

}  // namespace

void KeyRecordOfText(const DbTable* table, const char* key_text, AuditKeyRecord* record) {
  std::memset(record, 0, sizeof *record);
  std::snprintf(record->table_name, sizeof record->table_name, "%s", table->name.c_str());
  // The parts are taken at their places over the key's whole length: a
  // shorter text (an open bound) leaves the parts past its end empty.
  int length = 0;
  PrimaryKeyProperties(table, nullptr, &length, nullptr);
  std::vector<char> key(static_cast<std::size_t>(length) + 1, '\0');
  // A null text counts as an empty one. A text longer than the key is cut at the key's length, and
  // the buffer's extra byte stays as the terminator.
  if (key_text) std::memcpy(key.data(), key_text, strnlen(key_text, static_cast<std::size_t>(length)));
  AudExtractPrimaryKey(table, record, key.data());
}

void KeyRecordOfRow(const DbTable* table, const void* row, AuditKeyRecord* record) {
  int offset = 0, length = 0;
  PrimaryKeyProperties(table, &offset, &length, nullptr);
  std::vector<char> key(static_cast<std::size_t>(length) + 1, '\0');
  std::memcpy(key.data(), static_cast<const char*>(row) + offset, static_cast<std::size_t>(length));
  KeyRecordOfText(table, key.data(), record);
}

// Gives -1 or 0, and the first differing part decides. Against an upper record of B, 5 the record
// A, 9 is not beyond, as A comes before B and the 9 is not compared; B, 6 is beyond. Equal records
// are not beyond.
int MasterKeyNotBeyond(const AuditKeyRecord* upper, const AuditKeyRecord* record, const DbKey* key) {
  int order = 0;
  const int parts = static_cast<int>(key->parts.size());
  for (int part = 0; order == 0 && part < parts && part < 8; ++part)
    order = _scomp(record->key_part[part], upper->key_part[part]);
  return order <= 0 ? -1 : 0;
}

int ReadNextMasterRow(const DbTable* table, int open_table, const AuditKeyRecord* lower,
                      const AuditKeyRecord* upper, void* row, int* first) {
  const DbKey* key = PrimaryKeyOf(table, "ReadNextMasterRow");
  char key_text[kLiveRowsKeyBuffer] = {};
  int status;
  if (*first) {
    AudEncodePrimaryKey(table, lower, key_text);
    status = dbi_read(open_table, readmode::exact, key_text, key->number, lockflag::none, row, table->record_length);
    *first = 0;
    if (status < 0) status = dbi_read(open_table, readmode::next, key_text, key->number, lockflag::none, row,
                                      table->record_length);
  } else {
    status = dbi_read(open_table, readmode::next, key_text, key->number, lockflag::none, row, table->record_length);
  }
  for (; status >= 0;
       status = dbi_read(open_table, readmode::next, key_text, key->number, lockflag::none, row, table->record_length)) {
    AuditKeyRecord record{};
    KeyRecordOfRow(table, row, &record);
    // Within the loop only this test ends the scan; a row failing the range test below is just
    // passed over. With lower A, 3 and upper B, 5 the row A, 9 is not beyond, but 9 is outside 3
    // to 5, so the scan goes on and can still reach B, 4.
    if (!MasterKeyNotBeyond(upper, &record, key)) return 0;
    if (AuditKeyInRange(lower, upper, &record)) return -1;
  }
  return 0;
}

void SpoolRowData(const DbTable* table, const void* row, const char* decimals, int key_flag) {
  const DbKey* key = PrimaryKeyOf(table, "SpoolRowData");
  AuditKeyRecord record{};
  KeyRecordOfRow(table, row, &record);
  int count = 0;
  if (key_flag) {
    UseKeySectionFields(&record, &count, key, 0);
    printbound("key", count);
  }
  LinkedList columns{};
  BuildColValsFromRow(table, row, &columns, decimals);
  if (columns.record_count > 0) printfld("column_head", 0);
  std::snprintf(current_text, sizeof current_text, "%s", fmsg("event_current", 0));
  RowColumnLine line{};
  for (int found = list_read_seq(&columns, "F", &line); found; found = list_read_seq(&columns, "N", &line)) {
    // Each line is a section of its own, so its field numbers start afresh.
    count = 0;
    BindAuditField(&count, "name_or_event", current_text, "S78");
    UseKeySectionFields(&record, &count, key, 0);
    BindAuditField(&count, "column_name", line.column_name, "S20");
    BindAuditField(&count, "column_value", line.column_value, "S80");
    printbound("column", count);
  }
  list_free(&columns);
}
