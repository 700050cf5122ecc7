// The EC trade details of a document header (opheade.m for sales orders,
// slinvhe.m for sales invoices): created silently, shown, or edited on the
// form "ec_transaction_head", with their defaults and checks.
#pragma once

struct opheade_rec;

// The EC details of the header key. Kind 8 sales order, 9 sales invoice.
// Mode 1 writes a missing row silently from the defaults (an existing row
// stays); mode 2 shows the row; mode 0 edits it, saving on F9 once the
// checks pass (F9 on an order first offers the defaults customer's VAT
// registration), nothing on F1. The despatch flag labels the customer's
// statistical state as the state of despatch instead of arrival. Returns -1
// in modes 1 and 2, and in mode 0 when saved; 0 when abandoned or when EC
// trade is not in use.
int ec_transaction_head_details(const char* header_key, const char* party, const char* defaults_customer, int kind,
                                int mode, int handle, int handle_given, const char* company, int despatch_flag);

// A new row's defaults: our VAT state is our own state; the customer's
// (kinds 8 and 9, else the supplier's of the company) VAT state,
// registration and statistical state come from the party's EC row, the
// last not on invoice headers.
void ec_head_defaults(opheade_rec* row, const char* party, int kind, const char* company);
// Offers the defaults customer's VAT state and registration when the
// document crosses an EC border and both of the row's are empty; F9 takes them.
void ec_head_defaults_offer(opheade_rec* row, const char* defaults_customer);
// The checks of a header saved with F9 (-1 at once after any other key):
// -1 passes; 0 fails with its pop-up and the field to start again at.
int ec_head_valid(opheade_rec* row, int kind, int despatch_flag, int* start_field);
// Our VAT state (empty: our own) must be a valid EC state in which we are
// registered; without the state file the non-EC state passes at once.
int ec_our_state_valid(const char* state);
