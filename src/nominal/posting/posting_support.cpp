// The vote-ledger company's system keys and the journal-text link.
#include "src/nominal/posting/posting_support.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/journal_texts.h"

namespace {

// Serves two table tasks around posting: one opens another company's system-key table through a
// directory held in the current company's keys, the other reads a journal note under lock and
// stamps it with its posted reference. Both hand failures back as a status for the caller to test.
constexpr int posting_support_text_instance = 2;

}  // namespace

int vl_company_sysdir(int mode, std::string& company) {
  const std::string directory = trimmed_right(SysKeyValue("VLFILESDD", "10"));
  // Set before the directory is tested, so the caller has the company even when the answer is an
  // error.
  company = trimmed_right(SysKeyValue("VLCOMPANY", "10"));
  if (directory.empty()) return dbstatus::error;
  char path[512];
  evalpath(path, directory.c_str(), "sysdirm");
  return dbi_open(table_path(path).c_str(), mode, 0, 0);
}

int journal_text_link(const std::string& text_key, const std::string& reference, const std::string& sequence) {
  if (FileOpen(cegtext_file, posting_support_text_instance, 0) < 0) return dbstatus::error;
  const int handle = FileHandle(cegtext_file, posting_support_text_instance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", text_key.c_str());
  cegtext_rec row{};
  LockWait wait("journal text " + trimmed_right(reference));
  int status;
  // Inside the posting's transaction: tried again within the lock bound,
  // asking nobody.
  for (;;) {
    status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status != dbstatus::locked || !wait.again()) break;
  }
  if (status < 0) return status;
  // Both parts are cut or blank-padded to ten characters: reference "AB12" and sequence "7" become
  // "NL001 AB12", six blanks, "7" and nine blanks.
  std::snprintf(row.key2, sizeof row.key2, "NL001 %-10.10s%-10.10s", reference.c_str(), sequence.c_str());
  status = ARewrite(handle, &row, sizeof row, 0);
  // Reached whether or not the rewrite succeeded; the answer stays the rewrite's status.
  dbi_unlock(handle, 0);
  return status;
}
