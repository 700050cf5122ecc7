// The batch and serial-number section of invoice lines: serial numbers in
// array lines, the returned items of credit-note lines, batches, and serial
// numbers folded into ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/list/linked_list.h"
#include "src/invoicing/print/batch_serial.h"
#include "src/invoicing/selection/order_selection.h"
#include "src/invoicing/tests/print_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using print_fixture::occurrences;
using print_fixture::put;

// Writes stock queue and despatch memo rows as company text, points an invoice line at them, and
// checks the serial numbers and batches that reach the spool. Most tests open a RunCompany, then a
// DocumentSpool, fill the run through serial_line and call print_batch_serial; the range tests
// give print_serial_ranges a list of their own instead. Printing has to be finished before text()
// is called, because that closes the spool. For credit notes the list passed in carries state from
// one call to the next.
constexpr const char* section_keys = R"(
system STSNFORMAT "NNNN"
system STSNCHAR "AN"
system STPSERIAL "NO"
system STLIFOFIFO "NONE"
)";

std::string number_text(int number, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// A queue row of the product with its serial number and batch (which holds
// the order number of a returned item).
std::string queue_row(const char* product, int sequence, const std::string& serial, const std::string& batch) {
  char key[40];
  // The key is 28 characters: warehouse 01, the product padded to 20 and a six-digit sequence. The
  // padding must stay, since memo keys begin with the same 28 characters.
  std::snprintf(key, sizeof key, "01%-20.20s%06d", product, sequence);
  return "row\n  0 \"" + std::string(key) + "\"\n  50 \"" + serial + "\"\n  72 \"" + batch + "\"\n";
}

// The despatch memo of line 1 of order 0000100 that issued the queue row.
std::string memo_row(const char* product, int sequence) {
  char key[40];
  // This is the queue row's key followed by 000001, so each memo leads back to one queue row. The
  // text at byte 48 ends in the right-aligned line number that serial_line puts in lineno.
  std::snprintf(key, sizeof key, "01%-20.20s%06d000001", product, sequence);
  return "row\n  0 \"" + std::string(key) + "\"\n  48 \"0000100      1\"\n  134 1.0\n";
}

// With serials at 0 the memo table is empty and the queue holds just the five RET rows, which is
// what the credit-note tests want.
std::string print_batch_serial_company_text(int serials) {
  std::string queue = "table stque.m\n", memos = "table opmem.m\n";
  for (int n = 1; n <= serials; ++n) {
    queue += queue_row("SER", n, number_text(n, "S%03d"), "LOT1");
    memos += memo_row("SER", n);
  }
  // Returned items of order 0000900, another order's item among them.
  const char* batches[5] = {"0000900", "0000800", "0000900", "0000900", "0000900"};
  // R2 gets batch 0000800, so the items of order 0000900 are R1, R3, R4 and R5.
  for (int n = 1; n <= 5; ++n) queue += queue_row("RET", n, number_text(n, "R%d"), batches[n - 1]);
  return std::string(section_keys) + queue + memos;
}

void serial_line(invoice_run& run, const char* order, const char* product, double quantity) {
  put(run.line.order_no, order);
  // The line number is right-aligned, as in the memo rows; a left-aligned 1 would not match them.
  std::memcpy(run.line.lineno, "   1", sizeof run.line.lineno);
  put(run.line.warehouse, "01");
  put(run.line.product, product);
  run.line.qty_ordered = quantity;
  put(run.stock.serial_flag, "S");
  put(run.stock.unit, "EACH");
  put(run.qty_fmt, "%.0f");
}

TEST(PrintBatchSerial, SerialNumbersFillArrayLinesOfTen) {
  fixture::RunCompany company(print_batch_serial_company_text(23), "print_serial_lines");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  serial_line(*run, "0000100", "SER", 23);
  print_batch_serial(*run, &run->credit_serial_list);
  const std::string text = spool.text();
  // 23 numbers at ten to a line give lines of 10, 10 and 3, and each number may appear just once.
  for (int n = 1; n <= 23; ++n) EXPECT_EQ(occurrences(text, number_text(n, "S%03d")), 1) << n;
  // Three array lines, each printing its line of batch fields, then the tail.
  EXPECT_EQ(occurrences(text, "  LOT1"), 3) << text;
  EXPECT_LT(text.find("S010"), text.find("S011"));
  EXPECT_NE(text.find("  --"), std::string::npos);
}

TEST(PrintBatchSerial, CreditNoteLinesContinueAfterTheReturnedItemsUsed) {
  fixture::RunCompany company(print_batch_serial_company_text(0), "print_credit_serials");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  run->is_credit = -1;
  // The list must exist before the first print and live through both, because it is how the second
  // call knows which items are already used.
  list_create_unique(&run->credit_serial_list, 53, 22);
  serial_line(*run, "0000900", "RET", 2);
  print_batch_serial(*run, &run->credit_serial_list);
  const std::string first = spool.text();
  // A quantity of 2 takes R1 and R3, passing over R2, which belongs to the other order.
  EXPECT_NE(first.find("R1"), std::string::npos) << first;
  EXPECT_NE(first.find("R3"), std::string::npos);
  EXPECT_EQ(first.find("R2"), std::string::npos);
  EXPECT_EQ(first.find("R4"), std::string::npos);

  // The first spool was closed by text(), so the second print needs a new one. It also keeps the
  // two outputs apart, which lets the checks show that R1 is not printed twice.
  print_fixture::DocumentSpool second_spool;
  print_batch_serial(*run, &run->credit_serial_list);
  const std::string second = second_spool.text();
  EXPECT_NE(second.find("R4"), std::string::npos) << second;
  EXPECT_NE(second.find("R5"), std::string::npos);
  EXPECT_EQ(second.find("R1"), std::string::npos);
  list_free(&run->credit_serial_list);
}

// A returned item's queue row that cannot be read is not the end of the
// order's items: the document fails rather than print fewer of them.
TEST(PrintBatchSerial, AnUnreadableQueueRowFailsTheCreditNote) {
  fixture::RunCompany company(print_batch_serial_company_text(0), "print_credit_unreadable");
  // Sequence 000002 is R2, which lies between R1 and R3. A reader that took the failed read for
  // the end of the rows would stop after R1 and look successful.
  ASSERT_EQ(fixture::damage_rows(company.file("st/stque.m"), "WHERE CAST(k1 AS TEXT) LIKE '01RET%000002'"), 1);
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  run->is_credit = -1;
  list_create_unique(&run->credit_serial_list, 53, 22);
  serial_line(*run, "0000900", "RET", 2);
  // The print runs inside a transaction so that dbi_failedx can report the failed read afterwards;
  // the abort then ends it.
  ASSERT_GE(dbi_beginx(), 0);
  print_batch_serial(*run, &run->credit_serial_list);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  list_free(&run->credit_serial_list);
}

// A consolidated order's memos stand in the run's memo work table under the
// consolidated line keys; opmem.m holds only the memos of its source orders.
TEST(PrintBatchSerial, AConsolidatedOrderTakesItsMemosFromTheRunsWorkTable) {
  std::string text = std::string(section_keys) + "table stque.m\n";
  for (int n = 1; n <= 3; ++n) text += queue_row("SER", n, number_text(n, "S%03d"), "LOT1");
  text += "table opmem.m\n" + memo_row("SER", 3);  // the source order's line was 0000100/1 as well
  fixture::RunCompany company(text, "print_consolidated_memos");
  auto run = print_fixture::new_run();
  run->work_dir = company.path() + "/";
  ASSERT_GE(consol_work_create(*run), 0);
  for (int n = 1; n <= 2; ++n) {
    // The memo is built as raw bytes at the offsets memo_row uses: key at 0, order and line at 48,
    // quantity at 134. The quantity goes in by memcpy because 134 is not a multiple of 8.
    char memo[204] = {};
    std::snprintf(memo, sizeof memo, "01%-20.20s%06d000001", "SER", n);
    std::memcpy(memo + 48, "0000100      1", 14);
    const double quantity = 1.0;
    std::memcpy(memo + 134, &quantity, sizeof quantity);
    ASSERT_GE(dbi_write(run->h_consol_work, memo, sizeof memo, 0), 0);
  }
  serial_line(*run, "0000100", "SER", 2);
  struct Case {
    char status;
    std::vector<const char*> printed, not_printed;
  };
  // The line and its keys are the same in both passes and just the status differs. Status C reads
  // the work table and finds S001 and S002; status 7 reads opmem.m and finds S003.
  for (const Case& c : {Case{'C', {"S001", "S002"}, {"S003"}}, Case{'7', {"S003"}, {"S001", "S002"}}}) {
    SCOPED_TRACE(c.status);
    run->head.status[0] = c.status;
    print_fixture::DocumentSpool spool;
    print_batch_serial(*run, &run->credit_serial_list);
    const std::string printed = spool.text();
    for (const char* serial : c.printed) EXPECT_EQ(occurrences(printed, serial), 1) << serial << "\n" << printed;
    for (const char* serial : c.not_printed) EXPECT_EQ(occurrences(printed, serial), 0) << serial;
  }
  consol_work_remove(*run);
}

TEST(PrintBatchSerial, RangesFoldConsecutiveNumbersAndOnlyTheFirstBlockHasThePrompt) {
  fixture::RunCompany company(section_keys, "print_serial_ranges");
  auto run = print_fixture::new_run();
  struct Case {
    std::vector<const char*> serials;
    std::vector<std::string> rows;  // the printed rows, in order
    int prompts;
  };
  // In the first case 0001 to 0003 fold into one row and 0007 stands alone. The third has twelve
  // numbers with a gap after each, so nothing folds and the output runs over several blocks, yet
  // the prompt is still expected once.
  const std::vector<Case> cases = {
      {{"0001", "0002", "0003", "0007"}, {"0001 ", "0007"}, 1},
      {{"0005"}, {"0005"}, 1},
      {{"0001", "0003", "0005", "0007", "0009", "0011", "0013", "0015", "0017", "0019", "0021", "0023"},
       {"0001", "0009", "0019", "0021", "0023"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serials.size());
    print_fixture::DocumentSpool spool;
    LinkedList list{};
    list_create_unique(&list, 22, 20);
    for (const char* serial : c.serials) {
      // An item is 22 bytes: the number padded to 20 characters, then zeros. The padded 20 match
      // the key length given to list_create_unique.
      char item[22] = {};
      std::snprintf(item, sizeof item, "%-20.20s", serial);
      list_try_write(&list, item);
    }
    print_serial_ranges(*run, &list, 2);
    list_free(&list);
    const std::string text = spool.text();
    EXPECT_EQ(occurrences(text, "Serial numbers"), c.prompts) << text;
    std::size_t at = 0;
    for (const std::string& row : c.rows) {
      // Each search starts where the previous row was found, which checks order as well as
      // presence. After a miss the position is npos, so the later rows of that case fail too.
      at = text.find(row, at);
      EXPECT_NE(at, std::string::npos) << row << "\n" << text;
    }
  }
}

TEST(PrintBatchSerial, ARangeOfConsecutiveNumbersShowsItsEnd) {
  fixture::RunCompany company(section_keys, "print_serial_range_end");
  auto run = print_fixture::new_run();
  print_fixture::DocumentSpool spool;
  LinkedList list{};
  list_create_unique(&list, 22, 20);
  // The numbers go in out of order, so the range 0001 to 0003 must not depend on the order of
  // writing.
  for (const char* serial : {"0003", "0001", "0002", "0007"}) {
    char item[22] = {};
    std::snprintf(item, sizeof item, "%-20.20s", serial);
    list_try_write(&list, item);
  }
  print_serial_ranges(*run, &list, 2);
  list_free(&list);
  const std::string text = spool.text();
  // One block: 0001 to 0003 on its first row, 0007 alone on the second.
  const std::size_t first = text.find("0001");
  ASSERT_NE(first, std::string::npos) << text;
  const std::size_t line_end = text.find('\n', first);
  // Cutting the text at the line end proves that the range's end stands on the same row as its
  // start.
  const std::string first_row = text.substr(first, line_end - first);
  EXPECT_NE(first_row.find(" to "), std::string::npos) << text;
  EXPECT_NE(first_row.find("0003"), std::string::npos);
  // One " to " in the whole text means that 0007, a range of one, prints without an end.
  EXPECT_EQ(occurrences(text, " to "), 1);
  EXPECT_EQ(text.find("0002"), std::string::npos);
}

}  // namespace
