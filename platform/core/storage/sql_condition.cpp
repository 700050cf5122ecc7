// Conditions and assignments of the statement calls: a small parser over the
// table's dictionary columns, and their evaluation on packed records.
#include "platform/core/storage/sql_condition.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"

namespace storage::sql {
namespace {

// Reads condition, assignment and number texts into trees of nodes and works those trees out on
// packed records. A recursive-descent parser looks one token ahead, resolves names against the
// table's columns and checks types as it builds, so evaluation meets operands whose types already
// agree. Each parse function runs one parser over one text and hands back its first error. On a
// finished tree, holds asks test for a three-valued truth, and assign writes the values evaluate
// gives back into the record. The record must have the layout of the definition the tree was
// parsed with.
std::string sqlcond_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes off blanks alone, not tabs or other white space. A text of nothing but blanks becomes
// empty, so a blank column equals ''.
std::string sqlcond_rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A column's kind, or false when its width fits no number of its type.
bool kind_of(const dictionary::ColumnDef& c, ColumnKind& kind) {
  switch (c.type) {
    case 3: case 9: case 11: case 52: case 58: case 59:
      kind = ColumnKind::int32;
      return c.length == 4;
    case 7:
      kind = ColumnKind::day;
      return c.length == 4;
    case 51:
      kind = ColumnKind::int16;
      return c.length == 2;
    case 5: case 6: case 12:
      kind = ColumnKind::real;
      return c.length == 8;
    default:
      kind = ColumnKind::text;
      return true;
  }
}

// The three numeric kinds share one type, so an int16 column may be compared with a real one. Days
// stay apart from numbers, which keeps them out of arithmetic.
Type type_of(ColumnKind kind) {
  return kind == ColumnKind::text ? Type::text : (kind == ColumnKind::day ? Type::day : Type::number);
}

// The day number of a 'YYYY-MM-DD' text, -1 when it is none.
long day_of_text(const std::string& t) {
  int y = 0, m = 0, d = 0, used = 0;
  // The size test and the count from %n together demand exactly ten characters: '2024-1-05' fails
  // on its size of 9, and '2024-01-5x' has ten but the scan stops after 9. %n does not count in
  // the result of sscanf, hence 3.
  if (t.size() != 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 || used != 10) return -1;
  return day_from_dmy(d, m, y);
}

struct Token {
  enum Kind { end, name, number, quoted, symbol } kind = end;
  std::string text;  // a name in lower case; a text without its quotes
};

// The grammar is one method per level, loosest first: truth (OR), conjunction (AND), negation
// (NOT), predicate, value (+ -), term (*), unary, primary. Each method starts with token_ as the
// first token of its part and leaves it on the first token after it. A false return means error_
// is set, and the output node may then be half built.
class Parser {
 public:
  Parser(const dictionary::TableDefinition& table, const std::string& source, bool subqueries = false)
      : table_(table), source_(source), subqueries_(subqueries) {
    // Loads the first token, since every grammar method expects token_ to be filled on entry. The
    // members are initialised before this body runs, so pos_ is already 0.
    advance();
  }

  bool condition(Node& out) {
    if (!truth(out) || !at_end()) return false;
    // truth also accepts a bare value, so a text such as "status" parses to its end and is refused
    // here for its type.
    return out.type == Type::truth || fail("not a condition");
  }

  bool assignments(std::vector<Assignment>& out) {
    do {
      Assignment a;
      Node target;
      // The target is read with primary, not value, so that reading stops before the "=" sign.
      if (!primary(target)) return false;
      if (target.kind != Node::column) return fail("an assignment names a column");
      a.def = target.def;
      a.column_kind = target.column_kind;
      a.text_room = text_room(a.def);
      if (!take("=")) return fail("expected = after " + a.def.name);
      if (!value(a.value)) return false;
      // fits also turns a date text for a day column into its day number. NULL passes for a column
      // of any type here; assign decides later whether the column can take it.
      if (!fits(type_of(a.column_kind), a.value)) return fail("a value of the wrong type for " + a.def.name);
      out.push_back(std::move(a));
    } while (take(","));
    return at_end();
  }

  bool number(Node& out) {
    if (!value(out) || !at_end()) return false;
    return out.type == Type::number || fail("not a number");
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    // The first reason is kept, since it is the closest to the cause. Callers further up may then
    // add their general message without hiding it: 'abc' beside a day column still reports that it
    // is not a date.
    if (error_.empty()) error_ = why;
    return false;
  }
  // Text left over after a complete parse is an error, so "a = 1 b" is refused at b and not cut
  // short.
  bool at_end() { return token_.kind == Token::end || fail("unexpected " + token_.text); }

  // Replaces token_ with the next token and leaves pos_ on the first character not yet read. At
  // the end of the source the token stays of kind end, however often this is called.
  void advance() {
    while (pos_ < source_.size() && std::isspace(static_cast<unsigned char>(source_[pos_]))) ++pos_;
    token_ = Token{};
    if (pos_ >= source_.size()) return;
    const char c = source_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t from = pos_;
      // A name, or a column named with its table ("slanal.customer").
      bool qualified = false;
      for (; pos_ < source_.size(); ++pos_) {
        const unsigned char n = static_cast<unsigned char>(source_[pos_]);
        if (std::isalnum(n) || n == '_') continue;
        // A dot joins a name once, and only before a letter or underscore: "a.b" is one token,
        // while in "a.b.c" the name ends after b.
        const bool second = n == '.' && !qualified && pos_ + 1 < source_.size() &&
                            (std::isalpha(static_cast<unsigned char>(source_[pos_ + 1])) || source_[pos_ + 1] == '_');
        if (!second) break;
        qualified = true;
      }
      token_ = {Token::name, sqlcond_lower(source_.substr(from, pos_ - from))};
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      std::size_t from = pos_;
      // Digits and dots are gathered without judging them; primary refuses "1.2.3" when the
      // conversion stops at the second dot. A sign is a symbol of its own, and there is no
      // exponent form.
      while (pos_ < source_.size() && (std::isdigit(static_cast<unsigned char>(source_[pos_])) || source_[pos_] == '.'))
        ++pos_;
      token_ = {Token::number, source_.substr(from, pos_ - from)};
    } else if (c == '\'') {
      std::string text;
      for (++pos_;; ++pos_) {
        if (pos_ >= source_.size()) {
          // A quote that is never closed becomes a symbol no grammar rule takes, so the parse
          // fails with this wording in its message.
          token_ = {Token::symbol, "unended text"};
          return;
        }
        if (source_[pos_] == '\'') {
          // A doubled quote stands for one quote inside the text: 'O''Neil' gives O'Neil. The
          // extra step skips the second quote, which would otherwise end the text.
          if (pos_ + 1 < source_.size() && source_[pos_ + 1] == '\'') {
            text += '\'';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        text += source_[pos_];
      }
      token_ = {Token::quoted, text};
    } else {
      static const char* const two[] = {"<>", "!=", "<=", ">="};
      // Two-character operators are tried before single ones, else "<=" would come out as "<"
      // followed by "=".
      for (const char* s : two)
        if (source_.compare(pos_, 2, s) == 0) {
          token_ = {Token::symbol, s};
          pos_ += 2;
          return;
        }
      token_ = {Token::symbol, std::string(1, c)};
      ++pos_;
    }
  }

  // Only name tokens count as words, so the quoted text 'and' is a value and not the operator.
  // Names are already in lower case, so w must be given in lower case.
  bool word(const char* w) const { return token_.kind == Token::name && token_.text == w; }
  bool take_word(const char* w) {
    if (!word(w)) return false;
    advance();
    return true;
  }
  bool take(const char* symbol) {
    if (token_.kind != Token::symbol || token_.text != symbol) return false;
    advance();
    return true;
  }

  // The operands come by value, which lets callers pass the very node they assign the result to:
  // it is moved into the parameter before the assignment happens.
  static Node joined(Node::Kind kind, Node a, Node b, Type type) {
    Node n;
    n.kind = kind;
    n.type = type;
    n.parts.push_back(std::move(a));
    n.parts.push_back(std::move(b));
    return n;
  }

  bool conditions(const Node& a, const Node& b) {
    return (a.type == Type::truth && b.type == Type::truth) || fail("AND and OR take conditions");
  }

  // OR, AND and NOT over conditions.
  bool truth(Node& out) {
    if (!conjunction(out)) return false;
    // Each further OR wraps what was read so far as its left part, so "a OR b OR c" becomes (a OR
    // b) OR c. AND is read one level down and binds tighter.
    while (take_word("or")) {
      Node right;
      if (!conjunction(right)) return false;
      if (!conditions(out, right)) return false;
      out = joined(Node::either, std::move(out), std::move(right), Type::truth);
    }
    return true;
  }
  bool conjunction(Node& out) {
    if (!negation(out)) return false;
    while (take_word("and")) {
      Node right;
      if (!negation(right)) return false;
      if (!conditions(out, right)) return false;
      out = joined(Node::both, std::move(out), std::move(right), Type::truth);
    }
    return true;
  }
  bool negation(Node& out) {
    if (take_word("not")) {
      Node inner;
      // Calls itself, so "NOT NOT x" is taken. NOT covers the whole predicate after it: "NOT a =
      // 1" is NOT (a = 1).
      if (!negation(inner)) return false;
      if (inner.type != Type::truth) return fail("NOT takes a condition");
      out.kind = Node::negation;
      out.type = Type::truth;
      out.parts = {std::move(inner)};
      return true;
    }
    return predicate(out);
  }

  // Whether a value of one type may stand beside another (a comparison, an
  // assignment); a text beside a day must be a date.
  bool fits(Type want, Node& v) {
    // NULL stands beside any type; what it means is settled at evaluation, where a comparison with
    // it is unknown.
    if (v.type == want || v.type == Type::null || want == Type::null) return true;
    if (want == Type::day && v.kind == Node::text_literal) {
      const long day = day_of_text(v.text);
      if (day < 0) return fail("not a date 'YYYY-MM-DD': " + v.text);
      // The literal keeps its kind and text and changes type, with the day number beside them.
      // evaluate looks at the type to choose between the two.
      v.type = Type::day;
      v.number = static_cast<double>(day);
      return true;
    }
    return false;
  }

  bool comparable(Node& a, Node& b) {
    if (a.type == Type::truth || b.type == Type::truth) return fail("a condition where a value was expected");
    // Both directions are tried because the date text may stand on either side, as in
    // "'2024-01-05' < due" or "due > '2024-01-05'". After success both sides have one type, or one
    // is NULL; test relies on this.
    if (fits(a.type, b) || fits(b.type, a)) return error_.empty();
    return fail("a text compared with a number");
  }

  bool predicate(Node& out) {
    Node left;
    if (!value(left)) return false;
    // EXISTS also arrives here as a finished condition. Nothing may follow it in this rule, so
    // comparing a condition with a value is refused further up.
    if (left.type == Type::truth) {  // a parenthesised condition
      out = std::move(left);
      return true;
    }
    if (take_word("is")) {
      out.kind = Node::is_null;
      out.type = Type::truth;
      out.negated = take_word("not");
      if (!take_word("null")) return fail("expected NULL after IS");
      out.parts = {std::move(left)};
      return true;
    }
    // NOT after a value belongs to IN or LIKE alone; a NOT in front of a predicate has been taken
    // by negation.
    const bool negated = take_word("not");
    if (take_word("like")) {
      if (token_.kind != Token::quoted) return fail("LIKE takes a text in quotes");
      if (left.type != Type::text) return fail("LIKE on a value that is not a text");
      out.kind = Node::like;
      out.type = Type::truth;
      out.negated = negated;
      // The pattern is copied before advance, which overwrites the token.
      out.text = token_.text;
      out.parts = {std::move(left)};
      advance();
      return true;
    }
    if (take_word("in")) return in_list(std::move(left), negated, out);
    if (negated) return fail("expected IN or LIKE after NOT");
    static const char* const operators[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
    for (const char* op : operators) {
      if (!take(op)) continue;
      Node right;
      if (!value(right) || !comparable(left, right)) return false;
      out = joined(Node::compare, std::move(left), std::move(right), Type::truth);
      // "!=" is stored as "<>", so whoever reads the tree meets one spelling. One comparison ends
      // the predicate: in "a = b = c" the second "=" is unexpected.
      out.text = std::strcmp(op, "!=") == 0 ? "<>" : op;
      return true;
    }
    out = std::move(left);  // a value; where a condition is wanted, the caller refuses it
    return true;
  }

  // "x IN (a, b)" is "x = a OR x = b"; NOT IN its negation.
  bool in_list(Node left, bool negated, Node& out) {
    if (!take("(")) return fail("expected ( after IN");
    bool first = true;
    do {
      Node item;
      if (!value(item)) return false;
      // Each item gets a fresh copy of the left side, since comparable may change it and joined
      // consumes it.
      Node l = left;
      if (!comparable(l, item)) return false;
      Node eq = joined(Node::compare, std::move(l), std::move(item), Type::truth);
      eq.text = "=";
      out = first ? std::move(eq) : joined(Node::either, std::move(out), std::move(eq), Type::truth);
      first = false;
    } while (take(","));
    if (!take(")")) return fail("expected ) after the IN list");
    // NOT wraps the whole chain of ORs, so a NULL in the list matters: for x = 2, "x NOT IN (1,
    // NULL)" is NOT (no OR unknown), which is unknown, and the row does not pass. An empty list
    // fails earlier, as value finds no operand.
    if (negated) {
      Node inner = std::move(out);
      out = Node{};
      out.kind = Node::negation;
      out.type = Type::truth;
      out.parts = {std::move(inner)};
    }
    return true;
  }

  // + - over numbers.
  bool value(Node& out) {
    if (!term(out)) return false;
    // Works from left to right: 10 - 3 - 2 becomes (10 - 3) - 2, which is 5. Texts, days and the
    // word NULL are refused as operands, so there is no arithmetic on dates.
    for (;;) {
      Node::Kind kind;
      if (take("+")) kind = Node::add;
      else if (take("-")) kind = Node::subtract;
      else return true;
      Node right;
      if (!term(right)) return false;
      if (out.type != Type::number || right.type != Type::number) return fail("+ and - take numbers");
      out = joined(kind, std::move(out), std::move(right), Type::number);
    }
  }
  bool term(Node& out) {
    if (!unary(out)) return false;
    while (take("*")) {
      Node right;
      if (!unary(right)) return false;
      if (out.type != Type::number || right.type != Type::number) return fail("* takes numbers");
      out = joined(Node::multiply, std::move(out), std::move(right), Type::number);
    }
    return true;
  }
  // Binds tighter than "*", so "-2 * 3" is (-2) * 3. A repeated sign such as "- -2" is taken
  // through the call to itself.
  bool unary(Node& out) {
    if (!take("-")) return primary(out);
    Node inner;
    if (!unary(inner)) return false;
    if (inner.type != Type::number) return fail("- takes a number");
    out.kind = Node::negate;
    out.type = Type::number;
    out.parts = {std::move(inner)};
    return true;
  }

  bool primary(Node& out) {
    // A copy, because advance replaces token_ while the old token is still needed below.
    const Token t = token_;
    if (t.kind == Token::symbol && t.text == "(") {
      advance();
      // A condition or a value: the condition's parser reads both.
      if (!truth(out)) return false;
      return take(")") || fail("expected )");
    }
    advance();
    switch (t.kind) {
      case Token::number: {
        char* end = nullptr;
        out.kind = Node::number_literal;
        out.type = Type::number;
        out.number = std::strtod(t.text.c_str(), &end);
        // The number counts only when the conversion used up the whole token.
        return (end && *end == '\0' && t.text != ".") || fail("not a number: " + t.text);
      }
      case Token::quoted:
        out.kind = Node::text_literal;
        out.type = Type::text;
        out.text = t.text;
        return true;
      case Token::name:
        // These words are matched before any column, so a column with such a name can be reached
        // only as "table.column".
        if (t.text == "null") {
          out.kind = Node::null_literal;
          out.type = Type::null;
          return true;
        }
        if (t.text == "exists") return exists(out);
        if (t.text == "substr") return substring(out);
        if (t.text == "dmy_date") return dmy_date(out);
        return column(t.text, out);
      case Token::end:
        return fail("the text ends early");
      default:
        return fail("unexpected " + t.text);
    }
  }

  // The characters a text column holds: all its bytes for the key texts of
  // a definition of blank-padded keys, else all but its zero byte.
  int text_room(const dictionary::ColumnDef& c) const {
    if (table_.blank_padded_keys)
      for (const dictionary::ColumnDef* k : dictionary::key_text_columns(table_))
        if (k->name == c.name) return c.length;
    return c.length > 0 ? c.length - 1 : 0;
  }

  // "EXISTS (SELECT * FROM name WHERE condition)", the word EXISTS read.
  bool exists(Node& out) {
    if (!subqueries_) return fail("EXISTS is taken only by a delete on the server");
    if (inner_) return fail("EXISTS inside EXISTS");
    if (!take("(") || !take_word("select") || !take("*") || !take_word("from"))
      return fail("expected ( SELECT * FROM after EXISTS");
    if (token_.kind != Token::name) return fail("expected a table after FROM");
    const dictionary::TableDefinition* other = nullptr;
    for (const dictionary::TableDefinition& d : dictionary::registered_tables())
      if (sqlcond_lower(d.name) == token_.text) other = &d;
    if (!other) return fail("no table " + token_.text);
    advance();
    if (!take_word("where")) return fail("expected WHERE after the table of EXISTS");
    out.kind = Node::exists;
    out.type = Type::truth;
    out.table_file = other->file;
    out.parts.resize(1);
    // While inner_ is set, column looks in the asked table first and a nested EXISTS is refused.
    // It is cleared before the result is looked at, so names after the closing parenthesis belong
    // to the statement's table again.
    inner_ = other;
    const bool parsed = truth(out.parts[0]);
    inner_ = nullptr;
    if (!parsed) return false;
    if (out.parts[0].type != Type::truth) return fail("not a condition");
    return take(")") || fail("expected ) after the condition of EXISTS");
  }

  // "substr(column, from, length)", the word read: the characters of a
  // text column from a position, both numbers whole and from 1.
  bool substring(Node& out) {
    Node text, from, length;
    if (!take("(") || !primary(text)) return fail("expected ( and a column after substr");
    if (text.kind != Node::column || text.type != Type::text) return fail("substr takes a text column");
    if (!take(",") || !primary(from) || !take(",") || !primary(length) || !take(")"))
      return fail("expected substr(column, from, length)");
    auto whole = [](const Node& n) {
      // The bounds keep the later conversions to int and size_t in range, and from - 1 from going
      // below zero.
      return n.kind == Node::number_literal && n.number >= 1 && n.number <= 10000 && n.number == std::floor(n.number);
    };
    if (!whole(from) || !whole(length)) return fail("substr takes whole numbers from 1");
    out.kind = Node::substring;
    out.type = Type::text;
    out.number = from.number;
    out.length = static_cast<int>(length.number);
    out.parts = {std::move(text)};
    return true;
  }

  // "dmy_date(column)", the word read: the day a date text column holds.
  bool dmy_date(Node& out) {
    Node text;
    if (!take("(") || !primary(text) || !take(")")) return fail("expected dmy_date(column)");
    if (text.kind != Node::column || text.type != Type::text) return fail("dmy_date takes a text column");
    out.kind = Node::dmy_day;
    out.type = Type::day;
    out.parts = {std::move(text)};
    return true;
  }

  // A column of a table, or null when it has none of that name.
  const dictionary::ColumnDef* column_of(const dictionary::TableDefinition& table, const std::string& name) const {
    for (const dictionary::ColumnDef& c : table.columns)
      if (sqlcond_lower(c.name) == name) return &c;
    return nullptr;
  }

  // A column: inside EXISTS of the table it asks, else of the statement's
  // table; "table.column" of the table named.
  bool column(const std::string& name, Node& out) {
    const std::size_t dot = name.find('.');
    const std::string qualifier = dot == std::string::npos ? "" : name.substr(0, dot);
    const std::string bare = dot == std::string::npos ? name : name.substr(dot + 1);
    const dictionary::ColumnDef* c = nullptr;
    bool inner = false;
    if (!qualifier.empty()) {
      // When EXISTS asks the statement's own table, the qualifier fits both and the inner one
      // wins.
      inner = inner_ && sqlcond_lower(inner_->name) == qualifier;
      if (!inner && sqlcond_lower(table_.name) != qualifier) return fail("no table " + qualifier + " here");
      c = column_of(inner ? *inner_ : table_, bare);
    } else {
      // An unqualified name goes to the asked table first and falls back to the statement's table,
      // so an outer column of the same name needs its qualifier.
      c = inner_ ? column_of(*inner_, bare) : nullptr;
      inner = c != nullptr;
      if (!c) c = column_of(table_, bare);
    }
    if (!c) return fail("no column " + name + " in " + (inner_ ? inner_->name + " or " : std::string()) + table_.name);
    out.kind = Node::column;
    // Copied, so the tree does not depend on the definition's lifetime.
    out.def = *c;
    out.inner = inner;
    if (!kind_of(*c, out.column_kind)) return fail("column " + c->name + " has no SQL value");
    out.type = type_of(out.column_kind);
    return true;
  }

  // The table and the source are held by reference and must outlive the parser; the parse
  // functions below keep it no longer than their own call.
  const dictionary::TableDefinition& table_;
  const std::string& source_;
  const bool subqueries_;
  const dictionary::TableDefinition* inner_ = nullptr;  // the table of the EXISTS being read
  std::size_t pos_ = 0;
  Token token_;
  std::string error_;
};


// A value of a record: null, a number (days as their numbers) or a text
// without its trailing blanks.
struct Value {
  bool null = false;
  double number = 0;
  std::string text;
};

template <class T>
T sqlcond_read(const std::string& record, int offset) {
  // Copied bytewise because a field of a packed record need not be aligned for its type. No bounds
  // are checked: the record must reach at least offset + sizeof(T) bytes.
  T v;
  std::memcpy(&v, record.data() + offset, sizeof v);
  return v;
}

Value column_value(const Node& n, const std::string& record) {
  Value v;
  const dictionary::ColumnDef& c = n.def;
  switch (n.column_kind) {
    case ColumnKind::text: {
      const char* from = record.data() + c.offset;
      // strnlen stops at the column's width, since a text that fills its column has no zero byte
      // to end it.
      v.text = sqlcond_rtrim(std::string(from, strnlen(from, static_cast<std::size_t>(c.length))));
      break;
    }
    case ColumnKind::int32: v.number = sqlcond_read<std::int32_t>(record, c.offset); break;
    case ColumnKind::int16: v.number = sqlcond_read<std::int16_t>(record, c.offset); break;
    case ColumnKind::real: v.number = sqlcond_read<double>(record, c.offset); break;
    case ColumnKind::day: {
      const std::int32_t day = sqlcond_read<std::int32_t>(record, c.offset);
      int d = 0, m = 0, y = 0;
      // A number that converts to no calendar date makes the value null, and comparisons with it
      // become unknown.
      v.null = datetodmy(day, &d, &m, &y) < 0;
      v.number = day;
      break;
    }
  }
  return v;
}

Value evaluate(const Node& n, const std::string& record) {
  Value v;
  switch (n.kind) {
    case Node::column: return column_value(n, record);
    case Node::number_literal: v.number = n.number; return v;
    case Node::text_literal:
      if (n.type == Type::day) v.number = n.number;
      else v.text = sqlcond_rtrim(n.text);
      return v;
    case Node::negate: v = evaluate(n.parts[0], record); v.number = -v.number; return v;
    case Node::substring: {
      v = evaluate(n.parts[0], record);
      // Turns the position from 1 into an index from 0: substr(c, 3, 2) on 'ABCDE' takes two
      // characters from index 2, 'CD'. The column's trailing blanks are already gone, so a
      // position past the last other character gives an empty text.
      const std::size_t from = static_cast<std::size_t>(n.number) - 1;
      v.text = from < v.text.size() ? sqlcond_rtrim(v.text.substr(from, static_cast<std::size_t>(n.length))) : "";
      return v;
    }
    case Node::dmy_day: {
      const long day = datchk(evaluate(n.parts[0], record).text.c_str());
      v.null = day <= kNoDay;
      v.number = static_cast<double>(day);
      return v;
    }
    case Node::add: case Node::subtract: case Node::multiply: {
      const Value a = evaluate(n.parts[0], record), b = evaluate(n.parts[1], record);
      // One null operand makes the result null, whatever number the other holds.
      v.null = a.null || b.null;
      v.number = n.kind == Node::add ? a.number + b.number
                 : n.kind == Node::subtract ? a.number - b.number : a.number * b.number;
      return v;
    }
    // NULL literals end here, which is what makes "NULL IS NULL" true.
    default:
      v.null = true;
      return v;
  }
}

// Unknown is kept apart from no because NOT must leave it unknown; folding the two together would
// let NOT turn a comparison with null into a pass.
enum class Truth { no, yes, unknown };

Truth truth_of(bool b) { return b ? Truth::yes : Truth::no; }

// % any run of characters, _ one character, everything else itself.
bool like(const char* s, const char* p) {
  for (; *p; ++p, ++s) {
    if (*p == '%') {
      while (p[1] == '%') ++p;
      if (!p[1]) return true;
      // Tries the rest of the pattern at each later position: for 'AXB' against 'A%B' it fails at
      // X and succeeds at B. The empty remainder need not be tried, as the rest starts with
      // something that takes a character.
      for (; *s; ++s)
        if (like(s, p + 1)) return true;
      return false;
    }
    if (!*s || (*p != '_' && *p != *s)) return false;
  }
  return !*s;
}

Truth test(const Node& n, const std::string& record) {
  switch (n.kind) {
    case Node::both: {
      const Truth a = test(n.parts[0], record), b = test(n.parts[1], record);
      // One no settles AND even beside an unknown, just as one yes settles OR below; otherwise an
      // unknown side makes the result unknown.
      if (a == Truth::no || b == Truth::no) return Truth::no;
      return a == Truth::yes && b == Truth::yes ? Truth::yes : Truth::unknown;
    }
    case Node::either: {
      const Truth a = test(n.parts[0], record), b = test(n.parts[1], record);
      if (a == Truth::yes || b == Truth::yes) return Truth::yes;
      return a == Truth::no && b == Truth::no ? Truth::no : Truth::unknown;
    }
    case Node::negation: {
      const Truth a = test(n.parts[0], record);
      return a == Truth::unknown ? a : truth_of(a == Truth::no);
    }
    // Has a definite answer even for null, unlike a comparison. The inequality flips the result
    // for IS NOT NULL.
    case Node::is_null: return truth_of(evaluate(n.parts[0], record).null != n.negated);
    case Node::like: {
      const Value v = evaluate(n.parts[0], record);
      if (v.null) return Truth::unknown;
      return truth_of(like(v.text.c_str(), n.text.c_str()) != n.negated);
    }
    case Node::compare: {
      const Value a = evaluate(n.parts[0], record), b = evaluate(n.parts[1], record);
      if (a.null || b.null || n.parts[0].type == Type::null || n.parts[1].type == Type::null) return Truth::unknown;
      // Looking at the left type is enough, since parsing made both sides agree. Texts compare by
      // bytes, so '9' is greater than '10', while the numbers 9 and 10 compare by size.
      const bool texts = n.parts[0].type == Type::text;
      const int c = texts ? a.text.compare(b.text) : (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0));
      const std::string& op = n.text;
      if (op == "=") return truth_of(c == 0);
      if (op == "<>") return truth_of(c != 0);
      if (op == "<") return truth_of(c < 0);
      if (op == "<=") return truth_of(c <= 0);
      if (op == ">") return truth_of(c > 0);
      return truth_of(c >= 0);
    }
    // EXISTS cannot be worked out from one record and comes out unknown, and NOT in front of it
    // stays unknown too.
    default: return Truth::unknown;
  }
}

template <class T>
bool store_integer(double value, std::string& record, int offset) {
  // Rounds to a whole number in the current rounding mode; under the default one halves go to the
  // even neighbour, 2.5 to 2 and 3.5 to 4.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused. It must come before the cast, which is undefined for a value out of range.
  if (!(rounded >= static_cast<double>(INT32_MIN) && rounded <= static_cast<double>(INT32_MAX))) return false;
  // The narrower range for 16-bit columns: 40000 passes the test above and is refused here, with
  // the record untouched.
  if (sizeof(T) == 2 && !(rounded >= INT16_MIN && rounded <= INT16_MAX)) return false;
  const T v = static_cast<T>(rounded);
  std::memcpy(record.data() + offset, &v, sizeof v);
  return true;
}

}  // namespace

bool parse_condition(const dictionary::TableDefinition& table, const std::string& text, Node& out,
                     std::string& error) {
  Parser parser(table, text);
  const bool parsed = parser.condition(out);
  error = parser.error();
  return parsed;
}

bool parse_server_condition(const dictionary::TableDefinition& table, const std::string& text, Node& out,
                            std::string& error) {
  Parser parser(table, text, true);
  const bool parsed = parser.condition(out);
  error = parser.error();
  return parsed;
}

bool parse_assignments(const dictionary::TableDefinition& table, const std::string& text,
                       std::vector<Assignment>& out, std::string& error) {
  Parser parser(table, text);
  const bool parsed = parser.assignments(out);
  error = parser.error();
  return parsed;
}

bool parse_number(const dictionary::TableDefinition& table, const std::string& text, Node& out,
                  std::string& error) {
  Parser parser(table, text);
  const bool parsed = parser.number(out);
  error = parser.error();
  return parsed;
}

// Unknown counts as not met, so a row whose day column is null fails both "due = '2024-01-05'" and
// its negation.
bool holds(const Node& condition, const std::string& record) { return test(condition, record) == Truth::yes; }

int assign(const std::vector<Assignment>& assignments, std::string& record) {
  // Values are computed from this copy, so "a = b, b = a" swaps two columns instead of writing b
  // twice. It also serves to undo a partial result.
  const std::string before = record;
  for (const Assignment& a : assignments) {
    const Value v = evaluate(a.value, before);
    const dictionary::ColumnDef& c = a.def;
    bool stored = true;
    switch (a.column_kind) {
      case ColumnKind::text: {
        const std::size_t room = static_cast<std::size_t>(a.text_room);
        // A text too long is refused, not cut. evaluate has removed trailing blanks, so they do
        // not count towards the length.
        stored = !v.null && v.text.size() <= room;
        if (!stored) break;
        std::string field = v.text;
        // Padded to the full room, so nothing of a longer old text remains: 'AB' in a room of 9 is
        // written with 7 blanks. As many bytes are replaced as removed, so the record keeps its
        // length and later offsets stay right.
        field.resize(room, ' ');
        record.replace(static_cast<std::size_t>(c.offset), room, field);
        break;
      }
      case ColumnKind::int32: stored = !v.null && store_integer<std::int32_t>(v.number, record, c.offset); break;
      case ColumnKind::int16: stored = !v.null && store_integer<std::int16_t>(v.number, record, c.offset); break;
      case ColumnKind::real:
        stored = !v.null;
        if (stored) std::memcpy(record.data() + c.offset, &v.number, sizeof v.number);
        break;
      case ColumnKind::day: {
        // A day column does have a form for null, so NULL is stored as kNoDay here, where the
        // other kinds refuse it.
        const std::int32_t day = v.null || a.value.type == Type::null ? static_cast<std::int32_t>(kNoDay)
                                                                       : static_cast<std::int32_t>(v.number);
        std::memcpy(record.data() + c.offset, &day, sizeof day);
        break;
      }
    }
    if (!stored) {
      // All or nothing: one value that does not fit takes back the assignments already made to
      // this record.
      record = before;
      return -3;
    }
  }
  return 0;
}

}  // namespace storage::sql
