// The pick list of contract period units on the form "period_units".
#include "src/contracts/periods/period_unit_pick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"

namespace {

constexpr int period_pick_unit_count = 5;

// The five unit texts of the list, fetched on first use and kept for the run.
const char (&pick_texts())[period_pick_unit_count][79] {
  static char texts[period_pick_unit_count][79];
  static bool fetched = false;
  if (!fetched) {
    fetched = true;
    for (int unit = 0; unit < period_pick_unit_count; ++unit) {
      char key[24];
      std::snprintf(key, sizeof key, "period_unit_%03d", unit);
      std::snprintf(texts[unit], sizeof texts[unit], "%s", fmsg(key, 0));
    }
  }
  return texts;
}

}  // namespace

int PeriodUnitPick(char* code, int unlimited) {
  ScopedApp app("sy", "period_units");
  openform("period_units");
  const auto& texts = pick_texts();
  for (int unit = 0; unit < period_pick_unit_count; ++unit) putarray("period_units", "unit", unit + 1, texts[unit], 0);
  int row = std::atoi(code) + 1;
  const int key = choose("period_units", "unit", unlimited ? 1 : 2, period_pick_unit_count, &row);
  closform("period_units");
  if (key != 9) return 0;
  const char chosen[] = {'0', '0', static_cast<char>('0' + row - 1), '\0'};  // "000" to "004"
  std::memcpy(code, chosen, sizeof chosen);
  return -1;
}
