// Names and typed columns of the tables kept in PostgreSQL.
#include "platform/pg/pg_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"

namespace pg {
namespace {

// Turns a table's dictionary definition into PostgreSQL columns, and its packed records into
// parameter values for them. sql_columns settles each column's SQL type, and that type string then
// steers how column_value reads the bytes and whether column_definition adds a collation. Number
// types are chosen only where the width fits them, so a value is never read at the wrong size. The
// remaining functions build SQL text that reads a record's bytes on the server, or work out
// indexes from the accepted columns.
template <class T>
T read_number(const std::string& record, int offset) {
  T value;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

constexpr int kDateText = 53;  // a "dd/mm/yy" text

// Chooses by the dictionary's type code, then checks the width: code 7 is a date at four bytes but
// bytea at two. Other codes become fixed-width text of at least one character, since PostgreSQL
// refuses character(0).
std::string sql_type_of(const dictionary::ColumnDef& c) {
  switch (c.type) {
    case 3: case 9: case 11: case 52: case 58: case 59:
      return c.length == 4 ? "integer" : "bytea";
    case 7:
      return c.length == 4 ? "date" : "bytea";
    case kDateText:
      return "date";
    case 51:
      return c.length == 2 ? "smallint" : "bytea";
    case 5: case 6: case 12:
      return c.length == 8 ? "numeric" : "bytea";
    default:
      return "character(" + std::to_string(std::max(c.length, 1)) + ")";
  }
}

bool is_text(const SqlColumn& c) { return c.sql_type.rfind("character(", 0) == 0; }

// A day number as a date, or null.
Param date_of(long day) {
  int d = 0, m = 0, y = 0;
  // The third member marks a null; here it stands for a day number that datetodmy rejects.
  if (datetodmy(day, &d, &m, &y) < 0) return {"", false, true};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return {text};
}

// Digits kept at most with a fixed point; a larger number is given in
// full by its shortest form.
constexpr double kFixedUpTo = 1e15;

// A number with its declared decimals when that text reads back as the
// same double (12.50 for 12.5 of two decimals), else the shortest text that
// does (0.30000000000000004): either way the server's number is the
// record's.
Param number_of(double value, int decimals) {
  if (!std::isfinite(value)) return {"", false, true};
  char text[64];
  // With these limits the fixed text needs some 32 characters, well within the buffer. A value
  // with more decimals than declared fails the read-back: 0.125 at two decimals is sent as 0.125.
  if (decimals > 0 && decimals <= 15 && std::fabs(value) < kFixedUpTo) {
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    double back = 0;
    std::from_chars(text, end, back);
    if (back == value) return {std::string(text, static_cast<std::size_t>(end - text))};
  }
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  return {std::string(text, static_cast<std::size_t>(end - text))};
}

}  // namespace

bool valid_identifier(const std::string& name) {
  // PostgreSQL by default cuts longer names to 63 bytes, so two long names could otherwise end up
  // as one.
  if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
  if (name.rfind("cyclor_", 0) == 0) return false;
  for (const char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Puts the name in as it stands, without doubling quotes, so it relies on names that hold none, as
// valid_identifier ensures.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::vector<SqlColumn> sql_columns(const dictionary::TableDefinition& definition, std::string& refusal) {
  refusal.clear();
  std::vector<SqlColumn> columns;
  for (const auto& c : definition.columns) {
    if (!valid_identifier(c.name)) {
      refusal = c.name;
      return {};
    }
    // Keeps a pointer into the definition, which must therefore outlive the returned columns.
    columns.push_back({&c, sql_type_of(c)});
  }
  return columns;
}

std::string column_definition(const SqlColumn& column) {
  return is_text(column) ? column.sql_type + " COLLATE \"C\"" : column.sql_type;
}

Param column_value(const SqlColumn& column, const std::string& record) {
  const dictionary::ColumnDef& c = *column.column;
  const std::string& type = column.sql_type;
  const char* from = record.data() + c.offset;
  char text[64];
  // Integers as their text, at a fraction of the cost of printf's.
  if (type == "integer") {
    return {std::string(text, std::to_chars(text, text + sizeof text, read_number<std::int32_t>(record, c.offset)).ptr)};
  } else if (type == "smallint") {
    return {std::string(text, std::to_chars(text, text + sizeof text, read_number<std::int16_t>(record, c.offset)).ptr)};
  } else if (type == "numeric") {
    return number_of(read_number<double>(record, c.offset), c.decimals);
  } else if (type == "date") {
    // A text may fill its field with no closing zero, so its length is bounded by the field and a
    // terminated copy goes to datchk.
    if (c.type == kDateText) return date_of(datchk(std::string(from, strnlen(from, c.length)).c_str()));
    return date_of(read_number<std::int32_t>(record, c.offset));
  } else if (type == "bytea") {
    // The second member marks the value as binary, so zero bytes in it survive.
    return {record.substr(c.offset, c.length), true};
  }
  return {std::string(from, strnlen(from, c.length))};
}

std::string record_text_sql(int offset, int width, const std::string& record) {
  const std::string length = std::to_string(width);
  // SQL counts bytes from 1, so offset 12 becomes FROM 13.
  const std::string bytes = "substring(" + record + " FROM " + std::to_string(offset + 1) + " FOR " + length + ")";
  // Cuts before the first zero byte, which a PostgreSQL text cannot hold. A zero at position 4
  // gives a length of 3; with none, position gives 0, nullif makes it null and coalesce falls back
  // to the full width.
  return "convert_from(substring(" + bytes + " FOR coalesce(nullif(position('\\x00'::bytea IN " + bytes + "), 0) - 1, " +
         length + ")), 'LATIN1')";
}

std::string stored_text_sql(const dictionary::ColumnDef& column, const std::string& table) {
  if (column.type != kDateText) return "rtrim(" + table + "." + quoted(column.name) + ", ' ')";
  return "rtrim(" + record_text_sql(column.offset, column.length, table + ".cyclor_record") + ", ' ')";
}

std::vector<NamedKeyIndex> named_key_indexes(const std::string& table, const dictionary::TableDefinition& definition,
                                             const std::vector<SqlColumn>& columns) {
  std::vector<NamedKeyIndex> indexes;
  for (std::size_t k = 0; k < definition.keys.size(); ++k) {
    // For table "ophead" and a first key on order_no this gives the name "ophead_c1" and the entry
    // "key|1|order_no". The number is the key's place in the definition, so it does not shift when
    // an earlier key is skipped.
    NamedKeyIndex index{table + "_c" + std::to_string(k + 1), "", "key|" + std::to_string(k + 1)};
    bool typed = true;
    for (const std::string& name : definition.keys[k].columns) {
      // One column that is not among the given ones drops the whole key, as an index on part of it
      // would not be that key's.
      typed = std::any_of(columns.begin(), columns.end(), [&](const SqlColumn& c) { return c.column->name == name; });
      if (!typed) break;
      index.columns += (index.columns.empty() ? "" : ", ") + quoted(name);
      index.entry += "|" + name;
    }
    if (typed && !index.columns.empty()) indexes.push_back(std::move(index));
  }
  return indexes;
}

}  // namespace pg
