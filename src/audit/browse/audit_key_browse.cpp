// The browse of an audited table's keys over its audit key table.
#include "src/audit/browse/audit_key_browse.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/browse/key_columns.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Lets the user pick a key of an audited table from the rows of its audit key table.
// BrowseAuditKey packs the record into a stored start key, repeats AuditKeyBrowseWindow while the
// lookup key ends it, and unpacks the accepted row into the record. The window sets up columns,
// range, filter and title; the filter and the reposition routine are called back while the browse
// runs. They get no context argument, so the window leaves the key function and the table name in
// file variables, which a second browse would overwrite.
constexpr int kKeyBrowseNameWidth = 20;
constexpr int kHighPart = 78;
constexpr int kReferenceWidth = 12;
constexpr int kInKeyParts = 6;  // parts 7 and 8 lie after the key

// The browse being run: the key function of its audit key table and the
// audited table's name.
FxKeyFunction key_function = nullptr;
std::string audited_name;

// Null when the key file has no entry to take the function from.
FxKeyFunction key_function_of(int key_file) {
  struct Fxi* info = Fxi(key_file);
  return info ? info->key_function : nullptr;
}

// The stored key text of a record, as long as the key.
std::string stored_key(FxKeyFunction function, AuditKeyRecord& record, int row_length, int key_length) {
  std::vector<char> row(static_cast<std::size_t>(row_length) + 1, '\0');
  // Code O packs the record into the row layout and returns its key text; code I, used below,
  // unpacks a row into a record.
  const char* key = function(row.data(), reinterpret_cast<char*>(&record), 'O', 1);
  // The length is capped, so bytes that follow a completely filled key are not taken along.
  return std::string(key, strnlen(key, static_cast<std::size_t>(key_length)));
}

}  // namespace

// Unpacks the row to get its reference and looks up the event; 1 shows the row and 0 hides it.
// Needs key_function, which AuditKeyBrowseWindow sets before the browse starts.
int AuditKeyRowFilter(char* row) {
  AuditKeyRecord record{};
  key_function(row, reinterpret_cast<char*>(&record), 'I', 0);
  AuditEventRow event{};
  char reference[121];
  std::snprintf(reference, sizeof reference, "%-12.12s", record.audit_reference);
  // An event table that fails does not hide the key: the run ends.
  if (!file_row_or_stop(FileRead(AUDIT_EVENT_FILE, 1, "D", 1, reference, 0, &event, 0), FileName(AUDIT_EVENT_FILE)))
    return 0;
  return IsSuperStart(&event) ? 0 : 1;
}

// Stored keys begin with the table name, so typed text alone would lead out of this table's keys.
// For table orders the text 12 becomes orders, 14 blanks and 12. The key buffer must hold
// BROWSE_KEY_SIZE bytes.
void AuditKeyReposition(const char* typed, char* key) {
  std::snprintf(key, BROWSE_KEY_SIZE, "%-*.*s%s", kKeyBrowseNameWidth, kKeyBrowseNameWidth, audited_name.c_str(), typed);
}

// Needs the key description that BrowseAuditKey sets beforehand, as the column widths are derived
// from it.
int AuditKeyBrowseWindow(const DbTable* table, int key_file, const char* start_key, char* row) {
  const DbTable* key_table = FileDbt(key_file);
  const DbKey* audited = PrimaryKeyOf(table, "AuditKeyBrowseWindow");
  const DbKey* layout = PrimaryKeyOf(key_table, "AuditKeyBrowseWindow");
  key_function = key_function_of(key_file);
  audited_name = table->name;
  const int audited_parts = static_cast<int>(audited->parts.size());
  const int key_parts = static_cast<int>(layout->parts.size()) - 2;
  int column = 0;
  for (int part = 0; part < audited_parts && part < key_parts; ++part) {
    BrFormat(++column, audited->parts[static_cast<std::size_t>(part)]->name.c_str(), 'S', KeyColumnWidth(part),
             0, nullptr, 0);
    brfmtfld(column, AuditKeyColumnValue(part));
  }
  // Parts 7 and 8 are looked up as columns of their own: part index 6 is key_part7. A key table
  // without that column simply shows no such part.
  for (int part = kInKeyParts; part < audited_parts && part < 8; ++part) {
    const std::string name = "key_part" + std::to_string(part + 1);
    const DbColumn* overflow = nullptr;
    if (!FindColumn(key_table, name.c_str(), &overflow, nullptr)) continue;
    // Has to come before KeyColumnWidth, which takes the width of such a part from what is stored
    // here.
    SetOverflowPart(part, overflow->offset, overflow->length - 1);
    BrFormat(++column, audited->parts[static_cast<std::size_t>(part)]->name.c_str(), 'S', KeyColumnWidth(part),
             0, nullptr, 0);
    brfmtfld(column, AuditKeyColumnValue(part));
  }
  AuditKeyRecord low{}, high{};
  std::snprintf(low.table_name, sizeof low.table_name, "%s", table->name.c_str());
  // Both ends carry the same table name, which keeps the browse within this table; the empty parts
  // of low and the high characters of high enclose its keys.
  high = low;
  for (auto& part : high.key_part) std::snprintf(part, sizeof part, "%s", HighChar(kHighPart));
  std::snprintf(high.audit_reference, sizeof high.audit_reference, "%s", HighChar(kReferenceWidth));
  const int row_length = key_table->record_length;
  const std::string low_key = stored_key(key_function, low, row_length, layout->length);
  const std::string high_key = stored_key(key_function, high, row_length, layout->length);
  brrange(low_key.c_str(), high_key.c_str());
  BrSelrec(AuditKeyRowFilter, 0);
  // The reference is the last part of the layout key: a key of 60 bytes with a reference of 12 has
  // it at 48.
  const int reference_at = layout->length - layout->parts.back()->length;
  // When the index holds every part of the audited key, rows of one key differ in the reference
  // alone, and comparing the bytes before it leaves one line per key. With 8 audited parts and 6
  // in the index, different keys could look the same there, so the events stay listed singly.
  if (key_parts == audited_parts) BrNodupl(reference_at);
  WBrRepos(AuditKeyReposition);
  brfunc(fkey::lookup, brhold);
  BrTitle(fmsg("browse_audit_title", table->name.c_str(), table->description.c_str(), 0));
  char start[BROWSE_KEY_SIZE] = {};
  std::snprintf(start, sizeof start, "%s", start_key);
  return browse(column, FileHandle(key_file, 1), start, layout->length, 1, row, row_length);
}

int BrowseAuditKey(const DbTable* table, AuditKeyRecord* record) {
  const int key_file = AuditKeyFileByName(table->name.c_str());
  const DbTable* key_table = FileDbt(key_file);
  const DbKey* audited = PrimaryKeyOf(table, "BrowseAuditKey");
  const DbKey* layout = PrimaryKeyOf(key_table, "BrowseAuditKey");
  const FxKeyFunction function = key_function_of(key_file);
  // Index 1 skips the layout key's first part, the table name, and the offset moves past its 20
  // bytes, so part 0 is the first audited key part.
  SetKeyDescription(audited, layout, 1, layout->parts.front()->offset + kKeyBrowseNameWidth);
  const std::string start = stored_key(function, *record, key_table->record_length, layout->length);
  std::vector<char> row(static_cast<std::size_t>(key_table->record_length) + 1, '\0');
  int key;
  // The window sets up its columns and range anew on each turn and begins again from the same
  // start key.
  do key = AuditKeyBrowseWindow(table, key_file, start.c_str(), row.data());
  while (key == fkey::lookup);
  if (key != fkey::accept) return 0;
  function(row.data(), reinterpret_cast<char*>(record), 'I', 0);
  // The choice stands for a key, not for the one event whose row was accepted.
  std::memset(record->audit_reference, 0, sizeof record->audit_reference);
  return -1;
}
