// The sales-ledger cash posting run: one batch of cash receipts keyed into
// slcash.m (or refunds in slrefd.m) posted as items of the customers'
// accounts, the items they pay settled, and the nominal ledger and cash
// book posted.
#pragma once

// Posts the receipts of the batch (its first six characters) in one
// transaction; type "R" posts the batch's refunds (slrefd.m) the other
// way. The settings this run does not post (refund cheques and payment
// orders among them) are refused before anything is written, with a
// message; so is a nominal
// posting whose bank account ("SLNLBANK" and the batch's bank code) is not
// on the nominal ledger. handle: an open slcash.m, or -1 to open it; a
// handle makes the run unattended (no key is waited for, no message at the
// end). At the end "SLCSHPOST" (refunds "SLREFPOST") is "YES" and the
// totals go to the system
// log; the nominal lines are posted after the batch's transaction has
// committed.
void sl_cash_posting(const char* batch, const char* type, int handle);
