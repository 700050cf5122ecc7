// The nominal postings of letter status moves: collected in a posting list
// by status, currency, reference and account, written to a nominal transfer
// file and posted by the nominal posting routine; and the system record
// that says letters wait for posting.
#pragma once

#include <cstddef>
#include <string>

#include "src/datafile/list/linked_list.h"

#pragma pack(push, 1)
struct status_posting_rec {
  char key[31];            // "%1.1s%-3.3s%-10.10s%-16.16s": status, currency, reference, account
  double amount;
  double currency_amount;
};
#pragma pack(pop)
static_assert(sizeof(status_posting_rec) == 47);
static_assert(offsetof(status_posting_rec, amount) == 31);

// Starts an empty posting list (an earlier one is dropped).
void posting_list_create(LinkedList* list);
// Adds the amounts to the record of the debit account and takes them off
// the record of the credit account, each made when missing.
void posting_list_add(LinkedList* list, char status, const char* reference, const char* debit_account,
                      const char* credit_account, double amount, const char* currency, double currency_amount);
// Writes the list's postings to a transfer file ("sl%06d.t" for customer
// letters, ledger 'R', else "pl%06d.t") and posts it. -1 when posted, or when
// the list is empty; 0 when the file could not be written or the nominal
// ledger refused it (nothing of it posted).
int post_status_list(char ledger, LinkedList* list, const char* batch_reference, const char* posting_date);
// The lines of the transfer file for the list, as post_status_list writes
// them.
std::string status_transfer_text(char ledger, LinkedList* list, const char* batch_reference,
                                 const char* posting_date);

// Sets "CMLETTPOST" to "YES" (made when missing): letters wait for posting.
// -1 done, 0 the record could not be written.
int mark_letters_to_post();
// Sets the system record of a letters flag (made when missing) under its
// lock; while another user holds it, the message (with the name) is shown
// at a terminal before each new try, and inside a caller's transaction or
// in an unattended run the wait is bounded (then the transaction fails).
// -1 done, 0 not (held past the wait, or a storage failure).
int letters_flag_put(const char* name, const char* value, const char* locked_message);
