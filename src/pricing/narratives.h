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
// "miss_nacode_<type>" when popup is set.
int narrative_check(const char* type, const char* code, int popup, int blank_allowed);
// -1 when the narrative type has a row; otherwise 0, with the pop-up
// "invalid_narr_type" naming the type when popup is set.
int narrative_type_exists(const char* type, int popup);
// The code's row into row: -1 found, 0 missing; type "000" always -1.
int narrative_code_read(const char* type, const char* code, cenacode_rec* row);
// The code's description, empty when missing; valid until the next call for
// the same type.
const char* narrative_description(const char* type, const char* code);
// The entry format of the type's codes, kept per type; "S10" when the type
// is "000" or missing.
const char* narrative_format(const char* type);
// The text of a narrative type (the message "na_type_" and the type, of
// application "ce", program "narr_codes"); valid until the next call.
const char* narrative_type_text(const char* type);
// Forgets the last code read and every kept description (a new company).
void narrative_caches_reset();
// Lets the operator pick a code of the type in a window over its codes; on a
// choice writes the code (10 characters, 11 bytes) and, when description is
// given, its description (61 bytes). True (-1) when one was chosen.
int narrative_pick(const char* type, char* code, char* description);
