// Clearing tables: the drop of a table's file, the clear-down steps with
// their trace and audit events, and the forms that work in another company.
#include "src/datafile/clear/table_clear.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/extension_route.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/table_extensions_route.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

bool given(const char* text) { return text != nullptr && *text != '\0'; }

std::string table_path(int file, const char* name) { return std::string(FilePrefix(file)) + name; }

// The clear-down copy's name: the given one, or the table name ending in "t".
std::string new_copy_name(int file, const char* new_name) {
  if (given(new_name)) return new_name;
  std::string name = FileName(file);
  name.back() = 't';
  return name;
}

void trace(char operation, int file, int status) {
  const char letter[2] = {operation, '\0'};
  TraceOperation(file, filedef_state[file].handles[0], letter, "", 0, nullptr, 0, nullptr, status);
}

// A clear-down whose table could not be read (or a row of it not kept): its
// copies are dropped, the tables left whole, and the run ends.
[[noreturn]] void fail_clear_down(int file, const char* message = "table_read_failed") {
  const int status = *Geterrcode();
  FileCloseInstance(file, 0);
  for (int live : LiveExtensionFiles(file)) FileCloseInstance(live, 0);
  aborterr(fmsg(message, FileName(file), std::to_string(status).c_str(), 0));
}

// The table whose row the last "D" step kept because it could not be
// archived (-1 none): its extension tables keep theirs with it.
int kept_unarchived = -1;

// Reads every row of the table on instance 0 as clear-down reads and drops
// each one read. With live extension tables (not in row-key mode) their rows
// are read with it. A read that fails (not the end of the table) gives the
// clear-down up before its end: the copy is dropped and every table stays as
// it was, so no row goes unarchived or unaudited, and the run ends with
// "table_read_failed".
void drop_every_row(int file) {
  const FxInfo* fxi = FileExtensionInfo(file);
  const bool row_key = fxi != nullptr && fxi->row_key;
  const bool with_extensions = !row_key && !LiveExtensionFiles(file).empty();
  const std::size_t size = row_key ? fxi->x_size : static_cast<std::size_t>(FileRecLen(file));
  std::vector<char> row(size), extension(fxi && with_extensions ? fxi->x_size : 0);
  char key[121] = {};
  auto read = [&](const char* mode) {
    if (with_extensions)
      return FileReadx(file, 0, -1, mode, 1, key, 0, row.data(), extension.data(), -1, 0, 0);
    return FileRead(file, 0, mode, 1, key, 0, row.data(), -1);
  };
  // The first read is keyed on the blank key: no row there is no failure.
  if (read("D")) {
    FileClearStep('D', file, nullptr, 1, "", "");
  } else if (!dbstatus::no_row(*Geterrcode())) {
    fail_clear_down(file);
  }
  while (read("N")) FileClearStep('D', file, nullptr, 1, "", "");
  if (!dbstatus::no_row(*Geterrcode())) fail_clear_down(file);
}


// Drops the table and its live extension tables: 0 when every drop succeeded.
int drop_tables(int file) {
  int result = FileDrop(file);
  for (int extension : LiveExtensionFiles(file)) result |= FileDrop(extension);
  return result;
}

}  // namespace

int ClearNeedsRows(int file, const char* archive_name) {
  return ClearIsAudited(file, -1) || given(archive_name) ? 1 : 0;
}

int ClearNeedsRowsExt(int file, const char* archive_name) {
  return FXActiveCount(file) > 0 || ClearIsAudited(file, 0) || given(archive_name) ? 1 : 0;
}

int I_Clear(int file, const char* archive_directory, const char* archive_name) {
  CheckFileNo(file, "I_Clear");
  int status;
  if (ClearNeedsRows(file, archive_name)) {
    // Without a clear-down every later step would work on the live table.
    if (!FileClearStep('B', file, nullptr, 1, archive_directory, archive_name)) {
      status = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
    } else {
      drop_every_row(file);
      FileClearStep('E', file, nullptr, 1, "", "");
      status = *Geterrcode();
    }
  } else {
    status = drop_tables(file);
  }
  ExtensionOperationEnd(file);
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

int FileClearStep(char step, int file, const char* new_name, int flag, const char* archive_directory,
                  const char* archive_name) {
  kept_unarchived = -1;
  int done = ClearDownStep(step, file, new_name, flag, archive_directory, archive_name);
  const char extension_step = step == 'D' && kept_unarchived == file ? 'K' : step;
  for (int extension : LiveExtensionFiles(file)) {
    if (!done) break;
    done = ClearDownStep(extension_step, extension, nullptr, flag, archive_directory, archive_name);
  }
  return done;
}

int ClearDownStep(char step, int file, const char* new_name, int flag,
                  const char* archive_directory, const char* archive_name) {
  CheckFileNo(file, "ClearDownStep");
  int status = 0;
  switch (step) {
    case 'B':
      GenBeginClrDwnDisk(file, new_name, flag, archive_directory, archive_name);
      status = *Geterrcode();
      trace('G', file, status);
      if (status >= 0) FileAudit("", 'B', -1, file, -1, nullptr);
      break;
    case 'D':
      status = *Geterrcode();
      if (PendingClrDwn(file) && WriteArchiveDisk(file)) {
        trace('B', file, status);
        FileAudit("", 'B', 0, file, filedef_state[file].handles[0], nullptr);
      } else if (PendingClrDwn(file)) {
        // A row its archive copy did not take stays in the table: a clear
        // that archives never loses a row it could not keep elsewhere.
        if (!KeepClrDwnDisk(file, flag)) fail_clear_down(file, "table_write_failed");
        status = *Geterrcode();
        trace('K', file, status);
        kept_unarchived = file;
      }
      break;
    case 'E':
      EndClrDwnDisk(file, flag);
      status = *Geterrcode();
      trace('E', file, status);
      if (status >= 0) EndSuperAudit(file);
      break;
    case 'K':
      if (PendingClrDwn(file)) {
        KeepClrDwnDisk(file, flag);
        status = *Geterrcode();
        trace('K', file, status);
      }
      break;
    default:
      status = *Geterrcode();
      break;
  }
  SetPendingClrDwn(file, 0);
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

int GenBeginClrDwnDisk(int file, const char* new_name, int keep_flag,
                       const char* archive_directory, const char* archive_name) {
  (void)keep_flag;  // the platform is always asked to keep what it is told to
  const bool archiving = given(archive_name);
  const bool archived = archiving && ArchivePrefix(file) != nullptr;
  if (archived && !ArchiveTargetValid(archive_directory, archive_name)) {
    *Geterrcode() = dbstatus::error;
    return 0;
  }
  const std::string current = table_path(file, FileName(file));
  const std::string copy = table_path(file, new_copy_name(file, new_name).c_str());
  FileCloseInstance(file, 0);
  const int handle = dbi_genbeginclrdwn(current.c_str(), FileDbt(file)->name.c_str(), copy.c_str(),
                                        filedef[file].cd, 1);
  if (handle < 0) return *Geterrcode() = handle, 0;
  filedef_state[file].handles[0] = handle;
  WatchHandleClose(&filedef_state[file].handles[0], "GenBeginClrDwnDisk");
  TrackHandle(file, 0, handle, archiving ? 1 : 0);
  if (archived && !BeginArchiveDisk(file, archive_directory, archive_name)) {
    // No archive-set row: the clear-down is given up and the table stays whole.
    const int status = *Geterrcode();
    FileCloseInstance(file, 0);
    *Geterrcode() = status < 0 ? status : dbstatus::error;
    return 0;
  }
  *Geterrcode() = 0;
  return 1;
}

int KeepClrDwnDisk(int file, int flag) {
  return dbi_keepclrdwn(filedef_state[file].handles[0], flag ? 1 : 0) >= 0 ? 1 : 0;
}

int EndClrDwnDisk(int file, int flag) {
  const int status = dbi_endclrdwn(filedef_state[file].handles[0], flag ? 1 : 0);
  EndArchiveDisk(file);
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

void SetPendingClrDwn(int file, int value) { filedef_state[file].pending_clrdwn = value ? 1 : 0; }
int PendingClrDwn(int file) { return filedef_state[file].pending_clrdwn; }

int FileDrop(int file) {
  CheckFileNo(file, "FileDrop");
  const int saved = *Geterrcode();
  for (int instance = 0; instance < FILE_INSTANCES; ++instance)
    if (filedef_state[file].handles[instance] >= 0) FileCloseInstance(file, instance);
  const DbTable* table = FileDbt(file);
  const std::string path = table_path(file, FileName(file));
  int result = dbi_drop(path.c_str(), -1, 1);
  if (result >= 0 || result == dbstatus::missing)
    result = dbi_gencreate_keys(path.c_str(), table->name.c_str(), 1, table->record_length, 1, 1,
                                DescribedKeyPairs(table, "FileDrop"));
  TraceOperation(file, -1, "I", "", 0, nullptr, 0, nullptr, result);
  if (result >= 0) {
    FileAudit("", 'B', -1, file, -1, nullptr);
    EndSuperAudit(file);
  }
  *Geterrcode() = saved;
  return result;
}

int CompanyFileClearStep(const char* company, int file, const char* new_name, int flag,
                         const char* archive_directory, const char* archive_name) {
  const bool other = SelectCompanyForOpening(company);
  const int result = FileClearStep('B', file, new_name, flag, other ? "" : archive_directory,
                                   other ? "" : archive_name);
  if (other) EndCompanyForOpening();
  return result;
}

int CompanyClear(const char* company, int file, const char* archive_directory,
                 const char* archive_name) {
  const bool other = SelectCompanyForOpening(company);
  const int result = I_Clear(file, other ? "" : archive_directory, other ? "" : archive_name);
  if (other) EndCompanyForOpening();
  return result;
}
