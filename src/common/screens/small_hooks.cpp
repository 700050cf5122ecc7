// A pop-up by key, the expense look-up defaults and the technical-text echo.
#include "src/common/screens/small_hooks.h"

#include "platform/screen/popups.h"
#include "src/common/exprev_codes.h"

namespace {
TechTextEcho echo;
}  // namespace

void pop_message(const char* key) { fpopmsg(key, nullptr); }

void expense_lookup_defaults() {
  exprev_type_filter(1, 'E');
  exprev_level_filter(1, 2);
}

const TechTextEcho& tech_text_echo_state() { return echo; }

int tech_text_echo(int on, const char* destination, char* buffer) {
  if (on) echo = TechTextEcho{-1, destination, buffer, 0};
  else echo.on = 0;
  return echo.on;
}
