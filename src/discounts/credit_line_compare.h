// The comparison window of a credit line entered against an order line: the
// credited line's figures ("old") beside the credit's ("new"); the analysis
// codes, list price and discount of the credit may be changed, F8 works its
// price, value and tax out again and F9 accepts it.
#pragma once

#include "src/orderlines/line_steps/line_transaction.h"

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;

// The next step of line entry: 7 after F1 (the line is entered again from
// step 7, exactly as before the window), -99 after F9 (the line is stored
// and done), 1 when the line cannot be read. A credit whose analysis codes,
// list price and discount all equal the credited line's asks
// "cr_all_fields_match" before it is accepted.
//
// A caller whose transaction holds the stored line gives the two turns of
// it, so that none stands while the window waits: release, once the
// figures are read, ends it (nothing of the comparison stays on file); on
// F9, store_again begins it and stores the line once more as the caller
// stored it (false when that failed: the window's result is then 7, as
// after F1), and the accepted credit is stored in it.
using credit_compare_turns = row_store_turns;
int credit_line_compare(order_ctx* order, line_ctx* line, stock_context* stock,
                        const credit_compare_turns* turns = nullptr);

// Changes the sign of the line's ordered and despatched quantities in both
// units; the line.
opdet_rec* line_negate_amounts(opdet_rec* line);

// F2 on analysis field 1 to 3: the transaction-code look-up of that code.
void credit_analysis_lookup(order_ctx* order, line_ctx* line, int field);
// 0 when the three analysis codes are valid, else 1 (entry starts again at
// the first field; the check's pop-up says why).
int credit_analysis_check(order_ctx* order, line_ctx* line);
// -1 when the discount text is valid (empty, the special-price or
// free-of-charge mark, or a percentage up to 100 at the price decimals,
// with or without "%"), the percentage then taken into the line's net
// prices; 0 after "discount_invalid".
int credit_discount_check(order_ctx* order, line_ctx* line);
// The discount text from the line's prices and discount percentage.
void credit_discount_text(order_ctx* order, line_ctx* line);
