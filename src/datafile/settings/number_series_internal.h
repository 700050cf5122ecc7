// What the number series files share: width checks, the padded output and
// the messages that follow the run-wide switch.
#pragma once

#include <string>
#include <vector>

namespace number_series {

// True for a width of 1 to kSeriesMaxWidth.
bool width_ok(int width);
// Writes value (up to its NUL or limit characters) padded with blanks or cut
// to width characters and a NUL into output.
void pad_to_width(char* output, const char* value, int limit, int width);
// The value's length without trailing blanks (up to limit characters).
int trimmed_length(const char* value, int limit);
// Pops up the message key with its texts while the message switch is on:
// once a held counter row is released (see MessagesAfterUnlock) and the run
// transaction, when one is open, has ended.
void series_message(const char* key, const char* first, const char* second = nullptr);

// Keeps the messages met while it stands and tells them as it ends: a
// pop-up standing while the counter's row is locked would keep every other
// user from a number for as long as it stood.
class MessagesAfterUnlock {
 public:
  MessagesAfterUnlock();
  ~MessagesAfterUnlock();
  MessagesAfterUnlock(const MessagesAfterUnlock&) = delete;
  MessagesAfterUnlock& operator=(const MessagesAfterUnlock&) = delete;
};

}  // namespace number_series
