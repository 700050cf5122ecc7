// Keys as the catalog keeps them.
#include "platform/core/storage/catalog_keys.h"

#include <cstdio>

namespace storage {

// Writes a table's keys as catalog text and reads them back. A unique key of 10 bytes at 0 and a
// repeatable one of 4 bytes at 10 give "0,10,U;10,4,D". decode_keys ends with valid_layout, so
// layout.record_length must be set before it is called.
std::string encode_keys(const TableLayout& layout) {
  std::string text;
  for (const auto& k : layout.keys) {
    if (!text.empty()) text += ';';
    text += std::to_string(k.offset) + "," + std::to_string(k.length) + (k.unique ? ",U" : ",D");
  }
  return text;
}

bool decode_keys(const std::string& text, TableLayout& layout) {
  layout.keys.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    KeyRange k;
    char kind = 0;
    if (std::sscanf(text.substr(at, end - at).c_str(), "%d,%d,%c", &k.offset, &k.length, &kind) != 3 ||
        (kind != 'U' && kind != 'D'))
      return false;
    k.unique = kind == 'U';
    layout.keys.push_back(k);
    // After the last key this passes the text's end and stops the loop; an empty text yields no
    // keys, which valid_layout refuses.
    at = end + 1;
  }
  return valid_layout(layout);
}

bool valid_layout(const TableLayout& layout) {
  if (layout.record_length <= 0 || layout.keys.empty() || layout.keys.size() > static_cast<std::size_t>(kMaxKeys))
    return false;
  for (const auto& k : layout.keys)
    if (k.offset < 0 || k.length <= 0 || k.offset + k.length > layout.record_length) return false;
  return true;
}

}  // namespace storage
