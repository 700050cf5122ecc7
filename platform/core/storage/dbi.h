// Table calls: handles, keyed reads, writes, row locks, creation and drop,
// transactions, clear-down, filters and close watchers. Every call leaves its
// status in *Geterrcode(): 0 or more success, -2 missing, -3 duplicate,
// -4 end of file, -6 table held, -8 row locked by another user, -1 a bad
// call, -9 the storage failed (damaged pages, an I/O error, a database or
// table that is not ours, a missing lock file). -9 is never "no row": the
// run's first such failure is kept (dbi_storage_failure) and the open
// transaction can no longer commit. A call on the number a failed open
// answered keeps that failure (-9, -6) with its text; on any other number
// that is no open handle it answers -1, never "missing" or "end of file".
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// Opening and closing. Modes: 0 read, 1 update, 2 update and read.
int dbi_open(const char* path, int mode, int flag1, int flag2);
// Opens a table the dictionary describes; with no path, the dictionary's.
int dbi_genopen(const char* path, const char* table_name, int mode, int described, int flag);
int dbi_close(int handle, int flag);  // handle -1 closes every open handle

// c-form opens: the handle goes into *slot, which reads -1 once the handle
// closes. The "r" forms and the "cd" forms open the same way.
int copen(const char* path, int mode, int* slot);
int copenr(const char* path, int mode, int* slot);
int cdopen(const char* path, int mode, int* slot);
int cdopenr(const char* path, int mode, int* slot);
int cgopen(const char* path, const char* table_name, int mode, int* slot);
int cgopenr(const char* path, const char* table_name, int mode, int* slot);

// Close watchers: run (status code kept) whenever the handle closes.
using CloseWatcher = int (*)(int* variable);  // sets *variable to -1, returns 0
using CloseRoutine = int (*)(int handle);
int onclose(int handle, CloseWatcher watcher, int* variable, int flag);  // 1 done, 0 bad handle
int onclose_file(CloseRoutine routine, int handle, int flag);

// Reads: modes 1 exact (D), 2 next (N), 3 previous (P), 4 first (F), 5 last
// (L); keys count from 1. The key buffer (at most 120 characters) receives
// the key found in every mode but 1. A null row only positions. Copies
// min(length, record length) bytes; a length above the record length is -1.
[[nodiscard]] int dbi_read(int handle, int mode, char* key, int keyno, int lock, void* row, int length);
[[nodiscard]] int dbi_read(int handle, int mode, const char* key, int keyno, int lock, void* row, int length);
[[nodiscard]] int dbi_read(int handle, int mode, std::nullptr_t, int keyno, int lock, void* row, int length);

// Writes: a shorter row is padded with zeros, a longer one refused (-1).
[[nodiscard]] int dbi_write(int handle, const void* row, int length, int flag);
[[nodiscard]] int dbi_rewrt(int handle, const void* row, int length, int flag);  // the current row
[[nodiscard]] int dbi_erase(int handle, int flag);                               // the current row
int dbi_unlock(int handle, int flag);  // the handle's row locks
int dbi_scroll(int handle, int on);    // sequential-read bracket; nothing to do here
long dbi_nrecords(int handle);

// Creation. Key pairs of offset and length; key 1 unique, the others allow
// duplicates (kept in insertion order). The variadic forms keep the call
// shape (..., offset, length, ..., 0, 0).
struct KeyPair {
  int offset;
  int length;
  bool unique;
};
[[nodiscard]] int dbi_create_keys(const char* path, int create_flag, int record_length, int replace, int force,
                    const std::vector<KeyPair>& keys);
[[nodiscard]] int dbi_gencreate_keys(const char* path, const char* table_name, int described, int record_length,
                       int replace, int force, const std::vector<KeyPair>& keys);
std::vector<KeyPair> key_pairs_from_list(std::initializer_list<int> offsets_and_lengths);

template <class... Ints>
  requires(std::is_integral_v<Ints> && ...)
[[nodiscard]] int dbi_create(const char* path, int create_flag, int record_length, int replace, int force,
               Ints... offsets_and_lengths) {
  return dbi_create_keys(path, create_flag, record_length, replace, force,
                         key_pairs_from_list({static_cast<int>(offsets_and_lengths)...}));
}
template <class... Ints>
  requires(std::is_integral_v<Ints> && ...)
[[nodiscard]] int dbi_gencreate(const char* path, const char* table_name, int described, int record_length,
                  int replace, int force, Ints... offsets_and_lengths) {
  return dbi_gencreate_keys(path, table_name, described, record_length, replace, force,
                            key_pairs_from_list({static_cast<int>(offsets_and_lengths)...}));
}
// A temporary work table with its key at offset 0; the handle, opened for
// update. The process's own: no other process sees it.
int wk_create(int record_length, int key_length, int flag);
int wk_remove(int handle);  // closes and drops a work table
int dbi_drop(const char* path, int flag1, int flag2);  // 0, -2 missing, -6 in use
// Gives a table another path in the same company database: 0, -2 missing,
// -3 the new path is taken, -6 in use, -1 another company's database.
int dbi_rename(const char* from, const char* to);
// Whether a table of the path exists (not opening it): 1, 0, or the
// failure (a database that cannot be read is not "no table").
int dbi_exists(const char* path);

// Transactions: a document is one transaction of the company's database,
// committed (on disk before the commit answers) or rolled back whole; rows
// changed inside stay locked until its end. A run that exits or dies with
// its transaction open leaves nothing of it (transaction.h).
[[nodiscard]] int dbi_beginx();
[[nodiscard]] int dbi_commitx();  // -1 and rolled back when the transaction has failed
int dbi_abortx();
bool dbi_in_transaction();  // whether the run transaction is open
// The routine called once the run transaction has ended, at the end of
// dbi_commitx (true when it committed, false when it rolled back) and of
// dbi_abortx (false), with the status code and the error text as they
// leave them. One for the run: registering another replaces it, null none.
// The roll-back of a transaction left open at exit calls none.
using dbi_transaction_end = void (*)(bool committed);
void dbi_on_transaction_end(dbi_transaction_end routine);
// Before any wait (an operator, a child program, a row another process
// holds): the run transaction stays open, but nothing of the database is
// held while the process waits; its document is made again after. 0, or
// the failure of committing its discrete changes.
int dbi_before_wait();
// A discrete change (a counter, the audit trail): it stands whatever
// becomes of the run transaction, which may roll back.
int dbi_discrete_beginx();
// The same, where its commit's failure matters to the caller.
int dbi_discrete_held_beginx();
// Ends a discrete change: 0, or the failure of its commit when it
// committed now (with no document change made yet in the run transaction;
// else it commits with the document, or on its own if that rolls back).
int dbi_discrete_commitx();
// Run locks: a name this process holds among the company's processes (a
// run that must be alone, a batch being worked) until it lets go or dies;
// shared or exclusive. Taken again by the same process, it is counted. 0,
// -6 held by another process, -9 the storage failed.
int dbi_run_lock(const char* name, int exclusive);
void dbi_run_unlock(const char* name);
// Whether another process holds the run lock, shared or exclusive (this
// process's own hold, if any, left as it is): 1, 0, or the failure.
int dbi_run_lock_others(const char* name);
// Whether this process holds the run lock: 1 or 0. A forked child holds
// none of its parent's.
int dbi_run_lock_held(const char* name);
// In a forked child that goes on with its parent's run as the parent ends
// (a run let go to the background): takes again every run lock the parent
// held, as it held them, waiting (bounded) while the parent still holds
// them. 0, or the status of the first not had.
int dbi_run_locks_take_over();
// Marks the open transaction as failed (a row that could not be had in
// time, a refused step): its commit then rolls it back. The reason, or null
// while the transaction may commit.
void dbi_failx(const char* why);
const char* dbi_failedx();
// The first failure of the company's database or one of its tables in this
// run (text naming it), or null when there was none.
const char* dbi_storage_failure();

// Clear-down: a new copy at new_path receives the rows kept; its end swaps
// it in under the table's name. The handle stays open on the new table.
int dbi_genbeginclrdwn(const char* path, const char* table_name, const char* new_path, int cd_flag,
                       int keep_flag);
int dbi_keepclrdwn(int handle, int flag);
int dbi_endclrdwn(int handle, int flag);

// Native filters on a described table's columns: 16 from (>=), 2 to (<=), 4 equal.
int dbi_deffltr(int handle, const char* column, int op, const char* value);
int dbi_clrfltr(int handle);

// 1 for a table on the company's PostgreSQL server, 0 for one of its database.
int DBIsTablefd(int handle);
// For a caller whose failed insert fails its whole transaction in any case:
// on the server, inserts into the handle's table inside the run transaction
// (outside a savepoint) may from now on be answered late, a unique key in
// use failing the transaction at its next exchange or its commit (-1)
// rather than answering -3 at once (docs/postgresql.md, "Transactions"),
// while the process has the table open. Nothing changes for a table of the
// company database (nor for a handle not open).
void dbi_late_inserts(int handle);
// Ansisql answers what a run set (default 0, on either store, so that a row's
// bytes are the same on both): the record kinds with a narrower SQL layout
// then store that layout in their rows.
int Ansisql();
void set_ansisql(int answer);
int ismasterdb();   // 0
// The statement calls take SQL texts whose names are columns of the table's
// dictionary definition and whose values are literals, parsed and never run
// as text (sql_condition.h); a text that is not sound answers -2. DBFilter
// sets a condition on the handle's reads on either store ("" clears it);
// the others run on the server only and answer -1 for the company database:
// DBCountRows the count, DBSumCol the sum (rounded to the decimals) of a
// number over the rows picked, DBUpdate (0, -8 a row held by another user,
// -3 a value that does not fit or a unique key taken) and DBDelete change
// the rows picked all together or not at all; an empty condition picks every
// row for a count or a sum and is refused for a change. DBDelete gives the
// number of rows it deleted where asked.
int DBFilter(int handle, const char* condition);
int DBSumCol(int handle, const char* condition, const char* column, double* sum, int decimals);
int DBUpdate(int handle, int flag, const char* assignments, const char* condition);
int DBDelete(int handle, const char* condition, long* deleted = nullptr);
int DBCountRows(int handle, const char* condition);
// A text as an SQL literal of those texts: at most width characters (all
// when width < 0) in quotes, a quote doubled. Lives until the next call.
const char* DBStringToSQL(const char* text, int width);
// A statement of the report language's reads (select_statements.h, which has
// its other calls): 0 and the statement, or -1 and none.
int DBAllocStmt(void** statement);
// The dictionary name of the handle's table; null (status -1) when the
// dictionary does not describe it.
const char* DBTableNamefd(int handle);

// The text of the last storage failure, for messages.
const char* dbi_error_text();
