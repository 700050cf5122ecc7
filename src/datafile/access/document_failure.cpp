// A step of the document in hand that could not be done.
#include "src/datafile/access/document_failure.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

bool document_failed(const std::string& why) {
  dbi_failx(why.c_str());
  return false;
}

bool document_placed(int status, const std::string& what) {
  return status >= 0 || dbstatus::no_row(status) || document_failed(what + " could not be read");
}

bool read_failed(int status) { return status < 0 && !dbstatus::no_row(status); }

int file_status(int done) { return done ? dbstatus::ok : *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error; }

namespace {

// Marked failed where a transaction is open; otherwise the run's log says it.
void fail_document(int status, const std::string& why) {
  document_failed(why);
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
