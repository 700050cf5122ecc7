// Stored rows of the audit key and value tables, built from and split into
// their records.
#include "src/datafile/audit/audit_key_functions.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/audit/audit_rows.h"

namespace {

// Translates between records in memory and the character rows stored in the audit key, value,
// notes and archive-set tables. Direction 'I' splits a stored row into the record, and any other
// direction builds the row. The eight audit key functions share audit_key and differ only in their
// layout, while the value copiers work from fixed positions or from slots chosen by column type.
// Key functions return the place in the row where the wanted key starts. The widths and offsets
// are the stored format, so both directions must use the same ones.
constexpr int kNameWidth = 20;
constexpr int kReferenceWidth = 12;
constexpr int kOverflowWidth = AUDIT_KEY_OVERFLOW_WIDTH;  // parts 7 and 8 stored after the key

struct KeyLayout {
  int parts;
  std::array<int, 6> widths;
};

// The entry for n parts stands at index n - 1. From four parts on the widths add up to 88, so
// table name, parts and reference fill 20 + 88 + 12 = 120 characters; a wider layout would
// lengthen the key.
constexpr KeyLayout kLayouts[8] = {
    {1, {30}},
    {2, {30, 22}},
    {3, {22, 22, 22}},
    {4, {22, 22, 22, 22}},
    {5, {18, 20, 20, 20, 10}},
    {6, {20, 20, 20, 10, 10, 8}},
    {7, {20, 20, 18, 10, 10, 10}},
    {8, {20, 20, 10, 10, 18, 10}},
};

// Copies a blank-padded field into a text of the record, without the blanks.
void take(char* destination, const char* field, int width) {
  // Zero bytes are trimmed like blanks, so a field that was never filled becomes an empty text.
  // The destination needs width + 1 bytes.
  int length = width;
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
  std::memcpy(destination, field, static_cast<std::size_t>(length));
  destination[length] = '\0';
}

// Pads on the right and cuts what is too long. The terminator lands on the byte after the field,
// where the next put overwrites it unless the caller moves on by one more.
int put(char* row, int place, const char* text, int width) {
  std::snprintf(row + place, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width, text);
  return place + width;
}

// In both directions the order is table name, up to six parts, reference, then parts 7 and 8. A
// part longer than its layout width is stored cut, so reading it back does not restore the rest.
char* audit_key(int parts, char* row, char* xstruct, char direction, int key_index) {
  const KeyLayout& layout = kLayouts[parts - 1];
  auto* record = reinterpret_cast<AuditKeyRecord*>(xstruct);
  const int in_key = std::min(parts, 6);
  if (direction == 'I') {
    int place = 0;
    take(record->table_name, row, kNameWidth);
    place += kNameWidth;
    for (int part = 0; part < in_key; ++part) {
      take(record->key_part[part], row + place, layout.widths[static_cast<std::size_t>(part)]);
      place += layout.widths[static_cast<std::size_t>(part)];
    }
    take(record->audit_reference, row + place, kReferenceWidth);
    // Steps over the terminator that ends the key. With eight parts the reference starts at 108,
    // its terminator is at 120, part 7 is at 121 and part 8 at 144.
    place += kReferenceWidth + 1;
    for (int part = 6; part < parts; ++part, place += kOverflowWidth + 1)
      take(record->key_part[part], row + place, kOverflowWidth);
    return row;
  }
  int place = put(row, 0, record->table_name, kNameWidth);
  for (int part = 0; part < in_key; ++part)
    place = put(row, place, record->key_part[part], layout.widths[static_cast<std::size_t>(part)]);
  // With one part this is 20 + 30 = 50. The terminator after the reference makes the second key a
  // text of just those twelve characters.
  const int second_key = place;
  place = put(row, place, record->audit_reference, kReferenceWidth) + 1;
  for (int part = 6; part < parts; ++part)
    place = put(row, place, record->key_part[part], kOverflowWidth) + 1;
  // The index matters only when a row is built; reading has returned before this test.
  if (key_index == 0 || key_index == 1) return row;
  if (key_index == 2) return row + second_key;
  aborterr(("Invalid index for KeysCEAUK" + std::to_string(parts)).c_str());
  return nullptr;
}

constexpr int kValueAt = 33;  // after the reference, column name and terminator

// The previous value follows the value and its terminator: 33 + 32 + 1 = 66 for the short table,
// 33 + 80 + 1 = 114 for the long one. The row stores no column type, so reading sets type 1 and
// takes 'F' or 'M' from the width.
void copy_text_value(char* row, AuditValueRow* value, char direction, int width, int previous_at) {
  if (direction == 'I') {
    take(value->column_value, row + kValueAt, width);
    take(value->prev_column_value, row + previous_at, width);
    value->column_type = 1;
    value->text_kind = width <= 32 ? 'F' : 'M';
    return;
  }
  put(row, kValueAt, value->column_value, width);
  put(row, previous_at, value->prev_column_value, width);
}

// Where one column type keeps its value and previous value in the stored row, both as width raw
// bytes.
struct Slot {
  int type;
  int value_at;
  int previous_at;
  int width;
};

// One slot per column type; only the slot of the row's own type is used.
void copy_slot(char* row, AuditValueRow* value, char direction, const Slot* slots, std::size_t count) {
  char type_text[5] = {};
  if (direction == 'I') {
    std::memcpy(type_text, row + kValueAt, 4);
    value->column_type = std::atoi(type_text);
  } else {
    // Four characters from 33 put the terminator at 37, which is why the first slot starts at 38.
    // Type 7 is stored as three blanks and "7".
    std::snprintf(row + kValueAt, 5, "%4d", value->column_type);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Slot& slot = slots[i];
    // A type without a slot copies no value in either direction.
    if (slot.type != value->column_type) continue;
    const auto width = static_cast<std::size_t>(slot.width);
    if (direction == 'I') {
      std::memcpy(value->column_value, row + slot.value_at, width);
      std::memcpy(value->prev_column_value, row + slot.previous_at, width);
    } else {
      std::memcpy(row + slot.value_at, value->column_value, width);
      std::memcpy(row + slot.previous_at, value->prev_column_value, width);
    }
  }
}

}  // namespace

// The count is clamped, so 0 is treated as 1 and 9 as 8. The widths returned belong to the
// constant table and are not to be freed.
const int* AuditKeyPartWidths(int parts, int* in_key) {
  const KeyLayout& layout = kLayouts[std::clamp(parts, 1, 8) - 1];
  if (in_key) *in_key = std::min(layout.parts, 6);
  return layout.widths.data();
}

char* KeysCEAUK1(char* row, char* x, char d, int i) { return audit_key(1, row, x, d, i); }
char* KeysCEAUK2(char* row, char* x, char d, int i) { return audit_key(2, row, x, d, i); }
char* KeysCEAUK3(char* row, char* x, char d, int i) { return audit_key(3, row, x, d, i); }
char* KeysCEAUK4(char* row, char* x, char d, int i) { return audit_key(4, row, x, d, i); }
char* KeysCEAUK5(char* row, char* x, char d, int i) { return audit_key(5, row, x, d, i); }
char* KeysCEAUK6(char* row, char* x, char d, int i) { return audit_key(6, row, x, d, i); }
char* KeysCEAUK7(char* row, char* x, char d, int i) { return audit_key(7, row, x, d, i); }
char* KeysCEAUK8(char* row, char* x, char d, int i) { return audit_key(8, row, x, d, i); }

char* AudRefColNameKey(char* row, char* first, char* second, char direction, int key_index) {
  if (key_index != 0 && key_index != 1) aborterr("Invalid index in AudRefColNameKey");
  if (direction == 'I') {
    take(first, row, kReferenceWidth);
    take(second, row + kReferenceWidth, kNameWidth);
    return row;
  }
  // The size of 33 leaves the terminator at 32, just before the place where the value tables start
  // their values. Longer names are cut to 20 characters.
  std::snprintf(row, kReferenceWidth + kNameWidth + 1, "%-*.*s%-*.*s", kReferenceWidth,
                kReferenceWidth, first, kNameWidth, kNameWidth, second);
  return row;
}

char* KeysCEAUV(char* row, char* x, char d, int i) { return AudRefColNameKey(row, x, x + 13, d, i); }
char* KeysCEAUNOT(char* row, char* x, char d, int i) { return AudRefColNameKey(row, x, x + 13, d, i); }

void CopyCEAUVF(char* row, char* x, char d) { copy_text_value(row, reinterpret_cast<AuditValueRow*>(x), d, 32, 66); }

void CopyCEAUVM(char* row, char* x, char d) { copy_text_value(row, reinterpret_cast<AuditValueRow*>(x), d, 80, 114); }

// The slots lie end to end: type 53 fills 38 to 59 with two values of 11 bytes and type 7 starts
// at 60. Changing one width moves the slots after it.
void CopyCEAUVC(char* row, char* x, char d) {
  static constexpr Slot slots[] = {
      {53, 38, 49, 11}, {7, 60, 64, 4}, {52, 68, 72, 4}, {3, 76, 80, 4}, {5, 84, 92, 8}};
  copy_slot(row, reinterpret_cast<AuditValueRow*>(x), d, slots, std::size(slots));
}

// For types 4, 8 and 10 the widths 9, 7 and 6 are the longest column lengths AuditValueTable
// accepts, so a wider limit there needs a wider slot here.
void CopyCEAUVO(char* row, char* x, char d) {
  static constexpr Slot slots[] = {{4, 38, 47, 9},  {8, 56, 63, 7},   {10, 70, 76, 6},
                                   {2, 82, 83, 1},  {51, 84, 86, 2},  {9, 88, 92, 4},
                                   {59, 96, 100, 4}, {11, 104, 108, 4}, {58, 112, 116, 4}};
  copy_slot(row, reinterpret_cast<AuditValueRow*>(x), d, slots, std::size(slots));
}

char* KeysCEAH(char* row, char* xstruct, char direction, int key_index) {
  if (key_index < 0 || key_index > 5) aborterr("Invalid index for KeysCEAH");
  auto* record = reinterpret_cast<ArchiveSetRecord*>(xstruct);
  // The archive_name field holds two texts: the set in bytes 0 to 7 with its terminator, and the
  // instance from byte 9.
  char* set_instance = record->archive_name + 9;
  if (direction == 'I') {
    char date[7] = {};
    std::memcpy(record->archive_name, row, 8);
    record->archive_name[8] = '\0';
    std::memcpy(set_instance, row + 8, 6);
    set_instance[6] = '\0';
    std::memcpy(record->archive_number, row + 14, 6);
    record->archive_number[6] = '\0';
    std::memcpy(record->table_name, row + 21, 20);
    record->table_name[20] = '\0';
    std::memcpy(date, row + 41, 6);
    record->archive_date = std::atoi(date);
    std::memcpy(record->audit_reference, row + 48, sizeof record->audit_reference);
    std::memcpy(record->archive_file, row + 61, sizeof record->archive_file);
    return row;
  }
  // Set, instance and number form one text of 20 characters, so key 2 reads all three from 0 while
  // keys 0 and 1 start at the number, at 14.
  std::snprintf(row, 21, "%-*.*s%-*.*s%-*.*s", 8, 8, record->archive_name, 6, 6, set_instance, 6, 6,
                record->archive_number);
  // The date as six digits (day numbers stay below a million).
  std::snprintf(row + 21, 27, "%-*.*s%0*lu", 20, 20, record->table_name, 6,
                static_cast<unsigned long>(record->archive_date) % 1000000UL);
  std::snprintf(row + 48, 13, "%*.*s", 12, 12, record->audit_reference);
  std::memcpy(row + 61, record->archive_file, sizeof record->archive_file);
  static constexpr int kKeyAt[] = {14, 14, 0, 21, 48, 61};
  // The test at the top keeps the index within these six entries.
  return row + kKeyAt[key_index];
}
