// Deleting EC extension rows by entity kind.
#include "src/tax/ec/ec_extension.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Reads the row of the key with lock and erases it; -1 when erased. An
// order header's row is recorded as deleted in the order-header audit. A
// row that could not be had (held by another user, a table that failed) or
// erased marks the document in hand failed: its base row must not go
// without it.
int erase_row(int handle, const char* key, const ec_kind_table& table, int kind) {
  if (handle < 0) return 0;
  char key_text[121];
  std::snprintf(key_text, sizeof key_text, "%-*.*s", table.key_length, table.key_length, key ? key : "");
  unsigned char row[130];
  const std::string name = std::string("EC row of ") + FileName(table.file);
  const int found = ARead(handle, readmode::exact, key_text, 1, lockflag::lock, row, table.row_bytes);
  if (found < 0) {
    row_read(found, name.c_str());
    return 0;
  }
  if (kind == ec_kind::order_header) AuditHeaderBefore(0, audit_kind_ec_header, row);
  if (!row_changed(AErase(handle), name.c_str())) return 0;
  if (kind == ec_kind::order_header) AuditHeaderDelete(0, audit_kind_ec_header);
  return -1;
}

}  // namespace

int ec_extension_delete(const char* key, int kind, int handle, int handle_given, const char* company) {
  const ec_kind_table* table = ec_kind_entry(kind);
  if (!ec_in_use() || !table) return 0;
  if (handle_given) return erase_row(handle, key, *table, kind);
  if (kind == ec_kind::supplier) {
    int own = -1;
    if (CompanyAOpen(company ? company : "", nullptr, "plsuppe.m", 1, &own, 0, 0) < 0 || own < 0) return 0;
    const int result = erase_row(own, key, *table, kind);
    dbi_close(own, 0);
    return result;
  }
  const int result = erase_row(FileHandle(table->file, 2), key, *table, kind);
  FileClose(table->file, 2);
  return result;
}
