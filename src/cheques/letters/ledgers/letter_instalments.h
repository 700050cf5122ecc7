// The letter instalments of posted ledger documents (cmilett.m, a row-key
// table of the cash-management directory): one row per instalment that a
// document's terms give, and the allocation of journal amounts over them.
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

// Writes the instalment rows of the document by its terms. 1 rows written,
// 0 when the terms give nothing; -1 after "payment_type_missing", a failed
// write, or terms that cannot be read (the system log says so): then
// nothing of the document stands.
int document_instalments(const instalment_document& document);
// The purchase twin: the instalments (ledger 'P') of a supplier's document
// by its purchase order's letter terms (polttrm.m, supplier and order)
// when it has an order, else by the payment terms. Results as above.
int document_instalments_pl(const instalment_document& document);
// -1 when cmilett.m holds a row of the account and document
// ("%-8.8s%-10.10s") in the ledger ('R' / 'P'); 0 when not (or the table
// cannot be read: the log says so).
int document_has_instalments(const char* account_document, char ledger);
// Reduces the outstanding amounts of the document's instalments by the
// journal amount in instalment order. journal type "RJ" customer journals,
// "PJ" supplier ones, else the ledger code itself. -1 when the amount was
// used up, 0 when the instalments ran out before it (or a row could not be
// rewritten). An instalment another user holds is waited for a bounded
// while, asking nothing; "letter_locked" is then told once the transaction
// is over (its own, or the caller's).
int allocate_journal_to_instalments(const char* account_document, double amount, int decimals,
                                    const char* journal_type, double currency_amount, const char* currency);

// Reads the instalment of the key ("%-1.1s%-8.8s%-10.10s%-3.3s") in the
// mode ("D", "N" ...); 1 read, 0 not (detail in the status code).
int read_instalment(const char* mode, char* key, int lock, instalment_rec* row);
// The instalment of the key or, when there is none, the first one after it
// (no lock): where a walk over a document's instalments starts. 1 read.
int read_instalment_from(char* key, instalment_rec* row);
// Writes the instalment new; 1 written.
int write_instalment(instalment_rec* row);
