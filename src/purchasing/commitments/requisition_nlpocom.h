// The requisition commitments of the older form (nlpocom.m): one row per
// coding line of each product and service line.
#pragma once

#include "src/purchasing/coding/ponlcode_table.h"

// With the vote ledger installed each row has a copy, under the vote code of
// its nominal code, in the vote ledger's nlpocom.m (vote_handle, -1 none).

// Writes the rows of every product and service line of the requisition
// (header of 595 bytes) into nlpocom.m of the requisition's company (with
// "POPLMULTI" "YES") or of the nominal directory, amounts negated when sign is 0,
// and stamps the header. One posting document: 1, or 0 when it was rolled
// back whole or a table of it could not be opened (the system log says
// why).
[[nodiscard]] int commit_requisition_nlpocom(char* requisition_header, int sign, const char* stamp);
// The rows of one requisition line's coding lines. 1.
int commit_requisition_line_nlpocom(const char* requisition_header, const char* requisition_line, int coding_handle,
                                    int nlpocom_handle, int sign, int vote_handle);
// One row of a coding line, numbered with the first sequence from 1 not yet
// in the table for its code, requisition and line. 1.
int write_nlpocom_row(const char* requisition_header, const char* requisition_line, int nlpocom_handle, int sign,
                      const ponlcode_rec* coding, int vote_handle);
