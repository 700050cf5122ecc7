// The company's own free-quantity formula: its check, and its figure of a
// stock row with the quantities of other tables it may take.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/bmwobo_table.h"
#include "tools/child_exit.h"
#include "tools/test_rows.h"
#include "src/purchasing/requisition_tables.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"
#include "src/stock/updates/free_qty_formula.h"
#include "tools/run_company.h"

namespace {

stock_context stock_row() {
  stock_context stock{};
  stock.row.qty_in_stock = 100;
  stock.row.allocated_qty = 20;
  stock.row.back_order_qty = 5;
  stock.row.on_order_qty = 40;
  stock.row.forward_order_qty = 8;
  stock.row.inspection_qty = 10;
  stock.row.y_percentage = 30;
  stock.row.worder_allocations = 7;
  return stock;
}

}  // namespace

TEST(FreeQtyFormula, EachLetterAddsOrSubtractsItsQuantity) {
  fixture::RunCompany company("", "free-formula");
  const stock_context stock = stock_row();
  const struct {
    const char* letters;
    const char* signs;
    double figure;
  } cases[] = {
      {"", "", 0},
      {"P", "+", 100},
      {"PAB", "+--", 75},
      {"AP", "-+", 80},
      {"PDF", "++-", 132},
      {"PUY", "+--", 87},  // Y: 10 x 30 / 100
      {"PP", "++", 200},
  };
  for (const auto& k : cases)
    EXPECT_DOUBLE_EQ(FreeQtyFormulaValue(k.letters, k.signs, &stock.row), k.figure) << k.letters << " " << k.signs;
  EXPECT_EQ(bm_special_allocs_on(), 0);  // works-order allocations share the allocated quantity
}

TEST(FreeQtyFormula, SeparateWorksOrderAllocationsCountAsAllocated) {
  fixture::RunCompany company("system BMSPALLOCS \"YES\"\n", "free-formula-wo");
  EXPECT_EQ(bm_special_allocs_on(), 1);
  stock_context stock = stock_row();
  EXPECT_DOUBLE_EQ(FreeQtyFormulaValue("PA", "+-", &stock.row), 73);
  std::memset(&stock.row.worder_allocations, ' ', sizeof stock.row.worder_allocations);  // never written
  EXPECT_DOUBLE_EQ(FreeQtyFormulaValue("PA", "+-", &stock.row), 80);
}

namespace {

// A company whose requisitions, works-order back orders and reservations
// live in the stock directory.
class FormulaCompany {
 public:
  FormulaCompany(const char* test, const char* features) : company_(test) {
    company_.build({{"POFILESDD", "st"}, {"BMFILESDD", "st"}, {"PR_INSTAL", "YES"}});
    company_.install(features);
    company_.create({"poreq", "poreqd", "bmwobo", "stresrv"});
    set_stock_key(stock_, "01", "P1");
    stock_.qty_in_stock = 100;
    stock_.allocated_qty = 30;
    stock_.back_order_qty = 20;
  }
  void requisition(const char* number, const char* status) {
    poreq_rec header{};
    header.status[0] = *status;
    std::memcpy(header.requisition_number, number, 10);
    company_.write(company_.stock_path("poreq.m"), &header, sizeof header);
  }
  void requisition_line(const char* number, const char* line, const char* warehouse, double quantity) {
    poreqd_rec row{};
    std::memcpy(row.requisition_number, number, 10);
    std::snprintf(row.line_number, sizeof row.line_number, "%s", line);
    std::snprintf(row.warehouse, sizeof row.warehouse, "%s", warehouse);
    std::snprintf(row.product, sizeof row.product, "%-20.20s", "P1");
    row.quantity = quantity;
    company_.write(company_.stock_path("poreqd.m"), &row, sizeof row);
  }
  double value(const char* formula) {
    char letters[31], signs[31];
    EXPECT_EQ(FreeQtyFormulaParse(formula, letters, signs), -1) << formula;
    return FreeQtyFormulaValue(letters, signs, &stock_);
  }

  stock_fixture::StockCompany company_;
  stock_rec stock_{};
};

}  // namespace

TEST(FreeQtyFormula, FormulasAreCheckedCharacterByCharacter) {
  FormulaCompany company("formula_parse", "DA0545\n");
  const struct {
    const char* formula;
    int valid;
    const char* letters;
    const char* signs;
  } cases[] = {
      {"P-A-B", -1, "PAB", "+--"},
      {"-A+P", -1, "AP", "-+"},
      {"P - A", -1, "PA", "+-"},
      {"  P", -1, "P", "+"},
      {"", -1, "", ""},
      {"P-", -1, "P", "+"},         // a sign at the end has no effect
      {"H-P", -1, "HP", "+-"},      // held: with status codes
      {"PA", 0, "", ""},
      {"P+-A", 0, "", ""},
      {"p-a", 0, "", ""},
      {"P-X", 0, "", ""},
      {"P-V", 0, "", ""},           // reserved: only with project reservations
      {"P-A-B-D-F-U-Y-R-A-B-D-F-U-Y-P-a", -1, "PABDFUYRABDFUYP", "+--------------"},  // 30 characters count
  };
  for (const auto& c : cases) {
    char letters[31] = {}, signs[31] = {};
    EXPECT_EQ(FreeQtyFormulaParse(c.formula, letters, signs), c.valid) << c.formula;
    if (!c.valid) continue;
    EXPECT_STREQ(letters, c.letters) << c.formula;
    EXPECT_EQ(std::string(signs).substr(0, std::strlen(c.letters)),
              std::string(c.signs).substr(0, std::strlen(c.letters))) << c.formula;
  }
}

TEST(FreeQtyFormula, InStockLessAllocatedLessBackOrders) {
  FormulaCompany company("formula_pab", "");
  EXPECT_DOUBLE_EQ(company.value("P-A-B"), 50);
}

// Back orders leave out what works orders still wait for; requisitions
// count in their own warehouse while they stand; reservations are the
// item's total.
TEST(FreeQtyFormula, QuantitiesOfOtherTables) {
  FormulaCompany company("formula_tables", "DA0558\n");
  bmwobo_rec back_order{};
  std::memcpy(back_order.stock_key, "01P1                  ", 22);
  std::memcpy(back_order.reference, "WO1", 3);
  back_order.quantity = 6;
  company.company_.write(company.company_.stock_path("bmwobo.m"), &back_order, sizeof back_order);
  std::memcpy(back_order.reference, "WO2", 3);
  back_order.quantity = 2;
  company.company_.write(company.company_.stock_path("bmwobo.m"), &back_order, sizeof back_order);
  company.requisition("REQ0000001", "1");
  company.requisition("REQ0000002", "4");
  company.requisition("REQ0000003", "5");  // no longer stands
  company.requisition_line("REQ0000001", "0001", "01", 3);
  company.requisition_line("REQ0000002", "0001", "01", 4);
  company.requisition_line("REQ0000002", "0002", "02", 50);  // another warehouse
  company.requisition_line("REQ0000003", "0001", "01", 70);
  stresrv_rec reservation{};
  std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                "%-28.28s%-20.20s", "01P1                  000000", "PRJ1");
  reservation.reserved_qty = 9;
  company.company_.write(company.company_.stock_path("stresrv.m"), &reservation, sizeof reservation);
  const struct {
    const char* formula;
    double figure;
  } cases[] = {{"B", 12}, {"R", 7}, {"V", 9}, {"P-A-B-V+R", 100 - 30 - 12 - 9 + 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(company.value(c.formula), c.figure) << c.formula;
}

// A row that cannot be read is not the end of the quantities: the figure
// would leave them out, so the run ends.
TEST(FreeQtyFormula, ARowThatCannotBeReadEndsTheRun) {
  const struct {
    const char* formula;
    const char* table;
  } cases[] = {{"R", "poreqd.m"}, {"R", "poreq.m"}, {"V", "stresrv.m"}, {"B", "bmwobo.m"}};
  for (const auto& c : cases) {
    FormulaCompany company("formula_damaged", "DA0558\n");
    bmwobo_rec back_order{};
    std::memcpy(back_order.stock_key, "01P1                  ", 22);
    std::memcpy(back_order.reference, "WO1", 3);
    back_order.quantity = 6;
    company.company_.write(company.company_.stock_path("bmwobo.m"), &back_order, sizeof back_order);
    company.requisition("REQ0000001", "1");
    company.requisition_line("REQ0000001", "0001", "01", 3);
    stresrv_rec reservation{};
    std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                  "%-28.28s%-20.20s", "01P1                  000000", "PRJ1");
    company.company_.write(company.company_.stock_path("stresrv.m"), &reservation, sizeof reservation);
    ASSERT_EQ(fixture::damage_rows(company.company_.stock_path(c.table)), 1) << c.table;
    EXPECT_EXIT(company.value(c.formula), stock_fixture::ended_with_failure, "cannot be read") << c.table;
  }
}

// A reservation table that is not there counts as none reserved only where
// the company does not reserve stock; one that fails to open is never none.
// Each case runs in a process of its own: the company's switches are kept
// for the run.
TEST(FreeQtyFormula, AReservationTableThatFailsToOpenEndsTheRun) {
  const struct {
    const char* name;
    const char* features;
    bool unopenable;  // else the table is not there at all
    bool ends;
  } cases[] = {{"absent, not reserving", "", false, false},
               {"absent, reserving", "DA0558\n", false, true},
               {"unopenable, reserving", "DA0558\n", true, true},
               {"unopenable, not reserving", "", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormulaCompany company("formula_no_reservations", c.features);
    const std::string table = company.company_.stock_path("stresrv.m");
    EXPECT_TRUE(fixture::remove_table(table));
    if (c.unopenable) {
      EXPECT_TRUE(fixture::damage_table(table));
    }
    const auto figure = [&] { fixture::exit_child(FreeQtyFormulaValue("V", "+", &company.stock_) == 0 ? 0 : 3); };
    if (c.ends)
      EXPECT_EXIT(figure(), stock_fixture::ended_with_failure, "stresrv.m");
    else
      EXPECT_EXIT(figure(), testing::ExitedWithCode(0), "");
  }
}
