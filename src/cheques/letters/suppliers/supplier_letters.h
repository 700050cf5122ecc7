// The bills payable of suppliers: their audit rows (cmpltaud.m), the
// purchase letter terms of orders (polttrm.m), the holders of both letter
// tables, and the small routines around them.
#pragma once

#include <cstddef>
#include <string>

#include "src/cheques/held_table.h"

struct cmpllet_rec;
struct plsupp_rec;
struct term_item;

inline constexpr int supplier_terms_file = 699;

#pragma pack(push, 1)
// The audit row of a supplier letter's status (cash-management tables).
struct supplier_letter_audit_rec {
  char letter_status[12];   // key "%-10.10s%c" of letter number and status
  char item_key[20];        // the purchase item "%-8.8sCP%-8.8s"
  char reference[12];
  char document_date[10];
  char due_date[10];
  char posting_account[18];
  char status_account[18];
  char accounts[7][18];     // further slots, empty
  double amount;
  double negative_amount;
  double amounts[7];
  char payment_type[4];
  char document_reference[11];
};
// A purchase letter term of an order.
struct supplier_term_rec {
  char key[22];             // supplier (8), purchase order (10), term number (3)
  char terms[4];            // days
  char balance_ind[2];      // "B": the term takes the balance
  char payment_type[5];
  double percentage;
  double amount;
};
// The supplier row's extension record, whole.
struct plsupp_xstruct {
  char columns[305];
};
#pragma pack(pop)
static_assert(sizeof(supplier_letter_audit_rec) == 313);
static_assert(offsetof(supplier_letter_audit_rec, item_key) == 12);
static_assert(offsetof(supplier_letter_audit_rec, reference) == 32);
static_assert(offsetof(supplier_letter_audit_rec, posting_account) == 64);
static_assert(offsetof(supplier_letter_audit_rec, status_account) == 82);
static_assert(offsetof(supplier_letter_audit_rec, accounts) == 100);
static_assert(offsetof(supplier_letter_audit_rec, amount) == 226);
static_assert(offsetof(supplier_letter_audit_rec, negative_amount) == 234);
static_assert(offsetof(supplier_letter_audit_rec, payment_type) == 298);
static_assert(offsetof(supplier_letter_audit_rec, document_reference) == 302);
static_assert(sizeof(supplier_term_rec) == 49);
static_assert(offsetof(supplier_term_rec, balance_ind) == 26);
static_assert(offsetof(supplier_term_rec, payment_type) == 28);
static_assert(offsetof(supplier_term_rec, percentage) == 33);
static_assert(offsetof(supplier_term_rec, amount) == 41);

// The holders of cmpllet.m and cmpltaud.m: 1 open, 2 close, 4 adopt the
// mode as the handle, else the handle (-1 while closed).
int supplier_letters_file(int action, int mode);
int supplier_letter_audit_file(int action, int mode);
using supplier_letters_session = held_table<supplier_letters_file, 1>;

// Reads the supplier of the key (8 characters) with its extension, on the
// handle given or, with -1, on the table's shared one. 1 found, 0 not (the
// status code says why).
int read_supplier(const char* key, plsupp_rec* row, plsupp_xstruct* extension, int handle);

// The rate of the currency for the purchase ledger's year and period into
// the shared rate block (exchange_rate_read); a blank currency sets the
// block to the base currency at rate 1 with its decimals. -1 when the rate
// is there, 0 when the currency has none.
int supplier_letter_currency(const char* currency);

// The first 20 characters of the text of a supplier letter's status.
std::string supplier_letter_status_text(const cmpllet_rec& letter);
// Writes the value into "CMPLLTPOST" under its lock (made when missing);
// -1 done, 0 not.
int set_supplier_letter_post_flag(const char* value);
// Deletes every purchase letter term whose first 18 characters (supplier
// and order) equal the key; -1 done, 0 when a row could not be deleted.
int delete_supplier_terms(const char* supplier_order);
// The next term of a document: for kind "PO" the order's purchase letter
// terms (supplier and order, 18 characters), else the payment terms set of
// the 14-character key; the term in the letter terms' form. true while one
// remains. first starts the walk.
bool next_supplier_term(const char* kind, const char* key, bool first, term_item* term);
