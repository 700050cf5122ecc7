// Opening the vote entries table.
#include "src/nominal/vote/vote_batch_table.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/vote/vote_batch_rows.h"
#include "src/nominal/vote/vote_messages.h"

namespace {

// Registers the layout of the vote entries table and opens the table by its path. The registration
// takes the first vlbatch_key_length bytes of the record as the key column, and dbi_create is
// given that same length and the record size, so a change to vlbatch_rec touches both. The open
// returns a handle or a negative status through the same int, so callers test for a value below 0.
const dictionary::Registration vlbatch_definition({
    -1, "vlbatch", "vlbatch.m", "NLFILESDD", "Vote-ledger batch entries", 'S', sizeof(vlbatch_rec),
    {dictionary::ColumnDef{"entry_key", 1, 0, vlbatch_key_length}, DICTIONARY_FIELD("posted", 1, vlbatch_rec, posted),
     DICTIONARY_FIELD("currency", 1, vlbatch_rec, currency), DICTIONARY_FIELD("period", 1, vlbatch_rec, period)},
    {{"vlbatch_key", {"entry_key"}, true}},
    {}});

}  // namespace

std::string vl_batch_table_path(const std::string& nl_directory) {
  std::string path = nl_directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "vlbatch.m";
}

int vl_batch_table_open(const std::string& nl_directory, int mode, bool create) {
  const std::string path = vl_batch_table_path(nl_directory);
  LockWait wait("vote-ledger batch entries");
  for (;;) {
    int handle = -1;
    int status = AOpen(path.c_str(), nullptr, mode, &handle, 0, 0);
    if (status == dbstatus::missing && create) {
      if (dbi_create(path.c_str(), 0, static_cast<int>(sizeof(vlbatch_rec)), 0, 1, 0, vlbatch_key_length, 0, 0) < 0)
        return dbstatus::error;
      status = AOpen(path.c_str(), nullptr, mode, &handle, 0, 0);
    }
    // Success and every failure but table_held leave the loop here. One LockWait spans all the
    // tries, so an unattended run ends with table_held once again() refuses, while an operator
    // sees the message and the open is tried anew.
    if (status != dbstatus::table_held) return status < 0 ? status : handle;
    if (!run_attended()) {
      if (!wait.again()) return status;
      continue;
    }
    vl_message("vote_filelocked");
  }
}
