// The fixed-asset integration at invoice posting: assets created from
// templates (main assets, components, reserved numbers, converted amounts),
// disposals and adjustments, the checks before posting, and a sales-ledger
// invoice carried out with its report, history, additions list and nominal
// transfer file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_history_rows.h"
#include "src/assets/integration/fa_asset_change.h"
#include "src/assets/integration/fa_asset_create.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_integration_trace.h"
#include "src/assets/integration/fa_invoice_post.h"
#include "src/assets/integration/fa_template_checks.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* fa_settings_keys = R"(
system FAFILESDD "fa/"
system FAISLINV "YES"
system FAIGLENT "YES"
system FAHISTORY "YES"
system FALASTNO "0000000041                    "
system FAPERIOD "03/26"
system FAVALDEC "2"
system FASTATUS "READY"
system LOCALDEC "2"
system NL_INSTAL "NO"
)";

// Sales invoice INV0000001 names T00001 on its first line and T00002 on its
// fourth, both approved additions; the lines are coded 9999, which the
// category's additions code 1000 does not fit.
constexpr const char* sl_invoice_tables = R"(
table slinv.m
row
batch "B00001"
customer "CUST1   "
invoice "INV0000001"
row_number "000001"
142 "9999"
196 "9999"
902 500.0
926 250.0
1080 "N"
table slinvfa.m
row
base_key "B00001CUST1   INV0000001000001"
det_fa_tempno "T00001                        T00002    "
table fatemp.m
row
template_no "T00001  "
template_status "0"
nlcat "C1"
description "Lathe"
cap 500.0
row
template_no "T00002  "
template_status "0"
nlcat "C1"
description "Drill"
cap 250.0
table fatempa.m
row
base_key "T00001    "
fat_module "sl"
fat_approved "A"
fat_template_type "N"
row
base_key "T00002    "
fat_module "sl"
fat_approved "A"
fat_template_type "N"
table famastc.m
table famast.m
table fahist.m
table faaudc.m
table fadep.m
table fanlcat.m
row
code "C1"
additions_code "1000"
)";

struct FaCompany {
  FaCompany(const std::string& extra, const std::string& tag, const std::string& keys = "")
      : company(std::string(fa_settings_keys) + extra, tag, {"DA0476"}, keys) {
    load_fa_settings(&context);
  }
  famast_rec asset(const char* number) const {
    famast_rec row{};
    found = fixture::read_row(company.file("fa/famast.m"), AssetLinkKey(number), &row, sizeof row);
    return row;
  }
  fatemp_rec template_row(const char* number) const {
    fatemp_rec row{};
    char key[16];
    std::snprintf(key, sizeof key, "%-10.10s", number);
    EXPECT_TRUE(fixture::read_row(company.file("fa/fatemp.m"), key, &row, sizeof row));
    return row;
  }
  std::vector<fahist_rec> history() const { return fixture::rows_of<fahist_rec>(company.file("fa/fahist.m")); }
  std::vector<faaudc_rec> audit() const { return fixture::rows_of<faaudc_rec>(company.file("fa/faaudc.m")); }
  fixture::RunCompany company;
  fa_context context;
  mutable bool found = false;
};

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(FaIntegration, SalesInvoiceCreatesItsAssetsAndTransfersTheirLines) {
  FaCompany fa(sl_invoice_tables, "fa_sl_post");
  ASSERT_EQ(fa_integration_active(fa.context, "sl"), 1);
  const int invoices = FileHandle(slinv_file, 1);
  ASSERT_EQ(fa_sl_batch_check(invoices, "B00001", 0, fa.context), 1);
  ASSERT_EQ(fa_sl_batch_has_assets(invoices, "B00001", 0), 1);
  int templates = -1;
  open_fa_template(&templates, 0, fa.context.fa_dir, 0);
  slinv_rec invoice{};
  std::memcpy(invoice.batch, "B00001CUST1   INV0000001000001", 30);
  FILE* report = std::fopen("report.txt", "w");
  FILE* log = std::fopen("log.txt", "w");
  setenv("DEBUG", "YES", 1);  // the nominal posting keeps the file it was given
  EXPECT_EQ(fa_sl_invoice_post(log, templates, report, invoice, fa.context, {}), 2);
  unsetenv("DEBUG");
  std::fclose(report);
  std::fclose(log);
  fa_close_template(&templates);

  EXPECT_EQ(double{fa.asset("0000000042").cap}, 500.0);
  EXPECT_TRUE(fa.found);
  EXPECT_EQ(double{fa.asset("0000000043").wdv}, 250.0);
  EXPECT_EQ(int{fa.asset("0000000042").next_component}, 1);
  EXPECT_EQ(file_text(fa.company.file("fa/faauda.m")), "0000000042    \n0000000043    \n");
  EXPECT_EQ(std::string(fa.template_row("T00001").template_status), "1");
  EXPECT_EQ(std::string(fa.template_row("T00002").asset_no, 14), "0000000043    ");
  const auto history = fa.history();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_STREQ(history[0].kind, "a");
  EXPECT_EQ(std::string(history[0].text), "FAI - Lathe               ");
  const std::string report_text = file_text(fa.company.file("report.txt"));
  EXPECT_NE(report_text.find("Asset 0000000042 Lathe created"), std::string::npos) << report_text;
  EXPECT_NE(report_text.find("Transferred to 1000"), std::string::npos);

  std::vector<std::string> posting_files;
  for (const auto& entry : std::filesystem::directory_iterator(fa.company.path()))
    if (entry.path().filename().string().rfind("slfn", 0) == 0) posting_files.push_back(entry.path().string());
  ASSERT_EQ(posting_files.size(), 1u);
  std::ifstream posting(posting_files[0]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(posting, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 16), "HEADERB00001    ");
  EXPECT_EQ(lines[1].substr(0, 16), "1000            ");
  EXPECT_EQ(lines[2].substr(0, 16), "9999            ");
  EXPECT_EQ(lines[2].substr(54, 20), "-500.00000          ");
  EXPECT_EQ(lines[4].substr(99, 20), "          -250.00000");
}

TEST(FaIntegration, WithoutTransfersThePostingFileGoes) {
  FaCompany fa(sl_invoice_tables, "fa_sl_no_entries");
  fa.context.gl_entries = 0;
  int templates = -1;
  open_fa_template(&templates, 0, fa.context.fa_dir, 0);
  slinv_rec invoice{};
  std::memcpy(invoice.batch, "B00001CUST1   INV0000001000001", 30);
  FILE* report = std::fopen("report.txt", "w");
  EXPECT_EQ(fa_sl_invoice_post(nullptr, templates, report, invoice, fa.context, {}), 2);
  std::fclose(report);
  fa_close_template(&templates);
  for (const auto& entry : std::filesystem::directory_iterator(fa.company.path()))
    EXPECT_NE(entry.path().filename().string().rfind("slfn", 0), 0u) << entry.path();
}

// A template or category of the invoice that cannot be read (its row
// damaged) is not taken for one not on file, nor for one without codes: the
// driver stops there and answers 0, and the invoice's transaction fails, so
// neither the other template's asset nor the invoice's posting stands
// without it or its transfer.
TEST(FaIntegration, AnUnreadableTemplateOrCategoryFailsTheInvoicesTransaction) {
  const struct {
    const char* table;
    const char* rows;
  } cases[] = {{"fa/fatemp.m", "WHERE k1 = CAST('T00002    ' AS BLOB)"}, {"fa/fanlcat.m", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    FaCompany fa(sl_invoice_tables, std::string("fa_sl_unreadable_") + (c.table + 3));
    int templates = -1;
    open_fa_template(&templates, 0, fa.context.fa_dir, 0);
    ASSERT_EQ(fixture::damage_rows(fa.company.file(c.table), c.rows), 1);
    slinv_rec invoice{};
    std::memcpy(invoice.batch, "B00001CUST1   INV0000001000001", 30);
    FILE* report = std::fopen("report.txt", "w");
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(fa_sl_invoice_post(nullptr, templates, report, invoice, fa.context, {}), 0);
    EXPECT_LT(dbi_commitx(), 0) << "the invoice's transaction is failed";
    fa_pending_drop();
    std::fclose(report);
    fa_close_template(&templates);
    fa.asset("0000000042");
    EXPECT_FALSE(fa.found);
    EXPECT_FALSE(fixture::table_exists(fa.company.file("fa/faauda.m")));
  }
}

TEST(FaIntegration, PostingFileEntryOfACredit) {
  FILE* file = std::tmpfile();
  fa_invoice_view invoice;
  invoice.invoice_no = "INV0000001";
  invoice.line_amount[2] = 250;
  fa_post_file_lines(file, 2, "1000-200", invoice, "AB", "CD", -1);
  std::rewind(file);
  char line[400] = {};
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  std::fclose(file);
  const std::string text(line);
  EXPECT_EQ(text.size(), 248u);  // 247 and the newline
  EXPECT_EQ(text.substr(54, 20), "-250.00000          ");
  EXPECT_EQ(text.substr(99, 20), "          -250.00000");
  EXPECT_EQ(text.substr(119, 20), std::string(13, ' ') + "0.00000");
  EXPECT_EQ(text.substr(92, 7), "NPIABCD");
}

namespace {

constexpr const char* creation_tables = R"(
table fatemp.m
row
template_no "T00010  "
template_status "0"
asset_no "0000000123    "
link_state 1
description "Add-on"
cap 100.0
row
template_no "T00011  "
template_status "0"
asset_no "0000000050    "
description "Reserved"
cap 500.0
row
template_no "T00012  "
template_status "0"
asset_no "0000000123    "
description "Exists"
table fatempa.m
row
base_key "T00010    "
fat_template_type "N"
row
base_key "T00011    "
fat_template_type "N"
row
base_key "T00012    "
fat_template_type "N"
table famastc.m
table famast.m
row
asset_number "0000000123    "
next_component 3
table fahist.m
table fadep.m
)";

}  // namespace

TEST(FaAssetCreation, ComponentsReservedNumbersAndConvertedAmounts) {
  FaCompany fa(creation_tables, "fa_create", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(fa_asset_create("T00010", "ref", 0, fa.context, nullptr), 1);
  EXPECT_EQ(int{fa.asset("00000001230003").next_component}, 0);
  EXPECT_TRUE(fa.found);
  EXPECT_EQ(int{fa.asset("0000000123").next_component}, 4);
  EXPECT_EQ(double{fa.asset("00000001230003").cap}, 100.0);  // rate 0: as the template has it

  EXPECT_EQ(fa_asset_create("T00011", "ref", 1.25, fa.context, nullptr), 1);
  EXPECT_EQ(double{fa.asset("0000000050").cap}, 400.0);
  EXPECT_EQ(double{fa.asset("0000000050").wdv}, 400.0);
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")).substr(0, 10), "0000000041");

  // A main asset whose reserved number is an asset already is refused.
  EXPECT_EQ(fa_asset_create("T00012", "ref", 0, fa.context, nullptr), 0);
  EXPECT_EQ(std::string(fa.template_row("T00012").template_status), "0");
  EXPECT_NE(fa.company.capture().find("exists already"), std::string::npos) << fa.company.capture();
  EXPECT_EQ(fa.history().size(), 2u);
}

namespace {

// Asset 0000000070 stands at cost 1000, written down to 1200 (revalued);
// 0000000071 is disposed of.
constexpr const char* change_tables = R"(
system CCA_INSTAL "NO"
table fatemp.m
row
template_no "T00020  "
template_status "0"
asset_no "0000000070    "
description "Press"
nlcat "C1"
code "SLL"
cap 1000.0
wdv 900.0
rval 0.0
row
template_no "T00021  "
template_status "0"
asset_no "0000000070    "
description "Press"
nlcat "C1"
code "SLL"
cap 1000.0
wdv 1200.0
row
template_no "T00022  "
template_status "0"
asset_no "0000000071    "
table fatempa.m
row
base_key "T00020    "
fat_template_type "A"
row
base_key "T00021    "
fat_template_type "A"
row
base_key "T00022    "
fat_template_type "D"
fat_disp_date "01/03/26"
fat_proceeds 75.0
table famastc.m
table famast.m
row
asset_number "0000000070    "
description "Press"
nlcat "C1"
code "SLL"
cap 1000.0
wdv 1200.0
row
asset_number "0000000071    "
disposal_date "01/02/26"
table fahist.m
table faaudc.m
table facca.m
)";

}  // namespace

TEST(FaAssetChange, AdjustmentsRecordWhatChangedAndDisposalsOfDisposedAssetsAreRefused) {
  FaCompany fa(change_tables, "fa_change", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  char row[40] = {};
  std::memcpy(row + 14, "INV0000009", 10);
  // Equal values: nothing recorded, the template used all the same.
  EXPECT_EQ(fa_asset_adjust("T00021", row, fa.context, "sl", nullptr), 1);
  EXPECT_TRUE(fa.history().empty());
  EXPECT_TRUE(fa.audit().empty());
  EXPECT_EQ(std::string(fa.template_row("T00021").template_status), "1");
  // 1200 written down to 900: the totals fall by 300.
  EXPECT_EQ(fa_asset_adjust("T00020", row, fa.context, "sl", nullptr), 1);
  const famast_rec adjusted = fa.asset("0000000070");
  EXPECT_EQ(double{adjusted.wdv}, 900.0);
  for (int i = 0; i < 3; ++i) {
    double total;
    std::memcpy(&total, reinterpret_cast<const char*>(&adjusted) + offsetof(famast_rec, value_totals) + 8 * i,
                sizeof total);
    EXPECT_EQ(total, -300.0);
  }
  const auto history = fa.history();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(std::string(history[0].text), "Written-down value -300.00");
  EXPECT_EQ(double{history[0].amount}, -300.0);
  const auto audit = fa.audit();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_STREQ(audit[0].change_code, "1");
  EXPECT_EQ(std::string(audit[0].old_value), "     1200.00");
  EXPECT_EQ(std::string(audit[0].new_value), "      900.00");
  // The disposed asset: refused, nothing changed.
  EXPECT_EQ(fa_asset_dispose("T00022", row, fa.context, "sl", nullptr), 0);
  EXPECT_EQ(std::string(fa.template_row("T00022").template_status), "0");
  EXPECT_NE(fa.company.capture().find("is disposed of"), std::string::npos) << fa.company.capture();
}

TEST(FaAssetCreation, InsideThePostingsTransactionTheAssetFallsWithIt) {
  FaCompany fa(creation_tables, "fa_create_rollback", "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(fa_asset_create("T00011", "ref", 0, fa.context, nullptr), 1);
  dbi_abortx();
  fa_pending_drop();
  fa.asset("0000000050");
  EXPECT_FALSE(fa.found);
  EXPECT_EQ(std::string(fa.template_row("T00011").template_status), "0");
  EXPECT_FALSE(fixture::table_exists(fa.company.file("fa/faauda.m")));
  // Committed, the additions list follows.
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(fa_asset_create("T00011", "ref", 0, fa.context, nullptr), 1);
  ASSERT_EQ(dbi_commitx(), 0);
  fa_pending_done();
  EXPECT_EQ(file_text(fa.company.file("fa/faauda.m")), "0000000050    \n");
}

// Inside the caller's transaction nothing waits for the operator: what the
// creation has to tell is told once the caller has ended the transaction
// and handed on what the integration kept.
TEST(FaAssetCreation, InsideTheCallersTransactionTheMessageFollowsItsEnd) {
  FaCompany fa(creation_tables, "fa_create_told_after", "<ENTER>\n");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(fa_asset_create("T00012", "ref", 0, fa.context, nullptr), 0);
  EXPECT_EQ(fa.company.capture().find("exists already"), std::string::npos)
      << "nothing asked inside the transaction\n" << fa.company.capture();
  dbi_abortx();
  fa_pending_drop();
  EXPECT_NE(fa.company.capture().find("exists already"), std::string::npos) << fa.company.capture();
}

// A template another user holds is waited for inside the caller's
// transaction a bounded while, asking nothing even at a terminal; the
// creation then fails the transaction, and the operator is told of the
// template once it is over.
TEST(FaAssetCreation, AHeldTemplateInsideATransactionIsWaitedForAskingNothing) {
  FaCompany fa(creation_tables, "fa_create_template_held", "<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int created = 1;
  std::string capture_inside;
  int committed = 0;
  fixture::while_row_held_elsewhere(fa.company.file("fa/fatemp.m"), "T00011    ", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    created = fa_asset_create("T00011", "ref", 0, fa.context, nullptr);
    capture_inside = fa.company.capture();
    committed = dbi_commitx();
    fa_pending_drop();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(created, 0);
  EXPECT_LT(committed, 0) << "the transaction given up is rolled back";
  EXPECT_EQ(capture_inside.find("in use by another user"), std::string::npos) << capture_inside;
  EXPECT_NE(fa.company.capture().find("Template T00011"), std::string::npos) << fa.company.capture();
  fa.asset("0000000050");
  EXPECT_FALSE(fa.found);
}

// An asset master that cannot be read (its file damaged) is not taken for
// one without the template's asset number, nor without a free number: the
// creation fails, said as such, and the template stays pending.
TEST(FaAssetCreation, AnUnreadableAssetMasterCreatesNothing) {
  for (const char* template_no : {"T00011", "T00013"}) {
    SCOPED_TRACE(template_no);
    std::string tables = creation_tables;
    tables.replace(tables.find("table fatempa.m"), 0,
                   "row\ntemplate_no \"T00013  \"\ntemplate_status \"0\"\ndescription \"Numbered\"\ncap 50.0\n");
    FaCompany fa(tables,
                 std::string("fa_create_unreadable_") + template_no, "<ENTER>\n<ENTER>\n");
    ASSERT_TRUE(fixture::damage_table(fa.company.file("fa/famast.m")));
    EXPECT_EQ(fa_asset_create(template_no, "ref", 0, fa.context, nullptr), 0);
    EXPECT_NE(fa.company.capture().find(" could not be read"), std::string::npos) << fa.company.capture();
    EXPECT_EQ(std::string(fa.template_row(template_no).template_status), "0");
  }
}

// A component's parent that cannot be read (the asset master damaged) is
// not taken for a parent not on file: the creation fails, said as such, and
// the template stays pending.
TEST(FaAssetCreation, AnUnreadableParentIsNotTakenForOneNotOnFile) {
  FaCompany fa(creation_tables, "fa_create_unreadable_parent", "<ENTER>\n<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(fa.company.file("fa/famast.m")));
  EXPECT_EQ(fa_asset_create("T00010", "ref", 0, fa.context, nullptr), 0);
  EXPECT_NE(fa.company.capture().find("Asset 0000000123 could not be read"), std::string::npos)
      << fa.company.capture();
  EXPECT_EQ(fa.company.capture().find("not on file"), std::string::npos) << fa.company.capture();
  EXPECT_EQ(std::string(fa.template_row("T00010").template_status), "0");
}

// The order of a template with the extension that cannot be read (its rows
// gone from under the open table) is not taken for one not on file: no asset
// is made without its despatch date and customer, and the template stays
// pending.
TEST(FaAssetCreation, AnUnreadableOrderIsNotTakenForOneNotOnFile) {
  FaCompany fa(std::string(creation_tables) + "table ophead.m\n", "fa_create_unreadable_order", "<ENTER>\n");
  char key[121] = "          ";
  ophead_rec order{};
  ASSERT_FALSE(FileRead(ophead_file, 1, "D", 1, key, 0, &order, 0));  // the table open, its rows then gone
  EXPECT_TRUE(fixture::damage_table(fa.company.file("op/ophead.m")));
  EXPECT_EQ(fa_asset_create("T00011", "ref", 0, fa.context, nullptr), 0);
  EXPECT_NE(fa.company.capture().find("The order of template T00011   could not be read"), std::string::npos)
      << fa.company.capture();
  fa.asset("0000000050");
  EXPECT_FALSE(fa.found);
  EXPECT_EQ(std::string(fa.template_row("T00011").template_status), "0");
}

// A failure takes two report lines, a creation one; without the template
// extension a disposal or adjustment leaves no lines in the system log.
TEST(FaIntegration, FailuresTakeTwoReportLinesAndOnlyAdditionsAreLoggedWithoutTheExtension) {
  {
    FaCompany fa(sl_invoice_tables, "fa_report_lines");
    int templates = -1;
    open_fa_template(&templates, 0, fa.context.fa_dir, 0);
    FILE* report = std::fopen("report.txt", "w");
    {
      ScopedApp app("fa", "fa_integration");
      ASSERT_EQ(useprint("fai_creation", report), 0);
    }
    EXPECT_EQ(fa_report_line(fa_report::created, "T00001", templates, "INV0000001", ""), 1);
    EXPECT_EQ(fa_report_line(fa_report::creation_failed, "T00001", templates, "INV0000001", ""), 1);
    endprint("fai_creation");
    std::fclose(report);
    fa_close_template(&templates);
    std::vector<std::string> lines;
    std::ifstream in(fa.company.file("report.txt"));
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << file_text(fa.company.file("report.txt"));
    EXPECT_NE(lines[0].find("created from invoice INV0000001"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Template T00001: no asset was created"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("See the messages of the posting"), std::string::npos) << lines[2];
  }
  fixture::RunCompany company("system FAFILESDD \"fa/\"\n", "fa_log_without_extension");
  FILE* log = std::fopen("log.txt", "w");
  const fa_change_block change{"Capital", "100", "200"};
  for (const char action : {'d', 'a', 'n'})
    fa_log_entry(log, "0000000042", "T00001", "INV0000001", action, "sl", &change);
  std::fclose(log);
  const std::string text = file_text(company.file("log.txt"));
  EXPECT_EQ(text.find("disposed of"), std::string::npos) << text;
  EXPECT_EQ(text.find("adjusted"), std::string::npos) << text;
  EXPECT_EQ(text.find("changed from"), std::string::npos) << text;
  EXPECT_NE(text.find("Asset 0000000042 created from template T00001"), std::string::npos) << text;
  EXPECT_NE(text.find("Invoice INV0000001"), std::string::npos) << text;
}

// A template that cannot be read (its table's rows gone from under an open
// handle) is not taken for one not on file, nor passed: the check refuses it,
// said as such.
TEST(FaTemplateChecks, AnUnreadableTemplateIsRefusedAsUnreadable) {
  FaCompany fa(sl_invoice_tables, "fa_check_unreadable_template", "<ENTER>\n<ENTER>\n<ENTER>\n");
  int templates = -1, master = -1;
  ASSERT_GE(open_fa_template(&templates, 0, fa.context.fa_dir, 0), 0);
  ASSERT_GE(open_fa_master(&master, 0, fa.context.fa_dir, 0), 0);
  EXPECT_TRUE(fixture::damage_table(fa.company.file("fa/fatemp.m")));
  slinv_rec invoice{};
  std::memcpy(invoice.batch, "B00001CUST1   INV0000001000001", 30);
  fatemp_rec buffer{};
  EXPECT_EQ(fa_sl_template_check(templates, master, invoice, &buffer, "T00001"), 0);
  plinv_rec purchase{};
  std::memcpy(purchase.batch, "B00001SUPP1   PIN0000001000001", 30);
  EXPECT_EQ(fa_pl_template_check(templates, master, purchase, &buffer, "T00001"), 0);
  fa_close_template(&templates);
  dbi_close(master, 0);
  const std::string capture = fa.company.capture();
  EXPECT_NE(capture.find("INV0000001: template T00001   could not be read"), std::string::npos) << capture;
  EXPECT_NE(capture.find("PIN0000001: template T00001   could not be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("not on file"), std::string::npos) << capture;
}

// The approval is kept in the templates' extension: a company without its
// table passes its templates, one whose extension table cannot be opened
// refuses them.
TEST(FaTemplateChecks, TheExtensionMissingPassesItUnreadableRefuses) {
  std::string unapproved = sl_invoice_tables;
  unapproved.replace(unapproved.find("fat_approved \"A\""), 16, "fat_approved \"N\"");
  const struct {
    const char* name;
    std::vector<std::string> features;
    const char* extension;  // "gone", "damaged" or as given
    int result;
    const char* message;
  } cases[] = {
      {"not_on_file", {"DA0476"}, "gone", 1, nullptr},
      {"damaged", {"DA0476"}, "damaged", 0, "INV0000001: template T00001   could not be read"},
      {"kept", {"DA0476"}, "", 0, "INV0000001: template T00001   is not approved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(fa_settings_keys) + unapproved, std::string("fa_check_ext_") + c.name,
                                c.features, "<ENTER>\n<ENTER>\n<ENTER>\n");
    fa_context context;
    load_fa_settings(&context);
    const std::string path = company.file("fa/fatempa.m");
    if (std::string(c.extension) == "gone") {
      ASSERT_TRUE(fixture::remove_table(path));
    }
    if (std::string(c.extension) == "damaged") {
      EXPECT_TRUE(fixture::damage_table(path));
    }
    EXPECT_EQ(fa_sl_batch_check(FileHandle(slinv_file, 1), "B00001", 0, context), c.result) << company.capture();
    if (c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
    }
  }
}

// Posting one purchase invoice checks, from its key on, every invoice of its
// batch selected for that posting; the invoices not selected are passed over.
TEST(FaTemplateChecks, EveryPurchaseInvoiceSelectedInTheBatchIsChecked) {
  const std::string tables = R"(
system PLFILESDD "pl/"
table plinv.m
row
batch "B00001"
supplier "SUPP1   "
invoice "PIN0000001"
row_number "000001"
1080 "N"
1255 "y"
1256 "2"
row
batch "B00001"
supplier "SUPP1   "
invoice "PIN0000002"
row_number "000001"
1080 "N"
1255 "SELECTED"
1256 "3"
row
batch "B00002"
supplier "SUPP1   "
invoice "PIN0000003"
row_number "000001"
1080 "N"
1255 "y"
1256 "2"
table plpifax.m
row
base_key "B00001SUPP1   PIN0000001000001"
det_fa_flag "c "
det_fa_tempno "T00001    "
row
base_key "B00001SUPP1   PIN0000002000001"
det_fa_flag "c "
det_fa_tempno "T00009    "
row
base_key "B00002SUPP1   PIN0000003000001"
det_fa_flag "c "
det_fa_tempno "T00009    "
table fatemp.m
row
template_no "T00001  "
template_status "0"
table fatempa.m
table famast.m
)";
  const struct {
    const char* name;
    char second_selected;  // byte 1255 of PIN0000002
    int result;
  } cases[] = {{"second_selected", 'y', 0}, {"second_not_selected", 'n', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = tables;
    text.replace(text.find("\"SELECTED\""), 10, std::string("\"") + c.second_selected + "\"");
    fixture::RunCompany company(std::string(fa_settings_keys) + text, std::string("fa_check_pl_") + c.name,
                                {"DA0237"}, "<ENTER>\n<ENTER>\n");
    fa_context context;
    load_fa_settings(&context);
    EXPECT_EQ(fa_pl_batch_check(FileHandle(plinv_file, 1), 0, "B00001SUPP1   PIN0000001", "B00001", 1, context),
              c.result)
        << company.capture();
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("PIN0000002") != std::string::npos, c.result == 0) << capture;
    EXPECT_EQ(capture.find("PIN0000003"), std::string::npos) << capture;
  }
}

// Each line of an order has its own templates checked, wherever the links
// of other lines and orders lie: ORD2's second line names T00009, which is
// not on file, behind ORD1's link and its own first line's; ORD1 passes.
TEST(FaTemplateChecks, EveryLineOfTheOrderHasItsOwnTemplatesChecked) {
  const std::string order_tables = R"(
table opdet.m
row
order_no "ORD1         1"
row
order_no "ORD2         1"
row
order_no "ORD2         2"
table opdetfa.m
row
base_key "ORD1         1"
templates_attached "Y"
row
base_key "ORD2         1"
templates_attached "Y"
row
base_key "ORD2         2"
templates_attached "Y"
table opdettp.m
row
line_key "ORD1         1"
template_no "T00001"
row
line_key "ORD2         1"
template_no "T00002"
row
line_key "ORD2         2"
template_no "T00009"
)";
  FaCompany fa(std::string(sl_invoice_tables) + order_tables, "fa_check_order_lines",
               "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  ophead_rec order{};
  std::snprintf(order.order_no, sizeof order.order_no, "%-10.10s", "ORD2");
  // Asked twice: the links are found again, not read on from the last.
  for (int time = 0; time < 2; ++time) EXPECT_EQ(fa_order_invoice_check(order, fa.context), 0) << time;
  std::snprintf(order.order_no, sizeof order.order_no, "%-10.10s", "ORD1");
  EXPECT_EQ(fa_order_invoice_check(order, fa.context), -1);
  const std::string capture = fa.company.capture();
  EXPECT_NE(capture.find("T00009"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("T00002"), std::string::npos) << capture;
}

// Posting an order line carries out the templates of its own links, however
// many links of other lines come before them: ORD2's line makes the asset
// of T00002.
TEST(FaIntegration, AnOrderLineCarriesOutTheTemplatesOfItsOwnLinks) {
  const std::string order_tables = R"(
table opdet.m
row
order_no "ORD1         1"
row
order_no "ORD2         1"
table opdetfa.m
row
base_key "ORD1         1"
templates_attached "Y"
template_type "N"
row
base_key "ORD2         1"
templates_attached "Y"
template_type "N"
table opdettp.m
row
line_key "ORD1         1"
template_no "T00001"
row
line_key "ORD2         1"
template_no "T00002"
)";
  FaCompany fa(std::string(sl_invoice_tables) + order_tables, "fa_order_line_post");
  int templates = -1;
  open_fa_template(&templates, 0, fa.context.fa_dir, 0);
  FILE* report = std::fopen("report.txt", "w");
  FILE* log = std::fopen("log.txt", "w");
  int headings = 1;
  EXPECT_EQ(fa_order_invoice_post(log, templates, report, "ORD2         1", fa.context, &headings), 1);
  std::fclose(report);
  std::fclose(log);
  fa_close_template(&templates);
  EXPECT_EQ(std::string(fa.template_row("T00002").template_status), "1");
  EXPECT_EQ(std::string(fa.template_row("T00001").template_status), "0");
  EXPECT_EQ(double{fa.asset("0000000042").cap}, 250.0);
}

// With capital allowances installed, an allowance table that cannot be
// opened is no table without the asset's row: the adjustment that writes
// the asset down to nothing is not stored.
TEST(FaAssetChange, AWriteDownToNothingFailsWhenTheAllowancesCannotBeOpened) {
  std::string text = change_tables;
  text.replace(text.find("CCA_INSTAL \"NO\""), 15, "CCA_INSTAL \"YES\"");
  text.replace(text.find("wdv 900.0"), 9, "wdv 0.0");
  FaCompany fa(text, "fa_change_cca_unreadable", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(fa.company.file("fa/facca.m")));
  char row[40] = {};
  std::memcpy(row + 14, "INV0000009", 10);
  EXPECT_EQ(fa_asset_adjust("T00020", row, fa.context, "sl", nullptr), 0) << fa.company.capture();
  EXPECT_EQ(double{fa.asset("0000000070").wdv}, 1200.0);
  EXPECT_EQ(std::string(fa.template_row("T00020").template_status), "0");
}
