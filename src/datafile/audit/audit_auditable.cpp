// The list of auditable tables offered by the audit enquiry, built once.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary_rows.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Gathers in one list the tables whose directory entry has an audit indicator, with name and
// description read from the dictionary. AuditableTables builds it on the first call and then hands
// out the same list, which stays owned here. AuditableTablesFinish frees it and resets it, so that
// a later call builds it afresh.
LinkedList tables{};

void build(LinkedList& list) {
  list.data_size = sizeof(AuditableTable);
  list.mode = 'U';
  list.key_count = 2;
  list.key_offset[0] = 0;
  list.key_length[0] = 17;
  list.key_offset[1] = 0;
  list.key_length[1] = 20;
  list_create(&list);
  const int handle = DbtHandle();
  for (int file = 0; file < FILEDEF_COUNT; ++file) {
    if (filedef[file].audit == 0) continue;
    dbtable_rec found{};
    if (FindTableDef(handle, FileName(file), nullptr, reinterpret_cast<char*>(&found)) != 1) continue;
    if (found.audit_mark == 'Y') continue;
    const std::string name = dictionary::get_text(found.name, sizeof found.name);
    // Index 17 is the eighteenth character: a name of 18 or more characters with an "a" there is
    // left out, and the length test keeps the index inside the name.
    if (name.size() >= 18 && name[17] == 'a') continue;
    AuditableTable record{};
    std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
    std::snprintf(record.description, sizeof record.description, "%s",
                  dictionary::get_text(found.description, sizeof found.description).c_str());
    record.file = file;
    record.mark = ' ';
    list_try_write(&list, &record);
  }
}

}  // namespace

LinkedList* AuditableTables() {
  if (tables.created != LIST_CREATED) build(tables);
  return &tables;
}

void AuditableTablesFinish() {
  if (tables.created == LIST_CREATED) list_free(&tables);
  tables = LinkedList{};
}
