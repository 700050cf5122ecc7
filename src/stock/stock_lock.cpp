// The stock lock check of the stock settings.
#include "src/stock/stock_lock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr char kLockForm[] = "stock_locked";
constexpr std::size_t kIgnoreTextLength = 50;

// Reads the row again with lock, waiting while another user holds it, and
// records that the lock is being ignored.
void MarkLockIgnored(char* key) {
  sysdir_rec row{};
  while (!FileRead(SYSDIR_FILE_NUMBER, 2, "D", 1, key, 1, &row, 0) && *Geterrcode() == dbstatus::locked) {
    if (!std::getenv("SLEEP")) datafile_outside_calls().sleep_seconds(1);
  }
  if (*Geterrcode() < 0) return;
  std::memset(row.text, 0, sizeof row.text);
  std::snprintf(row.text, kIgnoreTextLength + 1, "%s", fmsg("stock_lock_ignore", 0));
  row_changed(file_status(FileRewrite(SYSDIR_FILE_NUMBER, 2, &row)), "system key STLOCK");
  FileUnlock(SYSDIR_FILE_NUMBER, 2);
}

}  // namespace

void CheckStockLock() {
  char key[sizeof(sysdir_rec::key_name)] = "STLOCK";
  auto* row = reinterpret_cast<sysdir_rec*>(Getsyrec());
  // A lock row that cannot be read ends the run: it may forbid stock work.
  if (!file_row_or_stop(FileRead(SYSDIR_FILE_NUMBER, 1, "D", 1, key, 0, row, 0), "sysdir.m")) return;
  const std::string reason = field_text(row->text, sizeof row->text);
  if (reason.empty() || reason != field_text(fmsg("stock_imbalance", 0), 400)) return;
  const std::string date(row->value, strnlen(row->value, sizeof row->value));
  openform(kLockForm);
  putfield(kLockForm, "date", date.c_str(), 0);
  allowkey(fkey::abandon, 4, 8, 0);
  const std::string choices = fmsg("stock_lock_list_148", 0);
  const int answer = poplist(choices.c_str(), 0);
  closform(kLockForm);
  if (answer == fkey::abandon) finish(0);
  if (answer == 8) MarkLockIgnored(key);
}
