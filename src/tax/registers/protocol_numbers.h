// Protocol numbers of tax registers: the next number of one register, or of
// a "C" register and its normal register at once, in document-date order
// when the date check is on.
#pragma once

// Advances a 10-character number text from its last character: non-digits
// stay, "9" becomes "0" and carries, any other digit goes up by one and
// stops. All nines become all zeros; the text never grows.
void advance_doc_number(char* number);

// The next number of the register into number (11 bytes, "%-10.10s") for the
// document date; with the date check a date before the register's last
// number's date is refused. 1 done (also for a register that does not
// exist: no number then), 0 refused (a date out of order, a number row
// missing or held by another user beyond the wait), -1 when the registers or
// their number rows could not be read or rewritten (the status code says
// why): no number may stand in for it.
int tax_register_next_number(char* number, const char* code, const char* date_text, int date_check);
// The same for two registers at once, the first locked before the second;
// both registers must exist. 1 done, 0 refused, -1 as above; both numbers
// are taken or neither (a failed rewrite inside the caller's transaction
// fails it).
int tax_register_next_pair(char* number, char* second_number, const char* code, const char* second_code,
                           const char* date_text, int date_check);
