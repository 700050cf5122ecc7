// Interest lists: their browse, existence and lock.
#include "src/common/ledger/interest_lists.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

std::string list_code(const char* code) {
  char text[4];
  std::snprintf(text, sizeof text, "%-3.3s", code ? code : "");
  return text;
}

void code_column(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%-3.3s", row); }

// Positions on the code and reads the next row (with a lock when asked):
// true when it belongs to the list. A table that fails is no answer: the
// run ends, saying so.
bool first_row(const std::string& code, int table_handle, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  int status = ARead(table_handle, 1, key, 1, 0, nullptr, 0);
  char row[interest_list_row_size];
  if (!read_failed(status)) status = ARead(table_handle, 2, key, 1, lock, row, sizeof row);
  if (read_failed(status) && status != dbstatus::locked) aborterr(fmsg("rows_not_read", dbi_error_text(), 0));
  return status >= 0 && code.compare(0, 3, row, 3) == 0;
}

}  // namespace

int interest_list_browse(char* code, int table_handle) {
  BrTitle(fmsg("interest_lists", 0));
  browse_column_fmt(1, "interest_list", 11, code_column);
  BrNodupl(3);
  char start[121];
  std::snprintf(start, sizeof start, "%s", list_code(code).c_str());
  char row[interest_list_row_size] = {};
  browse(1, table_handle, start, interest_list_key_length, 1, row, sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  std::snprintf(code, 4, "%-3.3s", row);
  return 1;
}

int interest_list_exists(const char* code, int table_handle) {
  return first_row(list_code(code), table_handle, 0) ? -1 : 0;
}

// A row of another list read under a lock is let go again, like a failed
// read, so that the refusal never leaves that list locked.
int interest_list_lock(const char* code, int table_handle, int batch) {
  const std::string wanted = list_code(code);
  if (first_row(wanted, table_handle, 1)) return -1;
  const int status = *Geterrcode();
  dbi_unlock(table_handle, 0);
  *Geterrcode() = status;
  if (batch) {
    printlog(fmsg("not_exclusive", wanted.c_str(), 0), 0);
    aborterr(fmsg("list_not_locked", 0));
  }
  fpopmsg("not_exclusive", wanted.c_str(), 0);
  return 0;
}
