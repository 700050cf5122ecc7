// Reads, writes and rewrites of the record kinds whose SQL row is narrower
// than the native record callers work with: on SQL tables (Ansisql) they go
// through a cleared scratch row of the SQL layout and its conversion, on
// native tables straight through with the native size. The status of the
// platform or file-layer call is left in the status code and returned.
#pragma once

#include <cstddef>

#include "platform/globals/status.h"

struct RecordKind {
  std::size_t native_size;
  std::size_t sql_size;
  unsigned x_size;  // the extension record of the kind
  // Fills the SQL row from the native row (non-zero direction) or the other way.
  void (*map)(int direction, void* sql_row, void* native_row);
};

// The read of one mode (platform number D 1 ... L 5) through the handle. With
// an extension record the read is FileReadx of the file on that handle (the
// caller has selected its extension tables), otherwise ARead. A read that
// fails leaves the record untouched.
int layout_read(const RecordKind& kind, int file, int handle, int mode, char* key, int key_no, int lock,
                void* record, void* xstruct);
// The write (FileWritex with an extension record, else AWrite) and rewrite
// (FileRewritex without a key, else ARewrite) of the caller's native record.
int layout_write(const RecordKind& kind, int file, int handle, void* record, void* xstruct, int write_flag);
int layout_rewrite(const RecordKind& kind, int file, int handle, void* record, void* xstruct);
// The next row by key 1 through instance 0 of the file, without lock and
// with the clear-down flag: FileReadx with the extension record when with_x,
// else a plain read of the file.
int layout_read_next(const RecordKind& kind, int file, bool with_x, char* key, void* record, void* xstruct);

// The plain reads of a record kind by mode, on key 1 (prefix_AReadD ...) and
// on the caller's key number (prefix_AReadKeyD ...), each handing the
// platform mode number to read(handle, mode, key, key number, lock, record).
#define DECLARE_LAYOUT_READS(prefix)                                                  \
  int prefix##_AReadD(int handle, char* key, int lock, void* record);                 \
  int prefix##_AReadN(int handle, char* key, int lock, void* record);                 \
  int prefix##_AReadP(int handle, char* key, int lock, void* record);                 \
  int prefix##_AReadF(int handle, char* key, int lock, void* record);                 \
  int prefix##_AReadL(int handle, char* key, int lock, void* record);                 \
  int prefix##_AReadKeyD(int handle, char* key, int key_no, int lock, void* record);  \
  int prefix##_AReadKeyN(int handle, char* key, int key_no, int lock, void* record);  \
  int prefix##_AReadKeyP(int handle, char* key, int key_no, int lock, void* record);  \
  int prefix##_AReadKeyF(int handle, char* key, int key_no, int lock, void* record);  \
  int prefix##_AReadKeyL(int handle, char* key, int key_no, int lock, void* record);
#define DEFINE_LAYOUT_READ(prefix, letter, mode, read)                                \
  int prefix##_ARead##letter(int handle, char* key, int lock, void* record) {         \
    return read(handle, mode, key, 1, lock, record);                                  \
  }                                                                                   \
  int prefix##_AReadKey##letter(int handle, char* key, int key_no, int lock, void* record) { \
    return read(handle, mode, key, key_no, lock, record);                             \
  }
#define DEFINE_LAYOUT_READS(prefix, read)                        \
  DEFINE_LAYOUT_READ(prefix, D, readmode::exact, read)           \
  DEFINE_LAYOUT_READ(prefix, N, readmode::next, read)            \
  DEFINE_LAYOUT_READ(prefix, P, readmode::previous, read)        \
  DEFINE_LAYOUT_READ(prefix, F, readmode::first, read)           \
  DEFINE_LAYOUT_READ(prefix, L, readmode::last, read)
