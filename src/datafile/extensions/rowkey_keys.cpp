// Key functions of the row-key tables: each key is a run of fixed-width text
// parts, padded with blanks when built and split into terminated texts.
#include "src/datafile/extensions/rowkey_keys.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/core/output/messages.h"

namespace {

struct RowKeyPart {
  int width;     // characters in the key text
  int x_offset;  // where the terminated text lies in the extension record
};

// Appends the part's text, cut or blank-padded to its width.
void build_part(std::string& key, const char* text, int width) {
  const std::size_t length = strnlen(text, width);
  key.append(text, length);
  key.append(width - length, ' ');
}

// Copies `width` characters of the row from `from` into a terminated text.
void split_part(const char* row, int from, int width, char* to) {
  std::memcpy(to, row + from, width);
  to[width] = '\0';
}

// Builds ('O') or splits ('I') a key of text parts at the row start.
void text_key(char* row, char* xstruct, char direction, std::initializer_list<RowKeyPart> parts) {
  if (direction == 'I') {
    int from = 0;
    for (const RowKeyPart& part : parts) {
      split_part(row, from, part.width, xstruct + part.x_offset);
      from += part.width;
    }
    return;
  }
  std::string key;
  for (const RowKeyPart& part : parts) build_part(key, xstruct + part.x_offset, part.width);
  std::memcpy(row, key.c_str(), key.size() + 1);
}

void check_index(int key_index, int last, const char* name) {
  if (key_index < 0 || key_index > last) aborterr((std::string("Invalid index for ") + name).c_str());
}

// The currency conversion tables accept only 'I' and 'O'.
void check_currency(char direction, int key_index, int last, const char* name) {
  check_index(key_index, last, name);
  if (direction != 'I' && direction != 'O') aborterr((std::string("Invalid mode for ") + name).c_str());
}

}  // namespace

char* KeysSAD(char* row, char* xstruct, char direction, int key_index) {
  check_index(key_index, 1, "KeysSAD");
  constexpr int number_offset = 36, tail_offset = 40, tail_width = 6;
  if (direction == 'I') {
    text_key(row, xstruct, 'I', {{8, 0}, {2, 10}, {20, 14}});
    char digits[7];
    split_part(row, 30, 6, digits);
    const std::int32_t number = std::atoi(digits);
    std::memcpy(xstruct + number_offset, &number, sizeof number);
    split_part(row, 36, tail_width, xstruct + tail_offset);
    return row;
  }
  std::int32_t number;
  std::memcpy(&number, xstruct + number_offset, sizeof number);
  char key[64];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s%-*.*s%0*ld%.*s", 8, 8, xstruct, 2, 2, xstruct + 10, 20, 20,
                xstruct + 14, 6, static_cast<long>(number), tail_width, xstruct + tail_offset);
  std::memcpy(row, key, std::strlen(key) + 1);
  return row;
}

char* KeysCMILT(char* row, char* xstruct, char direction, int key_index) {
  check_index(key_index, 1, "KeysCMILT");
  text_key(row, xstruct, direction, {{1, 0}, {8, 2}, {10, 12}, {3, 24}});
  return row;
}

char* KeysCURRTB(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRTB");
  text_key(row, xstruct, direction, {{20, 0}});
  return row;
}

char* KeysCURRC(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRC");
  text_key(row, xstruct, direction, {{20, 0}, {20, 21}});
  return row;
}

char* KeysCURRJ(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRJ");
  text_key(row, xstruct, direction, {{20, 0}, {20, 21}, {3, 42}});
  return row;
}

// Two keys: the audit key at the row start, and at row byte 65 the column
// name (part at 21) with the 100-character description at xstruct byte 70.
char* KeysCURRA(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 2, "KeysCURRA");
  constexpr int second_key = 65, description_row = 85, description_x = 70, description_width = 100;
  text_key(row, xstruct, direction, {{1, 0}, {1, 2}, {16, 4}, {20, 21}, {20, 42}, {6, 63}});
  if (direction == 'I') {
    // Exactly the description's 100 characters: byte 170 holds the hook's text.
    std::memcpy(xstruct + description_x, row + description_row, description_width);
  } else {
    std::string key;
    build_part(key, xstruct + 21, 20);
    build_part(key, xstruct + description_x, description_width);
    std::memcpy(row + second_key, key.c_str(), key.size() + 1);
  }
  return key_index == 2 ? row + second_key : row;
}

char* KeysCURRF(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRF");
  text_key(row, xstruct, direction, {{20, 0}, {20, 21}, {3, 42}});
  return row;
}

char* KeysCURRD(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRD");
  text_key(row, xstruct, direction, {{20, 0}});
  return row;
}

char* KeysCURRBH(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRBH");
  text_key(row, xstruct, direction, {{20, 0}, {3, 21}});
  return row;
}

char* KeysCURRBD(char* row, char* xstruct, char direction, int key_index) {
  check_currency(direction, key_index, 1, "KeysCURRBD");
  text_key(row, xstruct, direction, {{20, 0}, {20, 21}, {3, 42}});
  return row;
}

char* KeysCUOP(char* row, char* xstruct, char direction, int) {
  text_key(row, xstruct, direction, {{3, 0}, {3, 4}});
  return row;
}

char* KeysCUPAI(char* row, char* xstruct, char direction, int) {
  text_key(row, xstruct, direction, {{3, 0}, {3, 4}});
  return row;
}
