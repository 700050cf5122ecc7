// Drop-ins for the platform's raw-handle row calls: a tracked handle goes
// through the file-number routines of its table, any other straight to the
// platform.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

// 1 when the table is seen only through its extension record: the caller's
// buffer is that record, larger than the table's row.
bool row_key_table(int file) { return FileExtensionsDefined(file) && Fxi(file)->row_key; }

// The caller's record at the table's record length: a shorter record is
// padded with zeros so that nothing is read past its end. A row-key table's
// extension record is passed as it is.
std::vector<char> whole_record(int file, const void* record, int length) {
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)), '\0');
  std::memcpy(row.data(), record, static_cast<std::size_t>(std::min<int>(length, row.size())));
  return row;
}

}  // namespace

int ARead(int handle, int mode, char* key, int key_no, int lock, void* buffer, int length) {
  const int file = HandleFileNo(handle);
  if (file < 0) return dbi_read(handle, mode, key, key_no, lock, buffer, length);
  KeyBuffer local(key);
  bool read;
  if (buffer && row_key_table(file)) {
    read = HandleFileRead(file, handle, DbiToMode(mode), key_no, local.text, lock, buffer, 0);
  } else if (buffer) {
    std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)));
    read = HandleFileRead(file, handle, DbiToMode(mode), key_no, local.text, lock, row.data(), 0);
    if (read) std::memcpy(buffer, row.data(), static_cast<std::size_t>(std::min<int>(length, row.size())));
  } else {
    read = HandleFileFindKey(file, handle, DbiToMode(mode), key_no, local.text);
  }
  if (read && mode != readmode::exact) local.copy_back(key);
  return StatusAfter(read);
}

int AWrite(int handle, const void* record, int length, int write_flag) {
  const int file = HandleFileNo(handle);
  if (file < 0) return dbi_write(handle, record, length, write_flag);
  if (row_key_table(file)) return StatusAfter(HandleFileWrite(file, handle, record, write_flag));
  return StatusAfter(HandleFileWrite(file, handle, whole_record(file, record, length).data(), write_flag));
}

int ARewrite(int handle, const void* record, int length, int flag) {
  const int file = HandleFileNo(handle);
  if (file < 0) return dbi_rewrt(handle, record, length, flag);
  if (row_key_table(file)) return StatusAfter(HandleFileRewrite(file, handle, record));
  return StatusAfter(HandleFileRewrite(file, handle, whole_record(file, record, length).data()));
}

int AErase(int handle) {
  const int file = HandleFileNo(handle);
  if (file < 0) return dbi_erase(handle, 1);
  return StatusAfter(HandleFileDelete(file, handle));
}

int AConfDel(int handle, int erase_flag, const char* text) {
  const int answer = datafile_outside_calls().confirm_delete(handle, text);
  // A yes whose erase failed erased nothing: the status code says why.
  if (answer && erase_flag && AErase(handle) < 0) return 0;
  return answer;
}
