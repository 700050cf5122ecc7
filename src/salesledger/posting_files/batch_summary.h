// The per-currency batch summary of a ledger batch posting: nominal amounts
// added up in memory by line kind, year, period, currency, account,
// reference and customer, read back in that order as one line each.
#pragma once

#include <string>

#include "src/datafile/list/linked_list.h"
#include "src/pricing/currency/currency_conversion.h"

inline constexpr int sumcurr_key_length = 44;

#pragma pack(push, 1)
struct sumcurr_entry {
  char key[sumcurr_key_length + 1];
  char line_date[9];
  char extra_text[11];
  char rate_operator[2];
  double base_amount;
  double currency_amount;
  double rate;
  currency_conversion triangulation;  // the conversion of the entry (DA0659)
  char analysis[3][11];
};
#pragma pack(pop)

// Makes the list an empty summary; the list's result.
int sumcurr_init(LinkedList* list);

// What one addition or one read-back carries.
struct sumcurr_values {
  std::string line_kind;     // 1
  std::string currency;      // 3
  double base_amount = 0;
  double currency_amount = 0;
  double rate = 0;
  std::string rate_operator;
  std::string year;          // 4
  std::string period;        // 2
  std::string line_date;
  std::string account;       // 16
  std::string reference;     // 10
  std::string customer;      // 8
  std::string extra_text;
  std::string analysis[3];
};

// Adds the amounts to the entry of their key, or makes the entry (DA0659:
// with the shared conversion, rate 0 and no operator).
void sumcurr_add(LinkedList* list, const sumcurr_values& values);

// The first (first set) or next entry in key order, amounts negated; the
// account, reference and customer only in the normal period mode, the
// analysis codes unless the mode is "BATCH"; under DA0659 the entry's
// conversion becomes the shared one. False at the end.
bool sumcurr_next(LinkedList* list, bool first, sumcurr_values* values, const char* summary_mode);
