// Writing off what is outstanding of an order line's gross commitments, and
// taking the received-not-invoiced rows back out of the gross tables.
#pragma once

#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

// Each coding line's gross commitment loses its outstanding values and gets
// an "X" history row under the reference; its project commitment follows.
// One posting document: true when it stands, false when it was rolled back
// whole (a row that could not be read, rewritten or written; a row held by
// another user past the run's wait), as the system log then says.
bool close_order_line_gross_commitments(const char* reference, const pohead_rec* header, const podet_rec* line,
                                        const char* requisition_link);
// The "X" row of one coding line, all amounts 0, fulfilled; its key 1 into
// key_out (44 bytes). False, the posting failed and the system log told,
// when the row could not be written.
bool write_close_history_row(const char* reference, char* key_out, const char* period, const ponlcode_rec* coding,
                             const char* tagged_line, const char* tagged_header, const char* requisition_link);
// Every "R" row of nlcohisg.m (and with projects of prcog.m) gives its
// amount back to the commitment it reduced and is deleted: one posting
// document, true when it stands.
bool reverse_received_gross_rows();
void reverse_received_row(nlcohis_rec row);
void reverse_received_project_row(prco_rec row);
