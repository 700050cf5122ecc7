// The delivery schedules of an invoiced order: link rows, detail totals,
// header dates, the report lines, invoicing by order and the errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/common/lines/schedule_line_values.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/schedule_rows.h"
#include "src/invoicing/selection/schedule_update.h"
#include "platform/globals/globals.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Schedule SCHED1 with detail SCHED1 001 of product 01 WIDGET; order A123
// links to it twice through sosdet rows, order A123/2 has two WIDGET lines.
constexpr const char* schedules = R"(
system SOFILESDD "so/"
table sohead.m
row
  0 "SCHED1"
table sodet.m
row
  0 "SCHED1         001"
  22 "01"
  26 "WIDGET"
  48 "Blue widget"
  208 1.0
  441 10.0
table sosdet.m
row
  0 "SCHED1         001"
  18 "L1"
  48 "DOCK7"
  58 "O"
  86 "A123"
  120 25.0
row
  0 "SCHED1         001"
  18 "L2"
  58 "O"
  86 "B500"
table opdet.m
row
  0 "A123/2"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  218 3.0
  250 30.0
  523 6.0
row
  0 "A123/2"
  10 "   2"
  16 "P"
  18 "01"
  22 "WIDGET"
  218 2.0
  250 20.0
  523 4.0
row
  0 "A123/2"
  10 "   3"
  16 "P"
  18 "01"
  22 "GADGET"
  218 9.0
  250 90.0
row
  0 "B500"
  10 "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  218 1.0
row
  0 "000201"
  10 "   1"
  16 "P"
  483 "A123/2"
row
  0 "000201"
  10 "   2"
  16 "P"
  483 "A123/2"
row
  0 "000201"
  10 "   3"
  16 "C"
  483 "B500"
row
  0 "000201"
  10 "   4"
  16 "S"
  483 "B500"
table ophead.m
row
  0 "A123/2"
  262 "18/01/25"
row
  0 "B500"
  262 "17/01/25"
)";

template <std::size_t N>
void selection_schedule_update_put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  copy_text(field, N, text);
}

template <std::size_t N>
std::string selection_schedule_update_shown(const char (&field)[N]) {
  std::string text(field, strnlen(field, N));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ScheduleUpdate : public ::testing::Test {
 protected:
  fixture::RunCompany company{schedules, "schedule_update"};
  invoice_run run;

  void SetUp() override {
    setapp("op", "spool_invoices", 10);
    selection_schedule_update_put(run.qty_fmt, "%20.2f");
    run.h_opdet = dbi_open("op/opdet.m", 0, 0, 0);
    run.h_sohead = dbi_open("so/sohead.m", 2, 0, 0);
    run.h_sodet = dbi_open("so/sodet.m", 2, 0, 0);
    run.h_sosdet = dbi_open("so/sosdet.m", 2, 0, 0);
  }

  ophead_rec invoiced(const char* order) const {
    ophead_rec head = ophead_new();
    selection_schedule_update_put(head.order_no, order);
    selection_schedule_update_put(head.invoice_no, "INV0009");
    selection_schedule_update_put(head.invoice_date, "20/01/25");
    selection_schedule_update_put(head.date_despatched, "18/01/25");
    return head;
  }

  std::vector<sosdet_rec> links() const { return fixture::rows_of<sosdet_rec>(company.file("so/sosdet.m")); }
  sodet_rec detail() const { return fixture::rows_of<sodet_rec>(company.file("so/sodet.m")).at(0); }
  sohead_rec schedule() const { return fixture::rows_of<sohead_rec>(company.file("so/sohead.m")).at(0); }
  static int report_lines(const std::string& log) {
    int lines = 0;
    for (std::size_t at = log.find("SCHED1"); at != std::string::npos; at = log.find("SCHED1", at + 1)) ++lines;
    return lines;
  }
};

TEST_F(ScheduleUpdate, ByOrderTheBaseOrdersLinksTakeEveryLineOfTheProduct) {
  run.so_inv_by_order = 1;
  EXPECT_EQ(schedule_update_for_order(run, invoiced("A123/2")), -1);

  const std::vector<sosdet_rec> rows = links();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(selection_schedule_update_shown(rows[0].status), "I");
  EXPECT_EQ(selection_schedule_update_shown(rows[0].order_no), "A123");  // kept when invoicing by order
  EXPECT_EQ(selection_schedule_update_shown(rows[0].invoice_date), "20/01/25");
  EXPECT_DOUBLE_EQ(rows[0].invoiced_tu_total, 10);
  EXPECT_EQ(selection_schedule_update_shown(rows[1].status), "O");  // another order's link
  const sodet_rec d = detail();
  EXPECT_DOUBLE_EQ(d.despatched_total, 6);  // 1 before, 3 + 2 now
  EXPECT_DOUBLE_EQ(d.invoiced_value_total, 50);
  EXPECT_DOUBLE_EQ(d.tu_despatched_total, 20);
  EXPECT_DOUBLE_EQ(d.last_invoice_qty, 5);
  EXPECT_DOUBLE_EQ(d.last_invoice_tu_qty, 10);
  EXPECT_EQ(selection_schedule_update_shown(d.last_despatch_date), "18/01/25");
  EXPECT_EQ(selection_schedule_update_shown(schedule().last_despatch_date), "18/01/25");
  // One report line per order line of the product.
  const std::string log = fixture::system_log_text();
  EXPECT_EQ(report_lines(log), 2) << log;
  EXPECT_NE(log.find("DOCK7"), std::string::npos);
  EXPECT_NE(log.find("25.00"), std::string::npos);  // the requested quantity

  // Invoiced again by order: the link, now "I", is taken once more and
  // the update ends after the order's last link.
  EXPECT_EQ(schedule_update_for_order(run, invoiced("A123/2")), -1);
  EXPECT_DOUBLE_EQ(detail().despatched_total, 11);
}

TEST_F(ScheduleUpdate, NotByOrderTheLinkTakesTheInvoiceNumber) {
  EXPECT_EQ(schedule_update_for_order(run, invoiced("B500")), -1);
  const std::vector<sosdet_rec> rows = links();
  EXPECT_EQ(selection_schedule_update_shown(rows[1].order_no), "INV0009");
  EXPECT_EQ(selection_schedule_update_shown(rows[1].status), "I");
  EXPECT_DOUBLE_EQ(detail().despatched_total, 2);
  // An order without links changes nothing.
  EXPECT_EQ(schedule_update_for_order(run, invoiced("Z999")), -1);
}

// Not by order each link row of the order takes the invoice number, the
// ones after the first as well, although the first one's key has moved.
TEST_F(ScheduleUpdate, NotByOrderEveryLinkOfTheOrderIsInvoiced) {
  sosdet_rec second = links()[1];
  selection_schedule_update_put(second.link_ref, "L3");
  ASSERT_GE(dbi_write(run.h_sosdet, &second, sizeof second, 0), 0);
  EXPECT_EQ(schedule_update_for_order(run, invoiced("B500")), -1);
  for (const sosdet_rec& row : links()) {
    if (selection_schedule_update_shown(row.link_ref) == "L1") continue;
    EXPECT_EQ(selection_schedule_update_shown(row.order_no), "INV0009") << row.link_ref;
    EXPECT_EQ(selection_schedule_update_shown(row.status), "I") << row.link_ref;
  }
  EXPECT_DOUBLE_EQ(detail().despatched_total, 3);  // 1 before, 1 for each link
}

// Inside the document's transaction a schedule held by another user asks
// nobody: past the wait the document fails and the schedule is told once
// the transaction has ended.
TEST_F(ScheduleUpdate, AHeldScheduleInsideTheDocumentAsksNobody) {
  company.script("<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  std::string inside;
  const char* failed = nullptr;
  fixture::while_row_held_elsewhere(company.file("so/sohead.m"), "SCHED1         ", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    schedule_update_for_order(run, invoiced("B500"));
    inside = company.capture();
    failed = dbi_failedx();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_NE(failed, nullptr);
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("Schedule SCHED1"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(detail().despatched_total, 1);
}

TEST_F(ScheduleUpdate, ALinkAlreadyInvoicedStopsTheOrderWithAnError) {
  ASSERT_EQ(schedule_update_for_order(run, invoiced("B500")), -1);
  // Not by order, a link of status "I" under the order's number is wrong.
  sosdet_rec link = links()[1];
  selection_schedule_update_put(link.order_no, "B600       ");
  char key[121] = "SCHED1         001L2";
  std::memset(key + 20, ' ', 28);
  key[48] = '\0';
  sosdet_rec stored{};
  ASSERT_GE(dbi_read(run.h_sosdet, 1, key, 1, 1, &stored, sizeof stored), 0);
  ASSERT_GE(dbi_rewrt(run.h_sosdet, &link, sizeof link, 0), 0);
  EXPECT_EQ(schedule_update_for_order(run, invoiced("B600")), 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Schedule update: B600 missing in schedule links (sosdet.m)"), std::string::npos) << log;
}

TEST_F(ScheduleUpdate, AMissingDetailIsReportedAndTheNextLinkTaken) {
  const int details = dbi_open("so/sodet.m", 2, 0, 0);
  char key[121] = "SCHED1         001";
  sodet_rec row{};
  ASSERT_GE(dbi_read(details, 1, key, 1, 1, &row, sizeof row), 0);
  ASSERT_GE(dbi_erase(details, 0), 0);
  dbi_close(details, 0);
  run.so_inv_by_order = 1;
  EXPECT_EQ(schedule_update_for_order(run, invoiced("A123/2")), -1);
  EXPECT_EQ(selection_schedule_update_shown(links()[0].status), "O");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Schedule update: SCHED1         001 missing in schedule details (sodet.m)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("missing"), log.rfind("missing"));  // reported once
}

TEST_F(ScheduleUpdate, AConsolidatedOrderUpdatesEachOriginalOrderOnce) {
  run.so_inv_by_order = 1;
  run.op_dir = "op/";
  ophead_rec consolidated = invoiced("000201");
  selection_schedule_update_put(consolidated.invoice_no, "INV0077");
  EXPECT_EQ(update_delivery_schedules(run, consolidated), -1);
  // A123/2 stands behind two lines but adds its quantities once.
  EXPECT_DOUBLE_EQ(detail().despatched_total, 7);  // 1 before, 5 of A123/2, 1 of B500
  const std::vector<sosdet_rec> rows = links();
  EXPECT_EQ(selection_schedule_update_shown(rows[0].status), "I");
  EXPECT_EQ(selection_schedule_update_shown(rows[1].status), "I");
  EXPECT_EQ(fixture::system_log_text().find("INV0077") != std::string::npos, true);
}

// An original order whose header cannot be read would keep its schedules
// as though it had not been invoiced: the document fails instead.
TEST_F(ScheduleUpdate, AnUnreadableOriginalOrderFailsTheDocument) {
  run.so_inv_by_order = 1;
  run.op_dir = "op/";
  ASSERT_TRUE(fixture::damage_table("op/ophead.m"));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(update_delivery_schedules(run, invoiced("000201")), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_NE(fixture::system_log_text().find("order headers (ophead.m) could not be read"), std::string::npos)
      << fixture::system_log_text();
}

}  // namespace
