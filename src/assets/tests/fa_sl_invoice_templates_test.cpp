// The templates of sales-ledger invoice lines: held once, restored for lines
// flagged 'c', capital values brought into line, deleted with the invoice.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_sl_invoice_templates.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/run_company.h"

namespace {

// Invoice INV0000001 of batch B00001 has two rows: row 1 ('N') names T00001
// (flag "c", amount 120) and T00002 (flag "y"); row 2 (posted, 'P') names
// T00003. Invoice INV0000002 names T00004.
constexpr const char* sl_company = R"(
system FAFILESDD "fa/"
table slinv.m
row
batch "B00001"
customer "CUST1   "
invoice "INV0000001"
row_number "000001"
982 120.0
990 80.0
1080 "N"
row
batch "B00001"
customer "CUST1   "
invoice "INV0000001"
row_number "000002"
1080 "P"
row
batch "B00001"
customer "CUST1   "
invoice "INV0000002"
row_number "000001"
1080 "N"
table slinvfa.m
row
base_key "B00001CUST1   INV0000001000001"
det_fa_flag "c y "
det_fa_tempno "T00001    T00002    "
row
base_key "B00001CUST1   INV0000001000002"
det_fa_tempno "T00003    "
row
base_key "B00001CUST1   INV0000002000001"
det_fa_tempno "T00004    "
table fatemp.m
row
template_no "T00001  "
template_status "0"
cap 100
row
template_no "T00002  "
template_status "0"
cap 80
row
template_no "T00003  "
template_status "0"
row
template_no "T00004  "
template_status "0"
table fatempa.m
)";

constexpr const char* kInvoice = "B00001CUST1   INV0000001";

bool template_read(const char* number, fatemp_rec* row) {
  int handle = -1;
  if (open_fa_template(&handle, 0, "fa/", 1) != 1) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", number);
  const bool found = ARead(handle, 1, key, 1, 0, row, sizeof *row) >= 0;
  fa_close_template(&handle);
  return found;
}

}  // namespace

TEST(FaSlInvoiceTemplates, HeldRestoredAndSynced) {
  fixture::RunCompany company(sl_company, "fa_sl_hold", {"DA0476"});
  const int invoice = FileHandle(slinv_file, 1);
  const int hold = wk_create(sizeof(fa_sl_template_hold_rec), 34, 0);
  ASSERT_GE(hold, 0);
  fa_sl_templates_save("fa/", invoice, hold, kInvoice);
  // the capital values follow the line amounts: T00001 120, T00002 80
  fa_sl_template_values_sync("fa/", invoice, -1, kInvoice);
  fatemp_rec row{};
  ASSERT_TRUE(template_read("T00001", &row));
  EXPECT_DOUBLE_EQ(row.cap, 120);
  // saving again keeps the first copies; restoring puts back only the 'c' line's
  fa_sl_templates_save("fa/", invoice, hold, kInvoice);
  fa_sl_templates_restore("fa/", kInvoice, hold, invoice);
  ASSERT_TRUE(template_read("T00001", &row));
  EXPECT_DOUBLE_EQ(row.cap, 100);
  ASSERT_TRUE(template_read("T00004", &row));  // another invoice's: not held
  wk_remove(hold);
}

TEST(FaSlInvoiceTemplates, DeletedWithTheInvoicesNewRows) {
  const struct {
    const char* name;
    int mode;
    bool t1, t2, t3, t4;  // which templates stay
  } cases[] = {
      {"every_named", 0, false, false, true, true},
      {"flagged_y", 1, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(sl_company, std::string("fa_sl_delete_") + c.name, {"DA0476"});
    slinv_rec row{};
    fa_sl_templates_delete(FileHandle(slinv_file, 1), &row, kInvoice, "fa/", 24, c.mode, -1);
    fatemp_rec temp{};
    EXPECT_EQ(template_read("T00001", &temp), c.t1);
    EXPECT_EQ(template_read("T00002", &temp), c.t2);
    EXPECT_EQ(template_read("T00003", &temp), c.t3);  // its row is not 'N'
    EXPECT_EQ(template_read("T00004", &temp), c.t4);
  }
}
