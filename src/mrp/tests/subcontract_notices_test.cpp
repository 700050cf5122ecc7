// What a subcontract order run tells the operator of a line (a currency
// without a rate, no order number left) is told once the line's
// transaction is over, never inside it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/subcontract/sc_orders.h"
#include "src/mrp/subcontract/sc_orders_run.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"

namespace {

// Operation 010 of W1 for SUB3, whose supplier S3 buys in CHF, a currency
// without a rate.
constexpr const char* sc_notice_company = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system PLFILESDD "pl/"
system SCFILESDD "sc/"
system WSFILESDD "ws/"
system BMFILESDD "bm/"
system STVALDEC "2"
system POLASTORD "000041"
table plsupp.m
row
  supplier "S3"
  name "Supplier three"
  currency "CHF"
table scsupp.m
row
  supplier_code "SUB3"
  supplier_name "Subcontractor three"
  pl_supplier "S3"
table poserv.m
row
  service "PAINT"
  description "Painting"
  unit "EACH"
table wswop.m
row
  key "W1        010 "
  366 30.0
table pohead.m
table podet.m
table wsscwop.m
row
  op_key "W1        010 "
  subcontractor "SUB3"
  po_action "Y"
  service "PAINT"
  op_date "02/03/26"
  return_date "09/03/26"
  delivery_code "R"
  price_method "F"
  fixed_price 250
)";

TEST(SubcontractNotices, AMissingRateIsNotedForAfterTheLine) {
  fixture::RunCompany company(std::string(purchase_currencies) + sc_notice_company, "sc_notice", {}, "<ENTER>\n");
  setapp("sc", "scord", 10);
  const sc_order_settings settings = sc_order_settings_read(true);
  sc_work_row row;
  row.subcontractor = "SUB3    ";
  row.operation = "W1        010 ";
  row.delivery_code = 'R';
  ASSERT_EQ(sc_po_line_raise(row, nullptr, settings), -1);
  EXPECT_EQ(row.notice, "rate_missing");
  EXPECT_EQ(row.notice_detail, "CHF");
  EXPECT_EQ(row.order_number, "000042    ");
  EXPECT_EQ(company.capture().find("No exchange rate"), std::string::npos)
      << "nothing asked inside the line's transaction\n" << company.capture();
}

// The program tells it once the line stands: the order is on file and the
// operator sees the currency.
TEST(SubcontractNotices, TheProgramTellsItAfterTheLine) {
  fixture::RunCompany company(std::string(purchase_currencies) + sc_notice_company, "sc_notice_program", {},
                              "<ENTER>\n<ENTER>\n<ENTER>\n");
  setapp("sc", "scord", 10);
  openform("details");
  EXPECT_EQ(sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::program), 1);
  closform("details");
  EXPECT_NE(company.capture().find("No exchange rate for currency CHF"), std::string::npos) << company.capture();
  pohead_rec header{};
  char key[121] = "000042    ";
  EXPECT_TRUE(FileRead(pohead_file, 1, "D", 1, key, 0, &header, 0));
}

}  // namespace
