// The checks around an entered line: negative zero, the stock-lock setting,
// the reverse currency conversion, the free-stock test, the allocation
// check and the totals and status kept as a line is stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/orderlines/stock/allocation_check.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/orderlines/totals/line_totals_status.h"
#include "src/orderlines/negative_zero.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/line_store/price_unconvert.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/order_contexts.h"
#include "tools/order_stock_fixture.h"
#include "tools/run_company.h"

namespace {

// Settings without any stock tables, for the tests that build their own order contexts. The text
// ends in a newline, so a test can append a further "system" line, as StockLockAtEntry does with
// OPSTALLOC.
const char* const plain_company = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
)";

}  // namespace

TEST(NegativeZeroText, OnlyAMinusSignedZero) {
  // A lone minus sign counts as minus zero because no digit contradicts it. "-0.01" does not,
  // since a single non-zero digit makes it a real negative amount.
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"-", 1}, {"-0", 1}, {"-0.00", 1}, {"0", 0}, {"0.00", 0}, {"-1", 0}, {"-0.01", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(negative_zero_text(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StockLockAtEntry, OnlyEndChecksAtEntry) {
  // Zero means the free stock is checked while the line is entered, which the AllocQuantityCheck
  // cases with END rely on. An unknown setting behaves like LOCK and gives 1.
  const struct {
    const char* setting;
    int expected;
  } cases[] = {{"END", 0}, {"LOCK", 1}, {"", 1}, {"OTHER", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    fixture::RunCompany company(std::string(plain_company) + "system OPSTALLOC \"" + c.setting + "\"\n",
                         std::string("stalloc_") + c.setting);
    EXPECT_EQ(stock_lock_at_entry(), c.expected);
  }
}

TEST(PriceUnconvert, AgainstTheDirectionOfTheOrderRate) {
  // The price put in is 10 each time. With '/' and rate 2 it is multiplied, 10 * 2 = 20; with '*'
  // and rate 3 it is divided, 10 / 3 = 3.333, and rounded to 3.33. A blank currency code ignores
  // the rate altogether, so its rate of 2 leaves 10.
  const struct {
    const char* name;
    const char* code;
    double rate;
    char op;
    double expected;
  } cases[] = {
      {"local currency", "", 2, '/', 10},
      {"divided rate multiplies", "EUR", 2, '/', 20},
      {"multiplied rate divides, rounded", "EUR", 3, '*', 3.33},
      {"zero rate counts as one", "EUR", 0, '*', 10},
  };
  fixture::RunCompany company(plain_company, "price_unconvert");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh contexts for each case keep a rate or currency code from carrying over into the next
    // one.
    OrderContexts ctx;
    std::snprintf(ctx.currency.currency_code, sizeof ctx.currency.currency_code, "%s", c.code);
    ctx.rate.rate = c.rate;
    ctx.rate.currency_operator[0] = c.op;
    EXPECT_DOUBLE_EQ(price_unconvert(10, &ctx.order, &ctx.line), c.expected);
  }
}

TEST(LineFreeStockCheck, BackOrdersOnlyOrdersThatMayWait) {
  // The stock row holds 100, nothing allocated.
  const struct {
    // Two tests lead to a back order: more ordered than is free (120 against 100), and less
    // allocated than ordered (40 of 50). Statuses '1', 'S' and 'Q' are exempt from both. Line
    // types 'B' and 'b' skip the first test, so 120 ordered and 120 allocated passes with 100
    // free, but 100 allocated of 120 is still short. The 'B' in the last column is a line status,
    // not a line type.
    const char* name;
    char order_status, type;
    double ordered, allocated;
    char expected_status;
  } cases[] = {
      {"more than free", '5', 'P', 120, 100, 'B'},
      {"within free and allocated", '5', 'P', 50, 50, ' '},
      {"within free, short allocated", '5', 'P', 50, 40, 'B'},
      {"forward order", '1', 'P', 120, 100, ' '},
      {"standard order", 'S', 'P', 120, 100, ' '},
      {"quotation", 'Q', 'P', 120, 100, ' '},
      {"bundle line skips free stock", '5', 'B', 120, 120, ' '},
      {"bundle line short allocated", '5', 'b', 120, 100, 'B'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A line that leaves less than the re-order level (0) is warned about.
    order_stock::Company company(order_stock::company_text(""), std::string("free_stock_") + std::to_string(&c - cases),
                                 "<ENTER>\n");
    order_stock::Order o(company.stock_handle, order_mode::load_orders);
    // Flags in these contexts are -1 for true. Back orders are allowed here, so the cases differ
    // by order status, line type and quantities alone.
    o.order.back_orders = -1;
    o.header.status[0] = c.order_status;
    o.line.line.line_type[0] = c.type;
    o.quantities(c.ordered, c.allocated);
    o.stock.line_kind = line_kind::stock_line;
    o.lock_stock();
    line_free_stock_check(&o.order, &o.line, &o.stock);
    EXPECT_EQ(o.line.line.order_line_status[0], c.expected_status);
    // The flag has to agree with the line status: -1 exactly when the status became 'B'.
    EXPECT_EQ(o.line.back_order, c.expected_status == 'B' ? -1 : 0);
  }
}

TEST(LineFreeStockCheck, ExistingLineCountsItsOwnAllocationAsFree) {
  order_stock::Company company(order_stock::company_text(""), "free_stock_existing");
  order_stock::Order o(company.stock_handle, order_mode::load_orders);
  o.order.back_orders = -1;
  // First the line takes 30 of the 100 in stock, which leaves 70 free for other lines.
  o.quantities(30, 30);
  o.lock_stock();
  ASSERT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
  // The summary keeps the line as it stood with 30 allocated, so it is taken after the allocation
  // and before the quantities are raised to 100.
  o.keep_summary();
  o.quantities(100, 100);
  o.stock.line_kind = line_kind::stock_line;
  o.lock_stock();
  line_free_stock_check(&o.order, &o.line, &o.stock);
  // The 70 left in stock plus the 30 this line already holds make 100, so an order of 100 just
  // fits. Without its own 30 the line would be 30 short and be back-ordered.
  EXPECT_DOUBLE_EQ(o.stock.free_qty, 100);
  EXPECT_EQ(o.line.line.order_line_status[0], ' ');
}

TEST(AllocQuantityCheck, ShortAllocationTakesWhatIsFreeOnF9) {
  // 120 is typed against 100 free. F9 accepts the shortfall: the line gets 100 and status 'B', and
  // the step goes on with -1. F1 declines: nothing is allocated, the status stays blank and the
  // result is 0.
  const struct {
    const char* keys;
    int expected;
    double allocated;
    char status;
  } cases[] = {{"<F9>\n", -1, 100, 'B'}, {"<F1>\n", 0, 0, ' '}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    order_stock::Company company(order_stock::company_text("", "system OPSTALLOC \"END\"\n"),
                                 std::string("alloc_check_") + std::to_string(&c - cases), c.keys);
    order_stock::Order o(company.stock_handle, order_mode::load_orders);
    // The check works from the quantity as typed, so the test fills the text field and leaves the
    // numeric columns of the line alone.
    std::snprintf(o.line.qty_text, sizeof o.line.qty_text, "%s", "120");
    stock_rec buffer{};
    // The stock key fields have fixed widths: two bytes of warehouse with no terminator copied,
    // and a product padded with blanks to 20.
    std::memcpy(buffer.warehouse, "01", 2);
    std::snprintf(buffer.product, sizeof buffer.product, "%-20.20s", "WIDGET");
    EXPECT_EQ(alloc_quantity_check(&o.order, &o.line, &buffer), c.expected);
    EXPECT_DOUBLE_EQ(o.line.line.unit_qty_allocated, c.allocated);
    EXPECT_DOUBLE_EQ(o.line.line.qty_allocated, c.allocated);
    EXPECT_EQ(o.line.line.order_line_status[0], c.status);
    // The question must appear for both keys. This shows that the 0 after F1 is the operator's
    // answer and not an earlier stop, such as a missing stock row.
    EXPECT_NE(company.capture().find("short_allocate"), std::string::npos);
  }
}

TEST(AllocQuantityCheck, EnoughFreeOrNoCheckAtEntryGoesOn) {
  // Three ways past the check: exactly what is free (100 of 100), nothing at all, and a setting
  // other than END, under which even 500 against 100 goes through. No keys are scripted because no
  // question is expected.
  const struct {
    const char* setting;
    const char* typed;
  } cases[] = {{"END", "100"}, {"END", "0"}, {"LOCK", "500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.typed);
    order_stock::Company company(
        order_stock::company_text("", std::string("system OPSTALLOC \"") + c.setting + "\"\n"),
        std::string("alloc_check_ok_") + std::to_string(&c - cases));
    order_stock::Order o(company.stock_handle, order_mode::load_orders);
    std::snprintf(o.line.qty_text, sizeof o.line.qty_text, "%s", c.typed);
    stock_rec buffer{};
    std::memcpy(buffer.warehouse, "01", 2);
    std::snprintf(buffer.product, sizeof buffer.product, "%-20.20s", "WIDGET");
    EXPECT_EQ(alloc_quantity_check(&o.order, &o.line, &buffer), -1);
    EXPECT_EQ(o.line.line.order_line_status[0], ' ');
  }
}

TEST(OrderLineTotalsStatus, UnchangedLineLeavesTheTotals) {
  fixture::RunCompany company(plain_company, "totals_unchanged");
  OrderContexts c;
  // The order already holds these totals, with this line's value of 40 counted inside the net 100.
  c.totals = {7, 8, 0, 100, 120, 30, 0, 0, 0, 0, 0};
  opdet_rec& row = c.line.line;
  row = opdet_new();
  row.line_type[0] = 'P';
  row.qty_ordered = 4;
  row.qty_allocated = 3;
  row.cost = 1.5;
  row.weight = 2;
  row.value = 40;
  row.vat_amount = 8;
  // The summary is the line as the totals last counted it. It must be taken before the row is
  // changed, because the difference between the two is what moves the totals.
  oi_line_to_summary(&c.line.summary, &row, c.order.mode, &c.line.line_lp, &c.line.line_ext);
  // Marks the line as an existing one. A new line would have its whole value added instead of the
  // difference.
  c.line.reading = -1;
  const order_totals before = c.totals;
  order_line_totals_status(&c.order, &c.line, line_kind::stock_line);
  EXPECT_DOUBLE_EQ(c.totals.net_value, before.net_value);
  EXPECT_DOUBLE_EQ(c.totals.gross_value, before.gross_value);
  EXPECT_DOUBLE_EQ(c.totals.cost, before.cost);
  EXPECT_DOUBLE_EQ(c.totals.weight, before.weight);
  EXPECT_DOUBLE_EQ(c.totals.allocated_qty, before.allocated_qty);

  // Amended: twice the quantity and value.
  row.qty_ordered = 8;
  // The summary still holds quantity 4 and value 40. Net therefore rises by 80 - 40 to 140, and
  // cost by 8 * 1.5 - 4 * 1.5 = 6, from 7 to 13.
  row.value = 80;
  order_line_totals_status(&c.order, &c.line, line_kind::stock_line);
  EXPECT_DOUBLE_EQ(c.totals.net_value, 140);
  EXPECT_DOUBLE_EQ(c.totals.cost, 7 + 6);
}

namespace {

// An existing line of the order stored again with a new line status.
struct StatusCase {
  const char* name;
  const char* order_no;  // null: the contexts' own order
  // The order status is the header's before the call; the old status goes into the line's summary
  // and the new one into the row.
  char order_status, old_status, new_status;
  int count_before;
  char expected_status;
  int expected_count;
};

// Runs each case on contexts of its own. The handle gives access to the links between original and
// part orders; the caller without such links passes 0.
void check_status_cases(std::initializer_list<StatusCase> cases, int oporigx_handle) {
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    OrderContexts ctx(order_mode::load_orders, 1, c.order_status);
    if (c.order_no) std::snprintf(ctx.header.order_no, sizeof ctx.header.order_no, "%-10.10s", c.order_no);
    ctx.files.oporigx = oporigx_handle;
    int back_orders = c.count_before;
    // The context holds a pointer to the count, so the change made by the call can be read back
    // from the local variable.
    ctx.order.back_order_lines = &back_orders;
    opdet_rec& row = ctx.line.line;
    row = opdet_new();
    row.line_type[0] = 'P';
    // The old status has to be in the row when the summary is taken and the new one set
    // afterwards, or the call would see no change of status.
    row.order_line_status[0] = c.old_status;
    oi_line_to_summary(&ctx.line.summary, &row, ctx.order.mode, &ctx.line.line_lp, &ctx.line.line_ext);
    ctx.line.reading = -1;
    row.order_line_status[0] = c.new_status;
    order_line_totals_status(&ctx.order, &ctx.line, line_kind::stock_line);
    EXPECT_EQ(ctx.header.status[0], c.expected_status);
    EXPECT_EQ(back_orders, c.expected_count);
  }
}

}  // namespace

TEST(OrderLineTotalsStatus, BackOrderCountDrivesTheOrderStatus) {
  fixture::RunCompany company(plain_company, "totals_status");
  // The statuses work in pairs: a first back order turns '2' into '3' and '5' into '4', and the
  // count reaching zero turns them back. With two back orders and one gone the count is 1, so '4'
  // stays. A standard order is neither counted nor changed.
  check_status_cases(
      {
          {"credit stop gets a back order", nullptr, '2', ' ', 'B', 0, '3', 1},
          {"awaiting despatch gets a back order", nullptr, '5', ' ', 'B', 0, '4', 1},
          {"last back order allocated", nullptr, '4', 'B', ' ', 1, '5', 0},
          {"credit stop, last back order gone", nullptr, '3', 'B', ' ', 1, '2', 0},
          {"one back order of two gone", nullptr, '4', 'B', ' ', 2, '4', 1},
          {"standard order keeps its count", nullptr, 'S', ' ', 'B', 0, 'S', 0},
      },
      0);
}

TEST(OrderLineTotalsStatus, PartOrdersKeepNoBackOrdersAndOriginalOrdersStopAtBackOrdered) {
  fixture::RunCompany company(original_orders(), "totals_original", {"DA0282"});
  // A part order such as ORD1/1 has its count set to 0 whatever it was (3 here), so '4' falls back
  // to '5'. The original ORD1 goes to '4' from '5' or '7' although its line status did not change,
  // while '2' and '9' are left alone. The company must be open before the link table's handle is
  // asked for.
  check_status_cases(
      {
          {"part order: a back-ordered line counts nothing", "ORD1/1", '5', ' ', 'B', 0, '5', 0},
          {"part order: its count is cleared", "ORD1/1", '4', 'B', ' ', 3, '5', 0},
          {"original order ready to go is back-ordered", "ORD1", '5', ' ', ' ', 0, '4', 0},
          {"original order already despatched is back-ordered", "ORD1", '7', ' ', ' ', 0, '4', 0},
          {"original order deleted stays deleted", "ORD1", '9', ' ', ' ', 0, '9', 0},
          {"original order on credit stop stays", "ORD1", '2', ' ', ' ', 0, '2', 0},
          {"plain order keeps its status", "ORD2", '5', ' ', ' ', 0, '5', 0},
      },
      FileHandle(oporigx_file, 2));
}

TEST(AllocQuantityCheck, MissingStockRowStopsTheStep) {
  order_stock::Company company(order_stock::company_text("", "system OPSTALLOC \"END\"\n"), "alloc_check_missing",
                               "<ENTER>\n");
  order_stock::Order o(company.stock_handle, order_mode::load_orders);
  std::snprintf(o.line.qty_text, sizeof o.line.qty_text, "%s", "5");
  stock_rec buffer{};
  std::memcpy(buffer.warehouse, "01", 2);
  std::snprintf(buffer.product, sizeof buffer.product, "%-20.20s", "NOSUCH");
  // A missing product gives the same 0 as a declined shortfall, so the message is what tells the
  // two apart. The scripted ENTER answers it.
  EXPECT_EQ(alloc_quantity_check(&o.order, &o.line, &buffer), 0);
  EXPECT_NE(company.capture().find("The product is not on file"), std::string::npos);
}

TEST(OrderLineTotalsStatus, SurchargeTotalsReachTheHeaderAfterTheNewLine) {
  fixture::RunCompany company(plain_company, "totals_surcharge", {"DA0690"});
  OrderContexts c;
  opdet_rec& row = c.line.line;
  row = opdet_new();
  row.line_type[0] = 'P';
  row.qty_ordered = 3;
  // Both amounts are per unit: 3 ordered gives a surcharge of 3 * 2 = 6 and an assessable value of
  // 3 * 5 = 15.
  c.line.surcharge_unit = 2;
  c.line.assessable_unit = 5;
  order_line_totals_status(&c.order, &c.line, line_kind::stock_line);  // a new line
  EXPECT_DOUBLE_EQ(c.totals.surcharge, 6);
  EXPECT_DOUBLE_EQ(c.totals.adjusted_net, 15);
  EXPECT_DOUBLE_EQ(c.header_ext.tot_surcharge, 6);
  EXPECT_DOUBLE_EQ(c.header_ext.tot_assess_value, 15);

  // Amended to 4: the header's copies follow the line as it is now.
  oi_line_to_summary(&c.line.summary, &row, c.order.mode, &c.line.line_lp, &c.line.line_ext);
  // With the line now an existing one, the 6 counted before is replaced by 4 * 2 = 8. Taken as new
  // again, it would bring the surcharge to 14.
  c.line.reading = -1;
  row.qty_ordered = 4;
  order_line_totals_status(&c.order, &c.line, line_kind::stock_line);
  EXPECT_DOUBLE_EQ(c.totals.surcharge, 8);
  EXPECT_DOUBLE_EQ(c.header_ext.tot_surcharge, 8);
  // The header copy is refreshed on an amendment as well: 4 * 5 = 20 takes the place of 15.
  EXPECT_DOUBLE_EQ(c.header_ext.tot_assess_value, 20);
}
