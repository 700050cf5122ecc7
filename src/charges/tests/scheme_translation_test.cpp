// Translation of scheme screens into rule texts and charge rows: the criteria
// text of a rule and its cutting into rows, the base formulas of each
// calculation code, and the rows each kind of charge writes below its code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/rule_criteria_text.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/unit_rows.h"
#include "src/charges/tests/scheme_row_reads.h"
#include "tools/run_company.h"

namespace {

// The defaults give a line without conditions that ends its rule, link S. A case therefore lists
// exactly the values that should show up in the text.
struct LineValues {
  const char* warehouse = "";
  const char* product = "";
  const char* start = "";
  double quantity = 0;
  const char* unit = "";
  // "N" counts the quantity in the named unit whatever unit is sold; "Y" compares the plain
  // quantity and adds the condition that the sale is in that unit.
  const char* in_sales_unit = "N";
  const char* link = "S";
  const char* customer_hierarchy = "";
};

// Rule number and criteria id are the same for each line made here, so a vector of them forms one
// rule.
rule_line_rec scheme_translation_rule_line(const LineValues& v) {
  rule_line_rec line{};
  std::snprintf(line.rule_number, sizeof line.rule_number, "0001");
  std::snprintf(line.criteria_id, sizeof line.criteria_id, "0001");
  std::snprintf(line.warehouse, sizeof line.warehouse, "%s", v.warehouse);
  std::snprintf(line.product, sizeof line.product, "%s", v.product);
  std::snprintf(line.start_date, sizeof line.start_date, "%s", v.start);
  std::snprintf(line.unit, sizeof line.unit, "%s", v.unit);
  std::snprintf(line.in_sales_unit, sizeof line.in_sales_unit, "%s", v.in_sales_unit);
  std::snprintf(line.link, sizeof line.link, "%s", v.link);
  std::snprintf(line.customer_hierarchy, sizeof line.customer_hierarchy, "%s", v.customer_hierarchy);
  line.minimum_quantity = v.quantity;
  return line;
}

// Puts nothing between the rows: they are pieces of one running text, and a separator would change
// it.
std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row;
  return text;
}

cgchgsch_rec header(const char* level, const char* code, const char* services = "Y", const char* after = "") {
  cgchgsch_rec row{};
  std::snprintf(row.scheme_code, sizeof row.scheme_code, "T1");
  std::snprintf(row.level, sizeof row.level, "%s", level);
  std::snprintf(row.calculation_code, sizeof row.calculation_code, "%s", code);
  std::snprintf(row.include_services, sizeof row.include_services, "%s", services);
  std::snprintf(row.after_discount_scheme, sizeof row.after_discount_scheme, "%s", after);
  return row;
}

}  // namespace

TEST(RuleCriteriaText, ConditionsOfEachField) {
  // Conditions carry the three-digit place of their line in the rule, and quantities have two
  // decimals. Each line gets parentheses, A joins with && and O with ||, and a rule of several
  // lines gets an outer pair. The unit alone becomes a condition on the sales unit, and a quantity
  // without a unit a plain SALESQTY.
  const struct {
    std::vector<LineValues> lines;
    const char* text;
  } cases[] = {
      {{{.warehouse = "01", .start = "01/01/15"}}, R"((001_WAREHOUSE=="01" && 001_PRICINGDATE>="01/01/15"))"},
      {{{.quantity = 10, .unit = "BOX"}}, "(001_SALESQTY_SALESUNIT_BOX_STOCKCODE>=10.00)"},
      {{{.quantity = 10, .unit = "BOX", .in_sales_unit = "Y"}}, R"((001_SALESQTY>=10.00 && 001_SALESUNIT=="BOX"))"},
      {{{.unit = "BOX"}}, R"((001_SALESUNIT=="BOX"))"},
      {{{.quantity = 5}}, "(001_SALESQTY>=5.00)"},
      {{{.customer_hierarchy = "H1"}}, R"((001_CUSTHIER_CUSTOMER_"H1"==TRUE))"},
      {{{.warehouse = "01", .start = "01/01/15", .link = "O"}, {.product = "ABC", .start = "01/01/15"}},
       R"(((001_WAREHOUSE=="01" && 001_PRICINGDATE>="01/01/15")||(002_PRODUCT=="ABC" && 002_PRICINGDATE>="01/01/15")))"},
      {{{.warehouse = "01", .link = "A"}, {.warehouse = "02", .link = "O"}, {.warehouse = "03"}},
       R"(((001_WAREHOUSE=="01")&&(002_WAREHOUSE=="02")||(003_WAREHOUSE=="03")))"},
  };
  for (const auto& c : cases) {
    std::vector<rule_line_rec> lines;
    for (const LineValues& values : c.lines) lines.push_back(scheme_translation_rule_line(values));
    EXPECT_EQ(joined(rule_criteria_lines(lines)), c.text);
  }
}

// A long rule runs on over several rows, each below the limit, none of them
// starting inside a condition; joined they give the whole text.
TEST(RuleCriteriaText, LongRuleIsCutBetweenConditions) {
  std::vector<rule_line_rec> lines;
  // Six lines joined by O, the last closing the rule with S; each has warehouse, product, date and
  // quantity, enough text to need several rows.
  for (int i = 0; i < 6; ++i)
    lines.push_back(scheme_translation_rule_line({.warehouse = "01", .product = "PRODUCT-CODE-LONG", .start = "01/01/15",
                               .quantity = 12.5, .unit = "BOX", .link = i < 5 ? "O" : "S"}));
  const std::vector<std::string> rows = rule_criteria_lines(lines);
  ASSERT_GT(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row may run past the limit by at most four characters.
    EXPECT_LT(rows[i].size(), criteria_line_limit + 5) << rows[i];
    if (i > 0) {
      // A cut falls either before the " && " of the next condition or before the line number of
      // the next line. In the second case the "||(" has stayed at the end of the row before, so
      // the new row opens with "00".
      EXPECT_TRUE(rows[i].starts_with(" && ") || rows[i].starts_with("00")) << rows[i];
    }
  }
  const std::string text = joined(rows);
  EXPECT_TRUE(text.starts_with("((001_WAREHOUSE==\"01\" && 001_PRODUCT==\"PRODUCT-CODE-LONG\""));
  EXPECT_TRUE(text.ends_with("006_SALESQTY_SALESUNIT_BOX_STOCKCODE>=12.50))"));
}

// Values that would end a quoted value or change a token are refused.
TEST(RuleCriteriaText, ValuesUnsafeInRuleTextsAreNamed) {
  // An empty name means that the values can be written; otherwise the result names the first field
  // found at fault.
  EXPECT_EQ(rule_line_unsafe_field(scheme_translation_rule_line({.warehouse = "01", .unit = "BOX"})), "");
  EXPECT_EQ(rule_line_unsafe_field(scheme_translation_rule_line({.warehouse = "0\""})), "warehouse");
  // The mark after A would close the product value, and the rest would be read as a condition of
  // its own.
  EXPECT_EQ(rule_line_unsafe_field(scheme_translation_rule_line({.product = "A\"||1"})), "product");
  // The unit becomes part of a token such as SALESQTY_SALESUNIT_BOX_STOCKCODE, where underscores
  // separate the parts, so "B_X" would read as two of them.
  EXPECT_EQ(rule_line_unsafe_field(scheme_translation_rule_line({.unit = "B_X"})), "unit_type");
  EXPECT_EQ(rule_line_unsafe_field(scheme_translation_rule_line({.customer_hierarchy = "H\""})), "cust_hier");
}

TEST(SchemeTexts, BaseOfEachCalculationCode) {
  // Order value starts from sum 9001 with services and 9002 without. In these cases G and K add
  // the line discounts. C and K subtract the after-discount term with an empty scheme, but C drops
  // it once a scheme is named, and N subtracts it only for a named scheme.
  const struct {
    cgchgsch_rec header;
    std::string text;
  } order_cases[] = {
      {header("O", "G", "N"), "LINEVALUE_SUM_9002+ALLLINEDISC"},
      {header("O", "C", "Y"), R"(LINEVALUE_SUM_9001-AFTERDISC_"O"_"")"},
      {header("O", "K", "Y"), R"(LINEVALUE_SUM_9001+ALLLINEDISC-AFTERDISC_"O"_"")"},
      {header("O", "N", "Y", "AD"), R"(LINEVALUE_SUM_9001-AFTERDISC_"O"_"AD")"},
      {header("O", "C", "Y", "AD"), "LINEVALUE_SUM_9001"},
      {header("O", "N", "N"), "LINEVALUE_SUM_9002"},
  };
  for (const auto& c : order_cases) EXPECT_EQ(cg_order_value(c.header), c.text);
  // The currency is put inside the token, between LINEVALUE and SUM. The small "y" must count as
  // "Y", or the sum would be 9002.
  EXPECT_EQ(cg_order_value(header("O", "N", "y"), "EUR"), "LINEVALUE_TRANCURR_EUR_SUM_9001");
  EXPECT_EQ(cg_line_price(header("L", "L")), "LISTPRICE");
  EXPECT_EQ(cg_line_price(header("L", "C")), "LISTPRICE-ALLDISC");
  // The quoted "L" in the term is the level and "AD" the scheme whose discount comes first.
  EXPECT_EQ(cg_line_price(header("L", "D", "Y", "AD")), R"(LISTPRICE-AFTERDISC_"L"_"AD")");
  // The line value multiplies the list price by the quantity before the discount is taken off, and
  // just the price part carries the currency.
  EXPECT_EQ(cg_line_value(header("L", "C"), "EUR"), "LISTPRICE_TRANCURR_EUR*SALESQTY-ALLDISC");
  // The second part stays as an empty pair of quotation marks when it is not given.
  EXPECT_EQ(cg_hierarchy_quantity("EA", ""), R"(CGHIERSUMQTY_ENTITYKEY_"EA"_"")");
  EXPECT_TRUE(cg_token_part_safe("BOX"));
  EXPECT_FALSE(cg_token_part_safe("B_X"));
  // A blank is refused in a token part just like the underscore.
  EXPECT_FALSE(cg_token_part_safe("B X"));
  EXPECT_FALSE(cg_quoted_value_safe("A\"B"));
}

namespace {

const char* const charge_tables = R"(
table cencur.m
table stunitd.m
table stunitc.m
)";

// The tables of a charge, with the units EA, BOX and KG.
class TranslationChargeCompany : public fixture::RunCompany {
 public:
  explicit TranslationChargeCompany(const char* tag) : fixture::RunCompany(std::string(charge_tables) + charge_detail_tables, tag) {
    unit_rows::write(path(), 0);
  }
};

// Without found, a missing row fails the test and a zeroed row is returned. With found, the caller
// decides; a table that failed then also counts as not found, since only 1 means read.
template <class Row>
Row stored(int file, const std::string& key, bool* found = nullptr) {
  Row row{};
  // Zeroed because std::string::copy adds no terminator; the last byte is kept free for it.
  char buffer[121] = {};
  key.copy(buffer, sizeof buffer - 1);
  const int read = cg_table_read(file, "D", buffer, &row);
  if (found) *found = read == 1;
  else EXPECT_EQ(read, 1) << key;
  return row;
}

std::string formula(const std::string& id, const char* line) {
  char key[32];
  std::snprintf(key, sizeof key, "%-20.20s%s", id.c_str(), line);
  bool found = false;
  const cgbasseq_rec row = stored<cgbasseq_rec>(cgbasseq_file, key, &found);
  return found ? std::string(row.formula) : "<none>";
}

// The kind comes first in the key, R for the criteria of one rate line and G for the global ones,
// then the id padded to 16 characters and the text line.
std::string criteria(const char* kind, const std::string& id, const char* line) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%-16.16s%s", kind, id.c_str(), line);
  bool found = false;
  const cgcrit_rec row = stored<cgcrit_rec>(cgcrit_file, key, &found);
  return found ? std::string(row.text) : "<none>";
}

// The full and part amounts stay zero here; the part/full test sets them afterwards.
charge_block_rec block(const char* qualifier, const char* amount, const char* unit = "", const char* per_unit = "N") {
  charge_block_rec b{};
  std::snprintf(b.rate_qualifier, sizeof b.rate_qualifier, "%s", qualifier);
  std::snprintf(b.amount, sizeof b.amount, "%s", amount);
  std::snprintf(b.unit, sizeof b.unit, "%s", unit);
  std::snprintf(b.per_unit, sizeof b.per_unit, "%s", per_unit);
  return b;
}

// A list of threshold or free-of-charge lines, as the screens hold them.
struct LineList {
  LinkedList list{};
  LineList() { list_create_unique(&list, sizeof(charge_line_rec), 5); }
  ~LineList() { list_free(&list); }
  // For a band, value is the rate and low to high its range; for free goods it is the quantity
  // given. The unit may also be a currency such as EUR.
  void add(const char* value, double low, double high, const char* kind, const char* qualifier = "",
           const char* unit = "", const char* product = "") {
    charge_line_rec line{};
    const std::string number = std::to_string(10000 + list.record_count + 1).substr(1);
    // The four digits are copied without a terminator, which the zeroed record supplies.
    number.copy(line.line_number, 4);
    std::snprintf(line.value, sizeof line.value, "%s", value);
    std::snprintf(line.kind, sizeof line.kind, "%s", kind);
    std::snprintf(line.rate_qualifier, sizeof line.rate_qualifier, "%s", qualifier);
    std::snprintf(line.unit, sizeof line.unit, "%s", unit);
    std::snprintf(line.product, sizeof line.product, "%s", product);
    line.band_low = low;
    line.band_high = high;
    list_write(&list, &line);
  }
};

}  // namespace

// A simple percentage on a line-level scheme, then an order-level one, which
// needs the global criteria of the line sums.
TEST(ChargeTranslation, SimpleChargeRows) {
  TranslationChargeCompany company("scheme_translation_simple");
  ASSERT_EQ(simple_charge_write(block("PERCENTAGE", "10"), "T1  0001", header("L", "L")), -1);
  EXPECT_STREQ(stored<cgratdet_rec>(cgratdet_file, "T1  000100010001").rate_value, "10");
  EXPECT_STREQ(stored<cgratcod_rec>(cgratcod_file, "T1  00010001").rate_qualifier, "PERCENTAGE");
  const cgchgdet_rec detail = stored<cgchgdet_rec>(cgchgdet_file, "T1  00010001");
  // Rate code and base calculation take the same id as the detail, the charge code followed by
  // 0001, so one key leads to all three rows.
  EXPECT_STREQ(detail.rate_code, "T1  00010001");
  EXPECT_STREQ(detail.base_calculation_id, "T1  00010001");
  EXPECT_STREQ(stored<cgbascal_rec>(cgbascal_file, "T1  00010001").base_qualifier, "TRANCURR");
  // A percentage needs a value to work on, so the base is quantity times list price.
  EXPECT_EQ(formula("T1  00010001", "0001"), "SALESQTY*LISTPRICE");
  // A line-level base refers to no line sum, so the global criteria are not written yet.
  EXPECT_EQ(criteria("G", "9001", "0001"), "<none>");

  // Saved again as a per-unit amount: rewritten in place.
  ASSERT_EQ(simple_charge_write(block("TRANCURR", "2.5", "BOX", "Y"), "T1  0001", header("L", "L")), -1);
  EXPECT_STREQ(stored<cgbascal_rec>(cgbascal_file, "T1  00010001").base_qualifier, "BOX");
  // For an amount per unit the price drops out of the base: it is now the quantity in BOX, and its
  // qualifier is the unit instead of TRANCURR.
  EXPECT_EQ(formula("T1  00010001", "0001"), "SALESQTY_SALESUNIT_BOX_STOCKCODE");
  EXPECT_STREQ(stored<cgratcod_rec>(cgratcod_file, "T1  00010001").unit_code, "BOX");

  ASSERT_EQ(simple_charge_write(block("PERCENTAGE", "5"), "O1  0001", header("O", "G", "N")), -1);
  EXPECT_EQ(formula("O1  00010001", "0001"), "LINEVALUE_SUM_9002+ALLLINEDISC");
  // The base uses just sum 9002, yet the criteria of both sums are written. Those of 9001 also
  // take in lines of type S, which those with services need.
  EXPECT_EQ(criteria("G", "9001", "0001"), R"(001_LINETYPE=="S"||(002_LINETYPE=="P"&&002_BUNDLE==""||003_LINETYPE=="B")");
  // The text is longer than one row, so row 0002 begins in the middle of it with "||".
  EXPECT_EQ(criteria("G", "9002", "0002"), R"(||003_LINETYPE=="P"&&003_BUNDLE=="b 1"))");

  // A unit that would change the token is refused and writes nothing.
  EXPECT_EQ(simple_charge_write(block("TRANCURR", "1", "B_X", "Y"), "T2  0001", header("L", "L")), 0);
  // Starts as true, so the false expected below must come from the read.
  bool found = true;
  stored<cgchgdet_rec>(cgchgdet_file, "T2  00010001", &found);
  EXPECT_FALSE(found);
}

// Part/full amounts count full units and part units rounded up; saved again
// after a percentage, no formula line of the percentage is left behind.
TEST(ChargeTranslation, PartFullChargeRows) {
  TranslationChargeCompany company("scheme_translation_part_full");
  // The amount text is empty because this kind of charge has two rates, 10 for full units and 5
  // for part units, and each gets a detail of its own.
  charge_block_rec percentage = block("PERCENTAGE", "", "BOX");
  percentage.full = 10;
  percentage.part = 5;
  ASSERT_EQ(part_full_charge_write(percentage, "P1  0001", header("L", "C")), -1);
  // The share of full boxes times the quantity gives the quantity in full boxes. With ten pieces
  // to a box, 25 pieces are 2.5 boxes, and 2 / 2.5 * 25 = 20 pieces.
  EXPECT_EQ(formula("P1  00010001", "0001"),
            "SALESQTY_SALESUNIT_BOX_STOCKCODE_FULL/SALESQTY_SALESUNIT_BOX_STOCKCODE*SALESQTY");
  // The price follows on a second formula line. The discount is for the whole line, so it is
  // divided by the quantity before it is taken off the price of one.
  EXPECT_EQ(formula("P1  00010001", "0002"), "*(LISTPRICE-(ALLDISC/SALESQTY))");
  // The part rate sits in detail 0002. It comes from a number and is stored with leading blanks
  // and two decimals, unlike the "10" of a simple charge, which is kept as entered.
  EXPECT_STREQ(stored<cgratdet_rec>(cgratdet_file, "P1  000100020001").rate_value, "   5.00");

  charge_block_rec amount = block("TRANCURR", "", "BOX");
  amount.full = 3;
  ASSERT_EQ(part_full_charge_write(amount, "P1  0001", header("L", "C")), -1);
  EXPECT_EQ(formula("P1  00010001", "0001"), "SALESQTY_SALESUNIT_BOX_STOCKCODE_FULL");
  // Adding 0.499999 before rounding lifts a part to the next whole unit: 0.3 becomes 0.799999 and
  // rounds to 1, while 0 becomes 0.499999 and stays 0.
  EXPECT_EQ(formula("P1  00010002", "0001"), "(SALESQTY_SALESUNIT_BOX_STOCKCODE_PART+0.499999)ROUND 0");
  EXPECT_EQ(formula("P1  00010001", "0002"), "<none>");
  EXPECT_EQ(formula("P1  00010002", "0002"), "<none>");
  EXPECT_STREQ(stored<cgbascal_rec>(cgbascal_file, "P1  00010002").base_qualifier, "TRANCURR");
  EXPECT_STREQ(stored<cgratcod_rec>(cgratcod_file, "P1  00010001").unit_flag, "BOX");
}

TEST(ChargeTranslation, ThresholdChargeRows) {
  TranslationChargeCompany company("scheme_translation_threshold");
  {
    LineList bands;
    // Qualifier and unit stand on the first band alone and hold for the whole charge. The third
    // line has no value, and the write must still succeed with it in the list.
    bands.add("5", 0, 100, "T", "PERCENTAGE", "EA");
    bands.add("7", 100, 200, "T");
    bands.add("", 0, 0, "T");
    ASSERT_EQ(threshold_charge_write("B1  0001", &bands.list, "EA", header("L", "L"), ""), -1);
  }
  EXPECT_EQ(criteria("R", "B1  000100010001", "0001"),
            "SALESQTY_SALESUNIT_EA_STOCKCODE>=0.00 && SALESQTY_SALESUNIT_EA_STOCKCODE<=100.00");
  EXPECT_EQ(criteria("R", "B1  000100010001", "0002"), "<none>");
  EXPECT_STREQ(stored<cgratdet_rec>(cgratdet_file, "B1  000100010002").rate_value, "7");
  // The bound is kept as text, aligned left and padded with blanks.
  EXPECT_STREQ(stored<cgratdet_rec>(cgratdet_file, "B1  000100010002").band_low, "100.00    ");
  EXPECT_EQ(formula("B1  00010001", "0001"), "SALESQTY*LISTPRICE");
  // The kind of the lines, T here and C for cumulative, is stored in this field.
  EXPECT_STREQ(stored<cgchgdet_rec>(cgchgdet_file, "B1  00010001").free_multiple, "T");
  {
    // Saved again with one band: the second band's rows go.
    LineList bands;
    bands.add("5", 0, 50, "T", "PERCENTAGE", "EA");
    ASSERT_EQ(threshold_charge_write("B1  0001", &bands.list, "EA", header("L", "L"), ""), -1);
  }
  // Both the rate row and its criteria must go, since the shorter list writes nothing over them
  // and the old band would go on applying.
  bool found = true;
  stored<cgratdet_rec>(cgratdet_file, "B1  000100010002", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(criteria("R", "B1  000100010002", "0001"), "<none>");
  {
    // Cumulative, order level, in a currency: one detail per band, the upper
    // bound only in the band's share of the order value.
    LineList bands;
    // Cumulative bands charge each slice of the order value at its own rate: 2 up to 1000 and 3
    // from there to 5000.
    bands.add("2", 0, 1000, "C", "PERCENTAGE", "EUR");
    bands.add("3", 1000, 5000, "C");
    ASSERT_EQ(threshold_charge_write("C1  0001", &bands.list, "EUR", header("O", "N", "Y"), ""), -1);
  }
  // The second slice starts at 1000 and is at most 5000 - 1000 = 4000 wide. An order of 3000 has
  // 2000 in it, and one of 6000 the full 4000.
  EXPECT_EQ(formula("C1  00010002", "0001"), "((LINEVALUE_SUM_9001-1000.00)MIN 4000.00)");
  // Only the lower bound is a condition. With an upper one, an order above 5000 would lose the
  // whole second slice instead of being capped at 4000.
  EXPECT_EQ(criteria("R", "C1  000100020001", "0001"), "LINEVALUE_TRANCURR_EUR_SUM_9001>=1000.00");
  EXPECT_EQ(criteria("R", "C1  000100020001", "0002"), "<none>");
  EXPECT_STREQ(stored<cgchgdet_rec>(cgchgdet_file, "C1  00010002").free_multiple, "C");
  // An order-level charge writes the criteria of both sums here too, although its base names only
  // 9001.
  EXPECT_NE(criteria("G", "9002", "0001"), "<none>");
}

TEST(ChargeTranslation, FreeOfChargeRows) {
  TranslationChargeCompany company("scheme_translation_foc");
  foc_terms terms;
  // 'Q' repeats the free quantity for each full break, here each 10 BOX.
  terms.multiple = 'Q';
  terms.break_unit = "BOX";
  terms.break_quantity = 10;
  {
    LineList goods;
    // Each free product becomes a detail of its own, FREE1 in 0001 and FREE2 in 0002.
    goods.add("2", 0, 0, "", "", "EA", "FREE1");
    goods.add("1", 0, 0, "", "", "EA", "FREE2");
    ASSERT_EQ(foc_charge_write("F1  0001", &goods.list, terms, header("L", "")), -1);
  }
  // Subtracting 0.499999 before rounding counts full breaks only: 25 boxes give 2.5, then
  // 2.000001, so 2; 9 boxes give 0.9, then 0.400001, so 0. The result is multiplied by the 1 free
  // piece of FREE2.
  EXPECT_EQ(formula("F1  00010002", "0001"), "(((SALESQTY_SALESUNIT_BOX_STOCKCODE/10.00)-0.499999)ROUND 0)*1");
  const cgratcod_rec rate = stored<cgratcod_rec>(cgratcod_file, "F1  00010001");
  // For free goods the qualifier holds two blanks and the product padded to 20 characters, so it
  // is compared over its fixed length of 22.
  EXPECT_EQ(std::string(rate.rate_qualifier, 22), "  FREE1" + std::string(15, ' '));
  // The rate value holds the unit of the free product, as the quantity is already in the formula.
  EXPECT_STREQ(stored<cgratdet_rec>(cgratdet_file, "F1  000100010001").rate_value, "EA");
  {
    LineList goods;
    goods.add("4", 0, 0, "", "", "EA", "FREE1");
    // The same terms are used again, so the break of 10 BOX is still set. With 'N' the quantity is
    // given once, and the condition is a line value of 50 EUR.
    terms.multiple = 'N';
    terms.currency = "EUR";
    terms.value_break = 50;
    ASSERT_EQ(foc_charge_write("F1  0001", &goods.list, terms, header("L", "")), -1);
  }
  // Without repetition the formula is just the free quantity; neither a break nor a rounding is
  // part of it.
  EXPECT_EQ(formula("F1  00010001", "0001"), "4");
  EXPECT_EQ(criteria("R", "F1  000100010001", "0001"), "LISTPRICE_TRANCURR_EUR*SALESQTY>=50.00");
  bool found = true;
  // The list now has one product, so the detail of the second and its formula must be gone, or
  // FREE2 would still be given.
  stored<cgchgdet_rec>(cgchgdet_file, "F1  00010002", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(formula("F1  00010002", "0001"), "<none>");
}
