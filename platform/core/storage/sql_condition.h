// The SQL texts programs hand the statement calls (DBFilter, DBCountRows,
// DBUpdate ...): a condition ("status >= '5' AND order_no like 'A%'") or a
// list of assignments ("on_order_qty = on_order_qty + 2.00"), parsed into a
// tree whose every name is a column of the table's dictionary definition.
// Values in the text become literals of the tree: nothing of the text is
// ever run as SQL. A tree is evaluated on a packed record here (the rows of
// a table file, and the assignments on either store) and becomes a WHERE
// clause with bound parameters on the server (pg_condition.h); both give the
// same answer for every row.
//
// What the texts may hold: column names, numbers, texts in single quotes
// ('' for a quote), NULL; + - * on numbers; = <> != < <= > >= ; AND OR
// NOT and parentheses; "x [NOT] IN (v, ...)", "x [NOT] LIKE 'pattern'" (% any
// run, _ one character, no escape), "x IS [NOT] NULL"; "substr(column, from,
// length)", the characters of a text column from a position (1 the first);
// "dmy_date(column)", the day a "dd/mm/yy" text column holds (as the date
// texts are read: day and month of one or two digits, a year of two or four,
// blanks around), null when it is blank or no date. Names and words in any
// case. Texts compare bytewise with trailing blanks ignored; a day column
// compares with a date text 'YYYY-MM-DD' and is null when it holds no day;
// text columns and numbers are never null. A comparison with null is
// unknown, as in SQL, and a row passes only where the condition is true.
//
// A delete on the server may also ask another table: "[NOT] EXISTS (SELECT
// * FROM name WHERE ...)", name a table of the dictionary; inside it a name
// is a column of that table, else of the statement's own, and "table.column"
// says which. Such a condition is the server's to evaluate: the other calls
// refuse it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace storage::sql {

// How a column's bytes are read: a text up to its first zero byte, a
// 32-bit or 16-bit integer, a double, or a day number (a date, null for no
// day).
enum class ColumnKind { text, int32, int16, real, day };

// What a node stands for: a condition (truth) or a value.
enum class Type { truth, text, number, day, null };

struct Node {
  enum Kind { column, number_literal, text_literal, null_literal, negate, add, subtract, multiply, compare, both, either, negation,
              like, is_null, exists, substring, dmy_day };
  Kind kind = null_literal;
  Type type = Type::null;
  dictionary::ColumnDef def;                   // column: its own copy
  ColumnKind column_kind = ColumnKind::text;   // column
  double number = 0;                           // number; a day text's day number; substring: from (1 first)
  int length = 0;                              // substring: characters
  std::string text;                            // text (a day text as YYYY-MM-DD); compare's operator; like's pattern
  bool negated = false;                        // NOT LIKE, IS NOT NULL
  bool inner = false;                          // column: of the table an EXISTS asks
  std::string table_file;                      // exists: the table it asks (its file; its condition: parts[0])
  std::vector<Node> parts;
};

struct Assignment {
  dictionary::ColumnDef def;  // its own copy
  ColumnKind column_kind = ColumnKind::text;
  int text_room = 0;  // a text column's characters, blank-padded
  Node value;
};

// Parses against a definition: true with the tree, or false with what is
// wrong ("no column x in ophead", "unexpected ..."). A tree keeps copies of
// what it names, never a pointer into the definition: it outlives a
// definition given as a temporary.
bool parse_condition(const dictionary::TableDefinition& table, const std::string& text, Node& out,
                     std::string& error);
// The same, EXISTS taken: for the server alone.
bool parse_server_condition(const dictionary::TableDefinition& table, const std::string& text, Node& out,
                            std::string& error);
bool parse_assignments(const dictionary::TableDefinition& table, const std::string& text,
                       std::vector<Assignment>& out, std::string& error);

// Whether a record meets a condition (true only where it is true; never
// for a condition asking another table).
bool holds(const Node& condition, const std::string& record);

// Applies assignments to a record, every value computed from the record as
// it was: 0, or -3 when a value does not fit its column (a text too long, a
// number beyond an integer column, null or a text in a number column).
int assign(const std::vector<Assignment>& assignments, std::string& record);

// A value alone (DBSumCol's column): a number, else false with the reason.
bool parse_number(const dictionary::TableDefinition& table, const std::string& text, Node& out, std::string& error);

// A condition parsed once for a handle's reads (DBFilter), with the
// definition it was parsed against: made in place, never copied.
struct Condition {
  explicit Condition(dictionary::TableDefinition definition) : table(std::move(definition)) {}
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;
  const dictionary::TableDefinition table;
  Node tree;
};

}  // namespace storage::sql
