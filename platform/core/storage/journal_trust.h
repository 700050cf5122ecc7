// What a dead run's journal must be before its entries are replayed: the
// journal is anyone's file in the company's journal directory, and each
// entry names the table it writes into and the rows it writes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/storage/journal_format.h"
#include "platform/core/storage/storage_table.h"

namespace storage::journal {

// "" when the journal file (an open descriptor) belongs to the account
// running, to the owner of the master data directory, or - in a company set
// up for several accounts (file_policy.h) - to the company's group; else
// what is wrong with it.
std::string owner_refusal(int fd);

// Opens the table of each entry for its replay: tables[i] is entry i's view,
// null when its table is gone (dropped since: nothing to undo). "" when
// every entry may be replayed: its path is a table file (not a link) in a
// directory of this company - the working, master data or work directory,
// one a "...DD" system key names, or one the table directory's keys name -
// and its images have the table's record length. Else what is wrong, and
// no table is left open.
std::string open_for_replay(const std::vector<Entry>& entries, std::vector<TableFile*>& tables);

}  // namespace storage::journal
