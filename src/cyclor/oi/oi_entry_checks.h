// Settings checked when order or invoice entry starts, and the policy for an
// order without a postcode.
#pragma once

// Ends the run ("lastcrn_too_big", "lastinv_too_big") when the last
// credit-note or invoice number kept in sysdir.m is wider than the six
// characters a document number holds. Credit notes numbered in the invoice
// series ("OPLASTCRN" holding "INVOICE") are not checked at all.
void oi_check_last_numbers(int sysdir_handle);

// Called for an empty postcode: -1 accepts the order, 0 refuses it, by
// system key "POSTCODWRN" ("MANDATORY" refuses, "WARN" asks, else accept).
int oi_postcode_check(const char* postcode);
