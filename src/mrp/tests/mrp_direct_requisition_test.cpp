// The direct raise of one planned purchase as a line on the requisition it
// names, from the stock roll: a requisition another user holds is waited
// for within the bound and then refused, nothing kept, and the operator is
// told only once the raise's transaction has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Requisitions on at authority level 5; a planned purchase of 01P2 for the
// existing requisition R7.
constexpr const char* kDirectRequisitionCompany = R"(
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
system POLASTREQ "000000"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
table stock.m
row
  warehouse "01"
  product "P2"
  unit "EACH"
table stunitd.m
table stunitc.m
table poreq.m
row
  requisition_number "R7"
  status "3"
  supplier "S1"
table poreqd.m
table ponlcode.m
table mrmrpr.m
row
  record_key "P01P2                        000002"
  36 "S1"
  44 "R7"
  action "N"
  day 46090
  150 7.0
  158 1.0
)";

int direct_requisition_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  return handle;
}

TEST(MrpDirectRequisition, AHeldRequisitionIsRefusedAfterTheWaitWithoutAQuestion) {
  // Requisitions, no due-date rejection, no cut-off, today, then the
  // schedule form accepted as it stands; Enter for the refusal.
  const fixture::RunCompany company(std::string(purchase_currencies) + kDirectRequisitionCompany, "direct_pq_held", {},
                                    "R\nn\n<ENTER>\n<ENTER>\n<F9>\n<F9>\n<ENTER>\n<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.3", 1);
  const int handle = direct_requisition_open(mrmrpr_file);
  char key[121] = "P01P2                        000002";
  mr_planned_record record;
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &record, sizeof record), 0);
  char out[12] = "x";
  int result = -1;
  fixture::while_row_held_elsewhere(company.file("po/poreq.m"), "R7        ",
                                    [&] { result = mr_mrp_orders("C", &record, handle, out); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(dbi_failedx(), nullptr) << "no transaction is left open";
  char again[121] = "P01P2                        000002";
  EXPECT_GE(ARead(handle, readmode::exact, again, 1, lockflag::none, &record, sizeof record), 0)
      << "the planned record stays";
  dbi_close(handle, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Requisition R7 is in use by another user"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Try again"), std::string::npos) << "nobody is asked inside the transaction: " << capture;
}

}  // namespace
