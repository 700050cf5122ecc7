// Small routines that several sections of an invoice document share.
#pragma once

#include "src/cyclor/rows/order_line.h"

struct invoice_run;
struct LinkedList;
struct vat_analysis_entry;

// Eleven cells of two one-character codes ("c\0c\0"), one per VAT analysis
// row. Clears them and sets cells 0 and 1 (and 2 and 3 when cos_mode is
// exactly "YES") to "N" and a blank.
inline constexpr int ec_code_pair_cells = 11;
void reset_ec_code_pairs(char (*pairs)[4], const char* cos_mode);

// The shares of amount over the analysis rows in use by their other
// amounts, each rounded to decimals and kept in the row's spare (settlement
// share); rows with a zero base get 0. Returns the first row of the largest
// share (-1 when no row has a base) and in *difference what the rounded
// shares fall short of the amount, which that row's posting carries.
int settlement_shares(double amount, vat_analysis_entry* analysis, int decimals, double* difference);

// Spreads run.post_amount over the VAT analysis by the rows' other amounts
// and posts one share per VAT code (the caller sets the nominal and type).
void spread_settlement_discount(invoice_run& run);

// For a returned line: reads on in the stock queue (handle stque) to the next
// row of the line's warehouse, product and order, continuing from the
// position kept in list for that warehouse and product. -1 when found
// (row holds it), else 0.
int next_queue_row_of_order(invoice_run& run, int stque, char* row, const opdet_rec& line,
                            LinkedList* list);

// Prints the block once per letter term of the order with its payment type
// and terms (days text, or days to the due date).
void print_payment_types(invoice_run& run, const char* block);

// Declares the header's payment-terms fields from *slot on (advancing it).
void payment_terms_texts(invoice_run& run, int* slot);
