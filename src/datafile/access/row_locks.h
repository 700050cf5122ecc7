// Reading one row by its primary key under lock or for a look-up, with the
// shared reactions to a locked, missing or blank-keyed row.
#pragma once

// Wait modes of FileLockRow.
namespace lockwait {
constexpr int give_up = 0;    // return at once with -8
constexpr int ask = 1;        // F1 abandon, F9 retry
constexpr int retry = 2;      // show the message and retry
constexpr int unattended = 4; // log, retry at once, then every 10 seconds
constexpr int bounded = 5;    // retry a bounded while (LockWait), asking nothing, then -8 with the
                              // open transaction marked failed: for rows read inside a transaction
}  // namespace lockwait

// Missing-row modes: 1 show "file_row_missing_die" and end the run, -1 show
// "file_row_missing", anything else nothing.

// Reads the row by exact primary key with lock, reacting to a lock held by
// another user per the wait mode; while the run transaction is open the
// modes that would ask the operator wait as "bounded" instead. With an extension record the row is read
// with its extension tables (FileReadx): those selected before the call, on
// every try. A table in row-key mode read without a key takes key 1 from the
// extension record. 1 when the row was read and locked, else 0 with the
// status code (-8 when the caller gave up, -2 when missing).
int FileLockRow(int file, int instance, const char* key, void* record, void* extension_record,
                int wait_mode, int missing_mode);
// Looks the row up on instance 1 without lock, with its selected extension
// tables when an extension record is given (the key as for FileLockRow). A
// blank key succeeds without a read with blank mode -1, else fails with
// status -1 (and the pop-up "file_row_key_blank" under missing-row mode -1).
int FileGetRow(int file, int key_no, const char* key, void* record, void* extension_record,
               int missing_mode, int blank_mode);
// Pops up the message naming the table and key text; type 1 offers F1 and
// F9, other types the "press_label" line. 1 when the caller should retry
// (F9 for type 1; always for type 2). Keeps the status and got-key values.
int FileRowMessage(int file, const char* key_text, const char* message_key, int type);
// Pops up that a routine was called for a file it does not know; blanks the
// output text; the key pressed.
int FileNotDefined(const char* routine, int number, char* output);
// Copies (and puts back) the extension-table selection of a table; the copy
// is null for a table without extension tables.
void SaveSelected(int file, void** saved);
void RestoreSelected(int file, void* saved);
