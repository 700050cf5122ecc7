// Reading and writing a base row together with its extension rows: the
// run-time calls of the extension mechanism. Callers select the extension
// tables they want with FXSelect before each x-struct read, write or
// rewrite; every operation ends by clearing the selection.
#pragma once

#include <string>

// The table directory's run state names the type Fxi, which the routine Fxi
// below hides: it comes first.
#include "src/datafile/directory/filedef.h"
#include "src/datafile/extensions/fxi.h"

// 1 when the table has an extension definition (asked once per run).
int FileExtensionsDefined(int file);

// The table's extension information, built on first use; keeps the status code.
struct Fxi* Fxi(int file);

// The key of an extension table's row for a base key text, and of a base
// row, as the x-struct calls write and look for it.
std::string FXExtensionKeyOf(int extension_file, const std::string& base_key);
std::string FXExtensionRowKey(int file, int extension_file, const char* base_row);

// The number of active extension tables (less the table itself in row-key
// mode); 0 for a table without extensions.
int FXActiveCount(int file);

// Selects one extension table, or with -1 every active one, for the next
// x-struct operation on the table. Returns 1.
int FXSelect(int file, int extension_file);

// Clears the selection of every entry that is not sticky.
void FXClearSelection(FxInfo* fxi);

// The x-struct forms by file number and instance: a negative handle means
// FileHandle(file, instance). A base size of 0 means the table's record
// length; a non-zero x-struct size must be the definition's. 1 or 0, with
// the base operation's status in the status code.
[[nodiscard]] int FileReadx(int file, int instance, int handle, const char* mode, int key_no, char* key, int lock,
              void* base_row, void* xstruct, int clrdwn, unsigned base_size, unsigned x_size);
[[nodiscard]] int FileRewritex(int file, int instance, int handle, void* base_row, void* xstruct, const char* key,
                 unsigned base_size, unsigned x_size);
[[nodiscard]] int FileWritex(int file, int instance, int handle, void* base_row, void* xstruct, int write_flag,
               unsigned base_size, unsigned x_size);
[[nodiscard]] int FileDeletex(int file, int instance, int handle, const char* key, int delete_base);

// The same on a handle the caller holds.
[[nodiscard]] int readx(int file, int handle, const char* mode, int key_no, char* key, int lock, void* base_row,
          void* xstruct, int clrdwn, unsigned base_size, unsigned x_size);
[[nodiscard]] int rewritex(int file, int handle, void* base_row, void* xstruct, const char* key, unsigned base_size,
             unsigned x_size);
[[nodiscard]] int writex(int file, int handle, void* base_row, void* xstruct, int write_flag, unsigned base_size,
           unsigned x_size);
[[nodiscard]] int deletex(int file, int handle, const char* key, int delete_base);
