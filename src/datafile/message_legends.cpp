// The texts of message keys joined into one legend.
#include "src/datafile/message_legends.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/result_ring.h"
#include "platform/core/values/strings.h"

namespace {

// Appends as much of the text as the legend's slot holds.
void legend_append(char* slot, std::size_t size, const char* text) {
  const std::size_t used = std::strlen(slot);
  // A full slot takes nothing more, and a text that only partly fits is cut by snprintf, which
  // keeps the terminator.
  if (used + 1 < size) std::snprintf(slot + used, size - used, "%s", text);
}

}  // namespace

const char* join_msgs_list(const std::vector<const char*>& keys) {
  static ResultRing<100, 20> ring;
  char* slot = ring.next();
  for (const char* key : keys) {
    if (blank(key)) continue;
    const int number = std::atoi(key);
    // Keys numbered 1 to 10 are looked up with an "f" in front, so "3" becomes "f3", while "11"
    // and names are used as they are.
    std::string name = number >= 1 && number <= 10 ? "f" + std::string(key) : key;
    std::string text = fmsg(name.c_str(), 0);
    if (blank(text.c_str())) continue;
    // The separator goes in only once the legend has text, so skipped keys leave none at the start
    // or doubled.
    if (*slot) {
      legend_append(slot, ring.slot_size, fmsg("separator", 0));
      legend_append(slot, ring.slot_size, " ");
    }
    legend_append(slot, ring.slot_size, text.c_str());
  }
  return slot;
}
