// The EC trade details of a customer or supplier on the form
// "ec_trade_cust_supp": shown, edited, deleted, and their checks.
#pragma once

struct slcuste_rec;

// The customer's EC row (slcuste.m) or, with the supplier flag, the
// supplier's in plsuppe.m of the company (empty: the current one). Mode 0
// edits: F9 saves once the checks pass, F5 deletes a stored row after
// confirmation (and ends), F1 leaves; with DA0370 F2 looks up the VAT state
// or the statistical state. Any other mode shows the row and waits for a
// key. -1 after a display or a save; 0 otherwise or when EC trade is not
// in use. A supplier has no VAT registration fields.
int ec_cust_supp_details(const char* account, int supplier, int mode, const char* company);

// The checks of the row: a customer's VAT state and registration on F9,
// and with DA0370 the statistical state's country. -1 passes; 0 after the
// pop-up of the first fault, with the field to start again at.
int ec_cust_supp_valid(const slcuste_rec* row, int supplier, int* start_field);
