// The item cross-references of slxref.m (file 312): one row for each item
// that a journal or cash item settled, with the amount and the dates.
#pragma once

#include <cstddef>

inline constexpr int slxref_file_no = 312;
inline constexpr const char* slxref_table = "slxref.m";

#pragma pack(push, 1)
struct slxref_rec {
  char owner[18];          // key: customer (8) and the settling item (10)
  char unused_18[2];
  char settled_item[12];
  char date[10];           // the date of the batch line
  double amount;           // taken off the settled item
  char reference[12];      // the batch line's reference
  char item_type[4];       // the settled item's type
  char currency[4];        // the batch line's; blank when its rate is zero
  char posting_date[9];    // the day of the posting
};
#pragma pack(pop)
static_assert(sizeof(slxref_rec) == 79);
static_assert(offsetof(slxref_rec, settled_item) == 20);
static_assert(offsetof(slxref_rec, amount) == 42);
static_assert(offsetof(slxref_rec, item_type) == 62);
static_assert(offsetof(slxref_rec, posting_date) == 70);
