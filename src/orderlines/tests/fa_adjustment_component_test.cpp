// An adjustment template's installed component: a terminated one takes
// today as its refurbished date, any other stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/fa_templates/fa_adjustment_component.h"
#include "tools/run_company.h"

// Runs fa_adjustment_component against a fresh company for each status, T and then A, and reads
// the installed component back from its table. The rows form a chain: template T00001 names asset
// 0000000007, whose own row names system S1 and component 00001. The two companies differ in that
// status alone, so it decides both the return value and the stored date.
TEST(FaAdjustmentComponent, ATerminatedComponentIsRefurbishedToday) {
  for (const char* status : {"T", "A"}) {
    SCOPED_TRACE(status);
    fixture::RunCompany company(std::string(R"(
system FAFILESDD "fa/"
system RBFILESDD "rb/"
table fatemp.m
row
  template_no "T00001"
  asset_no "0000000007    "
table famastc.m
row
  base_key "0000000007"
  system_number "S1"
  component_number "00001"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  component_status ")") + status + "\"\n",
                                "fa_adjust_" + std::string(status));
    const bool terminated = status[0] == 'T';
    EXPECT_EQ(fa_adjustment_component("T00001"), terminated ? -1 : 0);
    // System number and component number are each padded to ten characters: S1 with eight blanks,
    // 00001 with five.
    char key[121] = "S1        00001     ";
    rbincom_rec row{};
    ASSERT_TRUE(FileRead(rbincom_file, 1, "D", 1, key, 0, &row, 0));
    // The row starts without a refurbished date, so 0 shows that nothing was stored for status A.
    EXPECT_EQ(int{row.refurbished_date}, terminated ? static_cast<int>(datchk(Getsysdate())) : 0);
  }
}
