// Due dates of payment letters and instalments: the payment category's kind
// of due date, the customer's payment days and, with the cash-management
// tables, the forbidden dates of cmforbid.m; and the texts of the letter
// statuses.
#pragma once

#include <cstddef>

inline constexpr int forbid_file = 277;

#pragma pack(push, 1)
// The forbidden dates of a code in a year: up to ten ranges.
struct forbid_rec {
  char code[2];  // key "%-2.2s%-2.2s" of code and two-digit year
  char year[2];
  char key_end;
  char description[30];
  char from[10][9];
  char to[10][9];
};
#pragma pack(pop)
static_assert(sizeof(forbid_rec) == 215);
static_assert(offsetof(forbid_rec, from) == 35);
static_assert(offsetof(forbid_rec, to) == 125);

// The due date of a letter or instalment: days added to the base date
// ("dd/mm/yy") by the kind of the payment category, then the first of the
// three payment days ("dd", "F " end of month, blank none) that falls on or
// after it, then past the forbidden dates of the two codes. The text is
// "dd/mm/yy", or "yymmdd" with compact set; it lives in a static buffer
// that the next call overwrites. An empty or invalid base date gives an
// empty text.
const char* letter_due_date(const char (&payment_days)[3][4], const char* base_date, int days,
                            const char* paycat_code, int compact, const char* forbid_code_1,
                            const char* forbid_code_2);

// Moves the date ("dd/mm/yy", rewritten in place) past the forbidden ranges
// of the two codes for its year; -1 when it moved, 0 when not (also when
// the table cannot be opened: "forbid_file_not_found").
int forbidden_date_skip(char* date, const char* code_1, const char* code_2);

// The text of a letter status (first 20 characters of its message).
const char* letter_status_text(char status);
// The class of a letter's status: 1 when no letter has the number of the 7
// characters from position 11 of the reference (a letter item's key), else
// 4 while the status is outstanding ("A", "L", "P", "U" or "d"), 2 when
// dishonoured ("D"), 3 for any other. 0 when the letters could not be read.
int letter_status_class(char status, const char* reference);

// The look-up window over the forbidden-date codes ("code and year"); 1
// after F9 with the code (two characters) copied into code, else 0.
int forbid_code_browse(char* code);
// Whether the forbidden-date code is on file: with a ledger ("SL" or the
// purchase ledger) and a current-year flag, for the ledger's current year
// ("SLYEAR" / "PLYEAR"), else for any year. 1 valid, 0 not (with
// "forbid_code_missing").
int forbid_code_check(const char* code, const char* ledger, const char* current_year);
