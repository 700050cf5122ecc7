// Refund batches paid by cheque or payment order: the documents numbered
// from the operator's first number, printed with their remittance advices
// once the batch stands, and the payment orders' schedule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/schedules/payment_schedule_tables.h"
#include "src/salesledger/cash_posting/cash_post_run.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Customer R1 with n credit notes CRN1 ... of -1.00 each, open.
std::string refund_ledger(int credit_notes) {
  std::string text =
      "system NL_INSTAL \"NO\"\nsystem SLREFPOST \"NO\"\nsystem WORKDD \"\"\n"
      "system PG_INSTAL \"YES\"\nsystem PGFILESDD \"pg/\"\nsystem PGNEXTSCHD \"7\"\n"
      "table pmgohead.m\ntable pmgodet.m\ntable slxref.m\n"
      "table slcust.m\nrow\n  0 \"R1\"\n  20 \"Refund Customer Ltd\"\n  54 \"1 High Street\"\n"
      "table slitem.m\n";
  for (int n = 1; n <= credit_notes; ++n) {
    char row[256];
    std::snprintf(row, sizeof row,
                  "row\n  0 \"R1      CRN%d\"\n  20 \"DOC%d\"\n  32 \"01/02/25\"\n  52 \"CRN\"\n  56 -1.0\n  64 -1.0\n"
                  "  72 -1.0\n  80 -1.0\n  96 \"O\"\n",
                  n, n);
    text += row;
  }
  return text;
}

// Line "/nnn" of refund item reference of batch SR0001, paid by payment type,
// of the amount, allocating 1.00 to each credit note from..to (none when
// from is 0), the rest unallocated.
std::string refund_line(const char* reference, int line, char payment_type, double amount, int from, int to,
                        double unallocated) {
  char text[512];
  std::snprintf(text, sizeof text,
                "row\n  0 \"SR0001R1      %-10s/%03d\"\n  30 \"10/03/25\"\n  40 \"01\"\n  104 \"%c\"\n  106 %.2f\n"
                "  122 %.2f\n  154 1.0\n  844 \"N\"\n  1471 \"10/03/25\"\n  1480 \"03\"\n  1483 \"2025\"\n",
                reference, line, payment_type, amount, unallocated);
  std::string row = text;
  for (int n = from; from > 0 && n <= to; ++n) {
    const int slot = n - from + 1;
    std::snprintf(text, sizeof text, "  %d \"CRN%d\"\n  %d 1.0\n", 162 + 12 * slot, n, 534 + 8 * slot);
    row += text;
  }
  return row;
}

// The batch posted at a terminal with the keys.
void refund_post(const fixture::RunCompany& company) {
  ASSERT_GE(dbi_create(company.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SR0001", "R", -1);
}

std::vector<std::string> refund_spools(const fixture::RunCompany& company) {
  std::vector<std::string> texts;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(company.path(), error)) {
    if (entry.path().extension() != ".spl") continue;
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

std::string refund_cheque_field(const fixture::RunCompany& company, const char* reference) {
  char key[64];
  std::snprintf(key, sizeof key, "SR0001R1      %-10s/001", reference);
  slcash_rec line{};
  if (!fixture::read_row(company.file("sl/slrefd.m"), key, &line, sizeof line)) return "missing";
  return std::string(journal_fields(line).narrative);
}

std::size_t refund_count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

class CashRefundDocuments : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2025-03-12 09:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

}  // namespace

// Two refunds by payment order from 123456: documents 1234565 and 1234576
// on the lines, the items and the one spool of advices and orders; one
// schedule with a payment for each; the totals negative.
TEST_F(CashRefundDocuments, PaymentOrdersAreNumberedPrintedAndScheduled) {
  const std::string rows = refund_ledger(1) + "table slrefd.m\n" + refund_line("REF1", 1, 'P', 40, 1, 1, 39) +
                           refund_line("REF2", 1, 'P', 25, 0, 0, 25);
  fixture::RunCompany company(rows, "refund-orders", {}, "<F9>\nY<F9>\n123456<F9>\n<ENTER>\n");
  refund_post(company);
  EXPECT_EQ(refund_cheque_field(company, "REF1"), "1234565    ") << fixture::system_log_text();
  EXPECT_EQ(refund_cheque_field(company, "REF2"), "1234576    ");
  slitem_rec item{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slitem.m"), "R1      REF1      ", &item, sizeof item));
  EXPECT_EQ(std::string(item.item_reference, 7), "1234565");
  const std::vector<std::string> spools = refund_spools(company);
  ASSERT_EQ(spools.size(), 1u) << "advices and orders share the spool";
  const std::string& printed = spools[0];
  for (const char* text : {"1234565", "1234576", "Refund Customer Ltd", "CRN1", "DOC1", "Unallocated", "40-00",
                           "FOUR", "25-00"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  EXPECT_LT(printed.find("1234565"), printed.find("1234576"));
  const auto headers = fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m"));
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_STREQ(headers[0].number, "000007");
  const auto payments = fixture::rows_of<pmgodet_rec>(company.file("pg/pmgodet.m"));
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(std::string(payments[0].first_text, 7), "1234565");
  EXPECT_DOUBLE_EQ(payments[1].amount, 25);
  EXPECT_STREQ(SysKeyValue("SLREFPOST", "10"), "YES");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("-65.00000"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    EXPECT_NE(entry.path().filename().string().rfind("slq", 0), 0u) << "the orders' work table is dropped";
}

// Cheques from 999999 wrap to 000001; the whole part is written digit by
// digit in seven positions, the leading ones zero, and one too long for
// them gives stars rather than a cut amount; the first and last numbers go
// to the system log. Left with F1 at the number, nothing is posted.
TEST_F(CashRefundDocuments, ChequeNumbersWrapAndTheAmountIsWrittenDigitByDigit) {
  const std::string rows = refund_ledger(0) + "table slrefd.m\n" + refund_line("REF1", 1, 'C', 1234.5, 0, 0, 1234.5) +
                           refund_line("REF2", 1, 'C', 5, 0, 0, 5) +
                           refund_line("REF3", 1, 'C', 12345678, 0, 0, 12345678);
  {
    fixture::RunCompany company(rows, "refund-cheques", {}, "<F9>\nN<F9>\n999999<F9>\n<ENTER>\n");
    refund_post(company);
    EXPECT_EQ(refund_cheque_field(company, "REF1"), "999999     ") << fixture::system_log_text();
    EXPECT_EQ(refund_cheque_field(company, "REF2"), "000001     ");
    const std::vector<std::string> spools = refund_spools(company);
    ASSERT_EQ(spools.size(), 1u);
    EXPECT_NE(spools[0].find("ZERO     ZERO     ZERO     ONE      TWO      THREE    FOUR     50"), std::string::npos)
        << spools[0];
    EXPECT_EQ(spools[0].find("Remittance advice"), std::string::npos) << "no advices asked for";
    EXPECT_EQ(refund_cheque_field(company, "REF3"), "000002     ");
    EXPECT_NE(spools[0].find("******** ********"), std::string::npos) << spools[0];
    EXPECT_EQ(spools[0].find("TWO      THREE    FOUR     FIVE     SIX      SEVEN    EIGHT"), std::string::npos);
    const std::string log = fixture::system_log_text();
    EXPECT_NE(log.find("First cheque number"), std::string::npos) << log;
    EXPECT_NE(log.find("000002"), std::string::npos) << log;
  }
  fixture::RunCompany left(rows, "refund-cheques-left", {}, "<F9>\nN<F9>\n<F1>\n");
  refund_post(left);
  EXPECT_EQ(refund_cheque_field(left, "REF1"), "");
  EXPECT_STREQ(SysKeyValue("SLREFPOST", "10"), "NO");
  EXPECT_TRUE(refund_spools(left).empty());
}

// A refund paying 60 credit notes over two lines: its advice runs over the
// page, so a continued advice is followed by a cancelled cheque, then the
// advice goes on to its total.
TEST_F(CashRefundDocuments, AnAdviceLongerThanItsPageGoesOnAfterACancelledCheque) {
  std::string second = refund_line("REF1", 2, 'C', 0, 31, 60, 0);
  const std::string rows =
      refund_ledger(60) + "table slrefd.m\n" + refund_line("REF1", 1, 'C', 60, 1, 30, 0) + second;
  fixture::RunCompany company(rows, "refund-continued", {}, "<F9>\nY<F9>\n100<F9>\n<ENTER>\n");
  refund_post(company);
  const std::vector<std::string> spools = refund_spools(company);
  ASSERT_EQ(spools.size(), 1u) << fixture::system_log_text();
  const std::string& printed = spools[0];
  EXPECT_EQ(refund_count(printed, "Continued"), 1u) << printed;
  EXPECT_EQ(refund_count(printed, std::string(87, '*')), 2u) << "both cancel fields";
  EXPECT_EQ(refund_count(printed, "Remittance advice"), 2u);
  EXPECT_NE(printed.find("CRN60"), std::string::npos);
  EXPECT_LT(printed.find("Continued"), printed.find("CRN60"));
  EXPECT_NE(printed.find("60.00"), std::string::npos);
}

// A form whose page holds the advice's header but no line below it prints
// no advice without its lines: the run says the documents were not printed.
TEST_F(CashRefundDocuments, AnAdviceLineThatFitsNoPageIsReportedNotPrinted) {
  const std::string rows = refund_ledger(2) + "table slrefd.m\n" + refund_line("REF1", 1, 'C', 2, 1, 2, 0);
  fixture::RunCompany company(rows, "refund-no-room", {}, "<F9>\nY<F9>\n100<F9>\n<ENTER>\n<ENTER>\n");
  const std::filesystem::path resources = company.file("resources");
  std::filesystem::copy(std::string(CYCLOR_SOURCE_DIR) + "/resources", resources,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path prints = resources / "prints/sl/cash_entry.prt";
  std::string text;
  {
    std::ifstream in(prints);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text.replace(text.find("form remittance_form\npage 66\n"), 29, "form remittance_form\npage 15\n");
  std::ofstream(prints) << text;
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  refund_post(company);
  unsetenv("CYCLOR_RESOURCES");
  EXPECT_NE(company.capture().find("could not all be printed"), std::string::npos) << company.capture();
}

// Without a schedule number the payment orders cannot be scheduled: the
// batch is abandoned whole, so no order is paid unscheduled, and nothing
// is printed.
TEST_F(CashRefundDocuments, PaymentOrdersThatCannotBeScheduledLeaveTheBatchUnposted) {
  std::string rows = refund_ledger(0) + "table slrefd.m\n" + refund_line("REF1", 1, 'P', 25, 0, 0, 25);
  const std::string series = "system PGNEXTSCHD \"7\"\n";
  rows.erase(rows.find(series), series.size());
  fixture::RunCompany company(rows, "refund-unscheduled", {}, "<F9>\nN<F9>\n123456<F9>\n<ENTER>\n");
  refund_post(company);
  EXPECT_EQ(refund_cheque_field(company, "REF1"), "") << fixture::system_log_text();
  slitem_rec item{};
  EXPECT_FALSE(fixture::read_row(company.file("sl/slitem.m"), "R1      REF1      ", &item, sizeof item));
  EXPECT_TRUE(fixture::rows_of<pmgodet_rec>(company.file("pg/pmgodet.m")).empty());
  EXPECT_TRUE(refund_spools(company).empty());
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("nothing of the batch is posted"), std::string::npos) << log;
  EXPECT_EQ(log.find("Cash items read"), std::string::npos) << "no totals of a batch that does not stand";
}
