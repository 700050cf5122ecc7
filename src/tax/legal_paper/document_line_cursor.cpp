// The lines of one document in key order on a caller's line handle.
#include "src/tax/legal_paper/document_line_cursor.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

DocumentLineCursor::DocumentLineCursor(int line_handle, const char* document, int width)
    : handle_(line_handle), width_(width) {
  std::snprintf(document_, sizeof document_, "%-*.*s", width, width, document ? document : "");
  std::snprintf(key_, sizeof key_, "%s", document_);
  // The document number alone matches no line key: the failed exact read
  // leaves the handle before the document's first line.
  row_or_stop(ARead(handle_, readmode::exact, key_, 1, lockflag::none, nullptr, 0), table());
}

bool DocumentLineCursor::next(void* row, int length) {
  if (!row_or_stop(ARead(handle_, readmode::next, key_, 1, lockflag::none, row, length), table())) return false;
  return std::strncmp(key_, document_, static_cast<std::size_t>(width_)) == 0;
}

const char* DocumentLineCursor::table() const {
  const char* name = DBTableNamefd(handle_);
  return name ? name : "document lines";
}
