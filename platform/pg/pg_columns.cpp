// Names and typed columns of the tables kept in PostgreSQL.
#include "platform/pg/pg_columns.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"

namespace pg {
namespace {

template <class T>
T read_number(const std::string& record, int offset) {
  T value;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

std::string sql_type_of(const dictionary::ColumnDef& c) {
  switch (c.type) {
    case 3: case 9: case 11: case 52: case 58: case 59:
      return c.length == 4 ? "integer" : "bytea";
    case 7:
      return c.length == 4 ? "date" : "bytea";
    case 51:
      return c.length == 2 ? "smallint" : "bytea";
    case 5: case 6: case 12:
      return c.length == 8 ? "double precision" : "bytea";
    default:
      return "text";
  }
}

}  // namespace

bool valid_identifier(const std::string& name) {
  if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
  if (name.rfind("cyclor_", 0) == 0) return false;
  for (const char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::vector<SqlColumn> sql_columns(const dictionary::TableDefinition& definition, std::string& refusal) {
  refusal.clear();
  std::vector<SqlColumn> columns;
  for (const auto& c : definition.columns) {
    if (!valid_identifier(c.name)) {
      refusal = c.name;
      return {};
    }
    columns.push_back({&c, sql_type_of(c)});
  }
  return columns;
}

Param column_value(const SqlColumn& column, const std::string& record) {
  const dictionary::ColumnDef& c = *column.column;
  const std::string& type = column.sql_type;
  char text[64];
  // Numbers as the shortest text that reads back as the same value (a
  // double's needs no 17 digits), at a fraction of the cost of printf's.
  if (type == "integer") {
    return {std::string(text, std::to_chars(text, text + sizeof text, read_number<std::int32_t>(record, c.offset)).ptr)};
  } else if (type == "smallint") {
    return {std::string(text, std::to_chars(text, text + sizeof text, read_number<std::int16_t>(record, c.offset)).ptr)};
  } else if (type == "double precision") {
    return {std::string(text, std::to_chars(text, text + sizeof text, read_number<double>(record, c.offset)).ptr)};
  } else if (type == "date") {
    int d = 0, m = 0, y = 0;
    if (datetodmy(read_number<std::int32_t>(record, c.offset), &d, &m, &y) < 0) return {"", false, true};
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  } else if (type == "bytea") {
    return {record.substr(c.offset, c.length), true};
  } else {
    const char* from = record.data() + c.offset;
    return {std::string(from, strnlen(from, c.length))};
  }
  return {text};
}

}  // namespace pg
