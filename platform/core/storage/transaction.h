// The run's transaction. On a company database it is one SQLite write
// transaction: the document's changes are made in it and committed together
// (on disk before the commit answers), or rolled back together; a process
// that dies inside it leaves nothing of it. No SQLite transaction is held
// while the process waits: before any wait (a row another process holds, an
// operator, a child program) the document's transaction is rolled back, its
// changes kept in memory, and they are made again, in order, by its next
// read or change or by its commit. Its rows stay locked meanwhile (the
// process's locks, gone when it dies), so nobody else changes them.
//
// Discrete changes (counters, the audit trail, run marks) stand whatever
// becomes of the document: outside a document they commit at once; inside
// one they are made in its transaction and, when the document is rolled
// back (at a wait, or for good), made again on their own and committed.
//
// In a company on a PostgreSQL server it is one transaction of the
// company's session instead, which the server rolls back whole when the
// run dies, and which is held across waits (its rows are locked by the
// server, and no lock of the server is a whole database's).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/stored_table.h"

namespace storage::transaction {

// Whether a run transaction is open; whether row changes belong to its
// document now (no discrete change is being made).
bool is_open();
bool in_document();

// Before a read of a table: a document rolled back at a wait is made again
// first (it reads its own changes); inside the run transaction its plain
// reads share one snapshot, and a read with lock reads the rows as they
// stand now. 0 or the failure (the run transaction then failed).
int before_read(StoredTable& table, bool with_lock);
// A row read with lock inside the run transaction stays locked until its end.
void note_lock(const TableView& view, std::int64_t seq, int holder);

// Row changes: inside the run transaction made in its SQLite transaction
// and kept for making again after a wait, the row locked until its end (a
// discrete change's until the change is committed); outside one committed
// at once. The statuses of StoredTable; a failure of the database also
// fails the run transaction.
int insert(StoredTable& table, const std::string& record, std::int64_t& seq);
int update(StoredTable& table, std::int64_t seq, const std::string& record);
int erase(StoredTable& table, std::int64_t seq);
// A rewrite that leaves a row held as it stands: no statement, nothing to
// make again after a wait, but otherwise a change as the others (the row
// kept locked to the end of the run's transaction, the table's changes
// counted).
int unchanged(StoredTable& table, std::int64_t seq);

// Before any wait: nothing of the database is held while the process
// waits (the document rolled back and kept, discrete changes committed).
// 0, or the failure of committing discrete changes.
int before_wait();
// Before a change of the catalog (a table made, dropped, renamed, cleared
// down), which commits in a transaction of its own: the document is rolled
// back and kept as for a wait.
int before_catalog_change();
// A row another process holds, refused (-8): the next wait watches it.
void note_refused(const StoredTable& table, std::int64_t seq);
// Waits up to ms milliseconds for the row last refused to be free, without
// taking it: true once it is (or none is known), false at the bound, the
// row then still the one refused.
bool wait_for_refused(long long ms);

// Marks the open transaction (if any) as unable to commit.
void fail(const std::string& why);
const std::string& failure();

// In a forked child: the parent's transaction is not the child's.
void forget_inherited();

}  // namespace storage::transaction
