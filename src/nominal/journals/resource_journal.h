// A nominal journal's lines with resource details (rljx.m) passed on to the
// resource ledger, and the keeping of those details.
#pragma once

#include <string>

// The key of a line's resource details (18 characters and an end byte into
// key): the journal number in 10, "/" and the page in 3 digits (four blanks
// on page 0), the journal-wide line number in 4 digits.
void rl_posting_key(const char* journal, int page, int line, char* key);

// The journal-wide line number of a page's slot: page x 30 + slot, on SQL
// tables page x 10 + slot + 1.
int rl_journal_line_number(int page, int slot);

// The period ("YYPP") a posting is made in: the current project period
// ("PRPERIOD") for an empty text or a period that starts before it (by the
// financial calendar "FINPERCAL"), else the text itself; empty when either
// start cannot be found. The answer for the text given last is kept.
std::string rl_posting_period(const char* period);

// Writes a resource posting line per journal line with resource details (a
// project or expense code, not deleted) into "rlp<n>.t" of the work
// directory and posts the file. -1 when there was nothing to post (no file
// is left; no details table) or the posting succeeded, 0 when it failed (a
// details table that is there but cannot be opened too). Reads the journal
// only; its pages stay locked for the caller.
int rl_journal_postings(const char* journal, const char* work_directory, int journal_handle);

// Deletes the resource details of the page's line, or with line 0 of every
// line of the page (key: the page row's first 14 characters and its page
// number). 1 done (or nothing to delete), 0 when a delete failed.
int rl_postings_delete(const char* page_key, int page, int line);
