// Legends of function keys built from message texts.
#pragma once

#include <cstddef>

// join_msgs(key, ..., nullptr): one legend text from message keys. Empty
// keys are skipped; "1" to "10" stand for the caption keys "f1" to "f10";
// texts that come back empty are skipped; the text of "separator" and a blank
// stand between two texts. The result lies in one of 20 buffers used in turn
// and holds at most 99 characters (a longer legend is cut).
const char* join_msgs_list(const char* const* keys);

template <class... Keys>
const char* join_msgs(Keys... keys) {
  const char* list[] = {keys..., nullptr};
  return join_msgs_list(list);
}
