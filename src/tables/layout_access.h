// Reads, writes and rewrites of the record kinds whose SQL row is narrower
// than the native record callers work with: on SQL tables (Ansisql) they go
// through a cleared scratch row of the SQL layout and its conversion, on
// native tables straight through with the native size. The status of the
// platform or file-layer call is left in the status code and returned.
#pragma once

#include <cstddef>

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
