// The authoriser of a purchase invoice: the purchasing user who authorises
// it and the date it was sent to them, checked against the user's right and
// invoice limit.
#pragma once

// -1 when purchase orders are in use: the module is "po" or system key
// "PO_INSTAL" is "YES"; else 0.
int po_authorising(const char* module);
// -1 when the authoriser may authorise the invoice value (every authoriser
// without purchase orders or without the check switch), else 0 with the
// pop-up of the reason unless quiet.
int authoriser_check(const char* module, const char* code, double invoice_value, int check, int quiet);
// Asks for the authoriser (10 characters, 11 bytes) and the date sent (9
// bytes) on form "authoriser_details" (program "validate_authoriser") until
// they are valid or the operator leaves with F1 (then both are put back):
// mode 0 shows the form at once, mode 1 only when the values passed in fail
// the check, mode 2 checks them once without the form. -1 valid, else 0.
int validate_authoriser(const char* module, char* code, char* date_sent, double invoice_value, int quiet, int mode);
// The browse of the purchasing users from the code (in and out): 1 when
// one was chosen with F9, else 0.
int authoriser_browse(char* code);
// Deletes the authorisation row of the key when it can be read under its lock.
void invoice_authorisation_delete(const char* key);
