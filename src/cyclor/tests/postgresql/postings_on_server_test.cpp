// The sales-ledger invoice posting on a server table: its walk of the batch
// reads the rows still to post under a condition, its credit check the
// customer's open items, and it posts what it posts on table files - the
// items, the rows marked, the VAT register rows read from the posted rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/tests/postgresql/statement_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/invoice_posting/invoice_post.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tests/invoice_posting_keys.h"
#include "src/tax/registers/vat_register_rows.h"
#include "tools/run_company.h"

namespace {

// A row of an invoice of the batch: goods of the amount and VAT of a fifth.
std::string invoice_row(const char* batch, const char* customer, const char* number, const char* row_number,
                        double goods, const char* posted = "N") {
  const std::string amount = std::to_string(goods * 1.2), vat = std::to_string(goods * 0.2);
  return std::string("row\n  batch \"") + batch + "\"\n  customer \"" + customer + "\"\n  invoice \"" + number +
         "\"\n  row_number \"" + row_number + "\"\n  reference \"ORD1\"\n  invoice_date \"10/03/25\"\n" +
         "  due_date \"10/04/25\"\n  foreign_amount " + amount + "\n  amount " + amount + "\n  1080 \"" + posted +
         "\"\n  142 \"10-4000-20\"\n  1145 \"G\"\n  1165 \"V20\"\n  902 " + std::to_string(goods) +
         "\n  982 " + std::to_string(goods) + "\n  160 \"10-5000-20\"\n  1147 \"V\"\n  1169 \"V20\"\n  910 " +
         vat + "\n  990 " + vat + "\n";
}

// A ledger item of C1: open ("O") or settled ("C").
std::string item_row(const char* reference, const char* date, double amount, const char* open) {
  const std::string value = std::to_string(amount);
  return std::string("row\n  0 \"C1      ") + reference + "\"\n  32 \"" + date + "\"\n  42 \"" + date +
         "\"\n  52 \"INV\"\n  56 " + value + "\n  72 " + value + "\n  96 \"" + open + "\"\n";
}

// Batch SI0001: INV1 of two rows, INV0 posted before, CRN1, INV3 marked
// "n"; SI0002 follows. C1 has an open item of 100 and a settled one of 5000
// dated long ago: only the open one counts against its limit of 200, and
// none is overdue.
std::string posting_fixture() {
  return std::string(R"(
)" + std::string(invoice_posting_fixture::posting_keys) + R"(system SLCREDDAYS "30"
system SLCRCHECK "I"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
table cevatreg.m
table slinvh.m
table slcust.m
row
  customer "C1"
  credit_limit 200.0
row
  customer "C2"
  credit_limit 0.0
table slitem.m
)") + item_row("OLD1", "18/03/25", 100, "O") +
         item_row("OLD2", "01/01/20", 5000, "C") + "table slinv.m\n" +
         invoice_row("SI0001", "C1", "INV1", "/001", 100) + invoice_row("SI0001", "C1", "INV1", "/002", 50) +
         invoice_row("SI0001", "C1", "INV0", "/001", 70, "Y") + invoice_row("SI0001", "C2", "CRN1", "/001", -50) +
         invoice_row("SI0001", "C2", "INV3", "/001", 20, "n") + invoice_row("SI0002", "C1", "INV9", "/001", 10);
}

// What a posting leaves: each invoice row with its mark and VAT, each item
// with its type and amount, each VAT register row's document and amounts.
std::string posted_state() {
  FileCloseAll();
  std::string state;
  char key[121] = "";
  slinv_rec row{};
  for (const char* mode = "F"; FileRead(slinv_file, 1, mode, 1, key, 0, &row, 0); mode = "N") {
    char line[96];
    std::snprintf(line, sizeof line, "%s%s:%.1s:%.2f ", trimmed_right(field_text(row.invoice, 10)).c_str(),
                  field_text(row.row_number, 4).c_str(), row.flag_1080, row.vat_amount);
    state += line;
  }
  state += "| ";
  std::snprintf(key, sizeof key, "%s", "");
  slitem_rec item{};
  for (const char* mode = "F"; FileRead(slitem_file_no, 1, mode, 1, key, 0, &item, 0); mode = "N") {
    char line[96];
    std::snprintf(line, sizeof line, "%s/%s:%.3s:%.2f:%.1s ", field_text(item.account, 8).c_str(),
                  field_text(item.reference, 10).c_str(), item.item_type, item.original_amount,
                  item.open_indicator);
    state += line;
  }
  state += "| ";
  std::snprintf(key, sizeof key, "%s", "");
  cevatreg_rec reg{};
  for (const char* mode = "F"; FileRead(cevatreg_file, 1, mode, 1, key, 0, &reg, 0); mode = "N") {
    char line[96];
    std::snprintf(line, sizeof line, "%s:%.2f:%.2f ", field_text(reg.tranno, 10).c_str(), reg.netbase, reg.vatbase);
    state += line;
  }
  FileCloseAll();
  return state;
}

TEST(PostingsOnServer, InvoiceBatchPostsAsOnFiles) {
  setenv("CYCLOR_NOW", "2025-03-20 10:00:00", 1);
  // The batch, and the single posting of INV3 (its row marked "n").
  const struct {
    const char* name;
    const char* document;
    int single;
    int posted;
  } cases[] = {{"batch", "", 0, 3}, {"single", "INV3", -1, 1}};
  for (const auto& c : cases) {
    std::string on_files;
    for (const bool on_server : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on_server ? " on the server" : " on files"));
      StatementCompany company(posting_fixture(), std::string("sl_posting_") + c.name, on_server);
      if (on_server && !company.copied()) {
        if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        FAIL() << "copied to the server: " << company.failure();
      }
      ASSERT_GE(FileOpen(slinv_file, 1, 0), 0);
      EXPECT_EQ(DBIsTablefd(FileHandle(slinv_file, 1)), on_server ? 1 : 0);
      FileCloseAll();
      EXPECT_EQ(sl_invoice_post_run("SI0001", c.document, c.single, "op", 1), c.posted);
      const std::string log = fixture::system_log_text();
      // C1's open item and INV1 take it over its limit, in the batch alone.
      EXPECT_EQ(log.find("Over credit limit") != std::string::npos, c.single == 0) << log;
      EXPECT_EQ(log.find("Overdue invoices"), std::string::npos) << "a settled item counted\n" << log;
      const std::string state = posted_state();
      if (!on_server) {
        on_files = state;
        const bool batch = c.single == 0;
        EXPECT_NE(state.find(batch ? "INV1/001:Y:30.00 INV1/002:Y:30.00" : "INV1/001:N"), std::string::npos)
            << state;
        EXPECT_NE(state.find("INV3/001:Y:4.00"), std::string::npos) << state;
        EXPECT_NE(state.find("INV9/001:N"), std::string::npos) << state;
        EXPECT_NE(state.find("INV0/001:Y:0.00"), std::string::npos) << "posted before, passed over\n" << state;
        EXPECT_EQ(state.find("C1/INV0"), std::string::npos) << state;
        if (batch) {
          EXPECT_NE(state.find("C1/INV1:INV:120.00:O"), std::string::npos) << state;
          EXPECT_NE(state.find("INV1:150.00:30.00"), std::string::npos) << "both rows' register\n" << state;
        }
      } else {
        EXPECT_EQ(state, on_files);
      }
    }
  }
}

}  // namespace
