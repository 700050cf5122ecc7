// Order-line values: smallest-unit rounding, line VAT, tax totals, margins,
// unit costs, packs and order totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/screen/screen_session.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace {

// Checks the money arithmetic of order lines against small companies built for each test. A test
// sets system keys and tables first, then prepares a line in memory or stores it, and calls the
// calculation, which returns a figure or writes its results into the line. Some calculations
// depend on more than their arguments: rounding remembers the last customer it looked up, and a
// failed read is told through the open document or the status code, so the order of calls within
// those tests matters.
opdet_rec line_of(const char* order_no, int lineno, const char* vat_code, const char* inclusive) {
  opdet_rec line{};
  opdet_set_key(line, order_no, lineno);
  line.line_type[0] = 'P';
  // Codes are blank-padded to exactly three characters, so "S" is stored as "S" and two blanks; a
  // longer code would be cut.
  std::snprintf(line.vat_code, sizeof line.vat_code, "%-3.3s", vat_code);
  std::memcpy(line.supp_vat_code, "   ", 4);
  line.vat_ind[0] = inclusive[0];
  return line;
}

// A minimum unit of 0.05, a local customer C1 with order SO1 and a USD
// customer C2 with order SO2.
void min_unit_company(pricing_fixture::Company& company) {
  company.build({{"CEMINUNIT", "0.05"}});
  company.add_customer("C1", "");
  company.add_customer("C2", "USD");
  company.add_order("SO1", "C1");
  company.add_order("SO2", "C2");
}

TEST(RoundMinUnit, LocalCurrencyCustomersOnly) {
  pricing_fixture::Company company("min_unit");
  min_unit_company(company);
  // 12.025 is 240.5 units of 0.05 and goes up to 241 units, 12.05. Negative halves move away from
  // zero in the same way, while 1.0249 is truly below the half and falls to 1.00.
  const struct {
    double amount, local;
  } cases[] = {{10.03, 10.05}, {10.02, 10.00}, {-10.03, -10.05}, {12.025, 12.05},
               // halves held in binary just below their decimal value
               {1.025, 1.05}, {-1.025, -1.05}, {2.675, 2.70}, {1.0249, 1.00}};
  for (const auto& c : cases) {
    // With 44 the key is an order number, and the customer is found through the order; with 18 the
    // key is the customer code itself.
    EXPECT_DOUBLE_EQ(round_min_unit(c.amount, 44, "SO1"), c.local) << c.amount;
    EXPECT_DOUBLE_EQ(round_min_unit(c.amount, 44, "SO2"), c.amount) << c.amount;
    EXPECT_DOUBLE_EQ(round_min_unit(c.amount, 18, "C1"), c.local) << c.amount;
  }
  EXPECT_DOUBLE_EQ(round_min_unit(12.025, 18, "C2"), 12.025);
}

// An order header that cannot be read is not an order of the last
// customer: a foreign-currency order's amounts are not rounded on the
// strength of the local customer looked at before it.
TEST(RoundMinUnit, AnUnreadableOrderHeaderKeepsNoEarlierAnswer) {
  pricing_fixture::Company company("min_unit_damaged");
  min_unit_company(company);
  company.add_order("SO3", "C1");
  ASSERT_EQ(fixture::damage_rows(company.path_of("ophead"), "WHERE k1 = CAST('SO2       ' AS BLOB)"), 1);
  // SO1 has to come first: it leaves a local customer as the remembered answer, which the failed
  // read of SO2 must not reuse. SO2 is asked twice because the failure itself must not be
  // remembered as a local answer either.
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO1"), 10.05);
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO2"), 10.03);
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO2"), 10.03);
  // A missing order still leaves the last answer standing.
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO3"), 10.05);
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO9"), 10.05);
}

// "CEMINUNIT" missing or 0: every amount is returned unchanged.
void expect_unrounded(const char* test, const char* setting) {
  pricing_fixture::Company company(test);
  // A null setting leaves the key out altogether, which is a separate case from a key that holds
  // 0.
  if (setting)
    company.build({{"CEMINUNIT", setting}});
  else
    company.build();
  company.add_customer("C1", "");
  company.add_order("SO1", "C1");
  EXPECT_DOUBLE_EQ(round_min_unit(10.03, 44, "SO1"), 10.03);
  EXPECT_DOUBLE_EQ(round_min_unit(-10.03, 18, "C1"), -10.03);
}

TEST(RoundMinUnit, KeyMissing) { expect_unrounded("min_unit_missing", nullptr); }
TEST(RoundMinUnit, KeyZero) { expect_unrounded("min_unit_zero", "0"); }

TEST(LineVat, InclusiveStandardAndSupplementary) {
  pricing_fixture::Company company("line_vat");
  company.build({{"OPVATCODE", "S  default"}});
  company.add_vat_code("S", 20);
  company.add_vat_code("V", 17.5);
  company.add_vat_code("W", 2.5);
  company.add_order("SO1", "C1");

  opdet_rec line = line_of("SO1", 1, "S", "Y");
  // The price contains the tax: 120 / 1.20 leaves 100 net and 20 VAT.
  EXPECT_EQ(line_vat_calc(120.00, &line, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(line.vat_amount, 20.00);
  EXPECT_DOUBLE_EQ(line.value, 100.00);
  EXPECT_DOUBLE_EQ(line.vat_rate, 20);

  line = line_of("SO1", 2, "V", "Y");
  std::memcpy(line.supp_vat_code, "W  ", 4);
  // Both rates come out of the price together: 17.5 + 2.5 is 20, so the net is 120 / 1.20 = 100,
  // and each rate is then applied to that net. Taking them off one after the other would give
  // another net value.
  EXPECT_EQ(line_vat_calc(120.00, &line, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(line.value, 100.00);
  EXPECT_DOUBLE_EQ(line.vat_amount, 17.50);
  EXPECT_DOUBLE_EQ(line.svat_amount, 2.50);
  EXPECT_DOUBLE_EQ(line.supp_vat_rate, 2.5);

  for (const char* code : {"   ", "Q"}) {  // blank or unknown: the default code's rate
    line = line_of("SO1", 3, code, " ");
    line_vat_calc(100.00, &line, 2, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(line.vat_rate, 20) << code;
    EXPECT_DOUBLE_EQ(line.vat_amount, 20.00) << code;
    EXPECT_DOUBLE_EQ(line.value, 100.00) << code;
  }
}

TEST(LineVat, SalesTaxLibraryLeavesTheLineAlone) {
  pricing_fixture::Company company("line_vat_da0263");
  company.build({}, {"DA0263"});
  company.add_vat_code("S", 20);
  opdet_rec line = line_of("SO1", 1, "S", "Y");
  // A marker: 7 is still there afterwards only if the calculation returns before it writes to the
  // line.
  line.value = 7;
  EXPECT_NE(line_vat_calc(120.00, &line, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(line.value, 7);
  EXPECT_DOUBLE_EQ(line.vat_amount, 0);
  EXPECT_DOUBLE_EQ(line.vat_rate, 0);
}

// A state without its ICMS record, met inside the caller's document, is
// told once the document has ended: no key is waited for while it is open.
TEST(LineVat, AMissingStateInsideADocumentIsToldOnceItEnds) {
  pricing_fixture::Company company("line_vat_state_told_after");
  company.build({{"LEGALPAPER", "INVOICE"}});
  // The table exists but stays empty, so looking up state XX finds no record.
  ASSERT_GE(dictionary::create_table("cestate", company.path_of("cestate").c_str()), 0);
  company.add_vat_code("S", 20);
  const std::string script = company.path_of("cestate") + ".keys";
  const std::string capture = company.path_of("cestate") + ".capture";
  // The one scripted key answers the message once it is shown.
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  // Reads the capture file afresh at each call, so the same check serves before and after the
  // document ends.
  const auto shown = [&] {
    std::stringstream text;
    text << std::ifstream(capture).rdbuf();
    return text.str().find("The state of the order has no ICMS rate") != std::string::npos;
  };
  opdet_rec line = line_of("SO1", 1, "S", " ");
  opdetl_rec lp_line{};
  lp_line.ipi_tax_type[0] = '1';
  opheadl_rec lp_header{};
  std::snprintf(lp_header.del_state, sizeof lp_header.del_state, "XX");
  lp_header.reduced_base[0] = 'y';
  ASSERT_EQ(dbi_beginx(), 0);
  line_vat_calc(100.00, &line, 2, &lp_line, &lp_header, nullptr);
  EXPECT_FALSE(shown());
  // Abandoning the document also counts as its end, so the held message appears here.
  dbi_abortx();
  EXPECT_TRUE(shown());
  // The missing state does not stop the ordinary VAT: 20% of 100.
  EXPECT_DOUBLE_EQ(line.vat_amount, 20);
}

TEST(LineTaxTotal, InclusiveAndExclusive) {
  pricing_fixture::Company company("tax_total");
  company.build();
  company.add_vat_code("S", 20);
  opdet_rec line = line_of("SO1", 1, "S", "Y");
  // An inclusive 60 holds 60 - 60 / 1.20 = 10 of tax; the exclusive 60 below has 20% added, 12.
  EXPECT_DOUBLE_EQ(line_tax_total(60, &line, 2, nullptr), 10.00);
  line.vat_ind[0] = ' ';
  EXPECT_DOUBLE_EQ(line_tax_total(60, &line, 2, nullptr), 12.00);
}

// The margin is (net - cost) / net as a percentage: 60 inclusive is 50 net, and (50 - 30) / 50
// gives 40. A zero or negative price gives 0 rather than a division. Results are held between -99
// and 100: a cost of 1000 against a price of 10 would be -9900. Two thirds shows the rounding to
// five decimals.
TEST(LineMargin, RangeAndRounding) {
  pricing_fixture::Company company("margin");
  company.build();
  company.add_vat_code("S", 20);
  struct Case {
    double net, cost;
    const char* inclusive;
    double margin;
  } cases[] = {
      {60, 30, "Y", 40.0},  // the tax in the price is taken off first
      {60, 30, " ", 50.0},  {0, 30, " ", 0.0},     {-5, 30, " ", 0.0},
      {10, 1000, " ", -99}, {10, -1000, " ", 100}, {3, 1, " ", 66.66667},
  };
  for (const auto& c : cases) {
    opdet_rec line = line_of("SO1", 1, "S", c.inclusive);
    line.net_price = c.net;
    line.cost = c.cost;
    // The margin works out tax on the way, yet the line's own value must come back unchanged; 123
    // matches no figure in the cases.
    line.value = 123;
    line_margin_pct(&line, nullptr, 2, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(line.margin, c.margin) << c.net << " " << c.cost;
    EXPECT_DOUBLE_EQ(line.value, 123);
  }
}

TEST(StockUnitCost, ByCostTypeAndElements) {
  pricing_fixture::Company company("unit_cost");
  company.build({{"STCOSTTYPE", "S"}});
  stock_rec stock{};
  stock.average_cost = 9;
  stock.current_cost = 8;
  stock.average_labour = 1;
  stock.average_material = 2;
  stock.current_labour = 10;
  // Average labour 1 plus average material 2. The current labour of 10 would show at once if the
  // wrong set of costs were used.
  EXPECT_DOUBLE_EQ(stock_unit_cost(&stock, "LMX", nullptr), 3);
  EXPECT_DOUBLE_EQ(stock_unit_cost(&stock, "", nullptr), 9);
}

TEST(LinePacks, CeilingAndBadPackNumbers) {
  opdet_rec line = line_of("SO1", 1, "S", " ");
  opdetl_rec lp{};
  lp.units_per_package = 12;
  // 25 / 12 is a little over 2, and a part-filled pack counts as a whole one.
  EXPECT_DOUBLE_EQ(line_pack_count(&line, &lp, 25, nullptr), 3);
  lp.units_per_package = 0;
  EXPECT_DOUBLE_EQ(line_pack_count(&line, &lp, 25, nullptr), 0);
  lp.units_per_package = -4;
  EXPECT_DOUBLE_EQ(line_pack_count(&line, &lp, 25, nullptr), 0);
  // A type b line has no packs of its own, even with a valid pack size.
  line.line_type[0] = 'b';
  lp.units_per_package = 12;
  EXPECT_DOUBLE_EQ(line_pack_count(&line, &lp, 25, nullptr), 0);
}

TEST(OrderTotal, SkipsCommentsAndBundleComponents) {
  pricing_fixture::Company company("order_total");
  company.build();
  const struct {
    int lineno;
    char type;
    char marker;
    double value;
  } lines[] = {{1, 'P', ' ', 10}, {2, 'C', ' ', 100}, {3, 'b', ' ', 1000},
               {4, 'B', ' ', 20}, {5, 'P', 'B', 5000}, {6, 'S', ' ', 30}};
  for (const auto& l : lines) {
    opdet_rec line = line_of("SO1", l.lineno, "S", " ");
    line.line_type[0] = l.type;
    line.bundle_link[0] = l.marker;
    line.value = l.value;
    company.add_line(line);
  }
  // A line of the next order, to show that the reading stops where the order number changes.
  opdet_rec other = line_of("SO2", 1, "S", " ");
  other.value = 7;
  company.add_line(other);
  const int handle = FileHandle(opdet_file, 1);
  ASSERT_GE(handle, 0);
  EXPECT_DOUBLE_EQ(order_lines_total("SO1", handle), 60);
  EXPECT_DOUBLE_EQ(order_lines_total("SO2", handle), 7);
}

// Lines that cannot all be read give no total to stand on: the document in
// hand fails, and without one the status code tells the failed read.
TEST(OrderTotal, LinesThatCannotBeReadFailTheTotal) {
  pricing_fixture::Company company("order_total_damaged");
  company.build({});
  for (int lineno = 1; lineno <= 3; ++lineno) {
    opdet_rec line = line_of("SO1", lineno, "S", " ");
    line.value = 10 * lineno;
    company.add_line(line);
  }
  EXPECT_EQ(fixture::damage_rows(company.path_of("opdet"), "WHERE k1 = CAST('SO1          2' AS BLOB)"), 1);
  const int handle = FileHandle(opdet_file, 1);
  ASSERT_GE(handle, 0);
  // The first call runs inside a document and must mark it as failed. The document is then
  // abandoned so that the second call runs without one and has to tell the failure through the
  // status code. The returned sums are not checked.
  ASSERT_GE(dbi_beginx(), 0);
  order_lines_total("SO1", handle);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  order_lines_total("SO1", handle);
  EXPECT_TRUE(read_failed(*Geterrcode())) << *Geterrcode();
}

// A category row that cannot be read is not a category without codes: the
// line keeps its codes rather than take the defaults, and the status code
// tells the failed read.
TEST(NominalCodes, AnUnreadableCategoryGivesNoDefaults) {
  pricing_fixture::Company company("nominal_damaged");
  company.build({}, {}, {"opcos"});
  const int opcos = dbi_open(company.path_of("opcos").c_str(), 1, 0, 0);
  ASSERT_GE(opcos, 0);
  char row[152] = {};
  std::memcpy(row, "OP ABC", 6);  // the prefix and the category, 3 characters each
  // The sales account sits at byte 40 of the row; the other accounts stay empty.
  std::snprintf(row + 40, 18, "%s", "4000");
  ASSERT_GE(dbi_write(opcos, row, sizeof row, 0), 0);
  opdet_rec line = line_of("SO1", 1, "S", " ");
  std::memcpy(line.nl_cat, "ABC", 4);
  line_nominal_codes(&line, 1, 0, "D1", "D2", "D3", "CD1", -1, opcos, "OP");
  EXPECT_STREQ(line.nl_sales_ac, "4000");
  // The row was found but its stock account is empty, so that code alone takes its default.
  EXPECT_STREQ(line.nl_stock_ac, "D2");
  // The table is closed before the damage and opened again after it, so the next look-up reads the
  // damaged row.
  dbi_close(opcos, 0);

  EXPECT_EQ(fixture::damage_rows(company.path_of("opcos")), 1);
  const int damaged = dbi_open(company.path_of("opcos").c_str(), 1, 0, 0);
  ASSERT_GE(damaged, 0);
  line = line_of("SO1", 1, "S", " ");
  std::memcpy(line.nl_cat, "ABC", 4);
  // A marker that neither the row's 4000 nor the default D1 may replace. The stock code likewise
  // stays empty instead of becoming D2.
  std::strcpy(line.nl_sales_ac, "KEPT");
  line_nominal_codes(&line, 1, 0, "D1", "D2", "D3", "CD1", -1, damaged, "OP");
  EXPECT_TRUE(read_failed(*Geterrcode())) << *Geterrcode();
  EXPECT_STREQ(line.nl_sales_ac, "KEPT");
  EXPECT_STREQ(line.nl_stock_ac, "");
  dbi_close(damaged, 0);
}

TEST(NominalCodes, SystemDirectoryRowWithMask) {
  pricing_fixture::Company company("nominal");
  // The literal is split because two question marks followed by a hyphen form a trigraph, which a
  // compiler that honours trigraphs would turn into a tilde.
  company.build({{"OPNLGDSABC", "40?" "?-00"}});
  opdet_rec line = line_of("SO1", 1, "S", " ");
  line.line_type[0] = 'S';
  std::memcpy(line.nl_cat, "ABC", 4);
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, " 7 5");
  // An earlier code the row does not supply must be cleared, unlike after a failed read, where the
  // old codes stay.
  std::strcpy(line.nl_disc_ac, "OLD");
  const int sysdir = dbi_open(company.sysdir().c_str(), 1, 0, 0);
  ASSERT_GE(sysdir, 0);
  // The second argument is 0 with the system directory's handle and none for opcos; the test
  // before passes 1 and the reverse.
  line_nominal_codes(&line, 0, 0, "D1", "D2", "D3", "CD1", sysdir, -1, "OP");
  dbi_close(sysdir, 0);
  // The two question marks of the mask take the 7 and the 5 of the analysis code, without its
  // blanks.
  EXPECT_STREQ(line.nl_sales_ac, "4075-00");
  EXPECT_STREQ(line.nl_disc_ac, "");
  line = line_of("SO1", 1, "S", " ");
  std::memcpy(line.nl_cat, "   ", 4);
  // A blank category goes straight to the defaults, so neither handle is needed.
  line_nominal_codes(&line, 0, 0, "D1", "D2", "D3", "CD1", -1, -1, "OP");
  EXPECT_STREQ(line.nl_sales_ac, "D1");
}

}  // namespace

namespace {

// With legal paper on, a line without its legal-paper record still counts.
TEST(OrderTotal, LinesWithoutLegalPaperRecordsStillCount) {
  pricing_fixture::Company company("order_total_lp");
  company.build({{"LEGALPAPER", "INVOICE"}});
  ASSERT_GE(dictionary::create_table("opdetl", company.path_of("opdetl").c_str()), 0);
  opdetl_rec lp{};
  set_opdet_key(lp.key, "SO1", 1);
  pricing_fixture::write_row(company.path_of("opdetl"), &lp, sizeof lp);
  for (int lineno = 1; lineno <= 3; ++lineno) {  // only line 1 has a legal-paper record
    opdet_rec line = line_of("SO1", lineno, "S", " ");
    line.value = 10 * lineno;
    company.add_line(line);
  }
  // 10 + 20 + 30. A total that took only lines with a legal-paper record would stop at 10.
  EXPECT_DOUBLE_EQ(order_lines_total("SO1", FileHandle(opdet_file, 1)), 60);
}

}  // namespace
