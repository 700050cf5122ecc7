// Narrative types and codes: the user-defined code lists (type "001" to
// "080") that analysis codes and many other coded fields are checked against.
#pragma once

#include <cstddef>

inline constexpr int cenatype_file = 1;
inline constexpr int cenacode_file = 2;

#pragma pack(push, 1)
struct cenatype_rec {
  char type[4];                 // key 1
  char validation[2];           // "n" none, "m" mandatory, else validated when given
  char code_format[7];
  char description_format[7];
};
struct cenacode_rec {
  char key[14];                 // key 1: type (3) and code (10)
  char description[61];
};
#pragma pack(pop)
static_assert(sizeof(cenatype_rec) == 20);
static_assert(sizeof(cenacode_rec) == 75);
static_assert(offsetof(cenacode_rec, description) == 14);

// -1 when the code is acceptable for the type: the type is missing or not
// validated, or the code is on file, or it is blank, allowed and the type
// not mandatory. Otherwise 0, with the pop-up "blank_nacode_<type>" or
// "miss_nacode_<type>" when popup is set ("narr_type_not_read" when the
// types' table fails, "narr_code_not_read" when the codes' table does).
int narrative_check(const char* type, const char* code, int popup, int blank_allowed);
// -1 when the narrative type has a row; otherwise 0, with the pop-up
// "invalid_narr_type" naming the type when popup is set.
int narrative_type_exists(const char* type, int popup);
// The code's row into row: -1 found, 0 missing or not read; type "000"
// always -1.
int narrative_code_read(const char* type, const char* code, cenacode_rec* row);
// The status of the last narrative_code_read when the codes' table failed
// rather than answered (0 when it found the row or none), for its callers
// to tell a code that cannot be read from one that is missing.
int narrative_code_read_failure();
// After a narrative_code_read that found no row: when the table failed,
// pops up "narr_code_not_read" (the code, its type, the status) and answers
// true; false when the code is simply missing.
bool narrative_read_failure_told(const char* type, const char* code);
// The code's description, empty when missing; valid until the next call for
// the same type.
const char* narrative_description(const char* type, const char* code);
// The entry format of the type's codes, kept per type; "S10" when the type
// is missing. Type "000" answers "S10" and clears the kept formats.
const char* narrative_format(const char* type);
// The same for the descriptions: "S60" by default.
const char* narrative_description_format(const char* type);
// The type's title: the first 30 characters of the message "na_type_" and
// the type, kept per type. Type "000" answers "" and clears the kept titles.
const char* narrative_type_text(const char* type);
// -1 when the text is a type code: three digits, "001" to "080". Otherwise 0
// after the pop-up "three_char_code" (not three digits) or "out_of_range"
// naming "080".
int narrative_type_code_check(const char* text);
// Forgets the last code read and every kept format, title, row and
// description (a new company).
void narrative_caches_reset();

// The window context of a type's codes: module "ce" and the program
// "narr_codes_" and the type when its form file holds the form "main_narr"
// (-1), else the program "narr_codes" (0).
int narrative_app_select(const char* type);
// The window behind narrative_pick: the codes of the type (of every type when
// the type is blank, with a type column) copied into a work table and
// browsed from the code of the key text. On F9 (-1) the key text (type and
// code, 13 characters) is the chosen row's, with its description (61 bytes)
// at byte 14. A work table that cannot be made pops up "no_workfile" (0).
int narrative_code_browse(char* key_text, const char* type);
// Lets the operator pick a code of the type; on a choice writes the code (10
// characters, 11 bytes) and, when description is given, its description (61
// bytes). True (-1) when one was chosen.
int narrative_pick(const char* type, char* code, char* description);
// The window over the narrative types from the type in the row buffer (a
// cenatype_rec); -1 with the chosen row in it when accepted with F9.
int narrative_type_browse(char* row);
// The browse column of a type row's title.
void narrative_type_title(char* text, char* row);
// Turns end bytes in the first 10 positions into blanks and ends the text
// after 10 characters (it holds 11 bytes). -1.
int blank_pad_10(char* text);
