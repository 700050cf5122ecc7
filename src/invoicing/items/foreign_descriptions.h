// Descriptions of a stock item in further languages (stfdesc.m), or of the
// item's alternative descriptions (afdesc.m), so that a document printed in
// a customer's language shows the item in that language.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int stfdesc_file = 4;
inline constexpr int afdesc_file = 658;
inline constexpr int language_code_width = 10;

#pragma pack(push, 1)
struct stfdesc_rec {
  char desc_key[32];           // "%-2s%-20s%-10s": warehouse, product, language
  char key_end[2];
  char short_description[21];
  char long_description[41];
};
#pragma pack(pop)
static_assert(sizeof(stfdesc_rec) == 96);
static_assert(offsetof(stfdesc_rec, short_description) == 34);
static_assert(offsetof(stfdesc_rec, long_description) == 55);

extern const dictionary::TableDefinition stfdesc_definition;
extern const dictionary::TableDefinition afdesc_definition;

namespace foreign_mode {
constexpr int look_up = 0;
constexpr int maintain = 1;
constexpr int view = 2;
}  // namespace foreign_mode

// Mode 0 (look-up): the short (21 bytes) and long (41 bytes) description of
// the item in the language, each output cleared first when given; -1 found,
// 0 not found. Modes 1 (maintain) and 2 (view only): the window
// "language_maint" over the item's descriptions from that language (the
// outputs are not used); the last language chosen is written back into
// language (11 bytes) when it is given and writable; -1 (0 when the form is
// missing). alt_table non-zero uses the alternative descriptions. Any other
// mode answers 0 with the outputs cleared.
int foreign_description(const char* warehouse, const char* product, char* language, char* short_out,
                        char* long_out, int mode, int alt_table);
int foreign_description(const char* warehouse, const char* product, const char* language, char* short_out,
                        char* long_out, int mode, int alt_table);
// Deletes every description of the item, each row taken under its lock
// (waiting while another user holds it). -1, or 0 when a row could not
// be read or deleted (the rows not reached stay).
int foreign_descriptions_delete(const char* warehouse, const char* product, int alt_table);
