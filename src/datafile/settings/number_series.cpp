// Number series: the advance rule, format masks, the message switch and
// stepping a number without storing it.
#include "src/datafile/settings/number_series.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/number_series_internal.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/settings/syskeys.h"

namespace number_series {

bool width_ok(int width) { return width >= 1 && width <= kSeriesMaxWidth; }

void pad_to_width(char* output, const char* value, int limit, int width) {
  // strnlen keeps the read inside limit even when value has no NUL there. For width 5, "AB12"
  // becomes "AB12 " and "AB12345" is cut to "AB123"; output needs width + 1 bytes.
  const int length = static_cast<int>(strnlen(value, static_cast<std::size_t>(limit)));
  const int kept = length < width ? length : width;
  std::memcpy(output, value, static_cast<std::size_t>(kept));
  std::memset(output + kept, ' ', static_cast<std::size_t>(width - kept));
  output[width] = '\0';
}

int trimmed_length(const char* value, int limit) {
  int length = static_cast<int>(strnlen(value, static_cast<std::size_t>(limit)));
  while (length > 0 && value[length - 1] == ' ') --length;
  return length;
}

namespace {

struct KeptMessage {
  const char* key;
  std::vector<std::string> texts;
};

// A depth rather than a flag: with one MessagesAfterUnlock inside another, messages stay kept
// until the outer one ends.
int holding = 0;

std::vector<KeptMessage>& kept_messages() {
  static std::vector<KeptMessage> kept;
  return kept;
}

}  // namespace

void series_message(const char* key, const char* first, const char* second) {
  // The switch is consulted when the message arises, so one met while it is off is dropped, not
  // kept for later.
  if (!SeqKeyMessagesOn(0, 0)) return;
  std::vector<std::string> texts{first ? first : ""};
  if (second) texts.emplace_back(second);
  if (holding > 0)
    kept_messages().push_back({key, std::move(texts)});
  else
    datafile_tell(key, texts);
}

MessagesAfterUnlock::MessagesAfterUnlock() { ++holding; }

MessagesAfterUnlock::~MessagesAfterUnlock() {
  if (--holding > 0) return;
  // Swapping the list out first leaves it empty for the next holder, and a message raised during
  // the telling cannot change the vector being walked.
  std::vector<KeptMessage> kept;
  kept.swap(kept_messages());
  for (const KeptMessage& message : kept) datafile_tell(message.key, message.texts);
}

}  // namespace number_series

namespace {

// One character advanced; true when it rolled over and the carry moves on.
bool roll(char& c, char first, char last) {
  if (c != last) {
    ++c;
    return false;
  }
  c = first;
  return true;
}

}  // namespace

int AdvanceAlnum(char* text, int start, int count) {
  int changed = 0;
  // Start is 1-based and the index 0-based: start 4 and count 3 visit indexes 5, 4 and 3. "A-99"
  // taken whole becomes "B-00", the carry crossing the hyphen.
  for (int i = start - 1 + count - 1; i >= start - 1; --i) {
    char& c = text[i];
    bool carry;
    if (c >= 'a' && c <= 'z') carry = roll(c, 'a', 'z');
    else if (c >= 'A' && c <= 'Z') carry = roll(c, 'A', 'Z');
    else if (c >= '0' && c <= '9') carry = roll(c, '0', '9');
    else continue;
    changed = -1;
    if (!carry) break;
  }
  return changed;
}

void SeqFormatMask(const char* format, int* start, int* count) {
  const char* first = std::strchr(format, '#');
  if (first == nullptr) {
    *start = static_cast<int>(std::strlen(format)) + 1;
    *count = 0;
    return;
  }
  *start = static_cast<int>(first - format) + 1;
  *count = static_cast<int>(std::strspn(first, "#"));
}

int SeqKeyMessagesOn(int action, int value) {
  static int on = 1;
  // Action 1 returns the value just set, so a caller that wants to restore the old one must read
  // it beforehand with action 0.
  if (action == 1) on = value;
  else if (action == 2) on = 1;
  return on;
}

int FormatSeqNext(const char* number, const char* format_key, char* output, int width) {
  using namespace number_series;
  if (!width_ok(width)) return 0;
  char work[kSeriesMaxWidth + 1];
  // Advancing a copy leaves output alone on every failure and lets number and output be the same
  // buffer.
  pad_to_width(work, number, kSeriesMaxWidth + 1, width);
  char format[kSeriesMaxWidth + 1];
  if (!SysKeyCopy(format_key, format)) {
    series_message("system_key_missing", format_key);
    return 0;
  }
  // A longer format could mark positions beyond the width characters held in work.
  if (static_cast<int>(std::strlen(format)) > width) {
    series_message("format_too_long", format_key);
    return 0;
  }
  int start, count;
  SeqFormatMask(format, &start, &count);
  // A format without "#" ends here too: its count of 0 gives an empty range, and no message is
  // shown.
  if (!AdvanceAlnum(work, start, count)) return 0;
  std::memcpy(output, work, static_cast<std::size_t>(width) + 1);
  return -1;
}

