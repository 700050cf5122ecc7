// Discount rules over an order: the band look-up, the order discount
// proposed and entered, and repricing the lines of a discount group.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/oi_discount_rules.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Pairs land in the threshold and value arrays in the order given, and the slots after the last
// pair stay zero. As a pair of zeros ends the look-up's scan, a short list needs no end mark. A
// list may hold seven pairs at most.
discount_matrix_rec rule_of(std::initializer_list<std::pair<double, double>> breaks) {
  discount_matrix_rec rule{};
  int i = 0;
  for (const auto& [point, rate] : breaks) {
    rule.threshold[i] = point;
    // The index moves on only here, after both halves of the pair have gone into the same slot.
    rule.value[i++] = rate;
  }
  return rule;
}

// Waits once more so the screen as the routine left it is captured.
void capture_screen() {
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
}

// Settings and tables shared by the tests that start a company. VAT code V20 carries 20 per cent,
// the rate behind the expected VAT amounts. The text must end with the price list table, because
// one test appends a bare price row that has to fall into it. The quoted "NONE" is also searched
// for and replaced by the legal paper tests, so it has to stay spelled this way.
const char* const tax_fixture = R"(
system OPVATCODE "V20"
system CEMINUNIT "0"
system OPDISCVAT ""
system LEGALPAPER "NONE"
table cevat.m
row
  0 "V20"
  36 20.0
table cevatmat.m
table oplist.m
)";

}  // namespace

TEST(DiscountBand, RateOfTheLastBreakNotAboveTheFigure) {
  const discount_matrix_rec rule = rule_of({{1, -2}, {10, -5}, {50, -7}});
  const struct {
    // The figures sit on and around the breaks: 49.99 still takes the rate of break 10, while 50
    // takes that of break 50. A figure under the first break, such as 0.5, gets no discount.
    double figure, rate;
  } cases[] = {{0.5, 0}, {1, -2}, {6, -2}, {11, -5}, {10, -5}, {49.99, -5}, {50, -7}, {1e9, -7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(discount_band_rate(rule, c.figure), c.rate) << c.figure;
  // A first break point and rate both zero end the scan at once.
  EXPECT_DOUBLE_EQ(discount_band_rate(rule_of({{0, 0}, {1, -3}}), 100), 0);
  // A zero first break point with a rate applies from nothing.
  EXPECT_DOUBLE_EQ(discount_band_rate(rule_of({{0, -1}, {10, -3}}), 5), -1);
  // All seven break points used.
  EXPECT_DOUBLE_EQ(discount_band_rate(rule_of({{1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}, {7, -7}}), 99),
                   -7);
}

TEST(OrderDiscount, ProposedFromTheNetValueAndStoredNegated) {
  const struct {
    const char* name;
    const char* type;
    double net;
    const char* shown;
    // The operator sees a positive amount, but the header and the totals carry it as a negative
    // one. For type 6 the band value is a percentage: 150 reaches break 100, and 25 per cent of it
    // gives 37.50 shown and -37.5 stored.
    double stored;
  } cases[] = {
      {"amount, second break", "1", 150, "25.00", -25},
      {"amount, first break", "1", 80, "10.00", -10},
      {"below the first break", "1", 40, "0.00", 0},
      {"percentage of the net value", "6", 150, "37.50", -37.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a company of its own, as the rule type differs and a discount stored by one
    // case must not reach the next.
    fixture::RunCompany company(std::string(tax_fixture) + "table opdscnt.m\nrow\nmatrix_key \"DC01\"\ntype \"" + c.type +
                             "\"\nthreshold_1 50.0\nthreshold_2 100.0\nvalue_1 -10.0\nvalue_2 -25.0\n",
                         "orderdiscount");
    company.script("<F9>\n");
    ASSERT_GE(openform("main"), 0);
    ophead_rec header = ophead_new();
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.discount_code, "DC01");
    order_totals totals{};
    totals.net_value = c.net;
    totals.gross_value = c.net * 1.2;
    oi_order_discount(&totals, &header, FileHandle(14, 1), 0, 2, "N14.2", "%14.2f");
    // The amount is looked for with its leading blanks, filled up to the 14 places of the format.
    // "25.00" needs nine of them, so a longer figure such as 125.00 cannot pass for it.
    EXPECT_NE(company.capture().find(std::string(14 - std::strlen(c.shown), ' ') + c.shown), std::string::npos)
        << company.capture();
    EXPECT_DOUBLE_EQ(header.order_discount, c.stored);
    EXPECT_DOUBLE_EQ(totals.net_value, c.net + c.stored);
    // The gross value moves by the same amount as the net, with no VAT on top: 180 less 25 gives
    // 155.
    EXPECT_DOUBLE_EQ(totals.gross_value, c.net * 1.2 + c.stored);
  }
}

TEST(OrderDiscount, EnteredDiscountReplacesTheOldOneAndOtherKeysAreRefused) {
  fixture::RunCompany company(std::string(tax_fixture) +
                           "table opdscnt.m\nrow\nmatrix_key \"DC01\"\ntype \"1\"\nthreshold_1 50.0\nvalue_1 -10.0\n",
                       "orderdiscount_entry");
  // F1 is the key that must be refused, and the ENTER comes after its message. CLEAR then empties
  // the field, so that 12.5 replaces the proposal instead of being added to its digits.
  company.script("<F1>\n<ENTER>\n<CLEAR>12.5<F9>\n");
  ASSERT_GE(openform("main"), 0);
  ophead_rec header = ophead_new();
  set_row_text(header.discount_code, "DC01");
  header.order_discount = -5;  // already counted in the totals
  order_totals totals{};
  totals.net_value = 95;
  oi_order_discount(&totals, &header, FileHandle(14, 1), 0, 2, "N14.2", "%14.2f");
  EXPECT_NE(company.capture().find("That key cannot be used here"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(header.order_discount, -12.5);
  // The old discount is taken out before the new one goes in: 95 + 5 - 12.5 = 87.5. Without the
  // first step the 5 would be counted twice.
  EXPECT_DOUBLE_EQ(totals.net_value, 87.5);
}

TEST(OrderDiscount, WithoutARuleTheOldDiscountIsProposed) {
  // The rule table exists but has no rows, which is a different case from a table that cannot be
  // read.
  fixture::RunCompany company(std::string(tax_fixture) + "table opdscnt.m\n", "orderdiscount_none");
  company.script("<F9>\n");
  ASSERT_GE(openform("main"), 0);
  ophead_rec header = ophead_new();
  set_row_text(header.discount_code, "DC09");
  header.order_discount = -7;
  order_totals totals{};
  totals.net_value = 93;
  oi_order_discount(&totals, &header, FileHandle(14, 1), 1, 2, "N14.2", "%14.2f");
  // Accepting the proposal with F9 takes out -7 and puts -7 back, so the net value stays at 93.
  EXPECT_DOUBLE_EQ(header.order_discount, -7);
  EXPECT_DOUBLE_EQ(totals.net_value, 93);
}

namespace {

// Lines of order ORD1 (discount code DC01, band A1): quantity, list and net
// price, group and mark.
struct LineSpec {
  int lineno;
  // A net price equal to the list price stands for a line without a discount. A lower one on an
  // unmarked line, such as 18 against 20, is a discount of the line's own.
  double qty, list, net;
  const char* group;
  // "M" says that an earlier repricing set the price, so a later one may change it or take it
  // back. An empty mark says nothing of the kind.
  const char* mark;
  const char* product;
};

std::string line_rows(std::initializer_list<LineSpec> lines) {
  // The text opens the table itself and ends inside it, so a test can append further line rows
  // directly, as the one with a line of ORD2 does.
  std::string text = "table opdet.m\n";
  for (const LineSpec& l : lines) {
    char row[600];
    // Quantity and prices are each written to two offsets, so that the line figures and the unit
    // figures agree. The value at 250 is quantity times net price. No VAT amount is written, so
    // the stored line starts with none.
    std::snprintf(row, sizeof row,
                  "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"P\"\nproduct \"%s\"\n136 \"%s\"\n188 \"%s\"\n"
                  "202 %.1f\n507 %.1f\n226 %.2f\n531 %.2f\n234 %.2f\n539 %.2f\n250 %.2f\n700 \"V20\"\n",
                  l.lineno, l.product, l.group, l.mark, l.qty, l.qty, l.list, l.list, l.net, l.net, l.qty * l.net);
    text += row;
  }
  return text;
}

// The key joins discount code, group and band, with the group blank-padded to eight places.
// Quantities from 1 up to just under 10 earn 2 per cent, and those from 10 earn 5.
const char* const group_rules = R"(
table opdscnt.m
row
matrix_key "DC01/G1      /A1 "
type "4"
threshold_1 1.0
threshold_2 10.0
value_1 -2.0
value_2 -5.0
)";

// Code DC01 and list A1 must match the first and last parts of the rule key, or no group rule
// would be found. The customer matters only to the test with a customer price.
ophead_rec order_header() {
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  set_row_text(header.customer, "CUST01");
  set_row_text(header.discount_code, "DC01");
  set_row_text(header.price_list, "A1");
  return header;
}

}  // namespace

TEST(RepriceOrder, GroupQuantitiesTogetherReachTheHigherBreak) {
  fixture::RunCompany company(std::string(tax_fixture) + group_rules +
                           line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}, {2, 5, 10, 10, "G1", "", "NUT"},
                                      {3, 4, 20, 18, "G1", "", "OWN"}}),
                       "reprice_group");
  // This key is for capture_screen, which waits for one after the repricing has returned.
  company.script("<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ophead_rec header = order_header();
  order_totals totals{};
  // The totals must hold the lines at their old prices, 60 + 50 + 72 = 182, because repricing
  // moves them by differences and does not add the order up afresh.
  totals.net_value = 6 * 10 + 5 * 10 + 4 * 18;
  totals.gross_value = totals.net_value;
  totals.cost = 12;
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  capture_screen();

  // The discount per unit is rounded first and the price after it: 5 per cent of 10 is 0.50, which
  // leaves 9.50.
  const double net = vemoround(10 + vemoround(10 * -5.0 / 100, 2, 0), 2, 0);
  for (int lineno : {1, 2}) {
    const opdet_rec line = stored_line("ORD1", lineno);
    EXPECT_DOUBLE_EQ(line.discount, -5) << lineno;
    EXPECT_DOUBLE_EQ(line.unit_discount, -5) << lineno;
    EXPECT_DOUBLE_EQ(line.net_price, net) << lineno;
    EXPECT_DOUBLE_EQ(line.unit_net_price, net) << lineno;
    EXPECT_EQ(line.abs_discount[0], 'M') << lineno;
    EXPECT_NEAR(line.value, line.qty_ordered * net, 1e-9) << lineno;
    EXPECT_NEAR(line.vat_amount, line.value * 0.2, 1e-9) << lineno;
  }
  // A line with a discount of its own is left alone.
  const opdet_rec own = stored_line("ORD1", 3);
  EXPECT_DOUBLE_EQ(own.net_price, 18);
  EXPECT_EQ(own.abs_discount[0], '\0');

  // Eleven units at 9.50 make 104.50, and the untouched line adds 72, which gives the 176.50
  // looked for on the screen.
  EXPECT_NEAR(totals.net_value, 11 * net + 72, 1e-9);
  EXPECT_NE(company.capture().find("        176.50"), std::string::npos) << company.capture();
}

TEST(RepriceOrder, SingleLineOfAGroupGetsTheLowerRate) {
  fixture::RunCompany company(std::string(tax_fixture) + group_rules + line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}}),
                       "reprice_single");
  ophead_rec header = order_header();
  order_totals totals{};
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  // Six units reach the break at 1 but not the one at 10, so 2 per cent comes off and 10 becomes
  // 9.80.
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).discount, -2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).net_price, 9.8);
}

// The line after the order's last is another order's: its user may hold it
// while this order is repriced.
TEST(RepriceOrder, TheNextOrdersHeldLineLeavesTheRepricingAlone) {
  fixture::RunCompany company(std::string(tax_fixture) + group_rules +
                                  line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}}) +
                                  "row\norder_no \"ORD2\"\nlineno \"   1\"\n16 \"P\"\nproduct \"BOLT\"\n",
                              "reprice_next_held");
  ophead_rec header = order_header();
  order_totals totals{};
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), "ORD2         1", [&] {
    // The transaction is opened while the other order's line is held, so a failed attempt to take
    // that line would show up in dbi_failedx before the commit.
    ASSERT_GE(dbi_beginx(), 0);
    oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
    EXPECT_EQ(dbi_failedx(), nullptr);
    EXPECT_GE(dbi_commitx(), 0);
  });
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).discount, -2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).net_price, 9.8);
}

TEST(RepriceOrder, RepricedLineRewritesItsAustralianTaxableValue) {
  // The taxable value table starts without rows, so the row read back further down can only come
  // from the repricing.
  fixture::RunCompany company(std::string(tax_fixture) + group_rules + "table opdtaus.m\n" +
                           line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}}),
                       "reprice_aus", {"DA0418"});
  ophead_rec header = order_header();
  order_totals totals{};
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  const opdet_rec line = stored_line("ORD1", 1);
  // Six units at 9.80 make 58.80, and 20 per cent VAT on that is 11.76.
  EXPECT_NEAR(line.value, 58.8, 1e-9);
  EXPECT_NEAR(line.vat_amount, 11.76, 1e-9);
  const int handle = dbi_open((company.path() + "/op/opdtaus.m").c_str(), 0, 0, 0);
  char key[121] = {};
  // The Australian row is found under the same key as the order line it belongs to.
  std::snprintf(key, sizeof key, "%s", opdet_key("ORD1", 1).c_str());
  opdtaus_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  EXPECT_NEAR(row.taxable_value, 58.8, 1e-9);  // no basis: the selling value
}

TEST(RepriceOrder, MarkedLinesWithoutARuleOrWithTheirOwnPriceGoBack) {
  // The price row comes straight after the shared text and so joins its price list table. It gives
  // CUST01 a price of 9.0 for OWN. The rule table that follows is left empty, so group G2 has no
  // rule.
  fixture::RunCompany company(std::string(tax_fixture) +
                           "row\nlist_code \"A1\"\nproduct \"OWN\"\naccount \"CUST01\"\nprice 9.0\n"
                           "table opdscnt.m\n" +
                           line_rows({{1, 6, 10, 9.5, "G2", "M", "BOLT"}, {2, 5, 10, 9.0, "G1", "M", "OWN"}}),
                       "reprice_reset");
  ophead_rec header = order_header();
  order_totals totals{};
  totals.net_value = 6 * 9.5 + 5 * 9.0;
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  const opdet_rec reset = stored_line("ORD1", 1);
  // The two outcomes leave different marks. A line put back to its list price gets a blank, while
  // one with a customer price gets an empty mark.
  EXPECT_EQ(reset.abs_discount[0], ' ');
  EXPECT_DOUBLE_EQ(reset.net_price, 10);
  EXPECT_DOUBLE_EQ(reset.discount, 0);
  EXPECT_NEAR(reset.value, 60, 1e-9);
  const opdet_rec own = stored_line("ORD1", 2);
  EXPECT_EQ(own.abs_discount[0], '\0');
  EXPECT_DOUBLE_EQ(own.net_price, 9.0);
  EXPECT_NEAR(totals.net_value, 60 + 45, 1e-9);
}

// Under Indian legal paper the gross value moved in the totals carries the
// line's excise: 60 + excise 6 goes off (the stored line has no VAT yet),
// 58.80 + VAT 11.76 comes on (no excise code: no excise after repricing).
TEST(RepriceOrder, IndianExciseMovesWithTheGrossValue) {
  std::string fixture = std::string(tax_fixture) + group_rules + "table opdett.m\ntable oplistt.m\n" +
                        line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}});
  // Six characters are replaced, the four letters and both quotes. This has to happen before the
  // company is started from the text.
  fixture.replace(fixture.find("\"NONE\""), 6, "\"INDIA\"");
  // The local string has the same name as the namespace. Look-up of a name before :: passes over
  // variables, so the namespace is still found here.
  fixture::RunCompany company(fixture, "reprice_india");
  {
    // The line's excise row: the base row's key, the excise amount at 39.
    const opdet_rec line = stored_line("ORD1", 1);
    char row[63] = {};
    // The first 14 bytes are the base line's key, ten for the order number and four for the line
    // number.
    std::memcpy(row, &line, 14);
    std::memcpy(row + 14, "  ", 2);  // the key blank-padded to its 16
    const double excise = 6;
    // Offset 39 is not aligned for a double, so the amount is copied in as bytes.
    std::memcpy(row + 39, &excise, sizeof excise);
    ASSERT_TRUE(fixture::write_row(company.path() + "/op/opdett.m", row, sizeof row));
  }
  ophead_rec header = order_header();
  order_totals totals{};
  totals.net_value = 60;
  totals.gross_value = 60 + 6;
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  EXPECT_NEAR(totals.net_value, 58.8, 1e-9);
  EXPECT_NEAR(totals.gross_value, 58.8 + 11.76, 1e-9);
}

// Under legal paper in invoice mode the line's ICMS less IPI moves in the
// legal-paper total, and the tax details are priced on ordered quantities.
TEST(RepriceOrder, LegalPaperAmountMovesAndPricesOnOrderedQuantities) {
  std::string fixture = std::string(tax_fixture) + group_rules + line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}});
  fixture.replace(fixture.find("\"NONE\""), 6, "\"INVOICE\"");
  fixture::RunCompany company(fixture, "reprice_legal_paper");
  const std::string lp_path = company.path() + "/op/opdetl.m";
  // This table is created from the dictionary once the company exists, because its row is written
  // from the record struct and not from the text.
  ASSERT_GE(dictionary::create_table("opdetl", lp_path.c_str()), 0);
  opdetl_rec lp{};
  std::snprintf(lp.key, sizeof lp.key, "%s", opdet_key("ORD1", 1).c_str());
  std::strcpy(lp.ipi_tax_type, "1");
  std::strcpy(lp.icms_tax_type, "1");
  // With no IPI set, the old line counts for 6 in the legal-paper total. Repriced to 58.80 at 10
  // per cent ICMS it counts for 5.88, so the total goes from 6 to 5.88.
  lp.icms_value = 6;
  ASSERT_TRUE(fixture::write_row(lp_path, &lp, sizeof lp));
  ophead_rec header = order_header();
  opheadl_rec tax_details{};
  tax_details.icms_rate = 10;
  // Flag 4 is set on entry so that its change to 2 can be seen. The 0x08 beside it must come
  // through unchanged.
  tax_details.lp_flags = 0x08 | 4;
  order_totals totals{};
  totals.net_value = 60;
  totals.legal_paper = 6;
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f",
                   &tax_details);
  EXPECT_NEAR(stored_line("ORD1", 1).value, 58.8, 1e-9);
  EXPECT_NEAR(totals.legal_paper, 5.88, 1e-9);
  EXPECT_EQ(int{tax_details.lp_flags}, 0x08 | 2);
}

TEST(RepriceOrder, ConfirmedWithF9Only) {
  fixture::RunCompany company(std::string(tax_fixture), "reprice_confirm");
  // The script is read on from one call to the next: the first confirmation gets F1 and the second
  // F9.
  company.script("<F1>\n<F9>\n");
  EXPECT_EQ(oi_reprice_confirm(), 0);
  EXPECT_EQ(oi_reprice_confirm(), 1);
}

// The repricing runs in the order's transaction and waits for no key there:
// the F1 waiting in the script is not taken for a refusal.
TEST(RepriceOrder, AsksNothingInItsTransaction) {
  fixture::RunCompany company(std::string(tax_fixture) + group_rules + line_rows({{1, 6, 10, 10, "G1", "", "BOLT"}}),
                       "reprice_in_transaction");
  company.script("<F1>\n");
  ophead_rec header = order_header();
  order_totals totals{};
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_TRUE(oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f",
                               nullptr));
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).net_price, 9.8);
}

// A rule table that cannot be read is not taken for no rules: the order's
// transaction fails and its lines stay as they were; the order discount
// says so and changes nothing.
TEST(RepriceOrder, UnreadableRulesFailTheOrder) {
  fixture::RunCompany company(std::string(tax_fixture) + group_rules + "row\nmatrix_key \"DC01\"\ntype \"6\"\n" +
                                  line_rows({{1, 6, 10, 9.5, "G2", "M", "BOLT"}, {2, 5, 10, 10, "G1", "", "NUT"}}),
                              "reprice_unreadable");
  // Both rule rows must be damaged, or one of the two routines would still find its rule.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdscnt.m")), 2);
  ophead_rec header = order_header();
  order_totals totals{};
  ASSERT_GE(dbi_beginx(), 0);
  oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).net_price, 9.5);
  EXPECT_EQ(stored_line("ORD1", 1).abs_discount[0], 'M');
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).net_price, 10);

  // The key is scripted only now, for the message of the order discount. The repricing above had
  // to manage without one.
  company.script("<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  header.order_discount = -5;
  totals.net_value = 100;
  oi_order_discount(&totals, &header, FileHandle(14, 1), 0, 2, "N14.2", "%14.2f");
  EXPECT_DOUBLE_EQ(header.order_discount, -5);
  EXPECT_DOUBLE_EQ(totals.net_value, 100);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(RepriceOrder, GroupsBeyondTheTableKeepTheirPrices) {
  std::string rules = "table opdscnt.m\n";
  std::string lines = "table opdet.m\n";
  // Forty groups fit in the routine's table, so the loop makes one more. Every group has a single
  // line of one unit, enough for its break at 1.
  for (int g = 1; g <= 41; ++g) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "row\nmatrix_key \"DC01/G%-7d/A1 \"\ntype \"4\"\nthreshold_1 1.0\nvalue_1 -10.0\n", g);
    rules += text;
    std::snprintf(text, sizeof text,
                  "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"P\"\nproduct \"P%d\"\n136 \"G%d\"\n202 1.0\n507 1.0\n"
                  "226 10.0\n531 10.0\n234 10.0\n539 10.0\n250 10.0\n700 \"V20\"\n",
                  g, g, g);
    lines += text;
  }
  fixture::RunCompany company(std::string(tax_fixture) + rules + lines, "reprice_full");
  ophead_rec header = order_header();
  order_totals totals{};
  // The caller tells "too_many_discount_groups" once its transaction is over.
  EXPECT_FALSE(
      oi_reprice_order(&totals, &header, FileHandle(14, 1), FileHandle(opdet_file, 2), 2, 2, "%14.2f", nullptr));
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 40).net_price, 9);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 41).net_price, 10);
  EXPECT_EQ(stored_line("ORD1", 41).abs_discount[0], '\0');
}
