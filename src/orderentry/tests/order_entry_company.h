// The company that order entry's end-to-end tests run on: customers C1 (no
// credit check) and C2, stock item P1 in warehouse 01, and the readers of
// what a run stored.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace order_entry_company {

inline const char* const now = "CYCLOR_NOW='2026-01-15 10:00:00'";

inline const char* const company_rows = R"(
system OPVATCODE "V20"
system OPLASTORD "000042"
system OPFWDDAYS "30"
system OPBACKORD "NO"
system OPPARTREL "NO"
system OPINSTDN "NO"
system OPTRANCO1 "NO"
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
row
  customer "C2"
  name "Stopped Customer"
  credit_limit -1.0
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
table oppick.m
)";

// Empty order tables, for a company without orders.
inline const char* const no_orders = R"(
table ophead.m
table opdet.m
)";

// The stock settings with the ledger's currency, which gives the decimals.
inline std::string company_text(const std::string& more = no_orders) {
  std::string stock(library_stock_settings);
  for (const char* key : {"system STQTYDEC \"2\"\n", "system STVALDEC \"2\"\n"})
    stock.erase(stock.find(key), std::strlen(key));
  return stock + std::string(ledger_currency) + company_rows + more;
}

// The company with no orders and the rows given, where C1 buys from price
// list L, on which P1 costs 10.
inline std::string priced_company_text(const std::string& more) {
  std::string text = company_text(std::string(no_orders) + more +
                                  "table oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"P1\"\n"
                                  "  price 10.0\n");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

// The header row of a live order of customer C1 entered on 15/01/26, as the
// order-entry tests write it (status and date required as the test needs).
inline std::string entered_order_row(const std::string& number, const std::string& status = "5",
                                     const std::string& required = "15/01/26") {
  return "row\n  order_no \"" + number + "\"\n  customer \"C1\"\n  434 \"n\"\n  747 \"Y\"\n  status \"" + status +
         "\"\n  242 \"15/01/26\"\n  date_required \"" + required +
         "\"\n  511 \"N\"\n  519 \"15/01/26\"\n  541 \"N\"\n  545 \"Y\"\n";
}

inline fixture::ProgramRun order_entry(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_entry \"\"", keys, now);
}

inline ophead_rec stored_header(const char* number, bool* found) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  *found = FileRead(ophead_file, 2, "D", 1, key, 0, &header, 0);
  return header;
}

inline stock_rec stored_stock() {
  stock_rec row{};
  char key[121] = "01P1                  ";
  EXPECT_TRUE(FileRead(stock_file, 2, "D", 1, key, 0, &row, 0));
  return row;
}

inline slcust_rec stored_customer() {
  slcust_rec row{};
  char key[121] = "C1      ";
  EXPECT_TRUE(FileRead(slcust_file_no, 2, "D", 1, key, 0, &row, 0));
  return row;
}

// The order's lines, numbered from 1 on.
inline std::vector<opdet_rec> stored_lines(const char* number) {
  std::vector<opdet_rec> lines;
  opdet_rec line{};
  for (int lineno = 1;; ++lineno) {
    std::string key = opdet_key(number, lineno);
    if (!FileRead(opdet_file, 2, "D", 1, key.data(), 0, &line, 0)) return lines;
    lines.push_back(line);
  }
}

// F6, the works-order flag, customer C1 and F9 on the main form, F9 on the
// addresses, the acknowledgement and the codes.
inline const std::string header_keys =
    "<F6>\n"
    "N<F9>\n"
    "<DOWN><DOWN><DOWN><DOWN>C1<F9>\n"
    "<F9>\n"
    "<F9>\n"
    "<F9>\n";

// Gives the customer a sales-tax code in its extension row (slcusta.m).
inline void set_customer_tax_code(const char* customer, const char* code) {
  constexpr int slcusta_table = 526;
  slcust_rec row{};
  slcust_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  FXSelect(slcust_file_no, slcusta_table);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.stax_code, sizeof extension.stax_code, "%s", code);
  FXSelect(slcust_file_no, slcusta_table);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &row, &extension, key, 0, sizeof extension));
  FileUnlock(slcust_file_no, 2);
  FileCloseAll();
}

// The header row of quotation Q1 of C1, required on 20/01/26.
inline const char* const quotation_q1_header = R"(row
  order_no "Q1"
  customer "C1"
  747 "Y"
  status "Q"
  date_required "20/01/26"
  434 "n"
  511 "N"
  541 "N"
  545 "Y"
)";

// The two lines of quotation Q1: 3 and 2 of P1 at 10.
inline const char* const quotation_q1_lines = R"(row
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

}  // namespace order_entry_company
