// Settlement terms by category on an invoice's header details (period mode
// with "OPSMTDISC"): F9 takes the category's terms, an unknown category is
// refused and entered again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Customer C1's settlement category is ZZ, which is not on file; S1 gives
// 2.5 % within 30 days.
const char* const company_rows = R"(
system OPVATCODE "V20"
system OPLASTINO "000020"
system OPLASTORD "000040"
system OPEFFDATE "BLANK"
system OPTRANCO1 "NO"
system OPSMTDISC "YES"
system OPINDEMAND "NOUPDATE"
table cevat.m
row
  0 "V20"
  36 20.0
table cesett.m
row
  category "S1"
  3 30
  19 2.5
table oplist.m
table stmem.m
table stkhst.m
table opmem.m
table slitem.m
table slcust.m
row
  customer "C1"
  alpha "FIRST"
  name "First Customer"
  customer_inv "C1"
  customer_stat "C1"
  credit_limit 1000.0
  sett_code "ZZ"
  456 "Y"
  458 "N"
table ophead.m
table opheadn.m
table opdetn.m
table stkwh.m
table stock.m
table stque.m
table stalloc.m
table sthsts.m
table opdet.m
)";

std::string settlement_terms_company_text() {
  std::string currency(ledger_currency);
  for (const char* line : {"system STQTYDEC \"2\"\n", "system STVALDEC \"2\"\n"})
    currency.erase(currency.find(line), std::strlen(line));
  return std::string(library_stock_settings) + currency + company_rows;
}

}  // namespace

TEST(InvoiceSettlementTerms, AnUnknownCategoryIsRefusedAndAKnownOneTakesItsTerms) {
  const fixture::RunCompany company(settlement_terms_company_text(), "ie-settlement");
  // F6, the customer, F9 on the header and the address block; F9 on the
  // details refuses ZZ with the cursor on the category, S1 and F9 again;
  // out of the lines with F1, confirmed with F9, and out of the program.
  const std::string keys = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<ENTER>\nS1<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I", keys, "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Settlement discount category not found"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("F3 Settlement terms"), std::string::npos);
  char key[121] = "000021    ";
  ophead_rec header{};
  ASSERT_TRUE(FileRead(ophead_file, 3, "D", 1, key, 0, &header, 0)) << run.capture;
  EXPECT_STREQ(header.sett_terms, "S1");
}
