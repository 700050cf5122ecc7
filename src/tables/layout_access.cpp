// The SQL scratch row between callers' native records and the tables.
#include "src/tables/layout_access.h"

#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/access/row_access.h"

namespace {

// The row a call works on: the caller's record, or on SQL tables a cleared
// scratch row of the SQL layout.
struct CallRow {
  // Ansisql is asked once and the answer kept, so the buffer, the size and the conversions of one
  // call agree. On native tables the scratch row stays empty and the caller's record is used
  // directly.
  CallRow(const RecordKind& kind, void* record) : kind(kind), record(record), sql(Ansisql() != 0) {
    if (sql) scratch.assign(kind.sql_size, '\0');
  }
  void* data() { return sql ? scratch.data() : record; }
  int size() const { return static_cast<int>(sql ? kind.sql_size : kind.native_size); }
  void from_record() {
    if (sql) kind.map(1, scratch.data(), record);
  }
  void to_record() {
    if (sql) kind.map(0, scratch.data(), record);
  }
  const RecordKind& kind;
  void* record;
  bool sql;
  std::vector<char> scratch;
};

const char* letter_of(int mode) { return DbiToMode(mode); }

// Puts the kept status back and answers it.
int leave(int status) { return *Geterrcode() = status; }

}  // namespace

int layout_read(const RecordKind& kind, int file, int handle, int mode, char* key, int key_no, int lock,
                void* record, void* xstruct) {
  CallRow row(kind, record);
  // The extension record alone picks the route: without one the file number and x_size play no
  // part and the handle decides the table.
  const bool read =
      xstruct ? FileReadx(file, -1, handle, letter_of(mode), key_no, key, lock, row.data(), xstruct, 0, row.size(),
                          kind.x_size)
              : ARead(handle, mode, key, key_no, lock, row.data(), row.size()) >= 0;
  // The status is taken before the conversion and put back after it, so nothing to_record does can
  // change what the caller sees.
  const int status = StatusAfter(read);
  if (read) row.to_record();
  return leave(status);
}

int layout_write(const RecordKind& kind, int file, int handle, void* record, void* xstruct, int write_flag) {
  CallRow row(kind, record);
  // The scratch row starts cleared, so it has to be filled before the write. Only the main row is
  // converted; the extension record goes through as the caller gave it.
  row.from_record();
  const bool written = xstruct ? FileWritex(file, -1, handle, row.data(), xstruct, write_flag, row.size(), kind.x_size)
                                : AWrite(handle, row.data(), row.size(), write_flag) >= 0;
  return leave(StatusAfter(written));
}

int layout_rewrite(const RecordKind& kind, int file, int handle, void* record, void* xstruct) {
  CallRow row(kind, record);
  row.from_record();
  const bool rewritten = xstruct ? FileRewritex(file, -1, handle, row.data(), xstruct, nullptr, row.size(), kind.x_size)
                                  : ARewrite(handle, row.data(), row.size(), 1) >= 0;
  return leave(StatusAfter(rewritten));
}

int layout_read_next(const RecordKind& kind, int file, bool with_x, char* key, void* record, void* xstruct) {
  CallRow row(kind, record);
  const int handle = FileHandle(file, 0);
  bool read;
  // Here the flag decides, not the pointer: xstruct is passed on without a test for null.
  if (with_x) {
    read = FileReadx(file, 0, handle, "N", 1, key, 0, row.data(), xstruct, 1, row.size(), 0);
  } else {
    // The plain read works on a copy of the key, and the found key goes back only after success. A
    // failed read, such as at the end of the table, therefore leaves the caller's key where it
    // was.
    KeyBuffer local(key);
    read = FileReadDisk(file, handle, "N", 1, local.text, 0, row.data(), row.size(), 1);
    if (read) local.copy_back(key);
  }
  const int status = StatusAfter(read);
  if (read) row.to_record();
  return leave(status);
}
