// Australian sales tax: basis texts, the taxable value of each basis, the
// tax and net value of a line, and the cached rows of lines and headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/australian/australian_tax.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Stock items of warehouse "01" with their bases and wholesale values; a
// product "NOSTOCK" has a basis but no stock row.
const char* const stock_items = R"(
system ST_INSTAL "YES"
system OPTAXBASIS ""
table cevat.m
row
vat_code "T"
vat_rate 10.0
table stock.m
row
warehouse "01"
product "COSTUP"
row
warehouse "01"
product "SELLDOWN"
row
warehouse "01"
product "WHOLESALE"
1586 20.0
row
warehouse "01"
product "NOSIGN"
row
warehouse "01"
product "INNERBLANK"
row
warehouse "01"
product "PLAIN"
table stockaus.m
row
stock_key "01COSTUP"
tax_basis "C+10"
row
stock_key "01SELLDOWN"
tax_basis "S-20"
row
stock_key "01WHOLESALE"
tax_basis "W+5"
row
stock_key "01NOSTOCK"
tax_basis "W+5"
row
stock_key "01NOSIGN"
tax_basis "C10"
row
stock_key "01INNERBLANK"
tax_basis "S+1 2"
table opdtaus.m
table ophdaus.m
)";

// Warehouse and product are padded to 2 and 20 characters, the parts that make up a stock key. The
// tax code is the fixture's only one, at 10 per cent. Value, cost and rate stay zero until a test
// sets them.
opdet_rec line_of(const char* order, int number, const char* warehouse, const char* product) {
  opdet_rec line{};
  opdet_set_key(line, order, number);
  line.line_type[0] = 'P';
  std::snprintf(line.warehouse, sizeof line.warehouse, "%-2.2s", warehouse);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", product);
  std::snprintf(line.vat_code, sizeof line.vat_code, "%-3.3s", "T");
  return line;
}

// The stored taxable value of a line; -1 when it has no row.
double stored_taxable(const char* order, int number) {
  // The table is read directly, not through aus_line_tax_amount, whose cached value would hide
  // whether a row was really stored.
  PathTable table(std::string(FilePrefix(opdtaus_file)) + opdtaus_table, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", opdet_key(order, number).c_str());
  opdtaus_rec row{};
  if (ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0) return -1;
  return row.taxable_value;
}

// An empty or blank text is valid and means no letter and no percentage; a letter alone means 0
// per cent. A percentage needs its sign and unbroken digits. Blanks may follow the text but not
// precede it, and small letters are refused.
TEST(AusBasis, ParsesTheLetterAndSignedPercentage) {
  struct Case {
    const char* text;
    int valid;
    char letter;
    double percentage;
  } const cases[] = {
      {"", -1, ' ', 0},      {"     ", -1, ' ', 0},  {"S", -1, 'S', 0},    {"C+10", -1, 'C', 10},
      {"W-5", -1, 'W', -5},  {"W-5  ", -1, 'W', -5}, {"C  ", -1, 'C', 0},   {"X", 0, ' ', 0},
      {"S+a", 0, ' ', 0},    {"C10", 0, ' ', 0},     {"S+1 2", 0, ' ', 0},  {"S+", 0, ' ', 0},
      {"s+5", 0, ' ', 0},    {" S", 0, ' ', 0},
  };
  for (const Case& t : cases) {
    // The odd starting values show that the parse fills both fields even when it refuses the text:
    // they come back as a blank and 0.
    aus_basis basis{'?', 99};
    EXPECT_EQ(aus_basis_parse(&basis, t.text), t.valid) << '"' << t.text << '"';
    EXPECT_EQ(basis.letter, t.letter) << '"' << t.text << '"';
    EXPECT_DOUBLE_EQ(basis.percentage, t.percentage) << '"' << t.text << '"';
    EXPECT_EQ(aus_basis_valid(t.text), t.valid);
  }
}

TEST(AusTaxableValue, EachBasisAndItsFallbackToTheNetValue) {
  fixture::RunCompany company(stock_items, "aus_taxable");
  ophead_rec header{};
  struct Case {
    const char* warehouse;
    const char* product;
    double quantity;
    double expected;
  } const cases[] = {
      {"01", "COSTUP", 3, 16.5},     // cost 5 + 10 %, times the quantity
      {"01", "SELLDOWN", 3, 80},     // net value 100 - 20 %, whatever the quantity
      {"01", "WHOLESALE", 2, 42},    // wholesale 20 + 5 %, times the quantity
      {"01", "NOSTOCK", 2, 100},     // no stock row
      {"01", "NOSIGN", 3, 100},      // "C10": invalid
      {"01", "INNERBLANK", 3, 100},  // "S+1 2": invalid
      {"01", "PLAIN", 3, 100},       // no basis, no default: the selling value
      {"  ", "COSTUP", 3, 100},      // no warehouse
  };
  // Every line has the same value and cost, so an expected 100 marks the fallback to the net
  // value. The wholesale case ignores the cost of 5 and takes its 20 from the stock row: 20 x 1.05
  // x 2 = 42.
  for (const Case& t : cases) {
    opdet_rec line = line_of("ORD1", 1, t.warehouse, t.product);
    line.value = 100;
    line.cost = 5;
    EXPECT_DOUBLE_EQ(aus_taxable_value(&header, &line, t.quantity), t.expected) << t.product;
  }
}

TEST(AusTaxableValue, NetValueWithoutStock) {
  std::string fixture = stock_items;
  // The first "YES" in the fixture is that of ST_INSTAL, so this switches stock off and leaves the
  // rows in place. COSTUP would otherwise give 16.5.
  fixture.replace(fixture.find("\"YES\""), 5, "\"NO\"");
  fixture::RunCompany company(fixture, "aus_nostock");
  ophead_rec header{};
  opdet_rec line = line_of("ORD1", 1, "01", "COSTUP");
  line.value = 100;
  line.cost = 5;
  EXPECT_DOUBLE_EQ(aus_taxable_value(&header, &line, 3), 100);
}

// A stock row that cannot be read is not taken for a product without
// stock: the line would be taxed on its net value instead of its cost.
TEST(AusTaxableValue, AStockRowThatCannotBeReadEndsTheRun) {
  fixture::RunCompany company(stock_items, "aus_unreadable_stock");
  // The key is the warehouse and the product padded to 20 characters. The count of 1 proves that
  // the row was hit; with a wrong key the run would end normally for want of damage.
  ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m"), "WHERE k1 = CAST('01COSTUP              ' AS BLOB)"), 1);
  ophead_rec header{};
  opdet_rec line = line_of("ORD1", 1, "01", "COSTUP");
  line.value = 100;
  line.cost = 5;
  // The statement runs in a child process. If the call returns, the exit with 0 makes the test
  // fail, because code 1 and the message are expected.
  EXPECT_EXIT(
      {
        aus_taxable_value(&header, &line, 3);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "stock.m cannot be read");
}

TEST(AusTaxableValue, CompanyDefaultAndItsLetterOnAnISale) {
  struct Case {
    const char* keys;
    char sale_type;
    double expected;
  } const cases[] = {
      {"system OPTAXBASIS \"C+10\"\n", ' ', 16.5},
      {"system OPTAXBASIS \"S+10\"\nsystem OPTXINCBAS \"C\"\nsystem OPTXINCUPL \"NO\"\n", 'I', 15},
      {"system OPTAXBASIS \"S+10\"\nsystem OPTXINCBAS \"C\"\nsystem OPTXINCUPL \"YES\"\n", 'I', 16.5},
      {"system OPTAXBASIS \"S+10\"\nsystem OPTXINCBAS \"X\"\nsystem OPTXINCUPL \"YES\"\n", 'I', 110},
  };
  int number = 0;
  for (const Case& t : cases) {
    std::string fixture = stock_items;
    // The 21 characters are the whole default line with its line end, since the replacement brings
    // its own line ends and may be several lines long.
    fixture.replace(fixture.find("system OPTAXBASIS \"\"\n"), 21, t.keys);
    fixture::RunCompany company(fixture, "aus_default_" + std::to_string(number++));
    ophead_rec header{};
    header.vat_exemption[0] = t.sale_type;
    opdet_rec line = line_of("ORD1", 1, "01", "PLAIN");
    line.value = 100;
    line.cost = 5;
    EXPECT_DOUBLE_EQ(aus_taxable_value(&header, &line, 3), t.expected) << t.keys;
  }
}

// A product without a basis still counts as selling at 0 per cent. The kind none is for a product
// without a stock row or with an invalid basis text.
TEST(AusTaxBasis, KindOfEachProductBasis) {
  fixture::RunCompany company(stock_items, "aus_basis_kind");
  ophead_rec header{};
  struct Case {
    const char* product;
    int kind;
    double percentage;
  } const cases[] = {
      {"COSTUP", aus_basis_kind::cost, 10},       {"SELLDOWN", aus_basis_kind::selling, -20},
      {"WHOLESALE", aus_basis_kind::wholesale, 5}, {"PLAIN", aus_basis_kind::selling, 0},
      {"NOSTOCK", aus_basis_kind::none, 0},        {"NOSIGN", aus_basis_kind::none, 0},
  };
  for (const Case& t : cases) {
    opdet_rec line = line_of("ORD1", 1, "01", t.product);
    aus_basis basis;
    EXPECT_EQ(aus_tax_basis(&line, &basis, &header), t.kind) << t.product;
    // The basis is not initialised above, so its percentage is compared only when a kind was
    // found.
    if (t.kind != aus_basis_kind::none) {
      EXPECT_DOUBLE_EQ(basis.percentage, t.percentage) << t.product;
    }
  }
}

// The lines carry no rate, so the 10 per cent comes from the row of their tax code. The cost case
// also shows rounding: 0.6105 becomes 0.61. The selling basis taxes the line's value less 20 per
// cent, 10 per cent of 80.
TEST(AusLineTax, RateOfTheVatCodeOnTheTaxableValueOfOneUnit) {
  fixture::RunCompany company(stock_items, "aus_line_tax");
  ophead_rec header{};
  opdet_rec cost = line_of("ORD1", 1, "01", "COSTUP");
  cost.cost = 5.55;
  cost.value = 100;
  EXPECT_DOUBLE_EQ(aus_line_tax(0, &cost, 2, &header), 0.61);  // 10 % of 6.105, one unit
  opdet_rec selling = line_of("ORD1", 2, "01", "SELLDOWN");
  selling.value = 100;
  EXPECT_DOUBLE_EQ(aus_line_tax(0, &selling, 2, &header), 8);
}

TEST(AusLineValueTax, TaxOnTheTaxableValueCachedForTheLine) {
  fixture::RunCompany company(stock_items, "aus_value_tax");
  ophead_rec header{};
  opdet_rec line = line_of("ORD1", 1, "01", "SELLDOWN");
  line.vat_ind[0] = 'Y';
  line.value = 125;
  // The basis works on the line's earlier value of 125, not on the 110 passed in, so the tax must
  // be found before the value is replaced. The indicator Y is what makes the 110 include tax.
  aus_line_value_tax(110, &line, 2, &header, 1);
  EXPECT_DOUBLE_EQ(line.vat_rate, 10);
  EXPECT_DOUBLE_EQ(line.vat_amount, 10);  // 10 % of 100 (125 - 20 %)
  EXPECT_DOUBLE_EQ(line.value, 100);      // 110 less the tax it includes
  EXPECT_DOUBLE_EQ(aus_line_tax_amount(&line, aus_row::get, 0), 100);
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 1), -1);  // written only with the line

  opdet_rec excluded = line_of("ORD1", 2, "01", "COSTUP");
  excluded.cost = 5;
  std::memcpy(excluded.conv_operator, "*", 2);
  excluded.conv_factor = 2;
  // The quantity of 1.5 times the factor 2 gives the 3 units: 5 x 1.10 x 3 = 16.5, taxed at 10 per
  // cent. Without the indicator Y the value passed in stays whole.
  aus_line_value_tax(50, &excluded, 2, &header, 1.5);  // 3 stock units
  EXPECT_DOUBLE_EQ(excluded.vat_amount, 1.65);
  EXPECT_DOUBLE_EQ(excluded.value, 50);
}

TEST(AusCachedRows, WriteRewriteAndDeleteOfALinesTaxableValue) {
  fixture::RunCompany company(stock_items, "aus_line_rows");
  opdet_rec first = line_of("ORD1", 1, "01", "PLAIN");
  opdet_rec second = line_of("ORD1", 2, "01", "PLAIN");

  // Setting changes only the cached value; the write after it stores the row. The 0 passed with
  // the write is not stored, as the 12.5 read back shows.
  aus_line_tax_amount(&first, aus_row::set, 12.5);
  aus_line_tax_amount(&first, aus_row::write, 0);
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 1), 12.5);
  aus_line_tax_amount(&first, aus_row::write, 0);  // the row is there: nothing more
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 1), 12.5);

  // A write under another key copies the cached value: an order copied.
  aus_line_tax_amount(&first, aus_row::get, 0);
  aus_line_tax_amount(&second, aus_row::write, 0);
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 2), 12.5);

  aus_line_tax_amount(&second, aus_row::set, 30);
  aus_line_tax_amount(&second, aus_row::rewrite, 0);
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 2), 30);
  opdet_rec third = line_of("ORD1", 3, "01", "PLAIN");
  aus_line_tax_amount(&third, aus_row::set, 7);
  aus_line_tax_amount(&third, aus_row::rewrite, 0);  // missing: written new
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 3), 7);

  // A rewrite of a line that was not valued keeps its own stored value.
  aus_line_tax_amount(&first, aus_row::rewrite, 0);
  // The cache last held the 7 of the third line. The rewrite must not store that under the first
  // line's key.
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 1), 12.5);

  // Erasing returns the value the row had. A later read of the missing row gives 0, so a caller
  // cannot tell it from a stored zero.
  EXPECT_DOUBLE_EQ(aus_line_tax_amount(&second, aus_row::erase, 0), 30);
  EXPECT_DOUBLE_EQ(stored_taxable("ORD1", 2), -1);
  EXPECT_DOUBLE_EQ(aus_line_tax_amount(&second, aus_row::get, 0), 0);
}

TEST(AusCachedRows, HeaderRegistrationAndStockBasis) {
  fixture::RunCompany company(stock_items, "aus_header_rows");
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "ORD7");
  EXPECT_STREQ(aus_header_reg(&header, aus_row::get, nullptr, 0, ""), "");
  // The registration is cut to the 16 characters kept for it.
  EXPECT_STREQ(aus_header_reg(&header, aus_row::set, "12345678901234567890", 0, ""), "1234567890123456");
  aus_header_reg(&header, aus_row::write, nullptr, 0, "");
  EXPECT_EQ(std::strncmp(aus_header_copy(nullptr)->order_no, "ORD7", 4), 0);

  ophead_rec other{};
  std::snprintf(other.order_no, sizeof other.order_no, "%-10.10s", "ORD8");
  // Asking for another order moves the cache away from ORD7, so the next read of ORD7 must come
  // from the stored row.
  EXPECT_STREQ(aus_header_reg(&other, aus_row::get, nullptr, 0, ""), "");
  EXPECT_STREQ(aus_header_reg(&header, aus_row::get, nullptr, 0, ""), "1234567890123456");
  aus_header_reg(&header, aus_row::erase, nullptr, 0, "");
  // The same step after the erase: without it the empty answer could come from the cache and would
  // not prove that the row is gone.
  aus_header_reg(&other, aus_row::get, nullptr, 0, "");
  EXPECT_STREQ(aus_header_reg(&header, aus_row::get, nullptr, 0, ""), "");

  stock_rec stock{};
  std::memcpy(stock.warehouse, "01", 2);
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "PLAIN");
  aus_stock_tax_basis(&stock, aus_row::set, "W-5", 0);
  // PLAIN has no row in stockaus.m, so this rewrite has to add one. Reading COSTUP in between
  // makes the last check read W-5 back from the table.
  aus_stock_tax_basis(&stock, aus_row::rewrite, nullptr, 0);
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "COSTUP");
  EXPECT_STREQ(aus_stock_tax_basis(&stock, aus_row::get, nullptr, 0), "C+10");
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "PLAIN");
  EXPECT_STREQ(aus_stock_tax_basis(&stock, aus_row::get, nullptr, 0), "W-5");
}


// Another user holds the registration row for a moment and then lets it
// go; past the run's bound the row still held ends the run. Neither reads
// the held row as a missing one (an empty registration that a copy would
// store).
TEST(AusCachedRows, ARowHeldByAnotherUserIsWaitedForNotTakenAsMissing) {
  // The fixture text ends with the ophdaus.m table, so the row appended here belongs to it. It
  // would land in another table if one were added after that.
  const std::string company_text = std::string(stock_items) + "row\norder_no \"ORD7\"\nregistration \"REG-7\"\n";
  fixture::RunCompany company(company_text, "aus_held_row");
  const std::string path = company.file("op/ophdaus.m");
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "ORD7");

  fixture::while_row_held_for(path, "ORD7      ", 300, [&] {
    EXPECT_STREQ(aus_header_reg(&header, aus_row::get, nullptr, 0, ""), "REG-7");
  });

  // The short wait is set inside the child process, so it does not reach the rest of the run.
  EXPECT_EXIT(
      {
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        fixture::while_row_held_elsewhere(path, "ORD7      ", [&] {
          // The erase has to read the row first, which is why the message speaks of reading. The
          // text after it appears only if the call returns, and the exit with 0 then fails the
          // test.
          aus_header_reg(&header, aus_row::erase, nullptr, 0, "");
          std::fprintf(stderr, "went on\n");
        });
        std::exit(0);
      },
      testing::ExitedWithCode(1), "ophdaus.m cannot be read");
}

}  // namespace
