// The cash-book batch posting: a cash-book batch file posted into the
// cash-book transactions and the balances of its banks.
#pragma once

// Posts every line of the file: a transaction
// numbered per bank and the line added to the bank's balances, both in one
// transaction. A line whose bank is missing, or whose transaction cannot be
// written, is logged ("syserror" on "sys_form") and skipped; the run then
// ends with "see_syslog" and -1. A line whose period has no date
// ("no_per_date") or a missing " EMUDETAIL" line ("emu_line_missing") stops
// the run: the file then keeps only the lines not yet posted. Otherwise
// "CBCSHPOST" becomes "YES" and the file is deleted. 0 when every line was
// posted; -1 also when the file is missing or the bank table cannot be
// opened (nothing posted).
int cb_batch_posting(const char* file_name);
