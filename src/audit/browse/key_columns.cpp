// Key-part columns of the row and audit browses, and the service-contract
// columns.
#include "src/audit/browse/key_columns.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Cuts the parts of a key out of a browsed row and formats them as column text. SetKeyDescription
// stores the layout in one shared description and SetOverflowPart can add to it; widths and
// display routines read it, so it must be set before the columns are made and stay unchanged while
// the browse draws. A display routine receives just text and row, hence one instance of
// part_column per key part.
constexpr int kMaxParts = 8;
constexpr int kMaxText = 77;
constexpr int kKeyColumnsDateWidth = 8;
constexpr int kWarehouseWidth = 2;
constexpr int kProductWidth = 20;
constexpr int kSerialAt = 50;

struct KeyDescription {
  const DbKey* value_key = nullptr;
  const DbKey* layout_key = nullptr;
  int first_value_part = 0;
  int offset = 0;
  int overflow_offset[kMaxParts] = {};  // parts stored after the key (7 and 8); 0 none
  int overflow_width[kMaxParts] = {};
};
KeyDescription current;

// A part beyond the layout key has width 0 and shows as empty text.
int layout_width(int part) {
  const std::size_t index = static_cast<std::size_t>(current.first_value_part + part);
  if (current.overflow_width[part]) return current.overflow_width[part];
  return index < current.layout_key->parts.size() ? current.layout_key->parts[index]->length : 0;
}

// Adds up the widths before the part: with offset 20 and widths 10 and 6, part 2 starts at 36.
int place_of(int part) {
  if (current.overflow_width[part]) return current.overflow_offset[part];
  int place = current.offset;
  for (int before = 0; before < part; ++before) place += layout_width(before);
  return place;
}

bool day_part(int part) {
  return static_cast<std::size_t>(part) < current.value_key->parts.size() &&
         current.value_key->parts[static_cast<std::size_t>(part)]->type == dbtype::day_text;
}

template <int Part>
void part_column(char* text, char* row) {
  const int width = std::min(layout_width(Part), kMaxText);
  // Zeroed and one byte longer than the longest copy, so the text is terminated.
  char part[kMaxText + 1] = {};
  std::memcpy(part, row + place_of(Part), static_cast<std::size_t>(width));
  part[strnlen(part, static_cast<std::size_t>(width))] = '\0';
  if (day_part(Part))
    DayToText(text, std::atol(part));
  else
    std::snprintf(text, BROWSE_TEXT_SIZE, "%s", part);
}

template <std::size_t... Parts>
constexpr auto part_columns(std::index_sequence<Parts...>) {
  return std::to_array<BrowseFormat>({part_column<static_cast<int>(Parts)>...});
}
constexpr auto kPartColumns = part_columns(std::make_index_sequence<kMaxParts>());

}  // namespace

// Also clears the overflow parts, so SetOverflowPart has to follow it.
void SetKeyDescription(const DbKey* value_key, const DbKey* layout_key, int first_value_part, int offset) {
  current = KeyDescription{value_key, layout_key, first_value_part, offset};
}

void SetOverflowPart(int part, int offset, int width) {
  current.overflow_offset[part] = offset;
  current.overflow_width[part] = width;
}

// The part is not checked against the table and must be 0 to 7.
BrowseFormat AuditKeyColumnValue(int part) { return kPartColumns[static_cast<std::size_t>(part)]; }

int KeyColumnWidth(int part) { return day_part(part) ? kKeyColumnsDateWidth : std::min(layout_width(part), kMaxText); }

void ContractProductColumn(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.*s", kProductWidth, row + kWarehouseWidth);
}

// Reads up to a terminator, which the row must hold at or after that byte.
void ContractSerialColumn(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", row + kSerialAt); }
