// The sales-ledger batch audit rows and their definition.
#include "src/salesledger/journals/batch_audit_table.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

const dictionary::Registration slbataud_definition({
    slbataud_file, "slbataud", "slbataud.m", "SLFILESDD", "Sales-ledger batch audit", 'S', sizeof(slbataud_rec),
    {DICTIONARY_FIELD("batch", 1, slbataud_rec, batch), DICTIONARY_FIELD("type", 1, slbataud_rec, type), DICTIONARY_FIELD("status", 1, slbataud_rec, status)},
    {{"slbataud_key", {"batch"}, true}},
    {}});

constexpr int instance = 2;  // opened for update

}  // namespace

bool sl_batch_audit_register(const char* batch_name) {
  if (FileOpen(slbataud_file, instance, 0) < 0) return false;
  const int handle = FileHandle(slbataud_file, instance);
  slbataud_rec row{};
  // The key column is blank-padded: the batch name of six and two blanks.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-*.6s", static_cast<int>(sizeof row.batch), batch_name ? batch_name : "");
  std::memcpy(row.batch, key, sizeof row.batch);
  slbataud_rec stored{};
  const int found = ARead(handle, readmode::exact, key, 1, lockflag::none, &stored, sizeof stored);
  bool registered = found >= 0;
  if (dbstatus::no_row(found)) {
    row.type[0] = 'I';
    row.status[0] = 'E';
    // Another run registering the same batch at once registered it too.
    const int written = AWrite(handle, &row, sizeof row, 0);
    registered = written >= 0 || written == dbstatus::duplicate;
  }
  FileClose(slbataud_file, instance);
  return registered;
}
