// Purchase tolerances: the texts' limits and errors, the checks against
// them, and the tolerance that applies to a product and to a user.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/mrp/purchasing/purchase_tolerances.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/lot_tables.h"
#include "tools/run_company.h"

namespace {

// Parses tolerance texts into a highest and a lowest quantity, judges actual quantities against
// them, and then looks up which text applies to a product or a user. The first tests need no
// tables; the later ones build a product, its groups and a buyer through the helpers below and
// change them between lookups. Parse errors are kept as shared state that a later call reads, so
// the order of calls matters in the error test.
TEST(PurchaseTolerances, LimitsOfValidTexts) {
  struct Case {
    const char* text;
    double expected;
    double highest;
    double lowest;
  };
  // For "+%10 -%5" on 200 the limits are 200 + 20 = 220 and 200 - 10 = 190. A missing upper limit
  // leaves the expected quantity as the highest, and a missing lower limit gives 0. A lower limit
  // never goes below 0: "-120" on 80 gives 0, not -40.
  const Case cases[] = {
      {"+%10 -%5", 200, 220, 190}, {"25 -10", 100, 125, 90}, {"25", 100, 125, 0},     {"-%5", 200, 200, 190},
      {"0 0", 50, 50, 50},         {"0", 50, 50, 0},         {"%5", 100, 105, 0},     {"-%100", 80, 80, 0},
      {"-120", 80, 80, 0},         {"", 40, 40, 0},          {"  +3   -2 ", 10, 13, 8}, {"+2.5", 10, 12.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -7, so a limit that the parser left unset would show.
    double highest = -7;
    double lowest = -7;
    ASSERT_EQ(tolerance_limits(c.text, c.expected, &highest, &lowest), 1);
    EXPECT_DOUBLE_EQ(highest, c.highest);
    EXPECT_DOUBLE_EQ(lowest, c.lowest);
    EXPECT_EQ(tolerance_valid(c.text), 1);
  }
}

TEST(PurchaseTolerances, InvalidTextsRecordTheirErrorKey) {
  struct Case {
    const char* text;
    const char* key;
  };
  // The percent sign has to stand before its number, so "5%" is an error while "%5" is valid. A
  // lower percentage may reach 100 but not pass it, whereas a plain lower amount may exceed the
  // quantity.
  const Case cases[] = {
      {"5%", "tolerr_too_many_%s"},       {"+5 +3", "tolerr_too_many_up"},   {"-5 -3", "tolerr_too_many_low"},
      {"1 -2 3", "tolerr_too_many_lims"}, {"-%150", "tolerr_lower_exceeds"}, {"5a", "tolerr_illegal_char"},
      {"+%1%0", "tolerr_too_many_%s"},
  };
  fixture::RunCompany company("", "tolerance_errors");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double highest = 0;
    double lowest = 0;
    EXPECT_EQ(tolerance_limits(c.text, 100, &highest, &lowest), 0);
    // A result of 0 therefore does not prove the text valid; that takes tolerance_valid or the
    // result of tolerance_limits.
    EXPECT_EQ(tolerance_check(c.text, 100, 1000, 0), 0) << "an invalid text passes every quantity";
    EXPECT_STREQ(tolerance_error_text(0), fmsg(c.key, 0));
    // Searching back from position 0 matches only at the very start, so this fails for a message
    // that begins with %%, even where both sides of the comparison above agree.
    EXPECT_EQ(std::string(tolerance_error_text(0)).rfind("%%", 0), std::string::npos) << "the key has a text";
  }
  // A later valid parse leaves the last error standing.
  EXPECT_EQ(tolerance_valid("+1"), 1);
  // The error standing is that of the table's last case, "+%1%0", so a case added after it would
  // change what is expected here.
  EXPECT_STREQ(tolerance_error_text(0), fmsg("tolerr_too_many_%s", 0));
  // A number without a text of its own replaces the standing error, which the next call with 0
  // then returns.
  tolerance_error_text(99);
  EXPECT_STREQ(tolerance_error_text(0), fmsg("tolerr_unknown_error", 0));
}

TEST(PurchaseTolerances, ChecksAndTheExactTolerance) {
  struct Case {
    const char* text;
    double expected;
    double actual;
    int check;
    int test;
  };
  // The text "-1" is treated apart. As an ordinary lower limit on 10 it would allow 9 and stop 11,
  // but tolerance_check passes both and tolerance_test refuses both, holding the quantity to
  // exactly 10. For the other texts the two agree: 1 above the limits, -1 below, 0 within.
  const Case cases[] = {
      {"-1", 10, 10, 0, 0},      {"-1", 10, 11, 0, 1},       {"-1", 10, 9, 0, -1},       {"-1", 10, 10.004, 0, 0},
      {"0 0", 10, 10, 0, 0},     {"0 0", 10, 10.01, 1, 1},   {"0 0", 10, 9.99, -1, -1},  {"+%10 -%5", 200, 220, 0, 0},
      {"+%10 -%5", 200, 221, 1, 1}, {"+%10 -%5", 200, 189, -1, -1}, {"+%10 -%5", 200, 190, 0, 0}, {"", 40, 41, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.actual));
    // The final 2 is the number of decimals compared: 10.004 counts as 10.00 and passes, while
    // 10.01 is over.
    EXPECT_EQ(tolerance_check(c.text, c.expected, c.actual, 2), c.check);
    EXPECT_EQ(tolerance_test(c.text, c.expected, c.actual, 2), c.test);
  }
}

// Item P1 in groups GA/GB/GC, group GB with its own tolerances, group GC
// with blank ones; buyer BUYER1 with six tolerance texts.
constexpr const char* tolerance_company = R"(
system POFILESDD "po/"
system PORECTOLQ "+%2"
system POCALLTOLQ "-%3"
system POTOLGROUP "B"
system POCOTGROUP "C"
table stock.m
row
  0 "01P1                  "
  36 "Bolt"
  452 "GA"
  464 "GB"
  476 "GC"
table stockxpg.m
table stkpg.m
table stkpgtx.m
table pouser.m
table pousert.m
)";

// The extension is two texts of 31 bytes, receipt first and call-off at 31, each cut to 30
// characters and its terminator.
void tolerance_write_group(const char* code, const char* receipt, const char* calloff) {
  stkpg_rec row{};
  std::memset(row.group, ' ', sizeof row.group);   // the key blank-padded
  std::memcpy(row.group, code, std::strlen(code));
  char texts[62] = {};
  std::snprintf(texts, 31, "%s", receipt);
  std::snprintf(texts + 31, 31, "%s", calloff);
  FXSelect(stkpg_file, 531);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(FileWritex(stkpg_file, 2, -1, &row, texts, 0, unsigned(sizeof row), unsigned(sizeof texts)));
}

void tolerance_set_own(const char* receipt, const char* calloff) {
  char key[121] = "01P1                  ";
  stock_rec stock{};
  stock_xstruct extension{};
  FXSelect(stock_file, 480);
  // The row is read with its extension first, so that the rewrite changes the two texts and keeps
  // the rest. It is unlocked at the end for the reads that follow.
  ASSERT_TRUE(FileReadx(stock_file, 2, -1, "D", 1, key, 1, &stock, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.delivery_qty_tol, sizeof extension.delivery_qty_tol, "%s", receipt);
  std::snprintf(extension.call_off_qty_tol, sizeof extension.call_off_qty_tol, "%s", calloff);
  FXSelect(stock_file, 480);
  ASSERT_TRUE(FileRewritex(stock_file, 2, -1, &stock, &extension, nullptr, 0, sizeof extension));
  FileUnlock(stock_file, 2);
}

// ASSERT cannot be used in a function that returns a value, hence EXPECT; a failed read still
// returns the row.
stock_rec tolerance_stock() {
  char key[121] = "01P1                  ";
  stock_rec stock{};
  EXPECT_TRUE(FileRead(stock_file, 2, "D", 1, key, 0, &stock, 0));
  return stock;
}

TEST(PurchaseTolerances, ProductGroupAndSystemDefaultInTurn) {
  fixture::RunCompany company(tolerance_company, "tolerance_sources", {"DA0533"});
  // Receipts look to group B and call-offs to group C, as set in the fixture. The "+7" is there to
  // show up if a call-off took its text from group B.
  tolerance_write_group("GB", "+%10 -%5", "+7");
  tolerance_write_group("GC", "", "");
  const stock_rec stock = tolerance_stock();
  // Own texts blank: the receipt takes group B's, the call-off group C's
  // blank one and so the system default.
  EXPECT_STREQ(receipt_tolerance(0, &stock, nullptr, nullptr), "+%10 -%5");
  EXPECT_STREQ(calloff_tolerance(0, &stock, nullptr, nullptr), "-%3");
  // The product's own texts win, read by the row's key or as given.
  tolerance_set_own("25 -10", "-1");
  EXPECT_STREQ(receipt_tolerance(0, &stock, nullptr, nullptr), "25 -10");
  EXPECT_STREQ(calloff_tolerance(0, &stock, nullptr, nullptr), "-1");
  stock_xstruct given{};
  std::snprintf(given.delivery_qty_tol, sizeof given.delivery_qty_tol, "+1");
  EXPECT_STREQ(receipt_tolerance(0, &stock, &given, nullptr), "+1");
  // A given extension replaces the stored one entirely: its call-off text is blank, so the stored
  // "-1" is passed over and the search goes on through group C to the default.
  EXPECT_STREQ(calloff_tolerance(0, &stock, &given, nullptr), "-%3");
  // Another row gives its group codes at 104, 116 and 128.
  char other[160];
  std::memset(other, ' ', sizeof other);
  std::memcpy(other + 116, "GB", 2);
  // The product still has its own "25 -10", but with the other row in use the group's text is
  // returned.
  EXPECT_STREQ(receipt_tolerance(1, &stock, nullptr, other), "+%10 -%5");
  std::memcpy(other + 116, "GX", 2);
  EXPECT_STREQ(receipt_tolerance(1, &stock, nullptr, other), "+%2") << "an unknown group gives the default";
}

TEST(PurchaseTolerances, TheUsersSixTextsInTheirPlaces) {
  fixture::RunCompany company(tolerance_company, "tolerance_user", {"DA0616"});
  ::setenv("CYCLOR_USER", "BUYER1", 1);
  char texts[po_user_tolerances_size];
  // The filler shows whether a call that finds no user row has written anything.
  std::memset(texts, 'x', sizeof texts);
  EXPECT_EQ(po_user_tolerances(texts), 0);
  EXPECT_EQ(texts[0], 'x') << "no row: nothing changes";
  pouser_rec user{};
  std::snprintf(user.user_id, sizeof user.user_id, "%-8.8s", "BUYER1");
  pouser_xstruct extension{};
  // Each text gets a different number, "+1" to "+6", so that two swapped places cannot go
  // unnoticed.
  for (int text = 0; text < 6; ++text)
    std::snprintf(extension.tolerances[text], sizeof extension.tolerances[text], "+%d", text + 1);
  FXSelect(pouser_file, 625);
  ASSERT_TRUE(FileWritex(pouser_file, 2, -1, &user, &extension, 0, unsigned(pouser_size), unsigned(pouser_xstruct_size)));
  EXPECT_EQ(po_user_tolerances(texts), 1);
  ::unsetenv("CYCLOR_USER");
  // Texts are 31 bytes apart in the result but not in stored order: the first stored, "+1", lands
  // at 4 * 31 = 124 and the fifth, "+5", at 0.
  const std::size_t places[] = {124, 93, 31, 62, 0, 155};
  for (int text = 0; text < 6; ++text)
    EXPECT_STREQ(texts + places[text], ("+" + std::to_string(text + 1)).c_str()) << text;
}

}  // namespace
