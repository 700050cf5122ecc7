// The refund cheque or payment order of a sales-ledger refund: the amount
// in words or digit by digit, the payee and the address filled to their
// print fields, and the cancelled cheque that follows a continued
// remittance advice.
#pragma once

#include <string>

#include "src/tables/cash_book/sales_cash_layout.h"

inline constexpr int refund_digit_words = 10;

// The words of the digits 0 to 9 (messages "word_zero" to "word_nine",
// first 8 characters each), loaded once a batch.
struct refund_digit_texts {
  std::string words[refund_digit_words];
};
refund_digit_texts refund_digit_texts_load();

// What one document prints.
struct refund_cheque {
  std::string name, address[4];   // of the customer, 34 characters each
  std::string amount;              // "%.*f" at the currency's decimals, no leading blanks
  std::string whole, fraction;     // the amount split at its decimal point
  std::string date;                // the cash date, "dd/mm/yy"
  std::string currency;            // the payment currency
  std::string number;              // the document number
  char payment_type = 'C';         // "P": a payment order
};

// The whole part of the amount text, and the part after its decimal point
// (empty without one).
void split_amount_text(const std::string& amount, std::string* whole, std::string* fraction);

// Prints the block "cheques" of the form (its name given to the cheque-fill
// routines first): the date, the payee, the address, the currency and the
// number; on the language form ("cheque_form2") the amount in words of the
// currency's language, otherwise the whole part digit by digit. A whole
// part longer than the form's digit positions prints stars in every
// position rather than a cut amount. Returns the print status.
int fill_cheque_fields(const refund_cheque& cheque, const char* form, const refund_digit_texts& digits);

// The document of a refund whose first line is given: its amount at the
// decimals, the customer's name and address, the cash date and the payment
// currency (the line's, else the base currency).
int print_refund_cheque(const slcash_rec& line, int decimals, const char* number, const char* form,
                        const refund_digit_texts& digits);

// The block "cheques" with both cancel fields 87 asterisks.
int print_cheque_cancel();
