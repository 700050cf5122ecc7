// Posting a batch of sales-ledger cash receipts: the cash items and their
// companions, the invoices they settle, the nominal lines, refused items
// and settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/posting_run.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/cheques/letters/ledgers/letter_instalments.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/salesledger/cash_posting/cash_post_run.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/tests/journal_nominal_fixture.h"
#include "src/common/tests/calendar_fixture.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// C1's invoices INV17 (100 in base) and INV18 (250 dollars, 100 in base),
// both open.
const char* const cash_ledger = R"(
system SLCSHPOST "NO"
system SLNLBANK01 "10-1200-20"
system PLNLBANK01 "10-1300-20"
table slcust.m
row
  customer "C1"
table slitem.m
row
  0 "C1      INV17"
  52 "INV"
  56 100.0
  64 100.0
  72 100.0
  80 100.0
  96 "O"
  415 "10-6000-20"
row
  0 "C1      INV18"
  52 "INV"
  56 100.0
  64 250.0
  72 100.0
  80 250.0
  96 "O"
  100 "USD"
table slxref.m
)";

struct cash_take {
  const char* item;
  double amount;
  double discount;
};

// The first line of cash item reference of batch SC0001 for C1: the cash
// amount, its currency and rate, what it leaves unallocated and its
// allocations.
std::string cash_line(const char* reference, double amount, const std::vector<cash_take>& takes,
                      double unallocated = 0, const char* currency = "", double rate = 1, double discount = 0) {
  char text[512];
  std::snprintf(text, sizeof text,
                "row\n  0 \"SC0001C1      %-10s/001\"\n  30 \"10/03/25\"\n  40 \"01\"\n  88 \"%s\"\n  92 \"CHQ1\"\n"
                "  106 %.2f\n  122 %.2f\n  138 %.2f\n  154 %.4f\n  844 \"N\"\n  1471 \"10/03/25\"\n  1480 \"03\"\n"
                "  1483 \"2025\"\n",
                reference, currency, amount, unallocated, discount, rate);
  std::string line = text;
  for (std::size_t i = 0; i < takes.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::snprintf(text, sizeof text, "  %d \"%s\"\n  %d %.2f\n  %d \"A\"\n  %d %.2f\n", 162 + 12 * n, takes[i].item,
                  534 + 8 * n, takes[i].amount, 1497 + 2 * n, 1559 + 8 * n, takes[i].discount);
    line += text;
  }
  return line;
}

// The nominal ledger with the bank account 10-1200-20, and the discount
// account 10-4100-20 and exchange-difference account 10-9999-00 of the
// default control record.
std::string cash_nominal_ledger() {
  std::string ledger = journal_nominal_ledger_fixture;
  const std::string codes = "table nlacc.m\n";
  ledger.replace(ledger.find(codes), codes.size(),
                 "row\ncode \"10-1200\"\nrow\ncode \"10-1200-20\"\nrow\ncode \"10-1300\"\nrow\ncode \"10-1300-20\"\n"
                 "row\ncode \"10-4100\"\nrow\ncode \"10-4100-20\"\ntable nlacc.m\nrow\ncode \"1200\"\n"
                 "row\ncode \"1200-20\"\nrow\ncode \"1300\"\nrow\ncode \"1300-20\"\nrow\ncode \"4100\"\n"
                 "row\ncode \"4100-20\"\n");
  const std::string record = "  journal_account \"10-4000-20\"\n";
  ledger.replace(ledger.find(record), record.size(),
                 record + "  allowed_disc \"10-4100-20\"\n  exch_diff_account \"10-9999-00\"\n");
  return ledger;
}

class CashPosting : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2025-03-12 09:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

// The batch posted unattended, through a handle of the cash table; the
// invoice extension table (no dictionary definition) made first.
// At a terminal (attended) the run opens the cash table itself.
void cash_post(const fixture::RunCompany& company, const char* type = "C", bool attended = false) {
  const std::string extension = company.file("sl/slinvx.m");
  ASSERT_GE(dbi_create(extension.c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SC0001", type, attended ? -1 : FileHandle(slcash_file, 2));
}

bool cash_item(const fixture::RunCompany& company, const char* number, slitem_rec* item) {
  char key[32];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", number);
  return fixture::read_row(company.file("sl/slitem.m"), key, item, sizeof *item);
}

// The posted flag of the first line of a cash item of batch SC0001 (of a
// refund of batch SR0001 in slrefd.m).
std::string cash_posted_flag(const fixture::RunCompany& company, const char* reference, bool refund = false) {
  char key[64];
  std::snprintf(key, sizeof key, "%sC1      %-10s/001", refund ? "SR0001" : "SC0001", reference);
  slcash_rec line{};
  if (!fixture::read_row(company.file(refund ? "sl/slrefd.m" : "sl/slcash.m"), key, &line, sizeof line))
    return "missing";
  return std::string(journal_fields(line).posted, 1);
}

using cash_transaction_row = std::array<char, 403>;

// The nominal rows on the account.
int cash_rows_on(const std::vector<cash_transaction_row>& rows, const char* account) {
  int found = 0;
  for (const cash_transaction_row& row : rows)
    if (std::string(row.data(), row.size()).find(account) != std::string::npos) ++found;
  return found;
}

}  // namespace

// A receipt of 100.00 paying INV17 in full closes the invoice and the cash
// item, writes the cross-reference, marks the line posted and sets
// "SLCSHPOST"; the nominal ledger gets the control credit and the bank
// debit, and no exchange difference.
TEST_F(CashPosting, AnExactReceiptClosesTheInvoiceAndPostsControlAndBank) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(cash_nominal_ledger() + rows, "cash-exact");
  cash_post(company);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "INV17", &item)) << fixture::system_log_text();
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_DOUBLE_EQ(item.original_amount, 0);
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 0);
  ASSERT_TRUE(cash_item(company, "CASH1", &item)) << fixture::system_log_text();
  EXPECT_EQ(std::string(item.item_type, 3), "CSH");
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_DOUBLE_EQ(item.amount, -100);
  EXPECT_DOUBLE_EQ(item.base_value, -100);
  EXPECT_STREQ(item.control_account, "10-6000-20");
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y");
  EXPECT_STREQ(SysKeyValue("SLCSHPOST", "10"), "YES");
  const auto xrefs = fixture::rows_of<slxref_rec>(company.file("sl/slxref.m"));
  ASSERT_EQ(xrefs.size(), 1u);
  EXPECT_EQ(std::string(xrefs[0].owner, 18), "C1      CASH1     ");
  const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 2u) << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(cash_rows_on(transactions, "10-6000-20"), 1);
  EXPECT_EQ(cash_rows_on(transactions, "10-1200-20"), 1);
  EXPECT_EQ(cash_rows_on(transactions, "10-9999-00"), 0) << "no exchange difference";
}

// With DA0331 the control set's exchange gain and loss accounts take the
// place of its exchange-difference account: a set without them refuses
// the cash item (logged, counted); in a multi-company ledger they go into
// the batch's company as the other accounts do, and a loss account not
// there refuses the item.
TEST_F(CashPosting, UnderDA0331TheSetsGainAndLossAccountsAreChecked) {
  const std::string gains_and_losses =
      "table cecontx.m\nrow\n  base_key \"R         \"\n  unrealised_gains \"10-7000-20\"\n"
      "  unrealised_losses \"10-7100-20\"\n  ex_diff_gains_bs \"10-9998-00\"\n  ex_diff_losses_bs \"10-9997-00\"\n";
  struct Case {
    const char* name;
    bool multi_company;
    std::string accounts;
    const char* logged;
  };
  // The run's log stays with the first company of the process: the case
  // that writes to it comes first.
  for (const Case& c : {Case{"company", true, gains_and_losses, "nominal code 00-9997-00 is not on file"},
                        Case{"no_set", false, "table cecontx.m\n", "No control accounts: customer C1"}}) {
    SCOPED_TRACE(c.name);
    std::string ledger = cash_nominal_ledger();
    if (c.multi_company) {
      // Company 0 (the batch's) has every account of the set but the loss.
      const std::string master = "table nlmast.m\n";
      std::string codes;
      for (const char* code : {"00-1200-20", "00-6000-20", "00-4100-20", "00-9999-00", "00-9998-00"})
        codes += std::string("row\ncode \"") + code + "\"\n";
      ledger.replace(ledger.find(master), master.size(), master + codes);
      ledger += "system SLMULTCOMP \"YES\"\n";
    }
    const std::string rows = std::string(cash_ledger) + c.accounts + "table slcash.m\n" +
                             cash_line("CASH1", 100, {{"INV17", 100, 0}});
    fixture::RunCompany company(ledger + rows, std::string("cash-da0331-") + c.name, {"DA0331"});
    cash_post(company);
    EXPECT_EQ(cash_posted_flag(company, "CASH1"), "N");
    const std::string log = fixture::system_log_text() + fixture::run_log_text();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find("Errors                        1\n"), std::string::npos) << log;
  }
}

// Part payments: a dollar receipt of 50 leaves INV18 with 200 dollars and
// its base in proportion (80.00); a discount of 5 on 95 received closes
// INV17 and writes the closed "DSC" item "CASH2/D"; cash without
// allocations stays open on account.
TEST_F(CashPosting, PartPaymentsDiscountsAndCashOnAccount) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" +
                           cash_line("CASH1", 50, {{"INV18", 50, 0}}, 0, "USD", 2.5) +
                           cash_line("CASH2", 95, {{"INV17", 100, 5}}, 0, "", 1, 5) +
                           cash_line("CASH3", 30, {}, 30);
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + rows, "cash-part");
  cash_post(company);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "INV18", &item));
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 200);
  EXPECT_DOUBLE_EQ(item.original_amount, 80);
  EXPECT_EQ(item.open_indicator[0], 'O');
  ASSERT_TRUE(cash_item(company, "CASH1", &item));
  EXPECT_DOUBLE_EQ(item.amount, -50);
  EXPECT_DOUBLE_EQ(item.base_value, -20);
  ASSERT_TRUE(cash_item(company, "INV17", &item));
  EXPECT_EQ(item.open_indicator[0], 'C');
  ASSERT_TRUE(cash_item(company, "CASH2/D", &item));
  EXPECT_EQ(std::string(item.item_type, 3), "DSC");
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_DOUBLE_EQ(item.amount, -5);
  ASSERT_TRUE(cash_item(company, "CASH3", &item));
  EXPECT_EQ(item.open_indicator[0], 'O');
  EXPECT_DOUBLE_EQ(item.outstanding_amount, -30);
  EXPECT_DOUBLE_EQ(item.original_amount, -30);
}

// A cash item that names an item not on file, or takes more than is
// outstanding, is logged, counted once and left whole (its lines "N", no
// item); the batch's other items are posted.
TEST_F(CashPosting, ARefusedCashItemLeavesNothingAndTheRestIsPosted) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" +
                           cash_line("CASH1", 10, {{"NOPE", 10, 0}}) + cash_line("CASH2", 101, {{"INV17", 101, 0}}) +
                           cash_line("CASH3", 40, {{"INV17", 40, 0}});
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + rows, "cash-refused");
  cash_post(company);
  slitem_rec item{};
  EXPECT_FALSE(cash_item(company, "CASH1", &item));
  EXPECT_FALSE(cash_item(company, "CASH2", &item));
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "N");
  EXPECT_EQ(cash_posted_flag(company, "CASH2"), "N");
  EXPECT_EQ(cash_posted_flag(company, "CASH3"), "Y");
  ASSERT_TRUE(cash_item(company, "INV17", &item));
  EXPECT_DOUBLE_EQ(item.original_amount, 60);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("No open item"), std::string::npos) << log;
  EXPECT_NE(log.find("Amount greater than outstanding"), std::string::npos) << log;
  EXPECT_NE(log.find("Errors                        2\n"), std::string::npos) << log;
}

// A cash item whose first line another user holds is left for the next run
// and not counted as an error; the batch's first line held refuses the
// whole batch ("record_locked"), told at a terminal as the run's last word.
TEST_F(CashPosting, ACashItemHeldElsewhereIsLeftForTheNextRun) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 10, {{"INV17", 10, 0}}) +
                           cash_line("CASH2", 20, {{"INV17", 20, 0}}) + cash_line("CASH3", 30, {{"INV17", 30, 0}});
  {
    fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + rows, "cash-held");
    fixture::while_row_held_elsewhere(company.file("sl/slcash.m"), "SC0001C1      CASH2     /001",
                                      [&] { cash_post(company); });
    EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y");
    EXPECT_EQ(cash_posted_flag(company, "CASH2"), "N");
    EXPECT_EQ(cash_posted_flag(company, "CASH3"), "Y");
    slitem_rec item{};
    ASSERT_TRUE(cash_item(company, "INV17", &item));
    EXPECT_DOUBLE_EQ(item.original_amount, 60);
    EXPECT_NE(fixture::system_log_text().find("Errors                        0\n"), std::string::npos)
        << fixture::system_log_text();
  }
  const char* refused = "The batch's first cash item is in use by another user";
  for (const bool attended : {false, true}) {
    SCOPED_TRACE(attended ? "at a terminal" : "unattended");
    fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + rows, "cash-first-held", {},
                                "<F9>\n<ENTER>\n<ENTER>\n");
    fixture::while_row_held_elsewhere(company.file("sl/slcash.m"), "SC0001C1      CASH1     /001",
                                      [&] { cash_post(company, "C", attended); });
    for (const char* reference : {"CASH1", "CASH2", "CASH3"}) EXPECT_EQ(cash_posted_flag(company, reference), "N");
    slitem_rec item{};
    ASSERT_TRUE(cash_item(company, "INV17", &item));
    EXPECT_DOUBLE_EQ(item.original_amount, 100);
    EXPECT_STREQ(SysKeyValue("SLCSHPOST", "10"), "NO");
    const std::string told = attended ? company.capture() : fixture::system_log_text();
    EXPECT_NE(told.find(refused), std::string::npos) << told;
    if (attended) {
      EXPECT_EQ(told.find("Press RETURN to continue"), std::string::npos) << told;
    }
  }
}

// The settings this run does not post are refused before anything is
// written.
TEST_F(CashPosting, SettingsNotPostedRefuseTheBatchWhole) {
  struct Case {
    const char* settings;
    const char* type;
    const char* named;
    std::vector<std::string> features;
  };
  for (const Case& c : {Case{"", "A", "advance receipts", {"DA0688"}},
                        Case{"system OPCLAWVAT \"YES\"\n", "C", "OPCLAWVAT", {"DA0688"}},
                        Case{"", "C", "DA0659 and DA0814", {"DA0659", "DA0814"}}}) {
    SCOPED_TRACE(c.named);
    const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 10, {{"INV17", 10, 0}});
    fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + c.settings + rows, "cash-not-posted",
                                c.features);
    cash_post(company, c.type);
    EXPECT_EQ(cash_posted_flag(company, "CASH1"), "N");
    slitem_rec item{};
    EXPECT_FALSE(cash_item(company, "CASH1", &item));
    EXPECT_NE(fixture::system_log_text().find(c.named), std::string::npos) << fixture::system_log_text();
    EXPECT_NE(fixture::system_log_text().find("not posted by this run"), std::string::npos);
  }
}

// With the vote ledger the posted items' keys are kept for its run, which
// follows the batch's commit; the work table goes afterwards.
TEST_F(CashPosting, WithTheVoteLedgerTheBatchIsHandedToItAfterItStands) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 10, {{"INV17", 10, 0}});
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\nsystem VL_INSTAL \"YES\"\nsystem WORKDD \"\"\n") +
                                  rows,
                              "cash-vote");
  cash_post(company);
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y") << fixture::system_log_text();
  EXPECT_FALSE(std::filesystem::exists(company.file("SC0001V"))) << "the vote ledger's work table is dropped";
}

// 250 dollars received at 2.0 (125.00) for INV18 invoiced at 2.5 (100.00):
// the control account is credited 100.00, the bank debited 125.00 and the
// 25.00 gained goes to the exchange-difference account.
TEST_F(CashPosting, AReceiptAtAnotherRatePostsTheExchangeDifference) {
  const std::string rows =
      std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 250, {{"INV18", 250, 0}}, 0, "USD", 2.0);
  std::string ledger = cash_nominal_ledger();
  ledger.insert(ledger.find("row\n  0 \"        01\""), "row\n  0 \"     USD  \"\n  79 2\n");
  fixture::RunCompany company(ledger + rows, "cash-exchange");
  cash_post(company);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "INV18", &item)) << fixture::system_log_text();
  EXPECT_EQ(item.open_indicator[0], 'C');
  const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 3u) << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(cash_rows_on(transactions, "10-9999-00"), 1) << fixture::run_log_text();
}

namespace {

// The cash book of bank B1 ("CBBANK01") and the calendar of 2024 and 2025.
std::string cash_book_ledger() {
  return monthly_calendar_fixture(2024, 2025) + R"(
system CB_INSTAL "YES"
system SLCBPOST "YES"
system CBBANK01 "B1"
system CBFILESDD "cb/"
system CBYEAR "25"
system CBPERIOD "03"
system CBCSHPOST "NO"
table cbtran.m
table cbtrnac.m
table cbbank.m
row
account_no "B1"
)";
}

}  // namespace

// With the cash book ("SLCBPOST") an unattended batch hands one line of its
// totals to the cash book: one transaction of 150.00 on bank B1, the file
// then gone.
TEST_F(CashPosting, TheCashBookTakesOneLineOfTheBatchTotals) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}}) +
                           cash_line("CASH2", 50, {}, 50);
  fixture::RunCompany company(
      std::string("system NL_INSTAL \"NO\"\nsystem SLPERIOD \"03\"\nsystem SLYEAR \"25\"\n") + cash_book_ledger() + rows,
      "cash-book");
  cash_post(company);
  EXPECT_EQ(cash_posted_flag(company, "CASH2"), "Y") << fixture::system_log_text();
  const auto transactions = fixture::rows_of<cbtran_rec>(company.file("cb/cbtran.m"));
  ASSERT_EQ(transactions.size(), 1u) << fixture::system_log_text() << company.capture();
  EXPECT_DOUBLE_EQ(transactions[0].amount, 150);
  bool file_left = false;
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    file_left = file_left || entry.path().filename().string().rfind("slc", 0) == 0;
  EXPECT_FALSE(file_left);
}

// At a terminal the run waits for F9 and ends with its totals and
// "press_return": an empty batch reads no cash item and still sets
// "SLCSHPOST".
TEST_F(CashPosting, AtATerminalAnEmptyBatchShowsItsTotalsAndWaitsForReturn) {
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + cash_ledger + "table slcash.m\n",
                              "cash-empty", {}, "<F9>\n<ENTER>\n");
  cash_post(company, "C", true);
  EXPECT_STREQ(SysKeyValue("SLCSHPOST", "10"), "YES");
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("Post cash batch"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Cash items read"), std::string::npos) << screen;
  EXPECT_NE(fixture::system_log_text().find("Cash items read               0"), std::string::npos)
      << fixture::system_log_text();
}

// With the cash book posted the screen says so, and names the cash book's
// period when it is not the sales ledger's.
TEST_F(CashPosting, AtATerminalTheCashBookAndItsPeriodAreShown) {
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\nsystem SLPERIOD \"02\"\nsystem SLYEAR \"25\"\n") +
                                  cash_book_ledger() + cash_ledger + "table slcash.m\n",
                              "cash-book-shown", {}, "<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  cash_post(company, "C", true);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("The batch is also posted to the cash book"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Cash-book period 03 differs from sales-ledger period 02"), std::string::npos) << screen;
}

// A refund batch pays out the credit note CRN1 (-40 outstanding): it is
// closed, the "REF" item is positive, a refund above what is owed is
// refused, the bank is credited and the control account debited,
// "SLREFPOST" is set and the totals are shown negative. A later refund by
// cheque in a batch that prints no cheques waits; unattended, a batch of
// cheques (numbered from a number the operator gives) is refused whole.
TEST_F(CashPosting, RefundsPayOutCreditItems) {
  std::string rows = cash_ledger;
  rows.insert(rows.find("table slxref.m"), "row\n  0 \"C1      CRN1\"\n  52 \"CRN\"\n  56 -40.0\n  64 -40.0\n"
                                            "  72 -40.0\n  80 -40.0\n  96 \"O\"\n  415 \"10-6000-20\"\n");
  std::string refunds = "table slrefd.m\n" + cash_line("REF1", 40, {{"CRN1", 40, 0}}) +
                        cash_line("REF2", 50, {{"CRN1", 50, 0}}) + cash_line("REF4", 5, {}, 5) + "  104 \"C\"\n";
  for (const char* batch_key : {"SC0001C1      REF1", "SC0001C1      REF2", "SC0001C1      REF4"})
    refunds.replace(refunds.find(batch_key), 6, "SR0001");
  fixture::RunCompany company(cash_nominal_ledger() + rows + refunds, "cash-refunds");
  const std::string extension = company.file("sl/slinvx.m");
  ASSERT_GE(dbi_create(extension.c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SR0001", "R", FileHandle(slcash_file, 2));
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "CRN1", &item)) << fixture::system_log_text();
  EXPECT_EQ(item.open_indicator[0], 'C') << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(item.original_amount, 0);
  ASSERT_TRUE(cash_item(company, "REF1", &item));
  EXPECT_EQ(std::string(item.item_type, 3), "REF");
  EXPECT_DOUBLE_EQ(item.amount, 40);
  EXPECT_FALSE(cash_item(company, "REF2", &item)) << "50 is more than the 40 owed";
  EXPECT_STREQ(SysKeyValue("SLREFPOST", "10"), "YES");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Cash                            -40.00000"), std::string::npos) << log;
  EXPECT_FALSE(cash_item(company, "REF4", &item)) << "a later item by cheque waits";
  EXPECT_EQ(cash_posted_flag(company, "REF4", true), "N");
  EXPECT_EQ(cash_posted_flag(company, "REF1", true), "Y");
  const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 2u) << log << fixture::run_log_text();
  EXPECT_EQ(cash_rows_on(transactions, "10-1300-20"), 1) << "the refund bank of PLNLBANK01";

  std::string by_cheque = cash_line("REF3", 10, {{"INV17", 10, 0}});
  by_cheque.replace(by_cheque.find("SC0001"), 6, "SR0002");
  by_cheque += "  104 \"C\"\n";
  fixture::RunCompany cheques(std::string("system NL_INSTAL \"NO\"\n") + cash_ledger + "table slrefd.m\n" + by_cheque,
                              "cash-refund-cheques");
  ASSERT_GE(dbi_create(cheques.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SR0002", "R", FileHandle(slcash_file, 2));
  EXPECT_FALSE(cash_item(cheques, "REF3", &item));
  EXPECT_NE(fixture::system_log_text().find("first number at a terminal"), std::string::npos)
      << fixture::system_log_text();
}

// Two receipts paying two invoices on the same control account: with the
// batch as reference their control amounts make one nominal line; with
// "SLCONTPOST" "TRANSACTION" each invoice reference has its own, also on
// an account that consolidates (the cash posting does not consolidate).
TEST_F(CashPosting, ControlLinesAreSummedByBatchOrKeptByTransaction) {
  struct Case {
    const char* mode;
    bool consolidating;
    int control_lines;
  };
  for (const Case& c : {Case{"BATCH", false, 1}, Case{"TRANSACTION", false, 2}, Case{"TRANSACTION", true, 2}}) {
    SCOPED_TRACE(std::string(c.mode) + (c.consolidating ? " consolidating" : ""));
    std::string ledger = cash_nominal_ledger();
    const std::string post_mode = "SLCONTPOST \"DETAIL\"";
    ledger.replace(ledger.find(post_mode), post_mode.size(), std::string("SLCONTPOST \"") + c.mode + "\"");
    const std::string control = "code \"10-6000-20\"\n";
    if (c.consolidating) ledger.replace(ledger.find(control), control.size(), control + "124 \"Y\"\n");
    std::string rows = cash_ledger;
    rows.replace(rows.find("  100 \"USD\"\n"), std::strlen("  100 \"USD\"\n"), "  415 \"10-6000-20\"\n");
    const std::string base_invoice = "  64 250.0\n  72 100.0\n  80 250.0\n";
    rows.replace(rows.find(base_invoice), base_invoice.size(), "  64 100.0\n  72 100.0\n  80 100.0\n");
    rows += "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}}) + cash_line("CASH2", 100, {{"INV18", 100, 0}});
    fixture::RunCompany company(ledger + rows, "cash-control-lines");
    cash_post(company);
    const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
    EXPECT_EQ(cash_rows_on(transactions, "10-6000-20"), c.control_lines) << fixture::system_log_text();
  }
}

// With DA0167 the cross-references are numbered rows of slxrefr.m, and
// the invoice and the cash item closed by the receipt keep its cash date.
TEST_F(CashPosting, SequencedCrossReferencesAndClosingDates) {
  const std::string rows = std::string(cash_ledger) + "table slitemi.m\ntable slxrefr.m\ntable slcash.m\n" +
                           cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\n") + rows, "cash-xrefr", {"DA0167"});
  cash_post(company);
  const auto sequenced = fixture::rows_of<slxrefr_rec>(company.file("sl/slxrefr.m"));
  ASSERT_EQ(sequenced.size(), 1u) << fixture::system_log_text();
  EXPECT_EQ(std::string(sequenced[0].key, 23), "C1      CASH1     00001");
  EXPECT_TRUE(fixture::rows_of<slxref_rec>(company.file("sl/slxref.m")).empty());
  for (const char* number : {"INV17", "CASH1"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", number);
    slitem_rec item{};
    slitem_xstruct extension{};
    FXSelect(slitem_file_no, -1);
    ASSERT_TRUE(FileReadx(slitem_file_no, 4, -1, "D", 1, key, 0, &item, &extension, 0, 0, 0)) << number;
    EXPECT_STREQ(extension.date_closed, "10/03/25") << number;
  }
}

namespace {

// The old period mode ("INTPHASE" 4, held for a process: the run is a
// process of its own) takes its accounts from the system keys and posts
// one file: a customer not on file is no check, the control credit and the
// bank debit reach the nominal ledger.
void cash_old_mode_run() {
  setenv("INTPHASE", "4", 1);
  std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  const std::string customer = "table slcust.m\nrow\n  customer \"C1\"\n";
  rows.replace(rows.find(customer), customer.size(), "table slcust.m\n");
  const std::string settings =
      "system SLNLCONTRL \"10-6000-20\"\nsystem SLNLDISCNT \"10-4100-20\"\nsystem SLNLEXCHD \"10-9999-00\"\n";
  fixture::RunCompany company(settings + cash_nominal_ledger() + rows, "cash-old-mode");
  cash_post(company);
  slitem_rec item{};
  EXPECT_TRUE(cash_item(company, "CASH1", &item)) << fixture::system_log_text();
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y");
  const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 2u) << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(cash_rows_on(transactions, "10-6000-20"), 1);
  EXPECT_EQ(cash_rows_on(transactions, "10-1200-20"), 1);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

TEST_F(CashPosting, TheOldPeriodModePostsOneFileOnTheSystemKeysAccounts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(cash_old_mode_run(), testing::ExitedWithCode(0), "");
}

// The nominal files are written before the batch stands: with none of them
// writable the receipt is not posted, the invoice stays open and the
// nominal ledger gets nothing.
TEST_F(CashPosting, NominalFilesThatCannotBeWrittenLeaveTheBatchUnposted) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(cash_nominal_ledger() + rows, "cash-file-unwritable");
  for (const char* kind : {"T", "N"})
    for (int period = 1; period <= 18; ++period) {
      char name[32];
      std::snprintf(name, sizeof name, "sln%05d.%s%02d", uniqueno(), kind, period);
      std::filesystem::create_symlink("/dev/full", name);
    }
  cash_post(company);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "INV17", &item));
  EXPECT_EQ(item.open_indicator[0], 'O');
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 100);
  EXPECT_FALSE(cash_item(company, "CASH1", &item));
  EXPECT_NE(cash_posted_flag(company, "CASH1"), "Y");
  EXPECT_STRNE(SysKeyValue("SLCSHPOST", "10"), "YES");
  EXPECT_TRUE(fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m")).empty());
  EXPECT_NE(fixture::system_log_text().find("nothing of the batch is posted"), std::string::npos)
      << fixture::system_log_text();
}

// A receipt posted unattended to both ledgers: the invoice and the cash
// item closed, the control credit and the bank debit in the nominal
// ledger, one cash-book transaction of 100.00, "SLCSHPOST" set and the
// line posted.
TEST_F(CashPosting, AReceiptReachesTheNominalLedgerAndTheCashBook) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(cash_nominal_ledger() + cash_book_ledger() + rows, "cash-both");
  cash_post(company);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "INV17", &item));
  EXPECT_EQ(item.open_indicator[0], 'C');
  ASSERT_TRUE(cash_item(company, "CASH1", &item)) << fixture::system_log_text();
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_EQ(fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m")).size(), 2u)
      << fixture::system_log_text() << fixture::run_log_text();
  const auto bank = fixture::rows_of<cbtran_rec>(company.file("cb/cbtran.m"));
  ASSERT_EQ(bank.size(), 1u) << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(bank[0].amount, 100);
  EXPECT_STREQ(SysKeyValue("SLCSHPOST", "10"), "YES");
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y");
}

// With "CBSUSPENSE" "YES" the bank side of a receipt goes to the bank's
// receipts suspense account, when the nominal ledger has it; else to the
// bank's own account.
TEST_F(CashPosting, UnderSuspensePostingTheBankSideGoesToTheSuspenseAccount) {
  struct Case {
    const char* suspense;
    const char* bank_side;
    const char* not_used;
  };
  for (const Case& c : {Case{"10-1300-20", "10-1300-20", "10-1200-20"}, Case{"10-7777-20", "10-1200-20", "10-7777-20"}}) {
    SCOPED_TRACE(c.suspense);
    std::string cash_book = cash_book_ledger();
    const std::string bank = "account_no \"B1\"\n";
    cash_book.replace(cash_book.find(bank), bank.size(), bank + "662 \"10-9999-00\"\n680 \"" + c.suspense + "\"\n");
    const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
    fixture::RunCompany company(cash_nominal_ledger() + "system CBSUSPENSE \"YES\"\n" + cash_book + rows,
                                "cash-suspense");
    cash_post(company);
    EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y") << fixture::system_log_text();
    const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
    EXPECT_EQ(cash_rows_on(transactions, c.bank_side), 1) << fixture::system_log_text() << fixture::run_log_text();
    EXPECT_EQ(cash_rows_on(transactions, c.not_used), 0);
  }
}

// A bank account whose nominal row cannot be read refuses the batch as a
// nominal ledger that cannot be posted to, not as an account missing from it.
TEST_F(CashPosting, AnUnreadableBankAccountIsNotTakenForOneNotOnTheLedger) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(cash_nominal_ledger() + rows, "cash-bank-unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("nl/nlmast.m"), "WHERE k1 = CAST('10-1200-20      ' AS BLOB)"), 1);
  cash_post(company);
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "N");
  const std::string log = fixture::system_log_text() + fixture::run_log_text();
  EXPECT_NE(log.find("The nominal ledger cannot be posted to"), std::string::npos) << log;
  EXPECT_EQ(log.find("is not on the nominal ledger"), std::string::npos) << log;
}

// A batch refused at its start (here the bank's nominal account is not
// set) is told to the operator once the transaction is over: nobody is
// asked while it is open.
TEST_F(CashPosting, ARefusalAtATerminalIsToldAfterTheTransaction) {
  std::string ledger = cash_ledger;
  const std::string bank = "system SLNLBANK01 \"10-1200-20\"\n";
  ledger.erase(ledger.find(bank), bank.size());
  const std::string rows = ledger + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}});
  fixture::RunCompany company(cash_nominal_ledger() + rows, "cash-refused-told", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  const char* refused = "System key SLNLBANK01 is missing";
  ASSERT_GE(dbi_beginx(), 0);  // the caller's: the run's own shares it
  cash_post(company, "C", true);
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find(refused), std::string::npos) << inside;
  EXPECT_NE(company.capture().find(refused), std::string::npos) << company.capture();
  // The refusal ends the run: no totals are offered after it.
  EXPECT_EQ(company.capture().find("Press RETURN to continue"), std::string::npos) << company.capture();
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "N");
}

// With the cash-management letters a receipt of 40 for INV17 takes its
// first instalment (30) and 10 of the second, as a receipt journal does. A
// receipt paying off the letter item CP000001 closes the item ("C", cleared)
// and its letter, writes the letter's audit row between the item's control
// account and the letter account, sets "CMLETTPOST", and moves the item's
// base value (not the nothing left on it) onto the letter account. A
// receipt paying off a letter item without its letter is refused alone.
TEST_F(CashPosting, ReceiptsMoveLetterInstalmentsAndCloseLettersPaidOff) {
  std::string rows = cash_ledger;
  // Only the letter account is on 10-6000-20.
  rows.replace(rows.find("415 \"10-6000-20\""), 16, "415 \"10-1300-20\"");
  rows.insert(rows.find("table slxref.m"),
              "row\n  0 \"C1      CP000001\"\n  52 \"COP\"\n  56 50.0\n  64 50.0\n  72 50.0\n  80 50.0\n"
              "  96 \"O\"\n  415 \"10-4000-20\"\n"
              "row\n  0 \"C1      CP000002\"\n  52 \"COP\"\n  56 20.0\n  64 20.0\n  72 20.0\n  80 20.0\n"
              "  96 \"O\"\n  415 \"10-4000-20\"\n");
  rows += "table slcash.m\n" + cash_line("CASH1", 40, {{"INV17", 40, 0}}) + cash_line("CASH2", 50, {{"CP000001", 50, 0}}) +
          cash_line("CASH3", 20, {{"CP000002", 20, 0}});
  fixture::RunCompany company(cash_nominal_ledger() +
                                  "system CM_INSTAL \"YES\"\nsystem CMLETTPOST \"NO\"\nsystem CMFILESDD \"cm/\"\n"
                                  "table cmilett.m\ntable cmilette.m\ntable slitemc.m\ntable cmletts.m\n"
                                  "table cmlettc.m\ntable cmletaud.m\n" +
                                  rows,
                              "cash-letters", {"DA0417"});
  for (const auto& [instalment, amount] : {std::pair{"01", 30.0}, std::pair{"02", 70.0}}) {
    instalment_rec row{};
    row.ledger[0] = 'R';
    std::snprintf(row.account, sizeof row.account, "%-8.8s", "C1");
    std::snprintf(row.document, sizeof row.document, "%-10.10s", "INV17");
    std::snprintf(row.instalment, sizeof row.instalment, "%s", instalment);
    std::snprintf(row.payment_type, sizeof row.payment_type, "LETR");
    row.amount = row.outstanding = amount;
    ASSERT_EQ(write_instalment(&row), 1);
  }
  {
    letters_session letters;
    letter_rec letter{};
    letter_ext extension{};
    std::snprintf(letter.letter_no, sizeof letter.letter_no, "%-10.10s", "000001");
    std::snprintf(letter.cust_invoice, sizeof letter.cust_invoice, "%-8.8s%-10.10s", "C1", "INV9");
    std::snprintf(letter.due_date, sizeof letter.due_date, "31/03/25");
    std::snprintf(letter.status, sizeof letter.status, "A");
    letter.amount = 50;
    ASSERT_EQ(write_letter(&letter, &extension, '1'), 1);
  }
  cash_post(company);
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y") << fixture::system_log_text();
  char key[121];
  std::snprintf(key, sizeof key, "R%-8.8s%-10.10s%-3.3s", "C1", "INV17", "01");
  instalment_rec row{};
  ASSERT_EQ(read_instalment("D", key, 0, &row), 1);
  EXPECT_DOUBLE_EQ(row.outstanding, 0);
  ASSERT_EQ(read_instalment("N", key, 0, &row), 1);
  EXPECT_DOUBLE_EQ(row.outstanding, 60);

  EXPECT_EQ(cash_posted_flag(company, "CASH2"), "Y") << fixture::system_log_text();
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "CP000001", &item));
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_EQ(item.clearing_flag, 'C');
  letter_rec letter{};
  ASSERT_TRUE(fixture::read_row(company.file("cm/cmletts.m"), "000001    ", &letter, sizeof letter));
  EXPECT_EQ(letter.status[0], 'C');
  letter_audit_rec audit{};
  ASSERT_TRUE(fixture::read_row(company.file("cm/cmletaud.m"), "000001    C", &audit, sizeof audit));
  EXPECT_EQ(std::string(audit.cust_invoice, 18), "C1      INV9      ");
  EXPECT_STREQ(audit.account[0], "10-4000-20");
  EXPECT_DOUBLE_EQ(audit.amount[0], -50);
  EXPECT_STREQ(audit.account[1], "10-6000-20");
  EXPECT_DOUBLE_EQ(audit.amount[1], 50);
  EXPECT_STREQ(SysKeyValue("CMLETTPOST", "10"), "YES");
  const auto transactions = fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(cash_rows_on(transactions, "10-6000-20"), 1) << "the letter account takes the item's base value";

  EXPECT_EQ(cash_posted_flag(company, "CASH3"), "N");
  ASSERT_TRUE(cash_item(company, "CP000002", &item));
  EXPECT_EQ(item.open_indicator[0], 'O');
  EXPECT_NE(fixture::system_log_text().find("whose letter is not on file"), std::string::npos)
      << fixture::system_log_text();
}

// A refund by cheque at a terminal gives the cash book an item line under
// its cheque number, the amount leaving the bank.
TEST_F(CashPosting, ARefundChequeReachesTheCashBookUnderItsNumber) {
  std::string rows = cash_ledger;
  rows.insert(rows.find("table slxref.m"), "row\n  0 \"C1      CRN1\"\n  52 \"CRN\"\n  56 -40.0\n  64 -40.0\n"
                                            "  72 -40.0\n  80 -40.0\n  96 \"O\"\n");
  std::string refunds = "table slrefd.m\n" + cash_line("REF1", 40, {{"CRN1", 40, 0}}) + "  104 \"C\"\n";
  refunds.replace(refunds.find("SC0001"), 6, "SR0001");
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\nsystem SLPERIOD \"03\"\nsystem SLYEAR \"25\"\n") +
                                  cash_book_ledger() + rows + refunds,
                              "cash-book-refund", {}, "<F9>\nN<F9>\n100<F9>\n<ENTER>\n");
  ASSERT_GE(dbi_create(company.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SR0001", "R", -1);
  const auto transactions = fixture::rows_of<cbtran_rec>(company.file("cb/cbtran.m"));
  ASSERT_EQ(transactions.size(), 1u) << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(transactions[0].amount, -40);
  EXPECT_STREQ(transactions[0].reference, "000100    ");
}

namespace {

// Dollars to pounds through the rate tables: a dollar is half a pound
// ("/" 2) in 2025; no rate for euros.
const char* const cash_dollar_rates = R"(row
  0 "     USD  "
  79 2
row
  0 "     EUR  "
  79 2
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
operator "/"
frequency "Y"
decimals 2
)";

// The posting files left by the nominal posting (kept with "DEBUG"): each
// detail line as "account rate operator" of the " EMU" line after it; a
// detail line without one is "account missing".
std::vector<std::string> cash_emu_lines(const fixture::RunCompany& company) {
  std::vector<std::string> seen;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sln", 0) != 0) continue;
    std::ifstream file(entry.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("HEADER", 0) == 0 || lines[i].rfind(" EMU", 0) == 0) continue;
      const std::string account = lines[i].substr(0, 10);
      if (i + 1 >= lines.size() || lines[i + 1].rfind(" EMU", 0) != 0) {
        seen.push_back(account + " missing");
        continue;
      }
      char text[64];
      std::snprintf(text, sizeof text, "%s %.4f %s", account.c_str(), std::atof(lines[i + 1].substr(4, 20).c_str()),
                    lines[i + 1].substr(44, 1).c_str());
      seen.push_back(text);
    }
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

// The base amount of each nominal transaction as "account base", sorted.
std::vector<std::string> cash_nominal_bases(const fixture::RunCompany& company) {
  std::vector<std::string> seen;
  for (const cash_transaction_row& row : fixture::rows_of<cash_transaction_row>(company.file("nl/nltran.m"))) {
    double base = 0;
    std::memcpy(&base, row.data() + nltran_at::base, sizeof base);
    char text[64];
    std::snprintf(text, sizeof text, "%.7s %.2f", row.data() + nltran_at::account_code, base);
    seen.push_back(text);
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

}  // namespace

// Under the conversion records (DA0659, without the multi-currency
// tables) a dollar receipt is valued at the rate table's rate for its
// period and date, not the rate keyed on the line: 300 dollars at "/" 2
// are 150.00 on the cash item and on the bank alike. It pays INV18 (250
// dollars, 100.00) and keeps 50 dollars (25.00) on account; the control
// account takes the invoice's 100.00 and the 25.00, the 25.00 gained goes
// to the exchange-difference account. Every line of the posting file is
// followed by its " EMU" line: the invoice's rate on the control line, the
// cash line's on the bank, 1 on the exchange difference and on a receipt
// in pounds (blank or named). A receipt in euros, which have no rate, is
// refused alone. The caller's current conversion stands after the run.
TEST_F(CashPosting, UnderConversionRecordsAForeignReceiptPostsAtTheRateTablesRate) {
  setenv("DEBUG", "Y", 1);
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" +
                           cash_line("CASH1", 300, {{"INV18", 250, 0}}, 50, "USD", 1.6) +
                           cash_line("CASH2", 100, {{"INV17", 100, 0}}) + cash_line("CASH3", 10, {}, 10, "EUR", 1.2) +
                           cash_line("CASH4", 20, {}, 20, "GBP", 1);
  std::string ledger = cash_nominal_ledger();
  ledger.insert(ledger.find("row\n  0 \"        01\""), cash_dollar_rates);
  ledger += "table cerate.m\nrow\nfrom_currency \"GBP\"\nyear \"25\"\nto_currency \"USD\"\ncurrency_type \"01\"\n"
            "rate 2\n";
  // The rates of the items and nominal rows go to their extension tables.
  const std::string tables = "system LOCALDEC \"2\"\nsystem STVALDEC \"2\"\ntable sliteme.m\ntable nltrane.m\n";
  fixture::RunCompany company(tables + ledger + rows, "cash-conversion", {"DA0659"});
  // The run's current conversion is the caller's again afterwards.
  current_conversion = currency_conversion{};
  current_conversion.exchange_rate1 = 7.5;
  cash_post(company);
  unsetenv("DEBUG");
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 7.5);
  slitem_rec item{};
  ASSERT_TRUE(cash_item(company, "CASH1", &item)) << fixture::system_log_text();
  EXPECT_EQ(item.open_indicator[0], 'O');
  EXPECT_DOUBLE_EQ(item.amount, -300);
  EXPECT_DOUBLE_EQ(item.base_value, -150);
  EXPECT_DOUBLE_EQ(item.outstanding_amount, -50);
  EXPECT_DOUBLE_EQ(item.original_amount, -25);
  ASSERT_TRUE(cash_item(company, "INV18", &item));
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 0);
  ASSERT_TRUE(cash_item(company, "INV17", &item));
  EXPECT_EQ(item.open_indicator[0], 'C');
  EXPECT_EQ(cash_nominal_bases(company),
            (std::vector<std::string>{"1200-20 100.00", "1200-20 150.00", "1200-20 20.00", "6000-20 -100.00",
                                      "6000-20 -125.00", "6000-20 -20.00", "9999-00 -25.00"}))
      << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(cash_emu_lines(company),
            (std::vector<std::string>{"10-1200-20 1.0000 *", "10-1200-20 1.0000 *", "10-1200-20 2.0000 /",
                                      "10-6000-20 1.0000 *", "10-6000-20 1.0000 *", "10-6000-20 2.5000 /",
                                      "10-9999-00 1.0000 *"}));
  // The base currency named on the line converts at 1 without a rate row.
  ASSERT_TRUE(cash_item(company, "CASH4", &item)) << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(item.base_value, -20);
  EXPECT_FALSE(cash_item(company, "CASH3", &item));
  EXPECT_EQ(cash_posted_flag(company, "CASH3"), "N");
  EXPECT_NE(fixture::system_log_text().find("No exchange rate of currency EUR"), std::string::npos)
      << fixture::system_log_text();
}

// Item by item at a terminal, each cash item gives the cash book its own
// line: its customer, its cheque number and, with receipt types, the
// receipt type of its line, which the cash book keeps as the extra code.
TEST_F(CashPosting, ItemLinesGiveTheCashBookEachReceiptsType) {
  const std::string rows = std::string(cash_ledger) + "table slcash.m\n" + cash_line("CASH1", 100, {{"INV17", 100, 0}}) +
                           "table slcashpt.m\nrow\n  0 \"SC0001C1      CASH1     /001\"\n  30 \"GIRO\"\n";
  fixture::RunCompany company(std::string("system NL_INSTAL \"NO\"\nsystem SLPERIOD \"03\"\nsystem SLYEAR \"25\"\n") +
                                  cash_book_ledger() + "table cbtrpt.m\n" + rows,
                              "cash-book-items", {"DA0235"}, "<F9>\nI<F9>\n<ENTER>\n");
  cash_post(company, "C", true);
  EXPECT_EQ(cash_posted_flag(company, "CASH1"), "Y") << fixture::system_log_text();
  char key[121] = "";
  cbtran_rec row{};
  cbtran_xstruct extension{};
  FXSelect(cbtran_file, -1);
  ASSERT_TRUE(FileReadx(cbtran_file, 2, -1, "F", 1, key, 0, &row, &extension, 0, 0, sizeof extension))
      << fixture::system_log_text() << company.capture();
  EXPECT_DOUBLE_EQ(row.amount, 100);
  EXPECT_EQ(std::string(extension.extra_code).substr(0, 4), "GIRO") << extension.extra_code;
}
