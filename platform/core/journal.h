// The run's transaction: an undo journal of before-images on disk, replayed
// in reverse by an abort, or by the next run when the process died inside.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/storage_table.h"

namespace storage::journal {

// Whether row changes are journaled now (a run transaction is open and no
// discrete transaction is).
bool journaling();

// Journaled row changes: each is one SQLite transaction holding the change
// and its journal entry; the row stays locked until commit or abort.
int insert(TableFile& table, const std::string& record, std::int64_t& seq);
int update(TableFile& table, std::int64_t seq, const std::string& record);
int erase(TableFile& table, std::int64_t seq);

// A row lock taken by a read inside the transaction: released at its end
// (if the handle has not let go before).
void note_lock(TableFile& table, std::int64_t seq, int holder);

// Rolls back journals of ended runs found under the master data directory
// (once per directory and process; every call when forced). The count.
int recover_once();
int recover_now();

// In a forked child: the parent's transaction is not the child's.
void forget_inherited();

// The journal directory of the master data directory.
std::string directory();

}  // namespace storage::journal
