// The item cross-references of slxref.m (file 312): one row for each item
// that a journal or cash item settled, with the amount and the dates; with
// feature DA0167 the sequenced rows of slxrefr.m (file 313) instead.
#pragma once

#include <cstddef>

inline constexpr int slxref_file_no = 312;
inline constexpr const char* slxref_table = "slxref.m";
inline constexpr int slxrefr_file_no = 313;
inline constexpr const char* slxrefr_table = "slxrefr.m";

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

#pragma pack(push, 1)
struct slxrefr_rec {
  char key[24];            // customer (8), settling item (10), sequence "%05d"
  char settled_item[12];
  char date[10];
  double amount;
  char reference[12];
  char item_type[4];
  char currency[4];
  char posting_date[9];
  char settled_key[27];    // customer (8), settled item (10), the date's day number "%8d"
};
#pragma pack(pop)
static_assert(offsetof(slxrefr_rec, settled_item) == 24);
static_assert(offsetof(slxrefr_rec, amount) == 46);
static_assert(offsetof(slxrefr_rec, item_type) == 66);
static_assert(offsetof(slxrefr_rec, posting_date) == 74);
static_assert(offsetof(slxrefr_rec, settled_key) == 83);

// The highest sequence number of the customer's and owning item's
// sequenced cross-references, 0 when there are none, -1 when the table
// could not be read (the status code tells why).
int xref_last_sequence(const char* customer, const char* owning_item);
// The sequenced row of a plain one under the sequence number.
void xref_to_xrefr(const slxref_rec& plain, slxrefr_rec* sequenced, int sequence);
// Positions slxrefr.m (the instance given) on the 18-character key of
// customer and owning item and reads the next row, locked when asked: 1
// when a row was read (its key may belong to a later item), 0 otherwise
// with the status code telling why.
int xref_read_next_of_item(const char* key, slxrefr_rec* row, int instance, int lock);
