// Landed costs of purchase receipts: up to four (or ten) cost elements beside
// the price of the goods, each a fixed amount or a percentage of a base,
// each posted to a pair of nominal accounts when the receipt's stock
// movement is posted.
#pragma once

#include "src/mrp/landed_costs/landed_cost_rows.h"

struct stnlmov_rec;

// The process-wide context that the receipt posting reads.
lc_context_rec* lc_context();

// 1 "ESTIMATED", 2 "ACTUAL", 0 anything else.
int lc_cost_basis(const char* text);
// With a basis of 1 or 2, whether the receipt record of the key is on the
// caller's table; false without reading for any other basis.
bool lc_record_exists(const char* basis, const char* key, int handle);
// Reads the definition row of the context's definition key into the
// context: -1 found, 0 not (the amounts then stay). Mode "CALC" works the
// four amounts, "READ" lets the operator key them (lc_actual_entry).
int lc_calculate(int definition_handle, lc_context_rec* context, double goods_value, const char* mode);
// The actual-cost form: the elements with a first account are offered; F9
// takes the amounts keyed (the others become 0), F1 keeps them.
void lc_actual_entry(lc_context_rec* context);

// Writes the receipt record of the four (or ten) amounts through the
// caller's handle when the context is active: the write's status, 0 when
// nothing was to be written. The caller's record is read at its offsets 0,
// 372, 383 and 394 (ten characters each).
int lc_receipt_write(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                     const char* stock_key, const char* text4, const char* text5, double goods_value,
                     const char* number_text, const lc_context_rec* context);
int lc_receipt_write10(int handle, const char* text1, const char* text2, const char* text3, const char* record,
                       const char* stock_key, const char* text4, const char* text5, double goods_value,
                       double second_number, const lc_context_rec* context);

// What the receipt's own stock value leaves to the landed costs: the sum of
// the four (or ten) amounts, each rounded to the context's decimals.
double lc_costs_total(const lc_context_rec* context);
// Posts each non-zero amount of the shared context twice from the
// stock-to-nominal record: the amount on the element's first account, its
// negation on the second; as a project row with project posting, a
// transaction row with DA0403 or DA0501, else the record itself through the
// handle. The four-element form does nothing while the context is inactive.
// 0 when every row was written, else the first failing write's status.
int lc_post_costs(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part);
int lc_post_costs10(int stnl_handle, stnlmov_rec record, char letter, const char* reference_part);
