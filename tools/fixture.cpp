// Parsing of fixture text: one item per line (system key, table, row, field),
// '#' comments, quoted texts and typed numbers.
#include "tools/fixture.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace fixture {

Error::Error(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line),
      message_(message) {}

namespace {

constexpr std::size_t kSystemNameMax = 11;   // key names hold 11 characters and a zero
constexpr std::size_t kSystemValueMax = 31;  // values hold 31 characters and a zero

// Reads the words and values of one line.
class LineScanner {
 public:
  LineScanner(std::string_view text, int line) : text_(text), line_(line) {}

  // Skips blanks first, so every reader that starts with this call stands on a real character
  // afterwards. A '#' ends the line here, but inside a quoted text it is an ordinary character,
  // because quoted reads past it.
  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size() || text_[pos_] == '#';
  }

  // Never returns an empty word: the two checks leave at least one character to take, which number
  // relies on when it looks at w[0]. A quote also ends a word, so name"x" reads as a name followed
  // by a text.
  std::string word(const char* what) {
    if (at_end()) throw Error(line_, std::string("missing ") + what);
    if (text_[pos_] == '"') throw Error(line_, std::string("expected ") + what + ", found a quoted text");
    std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
           text_[pos_] != '"' && text_[pos_] != '#')
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  Value value() {
    if (at_end()) throw Error(line_, "missing value");
    if (text_[pos_] == '"') return Value{Value::Kind::text, quoted(), 0, 0.0};
    return number(word("a value"));
  }

  std::string quoted_text(const char* what) {
    if (at_end() || text_[pos_] != '"') throw Error(line_, std::string(what) + " must be a quoted text");
    return quoted();
  }

  void end() {
    if (!at_end()) throw Error(line_, "unexpected text '" + std::string(text_.substr(pos_)) + "'");
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  std::string quoted() {
    std::string out;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\') {
        // A backslash as the last character of the line leaves the loop and is reported as a
        // missing closing quote. A text cannot run over several lines, so a line break in it is
        // written \n.
        if (++pos_ >= text_.size()) break;
        switch (text_[pos_]) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case 't': out += '\t'; break;
          case 'n': out += '\n'; break;
          default: throw Error(line_, std::string("unknown escape \\") + text_[pos_] + " in a text");
        }
        continue;
      }
      out += c;
    }
    throw Error(line_, "text without its closing quote");
  }

  // An integer is digits with an optional sign; a number with a point or an
  // exponent is a double.
  Value number(const std::string& w) {
    // This loop checks only the form and picks integer or double; from_chars does the conversion.
    // It keeps out words from_chars would accept, such as "inf" and "nan".
    std::size_t i = (w[0] == '-' || w[0] == '+') ? 1 : 0;
    bool digits = false, real = false, exponent = false;
    for (; i < w.size(); ++i) {
      char c = w[i];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits = true;
      } else if (c == '.' && !real && !exponent) {
        real = true;
      } else if ((c == 'e' || c == 'E') && digits && !exponent) {
        // An exponent needs a digit before it, and its sign is stepped over here. "1e" passes this
        // loop, but from_chars then stops at the e, short of the end, and the word is refused
        // below.
        real = exponent = true;
        if (i + 1 < w.size() && (w[i + 1] == '-' || w[i + 1] == '+')) ++i;
      } else {
        digits = false;
        break;
      }
    }
    if (!digits) throw Error(line_, "'" + w + "' is neither a quoted text nor a number");
    // from_chars takes a leading minus but no plus, so the plus is left out: "+12" is read from
    // the 1.
    const char* first = w.data() + (w[0] == '+' ? 1 : 0);
    const char* last = w.data() + w.size();
    Value v;
    if (real) {
      v.kind = Value::Kind::real;
      auto [end, ec] = std::from_chars(first, last, v.real);
      if (ec != std::errc() || end != last) throw Error(line_, "'" + w + "' is not a number");
    } else {
      v.kind = Value::Kind::integer;
      // The limits are checked apart from the conversion: 2147483647 is accepted, 2147483648 is
      // refused although it converts.
      auto [end, ec] = std::from_chars(first, last, v.integer);
      if (ec != std::errc() || end != last || v.integer < std::numeric_limits<std::int32_t>::min() ||
          v.integer > std::numeric_limits<std::int32_t>::max())
        throw Error(line_, "'" + w + "' does not fit a 32-bit integer");
    }
    return v;
  }

  std::string_view text_;
  int line_;
  std::size_t pos_ = 0;
};

bool is_name(const std::string& w) {
  if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_')) return false;
  for (char c : w)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// "name[n]", a value of a repeated column: the name and n (1 or more), or
// false.
bool is_element(const std::string& w, std::string* name, int* element) {
  // The size test allows at most three digits, so stoi cannot overflow. For "qty[12]" open is 3
  // and the digits are "12"; "qty[]", "qty[0]", "qty[01]" and "qty[1000]" are refused.
  const std::size_t open = w.find('[');
  if (open == std::string::npos || w.back() != ']' || open + 2 >= w.size() || w.size() - open > 5) return false;
  const std::string digits = w.substr(open + 1, w.size() - open - 2);
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return false;
  *name = w.substr(0, open);
  *element = std::stoi(digits);
  return is_name(*name);
}

bool is_offset(const std::string& w) {
  // Six digits at most keep the later stoi in range; a longer number is no name either, so parse
  // refuses it.
  if (w.empty() || w.size() > 6) return false;
  for (char c : w)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void parse_system(LineScanner& scan, int line, Fixture& fixture, std::set<std::string>& names) {
  std::string name = scan.word("a system key name");
  if (name.size() > kSystemNameMax)
    throw Error(line, "system key name " + name + " is longer than 11 characters");
  std::string value = scan.quoted_text(("the value of system key " + name).c_str());
  // The length is that of the text after its escapes are resolved, so \t counts as one character.
  if (value.size() > kSystemValueMax)
    throw Error(line, "the value of system key " + name + " is longer than 31 characters");
  scan.end();
  if (!names.insert(name).second) throw Error(line, "system key " + name + " is given twice");
  fixture.system_keys.push_back({line, name, value});
}

}  // namespace

Fixture parse(std::string_view text) {
  Fixture fixture;
  std::set<std::string> system_names;
  Table* table = nullptr;
  Row* row = nullptr;
  int line = 0;
  std::size_t start = 0;
  // The bound includes text.size(), so a last line without a line break is read too. After a final
  // line break this gives one more, empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view content = text.substr(start, stop - start);
    start = stop + 1;
    ++line;
    // Files are read in binary mode, so lines ending in CR LF still carry the CR here.
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    LineScanner scan(content, line);
    if (scan.at_end()) continue;
    std::string first = scan.word("a keyword");
    if (first == "system") {
      parse_system(scan, line, fixture, system_names);
    } else if (first == "table") {
      std::string name = scan.word("a table name");
      scan.end();
      fixture.tables.push_back({line, name, {}});
      // Adding a table may move the others in memory, so the pointer is taken anew after each
      // push. The row pointer is cleared for the same reason, and so that a field cannot land in
      // the previous table's row.
      table = &fixture.tables.back();
      row = nullptr;
    } else if (first == "row") {
      scan.end();
      if (!table) throw Error(line, "a row before any table");
      table->rows.push_back({line, {}});
      row = &table->rows.back();
    } else if (Field field; is_offset(first) || is_name(first) || is_element(first, &field.column, &field.element)) {
      if (!row) throw Error(line, "field " + first + " outside a row (a 'row' line starts one)");
      field.line = line;
      // A word of digits sets the offset and a plain name the column. For "name[n]" is_element has
      // already filled in column and element, so neither branch applies.
      if (is_offset(first)) field.offset = std::stoi(first);
      else if (field.element == 0) field.column = first;
      field.value = scan.value();
      scan.end();
      row->fields.push_back(std::move(field));
    } else {
      throw Error(line, "'" + first + "' is neither a keyword, a column name nor an offset");
    }
  }
  return fixture;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(0, "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Fixture parse_file(const std::string& path) { return parse(read_file(path)); }

}  // namespace fixture
