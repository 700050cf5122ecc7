// Removing an order line gives back its stock and, in sales order entry,
// leaves it as a deleted line with zero amounts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/lines/oi_remove_line.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/discounts/tests/free_line_fixture.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/release/demand_supply.h"
#include "src/stock/queues/queue_allocation.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;
using order_stock::Order;

constexpr std::uint32_t kOrderEntry = order_mode::sales_order | order_mode::allocates;
constexpr std::uint32_t kInvoice = order_mode::load_invoices;

TEST(RemoveLine, InvoiceLineReceivesItsStockBack) {
  Company company(order_stock::company_text("FIFO"), "remove-invoice");
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  o.quantities(4, 0, ' ', 4);
  o.line.line.cost = 6;
  o.keep_summary(false);
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 104);
  EXPECT_EQ(o.line.line.line_type[0], 'P');  // the invoice program deletes the row itself
}

// Removing an invoice line whose stock cannot come back without a bin: F1 at
// "must_ent_bin" keeps the line, nothing is received and the stock row is
// free for others.
TEST(RemoveLine, AGivenUpReceiptKeepsTheLine) {
  // The batch form left with F1, Enter at "receipt_reduced", F1 gives up.
  Company company(order_stock::bins_required_text(), "remove-given-up", "<F1>\n<ENTER>\n<F1>\n");
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  o.quantities(4, 0, ' ', 4);
  o.line.line.cost = 6;
  o.keep_summary(false);
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), 0);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
  EXPECT_FALSE(company.locked_elsewhere());
}

// Under the line's transaction (DA0651) a stock row another user holds keeps
// the line; the operator is told once the transaction has ended, so that no
// pop-up stands while the order's rows are held.
TEST(RemoveLine, AHeldStockRowIsToldAfterTheTransaction) {
  Company company(order_stock::company_text("FIFO"), "remove-held-told-after", "<ENTER>\n", "DA0651\n");
  Order o(company.stock_handle, kOrderEntry, "FIFO");
  o.quantities(10, 10);
  o.keep_summary();
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), stock_key("01", "WIDGET"), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), 0);
    EXPECT_EQ(company.capture().find("01WIDGET"), std::string::npos) << company.capture();
    dbi_abortx();
  });
  EXPECT_NE(company.capture().find("01WIDGET"), std::string::npos) << company.capture();
  EXPECT_EQ(o.line.line.line_type[0], 'P');
}

TEST(RemoveLine, ReturnedGoodsAndValueLinesMoveNoStock) {
  struct Case {
    const char* name;
    std::uint32_t mode;
    const char* unit;
  };
  const Case cases[] = {
      {"credit note for returned goods",
       order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, "EACH"},
      {"value-only invoice line", kInvoice, "*value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(order_stock::company_text("FIFO"), std::string("remove-nomove-") + c.unit[0]);
    Order o(company.stock_handle, c.mode, "FIFO");
    o.order.stock_movement = -1;
    std::snprintf(o.line.line.unit, sizeof o.line.line.unit, "%s", c.unit);
    o.quantities(4, 0, ' ', 4);
    o.keep_summary(false);
    EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
    EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
  }
}

TEST(RemoveLine, OrderLineLeavesItsAllocationsAndBecomesDeleted) {
  // F9 takes the batch allocation screen, whose F9 allocates the line and F1 leaves.
  Company company(order_stock::company_text("FIFO"), "remove-order", "<F9>\n<F9>\n<F1>\n");
  company.add_queue_row("000001", 50, 2.0);
  Order o(company.stock_handle, kOrderEntry, "FIFO");
  o.quantities(10, 10);
  o.line.line.net_price = 9;
  o.line.line.unit_cost = 6;
  o.lock_stock();
  ASSERT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
  ASSERT_DOUBLE_EQ(OrderLineAllocatedQty("S000101       1"), 10);

  o.keep_summary();
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty("S000101       1"), 0);
  EXPECT_EQ(o.line.line.line_type[0], 'D');
  EXPECT_DOUBLE_EQ(o.line.line.qty_ordered, 0);
  EXPECT_DOUBLE_EQ(o.line.line.qty_allocated, 0);
  EXPECT_DOUBLE_EQ(o.line.line.net_price, 0);
  EXPECT_DOUBLE_EQ(o.line.line.unit_cost, 0);
  EXPECT_EQ(o.line.locked_step, -1);

  // The program then takes the quantities off the row (mode 5) and rewrites it.
  o.quantities(10, 10);
  o.line.line.line_type[0] = 'P';
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::remove), 1);
  o.rewrite_stock();
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 0);
}

TEST(LineSummary, OrdersKeepAllocatedAndInvoicesDespatchedQuantities) {
  opdet_rec line{};
  line.qty_ordered = 10;
  line.qty_allocated = 7;
  line.qty_despatched = 3;
  line.unit_qty_allocated = 70;
  line.unit_qty_despatched = 30;
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "WIDGET");
  std::snprintf(line.queue_ref, sizeof line.queue_ref, "Q1");
  line.line_type[0] = 'P';
  line_lp_area lp{};
  opdet_xstruct ext{};
  line_summary order_summary{}, invoice_summary{};
  oi_line_to_summary(&order_summary, &line, order_mode::sales_order, &lp, &ext);
  oi_line_to_summary(&invoice_summary, &line, order_mode::load_invoices, &lp, &ext);
  EXPECT_DOUBLE_EQ(order_summary.qty_moved, 7);
  EXPECT_DOUBLE_EQ(order_summary.unit_qty_moved, 70);
  EXPECT_DOUBLE_EQ(invoice_summary.qty_moved, 3);
  EXPECT_DOUBLE_EQ(invoice_summary.unit_qty_moved, 30);
  EXPECT_STREQ(order_summary.stock_key, "01WIDGET              ");
  EXPECT_STREQ(order_summary.receipt_ref, "");  // kept only outside order mode
  EXPECT_STREQ(invoice_summary.receipt_ref, "Q1");

  line_ctx context{};
  int row_flag = 0, counter = 5;
  oi_line_flags_reset(&row_flag, &counter, &context);
  EXPECT_EQ(context.demand_updated, -1);
  EXPECT_EQ(context.locked_step, -1);
  EXPECT_EQ(context.ordered_qty_kept, -1);
  EXPECT_EQ(context.demand_ask, -1);
  EXPECT_EQ(row_flag, -1);
  EXPECT_EQ(counter, 0);
}

}  // namespace

namespace {

long rows_of(const Company& company, const char* name) {
  const int handle = dbi_open(company.file(std::string("op/") + name).c_str(), 0, 0, 0);
  const long count = dbi_nrecords(handle);
  dbi_close(handle, 0);
  return count;
}

TEST(RemoveLine, FixedAssetTemplatesOfTheLineGoWithIt) {
  const std::string templates = R"(system FAFILESDD "fa/"
table opdettp.m
row
line_key "000101       1"
template_no "T00001  "
row
line_key "000101       2"
template_no "T00002  "
table fatemp.m
row
template_no "T00001  "
row
template_no "T00002  "
)";
  Company company(order_stock::company_text("", templates), "remove-fa-templates");
  std::ofstream(company.file("features")) << "DA0476\n";
  features_reload();
  Order o(company.stock_handle, order_mode::load_invoices);
  o.line.line.line_type[0] = 'S';
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
  char gone[121] = "T00001    ";
  char kept[121] = "T00002    ";
  EXPECT_FALSE(FileFindKey(fatemp_file, 1, "D", 1, gone));
  EXPECT_TRUE(FileFindKey(fatemp_file, 1, "D", 1, kept));
  char own_link[121] = "000101       1T00001  ";
  char other_link[121] = "000101       2T00002  ";
  EXPECT_FALSE(FileFindKey(opdettp_file, 1, "D", 1, own_link));
  EXPECT_TRUE(FileFindKey(opdettp_file, 1, "D", 1, other_link));
}

// The side rows of the line go, those of other lines stay: texts and lots by
// the line key at the start of their key, the order-scheme rows by the line
// key behind the scheme code.
TEST(RemoveLine, SideRowsOfTheLineGoWithIt) {
  const struct {
    const char* features;
    const char* rows;
    const char* table;
  } cases[] = {
      {"DA0720\nDA0740\n", R"(table opxtxt.m
row
  owner_key "000101       1"
  line_number "  1"
row
  owner_key "000101       1"
  line_number "  2"
row
  owner_key "000101       2"
  line_number "  1"
table oplott.m
row
  lot_key "000101       1001"
row
  lot_key "000101       1002"
row
  lot_key "000101       2001"
)", "opxtxt.m"},
      {"DA0514\nDA0864\n", R"(table opheadsc.m
row
  scheme_code "SCH1"
  order_no "000101"
  line_no "   1"
  sequence "00001"
row
  scheme_code "SCH2"
  order_no "000101"
  line_no "   1"
  sequence "00001"
row
  scheme_code "SCH1"
  order_no "000101"
  line_no "   2"
  sequence "00001"
)", "opheadsc.m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Company company(order_stock::company_text("", c.rows), std::string("remove-side-rows-") + c.table[3],
                    "", c.features);
    Order o(company.stock_handle, order_mode::load_invoices);
    o.line.line.line_type[0] = 'S';  // a service line: no stock to give back
    EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
    EXPECT_EQ(rows_of(company, c.table), 1);
    if (std::string(c.table) == "opxtxt.m") {
      EXPECT_EQ(rows_of(company, "oplott.m"), 1);
    }
  }
}

// The line's project and history rows are deleted through the data file
// layer, so the audit trail records each delete.
TEST(RemoveLine, ProjectAndHistoryRowsAreDeletedWithAnAuditEvent) {
  const std::string rows = R"(system PR_INSTAL "YES"
system AU_ON "YES"
system AUFILESDD "au/"
table opdetpr.m
row
  line_key "000101       1"
  project_code "PROJ1"
row
  line_key "000101       2"
  project_code "PROJ1"
table opdeth.m
row
  line_key "000101       1"
  display_key "000101       1"
row
  line_key "000101       2"
  display_key "000101       2"
table ceauctl.m
table ceaucts.m
table ceaueve.m
table ceaukon.m
table ceauvf.m
table ceauvm.m
table ceauvc.m
table ceauvo.m
)";
  std::string text = order_stock::company_text("", rows);
  const std::string projects_off = "system PR_INSTAL \"NO\"\n";
  text.erase(text.find(projects_off), projects_off.size());
  Company company(text, "remove-audited", "", "DA0619\n");
  for (const char* table : {"sop_line_project", "sop_line_history"}) {
    const AuditControlRow control = audit_fixture::control(table, "ALL", "EEEN");
    company.write_row("au/ceauctl.m", &control, 65);
  }
  Order o(company.stock_handle, order_mode::load_invoices);
  o.line.line.line_type[0] = 'S';
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
  EXPECT_EQ(rows_of(company, "opdetpr.m"), 1);
  EXPECT_EQ(rows_of(company, "opdeth.m"), 1);
  const int events = dbi_open(company.file("au/ceaueve.m").c_str(), 0, 0, 0);
  EXPECT_EQ(dbi_nrecords(events), 2);
  dbi_close(events, 0);
}

}  // namespace

namespace {

TEST(RemoveLineExtras, GeneratedLinesAndTheLinesDiscountChargesGo) {
  // Line 1 earned line 2 (2 allocated) and line 3, which no longer exists.
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 2, 2);
  const std::string history = free_lines::history_row(2, "000101       1", 1) +
                              free_lines::history_row(3, "000101       1", 2);
  const std::string discounts = free_lines::discount_row("000101       1", 1) +
                                free_lines::discount_row("000101       1", 2, "PCT") +
                                free_lines::discount_row("000101", 1, "PCT");
  Company company(free_lines::company_text(lines, history, discounts), "remove-extras");
  Order o(company.stock_handle, kOrderEntry);
  o.lock_stock();
  o.stock.row.allocated_qty = 7;
  o.rewrite_stock();
  EXPECT_EQ(oi_remove_line_extras(&o.order, &o.line, kOrderEntry, nullptr), -1);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_EQ(free_lines::stored_line(1).line_type[0], 'P');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 5);
  EXPECT_EQ(free_lines::history_rows(), std::vector<std::string>{"000101       3>000101       10002"});
  EXPECT_EQ(free_lines::stored_charges(), std::vector<std::string>{"000101        :0001"});
}

TEST(RemoveLineExtras, AnInvoiceLineThatIssuesNothingLosesItsFreeGoods) {
  // No cost-queue rows: nothing can be issued for line 1.
  const std::string lines = free_lines::line_row(1, 2, 0) + free_lines::line_row(2, 1, 0);
  Company company(free_lines::company_text(lines, free_lines::history_row(2, "000101       1", 1),
                                           free_lines::discount_row("000101       1", 1), "FIFO"),
                  "issue-nothing-extras", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  free_lines::install_features(company, "DA0514\n");
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  double quantity = 2, cost = 6;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET");
  EXPECT_DOUBLE_EQ(quantity, 0);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_TRUE(free_lines::history_rows().empty());
  EXPECT_TRUE(free_lines::stored_charges().empty());
}

// A removed back-to-back line tells the supply side: one demand row with the
// quantity-down code and the line's quantity as it now stands (none).
TEST(RemoveLine, BackToBackLineLeavesADemandRow) {
  Company company(order_stock::company_text("", "table opdmsup.m\n"), "remove-back-to-back");
  std::ofstream(company.file("features")) << "DA0746\nDA0820\n";
  features_reload();
  Order o(company.stock_handle, kOrderEntry);
  o.header.back_to_back[0] = 'y';
  o.line.line.line_type[0] = 'S';  // a service line: no stock to give back
  o.line.line.qty_ordered = 4;
  EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
  const int handle = dbi_open(company.file("op/opdmsup.m").c_str(), 0, 0, 0);
  opdmsup_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::first, nullptr, 1, 0, &row, sizeof row), 0);
  EXPECT_EQ(row.change_code, demand_change::quantity_down);
  EXPECT_EQ(row.quantity, 0);
  EXPECT_LT(dbi_read(handle, readmode::next, nullptr, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
}

}  // namespace

namespace {
int confirm_yes(int, const char*) { return 1; }
}  // namespace

// An erased order line whose period demand the operator decides ("list_48",
// OPINDEMAND neither updating nor keeping) is asked with its confirmation,
// before the row's transaction begins; the removal inside the transaction
// takes that answer and asks nothing.
TEST(RemoveLine, TheDemandOfAnErasedLineIsAskedBeforeTheTransaction) {
  struct Case {
    const char* key;
    double change;  // of the current period's demand
  };
  for (const Case& c : {Case{"<F4>", -10}, Case{"<F8>", 0}}) {
    SCOPED_TRACE(c.key);
    order_stock::Company company(order_stock::company_text(""), std::string("remove-demand-") + (c.key + 1),
                                 std::string(c.key) + "\n");
    Order o(company.stock_handle, kOrderEntry, "");
    o.demand_mode[0] = '\0';
    o.quantities(10, 10);
    o.keep_summary();
    const double before = company.stored().period_demand[stock_settings.period - 1];
    DatafileOutsideCalls& calls = datafile_outside_calls();
    const auto confirm = calls.confirm_delete;
    calls.confirm_delete = confirm_yes;
    const bool confirmed = oi_delete_line_confirmed(&o.order, &o.line);
    calls.confirm_delete = confirm;
    ASSERT_TRUE(confirmed);
    const std::size_t asked = company.capture().size();
    EXPECT_NE(company.capture().find("period demand of 01WIDGET"), std::string::npos) << company.capture();

    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(oi_remove_line(&o.order, &o.line, &o.stock), -1);
    EXPECT_GE(dbi_commitx(), 0);
    EXPECT_EQ(company.capture().find("period demand", asked), std::string::npos) << company.capture().substr(asked);
    EXPECT_DOUBLE_EQ(company.stored().period_demand[stock_settings.period - 1], before + c.change);
  }
}
