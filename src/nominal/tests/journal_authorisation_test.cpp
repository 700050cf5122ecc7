// Authorising held journals: who may, the checks that refuse, and the stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/journals/journal_authorisation.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/intercompany/target_company.h"
#include "src/tables/nominal/journal_layout.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const authorise_company = R"(
system NLBASECURR "GBP"
system NLYEAR "25"
system NLPERIOD "05"
system NLCODESTR "2-4-2"
system PR_INSTAL "NO"
system IE_INSTAL "NO"
system NLDISPACT "NONE"
system NLVATLINES "NO"
table nlmast.m
table nlcode.m
table nljrnauth.m
table nljrn.m
table nluact.m
row
 user "ANY"
 manager "ANY"
 name "Any Amount"
 allow_authorise "y"
 authorise_limit -1.0
row
 user "NOTHING"
 manager "ANY"
 allow_authorise "y"
 authorise_limit 0.0
row
 user "CLERK"
 manager "ANY"
 allow_authorise "y"
 authorise_limit 100.0
)";

struct authorise_page_spec {
  const char* key;
  const char* authoriser;
  double debit, credit;
  int lines;
  const char* code = "DELETE";  // of every line
  bool error_on_first = false;
  const char* currency = "";  // of every line, of type "01"
};

void authorise_write(const authorise_page_spec& spec) {
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::snprintf(page.key, sizeof page.key, "%s", spec.key);
  page.hold_indicator[0] = 'H';
  std::memcpy(reinterpret_cast<char*>(&page) + 72, &spec.debit, sizeof spec.debit);
  std::memcpy(reinterpret_cast<char*>(&page) + 80, &spec.credit, sizeof spec.credit);
  std::snprintf(page.journal_date, sizeof page.journal_date, "%s", Getsysdate());
  for (int slot = 1; slot <= spec.lines; ++slot) {
    std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%s", spec.code);
    std::snprintf(page.line_currency[slot], sizeof page.line_currency[slot], "%s", spec.currency);
    if (*spec.currency) std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "01");
  }
  char count[16];
  std::snprintf(count, sizeof count, "%4d", spec.lines % 100);
  std::memcpy(page.header_71 + 17, count, 4);
  std::snprintf(ext.authoriser, sizeof ext.authoriser, "%s", spec.authoriser);
  if (spec.error_on_first) ext.error_flag[1][0] = 'E';
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  ASSERT_GE(nljrn_AWritex(FileHandle(nljrn_file, 2), &page, &ext), 0);
}

nljrn_ext_rec authorise_read(const char* key, nljrn_rec* page) {
  nljrn_ext_rec ext{};
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  EXPECT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), text, 0, page, &ext), 0);
  return ext;
}

TEST(JournalAuthorisation, RefusalsAndTheStampOfAnAuthorisedJournal) {
  fixture::RunCompany company(authorise_company, "journal_authorise", std::vector<std::string>{"DA0594"});
  authorise_write({"000000001     ", "CLERK", 500, 500, 2});
  authorise_write({"000000002     ", "", 10, 10, 1});
  authorise_write({"000000003     ", "CLERK", 0, 0, 1});
  authorise_write({"000000004     ", "CLERK", 10, 20, 1});
  authorise_write({"000000005     ", "CLERK", 10, 10, 1});
  authorise_write({"000000005 /001", "", 0, 0, 1, "DELETE", true});  // an error on the second row
  authorise_write({"000000006     ", "CLERK", 10, 10, 1, "99-9999-99"});
  nl_coding context{};
  {
    const TableHandle sysdir(nl_target_sysdir_open(0));
    nl_open_codes(sysdir.handle(), &context, 1);
  }
  struct {
    const char* user;
    const char* journal;
    int result;
  } cases[] = {{"ANY", "000000002", 2},       // no authoriser
               {"NOTHING", "000000001", 3},  // a limit of 0 refuses any value
               {"CLERK", "000000001", 3},    // above the clerk's own limit
               {"ANY", "000000003", 24},     // no value
               {"ANY", "000000004", 4},      // not balanced
               {"ANY", "000000005", 5},      // a line in error on the second row
               {"ANY", "000000006", 6},      // a code that fails validation
               {"ANY", "000000009", 1}};     // no such journal
  for (const auto& c : cases) EXPECT_EQ(nl_authorise_journal(c.user, c.journal, &context), c.result) << c.journal;
  nljrn_rec page{};
  authorise_read("000000004     ", &page);
  EXPECT_EQ(page.hold_indicator[0], 'H');  // a refusal leaves the journal as it was

  EXPECT_EQ(nl_journal_awaiting_authorisation("000000001"), -1);
  // The clerk's manager may authorise what the clerk must; the "DELETE" lines are not checked.
  EXPECT_EQ(nl_authorise_journal("ANY", "000000001", &context), 0);
  const nljrn_ext_rec ext = authorise_read("000000001     ", &page);
  EXPECT_EQ(page.hold_indicator[0], ' ');
  EXPECT_EQ(trimmed_right(ext.authorised_by), "ANY");
  EXPECT_EQ(trimmed_right(ext.authorised_name), "Any Amount");
  EXPECT_EQ(trimmed_right(ext.auth_date), trimmed_right(Getsysdate()));
  EXPECT_EQ(nl_journal_awaiting_authorisation("000000001"), 0);
  EXPECT_EQ(nl_authorise_journal("ANY", "000000001", &context), 2);
  nl_close_codes(&context);
  EXPECT_STREQ(nl_authorise_reason_text(4), "Its debits and credits differ");
  EXPECT_STREQ(nl_authorise_reason_text(77), "Error 77");
}

// Codes of cost centre 10 (two characters) with accounts of two segments;
// one code, 10-4000-20, on file.
std::string authorise_centres() {
  std::string text = std::string(authorise_company) +
                     "system NLCCSTR \"2\"\nsystem NLACSTR \"4-2\"\nsystem NLAUTO \"NO\"\ntable nlcost.m\nrow\n code \"10\"\n"
                     "table nlacc.m\nrow\n code \"4000-20\"\n";
  text.replace(text.find("table nlmast.m\n"), 15, "table nlmast.m\nrow\n code \"10-4000-20\"\n");
  return text;
}

nl_coding authorise_open_codes() {
  nl_coding context{};
  const TableHandle sysdir(nl_target_sysdir_open(0));
  nl_open_codes(sysdir.handle(), &context, 1);
  return context;
}

// The journal's line checks validate a line's code before its cost centre
// and currency; the single-line check validates it last. Every currency
// given needs its rate from the base currency, the base currency too: a
// company without its base currency's row refuses it.
TEST(JournalAuthorisation, TheOrderOfTheLineChecksAndTheRateOfEveryCurrency) {
  for (const bool rates : {false, true}) {
    SCOPED_TRACE(rates ? "with the base currency's rates" : "without currency rows");
    fixture::RunCompany company(authorise_centres() + (rates ? std::string(ledger_currency) : ""),
                                rates ? "journal_line_order_rates" : "journal_line_order");
    authorise_write({"000000001     ", "ANY", 10, 10, 1, "10-4000-20", false, "GBP"});
    authorise_write({"000000002     ", "ANY", 10, 10, 1, "20-4000-20"});  // no cost centre, no code
    authorise_write({"000000003     ", "ANY", 10, 10, 1, "10-9999-99", false, "GBP"});  // no code
    nl_coding context = authorise_open_codes();
    struct {
      const char* journal;
      int lines, line;
    } cases[] = {{"000000001", rates ? 0 : 12, rates ? 0 : 12},
                 {"000000002", 6, 11},
                 {"000000003", 6, rates ? 6 : 12}};
    for (const auto& c : cases) {
      EXPECT_EQ(nl_check_journal_lines(c.journal, &context, 'A'), c.lines) << c.journal;
      EXPECT_EQ(nl_check_journal_line(c.journal, &context, 1), c.line) << c.journal;
    }
    nl_close_codes(&context);
  }
}

// A cost-centre table that is there but cannot be opened is not taken for a
// missing cost centre: the run ends naming it.
TEST(JournalAuthorisationDeathTest, ACostCentreTableThatCannotBeOpenedIsNotAMissingCentre) {
  fixture::RunCompany company(authorise_centres(), "journal_line_centres_unread");
  authorise_write({"000000001     ", "ANY", 10, 10, 1, "10-4000-20"});
  ASSERT_TRUE(fixture::damage_table(company.file("nl/nlcost.m")));
  nl_coding context = authorise_open_codes();
  // No result of the check is 1: the run ended.
  EXPECT_EXIT(std::exit(nl_check_journal_line("000000001", &context, 1)), testing::ExitedWithCode(1), "");
}

TEST(JournalAuthorisation, WhoMayAuthoriseForARequiredAuthoriser) {
  fixture::RunCompany company(std::string(authorise_company) + "row\n user \"LOOPA\"\n manager \"LOOPB\"\n"
                                                               " authorise_limit -1.0\nrow\n user \"LOOPB\"\n"
                                                               " manager \"LOOPA\"\n authorise_limit -1.0\n",
                              "journal_may_authorise");
  EXPECT_EQ(nl_may_authorise("CLERK", "CLERK", 100), -1);
  EXPECT_EQ(nl_may_authorise("CLERK", "CLERK", 100.5), 0);
  EXPECT_EQ(nl_may_authorise("ANY", "CLERK", 1000), -1);      // up the chain
  EXPECT_EQ(nl_may_authorise("CLERK", "ANY", 1), 0);          // not down it
  EXPECT_EQ(nl_may_authorise("CLERK", "GONE", 1), -1);        // a required authoriser without a row
  EXPECT_EQ(nl_may_authorise("NOBODY", "CLERK", 1), 0);
  EXPECT_EQ(nl_may_authorise("CLERK", "LOOPA", 1), 0);        // a chain that loops ends refused
}

// An unattended run asks no one about an open dispute: with "WARN" as with
// "PREVENT" the journal is refused, stays held, and the log says why.
TEST(JournalAuthorisation, AnUnattendedRunLogsTheDisputeItRefuses) {
  for (const char* action : {"WARN", "PREVENT"}) {
    SCOPED_TRACE(action);
    std::string text = authorise_company;
    text.replace(text.find("NLDISPACT \"NONE\""), 16, std::string("NLDISPACT \"") + action + "\"");
    text += "table cegtext.m\nrow\n text_key \"NL001 000000001 " + std::string(30, ' ') +
            "\"\n dispute_date \"01/05/25\"\n";
    fixture::RunCompany company(text, "journal_authorise_disputed", std::vector<std::string>{"DA0594", "DA0583"});
    authorise_write({"000000001     ", "CLERK", 10, 10, 1});
    nl_coding context{};
    {
      const TableHandle sysdir(nl_target_sysdir_open(0));
      nl_open_codes(sysdir.handle(), &context, 1);
    }
    EXPECT_EQ(nl_authorise_journal("ANY", "000000001", &context), 21);
    nl_close_codes(&context);
    nljrn_rec page{};
    authorise_read("000000001     ", &page);
    EXPECT_EQ(page.hold_indicator[0], 'H');
    EXPECT_NE(fixture::system_log_text().find("Journal 000000001 cannot be authorised: " +
                                              std::string(nl_authorise_reason_text(21))),
              std::string::npos)
        << fixture::system_log_text();
  }
}

}  // namespace
