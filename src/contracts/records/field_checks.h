// Checks of typed contract fields (yes/no, allowed characters, amounts), the
// blank flag of a numeric field and a warning the operator confirms. The
// options are those of the period checks: bit 1 silent, 2 blank allowed,
// 8 zero allowed, 16 negative allowed. Messages name the field by the
// message text of its name.
#pragma once

// "Y" for an empty text, "N" otherwise (a run-wide result).
const char* BlankFlag(const char* text);
// BlankFlag of the initial value the form gives the field; the form is
// opened (the status code takes openform's result) and stays open.
const char* DefaultBlankFlag(const char* form, const char* field);

// 1 when the text is empty, Y or N (upper-cased in place), or begins with a
// blank under bit 2; else 0 after "yes_no".
int YesNoCheck(char* text, const char* field_name, int options);
// 1 when the character is in the allowed set, is 0 (an empty field) or is a
// blank under bit 2; else 0 after "invalid_char" with the text of the set.
int CharCheck(const char* allowed, char character, const char* field_name, int options);
// 1 with the value of the text (of at most the decimals given) in value; 0
// after "invalid_value", "zero", "negative" or "blank".
int AmountCheck(const char* text, double* value, int decimals, int options, const char* field_name);
// True when the operator answered the warning with F1 (go back), false for F9.
bool WarningF1F9(const char* message_key);
// The number right-justified in the width (a run-wide result); a width over
// 6 is reported first and formatted all the same.
const char* EncodeWarningNumber(int number, int width);
