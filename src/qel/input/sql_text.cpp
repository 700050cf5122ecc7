/*
 * Turns a select input into one SQL statement with bound values, or into a reason why that cannot
 * be done. sql_generate fills a sql_builder that the steps share: aliases and group numbers first,
 * then the select list, the conditions, the from clause and the order. The conditions come before
 * the from clause because outer joins take their "on" texts from them. Expressions are rendered
 * recursively and report the kind of their result through the builder, so that mixtures SQL would
 * treat differently are refused. The first failing step ends the work.
 */
#include "src/qel/input/sql_text.h"

#include <cctype>
#include <cstring>
#include <map>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/variables.h"
#include "src/qel/input/inputs_internal.h"
#include "src/qel/input/value_names.h"
#include "src/qel/input/where_internal.h"

namespace qel {
namespace {

// Selects of this many tables or more are never put into SQL.
constexpr std::size_t kSqlMaxTables = 16;
// The check comes before a column is added, so 255 columns pass and the 256th is refused.
constexpr std::size_t kSqlMaxColumns = 255;
// Counted in characters of the finished text; a text of exactly this size is already refused.
constexpr std::size_t kSqlMaxStatement = 16384;

// The working state of one sql_generate call. It is initialized there by position, so a field
// added or moved here must be matched in that initializer. The references out and why belong to
// the caller.
struct sql_builder {
  const input_entry& entry;
  int driver;
  std::map<const sym_entry*, std::string> aliases;
  std::map<const sym_entry*, int> group_of;   // table -> outer group number (0 main level)
  // Indexed by group number like group_conditions; sql_number_groups extends both together. Entry
  // 0 is the main level at depth 0.
  std::vector<int> group_depth{0};            // per group number
  std::vector<std::string> group_conditions{std::string()};
  std::string where;
  sql_statement& out;
  std::string& why;
  // Of the expression rendered last: 't' text, 'n' number, 'm' money or
  // unit, 'd' day, 'h' time of day.
  char kind = 'n';

  // Returns false so that a step can record its reason and leave in one statement.
  bool fail(const std::string& reason) {
    why = reason;
    return false;
  }
};

// Column types that make sql_expression turn a text value beside them into a date. A null column
// is no date column.
bool sql_is_date_column(const DbColumn* c) {
  return c && (c->type == 7 || c->type == 8 || (c->type >= 53 && c->type <= 57));
}

// The description of a column written directly as table variable and name. Null for other shapes,
// for a table outside the plan, or for a name db_findcol does not find, so callers use it as a
// test as well.
const DbColumn* sql_column_of(const sql_builder& b, const tree_node* node) {
  if (!node || node->op != O_DOT || !node->left.node || node->left.node->op != O_VAR) return nullptr;
  const sym_entry* table = node->left.node->left.symbol;
  if (!table || table->kind != V_TABLE) return nullptr;
  for (const table_access& a : b.entry.plan->accesses) {
    if (a.symbol == table) return db_findcol(a.table, node->right.node->left.text);
  }
  return nullptr;
}

// How a value of a report type compares in SQL: a day compares only with
// a day and a time of day only with a time, as in the report language.
char sql_kind_of(int code) {
  if (code == T_STR) return 't';
  if (code == T_CASH || code == T_UNIT) return 'm';
  if (code == T_DATE) return 'd';
  if (code == T_TIME) return 'h';
  return 'n';
}

// A value of the where clause (node: what it was taken from) bound by type.
bool sql_bind_value(sql_builder& b, const tree_node* node, const val& v, std::string& text) {
  // The kind is set from the value's own type, not from the binding: a time is bound as an integer
  // but stays 'h', which lets sql_expression refuse it beside a plain number.
  sql_binding binding;
  // In SQL a comparison with null is neither true nor false, so a null value is not bound at all.
  if (val_isnull(v)) return b.fail("a null value in the where clause");
  b.kind = sql_kind_of(v.type->code);
  switch (v.type->code) {
    case T_STR:
      binding.type = sql_binding::text;
      binding.text_value = trimmed_right(v.payload.text);
      break;
    case T_INT: case T_TIME: case T_DUR:
      binding.type = sql_binding::integer;
      binding.integer_value = v.payload.integer;
      break;
    case T_DATE:
      binding.type = sql_binding::date;
      binding.integer_value = v.payload.integer;
      break;
    case T_FLOAT:
      binding.type = sql_binding::real;
      binding.real_value = v.payload.real;
      break;
    default: {
      // The value's type has no binding. The reason names the variable when the node is one, and
      // "?" otherwise.
      const sym_entry* object = node->op == O_VAR ? node->left.symbol : nullptr;
      return b.fail(std::string("object(") + (object ? object->base.name : "?") + "): unexpected kind " +
                    get_Rvkind(object ? printed_kind_of(object->kind) : kPrintedUnknown) + " / type " +
                    get_Rtype(v.type));
    }
  }
  // The binding and its "?" are added together, so their counts stay equal.
  b.out.bindings.push_back(binding);
  text += "?";
  return true;
}

bool sql_expression(sql_builder& b, const tree_node* node, const tree_node* other, bool outer_marks,
                    std::string& text);

// A column: alias, ".", the quoted column name, and on driver 4 the outer
// mark of a table in an outer group.
bool sql_column(sql_builder& b, const tree_node* node, bool outer_marks, std::string& text) {
  // A table without an alias, a name that is no plain identifier and an undescribed column are
  // refused alike. For a table with alias b in an outer group, column qty becomes b."qty"(+) when
  // marks are asked for, and b."qty" otherwise.
  const sym_entry* table = node->left.node->left.symbol;
  const auto alias = b.aliases.find(table);
  const std::string column = sql_identifier(node->right.node->left.text);
  if (alias == b.aliases.end() || column.empty() || !sql_column_of(b, node)) {
    return b.fail(std::string("column ") + node->right.node->left.text + " cannot be named in SQL");
  }
  text += alias->second + "." + column;
  if (outer_marks && b.group_of[table] != 0) text += "(+)";
  const DbColumn* described = sql_column_of(b, node);
  // The kind comes from the report type the column converts to, so columns and bound values are
  // compared on the same scale.
  b.kind = sql_kind_of(dbtoqeltype(described->type, described->length)->code);
  return true;
}

// The blanks around an operator are part of its text, as the operands are appended directly. Null
// means the operator has no SQL form, and the caller then fails.
const char* sql_operator(const sql_builder& b, int op) {
  switch (op) {
    case O_ADD: return " + ";
    case O_SUB: return " - ";
    case O_MUL: return " * ";
    // SQLite divides two integers to an integer: 7 / 2 would give 3, while 7 * 1.0 / 2 gives 3.5.
    case O_DIV: return b.driver == kSqlLite ? " * 1.0 / " : " / ";  // never an integer division
    case O_CAT: return b.driver == kSqlServerJoins ? " + " : " || ";
    case O_LT: return " < ";
    case O_LE: return " <= ";
    case O_EQ: return " = ";
    case O_NE: return " != ";
    case O_GE: return " >= ";
    case O_GT: return " > ";
    case O_AND: return " and ";
    case O_OR: return " or ";
    default: return nullptr;
  }
}

// Appends the SQL of a subtree to text and leaves its kind in b.kind. The parameter other is the
// operand on the opposite side of the operator, or null; it matters for a text beside a date
// column. Binary results are put in parentheses, so the tree's grouping does not depend on SQL
// precedence. On failure text may hold a partial rendering, which sql_generate abandons.
bool sql_expression(sql_builder& b, const tree_node* node, const tree_node* other, bool outer_marks,
                    std::string& text) {
  if (!node) return b.fail("an empty where term");
  // Tested before the value case, so that a described column is named in the statement rather than
  // evaluated.
  if (node->op == O_DOT && sql_column_of(b, node)) return sql_column(b, node, outer_marks, text);
  // The largest subtree without a table is evaluated as a whole. With n at 5, t.qty > 2 * n
  // becomes (a."qty" > ?) with 10 bound, and the multiplication does not reach SQL.
  if (tables_of(node, b.entry.query.from) == 0) {
    // No table in it: a value, taken now and bound.
    val v = ev_expr(node);
    // Cast before binding, so the value is bound as a date of kind 'd' and not as a text, which
    // the comparison check below would refuse beside a day.
    if (sql_is_date_column(sql_column_of(b, other)) && v.type->code == T_STR) {
      v = val_cast(v, basic().date);
      if (val_isnull(v)) return b.fail("a text that is no date beside a date column");
    }
    return sql_bind_value(b, node, v, text);
  }
  if (node->op == O_NOT) {
    text += "not (";
    if (!sql_expression(b, node->left.node, nullptr, outer_marks, text)) return false;
    text += ")";
    // A truth value counts as 'n', which lets it be an operand of "and" and "or" without tripping
    // the kind checks.
    b.kind = 'n';
    return true;
  }
  if (node->op == O_ISNULL) {
    text += "(";
    if (!sql_expression(b, node->left.node, nullptr, outer_marks, text)) return false;
    text += " is null)";
    b.kind = 'n';
    return true;
  }
  if (node->op == O_TOLOWER) {
    if (b.driver == kSqlOuterKeyword) return b.fail("tolower found");
    text += "lower(";
    if (!sql_expression(b, node->left.node, nullptr, outer_marks, text)) return false;
    text += ")";
    b.kind = 't';
    return true;
  }
  const char* op = sql_operator(b, node->op);
  if (!op) return b.fail(std::string("operator ") + std::to_string(node->op) + " has no SQL form");
  text += "(";
  if (!sql_expression(b, node->left.node, node->right.node, outer_marks, text)) return false;
  // Saved at once, because rendering the right side overwrites b.kind.
  const char left = b.kind;
  text += op;
  if (!sql_expression(b, node->right.node, node->left.node, outer_marks, text)) return false;
  text += ")";
  // The report language converts between texts and numbers where SQL
  // would compare them as they are, and compares money in one currency:
  // such terms are left to the native engine.
  const char right = b.kind;
  // Checked for every binary operator, before the finer rules.
  if (left == 'm' || right == 'm') return b.fail("money or units in the where clause");
  const bool timed = left == 'd' || left == 'h' || right == 'd' || right == 'h';
  // The comparison operators are recognized as a range, so their codes must stay next to each
  // other. A text column against 5 has kinds 't' and 'n' and is refused; a day against a day
  // passes.
  if (node->op >= O_LT && node->op <= O_GT && left != right)
    return b.fail(timed ? "a day or time compared with another type" : "a text compared with a number");
  if (node->op == O_CAT) {
    if (left != 't' || right != 't') return b.fail("a number concatenated");
    b.kind = 't';
    return true;
  }
  // Comparisons, "and" and "or" are exempt from the arithmetic rules: two texts may be compared
  // but not added.
  const bool logic = node->op == O_AND || node->op == O_OR || (node->op >= O_LT && node->op <= O_GT);
  if (!logic && (left == 't' || right == 't')) return b.fail("arithmetic on a text");
  // Days and times keep their own arithmetic (a day plus days is a day).
  if (!logic && timed) return b.fail("arithmetic on a day or time");
  b.kind = 'n';
  return true;
}

// Numbers the groups depth first, in list order. For t1, (t2, (t3)), (t4) the main level is 0 with
// t1, and t2, t3 and t4 get groups 1, 2 and 3 at depths 1, 2 and 1. sql_from counts in the same
// order to find a group's conditions, so the two walks must change together.
void sql_number_groups(sql_builder& b, const from_list& list, int group, int depth) {
  for (const from_element& e : list) {
    if (e.table) b.group_of[e.table] = group;
  }
  for (const from_element& e : list) {
    if (e.table) continue;
    const int number = static_cast<int>(b.group_depth.size());
    b.group_depth.push_back(depth + 1);
    b.group_conditions.emplace_back();
    sql_number_groups(b, e.group, number, depth + 1);
  }
}

// The group a term belongs to: the deepest group of the tables it names.
int sql_term_group(sql_builder& b, const where_term* t) {
  // The search starts at the main level, so a term that names no table stays in group 0. A term
  // joining a main-level table to one in group 1 belongs to group 1, as depth 1 is greater than 0.
  const std::uint32_t set = term_set(t);
  int found = 0;
  for (const auto& [table, group] : b.group_of) {
    const int position = from_position(b.entry.query.from, table);
    if (position < 0 || !(set & (1U << (position % 32)))) continue;
    if (b.group_depth[static_cast<std::size_t>(group)] > b.group_depth[static_cast<std::size_t>(found)]) found = group;
  }
  return found;
}

// Renders the terms and sorts them into the where clause or the "on" text of their outer group,
// joined by " and ".
bool sql_conditions(sql_builder& b) {
  std::vector<const where_term*> rendered;
  for (const where_term* t : b.entry.terms) {
    bool done = false;
    // The terms of a ring state the same condition from different sides, such as a.x = b.y and b.y
    // = a.x. Once one is rendered, its partners are skipped. A term alone in its ring points to
    // itself, and the loop body does not run.
    for (const where_term* r = t->ring; r != t; r = r->ring) {
      for (const where_term* seen : rendered) done = done || seen == r;
    }
    if (done) continue;
    rendered.push_back(t);
    const int group = sql_term_group(b, t);
    // A condition of an outer group belongs in "on" where the dialect has it: in the where clause
    // it would also test the nulls of unmatched rows and drop them.
    const bool in_on = group != 0 && (b.driver == kSqlServerJoins || b.driver == kSqlLite);
    std::string text;
    if (!sql_expression(b, t->expression, nullptr, group != 0 && b.driver == kSqlPlusMarks, text)) return false;
    std::string& into = in_on ? b.group_conditions[static_cast<std::size_t>(group)] : b.where;
    if (!into.empty()) into += " and ";
    into += text;
  }
  return true;
}

// Writes the tables of one level first, separated by commas, then its outer groups, calling itself
// for their content. The counter group is shared by reference through the recursion, so that it
// keeps step with sql_number_groups.
bool sql_from(sql_builder& b, const from_list& list, const sql_table_name& table_name, int& group,
              std::string& text) {
  bool first = true;
  for (const from_element& e : list) {
    if (!e.table) continue;
    const std::string name = table_name(table_description(e.table));
    if (name.empty()) return b.fail(std::string("'") + e.table->base.name + "' not a SQL table");
    if (!first) text += ", ";
    text += name + " " + b.aliases[e.table];
    first = false;
  }
  for (const from_element& e : list) {
    if (e.table) continue;
    // Kept in a local before the recursion, which advances the shared counter past the nested
    // groups.
    const int number = ++group;
    std::string inner;
    if (!sql_from(b, e.group, table_name, group, inner)) return false;
    const bool single = e.group.size() == 1;
    const std::string part = single ? inner : "(" + inner + ")";
    // The storage layer's statements compare texts without their trailing
    // blanks by the collation of its views' columns, which a join inside
    // parentheses does not carry: its rows would no longer match.
    if (!single && b.driver == kSqlLite) {
      return b.fail(std::string("Database: ") + sql_driver_name(b.driver) +
                    ": Nested outer join required but not supported");
    }
    if (b.driver == kSqlServerJoins || b.driver == kSqlLite) {
      const std::string& on = b.group_conditions[static_cast<std::size_t>(number)];
      // The join needs a condition after "on"; (1 = 1) matches every pair when the group has none.
      text += " left outer join " + part + " on " + (on.empty() ? "(1 = 1)" : on);
    } else if (b.driver == kSqlOuterKeyword) {
      text += ", outer " + part;
    } else if (b.driver == kSqlPlusMarks) {
      if (!single) return b.fail(std::string("Database: ") + sql_driver_name(b.driver) +
                                 ": Nested outer join required but not supported");
      text += ", " + inner;
    } else {
      return b.fail(std::string("Database: ") + sql_driver_name(b.driver) + ": outer join not supported");
    }
  }
  return true;
}

// The access and column a holder of the input's record is copied from.
bool sql_holder_column(const sql_builder& b, const rval* holder, std::string& text, const col_seq*& column) {
  // Matches by the address of the holder, not by name: the column found is the one whose value the
  // plan puts into that holder. A column whose name is no plain identifier counts as not found.
  for (const table_access& a : b.entry.plan->accesses) {
    for (const col_seq& c : a.columns) {
      if (c.current != holder) continue;
      const std::string name = sql_identifier(c.column->name);
      if (name.empty()) return false;
      text = b.aliases.at(a.symbol) + "." + name;
      column = &c;
      return true;
    }
  }
  return false;
}

// Follows the fields of the stored record up to the null entry and flattens nested records in
// place. The columns are recorded in the same order as the select list, because sql_read_run binds
// result column i + 1 to columns[i].
bool sql_select_list(sql_builder& b, const type_node* type, rval* holder, std::string& text) {
  for (int i = 0; type->fields[i]; ++i) {
    const type_node* field = type->fields[i]->type;
    if (field->code == T_REC) {
      if (!sql_select_list(b, field, holder->fields[i], text)) return false;
      continue;
    }
    if (field->code == T_CASH || field->code == T_UNIT) {
      return b.fail(std::string("unsupported column KIND ") + std::to_string(field->code));
    }
    std::string item;
    const col_seq* column = nullptr;
    if (!sql_holder_column(b, holder->fields[i], item, column)) {
      return b.fail(std::string("column ") + type->fields[i]->name + " not found");
    }
    if (b.out.columns.size() >= kSqlMaxColumns) return b.fail("Too many columns defined");
    // The comma depends on the shared column list, so the list continues correctly across nested
    // records.
    text += (b.out.columns.empty() ? "" : ", ") + item;
    b.out.columns.push_back(column);
  }
  return true;
}

bool sql_order(sql_builder& b, std::string& text) {
  for (const tree_node* l = b.entry.query.order; l; l = l->right.node) {
    // An order item must resolve to a holder that a plan column fills; a computed item ends in
    // failure.
    const location at = var_lvalue(l->left.node->left.node, 0, nullptr);
    std::string item;
    const col_seq* column = nullptr;
    if (!at.holder || !sql_holder_column(b, at.holder, item, column)) {
      return b.fail("\"order by\" column not found");
    }
    const bool down = l->left.node->op == O_ORDERDOWN;
    text += (text.empty() ? " order by " : ", ") + item + (down ? " desc" : " asc");
    // The native sort puts nulls (the columns of an outer row) first in an
    // ascending order and last in a descending one. The storage layer's
    // statements run on SQLite, which sorts so by itself, and on the
    // PostgreSQL server, which sorts the other way unless told.
    if (b.driver == kSqlLite) text += down ? " nulls last" : " nulls first";
  }
  if (b.driver != kSqlLite) return true;
  // Further order items make ties come out as the native engine delivers them. The key index
  // counts from 0 and the key columns from 1, so index 0 gives the column ending in k1.
  for (const table_access& a : b.entry.plan->accesses) {
    const std::string& alias = b.aliases.at(a.symbol);
    text += (text.empty() ? " order by " : ", ") + alias + ".\"cyclor_k" + std::to_string(a.key_index + 1) +
            "\", " + alias + ".\"cyclor_seq\"";
  }
  return true;
}

}  // namespace

const char* sql_driver_name(int driver) {
  switch (driver) {
    case kSqlServerJoins: return "Microsoft SQL Server";
    case kSqlNoOuter: return "Watcom SQL";
    case kSqlPlusMarks: return "Oracle";
    case kSqlLite: return "SQLite";
    default: return "Unknown";
  }
}

// Digits come out lowest first and are inserted in front: 27 gives 'b' with 1 left, then another
// 'b', so "bb". The loop runs once even for 0, which gives "a".
std::string get_alias_name(int n) {
  std::string alias;
  do {
    alias.insert(alias.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  return alias;
}

// The name is checked before it is quoted, so it cannot hold a quote that would end the identifier
// early. "qty" passes, "2nd" and "unit price" give an empty string. The casts keep negative char
// values away from the ctype functions.
std::string sql_identifier(const std::string& name) {
  if (name.empty() || name.size() > 64 || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
    return "";
  }
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "";
  }
  return "\"" + name + "\"";
}

bool sql_generate(const input_entry& entry, int driver, const sql_table_name& table_name, sql_statement& out,
                  std::string& why) {
  // Clears columns and bindings left in out by an earlier call; the steps below only append.
  out = sql_statement{};
  sql_builder b{entry, driver, {}, {}, {0}, {std::string()}, {}, out, why};
  if (entry.kind != kSelectInput || !entry.plan) return b.fail("not a select");
  if (entry.plan->accesses.size() >= kSqlMaxTables) return b.fail("Too many tables defined");
  for (std::size_t i = 0; i < entry.plan->accesses.size(); ++i) {
    b.aliases[entry.plan->accesses[i].symbol] = get_alias_name(static_cast<int>(i));
  }
  // Must precede sql_conditions, which looks up groups and their condition texts.
  sql_number_groups(b, entry.query.from, 0, 0);
  std::string select, from, order;
  if (!sql_select_list(b, entry.input->base.type, entry.input->current, select)) return false;
  if (!sql_conditions(b)) return false;
  int group = 0;
  if (!sql_from(b, entry.query.from, table_name, group, from)) return false;
  if (!sql_order(b, order)) return false;
  // The order text brings its own " order by ", or is empty.
  out.text = "select " + select + " from " + from + (b.where.empty() ? "" : " where " + b.where) + order;
  if (out.text.size() >= kSqlMaxStatement) return b.fail("SQL query is too large for the database");
  return true;
}

}  // namespace qel
