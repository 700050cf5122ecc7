// Asking the core library for feature items, and the held answers of the
// cached item routines.
#include "src/datafile/settings/feature_switches.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/company_answers.h"

// Asks the core library whether feature items are installed and holds the answers of cached items.
// item_answer takes an item's place in feature_items, asks at each call when it is uncached, and
// otherwise asks while its slot bears the not_asked mark. UsingProject puts the shared status back
// after asking, and ForgetFeatureAnswers marks the slots again.
int UsingProject(const char* item_code) {
  int saved_status = *Geterrcode();
  char digits[5] = {};
  // A null code or one without digits after its two letters leaves the buffer empty, which atoi
  // turns into item 0.
  if (item_code && std::strlen(item_code) > 2) fill_fixed_field(digits, sizeof digits, "%.4s", item_code + 2);
  int answer = IsProjectInstalled(std::atoi(digits));
  *Geterrcode() = saved_status;
  return answer;
}

int IsMasterDatabase() { return ismasterdb(); }

namespace feature_switches {

namespace {

constexpr int not_asked = -99;

int* held_answers() {
  static int held[feature_item_count] = {};
  static bool started = false;
  // The array starts as zeros, which would pass for held answers of "not installed", so the marks
  // are written before its first use.
  if (!started) {
    for (int& answer : held) answer = not_asked;
    started = true;
  }
  return held;
}

int ask(int number) {
  char code[8];
  code[0] = 'D';
  code[1] = 'A';
  // Digits are filled from the right with leading zeros: 331 gives 1, 3, 3, 0 and so "DA0331".
  for (int place = 5; place >= 2; --place, number /= 10) code[place] = static_cast<char>('0' + number % 10);
  code[6] = '\0';
  return UsingProject(code);
}

}  // namespace

int item_answer(int index) {
  const FeatureItem& item = feature_items[index];
  if (!item.cached) return ask(item.number);
  int& held = held_answers()[index];
  if (held == not_asked) held = ask(item.number);
  return held;
}

}  // namespace feature_switches

void ForgetFeatureAnswers() {
  int* held = feature_switches::held_answers();
  for (int index = 0; index < feature_switches::feature_item_count; ++index)
    held[index] = feature_switches::not_asked;
}
