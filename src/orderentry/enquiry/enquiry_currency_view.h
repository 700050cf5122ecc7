// The order enquiry's money fields shown in the order's own currency or in
// the customer's alternative currency (F14), with alternative currencies.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Decimals modes of a registered field.
namespace enquiry_amount {
constexpr int money = -1;
constexpr int price = -2;
}  // namespace enquiry_amount

// Keeps a money field of the detail form (row 0 for a header field) for the
// currency view; nothing without alternative currencies.
void enquiry_currency_field(const enquiry_run& run, const char* field, int row, double amount, int decimals_mode);
// Forgets the kept fields of the line page, or all kept fields.
void enquiry_forget_page_currency_fields(const enquiry_run& run);
void enquiry_forget_currency_fields();
// F14: every kept field in the other currency, with the currency shown.
void enquiry_toggle_currency(enquiry_run* run);
// Shows the fields of a new line page in the currency of the header's.
void enquiry_line_page_currency(enquiry_run* run);

// Readies the print of the order in its alternative currency: the currency
// and rate worked out for the order's date and handed to the print list;
// without alternative currencies the print list converts nothing.
void enquiry_prepare_alt_print(enquiry_run* run);
// A money text of the print: in the alternative currency while the screen
// shows it and the print settings want converted line amounts, else as it
// is.
std::string enquiry_print_money(const enquiry_run& run, const std::string& text);
