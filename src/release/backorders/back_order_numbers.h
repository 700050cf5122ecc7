// Numbers of back orders: the source order's number with a "/n" part suffix
// below the suffix limit, or a new number of the order's series.
#pragma once

#include <string>

struct ophead_rec;

// The series new back-order numbers come from, as its messages name it.
inline constexpr const char* back_order_series = "OPLASTORD";

// The suffix limit of "OPBKORDLIM": a negative value counts as 9, one above
// 99 as 99; 0 means every back order takes a new number.
int back_order_suffix_limit();

// What the numbering asks next.
struct back_order_candidate {
  enum step { candidate, new_number, too_big } what = candidate;
  std::string number;  // with `candidate`, the number to try
};

// The first number to try for a back order of the order number: limit 0
// takes a new number; a number without a part suffix (or shorter than 3)
// gets "/1" after its first 8 characters, refused as too big when it is
// longer than 8 and `allow_long` is off; a suffix n below the limit becomes
// n + 1, one at the limit takes a new number.
back_order_candidate first_back_order_candidate(const std::string& order_no, int limit, bool allow_long);

// The number to try after `tried` was in use at the attempt-th try: the
// suffix raised while below the limit, else (no suffix, limit 0, at the
// limit, more than 100 tries) a new number.
back_order_candidate next_back_order_candidate(const std::string& tried, int limit, int attempt);

// A new number of the header's series (its prefix, then the next free
// order number) into number (11 bytes): -1 when taken; 0 when none is left,
// after "no_more_numbers" when message is set.
int back_order_new_number(int ophead, char* number, int message, const ophead_rec* header);
