// The legal-paper fields of an order header: the customer's delivery state
// and tax operations, the four fields of the addresses part with their
// checks, and the lines brought in line when an amendment changed them.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// As the details begin: a new order takes the form's initial values of the
// three flags; the header's tax codes and rates are remembered so that a
// change can be told after F9.
void legal_paper_details_start(order_cycle* cycle);

// Shows the prompts and binds "icms_on_ipi", "del_state", "full_posting"
// and "fixed_asset_sale" after the *count fields bound so far.
void legal_paper_fields_bind(order_cycle* cycle, int* count);

// F2 on the addresses: the state look-up.
void legal_paper_state_lookup(order_cycle* cycle);

// The checks of F9 on the addresses: the delivery state ("state_not_found"),
// the three flags not blank ("icms_on_ipi_blank", "fully_post_blank",
// "fa_sale_blank"); the state's tax operations ("cant_get_tax_op") with
// their codes and the state's rates (the reduced-base rate for a
// fixed-asset sale) are copied into the header's row. The field to return
// to, or null.
const char* legal_paper_refusal(order_cycle* cycle);

// After F9 on the codes of an amendment whose state, tax codes, rates or
// IPI flag changed: every line is updated and the legal-paper totals of the
// header worked out again and shown with the lines. false after
// "lp_lines_not_updated".
bool legal_paper_lines_follow(order_cycle* cycle);

// The same rules on a header's legal-paper row, for the header details of
// any order program (form "header_details").
// The form's initial values of the three flags.
void legal_paper_flag_defaults(opheadl_rec* row);
// The checks and copies of legal_paper_refusal.
const char* legal_paper_row_refusal(opheadl_rec* row);
// Remembers the row's tax codes, rates and IPI flag in *memory; true when
// they differ from those remembered there before.
bool legal_paper_keys_changed(opheadl_rec* row, lp_change_memory* memory);
