// The EDI files written by the invoice run for a customer that takes EDI
// documents, and a delivery schedule updated by the same run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/invoicing/edi/edi_fields.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/selection/schedule_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order 000001 of EDI customer CUST01 with one service line, linked to
// schedule SCHED1 through a delivery-schedule link row.
std::string edi_run_company_text() {
  // The rows are tied together by their keys: 000001 stands in ophead.m, opdet.m and sosdet.m, and
  // "SCHED1         001" in both sodet.m and sosdet.m. OPLASTINV holds 000041, so the invoice made
  // by the run is expected to be number 42.
  return std::string(ledger_currency) + R"(
system OPIBATCH "SIINST"
system WORKDD "wk/"
system LEGALPAPER ""
system FINPERCAL ""
system ST_INSTAL "NO"
system SO_INSTAL "YES"
system SOFILESDD "so/"
system EO_INSTAL "YES"
system EOSOPINV "YES"
system EOFILESDD "eo/"
system OPVATCODE "V20"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system OPLASTINV "000041"
system OPLASTCRN "INVOICE"
table cevat.m
row
  0 "V20"
  36 20.0
table slcust.m
row
  0 "CUST01"
  20 "Customer One"
  646 "Y"
table slinv.m
table opsahist.m
table opsasumm.m
table ophead.m
row
  0 "000001"
  22 "CUST01"
  202 "CUST01"
  212 "CUST01"
  32 "Customer One"
  262 "28/02/25"
  338 "7"
table opdet.m
row
  0 "000001"
  12 1
  16 "S"
  22 "SERVICE1"
  66 "EA"
  218 2.0
  234 10.0
  250 20.0
  523 2.0
  539 10.0
table opserv.m
row
  0 "SERVICE1"
table sohead.m
row
  0 "SCHED1"
table sodet.m
row
  0 "SCHED1         001"
  26 "SERVICE1"
table sosdet.m
row
  0 "SCHED1         001"
  18 "L1"
  58 "O"
  86 "000001"
)";
}

// Runs one order through invoice_print_post, then reads the day's head and detail files and the
// schedule link row back from disk, so the checks cover what was stored and not what the run held
// in memory.
TEST(InvoiceRunUpdates, AnEdiInvoiceWritesItsFilesAndUpdatesItsSchedule) {
  fixture::RunCompany company(edi_run_company_text(), "edi-run", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  // The company text names wk/ and eo/ as data directories; both are made before the run, and eo/
  // has to exist before the partner table can be created in it.
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("eo"));
  const std::string partners = company.file("eo/eostatic.m");
  ASSERT_GE(dbi_create(partners.c_str(), 1, eo_static_size, 0, 0, 0, 9, 0, 0), 0);
  eo_static_row partner{};
  // The account is padded with blanks to nine characters, and the copy takes exactly those nine,
  // without the terminator.
  std::memcpy(partner.account, "CUST01   ", 9);
  partner.address_source = 'O';
  ASSERT_TRUE(fixture::write_row(partners, &partner, sizeof partner));
  setapp("op", "spool_invoices", 10);
  // The caller's own header table, as invoice entry hands it over.
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int result = invoice_print_post("SIINST", "01/03/25", "INSTANT", "000001", 0.0, head, "I", "");
  // The handle was opened by the test, so the test closes it after the run.
  dbi_close(head, 0);
  // An unfinished run stops the test here, with the screen capture as the message, since the rows
  // read below would then prove nothing.
  ASSERT_EQ(result, invoice_run_result::completed) << company.capture();

  // The file names carry the system date, not the invoice date 01/03/25 passed to the run.
  const std::string day = eo_ddmmyy(Getsysdate());
  const std::vector<eo_head_row> heads = fixture::rows_of<eo_head_row>(company.file("eo/eoH" + day));
  ASSERT_EQ(heads.size(), 1u) << company.capture();
  // The number is blank-padded to eleven characters, so the comparison includes the trailing
  // blank.
  EXPECT_EQ(std::string(heads[0].invoice_no), "OP/0000042 ");
  EXPECT_EQ(std::string(heads[0].address[0]).substr(0, 12), "Customer One");
  EXPECT_EQ(std::string(heads[0].vat_codes[0]), "V20");
  EXPECT_DOUBLE_EQ(heads[0].detail_rows[0], 1);
  const std::vector<eo_det_row> lines = fixture::rows_of<eo_det_row>(company.file("eo/eoD" + day));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::string(lines[0].product).substr(0, 8), "SERVICE1");
  EXPECT_DOUBLE_EQ(lines[0].quantity, 2);

  const std::vector<sosdet_rec> links = fixture::rows_of<sosdet_rec>(company.file("so/sosdet.m"));
  ASSERT_EQ(links.size(), 1u);
  // The link row was set up with "O" and order 000001; after the run it holds "I" and the invoice
  // number, the same one as in the EDI head.
  EXPECT_STREQ(links[0].status, "I");
  EXPECT_EQ(std::string(links[0].order_no), "OP/0000042 ");
}

}  // namespace
