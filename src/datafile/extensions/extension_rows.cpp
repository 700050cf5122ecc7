// The x-struct forms of read, write, rewrite and delete: the base row and the
// rows of its selected extension tables in one call.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

constexpr int extension_instance = 2;

bool is_row_key_entry(const FxInfo* fxi, const FxEntry& entry) {
  return fxi->row_key && &entry == fxi->entries.data();
}

bool is_live(const FxEntry& entry) { return entry.active && !entry.rolled; }

void check_x_size(const FxInfo* fxi, unsigned x_size, const char* routine) {
  if (x_size != 0 && x_size != fxi->x_size)
    aborterr((std::string(routine) + " : size of x struct differs from definition for " + FileName(fxi->file)).c_str());
}

// The length of the platform row: the record length with rolled columns or
// when the caller gives no base size.
int platform_length(const FxInfo* fxi, unsigned base_size) {
  return base_size == 0 || !fxi->rolled_base.empty() ? FileRecLen(fxi->file) : static_cast<int>(base_size);
}

// Ends an operation: the selection is gone and the base operation's status stands.
int finish_operation(FxInfo* fxi, int result, int status) {
  FXClearSelection(fxi);
  *Geterrcode() = status;
  return result;
}

// Ends a write, rewrite or delete, which also ends a dummy write whatever its status.
int finish_change(FxInfo* fxi, int result, int status) {
  AuditDummyOff();
  return finish_operation(fxi, result, status);
}

// Fills the rolled base buffer for a write or rewrite: the caller's base row,
// then each rolled entry's columns from the xstruct, its defaults (write) or
// the handle's current row (rewrite).
void prepare_rolled(FxInfo* fxi, int handle, char* row, char* xstruct, bool rewrite) {
  std::fill(fxi->rolled_base.begin(), fxi->rolled_base.end(), '\0');
  if (!fxi->row_key && row) std::memcpy(fxi->rolled_base.data(), row, fxi->base_size);
  for (FxEntry& entry : fxi->entries) {
    if (!entry.rolled) continue;
    bool filled = true;
    if (xstruct && entry.selected) {
      std::fill(entry.row.begin(), entry.row.end(), '\0');
      FXTransfer(fxi, &entry, xstruct, row, 'O');
    } else if (!rewrite && entry.initialiser) {
      std::fill(entry.row.begin(), entry.row.end(), '\0');
      entry.initialiser(entry.row.data());
    } else if (rewrite) {
      char* current = HandleCurrentRow(handle, nullptr);
      if (!current) aborterr(fmsg("fx_no_row_rewrite", FileName(fxi->file), 0));
      FXRollCopy(&entry, current, 'I');
    } else {
      filled = false;
    }
    if (!filled) continue;
    if (is_row_key_entry(fxi, entry)) std::memcpy(fxi->rolled_base.data(), entry.row.data(), fxi->base_size);
    else FXRollCopy(&entry, fxi->rolled_base.data(), 'O');
  }
}

// The row-key entry of a table in row-key mode builds its row from the
// xstruct before a write when there is no rolled base buffer to carry it.
void build_row_key_row(FxInfo* fxi, char* xstruct) {
  FxEntry& own = fxi->entries.front();
  std::fill(own.row.begin(), own.row.end(), '\0');
  if (xstruct) FXTransfer(fxi, &own, xstruct, own.row.data(), 'O');
}

// The row handed to the platform for a write or rewrite, made ready.
char* prepare_row(FxInfo* fxi, int handle, char*& row, char* xstruct, bool rewrite) {
  if (fxi->row_key) row = fxi->entries.front().row.data();
  if (fxi->rolled_base.empty()) {
    if (fxi->row_key) build_row_key_row(fxi, xstruct);
    return row;
  }
  prepare_rolled(fxi, handle, row, xstruct, rewrite);
  return fxi->rolled_base.data();
}

// At most 50 characters of the base key, for messages.
std::string key_for_message(const FxInfo* fxi, const char* platform_row) {
  return std::string(platform_row + fxi->base_key_offset,
                     strnlen(platform_row + fxi->base_key_offset, std::min(fxi->base_key_length, 50)));
}

// An extension row that could not be written or deleted with its base row:
// said (once the open transaction is over: no pop-up waits inside it), and
// the document in hand failed (the status code left as it was), so that the
// base row is not kept without it.
void extension_change_failed(const char* message_key, int extension_file, const std::string& key) {
  const int status = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  datafile_tell(message_key, {FileName(extension_file), key});
  row_changed(status, (std::string(FileName(extension_file)) + " row").c_str());
}

int handle_of(int file, int instance, int handle) { return handle < 0 ? FileHandle(file, instance) : handle; }

}  // namespace

int readx(int file, int handle, const char* mode, int key_no, char* key, int lock, void* base_row, void* xstruct_ptr,
          int clrdwn, unsigned base_size, unsigned x_size) {
  CheckFileNo(file, "readx");
  FxInfo* fxi = Fxi(file);
  char* xstruct = static_cast<char*>(xstruct_ptr);
  KeyBuffer local(key);
  char* row = fxi->row_key ? fxi->entries.front().row.data() : static_cast<char*>(base_row);
  char* target = fxi->rolled_base.empty() ? row : fxi->rolled_base.data();
  const int found = FileReadDisk(file, handle, mode, key_no, local.text, lock, target,
                                 platform_length(fxi, base_size), clrdwn);
  const int status = *Geterrcode();
  if (!found) return finish_operation(fxi, 0, status);
  if (std::strcmp(mode, "D") != 0) local.copy_back(key);
  if (!fxi->rolled_base.empty() && row) std::memcpy(row, fxi->rolled_base.data(), fxi->base_size);
  // The extension record's size is checked once there is a row to fill it from.
  if (xstruct) {
    check_x_size(fxi, x_size, "readx");
    std::memset(xstruct, 0, x_size ? x_size : fxi->x_size);
    for (FxEntry& entry : fxi->entries) {
      if (!entry.selected && !(clrdwn && entry.active)) continue;
      bool obtained = false;
      if (is_row_key_entry(fxi, entry)) {
        obtained = true;
      } else if (entry.rolled) {
        FXRollCopy(&entry, fxi->rolled_base.data(), 'I');
        obtained = true;
      } else if (entry.active) {
        KeyBuffer base_key(FXExtensionKey(FXBaseKey(fxi, row), entry.key_length).c_str());
        const int instance = clrdwn ? 0 : extension_instance;
        const int extension = FileHandle(entry.file, instance);
        // An extension table the company lacks has no row for it.
        if (extension >= 0)
          obtained = FileReadDisk(entry.file, extension, "D", 1, base_key.text, 0, entry.row.data(),
                                  static_cast<int>(entry.row.size()), clrdwn);
        if (!obtained && (extension < 0 || *Geterrcode() == dbstatus::missing)) {
          if (entry.initialiser) {
            std::fill(entry.row.begin(), entry.row.end(), '\0');
            entry.initialiser(entry.row.data());
            obtained = true;
          }
        } else if (!obtained) {
          // An extension row that cannot be read is not taken for a missing
          // one: its columns left zero would be written back over it.
          const int failure = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
          row_read(failure, (std::string(FileName(entry.file)) + " row").c_str());
          return finish_operation(fxi, 0, failure);
        }
      }
      if (obtained) FXTransfer(fxi, &entry, xstruct, row, 'I');
    }
  }
  return finish_operation(fxi, 1, status);
}

int writex(int file, int handle, void* base_row, void* xstruct_ptr, int write_flag, unsigned base_size,
           unsigned x_size) {
  CheckFileNo(file, "writex");
  FxInfo* fxi = Fxi(file);
  char* xstruct = static_cast<char*>(xstruct_ptr);
  if (xstruct) check_x_size(fxi, x_size, "writex");
  char* row = static_cast<char*>(base_row);
  char* platform_row = prepare_row(fxi, handle, row, xstruct, false);
  const int written = FileWriteDisk(file, handle, platform_row, platform_length(fxi, base_size), write_flag);
  const int status = *Geterrcode();
  if (written && xstruct) {
    for (FxEntry& entry : fxi->entries) {
      if (!is_live(entry) || !entry.selected) continue;
      std::fill(entry.row.begin(), entry.row.end(), '\0');
      FXTransfer(fxi, &entry, xstruct, row, 'O');
      if (!FileWriteDisk(entry.file, FileHandle(entry.file, extension_instance), entry.row.data(),
                         static_cast<int>(entry.row.size()), write_flag))
        extension_change_failed("write_ext_failed", entry.file, key_for_message(fxi, platform_row));
    }
  }
  return finish_change(fxi, written, status);
}

int rewritex(int file, int handle, void* base_row, void* xstruct_ptr, const char* key, unsigned base_size,
             unsigned x_size) {
  CheckFileNo(file, "rewritex");
  FxInfo* fxi = Fxi(file);
  char* xstruct = static_cast<char*>(xstruct_ptr);
  if (xstruct) check_x_size(fxi, x_size, "rewritex");
  char* row = static_cast<char*>(base_row);
  char* platform_row = prepare_row(fxi, handle, row, xstruct, true);
  const int rewritten = FileRewriteDisk(file, handle, platform_row, platform_length(fxi, base_size));
  const int status = *Geterrcode();
  // Extension rows follow only a base row that was rewritten.
  if (rewritten && xstruct) {
    for (FxEntry& entry : fxi->entries) {
      if (!is_live(entry) || !entry.selected) continue;
      std::fill(entry.row.begin(), entry.row.end(), '\0');
      FXTransfer(fxi, &entry, xstruct, row, 'O');
      KeyBuffer find(FXExtensionKey(key ? std::string(key) : FXBaseKey(fxi, row), entry.key_length).c_str());
      // Found, it is rewritten; missing, written new; a failed table is neither.
      const bool found = FileFindKey(entry.file, extension_instance, "D", 1, find.text);
      const bool missing = !found && *Geterrcode() == dbstatus::missing;
      const bool stored =
          found ? FileRewriteDisk(entry.file, FileHandle(entry.file, extension_instance), entry.row.data(),
                                  static_cast<int>(entry.row.size()))
                : missing && FileWrite(entry.file, extension_instance, entry.row.data(), 1);
      if (!stored) extension_change_failed("write_ext_failed", entry.file, key_for_message(fxi, platform_row));
    }
  }
  return finish_change(fxi, rewritten, status);
}

int deletex(int file, int handle, const char* key, int delete_base) {
  CheckFileNo(file, "deletex");
  FxInfo* fxi = Fxi(file);
  KeyBuffer local(key);
  int deleted = 1, status = 0;
  if (delete_base) {
    deleted = FileDeleteDisk(file, handle);
    status = *Geterrcode();
  }
  // A base row that stays keeps its extension rows.
  if (deleted) {
    for (FxEntry& entry : fxi->entries) {
      if (!is_live(entry)) continue;
      if (!key) {
        datafile_tell("fx_no_key_erase", {FileName(file)});
        continue;
      }
      KeyBuffer find(FXExtensionKey(local.text, entry.key_length).c_str());
      // A missing extension table or row has nothing to delete; a failed
      // table is said.
      const int extension = FileHandle(entry.file, extension_instance);
      int outcome = extension;
      if (extension >= 0) {
        const bool found = HandleFileFindKey(entry.file, extension, "D", 1, find.text);
        outcome = found && FileDeleteDisk(entry.file, extension) ? dbstatus::ok : *Geterrcode();
      }
      if (outcome < 0 && outcome != dbstatus::missing) {
        *Geterrcode() = outcome;
        extension_change_failed("delete_ext_failed", entry.file, key);
      }
    }
  }
  return finish_change(fxi, deleted, status);
}

int FileReadx(int file, int instance, int handle, const char* mode, int key_no, char* key, int lock, void* base_row,
              void* xstruct, int clrdwn, unsigned base_size, unsigned x_size) {
  CheckFileNo(file, "FileReadx");
  handle = handle_of(file, instance, handle);
  if (handle < 0) return 0;
  return readx(file, handle, mode, key_no, key, lock, base_row, xstruct, clrdwn, base_size, x_size);
}

int FileRewritex(int file, int instance, int handle, void* base_row, void* xstruct, const char* key,
                 unsigned base_size, unsigned x_size) {
  CheckFileNo(file, "FileRewritex");
  handle = handle_of(file, instance, handle);
  if (handle < 0) return 0;
  return rewritex(file, handle, base_row, xstruct, key, base_size, x_size);
}

int FileWritex(int file, int instance, int handle, void* base_row, void* xstruct, int write_flag, unsigned base_size,
               unsigned x_size) {
  CheckFileNo(file, "FileWritex");
  handle = handle_of(file, instance, handle);
  if (handle < 0) return 0;
  return writex(file, handle, base_row, xstruct, write_flag, base_size, x_size);
}

int FileDeletex(int file, int instance, int handle, const char* key, int delete_base) {
  CheckFileNo(file, "FileDeletex");
  handle = handle_of(file, instance, handle);
  if (handle < 0) return 0;
  return deletex(file, handle, key, delete_base);
}
