// An instant invoice through the invoice run: its spool carries the page
// header with the copy type and number, the order's ship note, the line's
// back-order comment and the tail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/tests/invoice_run_keys.h"
#include "src/invoicing/tests/print_fixture.h"
#include "tools/run_company.h"

namespace {

// Order 000001 of customer CUST01 with one invoice comment line naming a back order,
// shipped on ship note 0000000007.
const std::string invoice_company = R"(
system OPIBATCH "SIINST"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system PR_INSTAL "NO"
)" + std::string(invoice_run_fixture::run_keys) + R"(system OPPRINT "YES"
system COMPADDR1 "Cyclor Trading Ltd"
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
  32 "Customer One"
  262 "28/02/25"
  338 "7"
table opdet.m
row
  0 "000001"
  12 1
  16 "C"
  18 "di"
  44 "Back order0000600"
table opserv.m
table stshist.m
row
  0 "010000000007  1"
  16 "OP000001    "
  29 "010000000021"
  53 "N"
)";

// The text of the spool files the run wrote.
std::string spool_texts(const fixture::RunCompany& company) {
  std::string all;
  const std::filesystem::path directory = company.file("spool");
  if (!std::filesystem::exists(directory)) return all;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    all += text.str();
  }
  return all;
}

TEST(PrintInstantInvoice, TheDocumentCarriesItsHeaderLineAndTail) {
  fixture::RunCompany company(std::string(ledger_currency) + invoice_company, "print-instant", {},
                              "<ENTER>\n<ENTER>\n<ENTER>\n");
  std::filesystem::create_directories(company.file("wk"));
  setapp("op", "spool_invoices", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  EXPECT_EQ(invoice_print_post("SIINST", "01/03/25", "INSTANT", "000001", 0.0, head, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  dbi_close(head, 0);
  const std::string text = spool_texts(company);
  const std::size_t header = text.find("INVOICE ORIGINAL");
  const std::size_t ship = text.find("Ship note 0000000007");
  const std::size_t comment = text.find("Back order 0000600 to follow");
  const std::size_t tail = text.rfind("Page:");  // the tail, after the header's
  ASSERT_NE(header, std::string::npos) << text;
  EXPECT_NE(text.find("OP/0000042"), std::string::npos);
  EXPECT_NE(text.find("Cyclor Trading Ltd"), std::string::npos);
  ASSERT_NE(ship, std::string::npos) << text;
  ASSERT_NE(comment, std::string::npos) << text;
  ASSERT_NE(tail, std::string::npos) << text;
  EXPECT_LT(header, ship);
  EXPECT_LT(ship, comment);
  EXPECT_LT(comment, tail);
}

}  // namespace
