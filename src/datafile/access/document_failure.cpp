// A step of the document in hand that could not be done.
#include "src/datafile/access/document_failure.h"

#include "platform/core/dbi.h"
#include "platform/globals/status.h"

bool document_failed(const std::string& why) {
  dbi_failx(why.c_str());
  return false;
}

bool document_placed(int status, const std::string& what) {
  return status >= 0 || dbstatus::no_row(status) || document_failed(what + " could not be read");
}
