// The columns of the maintained table on its forms: field formats by type,
// the operator's text of a value and back, and the data fields bound.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/audit/maintenance/genmnt_engine.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Converts column values between their stored bytes and the text an operator edits, with the
// column type choosing both the conversion and the input format. GenmntDataFields collects the
// supported columns, fills their texts from the row and binds them to the form; column_of_text
// takes the edited text back. A new type has to be added to the format and to both conversions, or
// it is skipped or shown empty. Key columns are padded with blanks, data columns with zeros.
constexpr int kIntegerWidth = 10;
constexpr int kDoubleWidth = 20;
constexpr int kGenmntFieldsDefaultDecimals = 2;
constexpr int kTextLimit = 80;

bool text_type(int type) {
  switch (type) {
    case dbtype::text: case dbtype::yes_no: case dbtype::number_text: case dbtype::day_text:
    case dbtype::time_text: case dbtype::yes_no_item:
      return true;
    default:
      return false;
  }
}

// int16 belongs here for its format, but the conversions must test for it first: copying four
// bytes would run over into the next column.
bool integer_type(int type) { return type == dbtype::int32 || type == dbtype::int16 || type == dbtype::int32_item; }
bool double_type(int type) { return type == dbtype::real || type == dbtype::money || type == dbtype::number; }

// A column that any key of the table is made of: its text is stored
// blank-padded, as the key formats build it.
bool in_a_key(const DbTable& table, const DbColumn* column) {
  for (const DbKey& key : table.keys)
    if (std::find(key.parts.begin(), key.parts.end(), column) != key.parts.end()) return true;
  return false;
}

// A number text in a key stands right-aligned, as "%nd" builds it.
bool right_aligned(const GenmntField& field) { return field.key && field.column->type == dbtype::number_text; }

// A column without decimals gets two: 4 gives "N20.4", 0 gives "N20.2".
int genmnt_fields_decimals_of(const DbColumn& column) { return column.decimals > 0 ? column.decimals : kGenmntFieldsDefaultDecimals; }

// The characters a text column takes: its bytes, less the terminator of a
// data column (a key column is blank-padded over all its bytes).
int text_width(const DbColumn& column, bool key) {
  // 21 bytes give 20 characters in a data column and 21 in a key; a one-byte data column still
  // takes one. The limit of 80 leaves room for the zero in the 81-byte text.
  return std::min(key ? column.length : std::max(1, column.length - 1), kTextLimit);
}

}  // namespace

namespace genmnt {

std::string column_format(const DbColumn& column, bool key) {
  const int type = column.type;
  if (text_type(type)) return "S" + std::to_string(text_width(column, key));
  if (integer_type(type)) return "N" + std::to_string(kIntegerWidth) + ".0";
  if (double_type(type)) return "N" + std::to_string(kDoubleWidth) + "." + std::to_string(genmnt_fields_decimals_of(column));
  if (type == dbtype::day || type == dbtype::date_text) return "D8";
  // Empty marks an unsupported type, which GenmntDataFields leaves off the form.
  return "";
}

void text_of_column(GenmntField& f, const char* row) {
  const DbColumn& c = *f.column;
  const char* value = row + c.offset;
  // Starts empty, so an unsupported type or a date that does not convert shows a blank field.
  f.text[0] = '\0';
  if (text_type(c.type)) {
    const int width = text_width(c, f.key);
    // The search for a zero stops at the width, because a blank-padded key column has no
    // terminator.
    std::string text(value, strnlen(value, static_cast<std::size_t>(width)));
    if (right_aligned(f)) text.erase(0, text.find_first_not_of(' '));
    std::snprintf(f.text, sizeof f.text, "%s", trimmed_right(text).c_str());
  } else if (c.type == dbtype::int16) {
    std::int16_t v = 0;
    // Copied rather than read through a cast pointer, since a packed row may hold a number at an
    // odd offset.
    std::memcpy(&v, value, sizeof v);
    std::snprintf(f.text, sizeof f.text, "%d", v);
  } else if (integer_type(c.type)) {
    std::int32_t v = 0;
    std::memcpy(&v, value, sizeof v);
    std::snprintf(f.text, sizeof f.text, "%d", v);
  } else if (double_type(c.type)) {
    double v = 0;
    std::memcpy(&v, value, sizeof v);
    std::snprintf(f.text, sizeof f.text, "%.*f", genmnt_fields_decimals_of(c), v);
  } else if (c.type == dbtype::day) {
    std::int32_t day = 0;
    std::memcpy(&day, value, sizeof day);
    DayToText(f.text, day);
  } else if (c.type == dbtype::date_text) {
    std::string stored(value, strnlen(value, static_cast<std::size_t>(c.length)));
    char shown[sizeof f.text + 41] = {};
    if (ValueToExternal(shown, stored.c_str(), c.type, "E")) std::snprintf(f.text, sizeof f.text, "%.8s", shown);
  }
}

void column_of_text(const GenmntField& field, char* row) {
  const DbColumn& c = *field.column;
  char* value = row + c.offset;
  std::string text = trimmed_right(field.text);
  if (right_aligned(field)) text.erase(0, text.find_first_not_of(' '));
  if (text_type(c.type)) {
    const std::size_t width = static_cast<std::size_t>(text_width(c, field.key));
    const std::size_t length = std::min(text.size(), width);
    // The whole column is filled first, so nothing of a longer earlier value remains behind the
    // new one.
    std::memset(value, field.key ? ' ' : '\0', static_cast<std::size_t>(c.length));
    // In a 10-byte number key "42" goes to bytes 8 and 9 behind eight blanks; other text starts at
    // byte 0.
    std::memcpy(value + (right_aligned(field) ? width - length : 0), text.data(), length);
  } else if (c.type == dbtype::int16) {
    const auto v = static_cast<std::int16_t>(std::atol(text.c_str()));
    std::memcpy(value, &v, sizeof v);
  } else if (integer_type(c.type)) {
    const auto v = static_cast<std::int32_t>(std::atol(text.c_str()));
    std::memcpy(value, &v, sizeof v);
  } else if (double_type(c.type)) {
    const double v = std::atof(text.c_str());
    std::memcpy(value, &v, sizeof v);
  } else if (c.type == dbtype::day) {
    // An emptied field stores day 0 without going through the date check.
    const auto day = static_cast<std::int32_t>(text.empty() ? 0 : datchk(text.c_str()));
    std::memcpy(value, &day, sizeof day);
  } else if (c.type == dbtype::date_text) {
    char stored[sizeof field.text + 41] = {};
    if (!text.empty()) ValueToExternal(stored, text.c_str(), c.type, "I");
    std::memset(value, 0, static_cast<std::size_t>(c.length));
    // Empty text leaves the column all zeros. A value that fills it has no terminator, which the
    // bounded read in text_of_column allows for.
    std::memcpy(value, stored, std::min(std::strlen(stored), static_cast<std::size_t>(c.length)));
  }
}

std::vector<const DbColumn*> key_columns(const GenmntContext* c) {
  const std::vector<const DbColumn*>& all = c->engine->columns;
  // Capped at the number of columns. With 7 columns and 2 keys this takes 0 and 1, and
  // data_columns takes 2 to 6.
  const std::size_t keys = std::min(all.size(), static_cast<std::size_t>(c->key_columns));
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keys)};
}

std::vector<const DbColumn*> data_columns(const GenmntContext* c, bool every) {
  const std::vector<const DbColumn*>& all = c->engine->columns;
  const std::size_t first = every ? 0 : std::min(all.size(), static_cast<std::size_t>(c->key_columns));
  return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
}

}  // namespace genmnt

int GenmntDataFields(GenmntContext* c, int all) {
  GenmntEngine& e = *c->engine;
  // This discards the earlier text buffers, so typed text must be taken into the row before the
  // next call.
  e.data_fields.clear();
  for (const DbColumn* column : genmnt::data_columns(c, all != 0)) {
    if (genmnt::column_format(*column, false).empty()) {
      if (!all && !e.unsupported_told) fpopmsg("unsupported_type", column->name.c_str(), 0);
      continue;
    }
    GenmntField field;
    field.column = column;
    // Membership of any key counts, not just the first, because those columns are stored
    // blank-padded too.
    field.key = in_a_key(*e.table, column);
    e.data_fields.push_back(field);
  }
  // Set after the loop, so the first pass names every unsupported column and later passes stay
  // quiet.
  if (!all) e.unsupported_told = true;
  int count = 0;
  // Binding waits until the list is complete, because adding a field can move the others and the
  // screen is given the address of each text. Skipped columns use up no number: with the second of
  // four unsupported, the rest are fields 1 to 3.
  for (GenmntField& field : e.data_fields) {
    genmnt::text_of_column(field, e.row.data());
    const std::string format = genmnt::column_format(*field.column, field.key);
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, field.column->name.c_str(), 0, field.text,
                 format.c_str(), 0, 0);
  }
  return count;
}
