// Failed row changes: the open transaction marked failed, or the run's log.
#include "src/common/row_status.h"

#include <string>

#include "platform/core/dbi.h"
#include "platform/core/printlog.h"
#include "platform/globals/globals.h"

int file_status(int done) { return done ? dbstatus::ok : *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error; }

namespace {

void fail_document(int status, const std::string& why) {
  dbi_failx(why.c_str());
  // Marked failed only where a transaction is open.
  if (!dbi_failedx()) printlog(why.c_str(), 0);
  *Geterrcode() = status;
}

}  // namespace

bool row_changed(int status, const char* what) {
  if (status >= 0) return true;
  fail_document(status, std::string(what) + " not changed: " + dbi_error_text());
  return false;
}

bool row_read(int status, const char* what) {
  if (!read_failed(status)) return true;
  fail_document(status, std::string(what) + " not read: " + dbi_error_text());
  return false;
}
