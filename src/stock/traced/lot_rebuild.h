// Removing lot details that no queue record uses any more: the used rows
// are collected from each queue table into a work table ("lot%05.5d.t" in
// the directory of "WORKDD"), then every other lot row is deleted.
#pragma once

namespace lot_work {
constexpr int open = 0;  // created on first use, opened once
constexpr int drop = 1;  // closed and dropped
}  // namespace lot_work

// The work table's handle after the operation (-1 when not open).
int LotWorkTable(int operation);

// Every queue record of the queue table (its handle) whose item and lot have
// a lot row puts that row into the work table, once. -1, or 0 when a table
// could not be read or the work table written (the rebuild must not run).
int CollectUsedLots(int queue_handle);

// Deletes the lot rows that are not in the work table, all in one
// transaction, so that an interruption loses nothing; then drops the work
// table. -1 done, 0 when nothing was changed.
int RebuildLotTable();
