// The reference field of an order line: key part, flag and number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/cyclor/rows/order_line.h"

namespace {

opdet_rec line_of(const char* order_no, int lineno, const char* reference) {
  opdet_rec line{};
  opdet_set_key(line, order_no, lineno);
  // The reference has fixed places: 14 characters of line key, one flag character, then the number
  // as text. A shorter text leaves the later parts empty.
  std::snprintf(line.line_ref, sizeof line.line_ref, "%s", reference);
  return line;
}

}  // namespace

TEST(LineReference, SelfKeepsFlagAndNumber) {
  opdet_rec line = line_of("000101", 3, "000999       1Q12.50");
  oi_line_ref_self(&line);
  // Only the key part is replaced, by the line's own key. Q and 12.50 stay in their places and the
  // field is filled up with blanks.
  EXPECT_EQ(std::string(line.line_ref), "000101       3Q12.50               ");
  EXPECT_STREQ(oi_line_extra_code(line), "000101       3");
}

TEST(LineReference, NumberWrittenWithTheCallersDecimalsAndReadBack) {
  // 3.14159 with 3 decimals comes back as 3.142, so precision is lost when writing. A negative
  // number such as -4 does not come back: it reads as 0, like a real 0.
  const struct {
    double number;
    int decimals;
    double read_back;
  } cases[] = {{12.5, 2, 12.5}, {3.14159, 3, 3.142}, {7, 0, 7}, {-4, 2, 0}, {0, 2, 0}};
  for (const auto& c : cases) {
    opdet_rec line = line_of("000101", 1, "000200       4");
    oi_put_line_extra(c.number, 'Q', c.decimals, &line);
    EXPECT_EQ(std::string(line.line_ref, 14), "000200       4") << c.number;
    char flag = 0;
    EXPECT_DOUBLE_EQ(oi_line_extra_value(-1, &flag, line), c.read_back) << c.number;
    EXPECT_EQ(flag, 'Q');  // the flag also comes back for a number that reads as 0
  }
}

TEST(LineReference, BlankKeyPartAndAFieldWithoutNumber) {
  opdet_rec line = line_of("000101", 1, "");
  oi_put_line_extra(5, 'D', 1, &line);
  // An empty key part is filled with 14 blanks, which keeps the flag in its place; 5 with one
  // decimal becomes "5.0".
  EXPECT_EQ(std::string(line.line_ref), "              D5.0                 ");
  opdet_rec empty = line_of("000101", 1, "000300       1X");
  char flag = 0;
  // No number and letters both read as 0. An error code is checked for the letters, so a caller
  // who must tell bad text from 0 has to look there.
  EXPECT_DOUBLE_EQ(oi_line_extra_value(-1, &flag, empty), 0);
  EXPECT_EQ(flag, 'X');
  opdet_rec letters = line_of("000101", 1, "000300       1Xabc");
  EXPECT_DOUBLE_EQ(oi_line_extra_value(-1, &flag, letters), 0);
  EXPECT_NE(*Geterrcode(), 0);  // numchk's refusal
}
