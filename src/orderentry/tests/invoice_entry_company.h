// The company of the invoice-entry program's tests: customers, documents
// and the settings every run needs, and the run of the program on it.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace invoice_entry_company {

// Customers: C1 (limit 1000, statistical customer C1), NOSTAT (a statistical
// customer that is missing), STOP (credit stopped), USDC (limit 1000, in US
// dollars when the company has them); C1 has 100 of open orders.
// Documents: 000011 an invoice at "7" of C1, 000012 deleted, 000013 invoiced, 000014 invoiced
// with a ship note to print, CN000015 a credit note at "7", 000017 an
// invoice that can be credited.
inline const char* const company_rows = R"(
system OPVATCODE "V20"
system OPLASTINO "000020"
system OPLASTORD "000040"
system OPEFFDATE "BLANK"
system OPTRANCO1 "NO"
table cevat.m
row
  0 "V20"
  36 20.0
table oplist.m
table stmem.m
table stkhst.m
table opmem.m
table slcust.m
row
  customer "C1"
  alpha "FIRST"
  name "First Customer"
  customer_inv "C1"
  customer_stat "C1"
  credit_limit 1000.0
  order_balance 100.0
  456 "Y"
  458 "N"
row
  customer "NOSTAT"
  alpha "NOSTAT"
  name "No Statistics"
  customer_inv "NOSTAT"
  customer_stat "GONE"
  credit_limit 1000.0
row
  customer "STOP"
  alpha "STOP"
  name "Stopped Customer"
  customer_inv "STOP"
  customer_stat "STOP"
  credit_limit -1.0
row
  customer "USDC"
  alpha "DOLLAR"
  name "Dollar Customer"
  customer_inv "USDC"
  customer_stat "USDC"
  credit_limit 1000.0
  234 "USD"
table slitem.m
table ophead.m
row
  order_no "000011"
  customer "C1"
  cust_alpha "FIRST"
  32 "First Customer"
  status "7"
row
  order_no "000012"
  status "9"
row
  order_no "000013"
  status "8"
row
  order_no "000014"
  customer "C1"
  status "8"
  747 "Y"
  973 "01"
row
  order_no "CN000015"
  customer "C1"
  status "7"
row
  order_no "000017"
  customer "C1"
  cust_alpha "FIRST"
  32 "First Customer"
  status "8"
  354 "INV17"
  519 "01/03/25"
  541 "N"
  545 "Y"
table opheadn.m
table opdetn.m
)";

// The ledger currency without the stock decimals the stock settings give.
inline std::string currency_rows() {
  std::string rows(ledger_currency);
  for (const char* line : {"system STQTYDEC \"2\"\n", "system STVALDEC \"2\"\n"})
    rows.erase(rows.find(line), std::strlen(line));
  return rows;
}

// The company with more settings and tables, then the order lines given.
inline std::string company_text(const std::string& more = "", const std::string& lines = "") {
  return std::string(library_stock_settings) + currency_rows() + company_rows + more + "table opdet.m\n" + lines;
}

// The same with more currency rows (cencur.m rows, then further tables of
// the common entities) after the ledger's currencies.
inline std::string company_text_with_currencies(const std::string& currencies, const std::string& more = "") {
  return std::string(library_stock_settings) + currency_rows() + currencies + company_rows + more + "table opdet.m\n";
}

// Warehouse 01 and product P1 with 10 in stock at an average cost of 5.00.
inline const char* const stock_p1_rows = R"(
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
table stkwh.m
row
  0 "01"
  4 "Main warehouse"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Product one"
  unit "EACH"
  qty_in_stock 10.0
  average_cost 5.0
table stque.m
table stalloc.m
table sthsts.m
)";

// The company with the settings and tables given, P1 in stock, and C1
// buying from price list L, where P1 sells at 12.50.
inline std::string price_list_company(const std::string& more) {
  std::string text = company_text(more + stock_p1_rows);
  const std::string lists = "table oplist.m\n";
  text.replace(text.find(lists), lists.size(),
               "table oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"P1\"\n  price 12.5\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

inline fixture::ProgramRun invoice_entry(const fixture::RunCompany& company, const std::string& argument,
                                         const std::string& keys) {
  return fixture::run_suite(company.path(), "op:invoice_entry " + argument, keys, "CYCLOR_NOW='2025-03-10 10:00:00'");
}

inline bool shows(const fixture::ProgramRun& run, const char* text) {
  return run.capture.find(text) != std::string::npos;
}

inline bool read_header(const char* number, ophead_rec* header, ophead_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(ophead_file, -1);
  return FileReadx(ophead_file, 3, -1, "D", 1, key, 0, header, extension, 0, 0, sizeof *extension) != 0;
}

}  // namespace invoice_entry_company
