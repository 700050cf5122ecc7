// Which purchase commitment tables the settings keep.
#pragma once

// The currency table nlcohis.m: always without DA0585, else with
// "NLCOMMCURR" "YES".
bool currency_commitments_kept();
// The gross table nlcohisg.m: with DA0585 and "NLCOMMGRS" "YES".
bool gross_commitments_kept();
// Invoice commitments are held back for the deferred invoice posting: with
// DA0585 while "POPLPOST" is not "DIRECT".
bool invoice_postings_deferred();
// Every commitment table the settings keep has an open handle (-1 one that
// is not open): the currency and gross tables, and the vote ledger's when
// the vote ledger is installed.
bool kept_commitment_tables_open(int currency, int vote_ledger, int gross);
// The table one posting writes to and the vote ledger's copy of it, when
// the vote ledger is installed, are open; false, the posting document failed
// ("<what> could not be opened"), when one is not.
bool posting_tables_open(int table, int vote_ledger, const char* what);
