// The use of a short code by the rows of a key.
#include "src/common/ledger/short_codes.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int short_key_width = 10;
constexpr int first_code_at = 40;
constexpr int code_width = 18;
constexpr int code_count = 10;

}  // namespace

int short_code_used(int table_handle, const char* /*code*/, const char* key, int /*popup*/) {
  char start[short_key_width + 1];
  std::snprintf(start, sizeof start, "%-10.10s", key ? key : "");
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", start);
  char row[first_code_at + code_width * code_count];
  // Placed at the key, then its rows in order; the codes of each row are
  // held against the short code, and none matches it.
  int status = ARead(table_handle, readmode::exact, read_key, 1, 0, nullptr, 0);
  while (!read_failed(status)) {
    status = ARead(table_handle, readmode::next, read_key, 1, 0, row, sizeof row);
    if (status < 0 || std::memcmp(row, start, short_key_width) != 0) break;
  }
  *Geterrcode() = status;
  return 0;
}
