// The charge calculation: the charges of an order line made from the first
// rule of each scheme whose criteria hold, valued as amount, percentage or
// free goods, converted into base and transaction currency, the failures
// reported, and the debug prompt of the engine's trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/printlog.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/calculation/charge_chain.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/list/linked_list.h"
#include "tools/stored_tables.h"

namespace {

using scheme_company::Line;
using scheme_company::Tables;

// Two pieces at 61.7283947 make 123.4567894, a value with seven decimals. The tests rely on that
// extra digit to see that stored amounts are kept to six.
const Line line_one{1, "01", "A1", 2, 61.7283947};
const Line line_two{2, "02", "A1", 2, 61.7283947};
// An entity key joins the order number and the line number: ORD1, nine blanks and the digit 1, 14
// characters in all. The blanks are part of the key, so a key typed with fewer of them names
// another line.
const char* const key_one = "ORD1         1";

// The lists of the calls on ORD1's lines: the line rows, class "DISC", the
// schemes of option "op_order_entry" and the repository list.
struct Calculation {
  // The member initialisers below have already created the lists when this body runs. The class
  // must be added before the schemes are built, because the build keeps only schemes of the listed
  // classes. The build also reads the company's tables, so each test that uses this struct creates
  // its company first.
  Calculation() {
    scheme_company::add_line(entities, line_one);
    scheme_company::add_line(entities, line_two);
    CGAddClass(classes, "DISC");
    schemes = CGBuildSchemeList("op_order_entry", classes);
  }
  // The struct owns all four lists. As it is declared after the company in each test, it is
  // destroyed before it, so the lists go while the company still stands.
  ~Calculation() {
    CGFreeEntityList(entities);
    CGFreeClassList(classes);
    CGFreeSchemeList(schemes);
    CGFreeRepList(repository);
  }
  // Only the line key, the mode and the transaction currency vary; date, period, level "L" and
  // base currency GBP are fixed. The tests expect 1 when a charge was made, 0 when none was, and
  // cg_calculation_failed when criteria could not be read. An empty transaction currency ends up
  // as GBP.
  int run(const char* key = key_one, int mode = 0, const char* transaction_currency = "") {
    return CGChargeCalculation("op_order_entry", "sop_order_detail", "OPORD", entities, classes, schemes, repository,
                               "01/06/25", "2025", "06", "01", mode, "C1", "ORD1", key, "L", "GBP",
                               transaction_currency);
  }
  // Copies the rows out of the repository list, so a test can index them and keep them after the
  // list is cleared or another run adds to it.
  std::vector<cgrepos_rec> rows() const {
    std::vector<cgrepos_rec> found;
    CGRepListEach(repository, 0, "", [&](const cgrepos_rec& row) {
      found.push_back(row);
      return true;
    });
    return found;
  }
  LinkedList* entities = CGCreateEntityList();
  LinkedList* classes = CGCreateClassList();
  // Stays null until the constructor body, since the build needs the class list already filled.
  LinkedList* schemes = nullptr;
  LinkedList* repository = CGCreateRepList();
};

// The tables of a company with one scheme, S1 unless the test says otherwise. Tests override
// single fields of the scheme or append rows to the result before they create the company.
Tables scheme_tables(const scheme_company::Scheme& scheme = {}) {
  Tables tables = scheme_company::order_tables({});
  scheme_company::add_scheme(tables, scheme);
  // The bare index is not a leftover: it creates the table's entry without rows if there is none,
  // and leaves rows that are already there.
  tables["cerate.m"];
  tables["cgbasseq.m"];  // read even for a detail line without a base calculation
  return tables;
}

std::string log_text() { return fixture::run_log_text(); }

}  // namespace

TEST(ChargeCalculation, APercentageOfTheLinesValue) {
  scheme_company::Company company(scheme_tables(), "charges_percentage");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 1);
  const std::vector<cgrepos_rec> rows = calculation.rows();
  ASSERT_EQ(rows.size(), 1u);
  const cgrepos_rec& row = rows[0];
  // The first key is built from fixed-width parts: Y, class DISC, OPORD, the line's key padded
  // with blanks, and 0001. A change of any width moves everything behind it.
  EXPECT_EQ(std::string(row.repos_key1), "YDISCOPORDORD1         1                          0001");
  // The second key holds year 2025 and period 06, then scheme "S1  " with rule 0001, then charge
  // code "S1  0001". Codes shorter than four characters are padded with blanks.
  EXPECT_EQ(std::string(row.repos_key2), "202506S1  0001S1  0001");
  EXPECT_STREQ(row.chg_type, "PCT");
  // The base 123.4567894 is stored with six decimals, so the last digit is dropped here.
  EXPECT_DOUBLE_EQ(double{row.baseval}, 123.456789);
  // Ten percent of the base is 12.3456789, which rounds up to 12.345679 at six decimals.
  EXPECT_DOUBLE_EQ(double{row.chg_value}, 12.345679);
  EXPECT_DOUBLE_EQ(row.basecurrval, 12.345679);
  EXPECT_DOUBLE_EQ(double{row.trancurrval}, 12.345679);
  EXPECT_STREQ(row.rateval, "           10.000000");
  EXPECT_STREQ(row.ratequal, "PERCENTAGE");
  EXPECT_STREQ(row.basequal, "GBP");
  EXPECT_STREQ(row.chg_qual, "GBP");
  EXPECT_STREQ(row.basecurrqual, "GBP");
  // The run passed no transaction currency, and the row still carries GBP.
  EXPECT_STREQ(row.trancurrqual, "GBP");
  EXPECT_STREQ(row.chcodedet, "0001");
  EXPECT_STREQ(row.rcode, "R10");
  EXPECT_STREQ(row.rcodedet, "0001");
  EXPECT_STREQ(row.lineord, "L");
  EXPECT_STREQ(row.account_code, "C1");
  EXPECT_STREQ(row.gl_code, "GL1");
  // No token PRINTTOTAL1 to 5 is defined: the print totals stay empty.
  EXPECT_STREQ(row.print_totals[0], "");
  EXPECT_NE(log_text().find("The print total token PRINTTOTAL5 gave no text"), std::string::npos);
  // The second line's warehouse does not meet the criteria.
  EXPECT_EQ(calculation.run("ORD1         2"), 0);
  // A run does not empty the repository: the row of the first line is still there after a run that
  // charged nothing. Tests that count rows over several runs depend on this.
  EXPECT_EQ(calculation.rows().size(), 1u);
}

TEST(ChargeCalculation, OnlyTheFirstRuleThatHoldsCharges) {
  Tables tables = scheme_tables();
  // The second rule gets its own charge code and charge detail in the next lines, so that it is
  // able to charge. If it were incomplete, a single row would not show that the first rule had
  // stopped the search.
  tables["cgsrule.m"] += scheme_company::rule_row("S1", "0002", "0002", "S1  0002");
  tables["cgchcode.m"] += "row\ncharge_code \"S1  0002\"\neffective_date \"01/01/20\"\n";
  tables["cgchgdet.m"] +=
      "row\ncharge_code \"S1  0002\"\ndetail_sequence \"0001\"\nrate_code \"R10\"\nbase_calc_id \"B1\"\n";
  scheme_company::Company company(tables, "charges_first_rule");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 1);
  ASSERT_EQ(calculation.rows().size(), 1u);
  // The rule number is cut out of the second key, "202506S1  0001S1  0001", where it follows the
  // scheme code.
  EXPECT_STREQ(CGExtractSchemeRule(calculation.rows()[0].repos_key2, cgrepos_file), "0001");
  // A scheme switched off is never processed, even when in the list.
  char entry[cg_scheme_entry_size];
  // The list is refilled by hand because CGBuildSchemeList leaves out priorities X and XM. Only
  // this way does the calculation itself meet such an entry and have to pass over it.
  CGClearSchemeList(calculation.schemes);
  for (const char* priority : {"X", "XM"}) {
    CGSchemeEntry(entry, "DISC", "L", priority, "S1");
    CGAddScheme(calculation.schemes, entry);
  }
  EXPECT_EQ(calculation.run(), 0);
  // Nor a scheme of the other level.
  CGClearSchemeList(calculation.schemes);
  // Priority 01 is a valid one, so level "O" against the run's "L" is the only reason left for the
  // scheme to be skipped.
  CGSchemeEntry(entry, "DISC", "O", "01", "S1");
  CGAddScheme(calculation.schemes, entry);
  EXPECT_EQ(calculation.run(), 0);
  EXPECT_EQ(calculation.rows().size(), 1u);
}

// Criteria that cannot be read (their table fails) neither hold nor fail to
// hold: no rule or rate line is taken on them, nor a later one in their
// place, and the calculation fails (reported) instead of giving charges it
// cannot tell.
TEST(ChargeCalculation, CriteriaThatCannotBeReadFailTheCalculation) {
  scheme_company::Company company(scheme_tables(), "charges_failed_criteria");
  Calculation calculation;
  // This run must come before the table is damaged: it succeeds and leaves the charge code and
  // detail that the direct call to LProcessRateCodeDetails works on.
  EXPECT_EQ(calculation.run(), 1);
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(cgcrit_file)) + FileName(cgcrit_file)));
  // Removes the first run's charge, so that the checks for an empty repository speak only of what
  // follows the damage.
  CGClearRepList(calculation.repository);
  // The charge code and detail of line 1's charge are still in hand.
  EXPECT_EQ(LProcessRateCodeDetails("R10", "PERCENTAGE"), 0);
  EXPECT_TRUE(calculation.rows().empty());
  // Line 2 (warehouse 02) meets no rule of the scheme.
  EXPECT_EQ(calculation.run("ORD1         2"), cg_calculation_failed);
  EXPECT_TRUE(calculation.rows().empty());
  // With readable criteria the same key gives 0, as in the percentage test. The failure code and
  // this message keep "no rule holds" apart from "cannot tell".
  EXPECT_NE(log_text().find("The charges of ORD1         2 could not be calculated"), std::string::npos);
}

// Here the priority X stands in the scheme's table row, so the list is built without the scheme,
// and the run has nothing to process.
TEST(ChargeCalculation, ASchemeSwitchedOffIsNotInTheList) {
  scheme_company::Company company(scheme_tables({.priority = "X"}), "charges_switched_off");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 0);
  EXPECT_TRUE(calculation.rows().empty());
}

TEST(ChargeCalculation, ChargeValuesByType) {
  // No calculation runs in this test, so the currencies that BASECURR and TRANCURR stand for are
  // set directly. They differ, so that a mix-up of the two shows.
  std::snprintf(cgglob.BaseCurrency, sizeof cgglob.BaseCurrency, "GBP");
  std::snprintf(cgglob.TransactionCurrency, sizeof cgglob.TransactionCurrency, "EUR");
  // Without a base qualifier an amount is the rate itself, 12.5. With a base it is multiplied: 3
  // times 12.5 is 37.5, and 3 times 0.3333333333 is 0.9999999999, rounded to 1. A percentage gives
  // 123.4567894 times 10 / 100, rounded to 12.345679, and takes its currency from the base, as
  // PERCENTAGE names none.
  const struct {
    int type;
    double base;
    const char* base_qualifier;
    cg_rate rate;
    const char* rate_qualifier;
    double charge;
    const char* charge_qualifier;
    const char* stored_base_qualifier;
  } cases[] = {
      {cg_charge_type::amount, 0, "", {'A', 12.5, ""}, "TRANCURR", 12.5, "EUR", ""},
      {cg_charge_type::amount, 3, "TRANCURR", {'A', 12.5, ""}, "BASECURR", 37.5, "GBP", "EUR       "},
      {cg_charge_type::amount, 3, "PCS", {'A', 0.3333333333, ""}, "GBP", 1.0, "GBP", "PCS       "},
      {cg_charge_type::percentage, 123.4567894, "TRANCURR", {'P', 10, ""}, "PERCENTAGE", 12.345679, "EUR", "EUR"},
      {cg_charge_type::free_goods, 4, "", {'F', 0, "EA"}, "  A1", 0, "", ""},
  };
  for (const auto& c : cases) {
    cg_charge_rec charge;
    // An assertion rather than an expectation, so the checks below read only a record that the
    // call has filled.
    ASSERT_EQ(CGCalculateCharge(c.type, c.base, c.base_qualifier, c.rate, c.rate_qualifier, &charge), 1);
    EXPECT_DOUBLE_EQ(charge.charge_value, c.charge) << c.type << " " << c.base;
    EXPECT_STREQ(charge.charge_qualifier, c.charge_qualifier) << c.type;
    // For free goods the last column of the table is only a filler; what they store is checked
    // through the formatted row below.
    if (c.type != cg_charge_type::free_goods) {
      EXPECT_STREQ(charge.base_qualifier, c.stored_base_qualifier);
    }
  }
  cg_charge_rec free_goods;
  CGCalculateCharge(cg_charge_type::free_goods, 4, "", {'F', 0, "EA"}, "  A1", &free_goods);
  // Zeroed first, so that a field the formatting leaves alone, such as the base currency
  // qualifier, reads as an empty string.
  cgrepos_rec row{};
  EXPECT_EQ(FormatAmountFields(&row, &free_goods), 1);
  // Free goods use the amount fields differently: the rate value holds the unit, both qualifiers
  // hold the goods, the base value holds the quantity 4, and the charge value stays 0.
  EXPECT_STREQ(row.rateval, "EA        ");
  EXPECT_EQ(std::string(row.ratequal), "  A1                  ");
  EXPECT_EQ(std::string(row.basequal), "  A1                  ");
  EXPECT_EQ(double{row.baseval}, 4);
  EXPECT_EQ(double{row.chg_value}, 0);
  EXPECT_STREQ(row.basecurrqual, "");
  cg_charge_rec unknown;
  EXPECT_EQ(CGCalculateCharge(7, 1, "", {'A', 1, ""}, "GBP", &unknown), 0);
  char name[4];
  // The name is not initialised, so the empty string shows that the function writes it even for a
  // type it does not know.
  EXPECT_EQ(CGChargeTypeName(7, name), 0);
  EXPECT_STREQ(name, "");
}

TEST(ChargeCalculation, RateQualifiersGiveTheChargeType) {
  scheme_company::Company company(scheme_tables(), "charges_qualifiers");
  // GBP and XYZ look alike; only the company's tables tell that the first is a currency and so an
  // amount. What is neither a keyword nor a known currency counts as free goods, and blanks are no
  // qualifier at all.
  const struct {
    const char* qualifier;
    int known, type;
  } cases[] = {{"PERCENTAGE", 1, cg_charge_type::percentage},
               {"TRANCURR", 1, cg_charge_type::amount},
               {"REPTCURR", 1, cg_charge_type::amount},
               {"GBP", 1, cg_charge_type::amount},
               {"XYZ", 1, cg_charge_type::free_goods},
               {"01A1", 1, cg_charge_type::free_goods},
               {"   ", 0, -1}};
  for (const auto& c : cases) {
    // Reset for each case, so the blank qualifier also shows that the type is left untouched when
    // the result is 0.
    int type = -1;
    EXPECT_EQ(CGRateQualifierType(c.qualifier, &type), c.known) << c.qualifier;
    EXPECT_EQ(type, c.type) << c.qualifier;
  }
}

// The line's quantity is 2, so SALESQTY-2 gives 0 free goods, and no row is stored for nothing.
TEST(ChargeCalculation, FreeGoodsNeedAQuantity) {
  scheme_company::Company company(
      scheme_tables({.rate_qualifier = "01FREE", .rate_value = "EA", .formula = "SALESQTY-2"}), "charges_free_goods");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 0);
  EXPECT_TRUE(calculation.rows().empty());
}

TEST(ChargeCalculation, FreeGoodsOfTheBaseQuantity) {
  scheme_company::Company company(
      scheme_tables({.rate_qualifier = "01FREE", .rate_value = "EA", .formula = "SALESQTY+1"}),
      "charges_free_quantity");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 1);
  const cgrepos_rec row = calculation.rows().at(0);
  EXPECT_STREQ(row.chg_type, "FOC");
  // The formula SALESQTY+1 turns the ordered 2 into 3.
  EXPECT_EQ(double{row.baseval}, 3);
  EXPECT_EQ(std::string(row.ratequal).substr(0, 6), "01FREE");
  EXPECT_EQ(std::string(row.rateval), "EA        ");
}

TEST(ChargeCalculation, AChargeWithoutAnExchangeRateIsNotStored) {
  scheme_company::Company company(scheme_tables(), "charges_no_rate");
  Calculation calculation;
  // The base is in the transaction currency USD; GBP has no rate from it.
  EXPECT_EQ(calculation.run(key_one, 0, "USD"), 0);
  EXPECT_TRUE(calculation.rows().empty());
  // The run was given year 2025, but the message names it with two digits.
  EXPECT_NE(log_text().find("No exchange rate into GBP for currency type 01, year 25, period 06"), std::string::npos)
      << log_text();
}

TEST(ChargeCalculation, AnUndefinedBaseMarksTheChargeInModeOne) {
  scheme_company::Company company(scheme_tables({.formula = "SALESQTY*PRODUCT"}), "charges_invalid");
  Calculation calculation;
  CGClearEntityList(calculation.entities);
  scheme_company::add_line(calculation.entities, {1, "01", "", 2, 10});
  // With an empty product the formula has no value. Mode 0 drops the charge, while mode 1 stores
  // it with zero amounts and INVALID_CHARGE as its base qualifier.
  EXPECT_EQ(calculation.run(key_one, 0), 0);
  EXPECT_EQ(calculation.run(key_one, 1), 1);
  const cgrepos_rec row = calculation.rows().at(0);
  EXPECT_STREQ(row.basequal, "INVALID_CHARGE");
  EXPECT_EQ(double{row.baseval}, 0);
  EXPECT_EQ(double{row.chg_value}, 0);
}

TEST(ChargeCalculation, FaultsOfTheSchemesAreReported) {
  // One fault a scheme; the other schemes go on.
  Tables tables = scheme_company::order_tables({});
  // Each F scheme breaks one link of the chain from rule to charge code, detail, rate and base. F2
  // starts a month after the run's date 01/06/25, and F7 names base B7 while only B9 has a row. S1
  // is whole.
  const std::vector<scheme_company::Scheme> schemes = {
      {.code = "F1", .rule_charge_code = "F1  0009"},
      {.code = "F2", .effective_date = "01/07/25"},
      {.code = "F3", .detail_charge_code = "F3  0009"},
      {.code = "F4", .rate_code = "R99", .rate_row = false},
      {.code = "F5", .rate_code = "R5", .rate_qualifier = ""},
      {.code = "F6", .base_id = ""},
      {.code = "F7", .base_id = "B7", .base_row_id = "B9"},
      {.code = "S1"},
  };
  for (const scheme_company::Scheme& scheme : schemes) scheme_company::add_scheme(tables, scheme);
  tables["cerate.m"];
  scheme_company::Company company(tables, "charges_faults");
  Calculation calculation;
  // The 1 comes from S1, the last scheme added, so none of the faults ended the calculation early.
  EXPECT_EQ(calculation.run(), 1);
  const std::string log = log_text();
  // F4 leaves two messages: the missing rate code, and then that no detail of its charge code gave
  // a charge.
  for (const char* message :
       {"Charge code F1  0009 does not exist", "Charge code F2  0001 is not in force until 01/07/25",
        "Charge code F3  0001 has no charge details", "Rate code R99 does not exist",
        "Charge code F4  0001: no charge detail gave a charge", "Rate code R5 has no rate qualifier",
        "Charge code F6  0001 detail 0001 has no base calculation", "Base calculation B7 does not exist"})
    EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
}

TEST(ChargeCalculation, ASchemeWithoutRulesIsReportedUnderTheDateFilter) {
  setenv("CGFILTER", "D", 1);
  Tables tables = scheme_tables();
  tables["cgchgsch.m"] += "row\nscheme_code \"S9\"\npriority \"02\"\ncharge_class \"DISC\"\nlevel \"L\"\n";
  // The group membership brings S9 into the scheme list. Without this row the calculation would
  // not meet S9 and would have nothing to report.
  tables["cggrpsch.m"] += "row\ngroup_name \"SPIL\"\nmember \"S9\"\nkind \"S\"\n";
  scheme_company::Company company(tables, "charges_no_rule");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 1);
  // The environment belongs to the whole process, so the filter is removed before later tests run.
  unsetenv("CGFILTER");
  EXPECT_NE(log_text().find("Charge scheme S9 has no rules"), std::string::npos) << log_text();
  EXPECT_EQ(log_text().find("Charge scheme S1 has no rules"), std::string::npos);
}

// The charge code takes effect on the very date of the run, which counts as in force. Without a
// base the charge is the rate, 12.5.
TEST(ChargeCalculation, AnAmountWithoutBaseAndAChargeCodeOfToday) {
  scheme_company::Company company(
      scheme_tables({.effective_date = "01/06/25", .base_id = "", .rate_qualifier = "TRANCURR", .rate_value = "12.5"}),
      "charges_amount");
  Calculation calculation;
  EXPECT_EQ(calculation.run(), 1);
  const cgrepos_rec row = calculation.rows().at(0);
  EXPECT_STREQ(row.chg_type, "AMT");
  EXPECT_EQ(double{row.chg_value}, 12.5);
  EXPECT_STREQ(row.rateval, "           12.500000");
  // The row stores the currency that TRANCURR stood for, not the keyword.
  EXPECT_STREQ(row.ratequal, "GBP");
  EXPECT_EQ(double{row.trancurrval}, 12.5);
}

TEST(ChargeCalculation, TheDebugPromptShowsTheParameters) {
  setenv("VORDACGDEBUG", "Y", 1);
  // F1 leaves without calculating; F2 shows the fifteen parameters one by
  // one, F3 writes them out, F9 writes them and calculates.
  scheme_company::Company company(scheme_tables(), "charges_debug");
  std::string keys = "<F1>\n<F2>\n";
  // One key for each parameter shown. If the number of parameters changes, this count must follow,
  // or the remaining keys reach the wrong prompt.
  for (int n = 0; n < 15; ++n) keys += "<F9>\n";
  company.script(keys + "<F3>\n<F9>\n");
  Calculation calculation;
  // The parameters and the closing line go to the error output, the prompts to the screen, so the
  // two are captured separately.
  testing::internal::CaptureStderr();
  // F1 gives 0 for a line that does charge, as the next run shows.
  EXPECT_EQ(calculation.run(), 0);
  EXPECT_EQ(calculation.run(), 1);
  const std::string written = testing::internal::GetCapturedStderr();
  unsetenv("VORDACGDEBUG");
  EXPECT_NE(written.find("\n**** CGChargeCalculation - Parameters *****\n\n"
                         "Option Name                                : op_order_entry\n"),
            std::string::npos);
  EXPECT_NE(written.find("Links on entity list                       : 2\n"), std::string::npos);
  EXPECT_NE(written.find("\n**** CGChargeCalculation - Finished *****\n"), std::string::npos);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("F1 Do nothing, F2 POP parameters, F3 Parameters to stderr"), std::string::npos);
  // The list is still empty at the second prompt, since the run left with F1 stored nothing.
  EXPECT_NE(screens.find("repository_list->nooflinks: 0"), std::string::npos) << screens;
  EXPECT_NE(screens.find("trancurr: GBP"), std::string::npos);
}
