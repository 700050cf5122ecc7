// The nominal posting routine: posts one nominal posting file, the text
// file (or registry list of the same name) through which every ledger hands
// its postings to the nominal ledger.
#pragma once

// Posts the file: every line is read, checked and collected first, the
// batch is balanced (a difference within "NLROUNDTOL" goes to "NLROUNDACC"),
// then each posting becomes a transaction of nltran.m and is added to the
// balances of every level of its code and account. 0 when posted, -1 when
// not: nothing of the file is posted (a file that fails in its reading
// phase becomes a held journal when its header asks for one). The file is
// deleted at the end. With "NLMULTI" "YES" the lines of other companies get
// their inter-company balancing lines first, and a failure deletes the
// inter-company rows of the journal (journal_number, "" for none). Option
// "V" takes the settings of the vote-ledger company and posts there; any
// other option (callers pass "") the current company's.
int nl_posting_routine(const char* file_name, const char* journal_number, const char* option);
// nl_posting_routine with an empty option: the entry of the ledger runs.
int nl_post_batch(const char* file_name, const char* journal_number);
// The vote ledger's form of the routine, which the vote-ledger posting
// routine calls: balances always row by row, no transaction numbers, a
// posting kept unless its base amount is nothing, and the year indicators
// "P" (an earlier period of the year) and "L" (last year) posted to their
// balances. With option "V" those two also go to the vote ledger's period
// table ("nlprAt" in "VLFILESDD"), "L" to that table only, and the
// balance-report flags are reset in the vote ledger's own system keys.
int nl_vote_posting_routine(const char* file_name, const char* journal_number, const char* option);
