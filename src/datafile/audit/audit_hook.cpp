// The audit hook: which operations are recorded, with which rows.
#include "src/datafile/audit/audit_hook.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

// Decides whether an operation on a row goes into the audit trail, chooses the row and the
// previous row to hand to DoFileAudit, and keeps the handle's current row up to date. FileAudit
// saves three run values, asks recorded, lets record do the work, refreshes the current row and
// puts the values back. The current row serves as the image before the change, so it may be
// overwritten only after the recording. Closing the audit tables around discrete transactions is
// done here too.
constexpr int kOrderHeaderFile = 44;

void audit_hook_show(const char* key, const std::string& argument) { datafile_tell(key, {argument}); }

// Handle -1 means no handle, and then ForeignCompany decides; with a handle its own HandleForeign
// answer counts. The event row is filled only for 'S'; other operations need at least one loaded
// control row.
bool recorded(const char* notes, char operation, int file, int handle, AuditControlRow* event) {
  if (!AuditOn()) return false;
  if (handle < 0 && ForeignCompany()) return false;
  if (handle != -1 && HandleForeign(handle)) return false;
  if (AuditSuppressed()) return false;
  if (operation == 'S') return SpecialEventOn(notes, event) != 0;
  int count = 0;
  LoadedAuditControl(file, &count);
  return count > 0;
}

// Compares the key as one block of bytes, so a difference in padding alone counts as a changed
// key.
bool primary_key_differs(int file, const void* previous, const void* row) {
  int offset = 0;
  const int length = PrimaryKeyProperties(FileDbt(file), &offset, nullptr, nullptr);
  return std::memcmp(static_cast<const char*>(previous) + offset,
                     static_cast<const char*>(row) + offset, static_cast<std::size_t>(length)) != 0;
}

// The handle's current row, or null when it has none: not tracked, tracked
// for another table, or nothing read through it yet (still zero-filled).
const char* current_row(int file, int handle) {
  if (handle < 0 || HandleFileNo(handle) != file) return nullptr;
  const char* current = HandleCurrentRow(handle, nullptr);
  if (current == nullptr) return nullptr;
  const int length = FileRecLen(file);
  for (int i = 0; i < length; ++i)
    if (current[i] != '\0') return current;
  return nullptr;
}

void record(const char* notes, char operation, int enclosing, int file, int handle, const void* row,
            AuditControlRow event) {
  if (AuditDummy() && std::strcmp(SysKeyValue("AUDUMMY", "10"), "YES") != 0) {
    if (operation == 'A' || operation == 'D') return;
    // As an 'A' the rewrite skips the current-row and changed-key steps below and is recorded
    // without a previous row.
    if (operation == 'C') operation = 'A';
  }
  if (enclosing && (SuperAuditRef(file) != nullptr || SuperAuditRef(-1) != nullptr)) {
    audit_hook_show("audit_super_nested", std::to_string(file));
    return;
  }
  const char* current = current_row(file, handle);
  const void* previous = nullptr;
  // The caller's row is replaced by the current row, so the trail shows what was removed. Without
  // a current row a message is shown and nothing is recorded.
  if (operation == 'D' || (operation == 'B' && enclosing == 0)) {
    if (current == nullptr) {
      audit_hook_show("aud_fail_curr_delete", FileDbt(file)->name);
      return;
    }
    row = current;
  } else if (operation == 'C') {
    if (current == nullptr) {
      audit_hook_show("aud_fail_curr_change", FileDbt(file)->name);
      return;
    }
    previous = current;
  }
  if (operation == 'R') return;
  if (operation == 'S') {
    // DoFileAudit marks the control row it is given, so it gets the address of this function's own
    // copy.
    DoFileAudit(notes, 'S', enclosing, file, row, nullptr, &event, 1);
    return;
  }
  int count = 0;
  AuditControlRow* rows = LoadedAuditControl(file, &count);
  // The audit key row is built from the new row, so one 'C' event would be found under the new key
  // only. A key changed from A1 to A2 becomes a 'D' for A1 and an 'A' for A2, both without an
  // event code.
  if (operation == 'C' && primary_key_differs(file, previous, row)) {
    DoFileAudit("", 'D', 0, file, previous, nullptr, rows, count);
    DoFileAudit("", 'A', 0, file, row, nullptr, rows, count);
    return;
  }
  DoFileAudit(notes, operation, enclosing, file, row, previous, rows, count);
}

}  // namespace

void FileAudit(const char* notes, char operation, int enclosing, int file, int handle,
               const void* row) {
  const bool row_operation =
      operation == 'A' || operation == 'C' || operation == 'D' || operation == 'R';
  // A failed row operation leaves both the trail and the current row as they were; 'B' and 'S' go
  // on whatever the status is.
  if (row_operation && *Geterrcode() < 0) return;
  const int status = *Geterrcode();
  const int fnkey = *Getfnkey();
  const int gotkey = *Getgotkey();
  CheckFileNo(file, "FileAudit");
  AuditControlRow event{};
  if (recorded(notes, operation, file, handle, &event))
    record(notes ? notes : "", operation, enclosing, file, handle, row, event);
  // This runs whether or not the operation was recorded, because a later delete or rewrite needs
  // the row as its previous image.
  if ((operation == 'R' || operation == 'C') && row != nullptr && handle >= 0 &&
      HandleFileNo(handle) == file) {
    if (char* current = HandleCurrentRow(handle, nullptr))
      std::memcpy(current, row, static_cast<std::size_t>(FileRecLen(file)));
  }
  *Geterrcode() = status;
  *Getfnkey() = fnkey;
  *Getgotkey() = gotkey;
}

void AuditOrderHeaderEvent(const char* event_code, const void* header_row) {
  FileAudit(event_code, 'S', 0, kOrderHeaderFile, -1, header_row);
}

void CloseAuditTables() {
  // Each row-image handle is back at -1 afterwards, so the next AuditRowHandle call opens the
  // table again.
  for (int file = 0; file < FILEDEF_COUNT; ++file) CloseAuditRowHandle(file);
  static const int audit_tables[] = {160, 164, 177, 184, 165, 166, 167, 168, 169, 170,
                                     171, 172, 173, 174, 175, 176, 1,   2,   0};
  // Handle 0 is an open handle; only negative values mean closed.
  for (int instance = 0; instance < FILE_INSTANCES; ++instance)
    for (int file : audit_tables)
      if (filedef_state[file].handles[instance] >= 0) FileClose(file, instance);
}

int FileDiscreteBegin() {
  if (AuditOn()) CloseAuditTables();
  return dbi_discrete_beginx();
}

int FileDiscreteCommit() {
  if (AuditOn()) CloseAuditTables();
  return dbi_discrete_commitx();
}
