// The items of a sales-ledger journal posting: the journal's own item in
// the customer's item table, and the settling of each item a journal row
// names. Both run inside the posting's transaction.
#pragma once

#include <string>

#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"

// What the posting run holds for the whole batch.
struct journal_posting_settings {
  int local_decimals = 2;      // "LOCALDEC"
  bool normal_mode = true;     // period mode (intphase_check)
  bool cash_management = false;  // "CM_INSTAL" "YES"
  std::string batch_date;      // the journal date of the batch's first row
  std::string group_number;    // the nominal posting group, taken on first need
  int invoice_extension = -1;  // the open slinvx.m, keyed by an item's first 19 characters
  // VAT registers (DA0370): deferred VAT released by the settled items.
  bool vat_registers = false;
  std::string vat_register_mode = "NONE";  // "VATREGPART": "ALL", "PART", "END" or "NONE"
  std::string vat_rounding = "NONE";       // "CEVATROUND": "BASE", "TRANSACTION" or "NONE"
  bool vat_protocol_in_sequence = false;   // "VATPROTSEQ" "YES"
  std::string pending_vat_account;         // "CEPENDVAT", the default deferred-VAT account
  struct journal_nominal* nominal = nullptr;  // with nominal posting
};

// The first rate and operator of the item's extension from its two values:
// rate 1 and "*" without a currency, rate 0 and no operator when either
// value is zero, else the pair's operator ("*", otherwise "/") and the
// quotient that it asks for, unsigned, to 9 decimals.
void item_rate_operator(const slitem_rec& item, slitem_xstruct* extension, const char* base_currency);

// A closed item's row of slinvx.m (the open slinvx.m table; key: the
// item's first 19 characters) erased; true also when it has none.
bool item_invoice_extension_remove(int table, const slitem_rec& item);

// The item key "%-8.8s%-10.10s" of an account and an item number.
std::string journal_item_key(const char* account, const char* item_number);

// Writes the journal's own item from its first row: type "JRN", open with
// the unallocated amount outstanding, or closed when that rounds to zero;
// the row's codes, reference, values and currency; dated on the batch date;
// in normal mode the row's control code, posting date and period and the
// control account given; with its extension columns (closing date DA0167,
// fixed rate and rate DA0659, VAT basis "N" DA0370). The write's status
// (below 0 failed).
int journal_item_create(journal_posting_settings& run, const slcash_rec& first_row, const std::string& control_account);

// Takes amount off the item number of the journal's account: the new
// outstanding amounts (a foreign journal keeps the item's own currency in
// proportion; an item without base value is cleared), "C" at zero, and
// the closed item's slinvx.m row removed (and, DA0167, its closing date
// set to the row's date). Under cash management a "COP" item closes at
// zero only when held for clearing ("H") or, with a positive base value,
// as a letter item: cleared "C", its letter closed into the letter account
// of the line's control code and, in the period mode with nominal posting,
// its base value moved from its control account to that letter account.
// The item is read for update: one another user holds is waited on within
// the lock bound (no operator is asked inside the posting's transaction).
// 1 when rewritten, 0 when the item is missing (status -2) or still held,
// its letter could not be closed or a read or write failed (its status).
int journal_item_settle(const journal_posting_settings& run, const slcash_rec& line, const char* item_number,
                        double amount, int currency_decimals, bool foreign);
