// The tags of the planned records that the MRP run leaves (mrtags.m): a
// record with more than one tag has each of them as a row here as well.
#pragma once

#include <cstddef>

inline constexpr int mrtags_file = 723;

#pragma pack(push, 1)
struct mrtags_rec {
  char record_number[6];  // key 1 begins with the planned record's number
  char order_number[10];
  char line_or_date[6];   // a line number, or a day number of six digits
  char tag_sequence[8];  // keeps apart two tags of one order line
  double quantity;
  char tag_type[2];
  char text[36];          // 35 characters and a terminator; a tag naming a
                          // planned record: that record's key 1
};
#pragma pack(pop)
static_assert(sizeof(mrtags_rec) == 76);
static_assert(offsetof(mrtags_rec, quantity) == 30);
static_assert(offsetof(mrtags_rec, tag_type) == 38);
static_assert(offsetof(mrtags_rec, text) == 40);
