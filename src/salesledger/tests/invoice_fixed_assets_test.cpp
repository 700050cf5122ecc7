// The fixed-asset integration of the invoice posting: a batch whose
// templates pass is posted with its assets, the additions list following
// the commit; a template that fails its check refuses the whole batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/salesledger/invoice_posting/invoice_post.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tests/invoice_posting_keys.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The argument becomes fat_approved of template T00001, so this one character decides whether the
// check passes; the rest of the company is the same for both tests. The slinvfa row ties the
// invoice line to the template, and its base_key must repeat the slinv key with its padding: 6
// characters of batch, 8 of customer, 10 of invoice and 6 of row number.
std::string fa_posting_company(const char* approval) {
  return std::string(R"(
)" + std::string(invoice_posting_fixture::posting_keys) + R"(system FA_INSTAL "YES"
system FAFILESDD "fa/"
system FAISLINV "YES"
system FAIGLENT "NO"
system FALASTNO "0000000041                    "
system FAPERIOD "03/25"
table cevat.m
table cevatreg.m
table slinvh.m
table slcust.m
row
  customer "C1"
table slitem.m
table slinv.m
row
  batch "SI0005"
  customer "C1"
  invoice "INV5"
  row_number "/001"
  foreign_amount 500.0
  amount 500.0
  1080 "N"
  142 "10-4000-20"
  1145 "G"
  902 500.0
  982 500.0
table slinvfa.m
row
  base_key "SI0005C1      INV5      /001  "
  det_fa_tempno "T00001    "
table fatemp.m
row
  template_no "T00001  "
  template_status "0"
  description "Lathe"
  cap 500.0
table fatempa.m
row
  base_key "T00001    "
  fat_module "sl"
  fat_approved ")") + approval + R"("
  fat_template_type "N"
table famastc.m
table famast.m
table fadep.m
)";
}

// Returns the posting flag, which the company script sets to "N" before the run. It is taken as
// exactly one character, with no terminator relied on, and "missing" keeps a lost row apart from
// an unposted one.
std::string fa_posted_flag(const fixture::RunCompany& company) {
  slinv_rec row{};
  if (!fixture::read_row(company.file("sl/slinv.m"), "SI0005C1      INV5      /001  ", &row, sizeof row))
    return "missing";
  return std::string(row.flag_1080, 1);
}

}  // namespace

TEST(InvoicePostingFixedAssets, ApprovedTemplateBecomesAnAssetOfThePostedInvoice) {
  fixture::RunCompany company(fa_posting_company("A"), "inv-post-fa", {"DA0476"});
  EXPECT_EQ(sl_invoice_post_run("SI0005", "", 0, "op", 1), 1);
  EXPECT_EQ(fa_posted_flag(company), "Y");
  famast_rec asset{};
  // FALASTNO starts at 41, so the new asset takes 0000000042, and the additions list must carry
  // the same number.
  ASSERT_TRUE(fixture::read_row(company.file("fa/famast.m"), AssetLinkKey("0000000042"), &asset, sizeof asset));
  EXPECT_EQ(double{asset.cap}, 500.0);
  EXPECT_EQ(fixture::read_file(company.file("fa/faauda.m")), "0000000042    \n");
}

TEST(InvoicePostingFixedAssets, TemplateNotApprovedRefusesTheBatch) {
  fixture::RunCompany company(fa_posting_company("N"), "inv-post-fa-refused", {"DA0476"},
                              "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(sl_invoice_post_run("SI0005", "", 0, "op", 1), -1);
  EXPECT_EQ(fa_posted_flag(company), "N");
  // The company script does not create faauda.m, so its absence shows that the refused run wrote
  // no additions.
  EXPECT_FALSE(fixture::table_exists(company.file("fa/faauda.m")));
  EXPECT_NE(company.capture().find("not approved"), std::string::npos) << company.capture();
}
