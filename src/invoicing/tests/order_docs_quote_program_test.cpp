// The quotation run end to end: the real suite program with a keystroke
// script on a company made for the test, its spool and the rewritten
// quotations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/invoicing/tests/order_docs_runs.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// 0000200 is a quotation of kind Q with a value discount of -50.00;
// 0000201 is of kind P, 0000202 an order, not a quotation.
constexpr const char* quote_company = R"(
system TESTCOMPANY "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system RB_INSTAL "NO"
system OPPARTREL "NO"
system OPDISCVAT "V20"
table ophead.m
row
order_no "0000200"
customer "C1"
customer_inv "C1"
status "Q"
517 "Q"
232 "01/03/21"
272 "31/03/21"
374 -50.0
row
order_no "0000201"
customer "C1"
status "Q"
517 "P"
232 "01/03/21"
row
order_no "0000202"
customer "C1"
status "5"
517 "Q"
232 "01/03/21"
table opdet.m
row
order_no "0000200"
lineno "  10"
16 "P"
warehouse "W1"
product "WIDGET"
description2 "Blue widget"
unit "EA"
qty_ordered 2.0
list_price 50.0
net_price 50.0
value 100.0
700 "V20"
467 1.0
507 9.0
531 50.0
539 50.0
row
order_no "0000201"
lineno "  10"
16 "S"
product "PQUOTE"
description2 "Kind P line"
unit "EA"
qty_ordered 1.0
net_price 7.0
value 7.0
table slcust.m
row
customer "C1"
name "First Customer"
table opserv.m
table ophtxt.m
table opxtxt.m
table opcustin.m
table stfdesc.m
table ceean.m
table cevat.m
row
  0 "V20"
  36 20.0
table cevatmat.m
)";

// Builds the keystroke script for the selection screen: ten ENTERs, the two date entries, six more
// ENTERs, then the kind with F9 on the same line. The dates argument must bring its own line ends,
// one per entry. A caller that expects a refusal appends further keys to leave the program.
std::string quote_keys(const std::string& dates, const std::string& kind) {
  std::string keys;
  for (int n = 0; n < 10; ++n) keys += "<ENTER>\n";
  keys += dates;
  for (int n = 0; n < 6; ++n) keys += "<ENTER>\n";
  return keys + kind + "<F9>\n";
}

}  // namespace

// The three orders separate the two conditions of the selection. 0000201 has status Q but kind P,
// and 0000202 has kind Q but status 5, so only 0000200 meets both and the printed count is 1.
TEST(QuoteProgram, KindQPrintsItsQuotationsWithTheValueDiscount) {
  const fixture::RunCompany company(std::string(ledger_currency) + quote_company, "quote_q");
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "Q"));
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  EXPECT_TRUE(order_docs_test::shows(spool, "QUOTATION")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "0000200")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "31/03/21")) << "valid until\n" << spool;
  EXPECT_FALSE(order_docs_test::shows(spool, "0000201")) << spool;
  EXPECT_FALSE(order_docs_test::shows(spool, "0000202")) << spool;
  // The row holds 2.0 as ordered and 9.0 in column 507, with a factor of 1.0 in column 467. The
  // printed quantity must be the first of the two.
  EXPECT_TRUE(order_docs_test::shows(spool, "2.00")) << "conversion factor 1: the ordered quantity\n" << spool;
  EXPECT_FALSE(order_docs_test::shows(spool, "9.00")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "-50.00")) << "the value discount as stored\n" << spool;
  // The line is 2 x 50.00 = 100.00, and the stored discount of -50.00 leaves 50.00.
  EXPECT_TRUE(order_docs_test::shows(spool, "Nett value:           50.00")) << spool;
  // Gross 100.00 less the discount and its VAT at the "OPDISCVAT" rate.
  EXPECT_TRUE(order_docs_test::shows(spool, "VAT:           -10.00")) << spool;
  // V20 is 20 percent, so the discount carries -50.00 x 0.20 = -10.00, and 50.00 - 10.00 gives
  // 40.00.
  EXPECT_TRUE(order_docs_test::shows(spool, "Gross value:            40.00")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "Quotations printed:          1")) << spool;
  EXPECT_TRUE(order_docs_test::shows(run.capture, "Total quotations spooled")) << run.capture;

  // Kind P takes only the other quotation, on the second set of forms.
  const fixture::ProgramRun kind_p = order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "P"), "2");
  ASSERT_EQ(kind_p.status, 0) << kind_p.output << kind_p.capture;
  // PQUOTE stands only on the line of 0000201, which the kind Q run did not print, so finding it
  // shows that this second run on the same company printed that quotation.
  EXPECT_TRUE(order_docs_test::shows(order_docs_test::spools(company.path()), "PQUOTE"));
}

// Runs the program twice on one company, first with dates one day out of order and then with a
// kind that is neither Q nor P. Both refusals are messages on the screen, looked for in the
// capture, and the program still ends with status 0.
TEST(QuoteProgram, DateRangeAndKindAreChecked) {
  const fixture::RunCompany company(std::string(ledger_currency) + quote_company, "quote_checks");
  const fixture::ProgramRun dates =
      order_docs_test::run_program(company, "op:spool_quotations", quote_keys("02/03/21\n01/03/21\n", "Q") + "<ENTER>\n<F1>\n");
  ASSERT_EQ(dates.status, 0) << dates.output << dates.capture;
  EXPECT_TRUE(order_docs_test::shows(dates.capture, "The first date is after the last")) << dates.capture;
  const fixture::ProgramRun kind = order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "X") + "<ENTER>\n<F1>\n", "2");
  ASSERT_EQ(kind.status, 0) << kind.output << kind.capture;
  EXPECT_TRUE(order_docs_test::shows(kind.capture, "The kind must be Q (quotations) or P")) << kind.capture;
  // Looks at the spool directory after both runs, so it covers either refusal. The directory may
  // be absent or empty, and exists is asked first because is_empty throws on a path that is not
  // there.
  EXPECT_FALSE(std::filesystem::exists(company.path() + "/spool") &&
               !std::filesystem::is_empty(company.path() + "/spool"))
      << "nothing printed";
}

// With legal paper on, a quotation that has no legal-paper row is printed
// like any other: there is no row to rewrite, and that is no failure.
TEST(QuoteProgram, AQuotationWithoutLegalPaperRowIsPrinted) {
  std::string text = quote_company;
  const std::string none = "system LEGALPAPER \"NONE\"";
  // If the LEGALPAPER line were no longer in quote_company, find would give npos and replace would
  // throw, so the test cannot quietly run with legal paper off.
  text.replace(text.find(none), none.size(), "system LEGALPAPER \"INVOICE\"");
  // The two tables exist but have no rows, which is the situation under test. Appending works
  // because quote_company ends with a line end.
  text += "table opheadl.m\ntable opdetl.m\n";
  const fixture::RunCompany company(std::string(ledger_currency) + text, "quote_no_lp");
  const fixture::ProgramRun run =
      order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "Q"));
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  EXPECT_TRUE(order_docs_test::shows(spool, "0000200")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "Quotations printed:          1")) << spool;
}

// The VAT numbers of the header come from the statement account, unless
// distribution units (DA0743) are on: then from the invoice account.
TEST(QuoteProgram, VatNumbersOfTheStatementAccountOnlyWithoutDistributionUnits) {
  std::string text = quote_company;
  // Inserts after the first occurrence of the given text, which must be present. The insertion
  // point lies before that line's own line end, so the rows begin with a line end and do not
  // finish with one.
  auto add_after = [&text](const std::string& at, const std::string& rows) {
    text.insert(text.find(at) + at.size(), rows);
  };
  add_after("customer_inv \"C1\"", "\ncustomer_stat \"C2\"");
  // Completes the C1 row and then opens a second row for C2. The two accounts have different
  // numbers in both columns, so the spool shows which one was read.
  add_after("name \"First Customer\"", "\n691 \"REG-INVOICE\"\n708 \"EX-INVOICE\"\nrow\ncustomer \"C2\"\n"
                                       "name \"Statement Customer\"\n691 \"REG-STATEMNT\"\n708 \"EX-STATEMENT\"");
  text += "table stunitd.m\ntable stunitc.m\n";
  struct {
    std::vector<std::string> switches;
    const char* shown;
    const char* not_shown;
  } const cases[] = {
      {{}, "REG-STATEMNT", "REG-INVOICE"},
      {{"DA0743"}, "REG-INVOICE", "REG-STATEMNT"},
  };
  for (const auto& c : cases) {
    const std::string tag = "quote_vat_numbers" + std::to_string(c.switches.size());
    const fixture::RunCompany company(std::string(ledger_currency) + text, tag, c.switches);
    const fixture::ProgramRun run =
        order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "Q"));
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::string spool = order_docs_test::spools(company.path());
    EXPECT_TRUE(order_docs_test::shows(spool, c.shown)) << c.switches.size() << "\n" << spool;
    // The other account's number must be absent as well, otherwise a header showing both would
    // pass.
    EXPECT_FALSE(order_docs_test::shows(spool, c.not_shown)) << c.switches.size() << "\n" << spool;
  }
}

// "OPVATROUND" given (even "0") rounds the values of a quotation in the
// local currency to its decimals; without it they keep "LOCALDEC".
TEST(QuoteProgram, TheVatRoundingDecimalsAreThoseOfTheKeyWhenItIsGiven) {
  std::string text = quote_company;
  const std::string price = "net_price 50.0";
  text.replace(text.find(price), price.size(), "net_price 50.2");
  // The line is 2 x 50.2 = 100.40. No decimals make that 100.00, while one decimal keeps 100.40,
  // so the last case shows that the key's value counts and not just its presence. The row's stored
  // value stays 100.0, so 100.40 can only come from the price.
  struct {
    const char* key;
    const char* shown;
  } const cases[] = {{"", "100.40"}, {"system OPVATROUND \"0\"\n", "100.00"}, {"system OPVATROUND \"1\"\n", "100.40"}};
  int n = 0;
  for (const auto& c : cases) {
    const fixture::RunCompany company(std::string(ledger_currency) + c.key + text, "quote_vat_round" + std::to_string(n++));
    const fixture::ProgramRun run =
        order_docs_test::run_program(company, "op:spool_quotations", quote_keys("<ENTER>\n<ENTER>\n", "Q"));
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::string spool = order_docs_test::spools(company.path());
    const std::size_t line = spool.find("Blue widget");
    ASSERT_NE(line, std::string::npos) << spool;
    // Only the text from the description to the end of its line is searched, so an equal amount
    // among the totals cannot satisfy the check.
    const std::string detail = spool.substr(line, spool.find('\n', line) - line);
    EXPECT_NE(detail.find(c.shown), std::string::npos) << c.key << "\n" << detail;
  }
}
