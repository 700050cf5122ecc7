// A batch invoice run picks its orders through the selection, and with
// consolidation first joins the orders of a customer into one invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/cyclor/rows/order_header.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/invoice_run_keys.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Orders of CUST01, each with one comment line: 000001 and 000004
// despatched and flagged for consolidation, 000002 held, 000003 not yet
// despatched.
std::string selection_batch_run_company_text(const char* consolidate) {
  // The consolidate argument becomes the OPCONINV setting. OPLASTINO holds the last number given
  // out, 000500, so a consolidated order made by the run is numbered 000501. Orders 000001 and
  // 000004 agree in customer, in both further account fields and in the "O" flag, which lets them
  // be joined.
  return std::string(ledger_currency) + R"(
)" + std::string(invoice_run_fixture::run_keys) + R"(system OPLASTORD "000010"
system OPLASTINO "000500"
system OPCONINV ")" + consolidate + R"("
table cevat.m
row
  0 "V20"
  36 20.0
table slcust.m
row
  0 "CUST01"
  20 "Customer One"
table slinv.m
table opsahist.m
table opsasumm.m
table ophead.m
row
  0 "000001"
  22 "CUST01"
  202 "CUST01"
  212 "CUST01"
  262 "27/02/25"
  338 "7"
  476 "O"
row
  0 "000002"
  22 "CUST01"
  262 "27/02/25"
  338 "7"
  340 "H"
row
  0 "000003"
  22 "CUST01"
  338 "6"
row
  0 "000004"
  22 "CUST01"
  202 "CUST01"
  212 "CUST01"
  262 "28/02/25"
  338 "7"
  476 "O"
table opdet.m
row
  0 "000001"
  12 1
  16 "C"
  18 "d "
row
  0 "000002"
  12 1
  16 "C"
  18 "d "
row
  0 "000004"
  12 1
  16 "C"
  18 "d "
table opserv.m
table opmem.m
)";
}

// Stores the struct as its raw bytes, so the file is only good for a reader built with the same
// layout of invoice_run_params.
std::string write_params(const fixture::RunCompany& company, bool consolidate) {
  // Zeroing leaves the lower ends of the ranges as empty strings, so below only the upper ends and
  // the order range need values.
  invoice_run_params params{};
  std::snprintf(params.customer_to, sizeof params.customer_to, "%s", "ZZZZZZ");
  std::snprintf(params.order_from, sizeof params.order_from, "%s", "000001");
  std::snprintf(params.order_to, sizeof params.order_to, "%s", "000004");
  // "~" sorts after letters and digits, so these ranges shut no code out. Each field must hold six
  // characters and the terminator.
  for (char* to : {params.territory_to, params.class_to, params.region_to, params.anal_to[0], params.anal_to[1],
                   params.anal_to[2]})
    std::strcpy(to, "~~~~~~");
  params.consolidate[0] = consolidate ? 'Y' : 'N';
  params.sort_letter[0] = 'O';
  // The orders of this company carry no back-to-back flag, and with "B" they are still selected.
  params.back_to_back[0] = 'B';
  // fopen creates the file but not its directory, so wk has to exist first.
  std::filesystem::create_directories(company.file("wk"));
  const std::string path = company.file("wk/params.t");
  FILE* file = std::fopen(path.c_str(), "w");
  std::fwrite(&params, sizeof params, 1, file);
  std::fclose(file);
  return path;
}

// The same key for each of n waits.
std::string keys(const char* key, int n) {
  // Two waits for <ENTER> give "<ENTER>\n<ENTER>\n"; n of 0 gives an empty script.
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(key) + "\n";
  return text;
}

// The test company and its params file must exist before this call. Returns the run's result, to
// be compared with invoice_run_result::completed.
int selection_run_batch(const std::string& params) {
  setapp("op", "spool_invoices", 10);
  return invoice_print_post("SB0001", "28/02/25", "01/03/25", params.c_str(), 0.0, -1, "I", "");
}

ophead_rec header_of(const fixture::RunCompany& company, const char* order) {
  ophead_rec head{};
  char key[13];
  // The row key is the order number blank-padded to ten characters plus two more blanks, twelve in
  // all and a terminator: "000001" is followed by six blanks.
  std::snprintf(key, sizeof key, "%-10.10s  ", order);
  fixture::read_row(company.file("op/ophead.m"), key, &head, sizeof head);
  return head;
}

TEST(InvoiceBatchSelection, TheBatchInvoicesTheDespatchedOrdersOfItsRange) {
  fixture::RunCompany company(selection_batch_run_company_text("NO"), "batch-selection", {}, keys("<ENTER>", 10));
  const std::string params = write_params(company, false);
  // Stops the test here if the run did not complete, since the statuses below would then say
  // nothing about the selection; the captured screens show where it ended.
  ASSERT_EQ(selection_run_batch(params), invoice_run_result::completed) << company.capture();
  // Invoicing moves a despatched order from status 7 to 8; an order left out keeps the status it
  // had.
  EXPECT_STREQ(header_of(company, "000001").status, "8");
  EXPECT_STREQ(header_of(company, "000004").status, "8");
  EXPECT_STREQ(header_of(company, "000002").status, "7");  // held
  EXPECT_STREQ(header_of(company, "000003").status, "6");
}

TEST(InvoiceBatchSelection, ConsolidationJoinsTheFlaggedOrdersIntoOneInvoice) {
  // The leading <F9> accepts the consolidation criteria as they stand; the other test needs none
  // because nothing is consolidated there.
  fixture::RunCompany company(selection_batch_run_company_text("YES"), "batch-consolidation", {}, "<F9>\n" + keys("<ENTER>", 10));
  const std::string params = write_params(company, true);
  ASSERT_EQ(selection_run_batch(params), invoice_run_result::completed) << company.capture();
  const ophead_rec first = header_of(company, "000001");
  EXPECT_STREQ(first.status, "8");
  // The field is blank-padded to ten characters, so the expected text carries four blanks after
  // 000501.
  EXPECT_STREQ(first.consol_ord, "000501    ");
  EXPECT_STREQ(header_of(company, "000004").consol_ord, "000501    ");
  // The consolidated order is invoiced by the same run and keeps its "C".
  const ophead_rec joined = header_of(company, "000501");
  EXPECT_STREQ(joined.status, "C");
  EXPECT_STREQ(joined.invoice_no, "OP/0000042") << company.capture();
  // The held order belongs to the same customer but is neither joined nor invoiced.
  EXPECT_STREQ(header_of(company, "000002").status, "7");
}

}  // namespace
