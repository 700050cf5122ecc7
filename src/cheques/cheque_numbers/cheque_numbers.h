// Cheque numbers: their text (with a check digit for payment-schedule
// cheques), the duplicate policy "CBDUPCHEQ" against the cheque register
// (cbchq.m) and the search for free numbers over a batch.
#pragma once

#include <set>
#include <string>

// The text of a cheque number: "%0*.*d" at the width ChequeNoLength gives,
// with the check digit appended for payment type "P". Static buffer.
const char* cheque_number_text(double number, const char* payment_type);

// -1 with the number when the text is a non-negative number; else 0 after
// the pop-up "invalid_cheque_no".
int cheque_number_valid(const char* text, double* number);

// What to do with a cheque number already in the register, by "CBDUPCHEQ":
// 2 use it ("YES"); under "WARN" the operator's answer: 1 use it (F9), 5
// refuse (F1), 0 ask again (any other key); 5 after "duplicate_cheque"
// ("NO") or after "invalid_cbdupcheq" (any other value).
int cheque_dup_policy(const char* cheque_text);

// 0 when the register holds the cheque for the bank account and the policy
// refuses it (or the register cannot be read, after "cheque_register_error");
// else -1.
int cheque_no_in_use(const char* cheque_text, const char* bank_account);

// The cheque numbers met as duplicates in a run, skipped once the operator
// chose to skip them all.
std::set<std::string>& cheque_duplicates();

// Walks up from the number to the first one the register and the policy
// allow: a registered number is taken at once when the accept-all flag is
// set (policy 2 sets it), skipped (and listed as a duplicate) when the
// skip-all flag is 4, else the policy decides. -1 with the number to use;
// 0 when the policy refused or the register cannot be read.
int next_free_cheque(double* number, const char* bank_account, const char* payment_type, int* accept_all,
                     int* skip_all);

// Whether the batch's documents can take consecutive free numbers from the
// starting number: -1 at once under "CBDUPCHEQ" "YES"; otherwise each
// document (header rows in key order) takes the next free number, and 0 as
// soon as one is refused (or the batch cannot be read).
int cheque_range_unused(const char* batch, const char* bank_account, double starting_number);
