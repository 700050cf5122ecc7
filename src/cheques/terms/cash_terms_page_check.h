// The check of one page of instalments with the cash-management tables:
// each row takes a percentage, a fixed amount or the balance, a payment
// type of the receivables ledger and a status; a category of due-date kind
// "D" gives its terms as month and day, kind "A" takes no days.
#pragma once

#include <vector>

#include "src/cheques/terms/order_terms.h"
#include "src/cheques/terms/terms_page_check.h"

inline constexpr int cash_terms_page_rows = 5;

// One row as typed.
struct cash_terms_row {
  char terms[4];          // "N3"
  char month[3];          // "N2", kind "D"
  char day[3];            // "N2", kind "D"
  char apport[21];        // "N6.2"
  char amount[21];        // "N20.2"
  char balance_ind[2];    // "S1"
  char payment_type[5];   // "S4"
  char status[2];         // "S1"
};

// Places of a row's fields (from 1) in the binding order of the page.
struct cash_terms_places {
  bool month_and_day;
  int terms() const { return 1; }
  int day() const { return 2; }
  int apport() const { return month_and_day ? 3 : 2; }
  int amount() const { return apport() + 1; }
  int balance() const { return apport() + 2; }
  int payment_type() const { return apport() + 3; }
  int status() const { return apport() + 4; }
  int per_row() const { return month_and_day ? 7 : 6; }
};

// The ledger letter of a payment type into ledger; false when the type is
// not on file.
using paytype_ledger_reader = bool (*)(const char* code, char* ledger);
// The reader of the payment types table.
bool paytype_ledger(const char* code, char* ledger);

struct cash_terms_rules {
  char category_kind;            // due-date kind of the category
  int required;                  // instalments the category needs (0: any)
  bool further_page;             // a page follows this one
  paytype_ledger_reader ledger;  // where payment types are looked up
};

// Checks the page's rows and, row by row as they pass, puts their values
// into the list from the page offset on (month and day as month x 32 +
// day). F6 needs a full page; F9 the required number of instalments, one
// balance at most and, unless a balance or fixed amounts settle the
// document, percentages totalling 100.
terms_page_verdict check_cash_terms_page(const cash_terms_row* rows, std::vector<term_item>* list, int page_offset,
                                         int key, const cash_terms_rules& rules);
