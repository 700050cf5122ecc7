// Key texts stored blank-padded.
#include "platform/core/storage/key_texts.h"

#include <algorithm>

#include "platform/core/dictionary/dictionary.h"

namespace storage {

void KeyTexts::load(const TableLayout& layout) {
  ranges_.clear();
  if (const dictionary::TableDefinition* d = dictionary::registered(layout.dictionary_name))
    for (const dictionary::ColumnDef* c : dictionary::key_text_columns(*d))
      if (c->offset + c->length <= layout.record_length) ranges_.emplace_back(c->offset, c->length);
}

// There is no bounds check here: load kept only columns ending within record_length, so the record
// must hold at least that many bytes.
void KeyTexts::blank(std::string& record) const {
  for (const auto& [offset, length] : ranges_) {
    auto from = record.begin() + offset;
    std::replace(from, from + length, '\0', ' ');
  }
}

void KeyTexts::blank(const KeyRange& k, std::string& key_bytes, int given) const {
  for (const auto& [offset, length] : ranges_) {
    // Cuts the column to the part the key covers: column offset 10, length 8 and key offset 14,
    // length 10 give 14 to 18, key bytes 0 to 3.
    const int begin = std::max(offset, k.offset), end = std::min(offset + length, k.offset + k.length);
    if (begin >= end || end - k.offset > static_cast<int>(key_bytes.size())) continue;
    // With given 5, a column starting at key byte 4 is padded over its full width.
    if (begin - k.offset >= given) continue;  // a column the caller's text does not reach
    auto from = key_bytes.begin() + (begin - k.offset);
    std::replace(from, from + (end - begin), '\0', ' ');
  }
}

}  // namespace storage
