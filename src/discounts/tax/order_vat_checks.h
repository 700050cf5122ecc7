// Order-wide tax checks and sums: the default VAT code and the despatched
// value of an order.
#pragma once

// Checks the default VAT code (first 3 characters of "OPVATCODE"); the run
// ends on a blank or unknown code ("vat_code_def_blank",
// "vat_code_def_missing"). The VAT-code routine's answer (non-zero valid).
int default_vat_check();

// The value of the order's lines that despatched anything, comments left
// out and bundle components counting 0; read through the open opdet.m
// handle. Also kept for the run.
double order_despatched_value(const char* order_no, int handle);
