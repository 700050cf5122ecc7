// Whether a company simply has no file for a table.
#include "src/datafile/access/table_absent.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"

bool table_absent(int file, int instance) {
  const int status = *Geterrcode();
  const bool absent = FileHandle(file, instance) < 0 && *Geterrcode() == dbstatus::missing;
  *Geterrcode() = status;
  return absent;
}
