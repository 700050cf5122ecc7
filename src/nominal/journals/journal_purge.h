// Purging finished nominal journals and the analysis rows they leave.
#pragma once

// Deletes from the journal table on the handle every journal page whose hold
// indicator is "A" (abandoned) or "D" (deleted), or whose expiry date is set
// and falls on or before the cutoff day, with its extension rows and the
// journal's analysis rows, each journal in one transaction (on the server,
// pages without extension rows: the whole purge in one); then closes the
// handle. The cutoff date text only names the cutoff in messages. Returns
// the number of pages deleted; a storage failure ends the run
// ("lock_encountered", "integrity_violation" or "unknown_error").
int nl_purge_journals(int journal_handle, long cutoff_day, const char* cutoff_date);
// Removes the nominal analysis rows of one journal (all its pages).
void nl_delete_journal_analysis(const char* journal);
// Removes the nominal analysis rows whose journal has no page left in the
// journal table.
void nl_delete_orphan_analysis();
