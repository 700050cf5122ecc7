// Feature items ("DA" and four digits): whether the company has an item
// installed, asked of the core library, and the held answers of the item
// routines that keep their first answer for the run.
#pragma once

#include "src/datafile/settings/using_da_items.h"

// The core library's answer for item code "DAnnnn" (nonzero when installed).
// The status code is kept, so a switch may be asked between a table call and
// the test of its status.
int UsingProject(const char* item_code);

// Whether this database is the master database.
int IsMasterDatabase();

namespace feature_switches {

// Place of an item in feature_items, -1 when it has no routine of its own.
constexpr int item_index(int number) {
  int low = 0;
  int high = feature_item_count - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    if (feature_items[middle].number == number) return middle;
    if (feature_items[middle].number < number) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

// The answer of the item at that place: held after the first call when the
// item is cached, asked at every call otherwise.
int item_answer(int index);

template <int Number>
int item() {
  constexpr int index = item_index(Number);
  static_assert(index >= 0, "the item has no switch routine of its own");
  return item_answer(index);
}

// A held answer of a switch computed from several answers or keys: the
// computation runs on the first call only.
class HeldAnswer {
 public:
  template <class Compute>
  int get(Compute compute) {
    if (!asked_) {
      answer_ = compute();
      asked_ = true;
    }
    return answer_;
  }

 private:
  bool asked_ = false;
  int answer_ = 0;
};

}  // namespace feature_switches

namespace feature_switches {
constexpr bool items_in_order() {
  for (int i = 1; i < feature_item_count; ++i)
    if (feature_items[i - 1].number >= feature_items[i].number) return false;
  return true;
}
static_assert(items_in_order(), "feature_items must stay in item order for item_index");
}  // namespace feature_switches
