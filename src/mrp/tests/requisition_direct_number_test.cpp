// The direct raise of a planned purchase as a requisition when there is no
// requisition series: the operator's number is asked before the raise's
// transaction begins and the new requisition takes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"

namespace {

// A company with one planned purchase of product P1 from supplier S1. Its key is the one
// direct_number_raise reads, so the two must change together. No requisitions are on file at the
// start, which leaves the operator's Q9 free to take.
constexpr const char* direct_number_company = R"(
system PO_INSTAL "YES"
system POREQS "YES"
system MRREQSTAT "0"
system POJUMPAUTH "5"
system POFILESDD "po/"
system PL_INSTAL "YES"
system PLFILESDD "pl/"
system MRFILESDD "mr/"
system STQTYDEC "2"
system STVALDEC "2"
system LOCALDEC "2"
system POLASTREQ ""
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
table pouser.m
row
  user_id "BUYER1"
table stock.m
row
  warehouse "01"
  product "P1"
  unit "EACH"
table stunitd.m
table stunitc.m
table poreq.m
table poreqd.m
table ponlcode.m
table mrmrpr.m
row
  record_key "P01P1                        000001"
  36 "S1"
  action "N"
  day 46100
  150 5.0
  158 2.0
)";

// Reads the planned record by its exact key and hands it to mr_mrp_orders with the handle it came
// from, which stays open until the raise returns. The checks are EXPECT because gtest's ASSERT
// forms cannot be used in a function that returns a value.
int direct_number_raise(char* out) {
  const std::string path = std::string(FilePrefix(mrmrpr_file)) + FileName(mrmrpr_file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  char key[121] = "P01P1                        000001";
  mr_planned_record record{};
  EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &record, sizeof record), 0);
  const int result = mr_mrp_orders("C", &record, handle, out);
  dbi_close(handle, 0);
  return result;
}

TEST(RequisitionDirectNumber, TheOperatorsNumberAskedBeforeTheRaise) {
  setenv("CYCLOR_USER", "BUYER1", 1);
  // The key presses are scripted here, before the raise, as nobody is there to answer its screens;
  // Q9 is the number typed.
  fixture::RunCompany company(std::string(purchase_currencies) + direct_number_company, "requisition_direct_number", {},
                              "R<F9>\n<F9>\nQ9<F9>\n<ENTER>\n<ENTER>\n");
  char out[12] = {};
  const int result = direct_number_raise(out);
  unsetenv("CYCLOR_USER");
  EXPECT_EQ(result, 2) << company.capture();
  // The answer is the letter Q followed by the number padded to ten characters, eleven in all,
  // which with the terminator fills the twelve bytes of out.
  EXPECT_STREQ(out, "QQ9        ");
  char key[121] = "Q9        ";
  poreq_rec header{};
  EXPECT_TRUE(FileRead(poreq_file, 1, "D", 1, key, 0, &header, 0)) << company.capture();
}

}  // namespace
