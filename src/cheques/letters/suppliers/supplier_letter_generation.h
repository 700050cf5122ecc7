// The bills payable of one purchase document: its amount split by the
// letter terms of its purchase order, or by the supplier's payment terms,
// into supplier letters numbered from "CMPLLETTNO", each with its due date
// and, in the cash-management form, its audit row.
#pragma once

#include <string>

#include "src/datafile/list/linked_list.h"

struct plsupp_rec;

struct supplier_letters_call {
  const plsupp_rec* supplier = nullptr;
  std::string document;              // the supplier document (10)
  std::string own_reference;         // the document's own reference; blank: the document
  std::string order_no;              // its purchase order: the order's letter terms come first
  std::string document_date;         // "dd/mm/yy"
  double amount = 0;
  int decimals = 2;
  // The document in the supplier's currency (the three currency switches):
  // its amount there and the rates of base to that currency.
  double currency_amount = 0;
  double rate = 1.0;
  std::string rate_operator = "*";
  double cross_rate = 0;
  std::string cross_operator = " ";
  std::string method;                // payment category of the supplier's terms
  std::string terms_class;
  std::string sales_type;
  std::string status;                // blank: the payment type's acceptance
  std::string bank_code;             // presenting bank when the supplier has none
  std::string posting_account;       // when the matrix names none
  std::string caller_code;
  LinkedList* print_list = nullptr;  // receives supplier and letter (15-byte records)
};

// The letters of the document; the number written, or -1 after
// "payment_type_missing", a failed write or terms that cannot be read (the
// system log says so): nothing of the document stands.
int supplier_letter_terms(const supplier_letters_call& call);

// A print list of supplier letters: 15-byte records of supplier (8) and
// letter number (6).
void supplier_print_list_create(LinkedList* list);
