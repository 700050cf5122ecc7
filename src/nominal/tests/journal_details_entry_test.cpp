// The inter-company details of a journal: the end day of its period, the
// checks of its route, and the dialogue on form "ie_details".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/tests/calendar_fixture.h"
#include "src/nominal/intercompany/journal_defaults_entry.h"
#include "src/nominal/intercompany/journal_details_entry.h"
#include "src/nominal/intercompany/journal_details_rules.h"
#include "tools/run_company.h"

namespace {

// Exercises the checks and the two forms behind a journal's inter-company details and defaults.
// The rule tests fill page and extension records by hand and call the checks directly; the
// dialogue tests hand the fixture a script of keys, which successive calls use up in order. This
// function builds the company of the details tests: monthly periods from 2024 to 2026, a current
// period of 05 in 2025 unless told otherwise, and companies chosen to pass or fail a route. The
// defaults tests bring smaller companies of their own. Results are judged by the records and by
// the text logged or shown.
std::string details_entry_company(const char* year = "2025", const char* period = "05") {
  return std::string("system NLYEAR \"") + year + "\"\nsystem NLPERIOD \"" + period + "\"\n" +
         monthly_calendar_fixture(2024, 2026) + R"(
system IEFILESDD "ie/"
system IE_INSTAL "YES"
system NLSWINDOW ""
system NLTWINDOW ""
table iecodetx1.m
table iectcsx1.m
table iectccx1.m
table iectctsn.m
table iectcc.m
table iectcs.m
row
 pair_key "A01B01"
 mapping_co "B01"
 account_map "AM1"
 period_map "P1"
table iecodet.m
row
 company_code "A01"
 wd_co "DEMO"
 account_type "ACA"
row
 company_code "B01"
 wd_co "OTHER"
 account_type "ACB"
row
 company_code "X01"
 wd_co "OTHER"
row
 company_code "PSB"
 pseudo_co_ind "Y"
)";
}

// Adds what the tables cannot hold. The section ABC makes that the one short name on file, and the
// name DEMO ties the run to company A01, whose wd_co is the same. It needs the company's
// directory, so it is called once the fixture exists.
void details_entry_settings(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("ce"));
  std::ofstream(company.file("ce/trans.ini")) << "[ABC]\nDESCRIPTION=\"Charges\"\n";
  std::snprintf(Get_wdname(), 16, "DEMO");
}

TEST(JournalDetails, TheEndDayOfAJournalsPeriod) {
  fixture::RunCompany company(details_entry_company(), "ie_end_day");
  struct {
    char indicator;
    const char* period;
    // With period 05 current, a blank period means the current one and gives 31/05/25, while 06
    // lies ahead and gives 0. Indicator 'O' yields a date even for 07, because the period passed
    // plays no part there.
    const char* last_day;  // "" for 0
  } cases[] = {
      {' ', "03", "31/03/25"}, {' ', "", "31/05/25"}, {'B', "04", "30/04/25"},
      {' ', "06", ""},  // after the current period
      {'O', "07", "31/12/24"},  // opening balances: the period before the year's first
  };
  for (const auto& c : cases) {
    const long expected = *c.last_day ? datchk(c.last_day) : 0;
    EXPECT_EQ(ie_period_end_day(c.indicator, c.period), expected) << c.indicator << c.period;
  }
}

TEST(JournalDetails, TheChecksOfARouteInABatchRun) {
  // The phantom indicator and phantom company travel in approval_ind and approver of the extension
  // record, whose names do not suggest it.
  struct Case {
    const char *name, *target, *source, *clearing, *phantom_ind, *phantom, *short_name;
    char indicator;
    const char* logged;  // "" when valid
  };
  const Case cases[] = {
      {"valid", "B01", "A01", "", "N", "", "ABC", ' ', ""},
      {"default source", "B01", "", "", "N", "", "ABC", ' ', ""},
      {"opening balances", "B01", "A01", "", "N", "", "ABC", 'O', "opening-balance journal cannot have a target"},
      {"unknown target", "Z99", "A01", "", "N", "", "ABC", ' ', "Company Z99 is not an inter-company company"},
      {"pseudo target", "PSB", "A01", "", "N", "", "ABC", ' ', "Company PSB is a pseudo company"},
      {"source elsewhere", "B01", "X01", "", "N", "", "ABC", ' ', "Source company X01 does not belong"},
      {"unknown short name", "B01", "A01", "", "N", "", "QQQ", ' ', "short name QQQ is not in the transfer"},
      {"lower-case phantom", "B01", "A01", "X01", "y", "", "ABC", ' ', "cannot go through clearing company X01"},
      {"phantom without target", "", "A01", "", "Y", "", "ABC", ' ', "A phantom route needs a target"},
      {"no mapping", "X01", "A01", "", "N", "", "ABC", ' ', "No mapping is set up from company A01 to X01"},
  };
  fixture::RunCompany company(details_entry_company(), "ie_details_checks");
  details_entry_settings(company);
  const ScopedApp app("nl", "journal_entry");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows over all the cases. Remembering its length lets each case search its own text,
    // so a message from an earlier case cannot satisfy a later one.
    const std::size_t logged_before = fixture::run_log_text().size();
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    page.journal_code[0] = c.indicator;
    // 'S' marks a source journal, which is why a valid route takes its account type from the
    // target: ACB of B01 and not ACA of A01.
    ext.ie_status[0] = 'S';
    std::snprintf(ext.orig_target_co, sizeof ext.orig_target_co, "%s", c.target);
    std::snprintf(ext.orig_source_co, sizeof ext.orig_source_co, "%s", c.source);
    std::snprintf(ext.iec_co, sizeof ext.iec_co, "%s", c.clearing);
    std::snprintf(ext.approval_ind, sizeof ext.approval_ind, "%s", c.phantom_ind);
    std::snprintf(ext.approver, sizeof ext.approver, "%s", c.phantom);
    std::snprintf(ext.short_name, sizeof ext.short_name, "%s", c.short_name);
    const int valid = ie_details_validate(&page, &ext, 1);
    const std::string log = fixture::run_log_text().substr(logged_before);
    EXPECT_EQ(valid, *c.logged ? 0 : 1) << log;
    // A refused route is judged by its message alone; the fields filled in below are promised for
    // valid routes.
    if (*c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      continue;
    }
    // The second case leaves the source blank and still ends with A01, the company whose wd_co
    // matches the current DEMO. X01 belongs to OTHER and is refused as a source.
    EXPECT_STREQ(ext.orig_source_co, "A01");  // given, or the current company's
    // The mapping is found by source and target joined, here "A01B01". X01 is a known company, but
    // no row "A01X01" exists, so the last case fails on the mapping and not on the company.
    EXPECT_STREQ(ext.mapping_co, "B01");
    EXPECT_STREQ(ext.account_map, "AM1");
    EXPECT_STREQ(ext.account_type, "ACB");  // the target's, for a source journal
  }
}

TEST(JournalDetails, TheDialogueHandsBackOnlyAcceptedDetails) {
  fixture::RunCompany company(details_entry_company(), "ie_details_entry", std::vector<std::string>{},
                              // an unknown short name keeps the cursor on it; then F1
                              "B01\nA01\n<ENTER>\nQQQ<F9>\n<ENTER>\n<CLEAR>ABC<F9>\nZ99<F1>\n");
  details_entry_settings(company);
  const ScopedApp app("nl", "journal_entry");
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::snprintf(page.description, sizeof page.description, "Monthly recharge");
  // This call uses the keys up to the second <F9>: QQQ is refused, <ENTER> answers the message,
  // and ABC replaces it on the form that stayed open.
  ASSERT_EQ(ie_details_entry("", "000000005 ", &page, &ext), 1) << company.capture();
  EXPECT_STREQ(ext.ie_status, "S");
  EXPECT_STREQ(ext.orig_target_co, "B01");
  EXPECT_STREQ(ext.original_journal, "000000005 ");
  // The route is added within 20 characters: the text is cut to its first 12, "Monthly rech", and
  // " B01 A01" takes the other 8.
  EXPECT_STREQ(page.description, "Monthly rech B01 A01");
  EXPECT_NE(company.capture().find("QQQ"), std::string::npos) << company.capture();

  const nljrn_ext_rec before = ext;
  // The rest of the script, Z99 and <F1>, belongs to this call. Leaving with <F1> returns 0, and
  // the typed target must not reach the caller's record.
  EXPECT_EQ(ie_details_entry("", "000000005 ", &page, &ext), 0) << company.capture();
  EXPECT_STREQ(ext.orig_target_co, before.orig_target_co);
}

// The clerk may authorise up to 100 and answers to the chief, whose limit of -1.0 sets no upper
// bound and who is his own manager, so the chain ends with him.
const char* const defaults_users = R"(
system IE_INSTAL "NO"
system PR_INSTAL "NO"
table nluact.m
row
 user "CLERK"
 manager "CHIEF"
 name "The clerk"
 allow_authorise "y"
 authorise_limit 100.0
row
 user "CHIEF"
 manager "CHIEF"
 name "The chief"
 allow_authorise "y"
 authorise_limit -1.0
)";

// Puts the same total in the debit and the credit, at bytes 72 and 80, so the page balances and
// its value is the total. The tests use 500, above the clerk's 100.
nljrn_rec defaults_page(double total) {
  nljrn_rec page{};
  std::memcpy(reinterpret_cast<char*>(&page) + 72, &total, sizeof total);
  std::memcpy(reinterpret_cast<char*>(&page) + 80, &total, sizeof total);
  return page;
}

TEST(JournalDefaults, TheAuthoriserIsProposedAndMustBeAbleToAuthorise) {
  // The clerk's limit is below the journal: his manager is proposed; a user
  // who cannot authorise it is refused and the form stays.
  fixture::RunCompany company(defaults_users, "ie_defaults_authoriser", std::vector<std::string>{"DA0594"},
                              "<F9>\n<CLEAR>CLERK<F9>\n<ENTER>\n<CLEAR>CHIEF<F9>\n");
  const ScopedApp app("nl", "journal_entry");
  nljrn_rec page = defaults_page(500);
  nljrn_ext_rec ext{};
  // Only the first <F9> is used here: the proposed name is accepted as it stands, which shows that
  // CHIEF came from the form and not from the keys.
  ASSERT_EQ(ie_defaults_entry("", &page, &ext, nullptr, "CLERK", -1), 1) << company.capture();
  EXPECT_EQ(trimmed_right(ext.authoriser), "CHIEF");
  EXPECT_EQ(trimmed_right(ext.authoriser_name), "The chief");
  // The remaining keys go to this call. CLERK is refused, <ENTER> answers the message, and CHIEF
  // is then typed over it and accepted.
  ASSERT_EQ(ie_defaults_entry("", &page, &ext, nullptr, "CLERK", 0), 1) << company.capture();
  EXPECT_NE(company.capture().find("User CLERK may not authorise"), std::string::npos) << company.capture();
  EXPECT_EQ(trimmed_right(ext.authoriser), "CHIEF");
}

TEST(JournalDefaults, TakingBackAnAuthorisationNeedsTheRightToAuthorise) {
  fixture::RunCompany company(defaults_users, "ie_defaults_deauth", std::vector<std::string>{"DA0594"},
                              "<F8>\n<ENTER>\n<F1>\n<F8>\n<F1>\n");
  const ScopedApp app("nl", "journal_entry");
  nljrn_rec page = defaults_page(500);
  nljrn_ext_rec ext{};
  std::snprintf(ext.authoriser, sizeof ext.authoriser, "CHIEF");
  std::snprintf(ext.authorised_by, sizeof ext.authorised_by, "CHIEF");
  std::snprintf(ext.auth_date, sizeof ext.auth_date, "01/05/25");
  // The clerk's keys are <F8>, <ENTER> for the refusal and <F1> to leave.
  EXPECT_EQ(ie_defaults_entry("", &page, &ext, nullptr, "CLERK", 0), 0) << company.capture();
  EXPECT_STREQ(ext.authorised_by, "CHIEF");  // the clerk may not
  EXPECT_NE(company.capture().find("You may not take back"), std::string::npos) << company.capture();
  // The result is 0 again because the chief also leaves with <F1>, but what <F8> took back stays
  // taken back in the record. A caller cannot read 0 as "nothing changed".
  EXPECT_EQ(ie_defaults_entry("", &page, &ext, nullptr, "CHIEF", 0), 0) << company.capture();
  EXPECT_STREQ(ext.authorised_by, "");
  EXPECT_STREQ(ext.auth_date, "");
  EXPECT_EQ(trimmed_right(ext.modifier), "CHIEF");
}

// The group's projects share the layout of a company's; here the group
// directory is the company's project directory.
TEST(JournalDefaults, ATargetProjectMustBeAProjectOfTheGroup) {
  fixture::RunCompany company(R"(
system IE_INSTAL "YES"
system PR_INSTAL "YES"
system IEFILESDD "ie/"
system GLOBALDD "pr/"
table prpj.m
row
 code "P1"
 description "Group project"
)",
                              "ie_defaults_target", std::vector<std::string>{"DA0582"}, "<ENTER>\n");
  std::filesystem::create_directories(company.file("ce"));
  // The section carries the short name that the records below are given, so the setting applies to
  // them.
  std::ofstream(company.file("ce/trans.ini")) << "[ABC]\nTARGETPROJ=\"y\"\n";
  const ScopedApp app("nl", "journal_entry");
  struct {
    const char* project;
    int valid;
    const char* kept;
  } cases[] = {{"P1", 1, "P1"}, {"NONE", 0, ""}};
  for (const auto& c : cases) {
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    ext.ie_status[0] = 'S';
    std::snprintf(ext.short_name, sizeof ext.short_name, "ABC");
    std::snprintf(ext.orig_target_co, sizeof ext.orig_target_co, "B01");
    std::snprintf(ext.def_target_project, sizeof ext.def_target_project, "%s", c.project);
    EXPECT_EQ(ie_defaults_validate(&page, &ext, nullptr), c.valid) << c.project << company.capture();
    // A refused project is also cleared from the record, so NONE leaves an empty field behind,
    // while P1 is kept as given.
    EXPECT_EQ(trimmed_right(ext.def_target_project), c.kept) << c.project;
  }
  EXPECT_NE(company.capture().find("Project NONE is not on file"), std::string::npos) << company.capture();
}

}  // namespace
