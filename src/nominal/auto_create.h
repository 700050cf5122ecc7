// Whether a nominal code missing from the master may be created from its
// cost centre and account.
#pragma once

struct nlcost_rec;
struct nlacc_rec;

// 0 when it may: system key "NLAUTO" is "YES" and the code has a cost-centre
// part (else -1); the cost centre (the first cost_centre_length characters)
// and the account (account_length characters after the cost centre and its
// separator) are on file (else -2), both allow creation (else -3) and the
// user may use the cost centre (else -5) and the account (else -4). The rows
// read are left in the caller's buffers. The NL data directory is the
// caller's; the rows are read through the tables' own handles (instance 1).
int nl_auto_create_check(const char* code, int cost_centre_length, int account_length, nlcost_rec* cost_centre,
                         nlacc_rec* account, const char* directory);
