// The spool queue of report spools: a report's spool file, once closed, is
// listed in the queue table of the spool directory ("spoolq.m", or
// "spool.q" when the framework runs multi-company) with its paper type and
// title, released for printing. There is no queue manager process: the row
// is the job. The row layout is in docs/printing.md.
#pragma once

#include <cstdio>
#include <string>

// The name (without directory) of the run's spool file number n; "" when
// there is none.
std::string sp_getname(int number);

// Closes the spool file number n (spoolcl) and lists it in the queue. 0, or
// a negative status (the file closed or not, the row not written).
int sp_close(std::FILE* spool, int number, const char* paper, const char* title);

// Takes the spool of that name off the queue and deletes its file: the row
// is read and locked, erased and unlocked, then the file the row names is
// deleted, only when that is a plain name of the spool directory (no "/",
// not "." or ".."). 0, or a negative status (-1 for a name refused).
int spool_discard(const char* name);
