// The look-up window of the common addresses by code.
#include "src/common/browses/address_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Opens the address table, tests it with one read and runs the window with the caller's row as its
// buffer. The columns point into that buffer, so the chosen code is taken from it once the accept
// key is seen. A table that cannot be opened or read ends in a pop-up and false, before a window
// is shown.
constexpr int address_browse_instance = 1;
constexpr int address_browse_key_length = 11;

}  // namespace

bool address_browse(char* code, ceaddr_rec* row, const char* title_key) {
  // The title is the caller's message, read before the window takes the
  // look-ups' messages for its headings.
  const std::string title = title_key && *title_key ? fmsg(title_key, 0) : "";
  ScopedApp app("sy", "system");
  const int handle = FileHandle(ceaddr_file, address_browse_instance);
  if (handle < 0) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return false;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", row->code);
  // No row buffer is passed: only the outcome of the read matters here, and the row fields keep
  // the start code.
  if (read_failed(ARead(handle, 1, key, 1, 0, nullptr, 0))) {
    fpopmsg("rows_not_read", dbi_error_text(), 0);
    return false;
  }
  int at = browse_column(1, "code", 10, row->code);
  at = browse_column(at, "name", 32, row->name);
  at = browse_column(at, "description", 60, row->description);
  if (!title.empty()) BrTitle(title.c_str());
  // at is the next free column number, so at - 1 is the number of columns.
  browse(at - 1, handle, row->code, address_browse_key_length, 1, reinterpret_cast<char*>(row),
         static_cast<int>(sizeof *row));
  if (*Getfnkey() != fkey::accept) return false;
  std::snprintf(code, sizeof row->code, "%s", row->code);
  return true;
}
