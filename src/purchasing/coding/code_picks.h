// The choice of look-ups for the nominal code of a purchase line: posting
// codes, short codes and, with budget commitments, budget availability.
#pragma once

#include "src/purchasing/coding/coding_row_nodes.h"

// One code field (17 bytes, in and out): the chosen look-up's choice
// replaces the code after F9. The got key is 0 on return.
void po_posting_code_pick(char* code);
// The same for row (from 1) of the coding screen's page from page_start:
// the posting-code look-up lets the operator tag up to the page's remaining
// rows, the tagged codes going into that row and the following ones in the
// order tagged; short codes and budgets fill that row alone.
void po_nl_rows_pick(po_nl_row* page_start, int row);
