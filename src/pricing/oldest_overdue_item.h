// The oldest overdue ledger item found by the last credit check.
#pragma once

namespace oldest_item {
inline constexpr int clear = 0;
inline constexpr int get = 1;
inline constexpr int offer = 2;
}  // namespace oldest_item

// Mode clear forgets the item; offer keeps the day and reference when the
// day is older than the one kept (or none is); get copies them out (day 0
// and an empty reference when none). The reference holds 10 characters.
void OldestOverdueItem(int mode, long* day, char* reference);
