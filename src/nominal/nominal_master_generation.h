// Creation of a nominal master row from its cost centre and account, and of
// the rows of its summary codes that have none yet.
#pragma once

// Writes the master row (nlmast.m in the directory) of the code, built from
// the cost-centre row (nlcost_rec; read only when the cost-centre length is
// above 0) and the account row (nlacc_rec; all zero bytes for a code without
// an account part), then walks up the code's summary codes (cut back by
// whole segments of the structure): each that has no row gets one from its
// own cost-centre and account rows; the walk stops at the first that exists
// or at the first segment. With "NLAUDTRAIL" "YES" (any case) each row
// written also gets an audit row of type "c" in nlamast.m. The rows stand
// together: a row that cannot be written (but for one another user wrote
// first) or read leaves none of them. Nothing is shown; the status code
// holds the outcome of the last table operation.
void nl_generate_master(const char* code, const char* directory, const void* cost_centre_row,
                        const void* account_row, int cost_centre_length, int account_length,
                        const int segment_lengths[5]);
