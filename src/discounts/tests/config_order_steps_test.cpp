// A configuration typed as an order line's product: the code recognised
// (not on credit notes), the header step, the numbers of configurations and
// the check of the configuration's lines against services and free stock,
// and the creation of the order lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/common/general_text.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/configurations/config_display.h"
#include "src/discounts/configurations/config_order_lines.h"
#include "src/discounts/configurations/config_order_steps.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/pricing/tests/supplier_cost_fixture.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// KIT: 5 of product A (3 free), 1 of service SVC1, 2 of product GONE (no
// stock record), a comment.
const char* const kit_rows = R"(
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
table stock.m
row
 warehouse "01"
 product "A"
 unit "EACH"
 qty_in_stock 10.0
 allocated_qty 7.0
table opserv.m
row
 service "SVC1"
table opdet.m
table ophdcon.m
row
 config_code "KIT"
 description "Kit"
 dp "0"
table opdtcon.m
row
 config_code "KIT"
 line_no "0001"
 line_kind "P"
 warehouse "01"
 product "A"
 quantity 5.0
row
 config_code "KIT"
 line_no "0002"
 line_kind "S"
 product "SVC1"
 quantity 1.0
row
 config_code "KIT"
 line_no "0003"
 line_kind "C"
 warehouse "d"
 long_desc "Assemble"
)";

struct Steps {
  fixture::RunCompany company;
  OrderContexts c;
  module_switches modules{-1, 0, 0};
  config_line_state state;
  Steps(const std::string& rows, const char* tag, const std::string& keys, unsigned mode = order_mode::load_orders,
        const std::vector<std::string>& features = {})
      : company(rows, tag, features, keys), c(mode, 2) {
    c.order.modules = &modules;
    c.order.back_orders = -1;
    c.line.line = opdet_new();
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", "KIT");
  }
};

}  // namespace

TEST(ConfigOrderSteps, AConfigurationCodeIsRecognisedExceptOnCreditNotes) {
  Steps s(kit_rows, "config_code", "");
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), -1);
  s.c.order.mode = order_mode::direct_invoice | order_mode::credit_note;
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), 0);
  s.c.order.mode = order_mode::load_orders;
  std::snprintf(s.c.line.line.product, sizeof s.c.line.line.product, "%-20.20s", "A");
  EXPECT_EQ(is_config_code(&s.c.order, &s.c.line), 0);
}

// A line that existed before is refused; a new one locks the configuration.
TEST(ConfigOrderSteps, TheHeaderStep) {
  Steps s(kit_rows, "config_header", "<ENTER>\n");
  s.c.line.summary.qty_ordered = 1;
  EXPECT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), -1);
  EXPECT_NE(s.company.capture().find("only be entered on a new line"), std::string::npos);
  s.c.line.summary = line_summary{};
  EXPECT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), 1);
  EXPECT_STREQ(s.state.header.description, "Kit");
}

// A configuration another user holds is not taken: back one step with
// "record_in_use", and no line is made.
TEST(ConfigOrderSteps, AConfigurationHeldElsewhereIsRefused) {
  Steps s(kit_rows, "config_header_held", "<ENTER>\n");
  fixture::while_row_held_elsewhere(s.company.file("op/ophdcon.m"), "KIT                 ", [&] {
    EXPECT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), -1);
  });
  EXPECT_NE(s.company.capture().find("in use by another user"), std::string::npos) << s.company.capture();
  EXPECT_TRUE(fixture::rows_of<opdet_rec>(s.company.file("op/opdet.m")).empty());
}

// Ordered 0 with allocated 0, and allocated above ordered, are refused; an
// empty allocated number takes the ordered one; F1 goes back two steps.
TEST(ConfigOrderSteps, TheNumbersOfConfigurations) {
  struct Case {
    const char* keys;
    int result;
    double ordered, allocated;
  } cases[] = {
      {"0\n0<F9>\n<ENTER>\n<CLEAR>2\n<CLEAR>3<F9>\n<ENTER>\n<CLEAR>2\n<CLEAR>1<F9>\n", 1, 2, 1},
      {"4\n<F9>\n", 1, 4, 4},
      {"<F1>\n", -2, 0, 0},
  };
  int run = 0;
  for (const Case& c : cases) {
    Steps s(kit_rows, ("config_quantity_" + std::to_string(run++)).c_str(), c.keys);
    ASSERT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), 1);
    EXPECT_EQ(config_quantity_step(&s.c.order, &s.c.line, &s.state), c.result) << c.keys << s.company.capture();
    EXPECT_DOUBLE_EQ(s.state.ordered, c.ordered) << c.keys;
    EXPECT_DOUBLE_EQ(s.state.allocated, c.allocated) << c.keys;
  }
}

// 5 of A are required with 3 free: "req_not_free"; GONE has no stock
// record; F6 then allocates nothing. Without stock installed the product
// lines are reported as such, and F1 unlocks the configuration.
TEST(ConfigOrderSteps, TheCheckOfTheLines) {
  std::string rows(kit_rows);
  rows += "row\n config_code \"KIT\"\n line_no \"0004\"\n line_kind \"P\"\n warehouse \"01\"\n product \"GONE\"\n"
          " quantity 2.0\n";
  {
    Steps s(rows, "config_check", "<ENTER>\n<ENTER>\n<F6>\n");
    s.state.ordered = s.state.allocated = 1;
    std::snprintf(s.state.header.code, sizeof s.state.header.code, "%-20.20s", "KIT");
    EXPECT_EQ(config_check_step(&s.c.order, &s.c.line, &s.state), 1);
    EXPECT_DOUBLE_EQ(s.state.allocated, 0);
    const std::string screen = s.company.capture();
    for (const char* text : {"Product 01A                    has less free stock", "01GONE", "Some products have less",
                             "Some products or services are not on file"})
      EXPECT_NE(screen.find(text), std::string::npos) << text << screen;
    EXPECT_EQ(screen.find("Stock is not installed"), std::string::npos) << screen;
  }
  Steps s(rows, "config_check_no_stock", "<ENTER>\n<ENTER>\n<F1>\n");
  s.modules.stock = 0;
  ASSERT_EQ(config_header_step(&s.c.order, &s.c.line, &s.state), 1);
  EXPECT_EQ(config_check_step(&s.c.order, &s.c.line, &s.state), -3);
  EXPECT_NE(s.company.capture().find("product lines will be left out"), std::string::npos) << s.company.capture();
  // F1 let the configuration go: another user opens it.
  const fixture::ProgramRun run =
      fixture::run_suite(s.company.path(), "op:configuration_maint", "<ENTER>\nKIT<F9>\n<F1>\n<F1>\n");
  EXPECT_NE(run.capture.find("Configuration  KIT"), std::string::npos) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("in use by another user"), std::string::npos) << run.capture;
}

// A table that cannot be read is not a missing row: neither the test of the
// code nor the check of its lines goes on as if the row were not there.
TEST(ConfigOrderSteps, ATableThatFailsStopsTheCodeTestAndTheCheck) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* damaged : {"op/ophdcon.m", "op/opserv.m", "st/stock.m"}) {
    Steps s(kit_rows, "config_damaged", "<ENTER>\n<ENTER>\n<F9>\n");
    s.state.ordered = s.state.allocated = 1;
    std::snprintf(s.state.header.code, sizeof s.state.header.code, "%-20.20s", "KIT");
    ASSERT_GE(fixture::damage_rows(s.company.file(damaged)), 1) << damaged;
    const bool code_test = std::string(damaged) == "op/ophdcon.m";
    EXPECT_EXIT(code_test ? is_config_code(&s.c.order, &s.c.line) : config_check_step(&s.c.order, &s.c.line, &s.state),
                ::testing::ExitedWithCode(1), std::string(damaged).substr(3))
        << damaged;
  }
  GTEST_FLAG_SET(death_test_style, style);
}

// The quantities of a product line made from 5 of each configuration, 2
// ordered and 1 allocated, by the program's mode and the product's free
// stock: ordered only on standard orders, quotations and orders that do not
// allocate; ordered and allocated apart (cut to free stock, or dropped
// without any) on orders that allocate; all three the allocated number,
// cut or dropped the same way, on invoices.
TEST(ConfigOrderSteps, TheQuantitiesOfEachKindOfProgram) {
  struct Case {
    const char* name;
    unsigned mode;
    double free;
    bool made;
    double ordered, allocated, despatched;
    char status;
  } cases[] = {
      {"standard order", order_mode::standard_order | order_mode::allocates, 0, true, 10, 0, 0, ' '},
      {"quotation", order_mode::quotation, 0, true, 10, 0, 0, ' '},
      {"sales order that does not allocate", order_mode::sales_order, 0, true, 10, 0, 0, ' '},
      {"allocating order, 3 free", order_mode::sales_order | order_mode::allocates, 3, true, 10, 3, 0, 'B'},
      {"allocating order, 9 free", order_mode::sales_order | order_mode::allocates, 9, true, 10, 5, 0, 'B'},
      {"allocating order, none free", order_mode::sales_order | order_mode::allocates, 0, false, 0, 0, 0, 0},
      {"invoice, 3 free", order_mode::load_invoices, 3, true, 3, 3, 3, 'D'},
      {"invoice, 9 free", order_mode::load_invoices, 9, true, 5, 5, 5, 'D'},
      {"invoice, less than none free", order_mode::load_invoices, -1, false, 0, 0, 0, 0},
  };
  Steps s(kit_rows, "config_quantities", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  s.state.ordered = 2;
  s.state.allocated = 1;
  set_stock_key(s.state.stock_key, "01", "A");
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    s.c.order.mode = t.mode;
    s.state.stock.qty_in_stock = 10;
    s.state.stock.allocated_qty = 10 - t.free;
    opdet_rec& line = s.c.line.line;
    line = opdet_new();
    std::snprintf(line.line_type, sizeof line.line_type, "P");
    std::snprintf(line.qty_dec, sizeof line.qty_dec, "0");
    ASSERT_EQ(config_line_quantities(&s.c.order, &s.c.line, &s.state, 5), t.made);
    if (!t.made) continue;
    EXPECT_DOUBLE_EQ(line.qty_ordered, t.ordered);
    EXPECT_DOUBLE_EQ(line.qty_allocated, t.allocated);
    EXPECT_DOUBLE_EQ(line.qty_despatched, t.despatched);
    EXPECT_EQ(line.order_line_status[0], t.status);
  }
  const std::string screen = s.company.capture();
  for (const char* text : {"has less free stock", "Product 01A                    has no free stock"})
    EXPECT_NE(screen.find(text), std::string::npos) << text << screen;
}

namespace {

// The kit with a description line ("d"), prices of A and SVC1 on list L,
// and what storing and pricing lines write and read.
std::string creation_rows() {
  std::string rows = std::string(ledger_currency) + kit_rows;
  const std::string header = " dp \"0\"\n";
  rows.replace(rows.find(header), header.size(), header + " desc_ind \"d\"\n");
  return rows + R"(
system OP_INSTAL "YES"
system OPPARTREL "NO"
system OPSUPPVAT "NO"
system CEMINUNIT "0"
table opmem.m
table oppaud.m
table opdtaus.m
table ophead.m
)" + std::string(price_search_tables) + R"(row
list_code "L"
product "A"
price 12.0
row
list_code "L"
product "SVC1"
price 30.0
)";
}

// Two kits ordered and one allocated in sales order entry.
struct Creation : Steps {
  Creation(const char* tag, const std::string& keys = "", const std::string& rows = creation_rows(),
           const std::vector<std::string>& features = {})
      : Steps(rows, tag, keys, order_mode::sales_order | order_mode::allocates, features) {
    c.files.stock = FileHandle(stock_file, 2);
    c.files.opserv = FileHandle(opserv_file, 1);
    c.files.oplist = FileHandle(oplist_file_no, 1);
    set_row_text(c.header.price_list, "L  ");
    set_row_text(c.header.price_date, "15/03/25");
    c.line.row = 1;
    EXPECT_EQ(config_header_step(&c.order, &c.line, &state), 1);
    state.ordered = 2;
    state.allocated = 1;
  }
  int run() { return config_display(&c.order, &c.line, &state); }
};

struct Made {
  char type;
  std::string product, text;
  double ordered, allocated;
  char status;
};

std::vector<Made> made_lines() {
  std::vector<Made> lines;
  char key[121] = "ORD1";
  opdet_rec row{};
  for (const char* mode = "F"; FileRead(opdet_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    lines.push_back({row.line_type[0], fit_text(row.product, 20), fit_text(row.description2, 40), row.qty_ordered,
                     row.qty_allocated, row.order_line_status[0]});
  return lines;
}

}  // namespace

// The description line leads; A is ordered 2 x 5 and allocated 1 x 5 cut to
// the 3 free, so back-ordered; the service and the comment follow; the
// configuration is free again.
TEST(ConfigOrderSteps, TheCreationStoresOneLinePerConfigurationLine) {
  Creation s("config_create", "<ENTER>\n");
  EXPECT_EQ(s.run(), -99) << s.company.capture();
  const std::vector<Made> lines = made_lines();
  ASSERT_EQ(lines.size(), 4u) << s.company.capture();
  EXPECT_EQ(lines[0].type, 'C');
  EXPECT_EQ(lines[0].text, fit_text("Kit", 40));
  EXPECT_EQ(lines[1].type, 'P');
  EXPECT_EQ(lines[1].product, fit_text("A", 20));
  EXPECT_DOUBLE_EQ(lines[1].ordered, 10);
  EXPECT_DOUBLE_EQ(lines[1].allocated, 3);
  EXPECT_EQ(lines[1].status, 'B');
  EXPECT_EQ(lines[2].type, 'S');
  EXPECT_DOUBLE_EQ(lines[2].ordered, 2);
  EXPECT_EQ(lines[3].type, 'C');
  EXPECT_EQ(lines[3].text, fit_text("Assemble", 40));
  EXPECT_NE(s.company.capture().find("has less free stock"), std::string::npos) << s.company.capture();
  ophdcon_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", "KIT");
  EXPECT_EQ(FileRead(ophdcon_file, 3, "D", 1, key, 1, &header, 0), 1);
}

// F6 at the confirmation allocates nothing: A, of which more is allocated
// than held, is ordered in full, allocated 0 (not cut to its free stock of
// -2) and back-ordered.
TEST(ConfigOrderSteps, NothingAllocatedWhateverTheFreeStock) {
  std::string rows = creation_rows();
  const std::string allocated = " allocated_qty 7.0\n";
  rows.replace(rows.find(allocated), allocated.size(), " allocated_qty 12.0\n");
  Creation s("config_create_f6", "<ENTER>\n", rows);
  s.state.allocated = 0;
  EXPECT_EQ(s.run(), -99) << s.company.capture();
  const std::vector<Made> lines = made_lines();
  ASSERT_EQ(lines.size(), 4u) << s.company.capture();
  EXPECT_EQ(lines[1].type, 'P');
  EXPECT_DOUBLE_EQ(lines[1].ordered, 10);
  EXPECT_DOUBLE_EQ(lines[1].allocated, 0);
  EXPECT_EQ(lines[1].status, 'B');
}

// With stock reservations (DA0481) each product's free stock leaves aside its
// own reservation: B, checked last, has 8 of its 20 reserved, A none, so A
// is still allocated the 3 it has free and B its 1.
TEST(ConfigOrderSteps, EachProductLeavesAsideItsOwnReservation) {
  std::string rows = creation_rows() + "row\nlist_code \"L\"\nproduct \"B\"\nprice 5.0\ntable stockrs.m\n";
  const std::string kit_end = " long_desc \"Assemble\"\n";
  rows.replace(rows.find(kit_end), kit_end.size(),
               kit_end + "row\n config_code \"KIT\"\n line_no \"0004\"\n line_kind \"P\"\n warehouse \"01\"\n"
                         " product \"B\"\n quantity 1.0\n");
  Creation s("config_reserved", "<ENTER>\n<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n", rows, {"DA0481"});
  stock_rec b{};
  std::memcpy(b.warehouse, "01", 2);
  std::snprintf(b.product, sizeof b.product, "%-20s", "B");
  std::snprintf(b.unit, sizeof b.unit, "EACH");
  b.qty_in_stock = 20;
  stock_xstruct reservation{};
  reservation.reserved_qty = 8;
  FXSelect(stock_file, -1);
  ASSERT_EQ(FileWritex(stock_file, 2, -1, &b, &reservation, 0, 0, sizeof reservation), 1);
  ASSERT_EQ(config_check_step(&s.c.order, &s.c.line, &s.state), 1) << s.company.capture();
  EXPECT_EQ(s.run(), -99) << s.company.capture();
  std::vector<std::string> made;
  for (const Made& line : made_lines())
    if (line.type == 'P') made.push_back(line.product + std::to_string(line.allocated));
  EXPECT_EQ(made, (std::vector<std::string>{fit_text("A", 20) + std::to_string(3.0), fit_text("B", 20) + std::to_string(1.0)}))
      << s.company.capture();
}

// With supplier cost prices (DA0398) a product line is made only from a
// warehouse the company may cost from: warehouse 01 not on file drops A
// with the refusal, the rest is made; the company's own warehouse costs it.
TEST(ConfigOrderSteps, SupplierCostPricesDecideTheProductLines) {
  const std::string costing = R"(
system OPTRCOST "YES"
system STMULTCOMP "YES"
system STMULTCURR "NO"
system OPCOSTSRC "SL"
table stkwh.m
table stkwhmt.m
table opwhlup.m
)";
  for (const bool costed : {false, true}) {
    SCOPED_TRACE(costed ? "own warehouse" : "warehouse not on file");
    Creation s(costed ? "config_supplier_cost" : "config_no_supplier_cost", "<ENTER>\n<ENTER>\n",
               creation_rows() + costing, {"DA0398"});
    const supplier_cost::CompanyName named("CO1");
    if (costed) supplier_cost::warehouse(s.company.file("op/opwhlup.m"), "CO1", "L", 10);
    std::snprintf(s.c.currency.base_currency, sizeof s.c.currency.base_currency, "GBP");
    s.c.currency.local_decimals = s.c.currency.value_decimals = 2;
    EXPECT_EQ(s.run(), -99) << s.company.capture();
    std::string types;
    for (const Made& line : made_lines()) types += line.type;
    EXPECT_EQ(types, costed ? "CPSC" : "CSC") << s.company.capture();
    if (!costed) {
      EXPECT_NE(s.company.capture().find("Warehouse 01 is not on file"), std::string::npos);
    }
  }
}

// Without stock installed the product line is dropped; the rest is made.
TEST(ConfigOrderSteps, TheCreationDropsProductsWithoutStock) {
  Creation s("config_create_no_stock", "<ENTER>\n");
  s.modules.stock = 0;
  EXPECT_EQ(s.run(), -99);
  const std::vector<Made> lines = made_lines();
  ASSERT_EQ(lines.size(), 3u) << lines[0].type << lines[1].type << s.company.capture();
  EXPECT_EQ(lines[1].type, 'S');
  EXPECT_NE(s.company.capture().find("product lines are left out"), std::string::npos) << s.company.capture();
}

// The configured-product column of the order table runs the four steps:
// two kits ordered, one allocated, the findings accepted, the lines made.
TEST(ConfigOrderSteps, TheStepTableRunsAConfiguredLineToItsEnd) {
  Creation s("config_column", "2\n1<F9>\n<ENTER>\n<F9>\n<ENTER>\n");
  FileUnlock(ophdcon_file, config_header_instance);
  s.c.line.line = opdet_new();
  std::snprintf(s.c.line.line.product, sizeof s.c.line.line.product, "%-20.20s", "KIT");
  stock_context work{};
  // The creation step (row 3) finishes the line: 3 - 99.
  EXPECT_EQ(run_line_steps(&s.c.order, &s.c.line, &work, line_kind_bits::configured), 3 + line_step::stored)
      << s.company.capture();
  EXPECT_EQ(made_lines().size(), 4u) << s.company.capture();
}
