// The seven access routines that every table's family hands to the row
// routines by file number.
#include "src/tables/table_family.h"

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace table_family {

namespace {
// Forwards a table's routines to the row routines by file number, turning the mode letter into
// text on the way. Read, rewrite and write call this helper first, since the selection has to be
// in place before the row is handled; all passes -1 to FXSelect, and none leaves the selection
// alone. Remove and findkey select nothing.
void table_family_select(int file, TableExtensions extensions) {
  if (extensions == TableExtensions::all) FXSelect(file, -1);
}
}  // namespace

int handle(int file, int kind, int instance) { return kind == 3 ? FileHandle(file, instance) : -1; }

int remove(int file, int instance) { return FileDelete(file, instance); }

int findkey(int file, char* key, int instance, char mode, int key_no) {
  const char letter[2] = {mode, '\0'};
  return FileFindKey(file, instance, letter, key_no, key);
}

int read(int file, TableExtensions extensions, void* record, int lock, int instance, char mode, int key_no,
         char* key) {
  const char letter[2] = {mode, '\0'};
  table_family_select(file, extensions);
  return FileRead(file, instance, letter, key_no, key, lock, record, 0);
}

int rewrite(int file, TableExtensions extensions, const void* record, int instance) {
  table_family_select(file, extensions);
  return FileRewrite(file, instance, record);
}

int unlock(int file, int instance) {
  // The status is stored before it is reduced to 1 or 0, so a caller that gets 0 can still read
  // the negative code from Geterrcode.
  const int status = dbi_unlock(FileHandle(file, instance), 0);
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

int write(int file, TableExtensions extensions, const void* record, int instance, int write_flag) {
  table_family_select(file, extensions);
  return FileWrite(file, instance, record, write_flag);
}

}  // namespace table_family
