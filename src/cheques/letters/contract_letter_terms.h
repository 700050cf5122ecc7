// The letter terms of the service modules' charges: rbacchp.m for the
// actual charges of contracts and sbacchgp.m for those of service
// agreements, each row a charge key and a term number followed by the
// payment details and the term.
#pragma once

#include "src/contracts/payments/payment_rows.h"
#include "src/cheques/letters/contract_letter_term_rows.h"

// The holders of the two tables (1 open, 2 close, 4 adopt, else the
// handle; -1 while closed).
int contract_terms_file(int action, int mode);
int sb_terms_file(int action, int mode);

// The next term after the row's key (a row holding another charge's key
// starts at the charge's first term); true while the row's first 78 (104)
// characters equal the key. At the end of the table the status stays -4
// and the table is positioned at its start again.
bool next_contract_term(const char* key, int lock, rbacchp_rec* row);
// The term of the charge before the row's key (the charge's last term when
// the row holds another charge's key); true while the row belongs to the
// charge. At the start of the table it is positioned at its highest key,
// the status (-4) kept.
bool previous_contract_term(const char* key, int lock, rbacchp_rec* row);
bool next_sb_charge_term(const char* key, int lock, sbacchgp_rec* row);
