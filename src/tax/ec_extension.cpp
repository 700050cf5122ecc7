// Deleting EC extension rows by entity kind.
#include "src/tax/ec_extension.h"

#include <cstdio>
#include <iterator>

#include "platform/core/dbi.h"
#include "src/audit/header_audit.h"
#include "src/datafile/company_access.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"
#include "src/tax/ec_trade.h"

namespace {

struct kind_table {
  int file;
  int row_bytes;
};

// File number and row size of each kind; file 0 marks a kind not in use.
constexpr kind_table kinds[] = {
    {29, 64}, {31, 64}, {33, 70}, {32, 70}, {30, 70}, {34, 13}, {35, 21}, {36, 37},
    {37, 74}, {39, 74}, {0, 0},   {38, 130}, {40, 130}, {41, 130}, {43, 130},
};

// Reads the row of the key with lock and erases it; -1 when erased. An
// order header's row is recorded as deleted in the order-header audit.
int erase_row(int handle, const char* key, int row_bytes, int kind) {
  if (handle < 0) return 0;
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%s", key);
  unsigned char row[130];
  if (ARead(handle, 1, key_text, 1, 1, row, row_bytes) < 0) return 0;
  if (kind == ec_kind::order_header) AuditHeaderBefore(0, audit_kind_ec_header, row);
  if (AErase(handle) < 0) return 0;
  if (kind == ec_kind::order_header) AuditHeaderDelete(0, audit_kind_ec_header);
  return -1;
}

}  // namespace

int ec_extension_delete(const char* key, int kind, int handle, int handle_given, const char* company) {
  if (ec_trade_active() != -1 || kind < 0 || kind >= static_cast<int>(std::size(kinds))) return 0;
  const kind_table& table = kinds[kind];
  if (table.file == 0) return 0;
  if (handle_given) return erase_row(handle, key, table.row_bytes, kind);
  if (kind == ec_kind::supplier) {
    int own = -1;
    if (CompanyAOpen(company ? company : "", nullptr, "plsuppe.m", 1, &own, 0, 0) < 0 || own < 0) return 0;
    const int result = erase_row(own, key, table.row_bytes, kind);
    dbi_close(own, 0);
    return result;
  }
  const int result = erase_row(FileHandle(table.file, 2), key, table.row_bytes, kind);
  FileClose(table.file, 2);
  return result;
}
