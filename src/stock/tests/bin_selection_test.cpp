// Allocation bin by bin: the product's queue records gathered per bin and the
// quantity spread over the bins in the order of zone, priority and bin code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "src/datafile/file_open.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/rows/bin_tables.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_issue.h"
#include "src/stock/stock_settings.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;

// A company whose stock is held in bins, allocated bin by bin: bin B1 of
// zone A with priority 9 holds records of 3 and 4, bin A1 of zone B with
// priority 1 one of 5.
class BinCompany : public Company {
 public:
  static std::string text(const char* zones) {
    std::string text = order_stock::company_text(
        "FIFO", std::string("system STBINISS \"YES\"\nsystem STBINZONE \"") + zones +
                    "\"\ntable stkbin.m\ntable stkbinx1.m\n");
    const std::string none = "STBINCTRL \"NONE\"";
    text.replace(text.find(none), none.size(), "STBINCTRL \"FULL\"");
    return text;
  }
  BinCompany(const char* zones, const std::string& tag)
      : Company(text(zones), tag, "", "DA0771\n") {
    bin("B1", "0009", "A");
    bin("A1", "0001", "B");
    queue_row("000001", "B1", 3);
    queue_row("000002", "A1", 5);
    queue_row("000003", "B1", 4);
  }
  ~BinCompany() { FileCloseAll(); }

 private:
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
  EXPECT_EQ(BinSelect(0, "", "", queue, -1, &stock, 9, 2, &list, &bin, &quantity), 1);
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
  const int handle = dbi_open(company.file("st/stock.m").c_str(), 2, 0, 0);
  int abort_flag = 0;
  EXPECT_DOUBLE_EQ(QueueIssue("V", "op", handle, &stock, 8, "16/12/26", "CUST01", "000101       1", "SALE", "",
                              "", nullptr, "", &abort_flag, ""),
                   8);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 0);  // bin B1 of zone A first
  EXPECT_DOUBLE_EQ(company.free_of("000003"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 4);  // then 1 from bin A1
}

}  // namespace
