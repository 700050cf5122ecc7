// The status range of the release's selection.
#include "src/release/backorders/stopped_orders/release_status_range.h"

#include "platform/core/values/strings.h"

namespace {

// Turns the typed status entry into a from and to pair: "2" gives 2 to 2 and "1-3" gives 1 to 3,
// both bounds tested here.
bool stopped(char status) { return status >= '1' && status <= '4'; }

}  // namespace

release_status_range check_status_range(const std::string& entry) {
  const std::string text = trimmed_right(entry);
  release_status_range range;
  if (text.size() == 3) {
    if (text[1] != '-') {
      range.message = "invalid_char";
      return range;
    }
    range.from = text[0];
    range.to = text[2];
  } else if (text.size() == 1) {
    range.from = range.to = text[0];
  } else {
    range.message = "invalid_range";
    return range;
  }
  // "4-2" fails although both ends are stopped statuses; from and to then still hold the typed
  // characters, so callers test message first.
  if (!stopped(range.from) || !stopped(range.to) || range.to < range.from) range.message = "invalid_range";
  return range;
}
