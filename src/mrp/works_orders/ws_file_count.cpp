// The works-scheduling open-table counter.
#include "src/mrp/works_orders/ws_file_count.h"

#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"

namespace {

// Keeps one process-wide count of open tables, while each caller's handle variable, -1 when
// closed, decides whether a call does anything. With a handle of 5 already held, "+" returns 5 and
// leaves the count alone.
int ws_files_counted = 0;

}  // namespace

int ws_files_open() { return ws_files_counted; }

int ws_file_count(const char* operation, const char* table_name, const char* path, int mode, int* handle) {
  if (std::strcmp(operation, "+") == 0) {
    if (*handle != -1) return *handle;
    // Tested before AOpen, so a refused open never reaches the table: a count of 6 passes and
    // becomes 7, and the next new open aborts.
    if (ws_files_counted >= kWsFilesOpenMost) aborterr(fmsg("files_exceeded", table_name, 0));
    const int status = AOpen(path, nullptr, mode, handle, 1, 0);
    if (status < 0 || *handle < 0) {
      // A table that did not open holds no place in the count.
      *handle = -1;
      return status < 0 ? status : -1;
    }
    ++ws_files_counted;
    return *handle;
  }
  if (std::strcmp(operation, "-") == 0) {
    if (*handle == -1) return -1;
    if (ws_files_counted <= 0) aborterr(fmsg("too_many_closes", table_name, 0));
    --ws_files_counted;
    *Geterrcode() = dbi_close(*handle, 0);
    *handle = -1;
    return -1;
  }
  aborterr(fmsg("unknown_filchk", 0));
}
