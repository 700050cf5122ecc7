// The check of one page of instalments as typed in the payment-terms
// window, and the instalments it then holds.
#pragma once

#include <string>
#include <vector>

#include "src/cheques/terms/order_terms.h"

inline constexpr int terms_page_rows = 10;
inline constexpr int terms_fields_per_row = 2;

// One row as typed: the terms ("N3") and the percentage ("N20.2").
struct terms_page_row {
  char terms[4];
  char apport[21];
};

struct terms_page_verdict {
  const char* message = nullptr;  // null: accepted
  std::string value;              // the message's text argument
  int field = 0;                  // the field to resume at (from 1)
};

// Checks the page's rows and, row by row as they pass, puts their values
// into the list from the page offset on. The key (F3, F6 or F9) adds its
// own checks: F6 needs a full page, F9 the required number of instalments
// (any number when 0) totalling 100 percent.
terms_page_verdict check_terms_page(const terms_page_row* rows, std::vector<term_item>* list, int page_offset,
                                    int key, int required);
