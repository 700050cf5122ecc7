// Loading the audit-control rows of a table, and the answers built on them.
#include "src/datafile/audit/audit_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/outside_calls.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/table_extensions_route.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/xalloc.h"
#include "src/datafile/upper_calls.h"

namespace {

// Works out which operations on a table are audited and at which level. LoadAuditControl fills the
// table's entry in filedef_state once, with a single made-up row when the system key "AUALL" is
// "YES", otherwise with the sound rows of the control table. AuditControl loads before it answers,
// while LoadedAuditControl gives what is there at that moment. ClearIsAudited combines these rows
// with AuditOn, whose answer stays in audit_on until AuditControlFinish resets it.
int audit_on = -1;  // -1 not yet asked

// Tables whose clear is kept with row images when every table is audited.
bool retained_on_clear(const std::string& table) {
  // These names count whatever the settings; the three further down join them only when
  // UsingDA0659 says so. A name must match exactly.
  static const char* const always[] = {
      "ce_retention_audit", "pop_variance_hist", "rb_actual_charge", "rb_charge_run_hist",
      "rb_warning_log",     "rb_inv_history",    "rb_inv_vat",       "rb_inv_pr_hist",
      "rb_inv_run_history", "st_gltran_hst"};
  for (const char* name : always)
    if (table == name) return true;
  if (UsingDA0659())
    for (const char* name : {"ce_currency", "ce_currency_euro", "rb_inv_hist_eu"})
      if (table == name) return true;
  return false;
}

void set_level(AuditControlRow& row, int slot, char level) {
  row.level[slot][0] = level;
  row.level[slot][1] = '\0';
}

void show(const char* key, const char* first, const char* second) {
  std::vector<std::string> texts;
  for (const char* text : {first, second})
    if (text) texts.emplace_back(text);
  datafile_tell(key, texts);
}

// The one row of a table when every table is audited.
void every_table_row(const DbTable* table, std::vector<AuditControlRow>& rows) {
  AuditControlRow row{};
  AuditControlKey(row.key, table->name.c_str(), "ALL");
  // ClearIsAudited takes "R" as audited and "N" as not, so this choice decides whether a clear of
  // the table is recorded when every table is audited.
  const char clear = retained_on_clear(table->name) ? 'R' : 'N';
  set_level(row, 0, 'R');
  set_level(row, 1, 'R');
  set_level(row, 2, 'R');
  set_level(row, 3, clear);
  // Three blanks and the closing zero fill the four bytes; AuditNotesType trims them to an empty
  // text.
  for (auto& notes : row.notes) std::memcpy(notes, "   ", 4);
  row.column = -1;
  rows.push_back(row);
}

// Keeps a stored row when it is sound for the table; shows why not otherwise.
void keep_if_sound(const DbTable* table, const char* stored, std::vector<AuditControlRow>& rows) {
  AuditControlRow row{};
  // Only the 65 stored bytes are copied: the two run-time fields behind them stay zero from the
  // initialiser until the column is set below.
  std::memcpy(&row, stored, AUDIT_CONTROL_DISK_SIZE);
  // A row with "N" for all four operations asks for nothing, so it is dropped before the checks
  // and without a message.
  if (row.level[0][0] == 'N' && row.level[1][0] == 'N' && row.level[2][0] == 'N' &&
      row.level[3][0] == 'N')
    return;
  const std::string column = field_text(ExtractAuditColumnName(stored, AUDIT_CONTROL_FILE), AUDIT_NAME_WIDTH);
  if (column == "ALL") {
    // For "ALL", level "C" is accepted only in slot 1, the change operation. Levels N, C, N, N are
    // kept; C, N, N, N show the message and the row is dropped.
    if (row.level[0][0] == 'C' || row.level[2][0] == 'C' || row.level[3][0] == 'C') {
      show("audit_all_bad_save", table->name.c_str(), nullptr);
      return;
    }
    row.column = -1;
  } else {
    int index = -1;
    if (!FindColumn(table, column.c_str(), nullptr, &index)) {
      show("audit_unknown_column", table->name.c_str(), column.c_str());
      return;
    }
    row.column = index;
  }
  rows.push_back(row);
}

// The rows of "ceauctl.m" from the table's first key on, up to another table.
// The control table's own rows are read through a handle of their own, since
// reading them by file number would ask for them again.
void stored_rows(int file, const DbTable* table, std::vector<AuditControlRow>& rows) {
  // With an empty column name the key is the table name padded to 20 characters and 20 blanks,
  // which sorts before the table's named columns.
  char key[121] = {};
  AuditControlKey(key, table->name.c_str(), "");
  char stored[AUDIT_CONTROL_DISK_SIZE];
  // Reads copy the key found into key: the table's own name is kept apart.
  char table_key[AUDIT_NAME_WIDTH];
  std::memcpy(table_key, key, AUDIT_NAME_WIDTH);
  const auto same_table = [&] {
    // Compares the full padded width, so a table whose name merely begins with this one's does not
    // match.
    return std::strncmp(stored, table_key, AUDIT_NAME_WIDTH) == 0;
  };
  if (file == AUDIT_CONTROL_FILE) {
    const std::string path = std::string(FilePrefix(AUDIT_CONTROL_FILE)) + "ceauctl.m";
    const int handle = dbi_open(path.c_str(), 0, 0, 1);
    if (handle < 0) return;
    int mode = readmode::exact;
    for (;;) {
      const int status = dbi_read(handle, mode, key, 1, 0, stored, AUDIT_CONTROL_DISK_SIZE);
      // A miss on the exact read is the normal start, as no row has a blank column name: the loop
      // then goes on with the next row from that key. The mode has changed by then, so this branch
      // is taken at most once and a later miss reaches the test below.
      if (status == dbstatus::missing && mode == readmode::exact) {
        mode = readmode::next;
        continue;
      }
      if (!row_or_stop(status, "ceauctl.m") || !same_table()) break;
      keep_if_sound(table, stored, rows);
      mode = readmode::next;
    }
    dbi_close(handle, 0);
    return;
  }
  if (FileHandle(AUDIT_CONTROL_FILE, 1) < 0) return;
  // Positions before the table's rows (no row's column name is blank). A
  // control table that cannot be read ends the run: taken for one without
  // rows, it would leave the table's changes unrecorded.
  file_row_or_stop(FileFindKey(AUDIT_CONTROL_FILE, 1, "D", 1, key), FileName(AUDIT_CONTROL_FILE));
  while (file_row_or_stop(FileRead(AUDIT_CONTROL_FILE, 1, "N", 1, key, 0, stored, 0),
                          FileName(AUDIT_CONTROL_FILE)) &&
         same_table())
    keep_if_sound(table, stored, rows);
}

}  // namespace

int AuditSlot(char operation) {
  switch (operation) {
    case 'A': case 'S': return 0;
    case 'C': return 1;
    case 'D': return 2;
    case 'B': return 3;
    default: return -1;
  }
}

char AuditLevel(const AuditControlRow& row, char operation) {
  const int slot = AuditSlot(operation);
  return slot < 0 ? 'N' : row.level[slot][0];
}

const char* AuditNotesType(const AuditControlRow& row, char operation, char* buffer4) {
  const int slot = AuditSlot(operation);
  buffer4[0] = '\0';
  if (slot < 0) return buffer4;
  std::memcpy(buffer4, row.notes[slot], 3);
  buffer4[3] = '\0';
  // Trims from the end only and stops at the first other character: "A  " becomes "A", while " A "
  // keeps its leading blank. The caller's buffer must hold four bytes.
  for (int i = 2; i >= 0 && (buffer4[i] == ' ' || buffer4[i] == '\0'); --i) buffer4[i] = '\0';
  return buffer4;
}

void AuditControlKey(char* key41, const char* table, const char* column) {
  // Width and precision are both 20, so a 7-character name gets 13 blanks and a 25-character one
  // is cut to 20. The result is 40 characters and a closing zero, hence the 41 bytes the caller
  // must provide.
  std::snprintf(key41, 41, "%-*.*s%-*.*s", AUDIT_NAME_WIDTH, AUDIT_NAME_WIDTH, table,
                AUDIT_NAME_WIDTH, AUDIT_NAME_WIDTH, column);
}

namespace {

// A name of a control row, or an empty text for a file that holds none.
const char* extract_name(char (&buffer)[AUDIT_NAME_WIDTH + 1], const char* routine,
                         const char* control_row, int file, int offset) {
  if (file != AUDIT_CONTROL_FILE) {
    FileNotDefined(routine, file, buffer);
    return buffer;
  }
  std::memcpy(buffer, control_row + offset, AUDIT_NAME_WIDTH);
  buffer[AUDIT_NAME_WIDTH] = '\0';
  return buffer;
}

}  // namespace

const char* ExtractAuditTableName(const char* control_row, int file) {
  static char name[AUDIT_NAME_WIDTH + 1];
  return extract_name(name, "ExtractAuditTableName", control_row, file, 0);
}

const char* ExtractAuditColumnName(const char* control_row, int file) {
  static char name[AUDIT_NAME_WIDTH + 1];
  return extract_name(name, "ExtractAuditColumnName", control_row, file, AUDIT_NAME_WIDTH);
}

int AuditOn() {
  if (audit_on < 0) {
    const int saved = *Geterrcode();
    audit_on = std::strcmp(SysKeyValue("AU_ON", "10"), "YES") == 0 ? 1 : 0;
    *Geterrcode() = saved;
  }
  return audit_on;
}

int LoadAuditControl(int file) {
  CheckFileNo(file, "LoadAuditControl");
  FileRunState& state = filedef_state[file];
  if (state.audit_loaded || filedef[file].audit == 0) return state.audit_control_count;
  state.audit_loaded = 1;  // a read of the control table asks again: it finds this
  const int saved = *Geterrcode();
  const DbTable* table = FileDbt(file);
  std::vector<AuditControlRow> rows;
  // When every table is audited the stored rows are not read at all, and the row-image table is
  // asked for under the name padded to 20 characters.
  if (std::strcmp(SysKeyValue("AUALL", "10"), "YES") == 0) {
    every_table_row(table, rows);
    char name20[21];
    std::snprintf(name20, sizeof name20, "%-20.20s", table->name.c_str());
    datafile_upper_calls().make_row_image_table(name20);
  }
  else
    stored_rows(file, table, rows);
  if (!rows.empty()) {
    // The vector goes away on return, so the rows are copied into a block that the table's state
    // holds on to. With no rows nothing is allocated.
    auto* kept = static_cast<AuditControlRow*>(
        xalloc(static_cast<int>(rows.size()), sizeof(AuditControlRow), "LoadAuditControl"));
    std::memcpy(kept, rows.data(), rows.size() * sizeof(AuditControlRow));
    state.audit_control = reinterpret_cast<char*>(kept);
  }
  // Set after the pointer, so a count above zero comes with its rows in place. A nested call
  // during the load returns the count as it stood before.
  state.audit_control_count = static_cast<std::int32_t>(rows.size());
  *Geterrcode() = saved;
  return state.audit_control_count;
}

AuditControlRow* LoadedAuditControl(int file, int* count) {
  CheckFileNo(file, "LoadedAuditControl");
  if (count) *count = filedef_state[file].audit_control_count;
  return reinterpret_cast<AuditControlRow*>(filedef_state[file].audit_control);
}

AuditControlRow* AuditControl(int file, int* count) {
  LoadAuditControl(file);
  return LoadedAuditControl(file, count);
}

int ClearIsAudited(int file, int flag) {
  CheckFileNo(file, "ClearIsAudited");
  // With the audit off or in a foreign company the answer is 0 before any control rows are loaded.
  if (!AuditOn() || ForeignCompany()) return 0;
  const auto clear_audited = [flag](int table) {
    int count = 0;
    const AuditControlRow* rows = AuditControl(table, &count);
    for (int i = 0; i < count; ++i) {
      const char level = rows[i].level[3][0];
      // Level "S" depends on the caller: a table whose only clear level is "S" gives 1 with flag 0
      // and 0 with flag 1. One matching row is enough, whichever column it names.
      if (level == 'C' || level == 'E' || level == 'R' || (level == 'S' && flag == 0)) return true;
    }
    return false;
  };
  // The table itself is asked first, so its extension tables have their control rows loaded only
  // when its own do not settle the answer.
  if (clear_audited(file)) return 1;
  for (int extension : LiveExtensionFiles(file))
    if (extension != file && clear_audited(extension)) return 1;
  return 0;
}

// Back to -1, the not-yet-asked state, so the next AuditOn reads the system key again.
void AuditControlFinish() { audit_on = -1; }
