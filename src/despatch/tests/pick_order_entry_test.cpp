// The automatic creation end to end: order entry run from a keystroke
// script converts a quotation into an order, releases it with F10 at
// completion, and the order gets its picking list and its print.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/despatch/picking/pick_row.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Instant despatch offers F10 at completion; quotation Q1 of C1 has two
// lines of P1 (3 and 2), stock enough for both.
const char* const order_entry_company = R"(
system OPVATCODE "V20"
system OPLASTORD "000042"
system OPLASTPNO "000041"
system OPFWDDAYS "30"
system OPBACKORD "NO"
system OPPARTREL "NO"
system OPINSTDN "YES"
system OPINDEMAND "NOUPDATE"
table cevat.m
row
  0 "V20"
  36 20.0
table slcust.m
row
  customer "C1"
  alpha "FIRST"
  name "First Customer"
  credit_limit -2.0
  456 "Y"
  458 "N"
table slitem.m
table stock.m
row
  warehouse "01"
  product "P1"
  description "Product one"
  unit "EACH"
  qty_in_stock 100.0
  selling_price 10.0
table stkwh.m
table stque.m
table stalloc.m
table stmem.m
table stkhst.m
table opmem.m
table oplist.m
table opserv.m
table oppick.m
table ophead.m
row
  order_no "Q1"
  customer "C1"
  status "Q"
  date_required "20/01/26"
  434 "n"
  511 "N"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "Q1"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 3.0
  226 10.0
  234 10.0
  250 30.0
row
  order_no "Q1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  226 10.0
  234 10.0
  250 20.0
)";

std::string company_text() {
  std::string stock(library_stock_settings);
  for (const char* key : {"system STQTYDEC \"2\"\n", "system STVALDEC \"2\"\n"})
    stock.erase(stock.find(key), std::strlen(key));
  return stock + std::string(ledger_currency) + order_entry_company;
}

size_t spool_files(const fixture::RunCompany& company) {
  const std::string dir = company.path() + "/spool";
  if (!std::filesystem::exists(dir)) return 0;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

TEST(PickOrderEntry, AnOrderReleasedWithF10GetsItsPickingList) {
  const fixture::RunCompany company(company_text(), "pick-order-entry");
  // New order, F4 converts Q1, lines left, F10 at completion; the picking
  // list's create form, its print options (detail list, no notes, no
  // services); order entry left.
  const std::string keys = "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F10>\n<F9>\nd\nn\nn<F9>\n<F1>\n";
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:order_entry \"\"", keys, "CYCLOR_NOW='2026-01-15 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<oppick_rec> rows = fixture::rows_of<oppick_rec>(company.file("op/oppick.m"));
  ASSERT_EQ(rows.size(), 2u) << run.capture;
  for (const oppick_rec& row : rows) {
    EXPECT_EQ(std::string(row.list_no, 6), "000042");
    EXPECT_EQ(std::string(row.line_ref, 6), "000043");
  }
  const std::vector<ophead_rec> headers = fixture::rows_of<ophead_rec>(company.file("op/ophead.m"));
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_STREQ(headers[0].picking_status, "000042");
  EXPECT_EQ(spool_files(company), 1u);
}

}  // namespace
