// The line details step on a scripted screen: quantities typed and the line
// accepted with F9, refused checks sending the operator back to the field,
// and F1 leaving the row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/detail_steps/details_fields.h"
#include "src/orderlines/detail_steps/details_step.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/product_steps/product_step.h"
#include "src/orderlines/value_step/value_surcharge.h"
#include "src/release/tests/transport_customer.h"
#include "src/release/transport/transport_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/excise/excise.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const details_tables = R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system STQTYDEC "2"
system STVALDEC "2"
system OPSHIPDATE "NO"
system OPSUPPVAT "NO"
system STCOSTTYPE "STANDARD"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 qty_in_stock 100.0
 selling_price 10.0
 average_cost 4.0
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
table cevatmat.m
row
  0 "          "
  10 "          "
  20 "V20"
table cenatype.m
table cenacode.m
table oplist.m
)";

struct DetailsFixture {
  OrderContexts c{order_mode::sales_order | order_mode::allocates};
  module_switches modules{-1, 0, 0};
  stock_context work{};
  char cost_method[4] = "A";

  DetailsFixture() {
    c.order.modules = &modules;
    c.order.cost_method = cost_method;
    c.order.back_orders = -1;
    c.files.stock = FileHandle(stock_file, 1);
    c.currency.qty_decimals = c.currency.qty2_decimals = 2;
    std::snprintf(c.currency.stock_qty_format, sizeof c.currency.stock_qty_format, "%%20.2f");
    set_row_text(c.header.customer, "C1");
    set_row_text(c.header.warehouse, "01");
    set_row_text(c.header.back_to_back, "n");
    std::snprintf(c.order.tranco_kinds, sizeof c.order.tranco_kinds, "NNNN");
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", 1);
    c.line.row = 1;
    work.line_kind = line_kind::stock_line;
    set_row_text(c.line.line.warehouse, "01");
    set_row_text(c.line.line.product, "P1");
    *Getfnkey() = fkey::accept;
  }
  // The product step's checks and defaults, as the line reaches the details.
  void take_product() {
    ASSERT_EQ(line_stock_checks(&c.order, &c.line, &work), 1);
    set_row_text(c.line.line.vat_code, "V20");
    set_row_text(c.line.line.dt_make_wo, "n");
  }
};

}  // namespace

TEST(DetailsStep, QuantitiesTypedAndAcceptedWithF9) {
  fixture::RunCompany company(details_tables, "details_step_accept", {}, "5\n5<F9>\n");
  DetailsFixture f;
  f.take_product();
  EXPECT_EQ(line_step_handler(line_step_id::details)(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
  const opdet_rec& l = f.c.line.line;
  EXPECT_DOUBLE_EQ(l.unit_qty_ordered, 5);
  EXPECT_DOUBLE_EQ(l.qty_ordered, 5);
  EXPECT_DOUBLE_EQ(l.qty_allocated, 5);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("Widget"), std::string::npos) << screen;
  EXPECT_NE(screen.find("100.00"), std::string::npos) << screen;  // the free stock
}

TEST(DetailsStep, RefusalReturnsToTheFieldInError) {
  struct Case {
    const char* name;
    const char* keys;
    const char* message;
    double allocated;
  };
  const Case cases[] = {
      // The allocation above the order is refused; the operator lowers it.
      {"allocation above the order", "5\n6<F9>\n<ENTER>\n<CLEAR>3<F9>\n", "The quantity is not valid", 3},
      // A blank make flag is refused; the cursor waits on the flag.
      {"blank make flag", "5\n5\n<ENTER>\n<ENTER>\n<CLEAR><F9>\n<ENTER>\ny<F9>\n", "The make flag must be Y, N or C", 5},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(details_tables, std::string("details_step_refused_") + std::to_string(&t - cases),
                                {}, t.keys);
    DetailsFixture f;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
    EXPECT_DOUBLE_EQ(f.c.line.line.qty_allocated, t.allocated);
    const std::string screen = company.capture();
    EXPECT_NE(screen.find(t.message), std::string::npos) << screen;
  }
}

TEST(DetailsStep, F1LeavesTheRowAndF5DoesNothing) {
  fixture::RunCompany company(details_tables, "details_step_abandon", {}, "<F5>\n<F1>\n");
  DetailsFixture f;
  f.take_product();
  EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
}

// F1 on a new line whose extended text cannot be erased says so: the text
// would be the next new line's, which takes the same key.
TEST(DetailsStep, F1TellsAnExtendedTextLeftBehind) {
  fixture::RunCompany company(std::string(details_tables) +
                                  "table opxtxt.m\nrow\n  owner_key \"ORD1         1\"\n  line_number \"  1\"\n",
                              "details_step_text_kept", {"DA0720"}, "<F1>\n<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("op/opxtxt.m"), "DELETE"));
  DetailsFixture f;
  f.take_product();
  EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(DetailsStep, BundleComponentQuantityIsOnlyShown) {
  fixture::RunCompany company(details_tables, "details_step_component", {}, "7<F9>\n");
  DetailsFixture f;
  f.take_product();
  set_row_text(f.c.line.line.bundle_link, "B   1");
  price_text_block& texts = line_price_texts(f.c.line);
  std::snprintf(texts.qty[0], sizeof texts.qty[0], "%20.2f", 2.0);
  std::snprintf(texts.qty[1], sizeof texts.qty[1], "%20.2f", 2.0);
  EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
  // The 7 went to the first field taking input (the long text), not the quantity.
  EXPECT_DOUBLE_EQ(f.c.line.line.qty_ordered, 2);
  EXPECT_EQ(fit_text(f.c.line.line.description2, 1), "7");
}

// With surcharges (DA0690) the details show the surcharge prompts beside
// the line's surcharge figures: a line without a percentage of its own
// shows its excise code's.
TEST(DetailsStep, SurchargePromptsWithTheExciseCodesPercentage) {
  fixture::RunCompany company(std::string(details_tables) + "table ceexcod.m\ntable cesurch.m\n",
                              "details_step_surcharge", {"DA0690"}, "<F1>\n");
  ceexcod_rec code{};
  std::snprintf(code.excise_code, sizeof code.excise_code, "E1 ");
  ceexcod_xstruct surcharge{};
  surcharge.surcharge = 12.5;
  FXSelect(ceexcod_file, cesurch_file);
  ASSERT_EQ(FileWritex(ceexcod_file, 2, -1, &code, &surcharge, 0, sizeof code, sizeof surcharge), 1);
  DetailsFixture f;
  f.c.currency.stock_value_decimals = 2;
  f.take_product();
  opdet_xstruct& ext = f.c.line.line_ext;
  std::snprintf(ext.excise_code, sizeof ext.excise_code, "E1");
  ext.surcharge = 4.5;
  ext.assessable_value = 49.5;
  EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
  const std::string screen = company.capture();
  for (const char* text : {"Surcharge %", "Surcharge ", "Adjusted net", "12.50", "4.50", "49.50"})
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
}

namespace {

// Transport planning by line: vehicle type T1 and customer CUST1 (whose
// plans the tests default to priority 3 and T1).
const char* const vehicle_types = R"(table cenatype.m
row
  type "073"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "073T1"
  description "Small van"
)";
const char* const planning_tables = R"(
table opordtp.m
table opdet.m
table slcust.m
row
  customer "CUST1"
table slcsttp.m
)";

struct PlanningFixture : DetailsFixture {
  PlanningFixture() {
    set_row_text(c.header.customer, "CUST1");
    set_row_text(c.header.order_no, "ORD1");
    set_row_text(c.header_ext.planning_level, "1");
  }
};

bool plan_of(const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  opordtp_rec plan{};
  return FileRead(opordtp_file, 1, "D", 1, key, 0, &plan, 0) == 1;
}

}  // namespace

// In an order planned by line, F9 on a new line asks for its plan: the line
// is accepted only once a plan is kept, under the line's own key; F1 on a
// new line removes the plan F13 made for it.
TEST(DetailsStep, NewLineOfAnOrderPlannedByLineNeedsItsPlan) {
  std::string tables = std::string(details_tables) + planning_tables;
  const std::string narratives = "table cenatype.m\ntable cenacode.m\n";
  tables.replace(tables.find(narratives), narratives.size(), vehicle_types);
  {
    // F9, the plan abandoned: back to the details; F9 again, plan accepted.
    fixture::RunCompany company(tables, "details_plan_accept", {"DA0746", "DA0820"}, "5\n5<F9>\n<F1>\n<F9>\n<F9>\n");
    change_cust1_transport([](slcust_xstruct& ext) {
      ext.def_transport_priority = 3;
      set_row_text(ext.def_vehicle_type, "T1");
    });
    PlanningFixture f;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
    EXPECT_EQ(opdet_key_of(f.c.line.line), "ORD1         1");
    EXPECT_TRUE(plan_of("ORD1         1"));
  }
  {
    // F13 keeps a plan for the line; F1 then abandons the line and its plan.
    fixture::RunCompany company(tables, "details_plan_abandon", {"DA0746", "DA0820"}, "5\n5<F13>\n<F9>\n<F1>\n");
    change_cust1_transport([](slcust_xstruct& ext) {
      ext.def_transport_priority = 3;
      set_row_text(ext.def_vehicle_type, "T1");
    });
    PlanningFixture f;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
    EXPECT_FALSE(plan_of("ORD1         1")) << company.capture();
  }
}

// F1 on the details undoes the EC trade details F14 changed: a new line
// loses its row; an existing line whose product changed gets its row back
// as the form found it.
TEST(DetailsStep, F1PutsTheEcTradeDetailsBack) {
  const std::string tables = std::string(details_tables) + "table stocke.m\ntable slcuste.m\ntable opdete.m\n";
  const char* const f14_then_f1 = "5\n5<F14>\nY\n<ENTER>\n<ENTER>\nC12345<F9>\n<F1>\n";
  {
    fixture::RunCompany company(tables, "details_ec_new", {}, f14_then_f1);
    DetailsFixture f;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
    EXPECT_NE(company.capture().find("EC trade details of the line"), std::string::npos) << company.capture();
    opdete_rec row{};
    EXPECT_NE(ec_detail_read("ORD1         1", &row, ec_line_kind::sales_order, -1, 0), -1) << company.capture();
  }
  {
    fixture::RunCompany company(tables, "details_ec_changed", {}, f14_then_f1);
    opdete_rec kept{};
    std::snprintf(kept.line_key, sizeof kept.line_key, "%-29s", "ORD1         1");
    set_row_text(kept.stat_ind, "N");
    ASSERT_NE(ec_detail_write(&kept, "W", ec_line_kind::sales_order, -1, 0), 0);
    DetailsFixture f;
    f.take_product();
    f.c.line.reading = -1;
    set_row_text(f.c.line.summary.stock_key, "02P1");  // fetched with another warehouse
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
    opdete_rec row{};
    ASSERT_EQ(ec_detail_read("ORD1         1", &row, ec_line_kind::sales_order, -1, 0), -1);
    EXPECT_EQ(fit_text(row.stat_ind, 1), "N") << company.capture();
    EXPECT_NE(company.capture().find("EC trade details of the line"), std::string::npos);  // the form F14 opened
  }
}

// F1 on an existing line whose product changed, when its EC trade row cannot
// be put back, says so.
TEST(DetailsStep, F1TellsAnEcTradeRowNotPutBack) {
  const std::string tables = std::string(details_tables) + "table stocke.m\ntable slcuste.m\ntable opdete.m\n";
  fixture::RunCompany company(tables, "details_ec_not_put_back", {}, "<F1>\n<ENTER>\n");
  opdete_rec kept{};
  std::snprintf(kept.line_key, sizeof kept.line_key, "%-29s", "ORD1         1");
  set_row_text(kept.stat_ind, "N");
  ASSERT_NE(ec_detail_write(&kept, "W", ec_line_kind::sales_order, -1, 0), 0);
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("op/opdete.m"), "UPDATE"));
  DetailsFixture f;
  f.take_product();
  f.c.line.reading = -1;
  set_row_text(f.c.line.summary.stock_key, "02P1");  // fetched with another warehouse
  EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// With the cross-reference, an order despatched or beyond lets only F1 leave
// the details; a quotation is not held so.
TEST(DetailsStep, DespatchedOrderWithCrossReferenceLeavesOnlyByF1) {
  struct Case {
    const char* name;
    unsigned extra_mode;
    const char* keys;
    int result;
  };
  const Case cases[] = {
      {"sales order: F9 refused, F1 leaves", 0, "5\n5<F9>\n<F9>\n<F1>\n", -2},
      {"quotation: F9 accepts", order_mode::quotation, "5\n5<F9>\n", 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(details_tables, std::string("details_closed_") + std::to_string(&t - cases), {},
                                t.keys);
    DetailsFixture f;
    f.c.order.mode |= t.extra_mode;
    f.c.header.status[0] = '7';
    f.c.order.orig_orders = 1;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), t.result) << company.capture();
  }
}

// Fields of the details form that their features enable take input on the
// form: a partial-release flag that is not Y or N sends the operator back
// to it, and a transport-plan flag typed "n" stands (upper-cased).
TEST(DetailsStep, FeatureFieldsAreTypedOnTheForm) {
  {
    const std::string tables = std::string(details_tables) + "system OPPARTREL \"YES\"\n";
    fixture::RunCompany company(tables, "details_partial_release", {}, "5\n5<F9>\n<ENTER>\ny<F9>\n");
    DetailsFixture f;
    set_row_text(f.c.header_ext.partial_release, "Y");
    f.take_product();
    f.c.line.line_ext.partial_release[0] = '\0';
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
    EXPECT_EQ(fit_text(f.c.line.line_ext.partial_release, 1), "Y");
    EXPECT_NE(company.capture().find("The partial release flag must be Y or N"), std::string::npos);
  }
  {
    // Quantity, allocation, then down to the plan flag (after the order type).
    std::string tables = std::string(details_tables) + planning_tables;
    const std::string narratives = "table cenatype.m\ntable cenacode.m\n";
    tables.replace(tables.find(narratives), narratives.size(), vehicle_types);
    fixture::RunCompany company(tables, "details_plan_flag", {"DA0746", "DA0820"},
                                "5\n5\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"
                                "<CLEAR>n<F9>\n");
    PlanningFixture f;
    f.take_product();
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
    EXPECT_EQ(fit_text(f.c.line.line_ext.planning_required, 1), "N") << company.capture();
  }
}

// The partial-release flag is typed in order entry only (where F9 checks
// it), with DA0683 too; an invoice shows the order's flag copied in.
TEST(DetailsStep, PartialReleaseFlagIsTypedInOrderEntryOnly) {
  const std::string tables = std::string(details_tables) + "system OPPARTREL \"YES\"\n";
  fixture::RunCompany company(tables, "details_partial_release_modes", {"DA0683"});
  const struct {
    unsigned mode;
    bool typed;
  } cases[] = {{order_mode::sales_order | order_mode::allocates, true},
               {order_mode::direct_invoice | order_mode::invoice, false},
               {order_mode::direct_invoice | order_mode::credit_note, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.mode);
    OrderContexts c{t.mode};
    set_row_text(c.header_ext.partial_release, "N");
    c.line.line = opdet_new();
    set_row_text(c.line.line_ext.partial_release, "x");
    details_texts texts{};
    const auto fields = details_fields("details", &c.order, &c.line, line_kind::stock_line, &texts);
    EXPECT_EQ(details_field_number(fields, "partial_rel_flag") != 0, t.typed);
    EXPECT_EQ(fit_text(c.line.line_ext.partial_release, 1), t.typed ? "x" : "N");
  }
}

// With sales tax by jurisdiction (DA0263) a line without an order type
// takes the order's on its details; one of its own keeps it.
TEST(DetailsStep, LineTakesTheOrdersTypeWhenItHasNone) {
  const struct {
    const char* own;
    const char* expected;
  } cases[] = {{"", "RETAIL"}, {"TRADE", "TRADE"}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.own);
    fixture::RunCompany company(std::string(details_tables) + "table opdetus.m\ntable opheadus.m\n",
                                std::string("details_order_type_") + t.expected, {"DA0263"}, "<F1>\n");
    DetailsFixture f;
    set_row_text(f.c.header_ext.order_type, "RETAIL");
    f.take_product();
    set_row_text(f.c.line.line_ext.order_type, t.own);
    EXPECT_EQ(linestep_details(&f.c.order, &f.c.line, &f.work), -2) << company.capture();
    EXPECT_EQ(fit_text(f.c.line.line_ext.order_type, 10), fit_text(t.expected, 10));
  }
}
