// Reading the money and unit reference tables.
#include "src/qel/eval/reference_tables.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/qel/diagnostics.h"

namespace qel {

// Gives the money and unit lookups a common way to describe, open, key and read dictionary tables.
// A caller gets the description, opens the table, builds a padded key, tests each read's status
// and then takes columns from the row by name. Absence is an ordinary answer: a missing table or
// row gives false, and a missing column an empty text or 0. A table without a description and
// other database errors end the run.
DbTable* reference_table(DbTable*& held, const char* name, const char* shown) {
  // The pointer is the caller's own, passed by reference, so the table is described only at the
  // first call.
  if (!held) held = db_describe(name, nullptr);
  if (!held) qel_fatal(1, "Missing dictionary table: %s", shown);
  return held;
}

// After true the caller must close the table; after false there is nothing to close.
bool reference_open(DbTable* table) {
  const int handle = db_open(table, 0);
  if (handle >= 0) return true;
  if (handle == dbstatus::missing) return false;
  qel_fatal(1, "Cannot read dictionary table: %s (%s)", table->name.c_str(), dbi_error_text());
}

bool reference_found(const DbTable* table, int status) {
  if (status >= 0) return true;
  if (dbstatus::no_row(status)) return false;
  qel_fatal(1, "Cannot read dictionary table: %s (%s)", table->name.c_str(), dbi_error_text());
}

// Each value is padded to its column's length. Fewer values than key columns make a prefix, and
// the returned length covers just the columns used: two columns of 2 and 3 characters give 5. The
// key buffer must hold kReferenceKeySize bytes.
int reference_key(const DbTable* table, const std::vector<std::string>& values, char* key) {
  std::vector<KeyPart> parts;
  int used = 0;
  const DbKey& first = table->keys.front();
  for (std::size_t i = 0; i < values.size() && i < first.parts.size(); ++i) {
    parts.push_back({values[i].c_str(), first.parts[i]->length});
    used += first.parts[i]->length;
  }
  comppad(key, kReferenceKeySize, parts);
  return used;
}

int reference_code_key(const char* code, int width, char* key) {
  const KeyPart part{code, width};
  comppad(key, kReferenceKeySize, std::span<const KeyPart>(&part, 1));
  return width;
}

std::string reference_text_part(const DbTable* table, const void* row, const char* column, int at, int width) {
  const DbColumn* found = db_findcol(table, column);
  if (!found || (found->type != 1 && found->type != 61)) return "";
  std::string text(static_cast<std::size_t>(found->length) + 1, '\0');
  db_col_read(found, row, text.data());
  text.resize(std::strlen(text.c_str()));
  // The part is cut out before blanks are stripped, so positions count from the column's start. A
  // start past the end gives an empty text, where substr would throw; it must not be negative.
  std::string part = at < static_cast<int>(text.size()) ? text.substr(static_cast<std::size_t>(at),
                                                                      static_cast<std::size_t>(width))
                                                        : std::string();
  strip(part.data());
  // strip works in place on the characters, so the string's length has to be set again.
  part.resize(std::strlen(part.c_str()));
  return part;
}

std::string reference_text(const DbTable* table, const void* row, const char* column) {
  const DbColumn* found = db_findcol(table, column);
  if (!found) return "";
  if (found->type == 1 || found->type == 61) {
    std::string text(static_cast<std::size_t>(found->length) + 1, '\0');
    db_col_read(found, row, text.data());
    strip(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  double number[1] = {0};
  if (db_col_read(found, row, number) < 0) return "";
  // to_string writes six decimals: 1.5 becomes "1.500000".
  if (found->type == 5 || found->type == 60 || found->type == 62) return std::to_string(number[0]);
  std::int32_t whole = 0;
  // For the remaining types the buffer is read as a 32-bit integer, and memcpy takes those bytes
  // out without a cast between pointer types.
  std::memcpy(&whole, number, sizeof whole);
  return std::to_string(whole);
}

// Real columns are read directly, as text with six decimals would turn 0.0000004 into 0. Other
// types are parsed from their text.
double reference_real(const DbTable* table, const void* row, const char* column) {
  const DbColumn* found = db_findcol(table, column);
  double number = 0;
  if (found && (found->type == 5 || found->type == 60 || found->type == 62)) db_col_read(found, row, &number);
  else if (found) number = std::strtod(reference_text(table, row, column).c_str(), nullptr);
  return number;
}

// Parsing stops at the first character that is not a digit, so "12.000000" gives 12, and a text
// without a number gives 0. Larger values are held to the 32-bit range: 3000000000 becomes
// 2147483647.
long reference_whole(const DbTable* table, const void* row, const char* column) {
  const long long n = std::strtoll(reference_text(table, row, column).c_str(), nullptr, 10);
  return static_cast<long>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

}  // namespace qel
