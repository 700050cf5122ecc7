/*
 * Splits the report source into tokens for the parser. qel_lex reads characters with src_getc,
 * skips blanks and comments, and chooses by the first character among operators, strings, numbers
 * and words. The helpers read one character too far to find the end of a token and hand it back
 * with src_ungetc, so the next call starts exactly there. Lexical errors are reported and scanning
 * goes on. An include is dealt with inside qel_lex, so the parser does not see it.
 */
#include "src/qel/compile/lexer.h"

#include <cstring>
#include <string>

#include "src/qel/compile/source.h"
#include "src/qel/diagnostics.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

struct lexer_keyword {
  const char* text;
  int token;
};

// Alphabetical: the lookup scans from a letter's first entry.
constexpr lexer_keyword lexer_keywords[] = {
    {"after", K_AFTER}, {"and", K_AND}, {"before", K_BEFORE}, {"bottom", K_BOTTOM},
    {"by", K_BY}, {"call", K_CALL}, {"char", K_CHAR}, {"clipped", K_CLIPPED},
    {"column", K_COLUMN}, {"constant", K_CONSTANT}, {"continue", K_CONTINUE},
    {"date", K_DATE}, {"dbdefine", K_DBDEFINE}, {"decreasing", K_DECREASING},
    {"define", K_DEFINE}, {"duration", K_DURATION}, {"else", K_ELSE}, {"elsif", K_ELSIF},
    {"end", K_END}, {"every", K_EVERY}, {"exit", K_EXIT}, {"field", K_FIELD},
    {"file", K_FILE}, {"first", K_FIRST}, {"float", K_FLOAT}, {"form", K_FORM},
    {"from", K_FROM}, {"group", K_GROUP}, {"header", K_HEADER}, {"if", K_IF},
    {"include", K_INCLUDE}, {"increasing", K_INCREASING}, {"index", K_INDEX},
    {"input", K_INPUT}, {"integer", K_INTEGER}, {"interface", K_INTERFACE}, {"is", K_IS},
    {"last", K_LAST}, {"left", K_LEFT}, {"like", K_LIKE}, {"loop", K_LOOP},
    {"margin", K_MARGIN}, {"money", K_MONEY}, {"need", K_NEED}, {"newpage", K_NEWPAGE},
    {"not", K_NOT}, {"now", K_NOW}, {"null", K_NULL}, {"of", K_OF}, {"old", K_OLD},
    {"on", K_ON}, {"or", K_OR}, {"order", K_ORDER}, {"outer", K_OUTER},
    {"output", K_OUTPUT}, {"page", K_PAGE}, {"parameter", K_PARAMETER},
    {"print", K_PRINT}, {"printer", K_PRINTER}, {"program", K_PROGRAM}, {"read", K_READ},
    {"record", K_RECORD}, {"repeat", K_REPEAT}, {"retain", K_RETAIN}, {"right", K_RIGHT},
    {"row", K_ROW}, {"rows", K_ROW}, {"select", K_SELECT}, {"sort", K_SORT},
    {"space", K_SPACE}, {"spaces", K_SPACE}, {"subform", K_SUBFORM}, {"time", K_TIME},
    {"title", K_TITLE}, {"to", K_TO}, {"today", K_TODAY}, {"top", K_TOP},
    {"trailer", K_TRAILER}, {"transfer", K_TRANSFER}, {"unit", K_UNIT},
    {"using", K_USING}, {"where", K_WHERE}, {"while", K_WHILE}, {"with", K_WITH},
    {"write", K_WRITE},
};

// Characters of a name beyond 128, or of a string beyond 999, are read but dropped without a
// message, so two names that differ only after the 128th character are the same name.
constexpr std::size_t kLexIdentLimit = 128;
constexpr std::size_t kLexNumberLimit = 90;
constexpr std::size_t kLexStringLimit = 999;

// An underscore counts as a letter, so it may start a name; accented characters do not count.
bool lexer_is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool lexer_is_digit(int c) { return c >= '0' && c <= '9'; }

// Comments do not nest: the first "}" ends the comment however many "{" came before it, hence the
// warning.
void lexer_skip_brace_comment() {
  for (;;) {
    const int c = src_getc();
    if (c == '}') return;
    if (c == -1) {
      lexer_error("end of file in comment");
      return;
    }
    if (c == '{') comp_warning("{ inside comment");
  }
}

int lexer_string(int quote, token_value& value) {
  std::string text;
  for (;;) {
    int c = src_getc();
    if (c == quote) {
      c = src_getc();
      // A doubled quote stands for one quote inside the string: 'it''s' gives it's. Any other
      // character after a quote belongs to the next token.
      if (c != quote) {
        src_ungetc(c);
        break;
      }
    } else if (c == '\n' || c == -1) {
      // The string ends at the line's end and is still returned with what was read, so one missing
      // quote does not swallow the following lines.
      src_ungetc(c);
      lexer_error("no closing quote for string");
      break;
    }
    if (text.size() < kLexStringLimit) text.push_back(static_cast<char>(c));
  }
  value.text = intern_string_constant(text.c_str());
  return TK_STRING;
}

// digits counts the digits since the last point or exponent letter, and signs starts at 1 so that
// no sign is taken before an exponent. "1e-5" is thus one number, while "1-5" stops at the minus.
int lexer_number(int first, token_value& value) {
  std::string text(1, static_cast<char>(first));
  int digits = 1, dots = 0, exponents = 0, signs = 1;
  long long number = first - '0';
  bool overflow = false;
  int c;
  for (;;) {
    c = src_getc();
    if (lexer_is_digit(c)) {
      ++digits;
      if (dots == 0 && exponents == 0) {
        // Tested before storing, so number never leaves the int range. For 2147483648 it stays at
        // 214748364 and overflow remembers the error until the number ends.
        if (number * 10 + (c - '0') > 2147483647LL) overflow = true;
        else number = number * 10 + (c - '0');
      }
    } else if (c == '.' && dots == 0 && exponents == 0) {
      // The reset means an exponent needs a digit after the point: "1.e5" ends at "1." and the e
      // is then reported as lacking white space.
      digits = 0;
      ++dots;
    } else if (digits > 0 && (c == 'e' || c == 'E') && exponents == 0) {
      signs = 0;
      digits = 0;
      ++exponents;
    } else if (digits == 0 && exponents > 0 && (c == '+' || c == '-') && signs == 0) {
      ++signs;
    } else {
      break;
    }
    if (text.size() + 1 >= kLexNumberLimit) {
      lexer_error("constant too long");
      // Starting over keeps the text below the limit while the rest of the literal is still
      // consumed as one token.
      text.clear();
    }
    text.push_back(static_cast<char>(c));
  }
  src_ungetc(c);
  if (lexer_is_letter(c)) lexer_error("white space must separate numbers and identifiers");
  if (dots == 0 && exponents == 0) {
    if (overflow) lexer_error("number too large for host machine");
    value.number = static_cast<int>(number);
    return TK_INT;
  }
  // A number with a point or exponent stays text; it is not converted to a floating-point value
  // here.
  value.text = intern(text.c_str());
  return TK_FLOATNUM;
}

// Tells "<=" from "<" by one character of look-ahead, handed back when it does not fit. A "!"
// alone gives the same token as the word not.
int lexer_two_char(int second, int both, int alone) {
  const int c = src_getc();
  if (c == second) return both;
  src_ungetc(c);
  return alone;
}

}  // namespace

int keyword_lookup(const char* text) {
  if (!text || *text < 'a' || *text > 'z') return -1;
  for (const lexer_keyword& k : lexer_keywords) {
    // The table is sorted, so the first entry with a later initial ends the search. Only
    // lower-case words match: "If" is an ordinary name.
    if (k.text[0] > *text) break;
    if (std::strcmp(k.text, text) == 0) return k.token;
  }
  return -1;
}

int qel_lex(token_value& value) {
  for (;;) {
    const int c = src_getc();
    // Set again for each character skipped, so that it ends up at the first character of the token
    // returned; messages use the same position.
    value.at = state().lexer_position = state().reader_position;
    switch (c) {
      case ' ': case '\t': case '\n': case '\v': case '\f':
        continue;
      case '#': {
        int d = src_getc();
        while (d != '\n' && d != -1) d = src_getc();
        src_ungetc(d);
        continue;
      }
      case '{':
        lexer_skip_brace_comment();
        continue;
      case '}':
        lexer_error("unexpected end comment character `}'");
        continue;
      case '!': return lexer_two_char('=', TK_NE, K_NOT);
      case ':': return lexer_two_char('=', TK_ASSIGN, ':');
      case '<': return lexer_two_char('=', TK_LE, '<');
      case '>': return lexer_two_char('=', TK_GE, '>');
      case '%': case '(': case ')': case '*': case '+': case ',': case '-':
      case '.': case '/': case '=': case '[': case ']':
        // Single-character tokens are their own character code.
        return c;
      case -1:
        return -1;
      case '"': case '\'':
        return lexer_string(c, value);
      default:
        break;
    }
    if (lexer_is_digit(c)) return lexer_number(c, value);
    if (lexer_is_letter(c)) {
      std::string name(1, static_cast<char>(c));
      int d = src_getc();
      while (lexer_is_letter(d) || lexer_is_digit(d)) {
        if (name.size() < kLexIdentLimit) name.push_back(static_cast<char>(d));
        d = src_getc();
      }
      src_ungetc(d);
      const int keyword = keyword_lookup(name.c_str());
      if (keyword == K_INCLUDE) {
        // Scanning simply goes on after the include, with whatever src_getc delivers next.
        do_include();
        continue;
      }
      if (keyword != -1) return keyword;
      value.text = intern(name.c_str());
      return TK_IDENT;
    }
    // The character is reported in octal and dropped, and the loop looks for the next token.
    lexer_error("unknown character: (%.3o)", static_cast<unsigned>(c));
  }
}

}  // namespace qel
