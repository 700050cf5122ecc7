// The sales-ledger batch audit rows and their definition.
#include "src/salesledger/batch_audit_table.h"

#include <cstdio>

#include "platform/core/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

// Makes sure a batch has a row in the audit table, adding one only when none is found, so a
// repeated call for the same batch changes nothing.
const dictionary::Registration slbataud_definition({
    slbataud_file, "slbataud", "slbataud.m", "SLFILESDD", "Sales-ledger batch audit", 'S', sizeof(slbataud_rec),
    {{"batch", 1, 0, 8}, {"type", 1, 8, 2}, {"status", 1, 10, 2}},
    {{"slbataud_key", {"batch"}, true}},
    {}});

constexpr int instance = 1;

}  // namespace

bool sl_batch_audit_register(const char* batch_name) {
  slbataud_rec row{};
  std::snprintf(row.batch, sizeof row.batch, "%-6.6s", batch_name ? batch_name : "");
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", row.batch);
  // The row is read with a lock, which is given back at once because an existing row is not
  // rewritten.
  if (FileRead(slbataud_file, instance, "D", 1, key, 1, &row, 0)) {
    FileUnlock(slbataud_file, instance);
    return true;
  }
  // Only a missing row may be added; after any other read failure it is unknown whether the batch
  // is there.
  if (*Geterrcode() != dbstatus::missing) return false;
  row = slbataud_rec{};
  std::snprintf(row.batch, sizeof row.batch, "%-6.6s", batch_name ? batch_name : "");
  row.type[0] = 'I';
  row.status[0] = 'E';
  return FileWrite(slbataud_file, instance, &row, 0) != 0;
}
