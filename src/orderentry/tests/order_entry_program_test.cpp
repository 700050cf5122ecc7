// The program "order_entry" run from a keystroke script: its parameter, the
// refused credit-note numbers, a new number from the series and the
// admission of existing orders by mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "tools/test_rows.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/header_extension.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// The last order number is 000042, so a new order takes 000043. The order rows differ just in
// number and status, which lets a test pick a status by typing its number; 000099 is left out on
// purpose for the missing-order case. Tables with no rows are listed as well.
const char* const company_rows = R"(
system OPVATCODE "V20"
system OPLASTORD "000042"
system OPLASTINO "000010"
table cevat.m
row
  0 "V20"
  36 20.0
table oplist.m
table stmem.m
table stkhst.m
table opmem.m
table slcust.m
table ophead.m
row
  order_no "000007"
  status "5"
row
  order_no "000008"
  status "S"
row
  order_no "000009"
  status "8"
row
  order_no "000011"
  status "7"
row
  order_no "000012"
  status "C"
row
  order_no "000013"
  status "6"
)";

const std::string entry_program_rows = std::string(library_stock_settings) + company_rows;

// The argument is pasted into the command text after the program name, so an empty parameter has
// to be passed as a quoted pair, "\"\"", and not as an empty C++ string.
fixture::ProgramRun order_entry(const fixture::RunCompany& company, const std::string& argument,
                                const std::string& keys, const std::string& environment = "") {
  return fixture::run_suite(company.path(), "op:order_entry " + argument, keys, environment);
}

// Searches the whole capture of the run, so a match proves that the text appeared at some point,
// not that it was on the last screen.
bool order_entry_program_shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

}  // namespace

TEST(OrderEntryProgram, OnlyTheExactParametersAreAccepted) {
  const fixture::RunCompany company("system CO \"Heading Company Ltd\"\n" + entry_program_rows, "oe-parameter");
  // Each value breaks the match in another way: "s" has the wrong case, "SQ" starts with a valid
  // letter but is too long, and "X" is not a mode.
  for (const char* argument : {"s", "SQ", "X"}) {
    SCOPED_TRACE(argument);
    const fixture::ProgramRun run = order_entry(company, argument, "<ENTER>\n");
    // A bad parameter ends with status 2, while the start-up refusals further down end with 1.
    EXPECT_EQ(run.status, 2) << run.output << run.capture;
    EXPECT_TRUE(order_entry_program_shows(run, "The parameter of order entry must be empty, S, Q or P")) << run.capture;
  }
  // The same company accepts "Q", which shows that the refusals above came from the parameter and
  // not from the data.
  const fixture::ProgramRun run = order_entry(company, "Q", "<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_entry_program_shows(run, "Quotation number")) << run.capture;
  EXPECT_TRUE(order_entry_program_shows(run, "Heading Company Ltd")) << "the heading names the company\n"
                                                                     << run.capture;
}

TEST(OrderEntryProgram, CreditNotePrefixesAreRefusedBeforeAnyRead) {
  const fixture::RunCompany company(entry_program_rows, "oe-credit-prefix");
  // One run covers both prefixes: ENTER answers each refusal and the number prompt takes the next
  // entry, until F1 leaves. Neither number is in the order rows, so the prefix message has to come
  // ahead of the one for an order that does not exist.
  const fixture::ProgramRun run =
      order_entry(company, "\"\"", "CN123<F9>\n<ENTER>\nCR9<F9>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_entry_program_shows(run, "Order numbers beginning CN belong to credit notes")) << run.capture;
  EXPECT_TRUE(order_entry_program_shows(run, "Order numbers beginning CR belong to credit notes")) << run.capture;
}

TEST(OrderEntryProgram, F6TakesTheNextNumberOfTheSeries) {
  const fixture::RunCompany company(entry_program_rows, "oe-new-number");
  // The new order's works-order flag, then F1 on its main form.
  const fixture::ProgramRun run = order_entry(company, "\"\"", "<F6>\nN<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  // The setting is read back by the test after the program has ended, so the company must still be
  // in place. It has moved from 000042 to 000043 although F1 left the main form: the number is
  // used up even when the order is not completed.
  EXPECT_EQ(trimmed_right(SysKeyValue("OPLASTORD", "10")), "000043");
}

TEST(OrderEntryProgram, ExistingOrdersAdmittedByStatusAndMode) {
  // One admission attempt: the refusal decides both the keys typed and the text expected
  // afterwards.
  struct Case {
    const char* argument;
    const char* number;
    const char* features;
    const char* settings;
    const char* refusal;  // null: admitted
  };
  // Several cases form pairs that differ in one thing. Order 000009 (status 8) gets another
  // message once DA0282 is on, while 000011 (status 7) is admitted with the same feature; 000013
  // (status 6) is refused just when "OPAMENDORD" is "NO".
  const Case cases[] = {
      {"\"\"", "000008", "", "", "Standard order"},
      {"S", "000007", "", "", "The order is not a standard order"},
      {"\"\"", "000009", "", "", "The order cannot be amended"},
      {"\"\"", "000009", "DA0282", "", "The order has been invoiced and cannot be amended"},
      {"\"\"", "000011", "DA0282", "", nullptr},
      {"\"\"", "000012", "", "", "The order cannot be amended"},  // consolidated
      {"\"\"", "000013", "", "system OPAMENDORD \"NO\"\n", "Despatch note sent"},
      {"\"\"", "000013", "", "", nullptr},
      {"P", "000007", "", "", "The order is not awaiting pick confirmation"},
      {"P", "000099", "", "", "There is no such order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.number + " " + c.features);
    const fixture::RunCompany company(entry_program_rows + c.settings, "oe-admission",
                                      std::vector<std::string>{c.features});
    // An admitted order without a works-order flag is asked for it, then
    // its main form is left with F1.
    const std::string keys =
        std::string(c.number) + "<F9>\n" + (c.refusal ? "<ENTER>\n" : "N<F9>\n<F1>\n") + "<F1>\n";
    const fixture::ProgramRun run = order_entry(company, c.argument, keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    if (c.refusal) {
      EXPECT_TRUE(order_entry_program_shows(run, c.refusal)) << run.capture;
    } else {
      // The absence of a refusal would not prove admission, so the test looks for the main form's
      // own trace in the capture.
      EXPECT_TRUE(order_entry_program_shows(run, "GET order_header_main")) << run.capture;  // the main form was reached
    }
  }
}

TEST(OrderEntryProgram, AnOrderInAPlanBeingPlannedIsNotAmended) {
  // Order 000007 planned as a whole in batch 00000001, which is being planned.
  const std::string planned = std::string(R"(table ophdrpc.m
table ophdtp.m
table opdttp.m
table optrnsd.m
row
  0 "000007        "
  16 "0"
  18 "00000001LOAD0001001"
table tpexpb.m
row
  0 "00000001"
  101 "1"
)");
  // Both passes use the same planned order and differ in "OPTPLNLOCK" alone: without it the order
  // is refused, with "YES" it opens.
  for (const bool lock_off : {false, true}) {
    SCOPED_TRACE(lock_off ? "OPTPLNLOCK YES" : "no OPTPLNLOCK");
    const fixture::RunCompany company(entry_program_rows + planned + (lock_off ? "system OPTPLNLOCK \"YES\"\n" : ""),
                                      "oe-transport-plan", std::vector<std::string>{"DA0746", "DA0820"});
    // The planning level is set on the stored order, so this has to follow the creation of the
    // company and precede the run.
    fixture::set_planning_level("000007", '0', '1');
    const fixture::ProgramRun run =
        order_entry(company, "\"\"", lock_off ? "000007<F9>\nN<F9>\n<F1>\n<F1>\n" : "000007<F9>\n<ENTER>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    // Both texts are checked in both passes, so a run that shows the refusal and still opens the
    // main form fails.
    EXPECT_EQ(order_entry_program_shows(run, "Order 000007 is being planned for transport"), !lock_off) << run.capture;
    EXPECT_EQ(order_entry_program_shows(run, "GET order_header_main"), lock_off) << run.capture;
  }
}

// Each block has its own company, which is gone before the next one is set up, so no setting
// carries over.
TEST(OrderEntryProgram, StartUpRefusals) {
  // Product conversions need multiple units of sale.
  {
    const fixture::RunCompany company(entry_program_rows + "system OPMULTUNIT \"SELL\"\n"
                                                                  "system STPRODCONV \"YES\"\n",
                                      "oe-prodconv");
    const fixture::ProgramRun run = order_entry(company, "\"\"", "<ENTER>\n");
    EXPECT_EQ(run.status, 1) << run.output << run.capture;
    EXPECT_TRUE(order_entry_program_shows(run, "need multiple units of sale (\"OPMULTUNIT\")")) << run.capture;
  }
  // A last invoice number wider than a document number holds.
  {
    // "1234567" has seven characters, one more than the limit of six. The message is looked for in
    // the program's output, not in the screen capture as in the block above.
    const fixture::RunCompany company(
        entry_program_rows + "system OPLASTCRN \"000001\"\nsystem OPLASTINV \"1234567\"\n", "oe-last-invoice");
    const fixture::ProgramRun run = order_entry(company, "\"\"", "<F1>\n");
    EXPECT_EQ(run.status, 1) << run.output << run.capture;
    EXPECT_NE(run.output.find("The last invoice number (OPLASTINV) is longer than 6 characters"), std::string::npos)
        << run.output << run.capture;
  }
  // The price-list table held by another process.
  {
    const fixture::RunCompany company(entry_program_rows, "oe-held");
    fixture::TableHeldElsewhere held(company.file("op/oplist.m"));
    // Without the hold the program would start normally and the checks below would say nothing
    // about a table in use, so the test stops here if it was not obtained.
    ASSERT_TRUE(held.held());
    const fixture::ProgramRun run = order_entry(company, "\"\"", "<F1>\n");
    // The table is released as soon as the run is over, before the checks and before the company
    // is cleared away.
    held.let_go();
    EXPECT_EQ(run.status, 1) << run.output << run.capture;
    EXPECT_NE(run.output.find("Table oplist.m is in use by another process"), std::string::npos) << run.output;
  }
}
