// The postings that complete an order line's commitments raised in
// conversion mode: history rows of what the line has already fulfilled,
// and the remainder the coding lines' shares left over.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

// The history rows of the fulfilled parts: the currency one (currency table
// kept), the gross one (gross table kept and something invoiced).
void post_conversion_fulfilment(double currency_part, double gross_part, const pohead_rec* header,
                                const podet_rec* line, const char* commitment_key,
                                const prco_key_fields* currency_project, const prco_key_fields* gross_project,
                                const char* reference);
// One history row in the currency or gross table after the commitment row
// of the key, with the project history row and summaries when the coding
// line has a project.
void post_conversion_history_row(double part, const char* commitment_key, const prco_key_fields* project,
                                 const pohead_rec* header, const podet_rec* line, const char* period,
                                 const char* period_key, int decimals, const char* reference);
void post_conversion_history_row_gross(double part, const char* commitment_key, const prco_key_fields* project,
                                       const pohead_rec* header, const podet_rec* line, const char* period,
                                       const char* period_key, int decimals, const char* reference);
// Adds the remainders above 0 to the value of the commitment row of the key
// (and of its project commitment), in the currency and gross tables.
void post_conversion_remainder(double currency_amount, double gross_amount, currency_conversion* conversion,
                               int decimals, const char* commitment_key, const prco_key_fields* currency_project,
                               const prco_key_fields* gross_project);
// Key 1 of the history row after the key: its first 37 characters and its
// history sequence + 1, into row.
void next_history_key_after(const char* commitment_key, nlcohis_rec* row);
// Keys 2 to 4 of a new history row from its key 1 and the commitment row's
// keys 3 and 4.
void history_row_keys(const char* key3, const char* key4, nlcohis_rec* row);
// The key fields with the sequence + 1.
void next_project_key_fields(prco_key_fields* out, prco_key_fields fields);
// Keys 2 to 4 of a project history row from its key 1, key 4 holding the
// line number "%04d" and the reference.
void project_history_keys(prco_rec* row, const char* reference);
