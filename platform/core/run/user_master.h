// The user master table "usermast" (file "usermast.m" in the master data
// directory): one 918-byte row a user, keyed by the user name (10
// characters at 0). The printer map of reports reads its paper-type slots:
// the row "system" lists paper types in slots of 10 characters from byte
// 384 (25 slots, 33 when the framework runs multi-company), and a user's
// row holds the replacement in the slot of the same number.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct usermast_rec {
  char user_name[11];
  char other[373];        // the rest of the user's settings, not read here
  char paper_slots[341];  // 33 slots of 10 characters, and the one past them compared
  char rest[193];
};
#pragma pack(pop)
static_assert(sizeof(usermast_rec) == 918);
static_assert(offsetof(usermast_rec, paper_slots) == 384);

constexpr std::size_t usermast_slot_length = 10;
constexpr int usermast_slots_single_company = 25;
constexpr int usermast_slots_multi_company = 33;

// Reads the user's row from the open table (the key blank-padded): the
// table status (below 0 for no row or a failure).
int usermast_read(int handle, const char* user, usermast_rec& row);
