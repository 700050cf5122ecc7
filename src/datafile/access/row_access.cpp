// Row access by file number and by file number and handle, each ending in
// one platform call followed by the trace and the audit hook.
#include "src/datafile/access/row_access.h"

#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/extensions/extension_route.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr int kRewriteFlag = 1;
constexpr int kEraseFlag = 1;

bool exact_mode(const char* mode) { return mode && mode[0] == 'D' && mode[1] == '\0'; }

// Runs the trace and the audit hook of an operation and gives the status back.
int after_operation(int file, int handle, const char* operation, const char* mode, int key_no,
                    const char* key, int lock, const void* row, int status) {
  TraceOperation(file, handle, operation, mode, key_no, key, lock, row, status);
  AuditHook(file, handle, operation[0] == 'F' ? 'R' : operation[0], row, status);
  return *Geterrcode() = status;
}

}  // namespace

int ModeToDbi(const char* mode) {
  if (!mode || !mode[0] || mode[1]) return 0;
  switch (mode[0]) {
    case 'D': return readmode::exact;
    case 'N': return readmode::next;
    case 'P': return readmode::previous;
    case 'F': return readmode::first;
    case 'L': return readmode::last;
    default: return 0;
  }
}

const char* DbiToMode(int mode) {
  static const char* const letters[] = {"?", "D", "N", "P", "F", "L"};
  return mode >= readmode::exact && mode <= readmode::last ? letters[mode] : "?";
}

int FileReadDisk(int file, int handle, const char* mode, int key_no, char* key, int lock,
                 void* buffer, int length, int clrdwn) {
  const int dbi_mode = ModeToDbi(mode);
  if (dbi_mode == 0) aborterr("FileReadDisk : Invalid Mode");
  // FileHandle answers a failed open's status in place of a handle, which
  // the table calls answer again (a table that is there but could not be
  // opened is never read as one without rows).
  const int status = dbi_read(handle, dbi_mode, key, key_no, lock, buffer, length);
  if (clrdwn) filedef_state[file].pending_clrdwn = status >= 0 ? 1 : 0;
  return after_operation(file, handle, "R", mode, key_no, key, lock, buffer, status) >= 0;
}

int FileRewriteDisk(int file, int handle, const void* row, int length) {
  const int status = dbi_rewrt(handle, row, length, kRewriteFlag);
  return after_operation(file, handle, "C", nullptr, 0, nullptr, 0, row, status) >= 0;
}

int FileWriteDisk(int file, int handle, const void* row, int length, int write_flag) {
  const int status = dbi_write(handle, row, length, write_flag);
  return after_operation(file, handle, "A", nullptr, 0, nullptr, 0, row, status) >= 0;
}

int FileDeleteDisk(int file, int handle) {
  const int status = dbi_erase(handle, kEraseFlag);
  return after_operation(file, handle, "D", nullptr, 0, nullptr, 0, nullptr, status) >= 0;
}

int StatusAfter(bool succeeded) {
  const int status = *Geterrcode();
  return succeeded || status < 0 ? status : *Geterrcode() = dbstatus::error;
}

int HandleFileRead(int file, int handle, const char* mode, int key_no, char* key, int lock,
                   void* record, int clrdwn) {
  if (ExtensionRouted(file)) return ExtensionRead(file, handle, mode, key_no, key, lock, record, clrdwn);
  ExtensionOperationEnd(file);
  KeyBuffer local(key);
  const bool read = FileReadDisk(file, handle, mode, key_no, local.text, lock, record, FileRecLen(file), clrdwn);
  if (read && !exact_mode(mode)) local.copy_back(key);
  return read;
}

int HandleFileFindKey(int file, int handle, const char* mode, int key_no, char* key) {
  const int dbi_mode = ModeToDbi(mode);
  if (dbi_mode == 0) aborterr("HandleFileFindKey : Invalid Mode");
  KeyBuffer local(key);
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)));
  const int status =
      dbi_read(handle, dbi_mode, local.text, key_no, lockflag::none, row.data(), static_cast<int>(row.size()));
  if (status >= 0 && dbi_mode != readmode::exact) local.copy_back(key);
  return after_operation(file, handle, "F", mode, key_no, local.text, 0, row.data(), status) >= 0;
}

// Row-key tables and tables with rolled columns are written through their
// extension forms, which end by clearing the table's selection. Every write,
// rewrite and delete ends a dummy write, whether it succeeded or not.
int HandleFileRewrite(int file, int handle, const void* record) {
  if (ExtensionRouted(file)) return ExtensionRewrite(file, handle, const_cast<void*>(record));
  ExtensionOperationEnd(file);
  const int result = FileRewriteDisk(file, handle, record, FileRecLen(file));
  AuditDummyOff();
  return result;
}

int HandleFileWrite(int file, int handle, const void* record, int write_flag) {
  if (ExtensionRouted(file)) return ExtensionWrite(file, handle, const_cast<void*>(record), write_flag);
  ExtensionOperationEnd(file);
  const int result = FileWriteDisk(file, handle, record, FileRecLen(file), write_flag);
  AuditDummyOff();
  return result;
}

// A delete takes the rows of the live extension tables with the row.
int HandleFileDelete(int file, int handle) {
  if (ExtensionDeleteRouted(file)) return ExtensionDelete(file, handle);
  ExtensionOperationEnd(file);
  const int result = FileDeleteDisk(file, handle);
  AuditDummyOff();
  return result;
}

int FileRead(int file, int instance, const char* mode, int key_no, char* key, int lock,
             void* record, int clrdwn) {
  return HandleFileRead(file, FileHandle(file, instance), mode, key_no, key, lock, record, clrdwn);
}

int FileReadFrom(int file, int instance, int key_no, char* key, void* record) {
  if (FileRead(file, instance, "D", key_no, key, 0, record, 0)) return 1;
  // Only a key that is not there goes on to the row after it: a table that
  // could not be read keeps its status.
  if (!dbstatus::no_row(*Geterrcode())) return 0;
  return FileRead(file, instance, "N", key_no, key, 0, record, 0);
}

int FileFindKey(int file, int instance, const char* mode, int key_no, char* key) {
  return HandleFileFindKey(file, FileHandle(file, instance), mode, key_no, key);
}

int FileRewrite(int file, int instance, const void* record) {
  return HandleFileRewrite(file, FileHandle(file, instance), record);
}

int FileWrite(int file, int instance, const void* record, int write_flag) {
  return HandleFileWrite(file, FileHandle(file, instance), record, write_flag);
}

int FileDelete(int file, int instance) {
  return HandleFileDelete(file, FileHandle(file, instance));
}

int FileUnlock(int file, int instance) {
  const int handle = FileHandle(file, instance);
  const int status = dbi_unlock(handle, 0);
  TraceOperation(file, handle, "U", nullptr, 0, nullptr, 0, nullptr, status);
  return *Geterrcode() = status;
}
