// The letter instalments of posted ledger documents (cmilett.m) and what a
// document's instalments are worked from.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int instalments_file = 573;
inline constexpr int instalments_row_length = 82;

#pragma pack(push, 1)
// The whole instalment as the extension layer hands it over; the stored row
// keeps the key text in front of the columns from the payment type on.
struct instalment_rec {
  char ledger[2];             // 'R' customer documents, 'P' supplier ones
  char account[10];           // customer or supplier, 8 characters
  char document[12];          // 10 characters
  char instalment[4];         // "0%1d" below 10, else "%2d"
  char payment_type[5];
  char due_date[10];
  char days_ind[2];           // 'N' the term has days, 'X' not
  char term_status[2];
  char document_code[4];
  char charge_code[3];
  char payment_category[5];
  char create_letter[2];      // "Y"
  char spare[10];
  double amount;
  double outstanding;         // what journals reduce
  double currency_amount;     // with the three currency switches
  double currency_outstanding;
  double rate;
  double cross_rate;
  char rate_operator[2];
  char cross_operator[2];
  char currency[4];
};
#pragma pack(pop)
static_assert(sizeof(instalment_rec) == 127);
static_assert(offsetof(instalment_rec, account) == 2);
static_assert(offsetof(instalment_rec, document) == 12);
static_assert(offsetof(instalment_rec, instalment) == 24);
static_assert(offsetof(instalment_rec, payment_type) == 28);
static_assert(offsetof(instalment_rec, due_date) == 33);
static_assert(offsetof(instalment_rec, days_ind) == 43);
static_assert(offsetof(instalment_rec, payment_category) == 54);
static_assert(offsetof(instalment_rec, amount) == 71);
static_assert(offsetof(instalment_rec, outstanding) == 79);
static_assert(offsetof(instalment_rec, currency_amount) == 87);
static_assert(offsetof(instalment_rec, rate_operator) == 119);
static_assert(offsetof(instalment_rec, currency) == 123);

// The document whose instalments are written, and where its terms are.
struct instalment_document {
  char ledger = 'R';
  std::string account;            // customer (8)
  std::string document;           // document number (10)
  std::string document_date;      // "dd/mm/yy": the base of the due dates
  double total = 0;               // negative for a credit note
  int decimals = 2;
  // The order's letter terms (oplttrm.m) serve when set; else the payment
  // terms of method, terms class and sales type (cmpayt.m).
  std::string order_terms;        // the order's document key (10); a purchase order's (10) for the twin
  std::string method;
  std::string terms_class;
  std::string sales_type;
  std::string payment_days[3];    // the customer's three payment days
  std::string forbid_code;        // the customer's forbidden-date code
  std::string document_code;
  std::string currency;           // blank: the base currency
  double currency_total = 0;      // the total in the currency
  double rate = 1.0;              // the document's conversion
  std::string rate_operator = "*";
};
