// Component lines of a bundle under legal paper: the order's price basis
// follows each component's quantity (ordered on an order, despatched on an
// invoice), and value and VAT are worked out as for any line, from the VAT
// code's own rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/cyclor/oi/stock/stock_context.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// KIT of warehouse 01: two A at 5.00 a bundle; VAT code V10 at 10 %.
// Order ORD1 holds the bundle line 1; an invoice's A leaves through its
// cost queue, with its stock history.
const char* const legal_paper_kit = R"(
system LEGALPAPER "INVOICE"
system BMFILESDD "bm/"
system STINSPECT "NONE"
table opserv.m
table opdeth.m
table cevat.m
row
  vat_code "V10"
  vat_rate 10.0
table stock.m
row
 warehouse "01"
 product "KIT"
 unit "EACH"
 stock_type "B"
row
 warehouse "01"
 product "A"
 unit "EACH"
 qty_in_stock 10.0
 selling_price 5.0
 average_cost 2.0
table stkhst.m
table stalloc.m
table stque.m
row
 queue_key "01A                   000001"
 qty_remaining 10.0
 qty_free 10.0
 unit_cost 2.0
 inspected "Y"
table bmassd.m
row
 assembly_key "01KIT                 0010000000"
 component "01A"
 unit "EACH"
 component_type "P"
 description "A"
 qty_per_bundle 2.000
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "B"
22 "KIT"
)";

}  // namespace

TEST(BundleLegalPaper, ComponentsAreValuedAndTaxedOnTheDocumentsBasis) {
  const struct {
    const char* name;
    unsigned mode;
    int basis;
  } cases[] = {{"sales order: ordered quantity", order_mode::load_orders, 2},
               {"invoice: despatched quantity", order_mode::load_invoices, 4}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(std::string(ledger_currency) + legal_paper_kit, "bundle_legal_paper", {}, "<F9>\n");
    OrderContexts c(t.mode, 2);
    opheadl_rec header_lp{};
    header_lp.lp_flags = 0x08;  // a setting of its own, kept
    c.order.header_lp = &header_lp;
    c.order.back_orders = -1;
    static char queues[] = "F";
    c.order.cost_method = queues;
    opdet_rec& bundle = c.line.line;
    bundle = bundle_order_line(1, 'B', "KIT", 3);
    bundle.qty_despatched = bundle.unit_qty_despatched = 3;
    set_row_text(bundle.vat_code, "V10");
    bundle.vat_rate = 20;  // the code's own rate is taken
    c.line.last_line = 1;
    stock_context stock{};
    ASSERT_EQ(bundle_explode(&c.order, &c.line, &stock), -1) << fixture::run_log_text();
    EXPECT_EQ(header_lp.lp_flags & 7, t.basis);
    EXPECT_EQ(header_lp.lp_flags & 0x38, 0x08);
    const opdet_rec component = stored_line("ORD1", 2);
    EXPECT_EQ(std::string(component.product, 1), "A");
    EXPECT_DOUBLE_EQ(component.value, 30);  // 6 at 5.00
    EXPECT_DOUBLE_EQ(component.vat_rate, 10);
    EXPECT_DOUBLE_EQ(component.vat_amount, 3);
  }
}
