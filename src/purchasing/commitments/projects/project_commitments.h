// The project commitment rows of a coding line: its project link, the next
// key, the other keys and the descriptive fields of a new row.
#pragma once

#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/po_line_coding_table.h"

// The coding line's project link (ponlext.m by the coding key, no lock) into
// link; 1 when it exists and names both a project and an expense code.
int coding_line_project(const ponlcode_rec* coding, ponlext_rec* link);

// Key 1 of a new row for the coding line into the currency row (selector
// 'C') or the gross row ('G'): project and expense of the link, the period
// key, kind '1' for posting kind 'R' else '2', the coding line's document
// and line, and the sequence after the last row of the same project,
// expense, document and line (1 when there is none).
void next_project_commitment_key(char posting_kind, const ponlcode_rec* coding, const ponlext_rec* link,
                                 prco_rec* currency_row, const char* period_key, prco_rec* gross_row, char selector);

// Keys 2 to 4 of a row whose key 1 is set. The requisition link is the order
// line's podetc.m row (requisition number at 15, line at 25), null for a
// requisition line. The tagged header is not used.
void set_project_commitment_keys(prco_rec* row, const ponlext_rec* link, const char* tagged_line,
                                 const char* requisition_link, const char* period_key, const char* tagged_header);
void set_project_commitment_keys_gross(prco_rec* row, const ponlext_rec* link, const char* tagged_line,
                                       const char* requisition_link, const char* period_key,
                                       const char* tagged_header);

// The descriptive fields of a new row: type by posting type (1 "C", 2 "G",
// 3 "A", else "R"), nominal code, source "PO", today, period and year of the
// YYPP period text (a raised row's year moved by the header's year-shift
// flag without DA0585), description, currency and rate of the documents.
void init_project_commitment(int posting_type, const char* tagged_header, const char* tagged_line,
                             const ponlcode_rec* coding, prco_rec* row, const char* period);
void init_project_commitment_gross(int posting_type, const char* tagged_header, const char* tagged_line,
                                   const ponlcode_rec* coding, prco_rec* row, const char* period);
