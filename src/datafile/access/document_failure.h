// A step of the document in hand that could not be done: the run's open
// transaction is marked failed with the reason, so that the document's
// commit rolls it back whole and nothing of it is stored half.
//
// A read that finds no row (none of that key, or none further in that
// direction) has an answer; any other negative status - a row another user
// holds, a table that failed - is not an answer, and is never taken for "no
// row". A change that fails is never passed over: what it belongs to must
// not stand without it.
#pragma once

#include <string>


// Marks the document failed (the first reason is kept); false, for the
// caller to return.
bool document_failed(const std::string& why);

// The status of a read that only places the table before a run of rows (a
// row of that key, or none, both place it): false, the document failed
// ("<what> could not be read"), when the read itself failed.
bool document_placed(int status, const std::string& what);

// A read's status that is neither a row nor "no row" (dbstatus::no_row).
bool read_failed(int status);

// The status of a file-number routine's call (1 done, 0 failed with the
// detail in the status code) as the status of the handle calls.
int file_status(int done);

// Whether the change of a row (the status of AWrite, ARewrite, AErase,
// dbi_write ... or file_status of FileWrite ...) was made. One that failed
// marks the run's open transaction failed, naming what was changed and why,
// so that the document it belongs to is rolled back rather than committed
// without it; with no transaction open it is written to the run's log. The
// status code keeps the change's status.
bool row_changed(int status, const char* what);
// The same for a read that the document depends on: false (and the open
// transaction marked failed, or the run's log told) when it failed rather
// than found a row or none.
bool row_read(int status, const char* what);
