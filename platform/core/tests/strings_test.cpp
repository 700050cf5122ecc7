// Key-order comparison, the high character and the bounded text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"

namespace {

// Runs the key comparison, the bounded copy, pad and join helpers and the field readers on
// literals and small stack buffers. Tests reuse one destination for several calls, so each
// expected text also shows that nothing of the previous result remains. The scratch text behind
// Get_str() is shared state: s_lowcase is pointed at it and s_repeat fills it, so its content
// lasts only until the next such call. Several cases pass the destination as its own source,
// because overlapping copies are part of what these helpers must support.
TEST(Strings, ScompOrdersLikeBlankPaddedKeys) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // The shorter text compares as if blanks followed it. "a\x01" against "a" sets 0x01 against a
  // blank (0x20) and gives -1, where strcmp would put the longer text last. The "\xff" and "\x80"
  // cases hold only if bytes compare as unsigned values.
  const Case cases[] = {
      {"abc", "abc", 0},   {"abc", "abc   ", 0}, {"abc   ", "abc", 0}, {"", "   ", 0},
      {nullptr, "", 0},    {nullptr, " ", 0},    {"abc", "abd", -1},   {"abd", "abc", 1},
      {"ab", "abc", -1},   {"abc", "ab", 1},     {"a\x01", "a", -1},   {"a", "a\x01", 1},
      {"\xff", "z", 1},    {"z", "\x80", -1},    {"Abc", "abc", -1},   {"ab c", "ab", 1},
  };
  for (const Case& c : cases) {
    // Compared for equality, so _scomp has to return exactly -1, 0 or 1 and not just a value of
    // the right sign. Only the left text is null in the table, which is why only it is replaced
    // for printing.
    EXPECT_EQ(_scomp(c.a, c.b), c.expected)
        << '"' << (c.a ? c.a : "(null)") << "\" vs \"" << c.b << '"';
  }
}

TEST(Strings, HighCharEndsEveryKeyRange) {
  std::string high = HighChar(10);
  EXPECT_EQ(high, std::string(10, '\xff'));
  EXPECT_EQ(GetHighCharVal(), '\xff');
  EXPECT_GT(_scomp(HighChar(10), "zzzzzzzzzz"), 0);
  // The first byte decides, 0xff above 0xfe, so even a high key shorter than the stored key still
  // sorts after it.
  EXPECT_GT(_scomp(HighChar(3), "\xfe\xfe\xfe\xfe"), 0);
  EXPECT_EQ(_scomp(HighChar(4), HighChar(4)), 0);
  EXPECT_EQ(std::strlen(HighChar(0)), 1u);  // asked with 0: one character
  EXPECT_EQ(std::strlen(HighChar(78)), 78u);
  // The length asked for is held between 1 and 400.
  EXPECT_EQ(std::strlen(HighChar(100000)), 400u);
  // Both pointers are taken before either is measured; if the two calls shared one buffer, both
  // lengths would be 6.
  const char* a = HighChar(2);
  const char* b = HighChar(6);
  EXPECT_EQ(std::strlen(a), 2u);  // earlier results survive a later call
  EXPECT_EQ(std::strlen(b), 6u);
}

TEST(Strings, CpsubstrCopiesWithinBothBounds) {
  char dest[10];
  // Positions count from 1: start 2, count 3 takes "bcd". The size includes the end byte, so size
  // 3 in the next call leaves room for "bc" only. A start of 0 or a count of 0 gives an empty
  // text.
  EXPECT_STREQ(s_cpsubstr(dest, "abcdef", 2, 3, sizeof dest), "bcd");
  EXPECT_STREQ(s_cpsubstr(dest, "abcdef", 2, 3, 3), "bc");
  EXPECT_STREQ(s_cpsubstr(dest, "abcdef", 5, 9, sizeof dest), "ef");
  EXPECT_STREQ(s_cpsubstr(dest, "abcdef", 0, 3, sizeof dest), "");
  EXPECT_STREQ(s_cpsubstr(dest, "abcdef", 1, 0, sizeof dest), "");
  EXPECT_STREQ(s_cpsubstr(dest, "abcdefghijklmnop", 1, 20, sizeof dest), "abcdefghi");
  const char row[] = "ab\0\0\0XYZ\0tail";  // a packed row: fields after zero bytes
  // X is at position 6, behind three zero bytes, so zero bytes before the start must not end the
  // search. From the start on they do: a count of 8 still stops at the zero after Z and never
  // reaches "tail".
  EXPECT_STREQ(s_cpsubstr(dest, row, 6, 3, sizeof dest), "XYZ");
  EXPECT_STREQ(s_cpsubstr(dest, row, 6, 8, sizeof dest), "XYZ");
  char same[] = "abcdef";
  EXPECT_STREQ(s_cpsubstr(same, same, 3, 4, sizeof same), "cdef");
  char column[11];
  // 22 digits come first, so position 23 is the E. _cpsubstr is given no size: the buffer must
  // hold the count plus the end byte, here 10 + 1, and the blanks are kept.
  const char language_row[] = "0123456789012345678901ENGLISH   x";
  EXPECT_STREQ(_cpsubstr(column, language_row, 23, 10), "ENGLISH   ");
}

TEST(Strings, JoinstrJoinsCountTextsWithinTheSize) {
  char dest[52];
  EXPECT_STREQ(s_joinstr(dest, sizeof dest, 3, "/data/st/", "stock", ".m"), "/data/st/stock.m");
  // Size 8 holds seven characters and the end byte, which cuts the joined text in the middle of
  // "stock".
  EXPECT_STREQ(s_joinstr(dest, 8, 3, "/data/st/", "stock", ".m"), "/data/s");
  // The count limits what is joined: 2 leaves "c" out, and 5 with two texts given ends after the
  // second.
  EXPECT_STREQ(s_joinstr(dest, sizeof dest, 2, "a", "b", "c"), "ab");
  EXPECT_STREQ(s_joinstr(dest, sizeof dest, 5, "a", "b"), "ab");
  EXPECT_STREQ(s_joinstr(dest, sizeof dest, 2, "a", static_cast<const char*>(nullptr)), "a");
  // The destination is also the first text, so its content has to be used before it is
  // overwritten.
  std::strcpy(dest, "/dir/");
  EXPECT_STREQ(s_joinstr(dest, sizeof dest, 2, dest, "wsmc.m"), "/dir/wsmc.m");
}

TEST(Strings, BlankHelpers) {
  char text[16] = "ab  ";
  EXPECT_STREQ(s_rspace(text), "ab");
  std::strcpy(text, "   ");
  EXPECT_STREQ(_rspace(text), "");
  std::strcpy(text, "  a b  ");
  EXPECT_STREQ(strip(text), "a b");
  EXPECT_EQ(clplen("ab  "), 2);
  EXPECT_EQ(clplen("   "), 0);
  EXPECT_EQ(clplen(nullptr), 0);
  // 20 columns and the end byte: six letters are followed by 14 blanks. A text longer than the
  // width is cut instead, as "abcdef" to 3 below.
  char padded[21] = "report";
  EXPECT_STREQ(strpad(padded, 20), "report              ");
  std::strcpy(text, "abcdef");
  EXPECT_STREQ(strpad(text, 3), "abc");
}

TEST(Strings, FieldTextsWithoutTrailingBlanks) {
  EXPECT_EQ(trimmed_right(" a b  "), " a b");
  EXPECT_EQ(trimmed_right("   "), "");
  EXPECT_EQ(trimmed_right(static_cast<const char*>(nullptr)), "");
  // A zero byte inside a std::string is an ordinary character here: only the blank after it is
  // trimmed, and the blank before it stays, which leaves 3 bytes.
  EXPECT_EQ(trimmed_right(std::string("x \0 ", 4)), std::string("x \0", 3));
  EXPECT_EQ(trimmed_left("  a b "), "a b ");
  EXPECT_EQ(trimmed_left("   "), "");
  // A full field has no zero byte: reading stops at its width.
  const char row[] = {'W', '1', 'A', 'B', ' ', ' ', 'n', 'e', 'x', 't'};
  EXPECT_EQ(field_text(row, 2), "W1");
  EXPECT_EQ(field_text(row + 2, 4), "AB");
  EXPECT_EQ(field_text("ab  \0zz", 8), "ab");
  EXPECT_EQ(field_text(nullptr, 4), "");
  // Untrimmed: the same stop at the zero byte or the width, blanks kept.
  EXPECT_EQ(field_text_untrimmed(row + 2, 6), "AB  ne");
  EXPECT_EQ(field_text_untrimmed("ab  \0zz", 8), "ab  ");
  EXPECT_EQ(field_text_untrimmed(nullptr, 4), "");
  // code has no zero byte and next follows it directly. The width must come from the array type,
  // or the reading would run on into "xy".
  struct {
    char code[4];
    char next[3];
  } packed = {{'A', ' ', 'C', ' '}, {'x', 'y', '\0'}};
  EXPECT_EQ(field_text_untrimmed(packed.code), "A C ");
  EXPECT_EQ(field_text(packed.code), "A C");
}

TEST(Strings, CopyTextStopsAtWidthSizeAndEndByte) {
  struct Case {
    const char* text;
    std::size_t width;
    std::size_t size;
    const char* expected;
  };
  const Case cases[] = {
      {"abcdef", 3, 8, "abc"},   // the width cuts
      {"abcdef", 10, 4, "abc"},  // the destination cuts
      {"ab", 10, 8, "ab"},       // the text ends first
      {"ab  ", 4, 8, "ab  "},    // blanks are kept, nothing pads
      {nullptr, 4, 8, ""},       // a null text is empty
      {"abc", 0, 8, ""},
  };
  for (const Case& c : cases) {
    char dest[8];
    // The '#' filling makes every byte behind the end byte checkable: copy_text may neither pad
    // the rest nor write past its end.
    std::memset(dest, '#', sizeof dest);
    copy_text(dest, c.size, c.text, c.width);
    EXPECT_STREQ(dest, c.expected) << (c.text ? c.text : "null") << " " << c.width << " " << c.size;
    const std::size_t end = std::strlen(c.expected) + 1;
    for (std::size_t i = end; i < sizeof dest; ++i) EXPECT_EQ(dest[i], '#') << "written past the end byte at " << i;
  }
  char untouched[2] = "x";
  // With size 0 there is no room even for an end byte, so the destination keeps its content.
  copy_text(untouched, 0, "abc", 3);
  EXPECT_STREQ(untouched, "x");
  char from_null[4] = "abc";
  copy_text(from_null, sizeof from_null, static_cast<const char*>(nullptr));
  EXPECT_STREQ(from_null, "");

  // Fields: a source field with no end byte stops at its width; a text with
  // a zero byte inside stops there.
  const char full[4] = {'W', 'X', 'Y', 'Z'};
  char wide[8];
  copy_text(wide, full);
  EXPECT_STREQ(wide, "WXYZ");
  char narrow[3];
  copy_text(narrow, full);
  EXPECT_STREQ(narrow, "WX");
  copy_text(wide, std::string("ab\0cd", 5));
  EXPECT_STREQ(wide, "ab");
  copy_text(wide, std::string("0123456789"));
  EXPECT_STREQ(wide, "0123456");
  // The text may be the destination's own.
  char self[8] = "abcdef";
  // Source and destination overlap by design: three characters move two places to the left within
  // one buffer.
  copy_text(self, self + 2, 3);
  EXPECT_STREQ(self, "cde");
}

TEST(Strings, CaseCopiesAreBounded) {
  char dest[8];
  EXPECT_STREQ(s_upcase(dest, "yes", sizeof dest), "YES");
  EXPECT_STREQ(s_upcase(dest, "yes", 3), "YE");
  EXPECT_STREQ(s_lowcase(Get_str(), "HOLD", static_cast<int>(SCRATCH_TEXT_SIZE)), "hold");
  char same[] = "MiXeD";
  EXPECT_STREQ(s_lowcase(same, same, sizeof same), "mixed");
  EXPECT_STREQ(s_upcase(dest, nullptr, sizeof dest), "");
}

TEST(Strings, RepeatFillsTheScratchText) {
  // The pointers are compared, so the result is the scratch text itself. The number counts
  // characters, not repetitions: 5 of "-=" gives "-=-=-". Requests beyond 241 are cut to 241.
  EXPECT_EQ(s_repeat("-=", 5), Get_str());
  EXPECT_STREQ(Get_str(), "-=-=-");
  EXPECT_EQ(std::strlen(s_repeat("*", 500)), 241u);
  EXPECT_STREQ(s_repeat("*", 0), "");
  EXPECT_STREQ(s_repeat("", 10), "");
  std::strcpy(Get_str(), "ab");
  EXPECT_STREQ(s_repeat(Get_str(), 5), "ababa");  // the fill may be the scratch text
}

TEST(Strings, ComppadBuildsCompositeKeys) {
  char key[16];
  // Each part is padded or cut to its own width: "ab" to 4, "xyz" cut to 2, null as 3 blanks, "q"
  // as 1, together 10 characters. With size 5 only the first four remain.
  const KeyPart parts[] = {{"ab", 4}, {"xyz", 2}, {nullptr, 3}, {"q", 1}};
  EXPECT_STREQ(comppad(key, sizeof key, parts), "ab  xy   q");
  EXPECT_STREQ(comppad(key, 5, parts), "ab  ");
}

}  // namespace
