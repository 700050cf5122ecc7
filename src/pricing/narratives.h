// Narrative codes: the user-defined code lists of the suite, one list per
// three-digit narrative type, checked, described and picked here.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct narrative_type_rec {  // cenatype.m (file 1), 20 bytes
  char type[4];
  char validation[2];        // "n" no validation, "m" mandatory, else validated when given
  char code_format[7];
  char description_format[7];
};
struct narrative_code_rec {  // cenacode.m (file 2), 75 bytes
  char key[13];              // type (3) and code (10, blank-padded)
  char end;
  char description[61];
};
#pragma pack(pop)
static_assert(sizeof(narrative_type_rec) == 20);
static_assert(sizeof(narrative_code_rec) == 75);
static_assert(offsetof(narrative_code_rec, description) == 14);

constexpr int NARRATIVE_TYPE_FILE = 1;  // cenatype.m
constexpr int NARRATIVE_CODE_FILE = 2;  // cenacode.m

// -1 when the code is acceptable for the type: the type is missing, not
// validated ("n") or "000"; a blank code with blank_allowed and a flag other
// than "m"; or a code on file. 0 refused, with "blank_nacode_<type>" or
// "miss_nacode_<type>" shown when popup is set.
int narrative_check(const char* type, const char* code, int popup, int blank_allowed);
// The code's row: -1 found, 0 missing; type "000" is always -1 (row untouched).
int narrative_code_read(const char* type, const char* code, narrative_code_rec* row);
// The code's description, empty when missing; valid until the next call.
const char* narrative_description(const char* type, const char* code);
// Lets the operator choose a code of the type (every type for a blank one)
// in a browse from the current code; on F9 writes the code (10 characters)
// and, when asked, the description (60). -1 when chosen.
int narrative_pick(const char* type, char* code, char* description);
