// The cheque amount in words in the language of its currency, and the check
// digit of cheque numbers.
#pragma once

#include "src/cheques/letters/amount_words.h"

// With system key "CHEQLANG" "YES", fills the ten lines with the amount in
// words in the currency's cheque language ("LOC" when the currency is not
// found), read from the currency tables or from "cencur.m" of the data
// directory; the print form gives the lines' widths. Otherwise the lines
// are emptied.
void cheque_amount_words(char lines[][amount_word_line_size], const char* currency, const char* data_directory,
                         const char* amount_text, const char* print_form);

// The digits of "%06.6d" of the number weighted 7, 3, 1, 7, 3, 1, summed,
// modulo 10.
int cheque_check_digit(long number);
