// Batch returns: goods that come back go into the queue records their issue
// took them from, as the memo rows tell, before anything is received new.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/tests/traced_fixture.h"
#include "src/stock/traced/batch_return.h"
#include "tools/other_process.h"
#include "tools/stored_tables.h"

namespace {

using TracedCompany = traced_fixture::Company;

constexpr const char* kLineKey = "ORD0000001   1";

// A company whose product's issue on the order line took 3 from record
// 000001 and 4 from record 000002 (memo rows of opmem.m), both used up.
class Returns {
 public:
  explicit Returns(const char* test, const stock_fixture::Keys& more = {}, const char* features = "")
      : company_(test, keys(more), features) {
    std::filesystem::create_directories(company_.company_.dir() + "/op");
    EXPECT_GE(dictionary::create_table("sop_movement", (company_.company_.dir() + "/op/opmem.m").c_str()), 0);
  }

  static stock_fixture::Keys keys(const stock_fixture::Keys& more) {
    stock_fixture::Keys all = {{"STBATCHRET", "YES"}, {"OPFILESDD", "op"}};
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }

  void issued(const char* seq, double quantity, const char* reference = kLineKey) {
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%s", "01P1", seq);
    std::snprintf(record.batch, sizeof record.batch, "BATCH%s", seq + 3);
    record.unit_cost = 2;
    company_.company_.write(company_.company_.stock_path("stque.m"), &record, sizeof record);
    stmem_rec memo{};
    std::snprintf(memo.queue_key, sizeof memo.queue_key + sizeof memo.counter + 1, "%-28.28s999999", record.queue_key);
    std::snprintf(memo.reference, sizeof memo.reference, "%-14.14s", reference);
    memo.quantity = quantity;
    company_.company_.write(company_.company_.dir() + "/op/opmem.m", &memo, sizeof memo);
  }

  std::vector<stmem_rec> memos() const {
    std::vector<stmem_rec> found;
    const int handle = dbi_open((company_.company_.dir() + "/op/opmem.m").c_str(), 0, 0, 0);
    stmem_rec row{};
    char key[121] = {};
    for (int mode = readmode::first; dbi_read(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
         mode = readmode::next)
      found.push_back(row);
    dbi_close(handle, 0);
    return found;
  }

  TracedCompany company_;
};

TEST(BatchReturns, AReversedSaleGoesBackToItsBatchesInKeyOrderAndTheRestIsNew) {
  const struct {
    const char* name;
    double quantity, first, second, new_record;
  } cases[] = {
      {"return_5_of_7", 5, 3, 2, 0},
      {"return_9_of_7", 9, 3, 4, 2},
  };
  for (const auto& c : cases) {
    Returns r(c.name);
    r.issued("000001", 3);
    r.issued("000002", 4);
    EXPECT_DOUBLE_EQ(r.company_.receive("V", c.quantity, "op", kLineKey), c.quantity) << c.name;
    const auto queue = r.company_.queue();
    ASSERT_EQ(queue.size(), c.new_record > 0 ? 3u : 2u) << c.name;
    EXPECT_DOUBLE_EQ(queue[0].qty_remaining, c.first) << c.name;
    EXPECT_DOUBLE_EQ(queue[1].qty_remaining, c.second) << c.name;
    if (c.new_record > 0) {
      EXPECT_DOUBLE_EQ(queue[2].qty_remaining, c.new_record) << c.name;
    }
    const auto memos = r.memos();
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_DOUBLE_EQ(memos[0].quantity, 0) << c.name;
    EXPECT_DOUBLE_EQ(memos[1].quantity, 4 - c.second) << c.name;
    EXPECT_EQ(r.company_.history().size(), c.new_record > 0 ? 3u : 2u) << c.name;
  }
}

// A customer return (R) on a credit note of its own goes back into the
// batches of the order the goods were sold on, and takes the quantity off
// that order's memo rows: a second credit note for the same sale finds only
// what is still unreturned, and the rest is received new.
TEST(BatchReturns, ACustomerReturnTakesItsQuantityOffTheSaleOrdersMemoRows) {
  Returns r("return_customer");
  std::filesystem::create_directories(r.company_.company_.dir() + "/op");
  ASSERT_GE(dictionary::create_table("sop_order_detail", (r.company_.company_.dir() + "/op/opdet.m").c_str()), 0);
  opdet_rec line{};
  std::snprintf(line.order_no, sizeof line.order_no + sizeof line.lineno + 1, "%s", kLineKey);
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P1");
  r.company_.company_.write(r.company_.company_.dir() + "/op/opdet.m", &line, sizeof line);
  r.issued("000001", 3);
  r.issued("000002", 4);
  const struct {
    const char* credit;
    double first, second, new_record, memo_first, memo_second;
  } returns[] = {
      {"CRN0000001", 3, 2, 0, 0, 2},
      {"CRN0000002", 3, 4, 3, 0, 0},
  };
  for (const auto& c : returns) {
    EXPECT_DOUBLE_EQ(r.company_.receive("R", 5, "op", c.credit, "ORD0000001"), 5) << c.credit;
    const auto queue = r.company_.queue();
    ASSERT_EQ(queue.size(), c.new_record > 0 ? 3u : 2u) << c.credit;
    EXPECT_DOUBLE_EQ(queue[0].qty_remaining, c.first) << c.credit;
    EXPECT_DOUBLE_EQ(queue[1].qty_remaining, c.second) << c.credit;
    if (c.new_record > 0) {
      EXPECT_DOUBLE_EQ(queue[2].qty_remaining, c.new_record) << c.credit;
    }
    const auto memos = r.memos();
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_DOUBLE_EQ(memos[0].quantity, c.memo_first) << c.credit;
    EXPECT_DOUBLE_EQ(memos[1].quantity, c.memo_second) << c.credit;
  }
}

// With an operator, batches that issued other than what comes back are
// chosen on the allocation screen in receipt mode. Leaving its browse asks
// again: F4 returns into them as they issued, F1 returns into none and the
// whole is received as new (its batch form taken with F9).
TEST(BatchReturns, WithAnOperatorTheChoiceScreenDecides) {
  const struct {
    const char* name;
    const char* keys;
    double first, second, new_record;
  } cases[] = {
      {"return_chosen_f4", "<F1>\n<F4>\n", 3, 2, 0},
      {"return_chosen_f1", "<F1>\n<F1>\n<F9>\n", 0, 0, 5},
  };
  for (const auto& c : cases) {
    Returns r(c.name);
    r.issued("000001", 3);
    r.issued("000002", 4);
    r.company_.operator_keys(c.keys);
    EXPECT_DOUBLE_EQ(r.company_.receive("V", 5, "op", kLineKey), 5) << c.name;
    const auto queue = r.company_.queue();
    ASSERT_EQ(queue.size(), c.new_record > 0 ? 3u : 2u) << c.name;
    EXPECT_DOUBLE_EQ(queue[0].qty_remaining, c.first) << c.name;
    EXPECT_DOUBLE_EQ(queue[1].qty_remaining, c.second) << c.name;
    if (c.new_record > 0) {
      EXPECT_DOUBLE_EQ(queue[2].qty_remaining, c.new_record) << c.name;
    }
  }
}

TEST(BatchReturns, AReturnWithoutMemoRowsIsReceivedWholeAsANewRecord) {
  Returns r("return_no_memo");
  r.issued("000001", 3, "ORD0000009   1");
  EXPECT_DOUBLE_EQ(r.company_.receive("V", 5, "op", kLineKey), 5);
  const auto queue = r.company_.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 5);
}

// A return given its order line's key posts under the order number alone.
TEST(BatchReturns, AReturnPostsUnderTheOrderNumber) {
  Returns r("return_posting", {{"STNLMOVTYP", "A"}, {"STNLBSACC", "1000-00"}, {"STMOVPOST", "NO"}}, "DA0552\n");
  r.company_.company_.create({"stnlmov", "stnlref"});
  r.issued("000001", 3);
  EXPECT_DOUBLE_EQ(r.company_.receive("V", 3, "op", kLineKey), 3);
  const auto postings = r.company_.company_.rows<stnlmov_rec>("stnlmov.m");
  ASSERT_FALSE(postings.empty());
  for (const stnlmov_rec& row : postings) {
    EXPECT_STREQ(row.reference, "ORD0000001");
    EXPECT_STREQ(row.long_reference, "ORD0000001    ");
  }
}

// In a transaction (DA0651) a batch another user keeps held past the wait
// is not a batch gone: the return is refused whole, and its transaction
// with it, rather than the quantity being received as a new record beside
// the batch it came from.
TEST(BatchReturns, ABatchHeldByAnotherUserRefusesTheReturn) {
  Returns r("return_batch_held", {}, "DA0651\n");
  r.issued("000001", 3);
  ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
  fixture::while_row_held_elsewhere(r.company_.company_.stock_path("stque.m"), "01P1                  000001", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_DOUBLE_EQ(r.company_.receive("V", 3, "op", kLineKey), 0);
    EXPECT_LT(dbi_commitx(), 0);  // the receipt rolled it back
  });
  unsetenv("CYCLOR_LOCKWAIT");
  const auto queue = r.company_.queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  EXPECT_DOUBLE_EQ(r.memos()[0].quantity, 3);
}

// A memo or queue table held by another user (a clear-down), or a work
// table that cannot be made, is not a batch gone: the return fails its
// transaction rather than pass the candidate over and have the goods
// received as new.
TEST(BatchReturns, TablesThatFailRefuseTheReturn) {
  const struct {
    const char* name;
    const char* held;  // the table held elsewhere; none: no table can be made
    const char* failure;
  } cases[] = {
      {"return_memo_held", "op/opmem.m", "memo row of the return"},
      {"return_queue_held", "st/stque.m", "queue record of the return"},
      {"return_no_work_table", nullptr, "work table of the return"},
  };
  for (const auto& c : cases) {
    Returns r(c.name, {}, "DA0651\n");
    r.issued("000001", 3);
    std::unique_ptr<stock_fixture::TableHeldElsewhere> held;
    if (c.held)
      held = std::make_unique<stock_fixture::TableHeldElsewhere>(r.company_.company_.dir() + "/" + c.held);
    else
      ASSERT_TRUE(fixture::refuse_new_tables(r.company_.company_.dir() + "/work/any.t"));
    ASSERT_EQ(dbi_beginx(), 0);
    int abort_flag = 0;
    EXPECT_DOUBLE_EQ(BatchReturn("V", "op", "Recv", "10:15:00", "01/02/24", "Goods in", nullptr, &r.company_.stock_,
                                 r.company_.handle_, kLineKey, "", 3, 0, &abort_flag, nullptr),
                     0)
        << c.name;
    EXPECT_EQ(abort_flag, 1) << c.name;
    ASSERT_NE(dbi_failedx(), nullptr) << c.name;
    EXPECT_NE(std::string(dbi_failedx()).find(c.failure), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0) << c.name;
  }
}

TEST(BatchReturns, AComponentReturnNeverMakesANewRecord) {
  Returns r("return_component", {{"BMFILESDD", "bm"}});
  std::filesystem::create_directories(r.company_.company_.dir() + "/bm");
  ASSERT_GE(dictionary::create_table("bmmem", (r.company_.company_.dir() + "/bm/bmmem.m").c_str()), 0);
  stque_rec record{};
  std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s000001", "01P1");
  r.company_.company_.write(r.company_.company_.stock_path("stque.m"), &record, sizeof record);
  stmem_rec memo{};
  std::snprintf(memo.queue_key, sizeof memo.queue_key + sizeof memo.counter + 1, "%-28.28s999999", record.queue_key);
  std::snprintf(memo.reference, sizeof memo.reference, "%-14.14s", "WO00000001   1");
  memo.quantity = 3;
  r.company_.company_.write(r.company_.company_.dir() + "/bm/bmmem.m", &memo, sizeof memo);
  stock_settings.move_value = 10;
  char bin[11] = "";
  int abort_flag = 0;
  const double received =
      QueueReceipt("K", "bm", r.company_.handle_, &r.company_.stock_, 5, "01/02/24", "", "WO00000001   1", "Recv",
                   "Returned", bin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, "10:15:00", &abort_flag, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(received, 3);
  const auto queue = r.company_.queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 3);
}

}  // namespace
