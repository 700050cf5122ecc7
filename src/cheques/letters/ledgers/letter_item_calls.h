// What the sales ledger hands the letters of an invoice when it posts it,
// and what it takes back of each posted letter for its nominal lines.
#pragma once

#include <string>

struct slinv_rec;
struct slitem_rec;
struct slitem_xstruct;

// What the letters of one invoice are posted with.
struct invoice_letters_call {
  std::string customer;
  std::string invoice_no;
  const slinv_rec* header = nullptr;   // the invoice row: analysis and terms codes
  std::string currency;                // blank: the base currency
  int decimals = 2;
  slitem_rec* item = nullptr;          // in: the invoice's item (its amount, posting period)
  slitem_xstruct* item_ext = nullptr;  // in: its extension (rates; tax register and protocol, DA0370)
  std::string control_account;         // the ledger's control account
  std::string invoice_reference;       // its characters 11-20 name a letter that gets no cross references
};

// A posted letter of an invoice as the invoice's nominal lines take it.
struct invoice_letter_posting {
  std::string letter_no;
  double amount = 0;      // in the invoice's currency
  std::string account;    // of its payment type and status; blank: none
  bool accepted = false;  // its status is not unaccepted ("U")
};
