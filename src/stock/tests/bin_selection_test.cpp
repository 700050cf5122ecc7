// Allocation bin by bin: the product's queue records gathered per bin and the
// quantity spread over the bins in the order of zone, priority and bin code.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/choices/bin_choice_screen.h"
#include "src/stock/choices/inspection_bin_memory.h"
#include "src/stock/queues/batch_allocation_entry.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/rows/bin_tables.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/stock_settings.h"
#include "src/stock/tests/run_again_fixture.h"
#include "tools/order_stock_fixture.h"
#include "tools/stored_tables.h"

namespace {

using order_stock::Company;

// A company whose stock is held in bins, allocated bin by bin: bin B1 of
// zone A with priority 9 holds records of 3 and 4, bin A1 of zone B with
// priority 1 one of 5.
class BinCompany : public Company {
 public:
  static std::string text(const char* zones, bool batches) {
    std::string text = order_stock::company_text(
        "FIFO", std::string("system STBINISS \"YES\"\nsystem STBINZONE \"") + zones +
                    "\"\ntable stkbin.m\ntable stkbinx1.m\n");
    const std::string none = "STBINCTRL \"NONE\"";
    text.replace(text.find(none), none.size(), "STBINCTRL \"FULL\"");
    const std::string no_batches = "STBATINFO \"NO\"";
    if (batches) text.replace(text.find(no_batches), no_batches.size(), "STBATINFO \"YES\"");
    return text;
  }
  // With the operator's keys batches are traced, so that the operator is
  // asked how to allocate or issue.
  BinCompany(const char* zones, const std::string& tag, const std::string& keys = "", bool records = true)
      : Company(text(zones, !keys.empty()), tag, keys, "DA0771\n") {
    if (!records) return;
    bin("B1", "0009", "A");
    bin("A1", "0001", "B");
    queue_row("000001", "B1", 3);
    queue_row("000002", "A1", 5);
    queue_row("000003", "B1", 4);
  }
  ~BinCompany() { FileCloseAll(); }

  // The stock row with batch information, so that the operator is asked.
  stock_rec traced() {
    stock_rec stock = stored();
    stock.batch_flag[0] = 'B';
    return stock;
  }

  // A sale of the quantity to CUST01 for line 1 of order 000101, as an
  // issue of the module; the quantity issued.
  double issue_sale(stock_rec* stock, double quantity, const char* module = "st") const {
    const int handle = dbi_open(file("st/stock.m").c_str(), 2, 0, 0);
    int abort_flag = 0;
    const double issued = QueueIssue("V", module, handle, stock, quantity, "16/12/26", "CUST01", "000101       1",
                                     "SALE", "", "", nullptr, "", &abort_flag, "");
    dbi_close(handle, 0);
    return issued;
  }

  void bin(const char* code, const char* priority, const char* zone) {
    stkbin_rec master{};
    std::snprintf(master.warehouse, 13, "01%-10.10s", code);
    master.status[0] = 'A';
    std::memcpy(master.priority, priority, 4);
    std::snprintf(master.description, sizeof master.description, "Bin %s", code);
    write_row("st/stkbin.m", &master, sizeof master);
    stkbinx1_rec index{};
    std::snprintf(index.bin_key, sizeof index.bin_key, "01%-10.10s", code);
    std::snprintf(index.zone, sizeof index.zone, "%-6.6s", zone);
    write_row("st/stkbinx1.m", &index, sizeof index);
  }
  void queue_row(const char* seq, const char* bin, double quantity) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%-6.6s", "01WIDGET", seq);
    std::snprintf(row.bin, sizeof row.bin, "%-10.10s", bin);
    row.qty_remaining = row.qty_free = quantity;
    std::memcpy(row.inspected, "Y", 2);
    write_row("st/stque.m", &row, sizeof row);
  }
};

TEST(BinSelection, RecordsOfOneBinMakeOneEntryInZoneOrder) {
  BinCompany company("YES", "bins-list");
  ASSERT_TRUE(BinIssueActive());
  const stock_rec stock = company.stored();
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  BinList list;
  std::string bin;
  double quantity = 0;
  EXPECT_EQ(BinSelect(0, 0, "", "", "", "", -1, queue, &stock, 9, 2, &list, 0, &bin, &quantity), 1);
  dbi_close(queue, 0);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].bin, "B1        ");  // zone A before zone B
  EXPECT_DOUBLE_EQ(list.entries[0].available, 7);
  EXPECT_EQ(list.entries[0].description, std::string("Bin B1").append(14, ' '));
  EXPECT_DOUBLE_EQ(list.entries[0].chosen, 7);
  EXPECT_DOUBLE_EQ(list.entries[1].chosen, 2);
  EXPECT_EQ(bin, "B1        ");
  EXPECT_DOUBLE_EQ(quantity, 7);
  EXPECT_EQ(BinNext(&list, &bin, &quantity), 1);
  EXPECT_EQ(bin, "A1        ");
  EXPECT_DOUBLE_EQ(quantity, 2);
  EXPECT_EQ(BinNext(&list, &bin, &quantity), 0);
}

TEST(BinSelection, AllocationTakesTheBinsInListOrder) {
  const struct {
    const char* zones;
    double free_b1_first, free_a1, free_b1_second;
  } cases[] = {
      {"YES", 0, 4, 0},  // zone A's bin B1 (7) first, then 1 from A1
      {"NO", 0, 0, 4},   // priority 1's bin A1 (5) first, then 3 from B1 in queue order
  };
  for (const auto& c : cases) {
    BinCompany company(c.zones, std::string("bins-alloc-") + c.zones);
    stock_rec stock = company.stored();
    EXPECT_DOUBLE_EQ(QueueAllocate("S", "op", &stock, "", 8, "20/12/26", "000101       1", "", ""), 8) << c.zones;
    EXPECT_DOUBLE_EQ(company.free_of("000001"), c.free_b1_first) << c.zones;
    EXPECT_DOUBLE_EQ(company.free_of("000002"), c.free_a1) << c.zones;
    EXPECT_DOUBLE_EQ(company.free_of("000003"), c.free_b1_second) << c.zones;
  }
}

}  // namespace

namespace {

TEST(BinSelection, IssueTakesTheBinsInListOrder) {
  BinCompany company("YES", "bins-issue");
  stock_rec stock = company.stored();
  EXPECT_DOUBLE_EQ(company.issue_sale(&stock, 8, "op"), 8);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);  // bin B1 of zone A first
  EXPECT_DOUBLE_EQ(company.free_of("000003"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 4);  // then 1 from bin A1
}

}  // namespace

namespace {

// The bin choice of the product's queue through BinSelect, as the caller of
// an allocation or issue makes it.
struct Selection {
  int result = 0;
  BinList list;
  std::string bin;
  double quantity = 0;
};

Selection select_bins(BinCompany& company, double quantity, int choice) {
  Selection s;
  const stock_rec stock = company.stored();
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  s.result = BinSelect(0, 0, "", "", "", "", -1, queue, &stock, quantity, 2, &s.list, choice, &s.bin, &s.quantity);
  dbi_close(queue, 0);
  return s;
}

TEST(BinSelection, WithoutZonesThePriorityDecidesAndOneBinMaySuffice) {
  BinCompany company("NO", "bins-priority", "", false);
  company.bin("B1", "0002", "");
  company.bin("B2", "0001", "");
  company.queue_row("000001", "B1", 4);
  company.queue_row("000002", "B2", 6);
  Selection s = select_bins(company, 5, 0);
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.bin, "B2        ");
  EXPECT_DOUBLE_EQ(s.quantity, 5);
  EXPECT_EQ(BinNext(&s.list, &s.bin, &s.quantity), 0);
}

// A queue or allocation table that fails while the bins are gathered is
// not a product without stock there: the selection is refused, rather than
// the records it could not judge being left out of the bins.
TEST(BinSelection, AFailedReadRefusesTheSelection) {
  for (const bool queue_fails : {true, false}) {
    const std::string name = queue_fails ? "bins-queue-failed" : "bins-allocation-failed";
    BinCompany company("YES", name, "<ENTER>\n", false);  // the key for the failure's pop-up
    company.bin("B1", "0001", "A");
    // All of the record is allocated: only the line's allocation makes it usable.
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s000001", "01WIDGET");
    std::snprintf(row.bin, sizeof row.bin, "%-10.10s", "B1");
    row.qty_remaining = 3;
    std::memcpy(row.inspected, "Y", 2);
    company.write_row("st/stque.m", &row, sizeof row);
    const stock_rec stock = company.stored();
    int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
    int allocations = dbi_open(company.file("st/stalloc.m").c_str(), 0, 0, 0);
    ASSERT_GE(queue, 0);
    ASSERT_GE(allocations, 0);
    ASSERT_GE(dbi_close(queue_fails ? queue : allocations, 0), 0);  // its reads fail from now on
    BinList list;
    std::string bin;
    double quantity = 0;
    EXPECT_EQ(BinSelect('R', 0, "", "", "", "000101       1", allocations, queue, &stock, 3, 2, &list, 0, &bin,
                        &quantity),
              0)
        << name;
    dbi_close(queue_fails ? allocations : queue, 0);
  }
}

// A bin master or zone table that cannot be read is not a bin without a
// row there: the selection is refused, rather than that bin being put out
// of its order (first, with a blank priority and zone).
TEST(BinSelection, AnUnreadableBinTableRefusesTheSelection) {
  for (const char* table : {"st/stkbin.m", "st/stkbinx1.m"}) {
    BinCompany company("YES", std::string("bins-unreadable-") + (table + 3), "<ENTER>\n");
    EXPECT_TRUE(fixture::damage_table(company.file(table)));
    const stock_rec stock = company.stored();
    const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
    BinList list;
    std::string bin;
    double quantity = 0;
    EXPECT_EQ(BinSelect(0, 0, "", "", "", "", -1, queue, &stock, 9, 2, &list, 0, &bin, &quantity), 0) << table;
    EXPECT_TRUE(bin.empty()) << table;
    dbi_close(queue, 0);
  }
}

TEST(BinChoiceScreen, KeysMoveTheChosenQuantities) {
  // The list: B1 (zone A, 7 available), then A1 (zone B, 5).
  const struct {
    const char* name;
    const char* keys;
    double quantity;
    int result;
    double chosen_b1, chosen_a1;
  } cases[] = {
      // F9 takes what is still to choose; a second F9 changes nothing.
      {"f9-twice", "<F9>\n<F9>\n<F4>\n", 5, 1, 5, 0},
      // A1 chosen by hand; F4 spreads the rest in list order.
      {"f4-spreads", "<DOWN>\n<F9>\n<F4>\n", 8, 1, 3, 5},
      // F8 gives back; F1 with nothing left to choose finishes.
      {"f8-back", "<F9>\n<F8>\n<DOWN>\n<F9>\n<UP>\n<F9>\n<F1>\n", 6, 1, 1, 5},
      // F1 with quantity still to choose: F9 goes on, F1 abandons.
      {"f1-partial", "<F9>\n<F1>\n<F9>\n<F1>\n<F1>\n", 9, 0, 7, 0},
      // F5: F9 goes on, F1 abandons.
      {"f5-abandon", "<F5>\n<F9>\n<F5>\n<F1>\n", 4, 0, 0, 0},
  };
  for (const auto& c : cases) {
    BinCompany company("YES", std::string("bins-screen-") + c.name, c.keys);
    Selection s = select_bins(company, c.quantity, 1);
    EXPECT_EQ(s.result, c.result) << c.name;
    if (c.result == 0) continue;
    ASSERT_EQ(s.list.entries.size(), 2u) << c.name;
    EXPECT_DOUBLE_EQ(s.list.entries[0].chosen, c.chosen_b1) << c.name;
    EXPECT_DOUBLE_EQ(s.list.entries[1].chosen, c.chosen_a1) << c.name;
  }
}

TEST(BinChoiceScreen, ShowsTheBinsAndTheCounters) {
  BinCompany company("YES", "bins-screen-form", "<DOWN>\n<F9>\n<F4>\n");
  select_bins(company, 8, 1);
  const std::string capture = company.capture();
  const std::string second = capture.substr(capture.find("--- wait 3"));
  EXPECT_NE(second.find("B1"), std::string::npos) << second;
  EXPECT_NE(second.find("Bin A1"), std::string::npos) << second;
  // Required 8, chosen 5 of bin A1, 3 still to choose.
  EXPECT_NE(second.find("8.00"), std::string::npos) << second;
  EXPECT_NE(second.find("5.00"), std::string::npos) << second;
  EXPECT_NE(second.find("3.00"), std::string::npos) << second;
}

TEST(BinChoiceScreen, AllocationTakesTheChosenBinsRecordByRecord) {
  // F8 choose on screen, F7 bins; A1 all 5, then 4 of B1.
  BinCompany company("YES", "bins-screen-alloc", "<F8>\n<F7>\n<DOWN>\n<F9>\n<UP>\n<F9>\n<F4>\n");
  stock_rec stock = company.traced();
  EXPECT_DOUBLE_EQ(QueueAllocate("S", "op", &stock, "", 9, "20/12/26", "000101       1", "", ""), 9);
  // Bin B1 gives its 4 from its records in turn: 3, then only 1.
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000003"), 3);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 0);
}

TEST(BinChoiceScreen, AbandonedChoiceAllocatesNothing) {
  BinCompany company("YES", "bins-screen-abandon", "<F8>\n<F7>\n<F5>\n<F1>\n");
  stock_rec stock = company.traced();
  EXPECT_DOUBLE_EQ(QueueAllocate("S", "op", &stock, "", 4, "20/12/26", "000101       1", "", ""), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 3);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 5);
}

TEST(BinChoiceScreen, IssueByBinsTakesTheChosenBin) {
  // F8, F7 bins; A1 chosen by hand.
  BinCompany company("YES", "bins-screen-issue", "<F8>\n<F7>\n<DOWN>\n<F9>\n<F4>\n");
  stock_rec stock = company.traced();
  EXPECT_DOUBLE_EQ(company.issue_sale(&stock, 4), 4);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 1);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 3);
}

// The bins an operator chose for one movement (F8, F7, A1 for 4) are that
// movement's: a later allocation of the run that asks nothing (a despatch's
// pick) takes the bins in list order, bin B1 first, with no bin screen.
TEST(BinChoiceScreen, ChosenBinsEndWithTheirMovement) {
  for (const bool issue : {true, false}) {
    SCOPED_TRACE(issue ? "after an issue" : "after an allocation");
    BinCompany company("YES", std::string("bins-choice-ends-") + (issue ? "issue" : "alloc"),
                       "<F8>\n<F7>\n<DOWN>\n<F9>\n<F4>\n");
    stock_rec stock = company.traced();
    if (issue) {
      EXPECT_DOUBLE_EQ(company.issue_sale(&stock, 4), 4);
    } else {
      EXPECT_DOUBLE_EQ(QueueAllocate("S", "op", &stock, "", 4, "20/12/26", "000101       1", "", ""), 4);
    }
    ASSERT_DOUBLE_EQ(company.free_of("000002"), 1);
    char project[22] = "";
    EXPECT_DOUBLE_EQ(AllocateBatches("S000102       1", "op", &stock, "", 3, "20/12/26", "", -1, -1, project), 3);
    EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);
    EXPECT_DOUBLE_EQ(company.free_of("000002"), 1);
  }
}

// An issue bin by bin inside the transaction of a caller that can run it
// again: "select_batches" (F8, F7 bins) and then the bin screen wait with
// the issue rolled back, and the issue run again takes the bins chosen,
// once. A bin whose records no longer hold what was chosen from it shows
// the screen again; an abandoned choice issues nothing.
TEST(BinChoiceScreen, TheChoiceWaitsWithTheIssueRolledBack) {
  const struct {
    const char* name;
    const char* keys;
    bool a1_taken_meanwhile;  // A1 down to 2 after the bins were chosen
    int runs;
    double issued;
    double free_b1_first, free_a1, free_b1_second;
  } cases[] = {
      // A1 chosen for all 4.
      {"chosen", "<F8>\n<F7>\n<DOWN>\n<F9>\n<F4>\n", false, 3, 4, 3, 1, 4},
      // A1 chosen, then down to 2: the screen again, B1 for all 4.
      {"changed", "<F8>\n<F7>\n<DOWN>\n<F9>\n<F4>\n<F9>\n<F4>\n", true, 4, 4, 0, 2, 3},
      // F5, F1: the choice abandoned; the short issue told.
      {"abandoned", "<F8>\n<F7>\n<F5>\n<F1>\n<F9>\n", false, 3, 0, 3, 5, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BinCompany company("YES", std::string("bins-screen-run-again-") + c.name, c.keys);
    const double in_stock = company.stored().qty_in_stock;
    RunAgain loop;
    const auto issue = [&] {
      stock_rec stock = company.traced();
      return company.issue_sale(&stock, 4);
    };
    double issued = 0;
    std::string shown_inside;
    const int runs = loop.run(company, issue, &issued, &shown_inside, [&](int asked) {
      if (c.a1_taken_meanwhile && asked == 2)
        change_queue_record(company, "000002", [](stque_rec& row) { row.qty_remaining = row.qty_free = 2; });
    });
    EXPECT_EQ(runs, c.runs) << company.capture();
    EXPECT_EQ(shown_inside.find("Bin A1"), std::string::npos) << "shown inside the transaction\n" << shown_inside;
    EXPECT_NE(company.capture().find("Bin A1"), std::string::npos) << company.capture();
    EXPECT_DOUBLE_EQ(issued, c.issued);
    EXPECT_DOUBLE_EQ(company.free_of("000001"), c.free_b1_first);
    EXPECT_DOUBLE_EQ(company.free_of("000002"), c.free_a1);
    EXPECT_DOUBLE_EQ(company.free_of("000003"), c.free_b1_second);
    EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, in_stock - c.issued) << "issued once";
  }
}

// A quantity of more digits than a short number text keeps (three decimals
// on an item of three): the choice kept while the issue is rolled back
// comes back as chosen, and the issue run again takes it at once, neither
// refused as more than the bin holds nor short of it.
TEST(BinChoiceScreen, AChosenQuantityOfManyDigitsComesBackAsChosen) {
  BinCompany company("YES", "bins-screen-many-digits", "<F8>\n<F7>\n<F9>\n<F4>\n", false);
  company.bin("B1", "0009", "A");
  company.queue_row("000001", "B1", 12345678.375);
  RunAgain loop;
  const auto issue = [&] {
    stock_rec stock = company.traced();
    stock.qty_decimals[0] = '3';
    return company.issue_sale(&stock, 12345678.375);
  };
  double issued = 0;
  std::string shown_inside;
  EXPECT_EQ(loop.run(company, issue, &issued, &shown_inside), 3) << company.capture();
  EXPECT_DOUBLE_EQ(issued, 12345678.375);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);
}

// The batch allocation screen of a line planned on work tables, bins
// chosen on screen (F9 the rest, F8, F7 bins; A1 for 4): the plan takes
// the chosen bin's record when applied, and nothing when that record no
// longer has the free stock chosen from it (the screen is to be asked
// again).
TEST(BinChoiceScreen, APlannedAllocationTakesTheChosenBinWhileItStands) {
  for (const bool taken_meanwhile : {false, true}) {
    SCOPED_TRACE(taken_meanwhile ? "A1 taken meanwhile" : "A1 as chosen");
    BinCompany company("YES", std::string("bins-plan-") + (taken_meanwhile ? "changed" : "applied"),
                       "<F9>\n<F8>\n<F7>\n<DOWN>\n<F9>\n<F4>\n<F1>\n");
    stock_rec stock = company.traced();
    BatchAllocationStart start;
    ASSERT_TRUE(ReadBatchAllocationStart(&stock, "000101", "   1", &start));
    BatchAllocationPlan plan;
    ASSERT_TRUE(PlanBatchAllocationEntry(start, &stock, 4, "000101", "   1", "20/12/26", "", &plan));
    EXPECT_NE(company.capture().find("Bin A1"), std::string::npos) << company.capture();
    EXPECT_DOUBLE_EQ(company.free_of("000002"), 5) << "nothing taken while planned";
    if (taken_meanwhile)
      change_queue_record(company, "000002", [](stque_rec& row) { row.qty_remaining = row.qty_free = 3; });
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(ApplyBatchAllocationPlan(plan, &stock, "S000101       1", 4),
              taken_meanwhile ? plan_applied::changed : plan_applied::applied);
    ASSERT_GE(dbi_commitx(), 0);
    EXPECT_DOUBLE_EQ(company.free_of("000002"), taken_meanwhile ? 3 : 1);
    EXPECT_DOUBLE_EQ(company.free_of("000001"), 3);
    EXPECT_DOUBLE_EQ(company.free_of("000003"), 4);
  }
}

TEST(BinChoiceScreen, EnquiryShowsEachBinsStock) {
  BinCompany company("YES", "bins-enquiry", "<F9>\n<F1>\n");
  const stock_rec stock = company.stored();
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  BinEnquiry(queue, 0, &stock, 1, 2);
  dbi_close(queue, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Physical"), std::string::npos) << capture;
  EXPECT_NE(capture.find("7.00"), std::string::npos) << capture;  // B1: 3 + 4
  EXPECT_EQ(capture.find("--- wait 3"), std::string::npos) << capture;
}

TEST(InspectionBinMemory, RecallsTheBinOfTheSameBatchOnly) {
  {
    Company company(order_stock::company_text("FIFO"), "bins-inspection-off");
    char bin[11] = "";
    EXPECT_EQ(InspectionBinRecall(1, "LOT1", "WIDGET", bin), 0);
    EXPECT_EQ(InspectionBinNewBatch("LOT1", "WIDGET"), 1);
  }
  Company company(order_stock::company_text("FIFO", "system STBININSPA \"YES\"\n"), "bins-inspection");
  char bin[11] = "R01";
  EXPECT_EQ(InspectionBinRecall(0, "LOT1", "WIDGET", bin), 1);
  char recalled[11] = "";
  EXPECT_EQ(InspectionBinRecall(1, "LOT1", "GADGET", recalled), 0);
  EXPECT_EQ(InspectionBinRecall(1, "LOT1", "WIDGET", recalled), 1);
  EXPECT_STREQ(recalled, "R01       ");
  EXPECT_EQ(InspectionBinNewBatch("LOT1", "WIDGET"), 0);
  EXPECT_EQ(InspectionBinNewBatch("LOT2", "WIDGET"), 1);
  EXPECT_EQ(InspectionBinRecall(1, "LOT2", "WIDGET", recalled), 1);
}

}  // namespace
