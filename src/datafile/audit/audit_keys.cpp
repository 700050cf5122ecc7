// The audit key table and the row-image table of an audited table.
#include "src/datafile/audit/audit_keys.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Finds where the audit rows of a table go: its audit key table follows from the number of
// primary-key parts, its row-image table from its own file name. Both answers are kept in the
// file's run state, where audit_key_file is 0 until worked out and audit_row_handle is negative
// while the image table is closed. CloseAuditRowHandle resets that handle, so a later
// AuditRowHandle opens the table anew.
constexpr int kFirstKeyTable = 165;  // ceaukon.m, one part

}  // namespace

char AuditKeyTableInd(int file) {
  CheckFileNo(file, "AuditKeyTableInd");
  if (filedef[file].audit == 0) return 0;
  FileRunState& state = filedef_state[file];
  if (state.audit_key_file == 0) {
    int parts = 0;
    PrimaryKeyProperties(FileDbt(file), nullptr, nullptr, &parts);
    // Three parts give 165 + 3 - 1 = 167 and so indicator '3'. The -1 records that there is no
    // table, which saves counting the parts again.
    state.audit_key_file = parts >= 1 && parts <= 8 ? kFirstKeyTable + parts - 1 : -1;
  }
  return state.audit_key_file > 0 ? static_cast<char>('1' + state.audit_key_file - kFirstKeyTable)
                                  : '0';
}

int AuditKeyFile(int file) {
  const char indicator = AuditKeyTableInd(file);
  // Catches both the number 0 of a table without auditing and the character '0' of a key with too
  // many parts.
  if (indicator < '1' || indicator > '8')
    aborterr(("No audit key table for " + FileDbt(file)->name).c_str());
  return AuditKeyTableFile(indicator, 0);
}

int AuditKeyTableFile(char indicator, int abort_mode) {
  if (indicator >= '1' && indicator <= '8') return kFirstKeyTable + (indicator - '1');
  static const char* const text = "AuditKeyTableFile - invalid call";
  if (abort_mode == 1) aborterr(text);
  if (abort_mode == -1) datafile_outside_calls().pop_lines({text}, false);
  return -1;
}

int AuditKeyFileByName(const char* table_name) { return AuditKeyFile(TableFile(table_name, 1)); }

int AuditRowHandle(int file, const char* message_key) {
  CheckFileNo(file, "AuditRowHandle");
  FileRunState& state = filedef_state[file];
  const DbTable* table = FileDbt(file);
  if (state.audit_row_handle < 0) {
    std::string image_file = FileName(file);
    image_file.back() = 'a';
    dbtable_rec found{};
    if (FindTableDef(DbtHandle(), image_file.c_str(), nullptr, reinterpret_cast<char*>(&found)) == 1) {
      const std::string name = dictionary::get_text(found.name, sizeof found.name);
      if (DbTable* image = db_describe(name.c_str(), nullptr)) {
        // The path is copied first because the description is given up before the table is opened.
        const std::string path = image->path;
        db_undescribe(image);
        if (cgopenr(path.c_str(), name.c_str(), 1, &state.audit_row_handle) < 0)
          state.audit_row_handle = -1;
      }
    }
  }
  // A failed opening is not remembered: the next call tries again and, given a key, shows the
  // message again.
  if (state.audit_row_handle < 0 && message_key != nullptr) datafile_tell(message_key, {table->name});
  return state.audit_row_handle;
}

void CloseAuditRowHandle(int file) {
  CheckFileNo(file, "CloseAuditRowHandle");
  int& handle = filedef_state[file].audit_row_handle;
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}
