// Stock movements of invoice and credit-note lines: only the difference from
// the line's summary moves, through the cost queues.
#include <gtest/gtest.h>

#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/history/stock_history.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;
using order_stock::Order;

constexpr std::uint32_t kInvoice = order_mode::load_invoices;                    // 0x0005
constexpr std::uint32_t kCredit = order_mode::direct_invoice | order_mode::credit_note;

// The line's memo quantities in opmem.m.
double memo_total(const Company& company, const char* line_key) {
  const int handle = dbi_open(company.file("op/opmem.m").c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0);
  double total = 0;
  stmem_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  int status = dbi_read(handle, 1, key, 2, 0, &row, sizeof row);
  if (status == -2) status = dbi_read(handle, 2, key, 2, 0, &row, sizeof row);
  for (; status >= 0 && std::strncmp(row.reference, line_key, 14) == 0;
       status = dbi_read(handle, 2, key, 2, 0, &row, sizeof row))
    total += row.quantity;
  dbi_close(handle, 0);
  return total;
}

// Changes the line's despatched quantity from what its summary says.
void change_line(Order& o, double before, double now) {
  o.line.line.qty_despatched = before;
  o.keep_summary(false);
  o.line.line.qty_despatched = now;
  o.stock.line_kind = line_kind::stock_line;
  EXPECT_EQ(oi_reverse_line_stock(&o.order, &o.line, &o.stock), -1);
}

TEST(ReverseLineStock, InvoiceLineIssuesAndReturnsTheDifference) {
  Company company(order_stock::company_text("FIFO"), "invoice-difference");
  company.add_queue_row("000001", 100, 6.0);
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  o.line.line.cost = 0;
  change_line(o, 0, 5);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 95);
  EXPECT_DOUBLE_EQ(o.line.line.cost, 6);  // the issued cost over the quantity

  change_line(o, 5, 8);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 92);
  EXPECT_DOUBLE_EQ(o.line.line.qty_despatched, 8);
  EXPECT_DOUBLE_EQ(memo_total(company, "000101       1"), 8);

  change_line(o, 8, 5);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 95);
  EXPECT_DOUBLE_EQ(o.line.line.qty_despatched, 5);
  EXPECT_DOUBLE_EQ(memo_total(company, "000101       1"), 5);  // 3 taken off the memo rows

  change_line(o, 5, 5);  // no difference, no movement
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 95);
}

TEST(ReverseLineStock, CreditNoteReceivesAndIssuesTheDifference) {
  Company company(order_stock::company_text("FIFO"), "credit-difference");
  company.add_queue_row("000001", 100, 6.0);
  Order o(company.stock_handle, kCredit, "FIFO");
  o.order.stock_movement = -1;
  o.line.line.cost = 6;
  change_line(o, 2, 4);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 102);
  change_line(o, 4, 1);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 99);
}

TEST(ReverseLineStock, ValueLinesAndNonStockLinesMoveNothing) {
  Company company(order_stock::company_text("FIFO"), "invoice-value-line");
  company.add_queue_row("000001", 100, 6.0);
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  std::snprintf(o.line.line.unit, sizeof o.line.line.unit, "*value");
  change_line(o, 0, 5);
  o.stock.line_kind = 0;
  std::snprintf(o.line.line.unit, sizeof o.line.line.unit, "EACH");
  EXPECT_EQ(oi_reverse_line_stock(&o.order, &o.line, &o.stock), -1);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
}

TEST(IssueLineStock, QuantityRoundingToZeroMovesNothing) {
  Company company(order_stock::company_text("FIFO"), "issue-zero");
  company.add_queue_row("000001", 100, 6.0);
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  double quantity = 0.004, cost = 7.5;
  EXPECT_EQ(oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET"), 0);
  EXPECT_DOUBLE_EQ(cost, 7.5);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
}

// The line's unit cost is made of the cost elements "OPCOSBRK" names: the
// queue holds material only, so labour alone costs nothing.
TEST(IssueLineStock, LineCostTakesTheCostTypesElements) {
  const struct {
    const char* cost_types;
    double cost;
  } cases[] = {{"", 6}, {"L", 0}, {"M", 6}, {"LOS", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cost_types);
    Company company(order_stock::company_text("FIFO"), std::string("issue-cost-types-") + c.cost_types);
    company.add_queue_row("000001", 100, 6.0);
    Order o(company.stock_handle, kInvoice, "FIFO");
    o.order.stock_movement = -1;
    std::snprintf(o.cost_types, sizeof o.cost_types, "%s", c.cost_types);
    double quantity = 5, cost = 0;
    oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET");
    EXPECT_DOUBLE_EQ(quantity, 5);
    EXPECT_DOUBLE_EQ(cost, c.cost);
  }
}

// A bundle component leaves in full: what the queues hold leaves, the rest is
// asked for again, and when nothing more is found the issue stops, saying so.
// The line is costed on all that left, not on the last try alone.
TEST(IssueLineStock, AComponentIssuedShortIsToldEachTime) {
  Company company(order_stock::company_text("FIFO"), "issue-component", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  company.add_queue_row("000001", 6, 2.0);
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  std::memcpy(o.line.line.bundle_link, "B   1", 6);
  double quantity = 10, cost = 0;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET");
  EXPECT_DOUBLE_EQ(quantity, 6);
  EXPECT_DOUBLE_EQ(cost, 2);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 94);
  const std::string shown = company.capture();
  const std::size_t first = shown.find("must be issued in full");
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_NE(shown.find("must be issued in full", first + 1), std::string::npos) << shown;
}

// Inside the line's transaction the short issue of a component is told
// once the transaction has ended: no pop-up stands while its rows are held.
TEST(IssueLineStock, AComponentIssuedShortInsideTheTransactionIsToldAfterIt) {
  Company company(order_stock::company_text("FIFO"), "issue-component-told-after", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  company.add_queue_row("000001", 6, 2.0);
  Order o(company.stock_handle, kInvoice, "FIFO");
  o.order.stock_movement = -1;
  std::memcpy(o.line.line.bundle_link, "B   1", 6);
  double quantity = 10, cost = 0;
  ASSERT_GE(dbi_beginx(), 0);
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET");
  EXPECT_DOUBLE_EQ(quantity, 6);
  EXPECT_EQ(company.capture().find("must be issued in full"), std::string::npos) << company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("must be issued in full"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 94);
}

TEST(IssueLineStock, CreditNoteWithoutStockMovementOnlyValues) {
  Company company(order_stock::company_text("FIFO"), "credit-no-movement");
  company.add_queue_row("000001", 100, 6.0);
  Order o(company.stock_handle, kCredit, "FIFO");
  o.order.stock_movement = 0;
  double quantity = 3, cost = 6;
  oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET");
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 18);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
}

}  // namespace

namespace {

TEST(ReturnLineStock, ReceiptWithoutABinIsRepeatedUntilTheOperatorGivesUp) {
  // Each try receives nothing for want of a bin (the batch form left with
  // F1, Enter at "receipt_reduced"); Enter at "must_ent_bin" tries again,
  // F1 gives up.
  Company company(order_stock::bins_required_text(), "return-no-bin",
                  "<F1>\n<ENTER>\n<ENTER>\n<F1>\n<ENTER>\n<F1>\n");
  Order o(company.stock_handle, kCredit, "FIFO");
  o.order.stock_movement = -1;
  o.line.line.cost = 6;
  double quantity = 2, cost = 6;
  int batch = 0;
  EXPECT_EQ(oi_return_line_stock(&batch, &o.order, &o.line, &o.stock, &quantity, &cost, 0, o.stock.key), -2);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
  const std::string capture = company.capture();
  const std::size_t first = capture.find("a bin must be entered");
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find("a bin must be entered", first + 1), std::string::npos);  // asked again
}

// A credit-note line raised from 0 to 2 whose receipt is given up is
// abandoned in every mode: nothing came back, the line keeps its quantity
// and the stock row is free for others.
TEST(ReverseLineStock, AGivenUpReceiptAbandonsTheLine) {
  // The batch form left with F1, Enter at "receipt_reduced", F1 gives up.
  Company company(order_stock::bins_required_text(), "credit-given-up", "<F1>\n<ENTER>\n<F1>\n");
  Order o(company.stock_handle, kCredit, "FIFO");
  order_stock::raise_credit_line(o);
  EXPECT_EQ(oi_reverse_line_stock(&o.order, &o.line, &o.stock), 0);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
  EXPECT_FALSE(company.locked_elsewhere());
  EXPECT_NE(company.capture().find("a bin must be entered"), std::string::npos);
}

// With DA0702 a return received under the order number hands its line key
// to the stock history first.
TEST(ReturnLineStock, TheLineKeyGoesToTheStockHistoryWithDA0702) {
  Company company(order_stock::company_text("FIFO"), "return-history-key", "", "DA0702\n");
  Order o(company.stock_handle, kCredit, "FIFO");
  o.order.stock_movement = -1;
  o.line.reading = -1;
  double quantity = 2, cost = 6;
  int batch = 0;
  EXPECT_EQ(oi_return_line_stock(&batch, &o.order, &o.line, &o.stock, &quantity, &cost, 0, o.stock.key), -1);
  char kept[15] = "";
  HistoryLineKey(1, kept);
  EXPECT_STREQ(kept, "000101       1");
}

// With DA0611 a credit note against an invoice takes its stock back into the
// batch, lot, serial number and bin its invoice line's stock came from.
TEST(ReturnLineStock, CreditAgainstAnInvoiceReturnsIntoTheIssuedBatch) {
  Company company(order_stock::company_text("FIFO"), "credit-issued-batch", "", "DA0611\n");
  stmem_rec memo{};  // the invoice line's issue from queue record 000001
  std::snprintf(memo.queue_key, sizeof memo.queue_key + sizeof memo.counter + 1, "%-22.22s%-6.6s%06d", "01WIDGET",
                "000001", 1);
  set_opdet_key(memo.reference, "000050", 1);
  memo.quantity = 4;
  company.write_row("op/opmem.m", &memo, sizeof memo);
  stque_rec issued{};
  std::snprintf(issued.queue_key, sizeof issued.queue_key, "%-22.22s%-6.6s", "01WIDGET", "000001");
  std::snprintf(issued.product, sizeof issued.product + sizeof issued.serial_no, "%-20.20s%-20.20s", "WIDGET",
                "SN0042");
  std::snprintf(issued.batch, sizeof issued.batch, "%-10.10s", "B77");
  std::snprintf(issued.bin, sizeof issued.bin, "%-10.10s", "BIN7");
  std::snprintf(issued.lot_no, sizeof issued.lot_no, "%-10.10s", "LOT5");
  issued.unit_cost = 6;
  std::memcpy(issued.inspected, "Y", 2);
  company.write_row("st/stque.m", &issued, sizeof issued);

  Order o(company.stock_handle, kCredit | order_mode::credits_invoice, "FIFO");
  ophead_xstruct header_ext{};
  std::snprintf(header_ext.acn_from_order, sizeof header_ext.acn_from_order, "%-10.10s", "000050");
  o.order.header_ext = &header_ext;
  o.order.stock_movement = -1;
  std::snprintf(o.line.line.unit, sizeof o.line.line.unit, "EACH");
  o.keep_summary(false);
  double quantity = 2, cost = 6;
  int batch = 0;
  EXPECT_EQ(oi_return_line_stock(&batch, &o.order, &o.line, &o.stock, &quantity, &cost, 0, o.stock.key), -1);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 102);

  // The new queue record follows the issued one.
  const int handle = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  stque_rec received{};
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", "000001");
  ASSERT_GE(dbi_read(handle, 1, key, 1, 0, &received, sizeof received), 0);
  ASSERT_GE(dbi_read(handle, 2, key, 1, 0, &received, sizeof received), 0);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(received.qty_remaining, 2);
  EXPECT_EQ(std::string(received.batch, 3), "B77");
  EXPECT_EQ(std::string(received.bin, 4), "BIN7");
  EXPECT_EQ(std::string(received.lot_no, 4), "LOT5");
  EXPECT_EQ(std::string(received.serial_no, 6), "SN0042");
}

}  // namespace

namespace {

// Under the run transaction (DA0651) a stock row another user holds gives
// the line up; the operator is told once the transaction has ended, so that
// no pop-up stands while its rows are held.
TEST(IssueLineStock, AHeldStockRowIsToldAfterTheTransaction) {
  Company company(order_stock::company_text("FIFO"), "issue-held-told-after", "<ENTER>\n", "DA0651\n");
  Order o(company.stock_handle, kCredit, "FIFO");
  o.order.stock_movement = 0;
  const std::string told = "Stock record 01WIDGET";
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), stock_key("01", "WIDGET"), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    double quantity = 3, cost = 6;
    EXPECT_EQ(oi_issue_line_stock(&o.order, &o.line, &o.stock, &quantity, &cost, "01WIDGET"), -2);
    EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
    dbi_abortx();
  });
  EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
}

}  // namespace
