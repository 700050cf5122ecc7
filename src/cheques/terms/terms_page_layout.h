// The layout of the instalment pages of the payment-details window: with
// the cash-management tables the form "pay_dets_417" (five rows with fixed
// amounts, balance indicator, payment type and status), otherwise the form
// "payment_details" (ten rows of days and percentage).
#pragma once

struct terms_layout {
  const char* form;
  int rows;               // instalment rows a page
  bool cash_management;   // amounts, balance indicator, payment type and status
};

inline constexpr terms_layout plain_terms_layout{"payment_details", 10, false};
inline constexpr terms_layout cash_terms_layout{"pay_dets_417", 5, true};

// The layout of the company's letters tables.
terms_layout terms_page_layout();
