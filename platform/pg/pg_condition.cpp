// Conditions as SQL over the typed columns, values bound.
#include "platform/pg/pg_condition.h"

#include <cstdio>

#include "platform/core/values/dates.h"

#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_company.h"

namespace pg {
namespace {

using storage::sql::ColumnKind;
using storage::sql::Node;
using storage::sql::Type;

std::string bound(std::vector<Param>& params, std::string value, const char* cast) {
  params.push_back({std::move(value)});
  return "$" + std::to_string(params.size()) + "::" + cast;
}

constexpr const char* kInner = "cyclor_inner";  // the alias of the table an EXISTS asks

// The day of a "dd/mm/yy" text as the date texts are read on records
// (day and month of one or two digits, a year of four digits or of two by
// the century window, blanks around, within the days a date may have): null
// for a blank text or one that is no date, and never an error of the
// server's date functions, which see only a month, year and day found valid.
std::string dmy_day_sql(const std::string& text, std::vector<Param>& params) {
  std::string years = "{";
  for (int y = 0; y <= 99; ++y) years += (y ? "," : "") + std::to_string(fixyear(y));
  int d = 0, m = 0, first_year = 0, last_year = 0;
  datetodmy(kFirstDay, &d, &m, &first_year);
  datetodmy(kLastDay, &d, &m, &last_year);
  const std::string pattern = bound(params, "^ *([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}|[0-9]{1,2}) *$", "text");
  const std::string window = bound(params, years + "}", "integer[]");
  const std::string first = bound(params, std::to_string(first_year), "integer");
  const std::string last = bound(params, std::to_string(last_year), "integer");
  return "(SELECT CASE WHEN v.m BETWEEN 1 AND 12 AND v.y BETWEEN " + first + " AND " + last + " AND v.d >= 1 THEN"
         " CASE WHEN v.d <= extract(day FROM make_date(v.y, v.m, 1) + interval '1 month' - interval '1 day')"
         " THEN make_date(v.y, v.m, v.d) END END"
         " FROM (SELECT p[1]::integer AS d, p[2]::integer AS m, CASE WHEN length(p[3]) = 4 THEN p[3]::integer"
         " ELSE (" + window + ")[p[3]::integer + 1] END AS y"
         " FROM (SELECT regexp_match(" + text + ", " + pattern + ") AS p) cyclor_dmy_text) v)";
}

struct Written {
  std::string table;  // the statement's table, quoted
  std::vector<Param>& params;
};

std::string sql_of(const Node& n, Written& w) {
  std::vector<Param>& params = w.params;
  switch (n.kind) {
    case Node::column: {
      const std::string table = n.inner ? std::string(kInner) : w.table;
      const std::string name = table + "." + quoted(n.def.name);
      switch (n.column_kind) {
        case ColumnKind::text: return stored_text_sql(n.def, table);
        case ColumnKind::day: return name;
        default: return name + "::double precision";
      }
    }
    case Node::number_literal: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", n.number);
      return bound(params, text, "double precision");
    }
    case Node::text_literal:
      if (n.type == Type::day) return bound(params, n.text, "date");
      return "rtrim(" + bound(params, n.text, "text") + ", ' ')";
    case Node::null_literal: return "NULL";
    case Node::substring: {
      const std::string text = sql_of(n.parts[0], w);
      const std::string from = bound(params, std::to_string(static_cast<int>(n.number)), "integer");
      return "rtrim(substr(" + text + ", " + from + ", " + bound(params, std::to_string(n.length), "integer") + "), ' ')";
    }
    case Node::dmy_day: return dmy_day_sql(sql_of(n.parts[0], w), params);
    case Node::negate: return "(-" + sql_of(n.parts[0], w) + ")";
    case Node::add: case Node::subtract: case Node::multiply: {
      const char* op = n.kind == Node::add ? " + " : (n.kind == Node::subtract ? " - " : " * ");
      const std::string a = sql_of(n.parts[0], w);
      return "(" + a + op + sql_of(n.parts[1], w) + ")";
    }
    case Node::compare: {
      const std::string a = sql_of(n.parts[0], w);
      const std::string b = sql_of(n.parts[1], w);
      const bool texts = n.parts[0].type == Type::text || n.parts[1].type == Type::text;
      return "(" + a + (texts ? " COLLATE \"C\" " : " ") + n.text + " " + b + ")";
    }
    case Node::both: case Node::either: {
      const std::string a = sql_of(n.parts[0], w);
      return "(" + a + (n.kind == Node::both ? " AND " : " OR ") + sql_of(n.parts[1], w) + ")";
    }
    case Node::negation: return "(NOT " + sql_of(n.parts[0], w) + ")";
    case Node::is_null:
      return "(" + sql_of(n.parts[0], w) + (n.negated ? " IS NOT NULL)" : " IS NULL)");
    case Node::exists: {
      // The other table by its name on the server; a table without one is
      // named "", which the server refuses.
      return "(EXISTS (SELECT 1 FROM " + quoted(table_name_of(n.table_file)) + " AS " + kInner + " WHERE " +
             sql_of(n.parts[0], w) + "))";
    }
    case Node::like: {
      const std::string a = sql_of(n.parts[0], w);
      return "(" + a + (n.negated ? " NOT LIKE " : " LIKE ") + bound(params, n.text, "text") + " ESCAPE '')";
    }
  }
  return "NULL";
}

}  // namespace

std::string where_clause(const storage::sql::Node& condition, const std::string& table, std::vector<Param>& params) {
  Written w{quoted(table), params};
  return sql_of(condition, w);
}

}  // namespace pg
