// The templates of purchase-ledger and sales-ledger invoice lines: held once,
// restored for lines flagged 'c', capital values brought into line, deleted
// with the invoice.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_ledger_invoice_templates.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/plinv_table.h"
#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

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

// The two ledgers' invoice tables, the purchase ledger's made from the sales
// ledger's fixture by its names and offsets.
struct ledger_case {
  const char* name;
  std::vector<std::string> features;
  int file;
  void (*save)(const char*, int, int, const char*);
  void (*restore)(const char*, const char*, int, int);
  void (*sync)(const char*, int, int, const char*);
  void (*erase)(int, const char*, const char*, int, int, int);
  int hold_size;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string ledger_company(const ledger_case& ledger) {
  if (ledger.file == slinv_file) return sl_company;
  std::string text = replaced(sl_company, "table slinv.m", "table plinv.m");
  text = replaced(text, "customer \"", "supplier \"");
  text = replaced(text, "982 120.0", "902 120.0");
  text = replaced(text, "990 80.0", "910 80.0");
  text = replaced(text, "system FAFILESDD \"fa/\"\n", "system FAFILESDD \"fa/\"\nsystem PLFILESDD \"pl/\"\n");
  return replaced(text, "table slinvfa.m", "table plpifax.m");
}

const ledger_case ledgers[] = {
    {"sales", {"DA0476"}, slinv_file, fa_sl_templates_save, fa_sl_templates_restore, fa_sl_template_values_sync,
     fa_sl_templates_delete, static_cast<int>(sizeof(fa_sl_template_hold_rec))},
    {"purchase", {"DA0237"}, plinv_file, fa_pl_templates_save, fa_pl_templates_restore, fa_pl_template_values_sync,
     fa_pl_templates_delete, static_cast<int>(sizeof(fa_template_hold_rec))},
};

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

TEST(FaLedgerInvoiceTemplates, HeldRestoredAndSynced) {
  for (const ledger_case& ledger : ledgers) {
    SCOPED_TRACE(ledger.name);
    fixture::RunCompany company(ledger_company(ledger), std::string("fa_hold_") + ledger.name, ledger.features);
    const int invoice = FileHandle(ledger.file, 1);
    const int hold = wk_create(ledger.hold_size, 34, 0);
    ASSERT_GE(hold, 0);
    ledger.save("fa/", invoice, hold, kInvoice);
    // the capital values follow the line amounts: T00001 120, T00002 80
    ledger.sync("fa/", invoice, -1, kInvoice);
    fatemp_rec row{};
    ASSERT_TRUE(template_read("T00001", &row));
    EXPECT_DOUBLE_EQ(row.cap, 120);
    // saving again keeps the first copies; restoring puts back the 'c' line's
    ledger.save("fa/", invoice, hold, kInvoice);
    ledger.restore("fa/", kInvoice, hold, invoice);
    ASSERT_TRUE(template_read("T00001", &row));
    EXPECT_DOUBLE_EQ(row.cap, 100);
    ASSERT_TRUE(template_read("T00002", &row));  // flagged "y": not restored
    EXPECT_DOUBLE_EQ(row.cap, 80);
    wk_remove(hold);
  }
}

// A template that cannot be written fails the transaction, which would roll
// back what follows: the walk stops there, told once the transaction is over.
TEST(FaLedgerInvoiceTemplates, AFailedTemplateWriteStopsTheWalk) {
  for (const ledger_case& ledger : ledgers) {
    SCOPED_TRACE(ledger.name);
    // Both templates' values differ from their lines' amounts.
    fixture::RunCompany company(replaced(ledger_company(ledger), "cap 80", "cap 70"),
                                std::string("fa_write_fails_") + ledger.name, ledger.features, "<ENTER>\n<ENTER>\n");
    const int invoice = FileHandle(ledger.file, 1);
    ASSERT_GE(invoice, 0);
    ASSERT_TRUE(fixture::refuse_changes(company.file("fa/fatemp.m"), "UPDATE"));
    ASSERT_EQ(dbi_beginx(), 0);
    ledger.sync("fa/", invoice, -1, kInvoice);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
    const std::string screens = company.capture();
    EXPECT_NE(screens.find("Template T00001 could not be written"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("Template T00002 could not be written"), std::string::npos) << screens;
  }
}

// A template another user holds a moment while its held copy is put back
// is waited for, not taken for one gone: the copy is written over it.
TEST(FaLedgerInvoiceTemplates, HeldCopiesWaitForATemplateInUse) {
  setenv("CYCLOR_LOCKWAIT", "5", 1);
  for (const ledger_case& ledger : ledgers) {
    SCOPED_TRACE(ledger.name);
    fixture::RunCompany company(ledger_company(ledger), std::string("fa_hold_busy_") + ledger.name,
                                ledger.features, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
    const int invoice = FileHandle(ledger.file, 1);
    const int hold = wk_create(ledger.hold_size, 34, 0);
    const int single = wk_create(static_cast<int>(sizeof(fa_template_hold_rec)), 34, 0);
    ASSERT_GE(hold, 0);
    ASSERT_GE(single, 0);
    ledger.save("fa/", invoice, hold, kInvoice);
    ASSERT_EQ(fa_template_hold("fa/", "T00001", single), 1);
    const std::string fatemp = company.file("fa/fatemp.m");
    fatemp_rec row{};
    // by the invoice's lines
    ledger.sync("fa/", invoice, -1, kInvoice);
    fixture::while_row_held_for(fatemp, "T00001    ", 300, [&] { ledger.restore("fa/", kInvoice, hold, invoice); });
    ASSERT_TRUE(template_read("T00001", &row));
    EXPECT_DOUBLE_EQ(row.cap, 100);
    // one template by its number
    ledger.sync("fa/", invoice, -1, kInvoice);
    fixture::while_row_held_for(fatemp, "T00001    ", 300,
                                [&] { EXPECT_EQ(fa_template_unhold("fa/", "T00001", single), 1); });
    ASSERT_TRUE(template_read("T00001", &row));
    EXPECT_DOUBLE_EQ(row.cap, 100);
    wk_remove(single);
    wk_remove(hold);
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

TEST(FaLedgerInvoiceTemplates, DeletedWithTheInvoicesNewRows) {
  const struct {
    const char* name;
    int mode;
    bool t1, t2;  // whether T00001 (flag "c") and T00002 (flag "y") stay
  } cases[] = {
      {"every_named", 0, false, false},
      {"flagged_y", 1, true, false},
  };
  for (const ledger_case& ledger : ledgers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ledger.name) + " " + c.name);
      fixture::RunCompany company(ledger_company(ledger), std::string("fa_delete_") + ledger.name + c.name,
                                  ledger.features);
      ledger.erase(FileHandle(ledger.file, 1), kInvoice, "fa/", 24, c.mode, -1);
      fatemp_rec temp{};
      EXPECT_EQ(template_read("T00001", &temp), c.t1);
      EXPECT_EQ(template_read("T00002", &temp), c.t2);
      EXPECT_TRUE(template_read("T00003", &temp));  // its row is posted, not 'N'
      EXPECT_TRUE(template_read("T00004", &temp));  // another invoice's
    }
  }
}

// Invoice rows that cannot be read (their table's rows gone from under an
// open handle) are not taken for the end of the invoice: the operator is
// told once the transaction is over (never while it is open), the open
// transaction fails and no template is deleted.
TEST(FaLedgerInvoiceTemplates, UnreadableInvoiceRowsFailTheTransaction) {
  for (const ledger_case& ledger : ledgers) {
    SCOPED_TRACE(ledger.name);
    fixture::RunCompany company(ledger_company(ledger), std::string("fa_unreadable_rows_") + ledger.name,
                                ledger.features, "<ENTER>\n<ENTER>\n");
    const int invoice = FileHandle(ledger.file, 1);
    ASSERT_GE(invoice, 0);
    EXPECT_TRUE(fixture::damage_table(company.file(ledger.file == slinv_file ? "sl/slinv.m" : "pl/plinv.m")));
    ASSERT_EQ(dbi_beginx(), 0);
    ledger.erase(invoice, kInvoice, "fa/", 24, 0, -1);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_EQ(company.capture().find("The invoice rows could not be read"), std::string::npos) << company.capture();
    dbi_abortx();
    fa_pending_drop();
    fatemp_rec temp{};
    EXPECT_TRUE(template_read("T00001", &temp));
    EXPECT_TRUE(template_read("T00002", &temp));
    EXPECT_NE(company.capture().find("The invoice rows could not be read"), std::string::npos) << company.capture();
  }
}
