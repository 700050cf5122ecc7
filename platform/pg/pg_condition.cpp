// Conditions as SQL over the typed columns, values bound.
#include "platform/pg/pg_condition.h"

#include <cstdio>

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

struct Written {
  std::string table;  // the statement's table, quoted
  std::vector<Param>& params;
};

std::string sql_of(const Node& n, Written& w) {
  std::vector<Param>& params = w.params;
  switch (n.kind) {
    case Node::column: {
      const std::string name = (n.inner ? std::string(kInner) : w.table) + "." + quoted(n.def->name);
      switch (n.column_kind) {
        case ColumnKind::text: return "rtrim(" + name + ", ' ')";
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
      return "(EXISTS (SELECT 1 FROM " + quoted(table_name_of(n.table->file)) + " AS " + kInner + " WHERE " +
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
