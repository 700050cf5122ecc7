// The MRP orders raised report: a works order listed by its creation in an
// unattended run, a requisition and the closing count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/spool.h"
#include "platform/core/storage/dbi.h"
#include "src/mrp/orders_raised/orders_raised.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/run_company.h"

namespace {

// Opens the report spool, raises orders while it is open, closes it and reads the spool file back
// as text. The works order has no print call of its own here: its line is expected to come out of
// mr_works_order_create, which is not handed the spool, while the requisition goes through a
// direct mr_order_print. The file is read after the close, when the closing count is in it.
constexpr const char* kOrdersRaisedCompany = R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "NO"
system BMLEVELS "5"
table bmwoh.m
table bmwod.m
table bmmat.m
table bmassh.m
table bmassd.m
)";

// A file that cannot be opened gives an empty string, so the searches for expected text then fail.
std::string orders_raised_spool(int number) {
  std::ifstream file(spool_path(number));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(OrdersRaised, ListsEachOrderAndCounts) {
  const fixture::RunCompany company(kOrdersRaisedCompany, "orders_raised");
  FILE* spool = nullptr;
  const int number = mr_order_print_open(&spool, "mr_mrp_orders");
  ASSERT_GE(number, 0);

  bmwoh_rec templ;
  bmwoh_init(&templ);
  // The fields are set after bmwoh_init, which would otherwise overwrite them. Warehouse and
  // product go in as one text, 01ASSY, which the report shows apart as 01 ASSY.
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01ASSY", 6);
  std::memcpy(reinterpret_cast<char*>(&templ) + 240, "31/01/25", 8);
  templ.quantity_required = 5;
  // The digit sets the decimals printed: the quantity 5 is looked for below as 5.0.
  reinterpret_cast<char*>(&templ)[422] = '1';
  bmwoh_xstruct extension{};
  char order[11] = {};
  int lines = 0;
  char bom_kind = 0;
  ASSERT_GE(dbi_beginx(), 0);
  // BMLASTWNO holds 000041, so the order made here is expected as 000042.
  ASSERT_EQ(mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", order, 0, 0, 0, &bom_kind, "",
                                  "", 0, "", ""),
            0);
  ASSERT_GE(dbi_commitx(), 0);

  char requisition[400] = {};
  std::memcpy(requisition, "RQ0001", 6);
  std::memcpy(requisition + 17, "01", 2);
  std::memcpy(requisition + 20, "BOLT", 4);
  const double quantity = 12.5;
  // Offset 237 is not aligned for a double, so its bytes are copied instead of being assigned
  // through a cast pointer.
  std::memcpy(requisition + 237, &quantity, sizeof quantity);
  requisition[159] = '2';
  const std::int32_t no_day = 0;
  std::memcpy(requisition + 253, &no_day, sizeof no_day);
  EXPECT_EQ(mr_order_print('Q', nullptr, nullptr, "mr_mrp_orders", "XRAY", requisition), 0);
  EXPECT_EQ(mr_order_print_close(&spool, number, "mr_mrp_orders"), 0);

  const std::string text = orders_raised_spool(number);
  EXPECT_NE(text.find("MRP orders raised"), std::string::npos) << text;
  EXPECT_NE(text.find("Works order     000042     01 ASSY"), std::string::npos) << text;
  EXPECT_NE(text.find("5.0 "), std::string::npos) << "one decimal";
  EXPECT_NE(text.find("31/01/25"), std::string::npos);
  EXPECT_NE(text.find("Requisition     RQ0001     01 BOLT"), std::string::npos) << text;
  EXPECT_NE(text.find("12.50"), std::string::npos);
  // XRAY was passed with the requisition and must not reach its line.
  EXPECT_EQ(text.find("XRAY"), std::string::npos);
  EXPECT_NE(text.find("Orders raised 2"), std::string::npos) << text;
}

TEST(OrdersRaised, EmptyReportCountsNone) {
  const fixture::RunCompany company(kOrdersRaisedCompany, "orders_raised_empty");
  FILE* spool = nullptr;
  const int number = mr_order_print_open(&spool, "mr_mrp_orders");
  ASSERT_GE(number, 0);
  EXPECT_EQ(mr_order_print_close(&spool, number, "mr_mrp_orders"), 0);
  EXPECT_NE(orders_raised_spool(number).find("Orders raised 0"), std::string::npos);
  // The statement runs in a child process, so ending the run there leaves this test going.
  EXPECT_DEATH(mr_order_print('Z', nullptr, nullptr, "mr_mrp_orders", "N", nullptr), "Unknown kind of order");
}

}  // namespace
