// Storing a line at the end of line entry: a new line under the next
// number, an existing one rewritten, the ordered quantity of an invoice
// line, the percentage cost of a service line, the currency rate of a line,
// the price audit, the order totals, the demand change row of a line made
// to order and the taxable value row of a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/line_store/line_store_stock.h"
#include "src/audit/header_audit.h"
#include "src/audit/header_audit_tables.h"
#include "src/orderlines/line_store/line_store_totals.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/line_store/price_audit.h"
#include "src/orderlines/tests/line_store_fixture.h"
#include "src/release/demand_supply.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/order_contexts.h"
#include "tools/order_stock_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The tables a line store writes, with no line yet.
const std::string no_lines = line_store_tables;

const std::string one_line = no_lines + R"(row
order_no "ORD1"
lineno "   1"
16 "P"
22 "WIDGET"
)";

opdet_rec stored(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("ORD1", lineno);
  if (!FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) line.line_type[0] = '-';
  return line;
}

// Reads line 1 of ORD1 into the line context as the existing line of row 1.
void read_existing_line(OrderContexts& c) {
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
  c.line.reading = -1;
  c.line.row = 1;
}

// A bundle KIT of two BOLTs in warehouse 01.
const std::string kit_stock = R"(system BMFILESDD "bm/"
system STQTYDEC "2"
table opserv.m
table stock.m
row
 warehouse "01"
 product "KIT"
 unit "EACH"
 stock_type "B"
row
 warehouse "01"
 product "BOLT"
 unit "EACH"
 qty_in_stock 10.0
 average_cost 2.0
)";
const std::string kit_assembly = R"(table bmassd.m
row
 assembly_key "01KIT                 0010000000"
 component "01BOLT"
 unit "EACH"
 component_type "P"
 description "BOLT"
 qty_per_bundle 2.000
)";

}  // namespace

TEST(LineStore, NewLinesTakeTheNextNumberAndTheRowKey) {
  struct Case {
    const char* name;
    unsigned mode;
    char type;
    double cost, price, despatched;
    double stored_cost, stored_ordered;
  };
  const Case cases[] = {
      {"order service line, cost a percentage", order_mode::load_orders, 'S', -20, 50, 0, 40, 3},
      {"order stock line, ordered kept", order_mode::load_orders, 'P', 5, 50, 2, 5, 3},
      {"invoice line, ordered = despatched", order_mode::load_invoices, 'P', 5, 50, 2, 5, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(one_line, std::string("line_store_new_") + std::to_string(&t - cases));
    OrderContexts c(t.mode, 2);
    stock_context stock{};
    c.line.row = 2;
    c.line.last_line = 1;
    c.line.reading = 0;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = t.type;
    c.line.line.cost = t.cost;
    c.line.line.net_price = t.price;
    c.line.line.qty_ordered = 3;
    c.line.line.qty_despatched = t.despatched;
    EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
    const opdet_rec line = stored(2);
    EXPECT_EQ(line.line_type[0], t.type);
    EXPECT_DOUBLE_EQ(line.cost, t.stored_cost);
    EXPECT_DOUBLE_EQ(line.qty_ordered, t.stored_ordered);
    EXPECT_EQ(c.line.last_line, 2);
    char saved[17] = {};
    oi_saved_fields(2, saved, 1);
    EXPECT_EQ(std::string(saved), "ORD1         2");
  }
}

TEST(LineStore, ExistingLineIsRewrittenOrDeleted) {
  fixture::RunCompany company(one_line, "line_store_existing", {}, "<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  c.line.line.qty_ordered = 7;
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored(1).qty_ordered, 7);
  EXPECT_EQ(stored(2).line_type[0], '-');

  c.line.line.line_type[0] = opdet_line_type::deleted;
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(stored(1).line_type[0], '-');

  // A delete that finds no row is shown, not taken for done.
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), 0);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

namespace {



// The rows of an order table, in key order.
template <class Row>
std::vector<Row> table_rows(const std::string& company, const char* table) {
  std::vector<Row> rows;
  const int handle = dbi_open((company + "/op/" + table).c_str(), 0, 0, 0);
  Row row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

std::vector<oppaud_rec> audit_rows(const std::string& company) {
  return table_rows<oppaud_rec>(company, "oppaud.m");
}

}  // namespace

TEST(LineStore, OrderCurrencyRateGoesOnServiceAndNewNonCommentLines) {
  struct Case {
    const char* name;
    char type;
    const char* currency;
    double stored_rate;
  };
  const Case cases[] = {
      {"comment line", 'C', "EUR", 0},
      {"service line", 'S', "EUR", 1.5},
      {"product line", 'P', "EUR", 1.5},
      {"local currency", 'S', "", 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(one_line, std::string("line_store_rate_") + std::to_string(&t - cases));
    OrderContexts c(order_mode::load_orders, 2);
    stock_context stock{};
    std::snprintf(c.currency.currency_code, sizeof c.currency.currency_code, "%s", t.currency);
    c.rate.rate = 1.5;
    c.line.row = 2;
    c.line.last_line = 1;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = t.type;
    ASSERT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
    char flag = 0;
    EXPECT_DOUBLE_EQ(oi_line_extra_value(9, &flag, stored(2)), t.stored_rate);
    if (t.stored_rate != 0) {
      EXPECT_EQ(flag, '/');
    }
  }
}

TEST(LineStore, PriceChangeLeavesOneAuditRow) {
  fixture::RunCompany company(one_line, "line_store_audit");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  c.line.summary.line_type[0] = 'P';
  c.line.line.list_price = 12;
  c.line.line.net_price = 10;
  c.line.price_changed = -1;
  c.line.list_price_before = 12;
  c.line.price_before = 11;
  ASSERT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
  std::vector<oppaud_rec> rows = audit_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].line_key), "ORD1         1");
  EXPECT_DOUBLE_EQ(rows[0].list_price_before, 12);
  EXPECT_DOUBLE_EQ(rows[0].list_price, 12);
  EXPECT_DOUBLE_EQ(rows[0].price_before, 11);
  EXPECT_DOUBLE_EQ(rows[0].price, 10);

  // Stored again without a price change: no further row.
  c.line.price_changed = 0;
  ASSERT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
  EXPECT_EQ(audit_rows(company.path()).size(), 1u);
}

TEST(LineStore, InvoiceTotalsMoveByTheLineLessItsBeforeImage) {
  fixture::RunCompany company(one_line, "line_store_totals");
  OrderContexts c(order_mode::load_invoices, 2);
  stock_context stock{};
  c.totals.net_value = 100;
  c.totals.gross_value = 120;
  c.totals.cost = 40;
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
  opdet_rec& row = c.line.line;
  // As read: 2 despatched at 10 (value 20, VAT 4), cost 3.
  row.qty_despatched = row.unit_qty_despatched = 2;
  row.unit_net_price = row.net_price = 10;
  row.value = 20;
  row.vat_amount = 4;
  row.cost = 3;
  oi_line_to_summary(&c.line.summary, &row, c.order.mode, &c.line.line_lp, &c.line.line_ext);
  c.line.reading = -1;
  c.line.row = 1;
  // Amended to 5 despatched.
  row.qty_despatched = row.unit_qty_despatched = 5;
  ASSERT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
  EXPECT_DOUBLE_EQ(row.value, 50);
  EXPECT_DOUBLE_EQ(double{c.totals.net_value}, 100 + 50 - 20);
  EXPECT_DOUBLE_EQ(c.totals.gross_value, 120 + 50 + row.vat_amount - 24);
  EXPECT_DOUBLE_EQ(c.totals.cost, 40 + 15 - 6);
  EXPECT_DOUBLE_EQ(stored(1).qty_ordered, 5);
}

TEST(LineStore, AnInternalCustomersLineShowsItsValueAtCost) {
  for (int internal : {0, 1}) {
    SCOPED_TRACE(internal);
    fixture::RunCompany company(one_line, "line_store_at_cost", {"DA0432"});
    company.script("<ENTER>\n");
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(order_mode::load_invoices, 2);
    if (internal) std::strcpy(c.customer_ext.internal, "Y");
    stock_context stock{};
    std::string key = opdet_key("ORD1", 1);
    ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 0, &c.line.line, 0));
    opdet_rec& row = c.line.line;
    row.qty_despatched = row.unit_qty_despatched = 5;
    row.unit_net_price = row.net_price = 10;
    row.unit_qty_ordered = 4;
    row.cost = 3.25;
    c.line.row = 1;
    line_totals_update(&c.order, &c.line, &stock);
    allowkey(0);
    getkey(1);
    const std::string screen = company.capture();
    EXPECT_NE(screen.find(internal ? "13.00" : "50.00"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(internal ? "50.00" : "13.00"), std::string::npos) << screen;
  }
}

TEST(LineStore, OnlyOrdersThatMoveStockRewriteTheStockRow) {
  struct Case {
    const char* name;
    std::uint32_t mode;
    char order_status;
    double allocated_after;
  };
  const Case cases[] = {
      {"sales order: the old allocation comes off", order_mode::load_orders, '5', 0},
      {"standard order", order_mode::sales_order | order_mode::standard_order, 'S', 10},
      {"quotation", order_mode::sales_order | order_mode::quotation, 'Q', 10},
  };
  const std::string line_table = R"(table opdet.m
row
order_no "000101"
lineno "   1"
16 "P"
18 "01"
22 "WIDGET"
)";
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    order_stock::Company company(order_stock::company_text("", line_table),
                                 std::string("line_store_stock_") + std::to_string(&t - cases));
    order_stock::Order o(company.stock_handle, order_mode::load_orders);
    o.quantities(10, 10);
    o.lock_stock();
    ASSERT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
    ASSERT_DOUBLE_EQ(company.stored().allocated_qty, 10);
    dbi_unlock(company.stock_handle, 0);

    o.files.opdet = FileHandle(opdet_file, 2);
    o.order.mode = t.mode;
    o.header.status[0] = t.order_status;
    o.keep_summary();
    o.line.row = 1;
    o.quantities(4, 4);
    EXPECT_EQ(linestep_store_line(&o.order, &o.line, &o.stock), line_step::stored);
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, t.allocated_after);
    // Nothing is left locked: another handle takes the row with lock.
    const int other = dbi_open(company.file("st/stock.m").c_str(), 2, 0, 0);
    stock_rec row{};
    char key[121] = "01WIDGET              ";
    EXPECT_GE(dbi_read(other, 1, key, 1, 1, &row, sizeof row), 0);
    dbi_close(other, 0);
  }
}

TEST(LineStore, BundleLineIsExplodedAfterItsOwnNumberAndLedByItsBundle) {
  const struct {
    const char* name;
    bool defined;
    int result, last_line;
  } cases[] = {{"bundle with components", true, line_step::stored, 3},
               {"bundle without components", false, line_step::back_four, 1}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(one_line + kit_stock + (t.defined ? kit_assembly : "table bmassd.m\n"),
                         std::string("line_store_bundle_") + std::to_string(&t - cases));
    // F9 accepts the components' review; a bundle without any shows why.
    company.script(t.defined ? "<F9>\n" : "<ENTER>\n");
    OrderContexts c(order_mode::sales_order, 2);
    stock_context stock{};
    c.line.row = 2;
    c.line.last_line = 1;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = 'B';
    std::memcpy(c.line.line.warehouse, "01", 2);
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", "KIT");
    c.line.line.qty_ordered = c.line.line.unit_qty_ordered = 3;
    EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), t.result);
    EXPECT_EQ(c.line.last_line, t.last_line);
    if (!t.defined) {
      EXPECT_EQ(stored(2).line_type[0], '-');
      continue;
    }
    EXPECT_EQ(stored(2).line_type[0], 'B');
    const opdet_rec component = stored(3);
    EXPECT_EQ(std::string(component.product, 4), "BOLT");
    EXPECT_EQ(opdet_bundle_component(component), 1);
    EXPECT_DOUBLE_EQ(component.qty_ordered, 6);

    // Stored again with a new ship date and supplier: the component follows.
    c.line.line = stored(2);
    oi_line_to_summary(&c.line.summary, &c.line.line, c.order.mode, &c.line.line_lp, &c.line.line_ext);
    c.line.reading = -1;
    std::snprintf(c.line.line.crsd, sizeof c.line.line.crsd, "%s", "20/12/26");
    std::snprintf(c.line.line.bundle_text, sizeof c.line.line.bundle_text, "%s", "SUPP01");
    EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
    EXPECT_STREQ(stored(3).crsd, "20/12/26");
    EXPECT_STREQ(stored(3).bundle_text, "SUPP01");
    EXPECT_EQ(c.line.last_line, 3);
  }
}

// A bundle typed into an inserted line (the insert left an empty line as the
// order's last) takes that line's number; its components follow it.
TEST(LineStore, BundleLineStoredInPlaceOfAnInsertKeepsTheInsertsNumber) {
  // Line 2 is the empty line the insert left.
  const std::string text = one_line + "row\norder_no \"ORD1\"\nlineno \"   2\"\n" + kit_stock + kit_assembly;
  fixture::RunCompany company(text, "line_store_bundle_insert", {"DA0619"}, "<F9>\n");
  OrderContexts c(order_mode::sales_order, 2);
  stock_context stock{};
  c.line.row = 1;
  c.line.last_line = 0;  // as an insert leaves it
  c.line.insert_pending = -1;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'B';
  std::memcpy(c.line.line.warehouse, "01", 2);
  std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", "KIT");
  c.line.line.qty_ordered = c.line.line.unit_qty_ordered = 3;
  EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored) << company.capture();
  EXPECT_EQ(stored(1).line_type[0], 'P');
  EXPECT_EQ(stored(2).line_type[0], 'B');
  EXPECT_EQ(std::string(stored(2).product, 3), "KIT");
  EXPECT_EQ(std::string(stored(3).product, 4), "BOLT");
  EXPECT_EQ(stored(4).line_type[0], '-');
  EXPECT_EQ(c.line.last_line, 3);
  char saved[17] = {};
  oi_saved_fields(1, saved, 1);
  EXPECT_EQ(std::string(saved), "ORD1         2");
}

TEST(LineStore, BundleLineHandsItsPartialReleaseToItsComponents) {
  const char* const bundle_order = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "YES"
table opmem.m
table oppaud.m
table opdetp.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "B"
22 "KIT"
row
order_no "ORD1"
lineno "   2"
16 "P"
22 "BOLT"
732 "B   1"
row
order_no "ORD1"
lineno "   3"
16 "P"
22 "OTHER"
)";
  fixture::RunCompany company(bundle_order, "line_store_part_release");
  OrderContexts c(order_mode::sales_order, 2);
  stock_context stock{};
  std::string key = opdet_key("ORD1", 1);
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key.data(), 1, &c.line.line, &c.line.line_ext, 0, 0,
                        sizeof c.line.line_ext));
  oi_line_to_summary(&c.line.summary, &c.line.line, c.order.mode, &c.line.line_lp, &c.line.line_ext);
  c.line.reading = -1;
  c.line.row = 1;
  c.line.last_line = 3;
  std::memcpy(c.line.line_ext.partial_release, "Y", 2);
  ASSERT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
  auto partial_release = [](int lineno) {
    opdet_rec line{};
    opdet_xstruct ext{};
    std::string line_key = opdet_key("ORD1", lineno);
    FXSelect(opdet_file, -1);
    EXPECT_TRUE(FileReadx(opdet_file, 1, -1, "D", 1, line_key.data(), 0, &line, &ext, 0, 0, sizeof ext)) << line_key;
    return std::string(ext.partial_release);
  };
  EXPECT_EQ(partial_release(1), "Y");
  EXPECT_EQ(partial_release(2), "Y");
  EXPECT_NE(partial_release(3), "Y");  // not a component
}

TEST(LineStore, TheCrossReferenceRowFollowsTheLine) {
  fixture::RunCompany company(one_line + R"(
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
)", "line_store_links", {"DA0282"});
  OrderContexts c(order_mode::load_orders, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  stock_context stock{};
  char link[21];

  // A new line gets its row, in its section.
  c.line.row = 2;
  c.line.last_line = 1;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'P';
  std::snprintf(c.line.section, sizeof c.line.section, "%s", "S2");
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         2", link), -1);
  EXPECT_STREQ(link, "ORD1      S2        ");
  EXPECT_EQ(orig_link_by_original_line(c.files.oporigx, "ORD1         2", link), -1);

  // An amended line takes its new section; a deleted one loses its row.
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  std::snprintf(c.line.section, sizeof c.line.section, "%s", "S1");
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         1", link), -1);
  EXPECT_STREQ(link, "ORD1      S1        ");
  c.line.line.line_type[0] = opdet_line_type::deleted;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         1", link), 0);
  EXPECT_STREQ(link, "                    ");
}

// The line is never kept without its cross-reference row: a deleted line
// whose row another user holds past the wait, or a new line whose key the
// cross reference holds already, refuses the store, and the row's
// transaction rolls back whole.
TEST(LineStore, ALineIsNeverKeptWithoutItsCrossReference) {
  fixture::RunCompany company(one_line + R"(
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1         2"
  16 "ORD1         2"
  32 "ORD1                "
)", "line_store_links_kept", {"DA0282"}, "<ENTER>\n<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  stock_context stock{};
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the scripted run waits unattended

  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  c.line.line.line_type[0] = opdet_line_type::deleted;
  fixture::while_row_held_elsewhere(buildpath("OPFILESDD", "oporigx.m"), "ORD1         1", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(line_store(&c.order, &c.line, &stock), 0) << "deleted while its link is held";
    EXPECT_LT(dbi_commitx(), 0);
  });
  EXPECT_EQ(std::string(stored(1).product).substr(0, 6), "WIDGET");
  char key[121] = "ORD1         1";
  oporigx_rec row{};
  EXPECT_EQ(origx_read(origx_type::exact, 1, c.files.oporigx, key, &row), -1) << "the link stays";

  c.line.row = 2;
  c.line.last_line = 1;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'P';
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), 0) << "line 2's key is taken in the cross reference";
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(stored(2).line_type[0], '-');
  unsetenv("CYCLOR_LOCKWAIT");
}

// With legal paper, an amended line whose legal-paper row another user
// holds is not stored without it: the store is refused and the row's
// transaction rolls back.
TEST(LineStore, AHeldLegalPaperRowRefusesTheLine) {
  std::string tables = one_line + "table opdetl.m\nrow\n  0 \"ORD1         1\"\n";
  const std::string no_legal_paper = "system LEGALPAPER \"NONE\"";
  tables.replace(tables.find(no_legal_paper), no_legal_paper.size(), "system LEGALPAPER \"INVOICE\"");
  fixture::RunCompany company(tables, "line_store_lp_held", std::vector<std::string>{}, "<ENTER>\n<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  std::snprintf(c.line.line_lp.row.key, sizeof c.line.line_lp.row.key, "%s", "ORD1         1");
  std::snprintf(c.line.line.description, sizeof c.line.line.description, "%s", "CHANGED");
  fixture::while_row_held_elsewhere(buildpath("OPFILESDD", "opdetl.m"), "ORD1         1", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(line_store(&c.order, &c.line, &stock), 0) << "stored while its legal-paper row is held";
    EXPECT_LT(dbi_commitx(), 0);
  });
  EXPECT_STRNE(stored(1).description, "CHANGED");
}

TEST(LineStore, MadeToOrderLineLeavesOneDemandChangeRow) {
  struct Case {
    const char* name;
    char demand_type;
    double ordered;
    const char* product;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"quantity down", 'C', 8, "WIDGET", {2}},
      {"stock key wins over quantity", 'C', 12, "GADGET", {5}},
      {"unchanged", 'C', 10, "WIDGET", {}},
      {"not made to order", 'N', 8, "WIDGET", {}},
  };
  const std::string fixture = one_line + "system BMFILESDD \"bm/\"\ntable opdmsup.m\ntable opdttp.m\n";
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(fixture, std::string("line_store_demand_") + std::to_string(&t - cases),
                         {"DA0746", "DA0820"});
    OrderContexts c(order_mode::load_orders, 2);
    stock_context stock{};
    std::string key = opdet_key("ORD1", 1);
    ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
    c.line.reading = -1;
    c.line.row = 1;
    c.line.summary.qty_ordered = 10;
    set_stock_key(c.line.summary.stock_key, c.line.line.warehouse, c.line.line.product);
    c.line.line.dt_make_wo[0] = t.demand_type;
    c.line.line.qty_ordered = t.ordered;
    set_row_text(c.line.line.product, t.product);
    ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
    std::vector<int> codes;
    for (const opdmsup_rec& row : table_rows<opdmsup_rec>(company.path(), "opdmsup.m"))
      codes.push_back(row.change_code);
    EXPECT_EQ(codes, t.codes);
  }
}

namespace {

// The stored taxable value of line n of ORD1; -1 when it has no row.
double stored_taxable(int lineno) {
  PathTable table(std::string(FilePrefix(opdtaus_file)) + opdtaus_table, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", opdet_key("ORD1", lineno).c_str());
  opdtaus_rec row{};
  if (ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0) return -1;
  return row.taxable_value;
}

// Stores a new line of the type valued at the taxable value as line 2.
void store_new_line(OrderContexts& c, char type, double taxable) {
  stock_context stock{};
  c.line.row = 2;
  c.line.last_line = 1;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = type;
  aus_line_tax_amount(&c.line.line, aus_row::set, taxable);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
}

TEST(LineStoreTax, NewLineTakesItsTaxableValueRowExceptComments) {
  struct Case {
    const char* name;
    char type;
    double stored;
  } const cases[] = {
      {"product line", 'P', 42},
      {"comment line", 'C', -1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(one_line, std::string("line_store_tax_new_") + std::to_string(&t - cases),
                         {"DA0418"});
    OrderContexts c(order_mode::load_orders, 2);
    store_new_line(c, t.type, 42);
    EXPECT_DOUBLE_EQ(stored_taxable(2), t.stored);
  }
}

TEST(LineStoreTax, StoredLineKeepsItsRowAndADeletedLineLosesIt) {
  fixture::RunCompany company(one_line, "line_store_tax_existing", {"DA0418"});
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  aus_line_tax_amount(&c.line.line, aus_row::set, 15);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), 15);  // no row yet: written

  aus_line_tax_amount(&c.line.line, aus_row::set, 18);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), 18);  // rewritten

  c.line.line.line_type[0] = opdet_line_type::deleted;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), -1);
}

}  // namespace

// Before the order is committed for the cost-queue allocation, the header is
// rewritten (in its own row, wherever the row's routines left the handle)
// and its changes get their audit rows in the same transaction.
TEST(LineStore, CostQueueCommitRecordsTheHeadersChanges) {
  const std::string header_tables = R"(table ophead.m
row
order_no "000101"
status "5"
row
order_no "000102"
status "4"
table opaudd.m
row
table_name "sop_order_header"
column_name "net_value"
amend_flag "Y"
table opaud.m
table opaudr.m
table opdet.m
row
order_no "000101"
lineno "   1"
16 "P"
18 "01"
22 "WIDGET"
qty_ordered 4.0
qty_allocated 4.0
)";
  order_stock::Company company(order_stock::company_text("FIFO", header_tables), "line_store_queue_audit", "<F1>\n",
                               "DA0651\n");
  order_stock::Order o(company.stock_handle, order_mode::load_orders, "FIFO");
  o.files.ophead = FileHandle(ophead_file, 2);
  o.files.opdet = FileHandle(opdet_file, 2);  // the line as the store left it
  char key[121] = "000101    ";
  ASSERT_GE(ARead(o.files.ophead, 1, key, 1, 1, &o.header, sizeof o.header), 0);
  AuditHeaderBefore(0, audit_kind_header, &o.header);
  o.header.net_value = 12.5;
  o.quantities(4, 4);
  // A routine of the row left the header handle on another order's header.
  ophead_rec other{};
  char other_key[121] = "000102    ";
  ASSERT_GE(ARead(o.files.ophead, 1, other_key, 1, 0, &other, sizeof other), 0);
  // The order's transaction is open, as in order entry; the commit leaves a
  // new one holding the header.
  ASSERT_EQ(dbi_beginx(), 0);
  line_cost_queue_allocation(&o.order, &o.line, &o.stock);
  ASSERT_EQ(dbi_commitx(), 0);
  ophead_rec stored{};
  char stored_key[121] = "000102    ";
  ASSERT_GE(ARead(FileHandle(ophead_file, 3), 1, stored_key, 1, 0, &stored, sizeof stored), 0);
  EXPECT_EQ(stored.status[0], '4') << "the other order's header is left as it was";
  std::snprintf(stored_key, sizeof stored_key, "%s", "000101    ");
  ASSERT_GE(ARead(FileHandle(ophead_file, 3), 1, stored_key, 1, 0, &stored, sizeof stored), 0);
  EXPECT_EQ(double{stored.net_value}, 12.5);
  std::vector<opaud_rec> rows;
  const int handle = dbi_open(company.file("op/opaud.m").c_str(), 0, 0, 0);
  opaud_rec row{};
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0; mode = 2) rows.push_back(row);
  dbi_close(handle, 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].column_name, "net_value");
  EXPECT_EQ(double{rows[0].double_value}, 12.5);
}

// A line row that cannot be written (its key is taken) is reported with its
// status and sends the row back four steps; nothing that hangs on the line
// (price audit, display sequence) is written.
TEST(LineStore, AFailedLineWriteIsReportedAndWritesNothingElse) {
  fixture::RunCompany company(one_line + "table opdeth.m\n", "line_store_write_failed", {"DA0514"},
                              "<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  c.line.row = 2;
  c.line.last_line = 0;  // line 1 is on file already
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'P';
  std::snprintf(c.line.line.product, sizeof c.line.line.product, "%s", "OTHER");
  c.line.price_changed = -1;
  c.line.price_before = 11;
  EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::back_four);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
  EXPECT_EQ(std::string(stored(1).product).substr(0, 6), "WIDGET");
  EXPECT_TRUE(audit_rows(company.path()).empty());
  EXPECT_EQ(opdeth_exists("ORD1         1"), 0);
}

// Inside line entry's row the failed write is kept while the row's
// transaction is open - nothing of the row stays held while the operator
// reads it - and told once the transaction has been rolled back.
TEST(LineStore, InsideTheRowsTransactionAFailedWriteIsToldOnceItIsRolledBack) {
  fixture::RunCompany company(one_line, "line_store_write_failed_row", {}, "<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  c.line.row = 2;
  c.line.last_line = 0;  // line 1 is on file already
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'P';
  line_transaction_arm(true);
  ASSERT_TRUE(line_transaction_begin());
  EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::back_four);
  EXPECT_EQ(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
  line_transaction_abort();
  line_transaction_arm(false);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
  EXPECT_EQ(std::string(stored(1).product).substr(0, 6), "WIDGET");
}

// A new line has its row in the lines' display order (DA0514): a line whose
// row cannot be written is not kept without it.
TEST(LineStore, ANewLineIsNotKeptWithoutItsDisplayRow) {
  for (const bool history_table : {true, false}) {
    SCOPED_TRACE(history_table ? "with opdeth.m" : "without opdeth.m");
    fixture::RunCompany company(one_line + (history_table ? "table opdeth.m\n" : ""),
                                history_table ? "line_store_display_row" : "line_store_no_display_row", {"DA0514"});
    OrderContexts c(order_mode::load_orders, 2);
    stock_context stock{};
    c.line.row = 2;
    c.line.last_line = 1;
    c.line.reading = 0;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = 'S';
    ASSERT_GE(dbi_beginx(), 0);
    line_store(&c.order, &c.line, &stock);
    const int committed = dbi_commitx();
    if (history_table) {
      EXPECT_GE(committed, 0) << dbi_error_text();
      EXPECT_EQ(stored(2).line_type[0], 'S');
      EXPECT_EQ(opdeth_exists("ORD1         2"), 1);
    } else {
      EXPECT_LT(committed, 0);
      EXPECT_NE(std::string(dbi_error_text()).find("line history"), std::string::npos) << dbi_error_text();
      EXPECT_EQ(stored(2).line_type[0], '-');
    }
  }
}

// A new service line of an order without lines: line 1, its negative cost a
// percentage below its price, and the list price changed in the price step
// left as one price-audit row of the line.
TEST(LineStore, NewServiceLineWithAChangedListPriceIsAudited) {
  fixture::RunCompany company(no_lines, "line_store_service_audit");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  c.line.row = 1;
  c.line.last_line = 0;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'S';
  c.line.line.cost = -20;
  c.line.line.net_price = 50;
  c.line.line.list_price = 55;
  c.line.list_price_changed = -1;
  c.line.list_price_before = 60;
  c.line.price_before = 50;
  ASSERT_EQ(linestep_store_line(&c.order, &c.line, &stock), line_step::stored);
  opdet_rec line{};
  char key[121] = "ORD1         1";
  ASSERT_TRUE(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0));
  EXPECT_DOUBLE_EQ(line.cost, 40.00);
  EXPECT_NEAR(line.discount, 9.09091, 1e-9) << "the discount follows list price 55 and price 50";
  const std::vector<oppaud_rec> rows = audit_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].line_key, 14), "ORD1         1");
  EXPECT_DOUBLE_EQ(rows[0].list_price_before, 60);
  EXPECT_DOUBLE_EQ(rows[0].list_price, 55);
  EXPECT_DOUBLE_EQ(rows[0].price_before, 50);
  EXPECT_DOUBLE_EQ(rows[0].price, 50);
}

// The stored discount percentage follows the list price and the price the
// line ends with (a price typed in the value step clears the discount it
// had); a discount kept as a fixed amount stays.
TEST(LineStore, TheStoredDiscountFollowsTheLinesPrices) {
  struct Case {
    char fixed_amount;
    double list_price, price, discount, stored;
  } cases[] = {
      {' ', 50, 40, 0, 20},
      {' ', 0, 40, 3, 0},
      {'Y', 50, 40, 7, 7},
  };
  for (const Case& k : cases) {
    fixture::RunCompany company(no_lines, "line_store_discount");
    OrderContexts c(order_mode::load_orders, 2);
    stock_context stock{};
    c.line.row = 1;
    c.line.reading = 0;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = 'S';
    c.line.line.abs_discount[0] = k.fixed_amount;
    c.line.line.list_price = k.list_price;
    c.line.line.net_price = k.price;
    c.line.line.discount = k.discount;
    ASSERT_EQ(linestep_store_line(&c.order, &c.line, &stock), line_step::stored);
    EXPECT_DOUBLE_EQ(stored(1).discount, k.stored) << k.fixed_amount << k.list_price;
  }
}

// A price change whose audit row cannot be written (as a full disk would
// refuse it) is not stored without it: the row's transaction rolls back.
TEST(LineStore, APriceChangeIsNotStoredWithoutItsAuditRow) {
  fixture::RunCompany company(one_line, "line_store_audit_refused", {}, "<ENTER>\n<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.path() + "/op/oppaud.m"));
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_NO_FATAL_FAILURE(read_existing_line(c));
  c.line.summary.line_type[0] = 'P';
  c.line.line.net_price = 10;
  c.line.price_changed = -1;
  c.line.price_before = 11;
  EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::back_four);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_NE(double{stored(1).net_price}, 10);
  EXPECT_TRUE(audit_rows(company.path()).empty());
}
