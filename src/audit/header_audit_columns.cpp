// Loading the audited columns of the order-header audit.
#include "src/audit/header_audit_columns.h"

#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status_kept.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/table_absent.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Builds, on first request, a keyed list of column definitions by matching the rows of the
// definition table with the dictionary's columns, and answers whether a definition applies to an
// event. AuditColumnList keeps the outcome in one static record, so later calls read no file. The
// event test looks only at the entry it is given.
constexpr int kHeaderAuditColumnsNameWidth = 20;
constexpr int kKeyWidth = 40;

struct AuditedColumns {
  bool loaded = false;
  bool usable = false;
  DbTable* header = nullptr;     // "sop_order_header", kept for the run
  DbTable* extension = nullptr;  // "sop_header_ec"
  LinkedList list{};
};

AuditedColumns& audited() {
  static AuditedColumns columns;
  return columns;
}

std::string header_audit_columns_name_of(const char* field) {
  // All 20 bytes are taken, as a full field has no terminator. The explicit count of 2 puts the
  // zero byte in the set to strip: "sop_header_ec" with 7 blanks has its last kept character at
  // 12, so the erase starts at 13. An all-blank field gives npos + 1 = 0 and becomes empty.
  std::string name(field, kHeaderAuditColumnsNameWidth);
  name.erase(name.find_last_not_of(" \0", std::string::npos, 2) + 1);
  return name;
}

void load(AuditedColumns& columns) {
  columns.header = db_describe("sop_order_header", nullptr);
  columns.extension = db_describe("sop_header_ec", nullptr);
  if (!columns.header || !columns.extension) {
    datafile_tell("aud_db_desc_failed");
    return;
  }
  LinkedList& list = columns.list;
  list.data_size = sizeof(AuditColumnEntry);
  list.mode = 'U';
  list.key_count = 1;
  list.key_offset[0] = 0;
  // The 40 bytes span table_name and column_name, 20 each, so definition must stay the first
  // member of AuditColumnEntry.
  list.key_length[0] = kKeyWidth;
  list_create(&list);
  // Set before the definition table is looked for: without that table callers get an empty list,
  // not null.
  columns.usable = true;
  char key[121] = {};
  opaudd_rec row{};
  // A company without the audited-columns table audits no column.
  if (table_absent(opaudd_file, 1)) return;
  // The empty key places the table before its first row.
  file_row_or_stop(FileRead(opaudd_file, 1, "D", 1, key, 0, &row, 0), FileName(opaudd_file));
  while (file_row_or_stop(FileRead(opaudd_file, 1, "N", 1, key, 0, &row, 0), FileName(opaudd_file))) {
    // Any name other than "sop_order_header" is looked up in the extension table.
    const DbTable* table = header_audit_columns_name_of(row.table_name) == "sop_order_header" ? columns.header : columns.extension;
    AuditColumnEntry entry{row, nullptr};
    if (CheckDictColumn(table, header_audit_columns_name_of(row.column_name).c_str(), 'A', 1, &entry.column, nullptr))
      list_try_write(&list, &entry);
  }
}

}  // namespace

LinkedList* AuditColumnList() {
  AuditedColumns& columns = audited();
  if (!columns.loaded) {
    // Set before the load, so a failed description is not tried again.
    columns.loaded = true;  // tried once per run
    StatusKept status;
    load(columns);
  }
  return columns.usable ? &columns.list : nullptr;
}

int AuditColumnWanted(const AuditColumnEntry* entry, char event) {
  const opaudd_rec& row = entry->definition;
  const char* flag = event == 'C' ? row.create_flag : event == 'A' ? row.amend_flag : event == 'D' ? row.delete_flag : nullptr;
  return flag && flag[0] == 'Y' ? 1 : 0;
}
