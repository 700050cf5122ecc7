// What a failed read of the data layer means.
#include "src/orderlines/row_status.h"

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "platform/globals/status.h"

bool no_row_of(int file, int instance) {
  const int status = *Geterrcode();
  if (dbstatus::no_row(status)) return true;
  const bool absent = FileHandle(file, instance) < 0 && *Geterrcode() == dbstatus::missing;
  *Geterrcode() = status;
  return absent;
}
