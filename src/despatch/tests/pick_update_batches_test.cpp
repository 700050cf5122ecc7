// Updating a list that shows batches: a row whose allocation holds another
// quantity, and a line whose quantity changed, are cancelled and the line is
// picked anew from its allocations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/despatch/picking/pick_update.h"
#include "src/despatch/tests/picking_fixture.h"
#include "tools/other_process.h"
#include "src/stock/stock_settings.h"
#include "tools/stored_tables.h"

namespace {

using picking_fixture::PickingCompany;

// The live row of list 000042 for line SO1/1: 5 of PROD1 from queue row
// 000001 in bin B-01 of warehouse W1, written to the list.
oppick_rec live_row_of_line_1(pick_run& run) {
  oppick_rec row{};
  pick_row_key(row, "000042", "W1", "B-01", "PROD1", 0);
  std::snprintf(row.line_ref, sizeof row.line_ref, "%s", "SO1          1");
  std::snprintf(row.queue_seq, sizeof row.queue_seq, "%s", "000001");
  std::snprintf(row.stock_wh, sizeof row.stock_wh, "%s", "W1");
  std::snprintf(row.pick_status, sizeof row.pick_status, "%s", "O");
  row.list_qty = 5.0;
  EXPECT_GE(dbi_write(run.oppick_handle, &row, sizeof row, 0), 0);
  return row;
}

TEST(PickUpdateBatches, CancelledRowsAndTheLinePickedAnew) {
  const struct {
    const char* name;
    double allocated_on_queue;  // the allocation row's quantity
    double line_allocated;      // the line's quantity now
  } cases[] = {{"allocation_changed", 4.0, 5.0}, {"line_raised", 5.0, 7.0}};
  for (const auto& c : cases) {
    PickingCompany company("pick_update_batches");
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    pick_run& run = company.run();
    company.line("SO1", 1, "P", "W1", "PROD1", "A-01", c.line_allocated);
    company.stock().add_stock_row("W1PROD1", 20.0);
    company.queue("W1PROD1               000001", "B-01", 20.0, 20.0 - c.allocated_on_queue);
    company.allocation("W1PROD1               000001", "SSO1          1", c.allocated_on_queue);
    live_row_of_line_1(run);
    company.open_queue_tables();
    company.answer_popups();
    run.list_no = "000042";
    run.next_seq = 1;
    run.update_mode = -1;
    std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", "SO1");
    run.gosub.call("update_list", [&] { update_list(run); });

    const auto rows = company.pick_rows();
    ASSERT_GE(rows.size(), 2u) << c.name;
    EXPECT_STREQ(rows[0].pick_status, "X") << c.name;
    double live = 0.0;
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_STREQ(rows[i].pick_status, "N") << c.name;
      EXPECT_STREQ(rows[i].queue_seq, "000001") << c.name;
      live += rows[i].list_qty;
    }
    EXPECT_DOUBLE_EQ(live, c.line_allocated) << c.name;
    EXPECT_EQ(run.row_count, static_cast<int>(rows.size())) << c.name;  // 1, and one per new row
  }
}

// A table that fails while a row is checked is not taken for a missing
// allocation or line: the pass is refused and the row is not cancelled.
TEST(PickUpdateBatches, AnUnreadableAllocationOrLineTableRefusesThePass) {
  for (const std::string table : {"stalloc.m", "opdet.m"}) {
    PickingCompany company("pick_update_unreadable");
    pick_run& run = company.run();
    company.line("SO1", 1, "P", "W1", "PROD1", "A-01", 5.0);
    company.queue("W1PROD1               000001", "B-01", 20.0, 15.0);
    company.allocation("W1PROD1               000001", "SSO1          1", 5.0);
    live_row_of_line_1(run);
    company.open_queue_tables();
    ASSERT_GE(dbi_close(table == "stalloc.m" ? run.stalloc_handle : run.opdet_handle, 0), 0);
    run.list_no = "000042";
    run.next_seq = 1;
    run.update_mode = -1;
    run.show_batches = 'n';  // the line, were its row cancelled, would be picked anew from its bin
    std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", "SO1");
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;
    run.gosub.call("update_list", [&] { update_list(run); });
    ASSERT_NE(dbi_failedx(), nullptr) << table;
    EXPECT_NE(std::string(dbi_failedx()).find(table), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
    const auto rows = company.pick_rows();
    ASSERT_EQ(rows.size(), 1u) << table;
    EXPECT_STREQ(rows[0].pick_status, "O") << table;
  }
}

// A row to be cancelled that another user holds past the run's bound
// refuses the pass: the row stays live and nothing is picked anew.
TEST(PickUpdateBatches, ARowHeldPastTheBoundRefusesThePass) {
  PickingCompany company("pick_update_row_held");
  pick_run& run = company.run();
  company.line("SO1", 1, "P", "W1", "PROD1", "A-01", 5.0);
  company.queue("W1PROD1               000001", "B-01", 20.0, 16.0);
  company.allocation("W1PROD1               000001", "SSO1          1", 4.0);  // the row says 5
  const oppick_rec row = live_row_of_line_1(run);
  company.open_queue_tables();
  run.list_no = "000042";
  run.next_seq = 1;
  run.update_mode = -1;
  run.show_batches = 'n';
  std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", "SO1");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.op_path("oppick.m"), std::string(reinterpret_cast<const char*>(&row), 42), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;
    run.gosub.call("update_list", [&] { update_list(run); });
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].pick_status, "O");
}

// A list or line row that cannot be read (its record damaged) is not taken
// for one that is not there: the storage fails the pass, so the line is not
// picked a second time nor a line left out.
TEST(PickUpdate, ADamagedListOrLineRowRefusesThePass) {
  for (const std::string table : {"oppick.m", "opdet.m"}) {
    PickingCompany company("pick_update_damaged");
    pick_run& run = company.run();
    company.line("SO1", 1, "P", "W1", "PROD1", "A-01", 5.0);
    company.queue("W1PROD1               000001", "B-01", 20.0, 15.0);
    company.allocation("W1PROD1               000001", "SSO1          1", 5.0);
    live_row_of_line_1(run);
    company.line("SO1", 2, "P", "W1", "PROD2", "A-02", 3.0);  // not yet on the list
    company.open_queue_tables();
    ASSERT_TRUE(fixture::damage_rows(company.op_path(table.c_str()), "WHERE seq = (SELECT max(seq) FROM rows)") >= 1);
    run.list_no = "000042";
    run.next_seq = 1;
    run.update_mode = -1;
    run.show_batches = 'n';
    std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", "SO1");
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;
    run.gosub.call("update_list", [&] { update_list(run); });
    ASSERT_NE(dbi_failedx(), nullptr) << table;
    EXPECT_NE(std::string(dbi_failedx()).find(table), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
    fixture::TableDatabase db(company.op_path("oppick.m"));
    const int rows = static_cast<int>(db.count("SELECT count(*) FROM " + db.rows()));
    EXPECT_EQ(rows, 1) << table;
  }
}

// A changed line's rows are cancelled one by one; one of them that cannot
// be read (spoilt once the row before it is rewritten) may still be live,
// so the line is not picked anew beside it: the pass is refused.
TEST(PickUpdateBatches, ARowOfAChangedLineThatCannotBeReadIsNotPickedAnewBeside) {
  PickingCompany company("pick_update_batches_unreadable");
  stock_fixture::SettingBuffers().load();
  stock_settings.stock_run_mode = 2;
  pick_run& run = company.run();
  company.line("SO1", 1, "P", "W1", "PROD1", "A-01", 7.0);
  company.stock().add_stock_row("W1PROD1", 20.0);
  company.queue("W1PROD1               000001", "B-01", 20.0, 15.0);
  company.allocation("W1PROD1               000001", "SSO1          1", 5.0);
  live_row_of_line_1(run);
  oppick_rec other{};
  pick_row_key(other, "000007", "W1", "B-01", "PROD1", 0);
  std::snprintf(other.line_ref, sizeof other.line_ref, "%s", "SO1          1");
  std::snprintf(other.stock_wh, sizeof other.stock_wh, "%s", "W1");
  std::snprintf(other.pick_status, sizeof other.pick_status, "%s", "O");
  other.list_qty = 1.0;
  ASSERT_GE(dbi_write(run.oppick_handle, &other, sizeof other, 0), 0);
  company.open_queue_tables();
  fixture::TableDatabase db(company.op_path("oppick.m"));
  ASSERT_TRUE(db.found());
  ASSERT_TRUE(db.run_on_rows("CREATE TRIGGER spoil AFTER UPDATE ON rows WHEN new.seq = 1 BEGIN UPDATE rows SET record = "
                              "x'00' WHERE seq = 2; END"));
  run.list_no = "000042";
  run.next_seq = 1;
  run.update_mode = -1;
  std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%-10.10s", "SO1");
  ASSERT_GE(dbi_beginx(), 0);
  run.in_transaction = true;
  run.gosub.call("update_list", [&] { update_list(run); });
  EXPECT_EQ(run.order_lines_picked, 0) << "the line is not picked anew";
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("oppick.m"), std::string::npos) << dbi_failedx();
  EXPECT_LT(dbi_commitx(), 0);
}

}  // namespace
