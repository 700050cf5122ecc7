// Use and excise codes: the excise of a value, the checks and matrices of
// the codes and classes, the excise on an order discount, the document
// summaries and the numbered tax report rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_codes.h"
#include "src/tax/excise/excise_discount.h"
#include "src/tax/excise/excise_summaries.h"
#include "src/tax/excise/tax_report.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Account class ACC1 and item class DISC with the matrix code E1 (10 %);
// account class FLAG gives F1, whose excise stays off discounts.
const char* const excise_tables = R"(
system OPDISCEXC "DISC"
table cenatype.m
table cenacode.m
row
narr_key "019BOX"
description "Box of twelve"
table ceexcod.m
row
key "E1"
description "Ten per cent"
excise_pct 10.0
row
key "F1"
description "Flagged"
excise_disc_flag "y"
excise_pct 12.0
table ceextyp.m
row
key "AACC1"
row
key "AFLAG"
row
key "IDISC"
table ceexmat.m
row
key "DISC      ACC1"
excise_code "E1"
row
key "DISC      FLAG"
excise_code "F1"
table ceusecod.m
row
key "U1"
description "Use one"
table ceusetyp.m
row
key "IITEM1"
table ceusemat.m
row
key "ITEM1     ACC1"
use_code "U1"
table ceforms.m
row
key "SFORM1     I"
table cetaxrph.m
table cetaxrpd.m
)";

// The other fields stay zero, so excise_amount holds 0 until a call under test fills it.
opdet_xstruct extension_of(const char* code, const char* included, const char* exempt, double rate) {
  opdet_xstruct extension{};
  // The code is padded and cut to three characters: "E1" is stored as "E1 ". The two flags below
  // go in as given, so a case can pass an empty one.
  std::snprintf(extension.excise_code, sizeof extension.excise_code, "%-3.3s", code);
  std::snprintf(extension.excise_included, sizeof extension.excise_included, "%s", included);
  std::snprintf(extension.excise_exempt, sizeof extension.excise_exempt, "%s", exempt);
  extension.excise_rate = rate;
  return extension;
}

// The gross of 1100 is read in two ways at 10 per cent. With excise included it is 110 per cent of
// the net, so the excise is 1100 x 10 / 110 = 100. With excise added it is 1100 x 10 / 100 = 110.
// Exemption gives 0.
TEST(ExciseAmount, IncludedAddedAndExempt) {
  fixture::RunCompany company(excise_tables, "excise_amount");
  struct Case {
    const char* included;
    const char* exempt;
    double expected;
  } const cases[] = {{"Y", "", 100}, {"y", "N", 100}, {"", "", 110}, {"N", "", 110}, {"", "Y", 0}};
  // "Y" and "y" must act alike, and so must "N" and an empty flag, so upper or lower case and a
  // blank do not change the amount.
  for (const Case& t : cases) {
    opdet_xstruct extension = extension_of("E1", t.included, t.exempt, 10);
    EXPECT_DOUBLE_EQ(excise_amount(1100, &extension, 2), t.expected) << t.included << t.exempt;
    // The same sum by the other route: the result is stored in the extension instead of returned,
    // and the two must agree.
    excise_line_amount(&extension, 1100, 2);
    EXPECT_DOUBLE_EQ(extension.excise_amount, t.expected) << t.included << t.exempt;
  }
  // A code that is not in ceexcod, with rate 0, gives no excise and lets the run go on, unlike a
  // row that cannot be read.
  opdet_xstruct missing = extension_of("ZZ", "", "", 0);
  EXPECT_DOUBLE_EQ(excise_amount(1100, &missing, 2), 0);
}

// An excise code or matrix row that cannot be read is not one that is
// missing: a line would be valued without its excise. The run ends.
TEST(ExciseAmount, AnUnreadableCodeOrMatrixRowEndsTheRun) {
  // In this style the death-test child starts the test program afresh and runs this test up to the
  // statement, so the company and its damaged rows are set up again for the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* table : {"ceexcod.m", "ceexmat.m"}) {
    // A company of its own for each table keeps the damage of the first pass out of the second.
    fixture::RunCompany company(excise_tables, std::string("excise_unreadable_") + table);
    // Makes sure that at least one row was damaged; otherwise the child would be reading good
    // tables.
    ASSERT_GT(fixture::damage_rows(company.file(std::string("ce/") + table)), 0) << table;
    // Both reads run in each pass although one table is damaged. Whichever meets the damage must
    // end the child with code 1 and name that table on stderr; if both return, exit code 0 fails
    // the test.
    EXPECT_EXIT(
        {
          char code[4] = "";
          (void)excise_rate("E1");
          (void)excise_matrix_lookup(code, "ACC1", "DISC");
          std::exit(0);
        },
        testing::ExitedWithCode(1), table);
  }
}

TEST(ExciseCodes, ChecksOfCodesClassesAndForms) {
  fixture::RunCompany company(excise_tables, "excise_checks");
  ceexcod_rec row{};
  // The checks return 1 for a row found and 0 for a refusal; the found row is copied out, as the
  // percentage below shows.
  EXPECT_EQ(excise_code_check("E1", &row, 0, 0), 1);
  EXPECT_DOUBLE_EQ(row.excise_pct, 10);
  EXPECT_EQ(excise_code_check("ZZ", &row, 0, 0), 0);
  // With the last argument 1 a blank code is let through as -1, which callers can tell from a
  // found row. With 0, as in the next check, an empty code is refused.
  EXPECT_EQ(excise_code_check("   ", &row, 0, 1), -1);
  EXPECT_EQ(excise_code_check("", &row, 0, 0), 0);
  EXPECT_EQ(use_code_check("U1", 0, 0), 1);
  EXPECT_EQ(use_code_check("U2", 0, 0), 0);
  // The kind is the first letter of the row's key: the table holds "IITEM1", so the same class
  // asked for as an account class finds nothing.
  EXPECT_EQ(use_type_check(item_class_kind, "ITEM1", 0, 0), 1);
  EXPECT_EQ(use_type_check(account_class_kind, "ITEM1", 0, 0), 0);  // a class of the other kind
  // The class may come padded with blanks, as the rows hold it, and still finds its row.
  EXPECT_EQ(excise_type_check(account_class_kind, "ACC1      ", 0, 0), 1);
  EXPECT_EQ(excise_type_check(account_class_kind, "", 0, 1), -1);
  // The form's key is the first argument, the form padded to ten characters and the third
  // argument: "SFORM1     I". The same form with "C" is another key.
  EXPECT_EQ(tax_form_read("S", "FORM1", "I", 0, 0), 1);
  EXPECT_EQ(tax_form_read("S", "FORM1", "C", 0, 0), 0);

  char use[11] = {};
  // The call takes the account class first, but the matrix key starts with the item class, padded
  // to ten: "ITEM1     ACC1". Swapping the two arguments would miss the row.
  EXPECT_EQ(use_matrix_lookup(use, "ACC1", "ITEM1"), 1);
  EXPECT_STREQ(use, "U1");
  char excise[4] = {};
  EXPECT_EQ(excise_matrix_lookup(excise, "ACC2", "DISC"), 0);
  EXPECT_EQ(excise_matrix_lookup(excise, "ACC1", "DISC"), 1);
  EXPECT_STREQ(excise, "E1");

  // The description functions answer an unknown or empty code with an empty string, so the result
  // can be printed without a check.
  EXPECT_STREQ(excise_code_desc("E1"), "Ten per cent");
  EXPECT_STREQ(excise_code_desc("ZZ"), "");
  EXPECT_STREQ(use_code_desc("U1"), "Use one");
  EXPECT_STREQ(use_code_desc(""), "");
  // The package type is found in cenacode under "019" followed by the type.
  EXPECT_STREQ(package_type_desc("BOX"), "Box of twelve");
}

// The gross and tax of a document of gross 300 and tax 50 with an order
// discount of -100 for an account of class ACC1, after split_vat_excise.
std::pair<double, double> split_totals() {
  ophead_rec header{};
  // The discount is held as a negative amount.
  header.order_discount = -100;
  slcust_xstruct account{};
  std::snprintf(account.excise_type, sizeof account.excise_type, "%-10.10s", "ACC1");
  // Both figures go in by pointer and are changed in place; the pair returned shows what the split
  // left of them.
  double gross = 300, tax = 50;
  split_vat_excise(&header, &gross, &tax, 2, &account);
  return {gross, tax};
}

TEST(ExciseDiscount, RateOfTheMatrixCodeAndItsShareOfTheTax) {
  fixture::RunCompany company(excise_tables, "excise_discount");
  EXPECT_DOUBLE_EQ(disc_excise_rate("ACC1"), 10);
  // F1 has a rate of 12 per cent, but its excise_disc_flag "y" makes the rate for discounts 0.
  EXPECT_DOUBLE_EQ(disc_excise_rate("FLAG"), 0);  // kept off discounts
  EXPECT_DOUBLE_EQ(disc_excise_rate("NONE"), 0);  // no such class
  EXPECT_DOUBLE_EQ(disc_excise_rate(""), 0);      // passes, but no matrix row
  // 10 per cent of the discount of 100 is 10, and it comes off both figures: 300 becomes 290 and
  // 50 becomes 40.
  EXPECT_EQ(split_totals(), std::make_pair(290.0, 40.0));
}

TEST(ExciseDiscount, SplitVatLeavesTheTotals) {
  std::string tables = excise_tables;
  // The table text ends with a line break, so the setting starts on a line of its own.
  tables += "system OPSPLITVAT \"YES\"\n";
  fixture::RunCompany company(tables, "excise_split");
  EXPECT_EQ(split_totals(), std::make_pair(300.0, 50.0));
}

TEST(ExciseSummaries, FourSlotsThenSlotZero) {
  excise_summary summary;
  const char* const codes[] = {"E1", "E2", "E1", "E3", "E4", "E5"};
  // Each call adds 10 to second and 2 to third. E1 comes twice and E5 finds the four slots taken
  // by E1 to E4, so slot 0 reaches 3 x 10 = 30 and 3 x 2 = 6.
  for (const char* code : codes) excise_totals_add(&summary, code, 10, 1, 2);
  EXPECT_STREQ(summary.slots[0].code, "E1 ");
  EXPECT_DOUBLE_EQ(summary.slots[0].second, 30);  // twice its own, once the fifth code
  EXPECT_DOUBLE_EQ(summary.slots[0].third, 6);
  // This figure is not summed: after three additions to the slot it is still the 1 passed in.
  EXPECT_DOUBLE_EQ(summary.slots[0].first, 1);
  EXPECT_STREQ(summary.slots[3].code, "E4 ");
  // E5 leaves its amounts in slot 0 but its code nowhere, so slot 0 can hold more than its own
  // code's total.
  for (const excise_summary_slot& slot : summary.slots) EXPECT_STRNE(slot.code, "E5 ");

  // The excise totals above ran without a company; the package counts need one, since the
  // description comes from cenacode.
  fixture::RunCompany company(excise_tables, "excise_packages");
  package_summary packages;
  // Part packages round up: 25 units at 12 make 3 packages, 24 make 2, and the two calls add up to
  // 5 in one slot.
  code_count_add(&packages, "BOX", units_needed(12, 25));
  code_count_add(&packages, "BOX", units_needed(12, 24));
  // A package size of zero yields a count of 0 instead of a division by zero.
  code_count_add(&packages, "CRATE", units_needed(0, 25));
  EXPECT_STREQ(packages.slots[0].type, "BOX       ");
  EXPECT_STREQ(packages.slots[0].description, "Box of twelve");
  EXPECT_EQ(packages.slots[0].count, 5);
  EXPECT_EQ(packages.slots[1].count, 0);
  EXPECT_EQ(packages.slots[2].type[0], free_slot_mark);
}

// Reads from the first row until a read returns a negative value; the rows come in key order, not
// in the order they were written.
std::vector<std::string> report_keys(const std::string& company) {
  std::vector<std::string> keys;
  const int handle = dbi_open((company + "/ce/cetaxrpd.m").c_str(), 0, 0, 0);
  cetaxrpd_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
       mode = readmode::next)
    keys.push_back(row.key);
  dbi_close(handle, 0);
  return keys;
}

TEST(TaxReport, LinesNumberedPerDocumentAndTheHeaderStored) {
  std::string tables = excise_tables;
  tables += "row\nkey \"SINV0000000001007\"\n";  // the last line of an earlier document
  fixture::RunCompany company(tables, "tax_report");
  opdet_rec line{};
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "WIDGET");
  line.vat_amount = 10;
  line.value = 100;
  opdet_xstruct extension = extension_of("E1", "N", "", 10);
  extension.excise_amount = 7;
  // Document 2 is written first to show that numbering goes by document: it starts at 001, while
  // document 1 goes on from 007 to 008. The second call passes a quantity of 0, which must still
  // store its row.
  ASSERT_EQ(tax_report_detail_write("SINV", "0000000002", &line, &extension, "ABC", "XYZ", 4, 2), 1);
  ASSERT_EQ(tax_report_detail_write("SINV", "0000000001", &line, &extension, "ABC", "XYZ", 0, 2), 1);
  EXPECT_EQ(report_keys(company.path()),
            (std::vector<std::string>{"SINV0000000001007", "SINV0000000001008", "SINV0000000002001"}));

  const int handle = dbi_open((company.path() + "/ce/cetaxrpd.m").c_str(), 0, 0, 0);
  cetaxrpd_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, "SINV0000000002001", 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  // The stock key is the warehouse followed by the product padded to twenty characters.
  EXPECT_STREQ(row.stock_key, "01WIDGET              ");
  // The field keeps two characters, so "XYZ" is cut to "XY".
  EXPECT_STREQ(row.caller_code, "XY");
  // The line's tax and excise are divided by the quantity of 4: 10 / 4 = 2.5 and 7 / 4 = 1.75.
  EXPECT_DOUBLE_EQ(row.vat_per_unit, 2.5);
  EXPECT_DOUBLE_EQ(row.excise_per_unit, 1.75);

  EXPECT_EQ(tax_report_header_write(55, "SINV", "0000000002", "FIRST", "SECOND"), 1);
  // The same document again: the row is replaced and the call still returns 1.
  EXPECT_EQ(tax_report_header_write(66, "SINV", "0000000002", "AGAIN", "SECOND"), 1);
  const int headers = dbi_open((company.path() + "/ce/cetaxrph.m").c_str(), 0, 0, 0);
  cetaxrph_rec header{};
  ASSERT_GE(dbi_read(headers, readmode::exact, "SINV0000000002", 1, 0, &header, sizeof header), 0);
  // No row may follow the one just read, which shows that the second write added none. The fields
  // checked below are still those of the exact read.
  EXPECT_FALSE(dbi_read(headers, readmode::next, nullptr, 1, 0, &header, sizeof header) >= 0);
  dbi_close(headers, 0);
  EXPECT_STREQ(header.first_text, "AGAIN");
  EXPECT_DOUBLE_EQ(header.amount, 66);
}

}  // namespace
