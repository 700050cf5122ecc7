// The lexer over string sources: tokens, their values and the messages of
// malformed numbers and characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/qel/compile/lexer.h"
#include "src/qel/compile/source.h"
#include "src/qel/state.h"

namespace {

// Single characters, operators and keywords leave the text empty, so they are told apart by token
// code alone. The defaulted equality lets a whole vector of tokens be compared in one expectation.
struct LexedToken {
  int token;
  std::string text;  // a name, string or float; the number of an integer
  bool operator==(const LexedToken&) const = default;
};

// Clears the sources, their names and the error count first, so that each text is lexed as if it
// were the first. The messages come back through the second parameter, the tokens as the result.
std::vector<LexedToken> lex_all(const char* text, std::string& messages) {
  qel::sources_reset();
  qel::state().source_names.clear();
  qel::state().error_count = 0;
  qel::src_push_string(text, "t");
  // GoogleTest allows one capture of stderr at a time, so nothing may leave this function before
  // the matching GetCapturedStderr below.
  testing::internal::CaptureStderr();
  std::vector<LexedToken> tokens;
  qel::token_value value;
  for (int t = qel::qel_lex(value); t != -1; t = qel::qel_lex(value)) {
    std::string shown;
    if (t == qel::TK_INT) shown = std::to_string(value.number);
    else if (t == qel::TK_IDENT || t == qel::TK_STRING || t == qel::TK_FLOATNUM) shown = value.text;
    tokens.push_back({t, shown});
  }
  messages = testing::internal::GetCapturedStderr();
  qel::sources_reset();
  return tokens;
}

TEST(QelLexer, TokensAndTheirMessages) {
  using namespace qel;
  struct Case {
    const char* text;
    std::vector<LexedToken> tokens;
    std::string messages;
  };
  // In "2147483648" the last digit would pass 2147483647, so the token keeps 214748364. In "1.e5"
  // no digit follows the point, so the number ends as "1." and e5 touches it as a name. The
  // character codes in the messages are octal: ";" is 073 and the byte e9 is 351.
  const std::vector<Case> cases = {
      // A fault names where its token (or comment) begins.
      {"a 12abc", {{TK_IDENT, "a"}, {TK_INT, "12"}, {TK_IDENT, "abc"}},
       "\"t\", line 1, column 3: white space must separate numbers and identifiers\n"},
      {"1.5e-3", {{TK_FLOATNUM, "1.5e-3"}}, ""},
      {"1.e5", {{TK_FLOATNUM, "1."}, {TK_IDENT, "e5"}},
       "\"t\", line 1, column 1: white space must separate numbers and identifiers\n"},
      {"1.2.3", {{TK_FLOATNUM, "1.2"}, {'.', ""}, {TK_INT, "3"}}, ""},
      {"2147483647", {{TK_INT, "2147483647"}}, ""},
      {"2147483648", {{TK_INT, "214748364"}}, "\"t\", line 1, column 1: number too large for host machine\n"},
      {";", {}, "\"t\", line 1, column 1: unknown character: (073)\n"},
      {"\xe9", {}, "\"t\", line 1, column 1: unknown character: (351)\n"},
      {"IF if ROWS rows", {{TK_IDENT, "IF"}, {K_IF, ""}, {TK_IDENT, "ROWS"}, {K_ROW, ""}}, ""},
      {"!= ! = := : <= < >= >", {{TK_NE, ""}, {K_NOT, ""}, {'=', ""}, {TK_ASSIGN, ""}, {':', ""}, {TK_LE, ""},
                                  {'<', ""}, {TK_GE, ""}, {'>', ""}}, ""},
      {"'it''s' \"say \"\"hi\"\"\"", {{TK_STRING, "it's"}, {TK_STRING, "say \"hi\""}}, ""},
      {"'open\nx", {{TK_STRING, "open"}, {TK_IDENT, "x"}}, "\"t\", line 1, column 1: no closing quote for string\n"},
      {"a # comment to the end", {{TK_IDENT, "a"}}, ""},
      {"a { one } b { open", {{TK_IDENT, "a"}, {TK_IDENT, "b"}}, "\"t\", line 1, column 13: end of file in comment\n"},
      {"} c", {{TK_IDENT, "c"}}, "\"t\", line 1, column 1: unexpected end comment character `}'\n"},
  };
  for (const Case& c : cases) {
    std::string messages;
    // This call fills the messages that the next expectation compares, so the order matters.
    EXPECT_EQ(lex_all(c.text, messages), c.tokens) << c.text;
    EXPECT_EQ(messages, c.messages) << c.text;
  }
}

// "spaces" is found but "writes" is not: a plural counts only for certain words, and no final s is
// stripped in general. Case matters too, and -1 means no keyword.
TEST(QelLexer, KeywordLookupIsExact) {
  EXPECT_EQ(qel::keyword_lookup("write"), qel::K_WRITE);
  EXPECT_EQ(qel::keyword_lookup("after"), qel::K_AFTER);
  EXPECT_EQ(qel::keyword_lookup("spaces"), qel::K_SPACE);
  EXPECT_EQ(qel::keyword_lookup("writes"), -1);
  EXPECT_EQ(qel::keyword_lookup("Write"), -1);
  EXPECT_EQ(qel::keyword_lookup("zebra"), -1);
}

TEST(QelSource, LinesAndTheEndOfInput) {
  qel::sources_reset();
  qel::state().source_names.clear();
  qel::src_push_string("ab\ncd\n", "s");
  std::string read;
  // The character is held in an int so that the -1 of the end stays distinct from every byte read.
  for (int c = qel::src_getc(); c != -1; c = qel::src_getc()) read.push_back(static_cast<char>(c));
  EXPECT_EQ(read, "ab\ncd\n");
  // The end lies at the end of the last line of text.
  EXPECT_EQ(qel::state().reader_position.line, 2);
  EXPECT_EQ(qel::state().reader_position.column, 2);
  qel::sources_reset();
  qel::src_push_string("x\n", "s");
  EXPECT_EQ(qel::src_getc(), 'x');
  EXPECT_EQ(qel::src_getc(), '\n');
  // Reading the newline already moves the position to the next line, although no text follows it.
  EXPECT_EQ(qel::state().reader_position.line, 2);
  qel::src_ungetc('\n');  // a newline put back restores the line it ended
  EXPECT_EQ(qel::state().reader_position.line, 1);
  EXPECT_EQ(qel::src_getc(), '\n');
  qel::sources_reset();
}

}  // namespace
