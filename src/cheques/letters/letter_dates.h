// Date routines that the letters code and the invoice printing share: due
// dates by a terms text and payment days, by a customer's terms, and the
// month-and-day step of the due-date rules.
#pragma once

#include <string>

// The due date from the date: for terms type "E" first the end of its
// month, then the days, then (with the letters module) the payment days
// (three four-character entries), then the forbidden dates of the codes.
// "dd/mm/yy", or "yymmdd" with output_form set; a static buffer.
const char* terms_due_date(const char* terms_type, const char* payment_days, const char* date, int days,
                           int output_form, const char* forbid_code_1 = "", const char* forbid_code_2 = "");

// The due date by a customer's payment method: with the cash-management
// tables its payment category gives the terms type and the days given;
// else the system record "SLCREDCAT" followed by the customer's credit
// reference gives type and days ("E30"), the method text itself when that
// record (or the customer) is missing, and for a blank method the record
// "SLCREDCAT" itself. A terms text without days takes the days given.
const char* customer_due_date(const char* method, const char* customer, const char* date, int days,
                              int output_form);

// The due date by a payment method: with the cash-management tables the
// category of the method (of the default method when it is blank) gives the
// terms type, with the days given; else the method text is the terms text
// ("E30": type and days; the days given serve a text without days).
const char* method_due_date(const char* method, const char* default_method, const char* date, int days,
                            int output_form);

// The due date by a payment category (the method's, else the default
// method's) and its first payment term, with the cash-management tables
// only: the days are the first term's ("%d" of its terms) when the category
// asks for terms, else none; the category's kind moves the date ("A", "B"
// days then month end; "C", "E" month end then days; "D" months and day;
// else days). "dd/mm/yy" into out (9 bytes; blank for no date), also the
// result; without the cash-management tables out is left as it is.
const char* category_due_date(const char* date, char* out, const char* method, const char* default_method);

// The date moved by value: its low five bits a day of the month, value / 32
// a number of months; the day stepped back while the date is invalid. An
// invalid date comes back unchanged.
std::string add_month_day(const char* date, int value);

// Between a text of up to 8 one-character codes and an array of 8 codes of
// 2 bytes each (a code and its terminator; blank codes are blanks).
void pack_codes(char* out, const char (&codes)[8][2]);
void spread_codes(char (&codes)[8][2], const char* text);
// The first characters of the codes up to the first empty one (a blank or
// NUL code): the payment terms text of a document's entry codes.
std::string entry_codes_text(const char (&codes)[8][2]);
