// Legal-paper tax figures: the deciding level of a line's taxes, the ICMS and
// ICMS discount of a line valued once and again, changed document codes, the
// service sums and the document totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/common/lines/schedule_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Each string holds one code for state, customer and product, in that order. The IPI codes fill
// entries 0 to 2 and the ICMS codes entries 3 to 5; the rest of each code is zero, which ends the
// string.
lp_tax_determination determination(const char* ipi, const char* icms) {
  // The comment carries the name of its level, so the result shows which level decided.
  static const char* const exempt[] = {"STATE", "CUST", "PROD"};
  lp_tax_determination record{};
  for (int level = 0; level < 3; ++level) {
    record.entry[level].code[0] = ipi[level];
    record.entry[3 + level].code[0] = icms[level];
    std::strcpy(record.entry[level].exempt, exempt[level]);
    std::strcpy(record.entry[3 + level].exempt, exempt[level]);
  }
  return record;
}

// Object 1 is the state, 2 the customer and 3 the product. IPI "132" gives "32PROD": the product's
// 2 outranks the customer's 3. ICMS "322" gives "22CUST": of two equal codes the earlier level
// wins. All ones give the state without a comment. Code 4 is accepted for the state's ICMS, but
// refused for the customer's ICMS and for IPI, and a blank code is refused too.
TEST(LegalPaperTax, ClassificationPicksTheDecidingLevel) {
  struct Case {
    const char* ipi;   // state, customer, product codes
    const char* icms;
    int valid;
    const char* expected;  // IPI object, type, comment | ICMS object, type, comment
  } const cases[] = {
      {"111", "411", -1, "11|14STATE"},
      {"132", "111", -1, "32PROD|11"},
      {"111", "111", -1, "11|11"},
      {"333", "322", -1, "13STATE|22CUST"},
      {"111", "141", 0, ""},
      {"411", "111", 0, ""},
      {"1 1", "111", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ipi) + "/" + c.icms);
    const lp_tax_determination record = determination(c.ipi, c.icms);
    lp_tax_result result{};
    ASSERT_EQ(lp_tax_classify(&record, &result), c.valid);
    // After a refusal the result is not looked at; the test asks nothing of its contents.
    if (!c.valid) continue;
    const std::string got = std::string(result.ipi_object) + result.ipi_tax_type + result.ipi_comment + "|" +
                            result.icms_object + result.icms_tax_type + result.icms_comment;
    EXPECT_EQ(got, c.expected);
  }
}

constexpr const char* kTaxOperations = R"(
system LEGALPAPER "INVOICE"
table cetaxop.m
row
  tax_op_code "S1"
  ipi_tax "1"
  icms_tax "4"
  tax_op_exempt "EXST"
row
  tax_op_code "N1"
  ipi_tax "1"
  icms_tax "1"
)";

TEST(LegalPaperTax, DeterminationReadsTheSixOperations) {
  fixture::RunCompany company(kTaxOperations, "lp_determine");
  const int handle = FileHandle(cetaxop_file, 1);
  // The order is that of the record's entries: three codes for IPI, then three for ICMS, each as
  // state, customer, product. S1 at the fourth place gives the state ICMS code 4 and so the
  // comment EXST.
  const char codes[6][4] = {"S1", "N1", "N1", "S1", "N1", "N1"};
  lp_tax_result result{};
  EXPECT_EQ(lp_tax_determine(codes, &result, handle), -1);
  EXPECT_STREQ(result.icms_object, "1");
  EXPECT_STREQ(result.icms_tax_type, "4");
  EXPECT_STREQ(result.icms_comment, "EXST");
  EXPECT_STREQ(result.ipi_tax_type, "1");
  // One operation that is not on file is enough to refuse the whole determination, even with the
  // other five found.
  const char missing[6][4] = {"S1", "N1", "XX", "S1", "N1", "N1"};
  EXPECT_EQ(lp_tax_determine(missing, &result, handle), 0);
  // The starting "x" shows that the code is really written. S1 has 1 for IPI and 4 for ICMS, so
  // the 4 also proves that the right column was taken.
  char code[2] = "x";
  EXPECT_EQ(lp_tax_op_code("S1", code, lp_tax_icms), -1);
  EXPECT_STREQ(code, "4");
}

// The line's codes fetched from the state, the customer and the stock item;
// a product without its legal-paper item row is refused.
TEST(LegalPaperTax, LineDeterminationFetchesTheCodesOfItsLevels) {
  // The state alone brings S1, through its ICMS operation; its other operation and both of the
  // item are N1. The decision must therefore fall to the state's ICMS.
  std::string fixture = std::string(kTaxOperations) + R"(
table cestate.m
row
  statcode "SP"
  ipi_taxop "N1"
  icms_taxop "S1"
table stockl.m
row
  item "01BOLT"
  icms_taxop "N1"
  ipi_taxop "N1"
table poservl.m
)";
  // The single ENTER answers the message for the product that is refused below.
  fixture::RunCompany company(fixture + "system POFILESDD \"po/\"\n", "lp_determine_line", {}, "<ENTER>\n");
  lp_tax_determination record{};
  lp_tax_result result{};
  stockl_rec item{};
  cestate_rec state{};
  // The first two arguments are the customer's operations; those of the state and the item are
  // read from their rows, with the item found under warehouse and product, "01BOLT".
  EXPECT_EQ(lp_tax_determine_line("N1", "N1", &record, &result, &item, &state, "SP", "P", "01", "BOLT"), -1);
  EXPECT_STREQ(result.icms_object, "1");
  EXPECT_STREQ(result.icms_tax_type, "4");
  EXPECT_STREQ(result.ipi_tax_type, "1");
  // The record keeps the tax code behind the operation, not the operation's own code: entry 3, the
  // state's ICMS, holds "4" for S1.
  EXPECT_STREQ(record.entry[3].code, "4");
  // No stockl row has "01NUT", so the line is refused with 0 and the message names that key.
  EXPECT_EQ(lp_tax_determine_line("N1", "N1", &record, &result, &item, &state, "SP", "P", "01", "NUT"), 0);
  EXPECT_NE(company.capture().find("01NUT"), std::string::npos) << company.capture();
}

// What a caller keeps between two valuings of one line: the figures and the last value, warehouse,
// product and reference. They must live on between calls, since a repeat is told from a first
// valuing by them.
struct LineFigures {
  double icms = 0, discount = 0, value = 2000, last_value = 0, last_reference = 0;
  char last_warehouse[3] = "", last_product[21] = "";
  // The rates are fixed at 18 per cent ICMS and 7 per cent discount. The base is handed in apart
  // from the value, which the call itself lowers by the discount.
  void value_with(const char* type, const char* product, double base = 2000) {
    lp_icms_ipi_calc(type, 18, 7, &icms, &discount, base, 0, "N", &value, "01", product, 50, &last_value,
                     last_warehouse, last_product, &last_reference, 2);
  }
};

TEST(LegalPaperTax, DiscountIsTakenOffOnceWhateverLineWasValuedBetween) {
  LineFigures line;
  // Type 4 is taxed with a discount: 2000 x 18% = 360 ICMS and 2000 x 7% = 140 discount, which
  // leaves a value of 1860.
  line.value_with("4", "BOLT");
  EXPECT_DOUBLE_EQ(line.icms, 360);
  EXPECT_DOUBLE_EQ(line.discount, 140);
  EXPECT_DOUBLE_EQ(line.value, 1860);
  // Another line valued in between leaves this line's earlier discount alone.
  LineFigures other;
  other.value = 500;
  other.value_with("4", "NUT", 500);
  // 7 per cent of this line's own base of 500.
  EXPECT_DOUBLE_EQ(other.discount, 35);
  // The value is already 1860 at this second call. Taking the discount off again would give 1720,
  // so the 1860 below proves that the repeat was recognised.
  line.value_with("4", "BOLT");
  EXPECT_DOUBLE_EQ(line.icms, 360);
  EXPECT_DOUBLE_EQ(line.discount, 140);
  EXPECT_DOUBLE_EQ(line.value, 1860);

  LineFigures untaxed;
  // Type 2 carries neither ICMS nor discount, and the value stays whole.
  untaxed.value_with("2", "BOLT");
  EXPECT_DOUBLE_EQ(untaxed.icms, 0);
  EXPECT_DOUBLE_EQ(untaxed.discount, 0);
  EXPECT_DOUBLE_EQ(untaxed.value, 2000);
  LineFigures taxed;
  // Type 1 bears the full ICMS of 360 but no discount, so the value is not lowered.
  taxed.value_with("1", "BOLT");
  EXPECT_DOUBLE_EQ(taxed.icms, 360);
  EXPECT_DOUBLE_EQ(taxed.discount, 0);
  EXPECT_DOUBLE_EQ(taxed.value, 2000);
}

TEST(LegalPaperTax, LineChangedComparesCodesAndRatesAtSixDecimals) {
  // An empty memory matches no line, so the first call reports a change with -1 and stores what it
  // was given; the same values then return 0.
  lp_change_memory memory{};
  double rate = 18, disc = 7;
  EXPECT_EQ(lp_line_changed("4", "1", "1", "1", "N", &rate, &disc, &memory), -1);
  EXPECT_EQ(lp_line_changed("4", "1", "1", "1", "N", &rate, &disc, &memory), 0);
  // The difference lies in the seventh decimal and is gone at six, so it counts as no change.
  rate = 18.0000001;
  EXPECT_EQ(lp_line_changed("4", "1", "1", "1", "N", &rate, &disc, &memory), 0);
  // The flag alone differs from the last call. The next check repeats the "Y" and alters just the
  // discount rate, so each difference is seen to be enough by itself.
  EXPECT_EQ(lp_line_changed("4", "1", "1", "1", "Y", &rate, &disc, &memory), -1);
  disc = 7.5;
  EXPECT_EQ(lp_line_changed("4", "1", "1", "1", "Y", &rate, &disc, &memory), -1);
}

TEST(LegalPaperTax, ServiceSumsGoByProductForLinesWithoutWarehouse) {
  struct Case {
    const char* warehouse;
    const char* product;
    double freight, insurance, other;
  } const cases[] = {
      {"  ", "FRETE", 11.5, 0, 0},
      {"", "SEGURO", 0, 11.5, 0},
      {"  ", "PACKING", 0, 0, 11.5},
      {"01", "FRETE", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    double freight = 0, insurance = 0, other = 0;
    // Value and tax go into one sum: 10.004 + 1.496 = 11.5. FRETE and SEGURO, passed as the
    // freight and insurance products, choose their own sums and another product falls to the
    // third. A line with a warehouse is no service and adds nothing, even with product FRETE.
    lp_service_sums(c.warehouse, c.product, 10.004, 1.496, &freight, &insurance, &other, "FRETE", "SEGURO", 2);
    EXPECT_DOUBLE_EQ(freight, c.freight);
    EXPECT_DOUBLE_EQ(insurance, c.insurance);
    EXPECT_DOUBLE_EQ(other, c.other);
  }
}

// An order with a taxed line, a line outside the ICMS base, a comment line
// and a freight service line; the fifth line has no legal-paper row and ends
// the totals.
constexpr const char* kTaxPaperOrder = R"(
system LEGALPAPER "INVOICE"
system LPFREIGHT "FRETE"
system LPINSURE "SEGURO"
table ophead.m
row
  order_no "SO1"
table opheadl.m
row
  order_no "SO1"
  del_state "SP"
  reduced_base "Y"
table cestate.m
row
  statcode "SP"
  icms_base_pct 50.0
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "BOLT"
  250 1000.0
  443 100.0
row
  order_no "SO1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "NUT"
  250 400.0
  443 40.0
row
  order_no "SO1"
  lineno "   3"
  16 "C"
row
  order_no "SO1"
  lineno "   4"
  16 "S"
  product "FRETE"
  250 30.0
  443 3.0
row
  order_no "SO1"
  lineno "   5"
  16 "P"
  warehouse "01"
  product "BOLT"
  250 5000.0
row
  order_no "SO2"
  lineno "   1"
  16 "P"
  250 7000.0
table opdetl.m
row
  order_line "SO1          1"
  icms_tax_type "4"
  icms_value 180.0
  icms_disc_value 70.0
row
  order_line "SO1          2"
  icms_tax_type "3"
  icms_value 72.0
row
  order_line "SO1          4"
  icms_tax_type "2"
)";

TEST(LegalPaperTax, OrderTotalsAddTheSelectedFiguresOfTheOrdersLines) {
  fixture::RunCompany company(kTaxPaperOrder, "lp_order_totals");
  lp_totals totals{};
  // One flag for each group of figures; the first stands for the service sums, as the second
  // selection below shows.
  const lp_totals_selector all{1, 1, 1, 1, 1};
  // Both names go in empty and come back filled from the settings LPFREIGHT and LPINSURE.
  char freight[21] = "", insurance[21] = "";
  lp_order_totals(&totals, &all, "SO1", FileHandle(opdet_file, 1), freight, insurance, 2);
  EXPECT_STREQ(freight, "FRETE");
  EXPECT_STREQ(insurance, "SEGURO");
  // The freight service line counts with its tax: 30 + 3.
  EXPECT_DOUBLE_EQ(totals.freight, 33);
  EXPECT_DOUBLE_EQ(totals.insurance, 0);
  EXPECT_DOUBLE_EQ(totals.other_expenses, 0);
  // 180 of the first line and 72 of the second: a line of type 3 still adds its ICMS although its
  // value stays out of the base.
  EXPECT_DOUBLE_EQ(totals.icms, 252);
  EXPECT_DOUBLE_EQ(totals.icms_discount, 70);
  EXPECT_DOUBLE_EQ(totals.icms_base, 535);  // (1000 + 70) x 50%; line 2 is outside the base
  // The tax of the three lines that have a legal-paper row and an amount: 100 + 40 + 3. The
  // comment line is passed over, and the 7000 of order SO2 is not touched.
  EXPECT_DOUBLE_EQ(totals.ipi, 143);

  lp_totals only_services{};
  const lp_totals_selector services{1, 0, 0, 0, 0};
  lp_order_totals(&only_services, &services, "SO1", FileHandle(opdet_file, 1), freight, insurance, 2);
  // The lines are the same, but figures that were not selected stay at zero.
  EXPECT_DOUBLE_EQ(only_services.freight, 33);
  EXPECT_DOUBLE_EQ(only_services.icms, 0);
  EXPECT_DOUBLE_EQ(only_services.ipi, 0);
}

// A line's legal-paper row that cannot be read is not a line without one:
// the totals would be stored short of it and of every line after it.
TEST(LegalPaperTax, OrderTotalsStopTheRunOnALineRowThatCannotBeRead) {
  fixture::RunCompany company(kTaxPaperOrder, "lp_order_totals_unreadable");
  // The key is the order padded to ten characters and the line number in four. Exactly one row,
  // that of the second line, must be hit, so the first line still reads well before the run stops.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdetl.m"), "WHERE k1 = CAST('SO1          2' AS BLOB)"), 1);
  // Kept in a function because the commas of the braced list would be taken as separators of the
  // macro's arguments.
  const auto totals_of_order = [] {
    lp_totals totals{};
    const lp_totals_selector all{1, 1, 1, 1, 1};
    char freight[21] = "", insurance[21] = "";
    // The table is opened inside the function, and so in the child that runs it.
    lp_order_totals(&totals, &all, "SO1", FileHandle(opdet_file, 1), freight, insurance, 2);
    // Reached when the totals come back in spite of the damage; code 0 then fails the expected 1.
    std::exit(0);
  };
  EXPECT_EXIT(totals_of_order(), testing::ExitedWithCode(1), "opdetl cannot be read");
}

// A sales document's lines from a line table of the caller; its ICMS base is
// never reduced.
TEST(LegalPaperTax, SalesDocumentTotalsAddTheLinesOfTheDocument) {
  fixture::RunCompany company(R"(
system LEGALPAPER "INVOICE"
system SOFILESDD "so/"
table sodetl.m
row
  document_line "SD1               1"
  86 "4"
  95 180.0
  103 70.0
)",
                              "lp_so_totals");
  // The caller supplies the table of sales lines, so the test creates one; its key length of 19 is
  // the document in 15 characters and the line number in 4.
  const std::string path = company.file("so/sodet.m");
  ASSERT_GE(dbi_create(path.c_str(), 0, sizeof(sodet_rec), 1, 0, 0, 19, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  // A failed ASSERT in here leaves this function and not the test, which would go on with a line
  // short.
  auto write_line = [&](const char* document, int number, const char* type, double value, double tax) {
    sodet_rec line{};
    std::snprintf(line.key, sizeof line.key, "%-15.15s%4d", document, number);
    // The key text fills places 0 to 18 and its end mark is at 19; the line's type is stored
    // behind it, outside the string.
    line.key[20] = type[0];
    std::snprintf(line.warehouse, sizeof line.warehouse, "01");
    line.value = value;
    line.vat_amount = tax;
    ASSERT_EQ(dbi_write(handle, &line, sizeof line, 0), 0);
  };
  write_line("SD1", 1, "P", 1000, 100);
  // The comment line has no sodetl row either, but it is skipped and does not end the totals as
  // the third line does.
  write_line("SD1", 2, "C", 0, 0);
  write_line("SD1", 3, "P", 500, 50);  // no legal-paper row: the totals end here
  write_line("SD2", 1, "P", 9000, 900);
  lp_totals totals{};
  const lp_totals_selector all{1, 1, 1, 1, 1};
  // Here the caller passes the service names in already filled, whereas the order totals were
  // given empty ones.
  char freight[21] = "FRETE", insurance[21] = "SEGURO";
  lp_so_totals(&totals, &all, "SD1", handle, freight, insurance, 2);
  EXPECT_DOUBLE_EQ(totals.icms, 180);
  EXPECT_DOUBLE_EQ(totals.icms_discount, 70);
  // 1000 plus the discount of 70 added back, taken in full.
  EXPECT_DOUBLE_EQ(totals.icms_base, 1070);
  // The first line's tax alone: the 50 of the third line is not in it, nor the 900 of document
  // SD2.
  EXPECT_DOUBLE_EQ(totals.ipi, 100);
  EXPECT_DOUBLE_EQ(totals.other_expenses, 0);
  dbi_close(handle, 0);
}

}  // namespace
