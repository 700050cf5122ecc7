// The automatic invoice of an automatic credit note made with F4 at the
// completion menu of "invoice_entry", or refused by the customer's credit
// limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

using namespace invoice_entry_company;

// Invoice 000017's one value line.
std::string invoice_line(double value) {
  return "row\n  order_no \"000017\"\n  lineno \"   1\"\n  16 \"P\"\n  22 \"CHARGE\"\n  66 \"*value\"\n  250 " +
         std::to_string(value) + "\n";
}

// What the runs' own logs in the company's folders hold.
std::string run_logs(const fixture::RunCompany& company) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(company.path()))
    if (entry.path().extension() == ".log" && entry.path().filename() != "system.log")
      text += fixture::read_file(entry.path().string());
  return text;
}

double order_balance(const char* account) {
  slcust_rec customer{};
  return FileGetRow(slcust_file_no, 1, account, &customer, nullptr, 0, 0) == 1 ? customer.order_balance : -999;
}

}  // namespace

TEST(InvoiceEntryAutoInvoice, F4BillsTheCreditedLinesAgainWithinTheCreditLimit) {
  const struct {
    double value;            // of the credited invoice's line; C1's limit is 1000
    const char* completion;  // keys at the completion menu
    bool made;
    double balance;  // C1's order balance after the run, 100 before
  } cases[] = {
      // The credit note takes its value off once, the invoice puts it back.
      {100.0, "<F4>\n<ENTER>\n<F1>\n", true, 100.0},
      {100.0, "<F1>\n", false, 0.0},
      {1200.0, "<F4>\n<ENTER>\n<F1>\n", false, -1100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + c.completion);
    const fixture::RunCompany company(company_text("", invoice_line(c.value)), "ie-auto-invoice", {"DA0611"});
    // The credit note of 000017 made with F4 on a new number, F9 through
    // the header and details, F1 out of the lines; the completion keys,
    // then F1 to leave.
    const fixture::ProgramRun run = invoice_entry(
        company, "C", std::string("<F6>\n<F4>\n000017<F9>\n<F9>\n<F9>\n<F1>\n") + c.completion + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "F4 Automatic invoice")) << run.capture;
    // F4's check shows the customer's limit on the header form.
    EXPECT_EQ(shows(run, "1000.00"), std::string(c.completion).find("<F4>") == 0) << run.capture;
    EXPECT_DOUBLE_EQ(order_balance("C1      "), c.balance);
    ophead_rec note{};
    ophead_xstruct note_extension{};
    ASSERT_TRUE(read_header("CN000021", &note, &note_extension)) << run.capture;
    EXPECT_EQ(note.hold_indicator[0], 'H');
    ophead_rec invoice{};
    ophead_xstruct invoice_extension{};
    if (!c.made) {
      EXPECT_EQ(shows(run, "credit limit does not allow"), c.value > 1000) << run.capture;
      EXPECT_EQ(std::string(note_extension.auto_inv_created), "");
      EXPECT_FALSE(read_header("000022", &invoice, &invoice_extension));
      continue;
    }
    EXPECT_TRUE(shows(run, "Automatic invoice 000022 created")) << run.capture;
    const std::string log = run_logs(company);
    EXPECT_NE(log.find("Automatic invoice 000022 created"), std::string::npos) << log;
    EXPECT_EQ(std::string(note_extension.auto_inv_created), "000022    ");
    ASSERT_TRUE(read_header("000022", &invoice, &invoice_extension));
    EXPECT_EQ(invoice.status[0], '7');
    EXPECT_EQ(invoice.hold_indicator[0], 'H');
    EXPECT_EQ(std::string(invoice_extension.from_acn), "CN000021  ");
    char key[121] = "000022       1";
    opdet_rec line{};
    ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0)) << run.capture;
    EXPECT_EQ(std::string(line.product, 6), "CHARGE");
  }
}
