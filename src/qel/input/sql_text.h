// The SQL statement of a select input: the select list in the order of the
// input's stored record, the from clause with aliases and outer joins in the
// driver's dialect, the where clause and the order. Every value (program
// parameters, variables, constants) is a bound parameter ("?"), never text
// of the statement; table and column names are checked as plain
// identifiers and quoted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/select_statements.h"

struct DbColumn;
struct DbTable;

namespace qel {

struct input_entry;
struct col_seq;

// Driver types: 1 joins with " left outer join ... on" and "+" to
// concatenate; 2 no outer-join rendering; 3 "outer " before outer tables;
// 4 "(+)" after the outer side of a join condition; 5 the storage layer's
// own SQLite: the joins of 1 with "||".
enum sql_driver {
  kSqlServerJoins = 1,
  kSqlNoOuter = 2,
  kSqlOuterKeyword = 3,
  kSqlPlusMarks = 4,
  kSqlLite = kStatementDriver
};
const char* sql_driver_name(int driver);

struct sql_binding {
  enum kind { text, integer, real, date } type = text;
  std::string text_value;
  long integer_value = 0;  // integers, and dates as day numbers
  double real_value = 0;
};

struct sql_statement {
  std::string text;
  std::vector<sql_binding> bindings;
  std::vector<const col_seq*> columns;  // of the select list, in order: column and holder
};

// Alias n of a select's tables: base 26 in the letters a to z (0 "a", 25
// "z", 26 "ba").
std::string get_alias_name(int n);
// A plain identifier (a letter or "_", then letters, digits or "_", at
// most 64 characters) in double quotes; empty when it is not one.
std::string sql_identifier(const std::string& name);

// The SQL name of a table (qualified as the storage layer attaches it).
using sql_table_name = std::function<std::string(const DbTable*)>;
// Builds the statement of the input at the time of the read (values are
// taken then). False, with the reason in why, when the select cannot be
// put into SQL for this driver: the native engine reads it then. On the
// storage layer's own driver the rows are ordered, after the order asked
// for, as the native engine delivers them: by each table's key in join
// order, rows of equal keys by their sequence.
bool sql_generate(const input_entry& entry, int driver, const sql_table_name& table_name, sql_statement& out,
                  std::string& why);

}  // namespace qel
