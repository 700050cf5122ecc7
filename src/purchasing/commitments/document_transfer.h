// Whether a document already has commitments, and moving a document's
// commitment rows from another company's table into its own company's.
#pragma once

#include "src/purchasing/po_header_table.h"

// Moves every row of the tagged document (requisition by key 4, order by
// key 2) with its extension from the source table into the target table: a
// row leaves the source only once it is written to the target (a row the
// target refuses stays, logged).
void copy_document_commitments(const char* tagged_header, int target, int source);
// Moves the order's rows from the company's table into the order's own
// company's: 1; 0 (after "ord_in_nlcom_file") when the order already has
// rows there.
[[nodiscard]] int fetch_order_commitments(const pohead_rec* header, const char* company);
// The same for a requisition (header of 595 bytes).
[[nodiscard]] int fetch_requisition_commitments(const char* requisition_header, const char* company);
// 1, after "req_in_nlcom_file", when the requisition has rows of its own in
// the table the settings keep (the currency table, else the gross one).
int requisition_in_commitments(const char* requisition_header);
