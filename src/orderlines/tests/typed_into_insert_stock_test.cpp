// The stock rows of a line typed into an inserted line, end to end: they
// are made under the number the line is stored with, not under the line
// counter's next (which an insert leaves at 0, the order's first line);
// abandoned on the details, the line takes only its own text and EC row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/common/lines/line_texts.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/tax/ec/ec_rows.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The system log's period-demand entries as "line quantity".
std::vector<std::string> insert_stock_demand_entries(const std::string& log, const std::string& order) {
  std::vector<std::string> entries;
  std::istringstream lines(log);
  std::string text;
  while (std::getline(lines, text)) {
    std::istringstream words(text);
    std::string number, line, product, change;
    if (words >> number >> line >> product >> change && number == order) entries.push_back(line + " " + change);
  }
  return entries;
}

}  // namespace

// Lines 1 (5 of P1) and 2 (3) entered, then an empty line inserted before
// line 2 (F14 back to it, F8) and 4 of P1 typed into it: stored as line 3
// and shown between 1 and 2, its allocation's demand entry and (FIFO) its
// queue allocation name line 3. Where the queue allocation is made once the
// order is committed (DA0651), each line's is under its own number too.
TEST(TypedIntoInsertStock, AnOrderLinesAllocationIsMadeUnderItsStoredNumber) {
  for (const bool committed_first : {false, true}) {
    SCOPED_TRACE(committed_first ? "allocated once the order is committed" : "allocated in the row");
    std::string text = order_entry_company::priced_company_text(
        "table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\nsystem OPSUPPVAT \"NO\"\n"
        "system PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\ntable opdeth.m\n");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"system STLIFOFIFO \"\"\n", "system STLIFOFIFO \"FIFO\"\n"},
          {"system OPBACKORD \"NO\"\n", "system OPBACKORD \"YES\"\n"},
          {"  product \"P1\"\n", "  product \"P1\"\n  602 \"N\"\n"},
          {"table stque.m\n", "table stque.m\nrow\n  queue_key \"01P1                  000001\"\n"
                               "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 5.0\n  inspected \"Y\"\n"}})
      text.replace(text.find(from), from.size(), to);
    std::vector<std::string> features{"DA0619"};
    if (committed_first) features.push_back("DA0651");
    const fixture::RunCompany company(text, committed_first ? "insert-stock-order-committed" : "insert-stock-order",
                                      features);
    const auto line = [](const char* quantity) {
      return std::string("01\nP1<F9>\n") + quantity + "<F9>\n<F9>\n<F9>\n";
    };
    const fixture::ProgramRun run = order_entry_company::order_entry(
        company, order_entry_company::header_keys + line("5") + line("3") + "<F14>\n<F8>\n" + line("4") +
                     "<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::vector<opdet_rec> lines = order_entry_company::stored_lines("000043");
    ASSERT_EQ(lines.size(), 3u) << run.capture;
    EXPECT_DOUBLE_EQ(lines[2].qty_ordered, 4);
    EXPECT_DOUBLE_EQ(lines[2].qty_allocated, 4);
    const std::string log = fixture::read_file(company.file("system.log"));
    EXPECT_EQ(insert_stock_demand_entries(log, "000043"), (std::vector<std::string>{"1 5.00", "2 3.00", "3 4.00"}))
        << log;
    std::vector<std::string> allocations;
    for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m"))) {
      char text_row[40];
      std::snprintf(text_row, sizeof text_row, "%.15s %.0f", row.alloc_ref, row.qty_allocated);
      allocations.push_back(text_row);
    }
    std::sort(allocations.begin(), allocations.end());
    EXPECT_EQ(allocations, (std::vector<std::string>{"S000043       1 5", "S000043       2 3", "S000043       3 4"}))
        << run.capture;
  }
}

// The same on a direct invoice: 2, 3, then 4 typed into a line inserted
// before line 2; the stock it sold and its demand entry name line 3.
TEST(TypedIntoInsertStock, AnInvoiceLinesIssueIsMadeUnderItsStoredNumber) {
  const fixture::RunCompany company(
      invoice_entry_company::price_list_company("system OPINDEMAND \"NOUPDATE\"\nsystem OPSUPPVAT \"NO\"\n"
                                                "system PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\ntable opdeth.m\n"),
      "insert-stock-invoice", {"DA0619"});
  const auto line = [](const char* quantity) { return std::string("01\nP1<F9>\n") + quantity + "<F9>\n<F9>\n<F9>\n"; };
  const fixture::ProgramRun run = invoice_entry_company::invoice_entry(
      company, "I",
      "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n" + line("2") + line("3") + "<F14>\n<F8>\n" + line("4") +
          "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string log = fixture::read_file(company.file("system.log"));
  EXPECT_EQ(insert_stock_demand_entries(log, "000021"), (std::vector<std::string>{"1 2.00", "2 3.00", "3 4.00"}))
      << log;
}

// Lines 1 and 2 of P1 (line 1's extended text stands, each line's EC trade
// row is written as it is stored), then P1 typed into a line inserted
// before line 2: the price check keys the new line by the line counter,
// which the insert left at 0, i.e. line 1's key. Back from the price entry
// to the details, its EC trade details entered with F14 (commodity code
// C12345) go under line 3, the number its store gives it; F1 there takes
// them away and leaves line 1's text and EC trade row alone, F9 stores the
// line with them.
TEST(DetailsInsertRows, ALineTypedIntoAnInsertKeepsToItsOwnTextAndEcRow) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "abandoned on the details");
    const std::string text = order_entry_company::priced_company_text(
        "table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\nsystem OPSUPPVAT \"NO\"\n"
        "system PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\ntable opdeth.m\ntable stocke.m\ntable slcuste.m\n"
        "table opdete.m\ntable opxtxt.m\nrow\n  owner_key \"000043       1\"\n  line_number \"  1\"\n"
        "  text \"Line one\"\n");
    const fixture::RunCompany company(text, stored ? "details-insert-rows-stored" : "details-insert-rows",
                                      {"DA0619", "DA0720"});
    const std::string line = "01\nP1<F9>\n1<F9>\n";
    const std::string ec_details = "<F14>\nY\n<ENTER>\n<ENTER>\nC12345<F9>\n";
    // F1 in the price entry; on the details F14, F9 and F9 in the price
    // entry; F13 in the value entry keeps a note; then F9 stores the line,
    // or F1 goes back to the details and F1 there (F1 leaves the empty line).
    const std::string keys = order_entry_company::header_keys + line + "<F9>\n<F9>\n" + line + "<F9>\n<F9>\n" +
                             "<F14>\n<F8>\n" + line + "<F1>\n" + ec_details + "<F9>\n<F9>\n" +
                             "<F13>\n<ENTER>\nNew line<F9>\n" + (stored ? "<F9>\n" : "<F1>\n<F1>\n<F1>\n<F1>\n") +
                             "<F1>\n<F9>\n<F1>\n";
    const fixture::ProgramRun run = order_entry_company::order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    ASSERT_EQ(order_entry_company::stored_lines("000043").size(), stored ? 3u : 2u) << run.capture;
    std::vector<std::string> texts;
    for (const opxtxt_rec& row : fixture::rows_of<opxtxt_rec>(company.file("op/opxtxt.m")))
      texts.push_back(std::string(row.owner_key, 14) + " " + field_text(row.text, 70));
    std::vector<std::string> expected_texts{"000043       1 Line one"};
    if (stored) expected_texts.push_back("000043       3 New line");
    EXPECT_EQ(texts, expected_texts) << run.capture;
    std::vector<std::string> ec_rows;
    for (const opdete_rec& row : fixture::rows_of<opdete_rec>(company.file("op/opdete.m")))
      ec_rows.push_back(std::string(row.line_key, 14) + " " + field_text(row.commodity_code, 12));
    std::vector<std::string> expected{"000043       1 ", "000043       2 "};
    if (stored) expected.push_back("000043       3 C12345");
    EXPECT_EQ(ec_rows, expected) << run.capture;
  }
}
