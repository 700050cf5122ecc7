// Payment schedules numbered from "PGNEXTSCHD" with their payment lines, the
// net value of a requisition line and the next line of a VAT posting list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/requisition_line_value.h"
#include "src/purchasing/schedules/payment_schedule_tables.h"
#include "src/purchasing/schedules/payment_schedules.h"
#include "src/tax/registers/vat_posting_lists.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A null `next` leaves "PGNEXTSCHD" out of the settings altogether. `more` lands directly after
// the `pmgohead.m` line, so rows given there become schedule headers; with the two table lines
// swapped they would fall into `pmgodet.m`.
std::string schedule_company(const char* next, const std::string& more = "") {
  std::string text = "system PGFILESDD \"pg/\"\nsystem PG_INSTAL \"YES\"\n";
  if (next) text += std::string("system PGNEXTSCHD \"") + next + "\"\n";
  return text + "table pmgodet.m\ntable pmgohead.m\n" + more;
}

// Reads up to the first zero byte or `width`, whichever comes first, so a field that fills its
// width without a terminator can still be compared.
std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// A table of payment rows as the cash-book run hands it over.
int payment_table(const fixture::RunCompany& company, const std::vector<payment_row>& rows) {
  // The table is created, then opened and filled. The handle stays open for the caller, who has to
  // close it once the schedule has been made.
  const std::string path = company.file("payments.m");
  EXPECT_GE(dbi_create(path.c_str(), 1, sizeof(payment_row), 1, 1, 0, 32, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  for (const payment_row& row : rows) EXPECT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  return handle;
}

payment_row payment(const char* first, const char* second, const char* third, double amount) {
  payment_row row{};
  // This text is padded with blanks and cut at 32 characters, whereas the other two simply end at
  // their terminator, with zero bytes from `row{}` behind them.
  std::snprintf(row.second_text, sizeof row.second_text, "%-32.32s", second);
  std::snprintf(row.first_text, sizeof row.first_text, "%s", first);
  std::snprintf(row.third_text, sizeof row.third_text, "%s", third);
  row.amount = amount;
  return row;
}

}  // namespace

TEST(PaymentSchedules, NumberedFromTheSeriesPassingOverUsedNumbers) {
  fixture::RunCompany company(schedule_company("41", "row\nnumber \"000042\"\n"), "pg_schedules");
  EXPECT_EQ(pg_installed(), -1);
  EXPECT_EQ(create_payment_schedule("ACC01", "Refunds", "SL"), 41);
  EXPECT_STREQ(GetSysKeyQuiet("PGNEXTSCHD"), "42");
  // 42 is tried first and passed over because the company text already holds it; the series then
  // moves beyond the number actually given, to 44.
  EXPECT_EQ(create_payment_schedule("ACC01", "Refunds", "SL"), 43);  // 000042 is taken
  EXPECT_STREQ(GetSysKeyQuiet("PGNEXTSCHD"), "44");
  const std::vector<pmgohead_rec> rows = fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m"));
  // Two new headers and the one seeded as 000042. That one was on file first, yet 000041 is
  // expected at index 0, so the rows are compared in number order.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_STREQ(rows[0].number, "000041");
  // The trailing blanks are part of the stored description.
  EXPECT_EQ(text(rows[0].description, 19), "Refunds           ");
  EXPECT_STREQ(rows[0].code, "ACC01");
  EXPECT_STREQ(rows[0].flag, "N");
  EXPECT_STREQ(rows[0].source, "SL");
  EXPECT_STREQ(rows[2].number, "000043");
}

TEST(PaymentSchedules, AMissingSeriesStopsWithALogEntry) {
  // 000000 exists: the missing series would hand out 0 for ever.
  fixture::RunCompany company(schedule_company(nullptr, "row\nnumber \"000000\"\n"), "pg_no_series");
  // 0 is the answer for "no number", and creating a schedule passes the same 0 on.
  EXPECT_EQ(next_payment_schedule_number(), 0);
  EXPECT_EQ(create_payment_schedule("ACC01", "Refunds", "SL"), 0);
  EXPECT_NE(fixture::run_log_text().find("PGNEXTSCHD is missing"), std::string::npos);
  // The one row is the seeded 000000; nothing was added beside it.
  EXPECT_EQ(fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m")).size(), 1u);
}

TEST(PaymentSchedules, FromATableOfPaymentsOneLineEach) {
  const struct {
    const char* what;
    std::vector<payment_row> rows;
  } cases[] = {
      {"two payments", {payment("CHQ0001", "Smith & Co", "Invoice 12", 25.5), payment("CHQ0002", "Jones", "", 10)}},
      {"no payments", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new company for each case starts the series at 7 again, which is why both cases can expect
    // 000007.
    fixture::RunCompany company(schedule_company("7"), "pg_from_table");
    const int handle = payment_table(company, c.rows);
    payment_schedule_from_table("BANK1", handle, "Cheque run", "CB");
    dbi_close(handle, 0);
    // One header is expected even for the empty table: no payments is a valid run, unlike a table
    // that can't be read.
    EXPECT_EQ(fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m")).size(), 1u);
    const std::vector<pmgodet_rec> lines = fixture::rows_of<pmgodet_rec>(company.file("pg/pmgodet.m"));
    // This has to stop the test on a mismatch, as the loop below indexes both lists with the same
    // `i`.
    ASSERT_EQ(lines.size(), c.rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(text(lines[i].number, 6), "000007");
      EXPECT_EQ(text(lines[i].first_text, 7), text(c.rows[i].first_text, 7));
      // Only the first five characters are compared, "Smith" or "Jones", so the padding is not
      // checked here.
      EXPECT_EQ(text(lines[i].second_text, 32).substr(0, 5), text(c.rows[i].second_text, 5));
      EXPECT_DOUBLE_EQ(lines[i].amount, c.rows[i].amount);
      EXPECT_STREQ(lines[i].source, "CB");
    }
  }
}

TEST(RequisitionLineValue, GrossLessTheVatItContains) {
  fixture::RunCompany company(R"(
system POFILESDD "po/"
table poreqd.m
row
requisition_number "RQ1"
line_number "   1"
gross_amount 120.0
row
requisition_number "RQ1"
line_number "   2"
gross_amount 50.0
)",
                              "requisition_value");
  // No VAT code on file: nothing is contained in the gross.
  EXPECT_DOUBLE_EQ(requisition_line_net_value("R", "RQ1          1"), 120);
  EXPECT_DOUBLE_EQ(requisition_line_net_value("R", "RQ1          3"), 0);
}

TEST(VatSummaryList, PostingLinesAreReadBackInKeyOrder) {
  LinkedList list{};
  vat_posting_list_create(&list, vat_posting_key_length);
  vat_posting_line first{};
  // The key fields are filled to their full width without a terminator, blanks included.
  std::memcpy(first.currency, "EUR", 3);
  std::memcpy(first.nominal, "4000-100        ", 16);
  std::memcpy(first.year, "2027", 4);
  std::memcpy(first.period, "03", 2);
  std::memcpy(first.reference, "INV0000001", 10);
  std::memcpy(first.account, "ACC01   ", 8);
  std::snprintf(first.rate_operator, sizeof first.rate_operator, "/");
  first.rate = 1.25;
  first.base_amount = 8;
  first.tran_amount = 10;
  vat_posting_line second = first;
  std::memcpy(second.currency, "GBP", 3);
  // GBP goes in before EUR, so getting EUR back first shows that the key decides the order and not
  // the order of writing.
  list_write(&list, &second);
  list_write(&list, &first);
  // Each buffer has one byte more than its field for the terminator, such as 17 for the 16
  // characters of `nominal`.
  char reference[11], year[5], period[3], nominal[17], group[4], empty[9], op[2];
  double base = 0, tran = 0, rate = 0;
  // 1 starts at the first line and 0 moves on to the next; -1 reports a line and 0 the end of the
  // list. A failure must stop here, since the text buffers are not initialised.
  ASSERT_EQ(vat_summary_read_next(1, &list, reference, year, period, nominal, nullptr, group, empty, op, &base,
                                  &tran, &rate),
            -1);
  EXPECT_STREQ(group, "EUR");
  EXPECT_STREQ(reference, "INV0000001");
  EXPECT_STREQ(year, "2027");
  EXPECT_STREQ(period, "03");
  EXPECT_STREQ(nominal, "4000-100        ");
  EXPECT_STREQ(empty, "");
  EXPECT_STREQ(op, "/");
  // The figures agree through the operator: 10 / 1.25 = 8.
  EXPECT_DOUBLE_EQ(base, 8);
  EXPECT_DOUBLE_EQ(tran, 10);
  EXPECT_DOUBLE_EQ(rate, 1.25);
  EXPECT_EQ(vat_summary_read_next(0, &list, reference, year, period, nominal, nullptr, group, empty, op, &base,
                                  &tran, &rate),
            -1);
  EXPECT_STREQ(group, "GBP");
  EXPECT_EQ(vat_summary_read_next(0, &list, reference, year, period, nominal, nullptr, group, empty, op, &base,
                                  &tran, &rate),
            0);
  list_free(&list);
}

// A table of payments that cannot be read leaves no schedule: the header
// goes with its payments or not at all, and the number is not used.
TEST(PaymentSchedules, PaymentsThatCannotBeReadLeaveNoSchedule) {
  fixture::RunCompany company(schedule_company("7"), "pg_unreadable");
  constexpr int no_table = -1;
  payment_schedule_from_table("BANK1", no_table, "Cheque run", "CB");
  EXPECT_TRUE(fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m")).empty());
  // The series still stands at 7, so the next schedule gets that number and no gap is left.
  EXPECT_STREQ(GetSysKeyQuiet("PGNEXTSCHD"), "7");
}
