// Checks of a customer's bank details by a national scheme: kind 1 the
// Spanish customer account code (two modulus-11 control digits), kind 2 the
// French bank identity (modulus-97 key); kind 0 checks nothing.
#pragma once

#include <string>

// The validation kind of the country ("CMVALBANK"; with the cash-management
// tables also the further countries of "CMVALBACO"<c> / "CMVALBANK"<c>) into
// *kind; -1 when validation applies, 0 when not.
int bank_validation_kind(const char* country, int* kind);

// Checks and normalises bank code, branch code and account number (each at
// least 21 bytes, rewritten when valid) with the control digit: 0 valid,
// 1 bank code, 2 branch code, 3 account number, 4 control digit, 5 the
// control digits disagree, 6 an account that cannot be converted (kind 2
// with the cash-management tables). Kind 0 takes "CMVALBANK".
int validate_bank_details(char* bank_code, char* branch_code, char* account_no, const char* control_digit,
                          int kind);

// The modulus-11 control digit of up to ten digits.
int ccc_control_digit(const char* digits);
// Replaces each capital letter by its digit; 1 when every character was a
// digit or a capital letter, 0 at the first other one.
int rib_letters_to_digits(char* text);
// The text right-aligned in the width with leading zeros.
std::string zero_pad(int width, const char* text);
// Shows the message of a validation result (nothing for 0 or unknown ones).
void bank_details_message(int result, int kind);
