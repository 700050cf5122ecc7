// The run's transaction: an undo journal of before-images on disk, replayed
// in reverse by an abort, or by any later process when the run died inside.
// In a company on a PostgreSQL server it is one transaction of the
// company's session instead, which the server rolls back whole when the run
// dies: no journal is kept there.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/storage_table.h"

namespace storage::journal {

// Whether row changes are journaled now (a run transaction is open and no
// discrete transaction is).
bool journaling();

// Journaled row changes: each journal entry is on disk before its change
// commits; the changes of one file go into one SQLite write transaction that
// stays open until the commit or the next flush, and the row stays locked
// until commit or abort.
int insert(TableFile& table, const std::string& record, std::int64_t& seq);
int update(TableFile& table, std::int64_t seq, const std::string& record);
int erase(TableFile& table, std::int64_t seq);

// Commits the run's open SQLite transactions (their entries are on disk)
// and ends its read transactions: before any wait, and before this process
// writes outside them. The run
// transaction stays open, its rows locked. 0, or the failure, which also
// fails the run transaction.
int flush();
// Before this process changes the table outside the journal (a discrete
// change inside the run transaction): with no write transaction of the run
// open, only the table's own read transaction is ended, so the change
// commits at once and the next read of the table sees it, while the other
// files' shared reads go on; otherwise as flush. A null table (a server's)
// is flushed.
int flush_for_change(TableFile* table);

// Before a read with lock inside the run transaction: the row is read to be
// changed, so the file's SQLite write transaction is begun before the search
// (when no other process is writing the file: never waited for) and no other
// process can change the row between the search and the lock. true when the
// file is so held.
bool hold_for_locked_read(TableFile& table);

// Before a read with lock inside a held discrete change (begun by
// dbi_discrete_held_beginx in a run transaction that has written nothing):
// the file's SQLite write transaction is begun (when no other process is
// writing the file) and holds the change's statements until the discrete
// commit, or until a wait or a change of another file commits it before.
// true when the file is so held.
bool hold_for_discrete_change(TableFile& table);
// A row a held discrete change has rewritten or erased stays locked until
// that change's files commit, whatever its handle does meanwhile. true when
// the handle's own lock must stay for that (the change could not take a
// hold of its own); false when the handle may let go.
bool keep_changed_row_locked(TableFile& table, std::int64_t seq, int holder);

// Before a plain read inside the run transaction: the file's plain reads
// share one SQLite read transaction (one snapshot, its locks taken once)
// until the commit or the next flush, a change of the file or a read with
// lock that must see the rows as they stand now. Another process's change
// committed meanwhile is read after that point, as if read a moment earlier.
void share_reads(TableFile& table);

// A row lock taken by a read inside the transaction: released at its end
// (if the handle has not let go before).
void note_lock(const TableView& view, std::int64_t seq, int holder);

// Marks the open transaction (if any) as unable to commit.
void fail(const std::string& why);

// Rolls back the transactions of runs that died, before this process reads
// under a lock what they changed; waits (bounded) while another process is
// rolling one back. 0, or a negative status when one cannot be rolled back.
int settle_dead();
// The same once per master data directory and process, before its first read.
int settle_dead_once();

// In a forked child: the parent's transaction and journal are not the child's.
void forget_inherited();

// The journal directory of the master data directory.
std::string directory();

}  // namespace storage::journal
