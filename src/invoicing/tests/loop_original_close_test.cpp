// An original order invoiced in parts, through the instant invoice of its
// last part: closed once every part is invoiced and it keeps nothing but
// comments, left open otherwise, and never waited for with a pop-up while
// the invoice's transaction is open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_header.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Original order ORD1 (status 5) with a line of the type given, its part
// ORD1/1 (status 7, a comment line) to be invoiced, and its part ORD1/2 at
// the status given; each line linked to its original line.
std::string parts_company_text(char other_part_status, const char* own_line_type) {
  return std::string(ledger_currency) + R"(
system OPIBATCH "SIINST"
system WORKDD "wk/"
system LEGALPAPER ""
system FINPERCAL ""
system ST_INSTAL "NO"
system SO_INSTAL "NO"
system OPVATCODE "V20"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system OPLASTINV "000041"
system OPLASTORD "000100"
system OPLASTCRN "INVOICE"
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
  0 "ORD1"
  22 "CUST01"
  262 "28/02/25"
  338 "5"
row
  0 "ORD1/1"
  22 "CUST01"
  32 "Customer One"
  262 "28/02/25"
  338 "7"
row
  0 "ORD1/2"
  22 "CUST01"
  262 "28/02/25"
  338 ")" + std::string(1, other_part_status) + R"("
table opdet.m
row
  0 "ORD1"
  12 3
  16 ")" + own_line_type + R"("
  18 "d "
row
  0 "ORD1/1"
  12 1
  16 "C"
  18 "d "
row
  0 "ORD1/2"
  12 1
  16 "C"
  18 "d "
table oporigx.m
row
  0 "ORD1/1       1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1/2       1"
  16 "ORD1         2"
  32 "ORD1                "
row
  0 "ORD1         3"
  16 "ORD1         3"
  32 "ORD1                "
table opserv.m
)";
}

int invoice_part(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("wk"));
  setapp("op", "spool_invoices", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int result = invoice_print_post("SIINST", "01/03/25", "INSTANT", "ORD1/1", 0.0, head, "I", "");
  dbi_close(head, 0);
  return result;
}

char status_of(const fixture::RunCompany& company, const char* order) {
  ophead_rec head{};
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  fixture::read_row(company.file("op/ophead.m"), std::string(key) + "  ", &head, sizeof head);
  return head.status[0];
}

TEST(InvoiceOriginalOrderClose, ClosedOnceEveryPartIsInvoiced) {
  const struct {
    const char* name;
    char other_part;
    const char* own_line;
    char original;
  } cases[] = {
      {"every part invoiced, only comments left", '8', "C", '8'},
      {"another part not invoiced", '7', "C", '5'},
      {"a product line of its own", '8', "P", '5'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(parts_company_text(c.other_part, c.own_line),
                                std::string("loop-original-") + std::to_string(&c - cases), {"DA0282"},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    EXPECT_EQ(invoice_part(company), invoice_run_result::completed) << company.capture();
    EXPECT_EQ(status_of(company, "ORD1/1"), '8') << company.capture();
    EXPECT_EQ(status_of(company, "ORD1"), c.original);
  }
}

// Another user holds the original order when the part has been invoiced:
// the rows the invoice wrote are not kept waiting behind a pop-up. The run
// waits its bound, then refuses the invoice whole and says so; the part is
// left to invoice again and the original as it was.
TEST(InvoiceOriginalOrderClose, AHeldOriginalRefusesTheInvoiceWithoutAPopUp) {
  fixture::RunCompany company(parts_company_text('8', "C"), "loop-original-held", {"DA0282"});
  fixture::RowHeldElsewhere held(company.file("op/ophead.m"), "ORD1        ");
  ASSERT_TRUE(held.held());
  fixture::ChildAtTerminal child([&company] {
    setenv("CYCLOR_LOCKWAIT", "0.5", 1);
    return invoice_part(company) == invoice_run_result::completed ? 10 : 11;
  });
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.shows("could not be stored")) << "waited on the pop-up inside the transaction";
  held.release();
  child.type("\r\r\r\r");
  child.exit_code();
  EXPECT_EQ(status_of(company, "ORD1/1"), '7');
  EXPECT_EQ(status_of(company, "ORD1"), '5');
}

}  // namespace
