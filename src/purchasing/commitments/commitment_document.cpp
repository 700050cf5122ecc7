// The transaction of one commitment posting document and its report.
#include "src/purchasing/commitments/commitment_document.h"

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/common/system_log.h"

bool commitment_document::end() {
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  // Inside the caller's transaction the commit leaves a failed one to the
  // caller, who rolls it back: this document has not stood either way.
  if (rows_.commit() && why.empty()) return true;
  const std::string reason = why.empty() ? std::string(dbi_error_text()) : why;
  syslog_entry("commitment posting rolled back, nothing of it stored", what_.c_str(), reason.c_str(), nullptr);
  return false;
}

bool commitment_written(bool done, const std::string& what) {
  return done || document_failed(what + " could not be written");
}
