// An order already on a list brought up to date: a raised quantity changes
// its row, a deleted line's row is cancelled, a new line gets a new row;
// with batches a changed line is cancelled and picked anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/tests/picking_orders.h"
#include "tools/stored_tables.h"

namespace {

using namespace picking_fixture;

const std::string order_on_list = "table ophead.m\n" + header_text("0000100", "5") + "table opdet.m\n" +
                                  line_text("0000100", 1, "P", "W1", "P1", "B1", 6) +
                                  line_text("0000100", 2, "P", "W1", "P2", "B2", 4);

void pick(pick_run& run, const char* order) {
  choose_order(run, order);
  run.gosub.call("do_order", [&] { do_order(run); });
}

// Changes the order's lines as another user would: line 1 allocated 8, line
// 2 deleted, line 3 (P3, allocated 1) added.
void change_order(const PickingRunCompany& company) {
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  opdet_rec line{};
  char key[15] = "0000100      1";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
  line.qty_allocated = line.qty_ordered = line.unit_qty_allocated = 8.0;
  ASSERT_GE(dbi_rewrt(handle, &line, sizeof line, 0), 0);
  std::snprintf(key, sizeof key, "0000100      2");
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
  ASSERT_GE(dbi_erase(handle, 0), 0);
  std::memcpy(&line, "0000100      3", 14);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P3");
  std::snprintf(line.bin, sizeof line.bin, "B3");
  line.qty_allocated = line.qty_ordered = line.unit_qty_allocated = 1.0;
  ASSERT_GE(dbi_write(handle, &line, sizeof line, 0), 0);
  dbi_close(handle, 0);
}

const oppick_rec* row_of(const std::vector<oppick_rec>& rows, const char* product) {
  for (const auto& row : rows)
    if (std::strncmp(row.product, product, std::strlen(product)) == 0 && row.product[std::strlen(product)] == ' ')
      return &row;
  return nullptr;
}

TEST(PickUpdate, ChangedDeletedAndNewLinesWithoutBatches) {
  const PickingRunCompany company(order_on_list, "pick_update");
  pick_run run;
  start_list(run);
  pick(run, "0000100");
  change_order(company);
  run.all_or_selected = 'i';
  run.update_mode = -1;
  run.row_count = 0;
  pick(run, "0000100");
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 3u);
  const oppick_rec* raised = row_of(rows, "P1");
  const oppick_rec* deleted = row_of(rows, "P2");
  const oppick_rec* added = row_of(rows, "P3");
  ASSERT_TRUE(raised && deleted && added);
  EXPECT_STREQ(raised->pick_status, "C");
  EXPECT_DOUBLE_EQ(raised->list_qty, 8.0);
  EXPECT_DOUBLE_EQ(raised->change_qty, 2.0);
  EXPECT_DOUBLE_EQ(raised->trans_qty, 8.0);
  EXPECT_STREQ(deleted->pick_status, "X");
  EXPECT_DOUBLE_EQ(deleted->list_qty, 4.0);
  EXPECT_STREQ(added->pick_status, "N");
  EXPECT_DOUBLE_EQ(added->list_qty, 1.0);
  EXPECT_EQ(std::string(added->seqno, 4), "0002");
  EXPECT_EQ(run.row_count, 2);
}

TEST(PickUpdate, AnUnchangedOrderIsLeftAsItWas) {
  const PickingRunCompany company(order_on_list, "pick_update_same");
  pick_run run;
  start_list(run);
  pick(run, "0000100");
  const auto before = pick_rows(company);
  run.all_or_selected = 'i';
  run.update_mode = -1;
  pick(run, "0000100");
  const auto after = pick_rows(company);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;
  EXPECT_EQ(run.row_count, 1);
}

TEST(PickUpdate, AnOrderPutOnAListSinceItWasChosenIsRefused) {
  PickingRunCompany company(order_on_list, "pick_update_refused");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  pick(run, "0000100");
  const auto before = pick_rows(company);
  run.all_or_selected = 'i';
  run.update_mode = 0;  // as the operator chose it
  pick(run, "0000100");
  EXPECT_EQ(pick_rows(company).size(), before.size());
  EXPECT_NE(company.capture().find("That order is in use by another user"), std::string::npos) << company.capture();
}

namespace {

// Line 1 of order 0000100 ordered and allocated 8, as another program
// changes it after the list was made.
void line_1_ordered_8(const PickingRunCompany& company) {
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
  opdet_rec line{};
  char key[15] = "0000100      1";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
  line.qty_allocated = line.qty_ordered = 8.0;
  ASSERT_GE(dbi_rewrt(handle, &line, sizeof line, 0), 0);
  dbi_close(handle, 0);
}

}  // namespace

TEST(PickUpdate, RowsOnAnotherListCountButStayLive) {
  // Line 1 (allocated 6, on 000042 with 6) also has 2 on list 000007 and
  // its allocation rises to 8: nothing is left to change.
  const PickingRunCompany company(order_on_list, "pick_update_other_list");
  pick_run run;
  start_list(run);
  pick(run, "0000100");
  oppick_rec other{};
  pick_row_key(other, "000007", "", "B1", "P1", 0);
  std::snprintf(other.line_ref, sizeof other.line_ref, "%s", "0000100      1");
  std::snprintf(other.stock_wh, sizeof other.stock_wh, "%s", "W1");
  std::snprintf(other.pick_status, sizeof other.pick_status, "%s", "O");
  other.list_qty = 2.0;
  ASSERT_GE(dbi_write(run.oppick_handle, &other, sizeof other, 0), 0);
  line_1_ordered_8(company);

  run.all_or_selected = 'i';
  run.update_mode = -1;
  pick(run, "0000100");
  for (const auto& row : pick_rows(company)) EXPECT_STREQ(row.pick_status, "O") << std::string(row.list_no, 42);
  EXPECT_EQ(pick_rows(company).size(), 3u);
}

void erase_lines(const PickingRunCompany& company, const std::vector<int>& lines) {
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const int line : lines) {
    char key[15];
    std::snprintf(key, sizeof key, "0000100   %4d", line);
    opdet_rec row{};
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0) << key;
    ASSERT_GE(dbi_erase(handle, 0), 0);
  }
  dbi_close(handle, 0);
}

// A line 3 (P3, bin B3, 1 allocated) added to the order.
void add_line_3(const PickingRunCompany& company) {
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  opdet_rec line{};
  char key[15] = "0000100      2";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line), 0);
  std::memcpy(&line, "0000100      3", 14);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P3");
  std::snprintf(line.bin, sizeof line.bin, "B3");
  line.qty_allocated = line.qty_ordered = line.unit_qty_allocated = 1.0;
  ASSERT_GE(dbi_write(handle, &line, sizeof line, 0), 0);
  dbi_close(handle, 0);
}

// The damage done to the list's rows before the update runs, as SQL on the
// table file: a row's record spoilt at once, or when another row of the
// order is rewritten (after the first pass has read them all).
std::string spoilt_now(int row) {
  return "UPDATE rows SET record = x'00' WHERE seq = " + std::to_string(row);
}
std::string spoilt_when_rewritten(int rewritten, int row) {
  return "CREATE TRIGGER spoil AFTER UPDATE ON rows WHEN new.seq = " + std::to_string(rewritten) +
         " BEGIN UPDATE rows SET record = x'00' WHERE seq = " + std::to_string(row) + "; END";
}

// A row of the order's line on the list, in bin B9, the sequence its own.
void row_on_list(pick_run& run, const char* list, int line, int sequence, double quantity) {
  oppick_rec other{};
  pick_row_key(other, list, "", "B9", "P1", sequence);
  std::snprintf(other.line_ref, sizeof other.line_ref, "0000100   %4d", line);
  std::snprintf(other.stock_wh, sizeof other.stock_wh, "%s", "W1");
  std::snprintf(other.pick_status, sizeof other.pick_status, "%s", "O");
  other.list_qty = quantity;
  ASSERT_GE(dbi_write(run.oppick_handle, &other, sizeof other, 0), 0);
}

// A row of the list that the table cannot give is never taken for a row
// that is not there: the update's transaction is failed, naming the table,
// and the update goes no further, so that no line is picked again beside a
// row it could not read and no difference is applied from a quantity summed
// short (the order's new line 3 is left for the pass run again).
// Rows 1 and 2 are lines 1 and 2 on list 000042. A line 0 gone from the
// order may leave row 3 on list 000042, the order's first row by line (the
// choice of the order reads the list's first row, row 1). With "another
// list", row 3 holds 2 more of line 1 on list 000007 and line 1 rises to 8.
// A row to cancel is read again by its unique key, which the table answers
// from the rows its transaction has read: 16 rows of a line 4 on list 000007
// follow it, so that row 2 is read from the file again once spoilt.
TEST(PickUpdate, ARowThatCannotBeReadFailsTheUpdate) {
  const struct {
    const char* name;
    std::vector<int> lines_erased;
    bool line_0_row;
    bool another_list;
    int rows_following;
    std::string damage;
  } cases[] = {
      {"the order's rows", {}, true, false, 0, spoilt_now(3)},
      {"a row to cancel", {1, 2}, false, false, 16, spoilt_when_rewritten(1, 2)},
      {"a line's first live row", {1}, false, false, 0, spoilt_when_rewritten(1, 2)},
      {"the rows summed", {2}, false, true, 0, spoilt_when_rewritten(2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PickingRunCompany company(order_on_list, "pick_update_unreadable");
    company.script("<ENTER>\n<ENTER>\n");
    pick_run run;
    start_list(run);
    pick(run, "0000100");
    const oppick_rec first_row = pick_rows(company)[0];
    add_line_3(company);
    erase_lines(company, c.lines_erased);
    if (c.line_0_row) row_on_list(run, "000042", 0, 0, 1.0);
    if (c.another_list) {
      row_on_list(run, "000007", 1, 0, 2.0);
      line_1_ordered_8(company);
    }
    for (int i = 1; i <= c.rows_following; ++i) row_on_list(run, "000007", 4, i, 1.0);
    fixture::TableDatabase db(company.file("op/oppick.m"));
    ASSERT_TRUE(db.found());
    ASSERT_TRUE(db.run_on_rows(c.damage.c_str()));

    run.all_or_selected = 'i';
    run.update_mode = -1;
    const int lines_picked = run.order_lines_picked;
    ASSERT_TRUE(pick_begin(run));
    pick(run, "0000100");
    EXPECT_EQ(run.order_lines_picked, lines_picked) << "no line picked in the failed update";
    if (c.another_list) {
      oppick_rec row_1{};
      char key[pick_key_length + 1] = {};
      std::memcpy(key, &first_row, pick_key_length);
      ASSERT_GE(dbi_read(run.oppick_handle, readmode::exact, key, 1, lockflag::none, &row_1, sizeof row_1), 0);
      EXPECT_STREQ(row_1.pick_status, "O") << "no difference applied";
      EXPECT_DOUBLE_EQ(row_1.list_qty, 6.0);
    }
    ASSERT_NE(dbi_failedx(), nullptr);
    EXPECT_NE(std::string(dbi_failedx()).find("oppick.m"), std::string::npos) << dbi_failedx();
    EXPECT_FALSE(pick_commit(run));
  }
}

}  // namespace
