// The ledgers' dialogs and prints: the effective-date change and its
// period checks, the effective-date log, the posting-type menu, the cash
// book's posting method and the print of an invoice batch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/spool.h"
#include "platform/core/output/sysopen.h"
#include "src/salesledger/batch_print.h"
#include "src/pricing/periods/period_change.h"
#include "src/salesledger/posting_method.h"
#include "src/common/tests/calendar_fixture.h"
#include "tools/run_company.h"
#include "src/cyclor/tests/test_resources.h"

namespace {


// Drives the ledger dialogs with keystroke scripts and reads the results back from the caller's
// record, the captured screen, the log or the spool. The period tests share one monthly calendar
// for 2024 and 2025, which decides what period a date falls in and which period comes next. The
// change record filled by the dialog is then the input for moving single entries. Scripts are
// consumed in order, so adding a question or a message to a dialog shifts every key after it.
TEST(LedgerScreens, ThePeriodChangeDialog) {
  // Period 19 is refused even without a change; then the change to a date
  // of period 03/25, which the next period allows, confirmed with F9.
  fixture::RunCompany company(monthly_calendar_fixture(2024, 2025) + "system LASTPERIOD \"12\"\n", "period_dialog", {},
                         "N\n19\n25\n<F9>\n<ENTER>\n<UP>\nY\n03\n25\n01/03/25<F9>\n<F9>\n");
  setenv("CYCLOR_USER", "TESTER", 1);
  period_change_rec change{};
  EXPECT_EQ(period_change_dialog(&change, "02", "25", "01/02/25", "28/02/25", "SL"), -1);
  unsetenv("CYCLOR_USER");
  EXPECT_STREQ(change.new_date, "01/03/25");
  EXPECT_STREQ(change.new_period, "03");
  EXPECT_STREQ(change.new_year, "25");
  EXPECT_EQ(int{change.period_no}, 3);
  EXPECT_EQ(int{change.full_year}, 2025);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The period must lie between 1 and 18"), std::string::npos);
  EXPECT_NE(capture.find("The effective date moves to period 03 of year 25"), std::string::npos);

  // An entry in period 02 of 2025 moves to the new date; one of period 04 not.
  char date[9] = "15/02/25", period[3] = "02", year[5] = "25";
  // Period 02 of 2025 lies before the new period 03, so date, period and year are overwritten. The
  // year comes back with four digits, which is why its buffer has room for five characters.
  EXPECT_EQ(period_before(date, period, year, &change), -1);
  EXPECT_STREQ(date, "01/03/25");
  EXPECT_STREQ(period, "03");
  EXPECT_STREQ(year, "2025");
  char later_date[9] = "15/04/25", later_period[3] = "04", later_year[5] = "25";
  // Period 04 is not before 03: the answer is 0 and the entry keeps its own date.
  EXPECT_EQ(period_before(later_date, later_period, later_year, &change), 0);
  EXPECT_STREQ(later_date, "15/04/25");
}

TEST(LedgerScreens, TheNextPeriodAfterTheLastOfTheYear) {
  fixture::RunCompany company(monthly_calendar_fixture(2024, 2025) + "system LASTPERIOD \"12\"\n", "next_period", {}, "<ENTER>\n");
  period_change_rec change{};
  // Only the new period and year are filled in here; the rest of the record stays zero.
  std::snprintf(change.new_period, sizeof change.new_period, "01");
  std::snprintf(change.new_year, sizeof change.new_year, "25");
  EXPECT_EQ(next_period_allowed(&change, "SL", "24", "12"), -1);  // 12/24 is followed by 01/25
  std::snprintf(change.new_period, sizeof change.new_period, "02");
  // Period 02 of 25 is two steps after 12 of 24 and is refused, which uses the script's one ENTER.
  // Seen from 01 of 25 it is the next period and is allowed.
  EXPECT_EQ(next_period_allowed(&change, "SL", "24", "12"), 0);
  EXPECT_EQ(next_period_allowed(&change, "SL", "25", "01"), -1);
}

TEST(LedgerScreens, TheEffectiveDateLog) {
  fixture::RunCompany company("", "effective_date_log");
  setapp("sl", "batch_amend", 0);  // a ledger program: the shared log forms
  // The text is cut by position: the batch is its first six characters, the invoice number the ten
  // from the fifteenth on, and the item number the last three.
  log_effective_date("B00001 xxxxxxxINV0000001 001", "01/03/25");
  log_effective_date("B00002 xxxxxxxINV0000002 002", "01/03/25");  // not an "001" item
  std::ifstream log(system_log_path());
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Effective date changed  01/03/25  INV0000001  B00001"), std::string::npos) << text;
  EXPECT_EQ(text.find("B00002"), std::string::npos);
}

TEST(LedgerScreens, ThePostingTypeMenu) {
  // The menu starts on its first line, so two steps down and ENTER choose the third.
  fixture::RunCompany company("", "posting_menu", {}, "<DOWN>\n<DOWN>\n<ENTER>\n");
  // The form gives the menu five blank options and an array of five lines to put its own texts in.
  TestResources resources(company.file("resources"), R"(
form main
  option 5 10 "                       "
  option 6 10 "                       "
  option 7 10 "                       "
  option 8 10 "                       "
  option 9 10 "                       "
  array type 5 10 23 5
end
)");
  char choice[2] = "";
  posting_type_menu(choice);
  EXPECT_STREQ(choice, "3");
  EXPECT_NE(company.capture().find("Register invoices"), std::string::npos);
}

TEST(LedgerScreens, TheCashBooksPostingMethod) {
  fixture::RunCompany company(monthly_calendar_fixture(2024, 2025) + "system WORKDD \"work/\"\n", "posting_method", {},
                         "X<F9>\nB<F9>\nI<F9>\n<F9>\n");
  std::filesystem::create_directories(company.file("work"));
  const std::string inside = company.file("work/cash.wrk"), outside = company.file("cash.wrk");
  // Both files start with the same line, so their sizes at the end show which one was emptied.
  for (const std::string& path : {inside, outside}) std::ofstream(path) << "old lines\n";
  FILE* work = topen(inside.c_str(), "a", 0);
  char period[3] = "", year[3] = "";
  // "X" is asked again, "B" posts by batch and empties the work file.
  EXPECT_EQ(cb_posting_method("15/03/25", inside.c_str(), period, year, &work, 1, 1), -1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_STREQ(period, "03");
  ASSERT_NE(work, nullptr);
  // Closed before the size is taken, so nothing still buffered is missed.
  tclose(work);
  EXPECT_EQ(std::filesystem::file_size(inside), 0u);
  EXPECT_EQ(cb_posting_method("15/03/25", inside.c_str(), period, year, &work, 1, 1), 0);  // "I"
  // Outside the work directory the file is left alone.
  FILE* other = topen(outside.c_str(), "a", 0);
  // The answer is -1 as for the first call, although the file was not emptied; only the status, -1
  // instead of 0, tells the caller so.
  EXPECT_EQ(cb_posting_method("15/03/25", outside.c_str(), period, year, &other, 1, 0), -1);
  EXPECT_EQ(*Geterrcode(), -1);
  tclose(other);
  EXPECT_GT(std::filesystem::file_size(outside), 0u);
  EXPECT_EQ(cb_posting_method("15/03/30", inside.c_str(), period, year, &work, 1, 1), 0);  // no period
}

TEST(LedgerScreens, ThePrintOfAnInvoiceBatch) {
  fixture::RunCompany company(R"(
table slinv
row
  batch "B00001"
  customer "C1"
  invoice "INV1"
  row_number "1"
  reference "REF1"
  invoice_date "01/03/25"
  customer_name "First customer"
  amount 120.0
  nominal_code "4000"
  value 100.0
  goods_vat "G"
row
  batch "B00001"
  customer "C1"
  invoice "INV1"
  row_number "2"
  160 "4100"
  990 20.0
row
  batch "B00002"
  customer "C2"
  invoice "INV2"
  row_number "1"
)",
                         "batch_print");
  const int batch = dbi_open(company.file("sl/slinv.m").c_str(), 0, 0, 0);
  // INV1 has two rows in the batch: its heading must be printed once, with both nominal codes,
  // 4000 and 4100, below it. B00002 is in the same table to show that the print stops at the end
  // of the batch asked for.
  sl_batch_print(batch, -1, "B00001", 2);
  dbi_close(batch, 0);
  std::ifstream spool(spool_path(1));
  std::string text((std::istreambuf_iterator<char>(spool)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Invoice batch B00001"), std::string::npos);
  // The first and the last occurrence are at the same place, so the second row did not repeat the
  // invoice number.
  EXPECT_EQ(text.find("INV1"), text.rfind("INV1"));  // the invoice once
  EXPECT_NE(text.find("First customer"), std::string::npos);
  EXPECT_NE(text.find("4000"), std::string::npos);
  EXPECT_NE(text.find("4100"), std::string::npos);
  EXPECT_EQ(text.find("INV2"), std::string::npos);
}

}  // namespace
