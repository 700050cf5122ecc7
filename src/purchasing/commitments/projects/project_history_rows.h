// The project history row that follows a commitment history row, and the
// project commitment's outstanding value brought into line with it.
#pragma once

#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/po_line_coding_table.h"

// Writes the project history row of the commitment history row of the key
// (selector "C" prco.m from nlcohis.m, "G" prcog.m from nlcohisg.m) with the
// history type, then settles the project commitment's outstanding value: the
// gross one loses the row's size; the currency one takes the invoiced ("A")
// or received ("G") amount of the line when it is the larger. A history row
// that cannot be read back writes nothing.
void post_project_history_row(const ponlcode_rec* coding, const ponlext_rec* link, const char* period_key,
                              const char* history_key, const char* tagged_line, const char* tagged_header,
                              const char* requisition_link, const char* selector, const char* history_type,
                              const char* by_quantity);
// The project commitment of the key fields (sequence 1): "C" outstanding =
// value - amount, the change to the BOM link (DA0552) and the summaries; any
// other selector: outstanding less the sizes of value and base value.
void adjust_project_outstanding(prco_key_fields fields, double value, double base_value, double amount,
                                const char* selector);
// The sums of the "A" and "G" rows of the project commitment in prco.m.
void project_invoiced_and_received(prco_key_fields fields, double* invoiced, double* received);
// 1 when the requisition of the order (its first location cross reference)
// has status "c" in its extension.
int requisition_closed(const char* order_number);
