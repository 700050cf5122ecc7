// Message legends: the texts of message keys joined into one line, as the
// key legends of pop-ups and forms show them.
#pragma once

#include <vector>

// The texts of the message keys joined by the "separator" message and a
// blank; keys "1" to "10" name the captions of F1 to F10 (messages f1...).
const char* join_msgs_list(const std::vector<const char*>& keys);
template <class... Keys>
const char* join_msgs(Keys... keys) {
  std::vector<const char*> list;
  for (const char* key : {static_cast<const char*>(keys)...}) {
    if (!key) break;
    list.push_back(key);
  }
  return join_msgs_list(list);
}
