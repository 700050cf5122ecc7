// What the print run of a payment batch prints: a payee's cheque (its
// fields, the amount in words or in digit words), a voided cheque, the
// remittance advice, the giro form, and a specimen of any form.
#pragma once

#include <string>
#include <vector>

#include "src/cheques/cash_book/cash_book_run.h"

// One cheque: the documents of one payee next to each other in the batch.
struct cheque_print_item {
  std::vector<cbbatch_rec> documents;
  double amount = 0;
  double cheque_number = 0;  // 0 when not numbered
  std::string number;        // the cheque number text; empty when not numbered
};

// The cheque of the item on the form in use ("cheque_form", "cheque_form2"
// with "CHEQLANG" "YES" and words, "pmgo_cheque" for type "P"). With words
// a line that could not be made (it starts "*") is logged.
void cheque_print_one(const cash_book_run& run, const cheque_print_item& item, const char* form);
// Every field of the form's cheque block printed as asterisks.
void cheque_print_void(const char* form);
// The remittance advice of a payee: the header (the company with
// "CBREMPRINT" "YES", and the payee), a line a document, returning the
// print status (printstatus::page_full when the page had no room for it),
// and the total of the amount on the page counted.
void remittance_print_header(const cheque_print_item& item);
int remittance_print_line(const cash_book_run& run, const cheque_print_item& item, const cbbatch_rec& document);
void remittance_print_total(const cash_book_run& run, const cheque_print_item& item, double amount, int page);
// The giro transfer form of a payee (payment type "T").
void giro_print_one(const cash_book_run& run, const cheque_print_item& item);
// One specimen of every block of the form, its fields asterisks cut to
// their widths.
void print_specimen(const char* form);

// The ten digit words of the amount: "%0*.*f" in a width of ten digits
// (and the point and decimals), each of its first ten characters as the
// first nine characters of message "word_" and the digit.
std::vector<std::string> cheque_digit_words(double amount, int decimals);
