// The ledgers' batch numbers, number-series switches, account totals,
// interest lists, register history versions, the year/period range check
// and the suspense-account mapping check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/ledger/batch_numbers.h"
#include "src/common/ledger/interest_lists.h"
#include "src/common/ledger/item_totals.h"
#include "src/pricing/periods/period_range.h"
#include "src/common/ledger/register_history.h"
#include "src/common/ledger/short_codes.h"
#include "src/nominal/suspense_mapping.h"
#include "src/common/tests/calendar_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs the ledger helpers against small companies whose tables and settings are written as text,
// and checks both the answer and what goes with it: a message on the screen, a status, or a
// changed argument. Keystroke scripts supply one key for each message that waits. Several tests
// hold a row in another process or damage a table, to show that a row that is held or cannot be
// read is not taken for one that does not exist.
TEST(LedgerRoutines, BatchNumbers) {
  struct Case {
    const char* batch;
    int answer;
    const char* next;
  } cases[] = {{"0001", -1, "0002"}, {"0999", -1, "1000"}, {"1000", -1, "1001"}, {"9999", -1, "A001"},
               {"A999", -1, "B001"}, {"Y999", -1, "Z001"}, {"Z998", -1, "Z999"}, {"Z999", 0, "Z999"}};
  for (const Case& c : cases) {
    // The next number is written over the argument, so each case works on its own copy and not on
    // the literal.
    char batch[5];
    std::snprintf(batch, sizeof batch, "%s", c.batch);
    EXPECT_EQ(next_batch_number(batch, 0), c.answer) << c.batch;
    EXPECT_STREQ(batch, c.next) << c.batch;
  }
  fixture::RunCompany company("", "batch_end", {}, "<ENTER>\n");
  char batch[5] = "Z999";
  // With -1 the refusal is also shown, which is why this call needs a company and an ENTER to
  // dismiss the message; the calls above pass 0 and have neither.
  EXPECT_EQ(next_batch_number(batch, -1), 0);
  EXPECT_NE(company.capture().find("No batch number follows Z999"), std::string::npos);
}

TEST(LedgerRoutines, NumberSeriesSwitches) {
  fixture::RunCompany company("system SLLASTCSHA \"000123\"\n", "series_switches");
  // A setting that does not exist counts as blank, while "000123" in the other one does not.
  EXPECT_EQ(pl_inv_series_blank(), 1);  // missing
  EXPECT_EQ(sl_cash_series_blank(), 0);
}

TEST(LedgerRoutines, InvoiceAndCreditTotalsOfAnAccount) {
  fixture::RunCompany company(R"(
table slitem.m
row
  account "C1"
  reference "I1"
  item_type "INV"
  original_amount 100.004
  open_indicator "O"
row
  account "C1"
  reference "I2"
  item_type "INV"
  original_amount 50.0
  open_indicator "C"
row
  account "C1"
  reference "K1"
  item_type "CRN"
  original_amount 20.0
row
  account "C1"
  reference "P1"
  item_type "CSH"
  original_amount 7.0
row
  account "C2"
  reference "I9"
  item_type "INV"
  original_amount 999.0
)",
                         "item_totals");
  const int items = dbi_open(company.file("sl/slitem.m").c_str(), 0, 0, 0);
  double invoices = 1.0, credits = 0.0;
  // Totals are added to what the caller passes in. Invoices start at 1.0 and gain I1 rounded to
  // two decimals, 100.004 to 100.00, giving 101.0; I2 is left out with its indicator "C". Credits
  // gain K1's 20.0. The cash row P1 goes into neither total, and I9 belongs to another account.
  account_inv_crn_totals("C1", items, &invoices, &credits, 2);
  dbi_close(items, 0);
  EXPECT_DOUBLE_EQ(invoices, 101.0);
  EXPECT_DOUBLE_EQ(credits, 20.0);
}

// A table of interest lists with an open handle, shared by the tests below. Each test calls open
// itself, because the keystroke script has to be known when the company is made.
class InterestLists : public ::testing::Test {
 protected:
  void open(const std::string& script) {
    company_ = std::make_unique<fixture::RunCompany>("", "interest_lists", std::vector<const char*>{}, script);
    const std::string path = company_->file("lists.m");
    ASSERT_GE(dbi_create(path.c_str(), 1, interest_list_row_size, 1, 1, 0, interest_list_key_length, 0, 0), 0);
    handle_ = dbi_open(path.c_str(), 1, 0, 0);
    // The first three characters of the key name the list. AAA has two rows, so a look-up or
    // browse that works by row instead of by list would show.
    for (const char* key : {"AAA000000001", "AAA000000002", "BBB000000001"}) {
      char row[interest_list_row_size] = {};
      std::memcpy(row, key, interest_list_key_length);
      ASSERT_GE(dbi_write(handle_, row, sizeof row, 0), 0);
    }
  }
  // The handle is closed here, while the company that holds the table still exists; the members
  // are destroyed only afterwards.
  void TearDown() override { dbi_close(handle_, 0); }
  std::unique_ptr<fixture::RunCompany> company_;
  int handle_ = -1;
};

TEST_F(InterestLists, ExistAndLock) {
  open("<ENTER>\n");
  EXPECT_EQ(interest_list_exists("AAA", handle_), -1);
  EXPECT_EQ(interest_list_exists("CCC", handle_), 0);
  EXPECT_EQ(interest_list_lock("BBB", handle_, 0), -1);
  // A list without rows is refused with the same message as a held one, so the answer 0 does not
  // say which of the two it was.
  EXPECT_EQ(interest_list_lock("ABC", handle_, 0), 0);  // no such list
  EXPECT_NE(company_->capture().find("Interest list ABC is in use by another user"), std::string::npos);
}

// A list whose first row another user holds is not had: the refusal says
// so, and in a batch run it would end the run rather than go on unlocked.
TEST_F(InterestLists, AListHeldElsewhereIsRefused) {
  open("<ENTER>\n");
  // Starts at 1, which is neither of the lock's answers, so the check below also fails if the call
  // is never made.
  int answer = 1;
  // The other process holds the row only while the lambda runs. The second attempt, after this
  // returns, therefore succeeds on the same handle.
  fixture::while_row_held_elsewhere(company_->file("lists.m"), "AAA000000001",
                                    [&] { answer = interest_list_lock("AAA", handle_, 0); });
  EXPECT_EQ(answer, 0);
  EXPECT_NE(company_->capture().find("Interest list AAA is in use by another user"), std::string::npos);
  EXPECT_EQ(interest_list_lock("AAA", handle_, 0), -1);  // free again: had
}

TEST_F(InterestLists, TheBrowseShowsEachListOnce) {
  // One step down must reach BBB. If AAA's two rows were both listed, the same step would stop on
  // AAA again and F9 would choose that.
  open("<DOWN>\n<F9>\n");
  char code[4] = "";
  EXPECT_EQ(interest_list_browse(code, handle_), 1);
  EXPECT_STREQ(code, "BBB");
  const std::string capture = company_->capture();
  // The first and the last AAA up to the second wait are the same one. The search stops there so
  // that a later repaint of the screen does not count.
  EXPECT_EQ(capture.find("AAA"), capture.rfind("AAA", capture.find("--- wait 2")));
}

// Each key is 24 characters, padded with blanks, followed by one version character: INV1 has
// versions 0, 1 and 2, and INV2 has only A.
const char* const register_history_rows = R"(
system PLFILESDD "pl/"
table plreghst
row
  register_key "S1      INV1            0"
row
  register_key "S1      INV1            1"
row
  register_key "S1      INV1            2"
row
  register_key "S1      INV2            A"
)";

TEST(LedgerRoutines, TheLatestVersionOfARegisterHistoryRow) {
  fixture::RunCompany company(register_history_rows, "register_history");
  plreghst_rec row{};
  plreghst_xstruct extension{};
  // The key is given without a version, and the search goes on through 0 and 1 to the last, 2. A
  // key that already ends in a version, as the next one does with A, is accepted too.
  EXPECT_EQ(register_history_latest("S1      INV1            ", &row, &extension, 1), 1);
  EXPECT_EQ(row.key[plreghst_version_at], '2');
  EXPECT_EQ(register_history_latest("S1      INV2            A", &row, &extension, 1), 1);
  EXPECT_EQ(row.key[plreghst_version_at], 'A');
  EXPECT_EQ(register_history_latest("S1      INV3            ", &row, &extension, 1), 0);
}

// A version that cannot be read is neither the end of the versions nor a
// row without versions: the run ends naming the table.
TEST(LedgerRoutines, AnUnreadableRegisterHistoryVersionEndsTheRun) {
  // Damaging version 0 makes the very first read fail; damaging version 1 makes a read fail after
  // a good one. The second must not pass for the end of the versions, or 0 would be returned as
  // the latest.
  for (const char* damaged : {"S1      INV1            0", "S1      INV1            1"}) {
    fixture::RunCompany company(register_history_rows, std::string("register_history_damaged_") + damaged[23 + 1]);
    // The 25 characters compared are the whole key with its version, so exactly one row is
    // damaged.
    ASSERT_EQ(fixture::damage_rows(company.file("pl/plreghst.m"),
                                   std::string("WHERE substr(CAST(k1 AS TEXT), 1, 25) = '") + damaged + "'"),
              1)
        << damaged;
    plreghst_rec row{};
    plreghst_xstruct extension{};
    // The call ends the process, so it runs in a child. The exit with 0 after it is reached only
    // if the call returns, and then fails the expected code 1.
    EXPECT_EXIT(
        {
          register_history_latest("S1      INV1            ", &row, &extension, 1);
          std::exit(0);
        },
        testing::ExitedWithCode(1), "plreghst.m cannot be read")
        << damaged;
  }
}


// The rows of the key are read to their end; what ended them is the status.
TEST(LedgerRoutines, ShortCodeUseReadsTheRowsOfTheKey) {
  fixture::RunCompany company("", "short_codes");
  const std::string path = company.file("codes.m");
  constexpr int row_size = 220, key_length = 12;
  ASSERT_GE(dbi_create(path.c_str(), 1, row_size, 1, 1, 0, key_length, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  // The customer code is padded to ten characters and two digits follow, which fills the key of
  // twelve.
  for (const char* key : {"CUST1     01", "CUST1     02", "CUST2     01"}) {
    char row[row_size] = {};
    std::memcpy(row, key, key_length);
    std::memcpy(row + 40, "SHORT", 5);
    ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  }
  struct Case { const char* key; int status; };
  // CUST1 is read until the row of CUST2 turns up, so the last read was good and the status is ok.
  // CUST2 has the last row, so its reading runs into the end of the file. CUST0 has no rows, but
  // the first read lands on CUST1's row and is good as well.
  for (const Case& c : {Case{"CUST1", dbstatus::ok}, Case{"CUST2", dbstatus::end_of_file},
                        Case{"CUST0", dbstatus::ok}}) {
    *Geterrcode() = 99;
    EXPECT_EQ(short_code_used(handle, "SHORT", c.key, 1), 0) << c.key;
    EXPECT_EQ(*Geterrcode(), c.status) << c.key;
  }
  dbi_close(handle, 0);
  // On a closed handle the answer is still 0, as for a code not in use; only the negative status
  // shows that nothing was read.
  EXPECT_EQ(short_code_used(handle, "SHORT", "CUST1", 1), 0);
  EXPECT_LT(*Geterrcode(), 0);
  EXPECT_FALSE(dbstatus::no_row(*Geterrcode())) << "a table that cannot be read is not a key without rows";
}

TEST(LedgerRoutines, YearAndPeriodRanges) {
  struct Case {
    const char *from_period, *from_year, *to_period, *to_year;
    int answer;
    const char* message;
  } cases[] = {{"1", "20", "12", "21", 0, nullptr},
               {"", "", "", "", 0, nullptr},
               {"13", "20", "", "", 2, "The period is not one of the year's"},
               {"01", "21", "12", "20", 1, "The range ends before it starts"},
               {"01", "", "", "", 1, "Give both the period and the year the range starts at"},
               {"", "", "", "21", 3, "Give both the period and the year the range ends at"},
               {"01", "20", "00", "21", 4, "The period is not one of the year's"},
               // A negative year the calendar lacks sends the operator back to the
               // period; one it holds passes the period checks and fails last.
               {"01", "-2", "", "", 2, "The period is not one of the year's"},
               {"", "", "01", "-2", 4, "The period is not one of the year's"},
               {"01", "-1", "", "", 1, "The year is not valid"}};
  std::string script;
  for (const Case& c : cases)
    if (c.message) script += "<ENTER>\n";
  // Adds a single period, 01, for year -1, the year right-aligned in four characters. This is what
  // lets -1 get past the period checks where -2 fails.
  const std::string year_minus_one = "row\n calendar \"FIN\"\n year \"  -1\"\n period \"01\"\n calendar2 \"FIN\"\n";
  fixture::RunCompany company(monthly_calendar_fixture(2020, 2021) + year_minus_one, "period_ranges", {}, script);
  std::size_t at = 0;
  for (const Case& c : cases) {
    // Fresh buffers for each case, because the check writes into them: it normalises the texts and
    // fills in the keys.
    char from_period[8], from_year[8], to_period[8], to_year[8], from_key[8] = "", to_key[8] = "";
    std::snprintf(from_period, sizeof from_period, "%s", c.from_period);
    std::snprintf(from_year, sizeof from_year, "%s", c.from_year);
    std::snprintf(to_period, sizeof to_period, "%s", c.to_period);
    std::snprintf(to_year, sizeof to_year, "%s", c.to_year);
    EXPECT_EQ(year_period_range_check(from_period, from_year, from_key, to_period, to_year, to_key), c.answer)
        << c.from_period << "/" << c.from_year << "-" << c.to_period << "/" << c.to_year;
    // "1" of "20" comes back as "01" with the key 202001, and "12" of "21" gives 202112. The empty
    // range has no such texts to compare.
    if (c.answer == 0 && *c.from_period) {
      EXPECT_STREQ(from_period, "01");
      EXPECT_STREQ(from_key, "202001");
      EXPECT_STREQ(to_key, "202112");
    }
    if (c.message) {
      // The search goes on from the previous message's place, so the messages must appear in the
      // order of the cases.
      at = company.capture().find(c.message, at);
      EXPECT_NE(at, std::string::npos) << c.message;
    }
  }
}

// The four settings choose the action, plan, map code and company. SUSP1 maps to VOTE1, which is
// in nlmast; SUSP2 maps to GONE, which is not.
const char* const mappings = R"(
system NLSUSPACT "STOP"
system VLMAPPLAN "PL1"
system VLMAPCODE "MC"
system VLMAPCOMP "CO1"
system GCFILESDD "gc/"
table gclist
row
  plan "PL1"
  map_code "MC"
  company "CO1"
  account "SUSP1"
  vote_code "VOTE1"
row
  plan "PL1"
  map_code "MC"
  company "CO1"
  account "SUSP2"
  vote_code "GONE"
table nlmast
row
  0 "VOTE1"
)";

TEST(LedgerRoutines, SuspenseAccountMappings) {
  fixture::RunCompany company(mappings, "suspense_mapping");
  char message[20] = "";
  // 3 lets the account through and 2 refuses it, with the reason in message: no_code_susp when the
  // mapped code is not in the master table, no_map_susp when the account has no mapping.
  EXPECT_EQ(suspense_mapping_check("SUSP1", message), 3);
  EXPECT_EQ(suspense_mapping_check("SUSP2", message), 2);
  EXPECT_STREQ(message, "no_code_susp");
  EXPECT_EQ(suspense_mapping_check("OTHER", message), 2);
  EXPECT_STREQ(message, "no_map_susp");
}

// A mapping or master table that cannot be read is no answer: the check
// says so and fails the document in hand, which then cannot commit.
TEST(LedgerRoutines, AnUnreadableMappingFailsTheDocument) {
  for (const char* damaged : {"gc/gclist.m", "nl/nlmast.m"}) {
    fixture::RunCompany company(mappings, std::string("suspense_damaged_") + (damaged[0] == 'g' ? "map" : "master"));
    EXPECT_TRUE(fixture::damage_table(company.file(damaged)));
    char message[20] = "";
    // The transaction is opened before the check so that the check can fail it. The commit is then
    // refused, and afterwards no transaction is left open.
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(suspense_mapping_check("SUSP1", message), 2) << damaged;
    EXPECT_STREQ(message, "map_not_read") << damaged;
    EXPECT_LT(dbi_commitx(), 0) << damaged;
    EXPECT_FALSE(dbi_in_transaction()) << damaged;
  }
}

TEST(LedgerRoutines, NoMappingCheckWithoutTheSuspenseAction) {
  fixture::RunCompany company("system NLSUSPACT \"\"\nsystem GCFILESDD \"gc/\"\n", "suspense_off");
  char message[20] = "";
  // The answer is the one a correctly mapped account gets, so callers need no separate case for a
  // company that does not use the check.
  EXPECT_EQ(suspense_mapping_check("SUSP1", message), 3);  // gclist.m is not even there
  EXPECT_STREQ(message, "");
}

}  // namespace
