// Look-ups of an order line's item: chosen from the product look-up,
// alternatives, supersessions in force, and a standard comment expanded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/lookups/line_lookups.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// "01OLD" superseded by "01NEW" (from the date given), itself superseded
// by "01LAST" from the start; "01OLD" has one alternative "01ALT".
std::string items(const std::string& supersession_date) {
  // The raw string is broken off inside the quotes of field 82, so the date passed in lands
  // between them and an empty one leaves the field blank. Only the step from OLD to NEW carries a
  // date; the step from NEW to LAST has none, so moving that one date decides whether the chain is
  // followed at all.
  return R"(
system LEGALPAPER "NONE"
table stock.m
row
  warehouse "01"
  product "OLD"
  description "Old item"
  58 "01NEW                 "
  82 ")" + supersession_date + R"("
  92 "01ALT                 "
row
  warehouse "01"
  product "NEW"
  description "New item"
  58 "01LAST                "
row
  warehouse "01"
  product "LAST"
  description "Last item"
row
  warehouse "01"
  product "ALT"
  description "Alternative"
row
  warehouse "01"
  product "LONE"
  description "No alternatives"
)";
}

// The text is copied into the returned string before the local buffer goes out of scope.
std::string day_text(long day) {
  char text[16];
  datconv(text, day);
  return text;
}

// Reads through handle 2 of the stock file, the one the tests then pass to the routine under test.
// The key is the warehouse and the product padded or cut to 20 characters, so "OLD" is sought as
// "01OLD" and 17 spaces. A failed read marks the test as failed but still returns the record.
stock_rec locked_item(const char* product) {
  stock_rec stock{};
  char key[121];
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  EXPECT_GE(dbi_read(FileHandle(stock_file, 2), 1, key, 1, 1, &stock, sizeof stock), 0);
  return stock;
}

// Builds a line as if the item had just been typed, with everything else zero. The copy of two
// bytes takes the type letter with its terminator. The product is padded to 20 characters, which
// is why the tests compare only its beginning.
opdet_rec line_of(const char* product) {
  opdet_rec line{};
  std::memcpy(line.line_type, "P", 2);
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20.20s", product);
  return line;
}

}  // namespace

TEST(FollowSupersededProduct, SupersessionsInForceTodayAreOfferedInTurn) {
  // Dated today: both steps are offered and taken; dated tomorrow: none.
  const struct {
    long offset;
    const char* product;
  } cases[] = {{0, "LAST"}, {1, "OLD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    // Worked out again for each case, just before the company is built, since both the stored
    // supersession date and the expected day come from it.
    const long today = [] {
      gettime(Getsyspdate(), Getsystime(), Getsysdate());
      return datchk(Getsysdate());
    }();
    fixture::RunCompany company(items(day_text(today + c.offset)), "supersession", {}, "<F9>\n<F9>\n");
    openform("line_details");
    stock_rec stock = locked_item("OLD");
    opdet_rec line = line_of("OLD");
    char format_1[] = "%10.2f", format_2[] = "%10.2f", short_text[4] = "";
    long supersession_day = 0, day = 0;
    int decimals = 0;
    follow_superseded_product(&stock, &line, format_1, "3", format_2, short_text, "legend", FileHandle(stock_file, 2),
                              &supersession_day, &day, &decimals, 1);
    // The day is filled in even when no supersession is in force.
    EXPECT_EQ(day, today);
    EXPECT_EQ(std::string(line.product).substr(0, std::strlen(c.product)), c.product);
    EXPECT_EQ(std::string(stock.product).substr(0, std::strlen(c.product)), c.product);
    // Taken from the "3" passed in, whether or not the item changes.
    EXPECT_EQ(decimals, 3);
    // The buffer holds three characters, so "01LAST" is cut to "01L". With the date a day ahead
    // nothing is followed and the text stays empty.
    EXPECT_STREQ(short_text, c.offset == 0 ? "01L" : "");
  }
}

TEST(OfferAlternativeProducts, TakenOrNone) {
  const struct {
    const char* product;
    const char* keys;
    int result;
    const char* after;
  } cases[] = {{"OLD", "<F9>\n", 0, "ALT"}, {"OLD", "<F1>\n", -1, "OLD"}, {"LONE", "<ENTER>\n", -1, "LONE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + c.keys);
    fixture::RunCompany company(items(""), "alternatives", {}, c.keys);
    openform(oi_line_form());
    stock_rec stock = locked_item(c.product);
    opdet_rec line = line_of(c.product);
    char format_1[] = "%10.2f", format_2[] = "%10.2f", short_text[4] = "";
    // The result starts at 9, which no case expects, so a routine that never sets it fails the
    // test.
    int decimals = 0, result = 9;
    offer_alternative_products(&stock, &line, format_1, "2", format_2, short_text, FileHandle(stock_file, 2),
                               &decimals, 1, &result);
    // Taking the alternative gives 0. Leaving with F1 and having no alternative both give -1, so
    // only the message tells these two apart.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(line.product).substr(0, std::strlen(c.after)), c.after);
    if (std::strcmp(c.product, "LONE") == 0) {
      EXPECT_NE(company.capture().find("Product 01LONE has no (further) alternatives"), std::string::npos)
          << company.capture();
    }
  }
}

TEST(LineProductBrowse, TheChosenItemFillsTheLine) {
  // The product look-up starts at "01LAST"; F9 takes it. F1 at the choice
  // of look-ups chooses nothing.
  fixture::RunCompany company(items(""), "product-browse", {}, "<F9>\n<F9>\n<F1>\n");
  openform(oi_line_form());
  stock_rec stock{};
  // The product starts blank, so "LAST" can only have come from the look-up.
  opdet_rec line = line_of("");
  char key_text[24] = "01LAST";
  EXPECT_EQ(line_product_browse(FileHandle(stock_file, 1), &stock, &line, 1, key_text), 0);
  EXPECT_EQ(std::string(line.product).substr(0, 4), "LAST");
  EXPECT_STREQ(line.description, "Last item");
  EXPECT_EQ(std::string(key_text, 6), "01LAST");
  // The two F9 keys went to the first call, which leaves F1 for this one: it returns 1 and the
  // last key read is 1.
  EXPECT_EQ(line_product_browse(FileHandle(stock_file, 1), &stock, &line, 1, key_text), 1);
  EXPECT_EQ(*Getgotkey(), 1);
}

TEST(ExpandStandardComment, FilledTextsOnConsecutiveRowsUnknownCodeRefused) {
  fixture::RunCompany company(R"(
system LEGALPAPER "NONE"
table opcomm.m
row
  comment_code "DELIV"
  40 "Deliver before noon"
  124 "Use the back door"
table ophead.m
row
  order_no "ORD1"
table opdet.m
)",
                              "std-comment", {}, "<ENTER>\n");
  openform(oi_line_form());
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "ORD1");
  // The code of a standard comment travels in the product field, so the line is built as for an
  // item and its type is then changed to "C".
  opdet_rec line = line_of("DELIV");
  std::memcpy(line.line_type, "C", 2);
  comment_rows rows{1, 1, 8, 0, 1, 1, 0, 0, 0};
  expand_standard_comment(&line, &header, FileHandle(opdet_file, 2), &rows);
  // DELIV has two filled texts, so starting from row 1 the count ends at 2, for the row as well as
  // for the last line.
  EXPECT_EQ(rows.row, 2);
  EXPECT_EQ(rows.last_line, 2);
  for (int n : {1, 2}) {
    opdet_rec stored{};
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4d", "ORD1", n);
    ASSERT_GE(ARead(FileHandle(opdet_file, 1), 1, key, 1, 0, &stored, sizeof stored), 0) << n;
    EXPECT_STREQ(stored.description2, n == 1 ? "Deliver before noon" : "Use the back door");
  }

  // The error code is cleared first, so that the -2 below can only come from this call.
  opdet_rec unknown = line_of("NOSUCH");
  *Geterrcode() = 0;
  expand_standard_comment(&unknown, &header, FileHandle(opdet_file, 2), &rows);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_NE(company.capture().find("There is no standard comment of that code"), std::string::npos);
}
