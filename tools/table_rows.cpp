// A table's rows as named fields.
#include "tools/table_rows.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/status.h"
#include "tools/fixture.h"
#include "tools/fixture_rows.h"

namespace fixture {
namespace {

// A text column: up to its last character that is neither blank nor zero;
// a zero byte before that is shown, as it hides the row from a key read.
std::string text_value(const char* bytes, int length) {
  // Blanks and zero bytes are cut from the end in whatever mix they come: "AB", two blanks and a
  // zero (length 5) leave end at 2. A field holding nothing else leaves end at 0 and shows as an
  // empty pair of quotes.
  int end = length;
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  std::string shown = "\"";
  // The loop stops at end, so a zero met here has a visible character after it. Quotes and
  // backslashes get a backslash in front, so the quote that closes the text can be told from one
  // inside it.
  for (int i = 0; i < end; ++i) {
    if (bytes[i] == '\0') shown += "\\0";
    else if (bytes[i] == '"' || bytes[i] == '\\') shown += std::string("\\") + bytes[i];
    else shown += bytes[i];
  }
  return shown + "\"";
}

// Numbers are copied out with memcpy because a column may start at any offset of the row, where
// reading through a cast pointer could be misaligned. The length counts for texts alone; a number
// takes the size of its own type.
std::string column_value(const dictionary::ColumnDef& column, const char* at, int length) {
  char number[64];
  switch (storage_of(column.type)) {
    case Storage::real: {
      double value;
      std::memcpy(&value, at, sizeof value);
      // A column with no decimals set still shows two: 1.5 comes out as 1.50. snprintf cuts a
      // number too long for the buffer instead of running past it.
      std::snprintf(number, sizeof number, "%.*f", column.decimals > 0 ? column.decimals : 2, value);
      return number;
    }
    case Storage::int16: {
      std::int16_t value;
      std::memcpy(&value, at, sizeof value);
      return std::to_string(value);
    }
    case Storage::int32: {
      std::int32_t value;
      std::memcpy(&value, at, sizeof value);
      return std::to_string(value);
    }
    case Storage::text:
      break;
  }
  return text_value(at, length);
}

// A column's line, or one line a value of a repeated column ("codes[2]").
std::string column_lines(const dictionary::ColumnDef& column, const char* row) {
  if (column.repeats <= 1) return "  " + column.name + " " + column_value(column, row + column.offset, column.length) + "\n";
  // The column's length covers all its values together: 12 bytes repeated 3 times give 4 bytes
  // each, and the third value starts 8 bytes in and is shown as [3].
  const int length = column.length / column.repeats;
  std::string lines;
  for (int n = 0; n < column.repeats; ++n)
    lines += "  " + column.name + "[" + std::to_string(n + 1) + "] " +
             column_value(column, row + column.offset + n * length, length) + "\n";
  return lines;
}

}  // namespace

std::string table_rows_text(const std::string& path) {
  const std::string file = std::filesystem::path(path).filename().string();
  const dictionary::TableDefinition* definition = find_definition(file);
  if (!definition) throw Error(0, "no table definition is registered for " + file);
  const TableHandle table(dbi_open(path.c_str(), 0, 0, 0));
  if (table.handle() < 0) throw Error(0, path + " cannot be opened: " + std::string(dbi_error_text()));
  std::string text = "table " + file + "\n";
  std::vector<char> row(static_cast<std::size_t>(definition->record_length));
  int status;
  // The first read starts the walk and each later one steps on from it. The status is declared
  // outside the loop because what ended the walk is judged after it.
  for (int mode = readmode::first;
       (status = dbi_read(table.handle(), mode, nullptr, 1, lockflag::none, row.data(),
                          static_cast<int>(row.size()))) >= 0;
       mode = readmode::next) {
    text += "row\n";
    for (const dictionary::ColumnDef& column : definition->columns) text += column_lines(column, row.data());
  }
  // Any negative status ends the loop, but only "no row" is the table's proper end. Any other
  // throws and drops the text gathered so far, so a damaged row cannot pass for a shorter table.
  if (!dbstatus::no_row(status)) throw Error(0, path + " cannot be read: " + std::string(dbi_error_text()));
  return text;
}

}  // namespace fixture
