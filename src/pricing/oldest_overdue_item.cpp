// The oldest overdue ledger item found by the last credit check.
#include "src/pricing/oldest_overdue_item.h"

#include <cstdio>
#include <string>

namespace {
// Holds one day and reference in file-level state between calls: a caller clears it, offers items
// one by one and then gets the oldest. Day 0 stands for nothing kept.
long kept_day = 0;
std::string kept_reference;
}  // namespace

void OldestOverdueItem(int mode, long* day, char* reference) {
  switch (mode) {
    case oldest_item::clear:
      kept_day = 0;
      kept_reference.clear();
      break;
    case oldest_item::offer:
      // Strictly older, so of two items with the same day the first offered stays.
      if (kept_day == 0 || *day < kept_day) {
        kept_day = *day;
        kept_reference.assign(reference, 10);
      }
      break;
    case oldest_item::get:
      *day = kept_day;
      std::snprintf(reference, 11, "%s", kept_reference.c_str());
      break;
    default:
      break;
  }
}
