// Which product lines of an invoice document print a batch and serial-number
// section, by the document's batch setting and kind.
#include <gtest/gtest.h>

#include <memory>

#include "src/invoicing/driver/document_lines.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"

namespace {

struct batch_case {
  char setting;
  char batch_flag;
  char serial_flag;
  int is_credit;
  bool due;
};

void expect_cases(const batch_case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const batch_case& c = cases[i];
    auto run = std::make_unique<invoice_run>();
    run->batch_info = c.setting;
    run->stock.batch_flag[0] = c.batch_flag;
    run->stock.serial_flag[0] = c.serial_flag;
    run->is_credit = c.is_credit;
    EXPECT_EQ(batch_section_due(*run), c.due) << c.setting << c.batch_flag << c.serial_flag << c.is_credit;
  }
}

}  // namespace

TEST(DriverLines, BatchSectionBySettingAndProduct) {
  const fixture::RunCompany company("", "inv_batch_due");
  const batch_case cases[] = {
      {'A', 'N', ' ', 0, true},  {'N', 'B', 'S', 0, false}, {'T', 'B', ' ', 0, true},
      {'T', 'F', ' ', -1, true}, {'T', 'N', 'S', 0, false}, {'S', 'N', 'S', -1, true},
      {'S', 'N', 'P', 0, false},  // numbers on lines print only with serial numbers in the cost queue
  };
  expect_cases(cases, std::size(cases));
}

TEST(DriverLines, SerialNumbersOfTheCostQueuePrintOnInvoicesOnly) {
  const fixture::RunCompany company("system STPSERIAL \"YES\"\nsystem STLIFOFIFO \"FIFO\"\n", "inv_batch_fifo");
  const batch_case cases[] = {
      {'S', 'N', 'P', 0, true},
      {'S', 'N', 'P', -1, false},  // a credit note prints serial numbers of "S" products only
      {'S', 'N', 'S', -1, true},
  };
  expect_cases(cases, std::size(cases));
}
