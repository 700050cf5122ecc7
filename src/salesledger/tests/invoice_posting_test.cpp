// Posting a batch of sales-ledger invoices: open items, rows marked posted,
// customer turnover, the credit report and batches left whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/invoice_posting/invoice_post.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/salesledger/job_costing/job_costing_tables.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/journals/journal_xref.h"
#include "src/pricing/analysis/tax_lines.h"
#include "src/orderentry/credit/advance_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "src/tax/registers/vat_register_rows.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

struct posting_entry {
  const char* kind;
  double amount;
};

// An unposted row "/001" of an invoice of the batch with its entries.
std::string posting_invoice_row(const char* batch, const char* customer, const char* number, double total,
                        const std::vector<posting_entry>& entries, const char* posted = "N") {
  std::string text = std::string("row\n  batch \"") + batch + "\"\n  customer \"" + customer +
                     "\"\n  invoice \"" + number + "\"\n  row_number \"/001\"\n  reference \"ORD1\"\n" +
                     "  invoice_date \"10/03/25\"\n  due_date \"10/04/25\"\n" +
                     "  foreign_amount " + std::to_string(total) + "\n  amount " + std::to_string(total) +
                     "\n  1080 \"" + posted + "\"\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += "  " + std::to_string(142 + 18 * i) + " \"" + (entries[i].kind[0] == 'V' ? "10-5000-20" : "10-4000-20") + "\"\n";
    text += "  " + std::to_string(1145 + 2 * i) + " \"" + entries[i].kind + "\"\n";
    text += "  " + std::to_string(1165 + 4 * i) + " \"V20\"\n";
    text += "  " + std::to_string(902 + 8 * i) + " " + std::to_string(entries[i].amount) + "\n";
    text += "  " + std::to_string(982 + 8 * i) + " " + std::to_string(entries[i].amount) + "\n";
  }
  return text;
}

const char* const ledger = R"(
system SLINVPOST "NO"
system SLLASTVPI "000120"
system SLLASTVPC "000500"
system OP_INSTAL "NO"
system LEGALPAPER "NO"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system SLYEAR "25"
system SLPERIOD "03"
system LOCALDEC "2"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
table cevatreg.m
table slinvh.m
)";

const char* const customers = R"(
table slcust.m
row
  customer "C1"
  credit_limit 0.0
row
  customer "C2"
  credit_limit 0.0
)";

std::string company_text(const std::string& extra_rows = "", const std::string& settings = "",
                         const std::string& items = "table slitem.m\n") {
  const std::string nominal =
      settings.find("NL_INSTAL") == std::string::npos ? "system NL_INSTAL \"NO\"\nsystem SLNLPOST \"NO\"\n" : "";
  return settings + nominal + ledger + customers + items + "table slinv.m\n" +
         posting_invoice_row("SI0001", "C1", "INV1", 120, {{"G", 100}, {"V", 20}}) +
         posting_invoice_row("SI0001", "C1", "INV2", 120, {{"G", 100}, {"V", 20}}) +
         posting_invoice_row("SI0001", "C2", "CRN1", -50, {{"G", -50}}) +
         posting_invoice_row("SI0001", "C2", "INV0", 80, {{"G", 80}}, "Y") +
         posting_invoice_row("SI0002", "C1", "INV9", 10, {{"G", 10}}) + extra_rows;
}

std::string posted_flag(const fixture::RunCompany& company, const char* key) {
  slinv_rec row{};
  char padded[32];
  std::snprintf(padded, sizeof padded, "%-24.24s%-6.6s", key, "/001");
  if (!fixture::read_row(company.file("sl/slinv.m"), padded, &row, sizeof row)) return "missing";
  return std::string(row.flag_1080, 1);
}

bool item_of(const fixture::RunCompany& company, const char* customer, const char* number, slitem_rec* item) {
  char key[32];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", customer, number);
  return fixture::read_row(company.file("sl/slitem.m"), key, item, sizeof *item);
}

double turnover(const fixture::RunCompany& company, const char* customer, int at) {
  slcust_rec row{};
  char key[16];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  if (!fixture::read_row(company.file("sl/slcust.m"), key, &row, sizeof row)) return -9999;
  double value = 0;
  std::memcpy(&value, reinterpret_cast<const char*>(&row) + at, sizeof value);
  return value;
}

TEST(InvoicePosting, BatchBecomesItemsPostedRowsAndTurnover) {
  fixture::RunCompany company(company_text(), "inv-post");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);

  slitem_rec item{};
  ASSERT_TRUE(item_of(company, "C1", "INV1", &item));
  EXPECT_EQ(std::string(item.item_type, 3), "INV");
  EXPECT_DOUBLE_EQ(item.base_value, 120);
  EXPECT_DOUBLE_EQ(item.original_amount, 120);
  EXPECT_DOUBLE_EQ(item.settlement_discount, 20) << "the invoice's VAT";
  EXPECT_EQ(std::string(item.open_indicator, 1), "O");
  EXPECT_EQ(std::string(item.item_reference, 4), "ORD1");
  ASSERT_TRUE(item_of(company, "C2", "CRN1", &item));
  EXPECT_EQ(std::string(item.item_type, 3), "CRN");
  EXPECT_FALSE(item_of(company, "C2", "INV0", &item)) << "a posted invoice is passed over";
  EXPECT_FALSE(item_of(company, "C1", "INV9", &item)) << "another batch stays";

  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y");
  EXPECT_EQ(posted_flag(company, "SI0001C2      CRN1"), "Y");
  EXPECT_EQ(posted_flag(company, "SI0002C1      INV9"), "N");
  slinv_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slinv.m"), "SI0001C1      INV1      /001  ", &row, sizeof row));
  EXPECT_DOUBLE_EQ(row.vat_amount, 20);

  EXPECT_DOUBLE_EQ(turnover(company, "C1", 399), 200) << "two invoices of 120 with 20 VAT each";
  EXPECT_DOUBLE_EQ(turnover(company, "C1", 415), 200);
  EXPECT_DOUBLE_EQ(turnover(company, "C2", 399), -50);
  EXPECT_STREQ(SysKeyValue("SLINVPOST", "10"), "YES");
  EXPECT_NE(fixture::system_log_text().find("Invoices read"), std::string::npos) << fixture::system_log_text();
}

TEST(InvoicePosting, LedgerPostingAsksForF9AndShowsTheTotals) {
  for (const char* keys : {"<F1>\n", "<F9>\n<ENTER>\n"}) {
    fixture::RunCompany company(company_text(), "inv-post-sl", {}, keys);
    sl_invoice_post_run("SI0001", "", 0, "sl", 0);
    const bool posted = std::string(keys) != "<F1>\n";
    EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), posted ? "Y" : "N") << keys;
    if (posted) {
      EXPECT_NE(company.capture().find("190.00000"), std::string::npos) << company.capture();
    }
  }
}

TEST(InvoicePosting, SingleInvoiceLeavesTheRestOfTheBatch) {
  fixture::RunCompany company(company_text(), "inv-post-single");
  sl_invoice_post_run("SI0001", "INV2", -1, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV2"), "Y");
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N");
  EXPECT_EQ(posted_flag(company, "SI0001C2      CRN1"), "N");
  EXPECT_DOUBLE_EQ(turnover(company, "C1", 399), 100);
}

TEST(InvoicePosting, InvoiceLockedElsewhereStaysUnposted) {
  fixture::RunCompany company(company_text(), "inv-post-locked");
  const int child = fixture::with_row_held(
      [] {
        char key[64] = "SI0001C1      INV2      /001  ";
        slinv_rec row{};
        EXPECT_TRUE(FileRead(slinv_file, 3, "D", 1, key, 1, &row, 0));
      },
      [](char) {},
      [] {
        sl_invoice_post_run("SI0001", "", 0, "op", 1);
        return 0;
      });
  EXPECT_EQ(child, 0);
  FileCloseAll();
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV2"), "N");
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y") << fixture::system_log_text();
  EXPECT_EQ(posted_flag(company, "SI0001C2      CRN1"), "Y");
}

// Under DA0370 the invoice with register R01 takes the register's next
// protocol number; its item keeps register and number.
TEST(InvoicePosting, RegisterGivesTheInvoiceItsProtocolNumber) {
  const std::string registers = R"(
table ceregs.m
row
  register "R01"
  type "N"
table cevprot.m
row
  register "R01"
  last_number "0000000010"
table cevatrg.m
table cevatrgi.m
table slitemg.m
table slinvg.m
row
  base_key "SI0001C1      INV1      /001  "
  vat_register "R01"
)";
  fixture::RunCompany company(company_text(registers), "inv-post-protocol", {"DA0370"});
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y");
  slitem_rec item{};
  slitem_xstruct extension{};
  char key[32] = "C1      INV1      ";
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, &item, &extension, 0, 0, 0));
  EXPECT_STREQ(extension.vat_register, "R01");
  EXPECT_STREQ(extension.vat_protocol, "0000000011");
  std::strcpy(key, "C1      INV2      ");
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, &item, &extension, 0, 0, 0));
  EXPECT_STREQ(extension.vat_protocol, "") << "an invoice without register takes no number";
}

namespace {

// On the master database (or with DA0651) the register rows of a run take
// provisional numbers; the run's end gives them one block of "SLLASTVPI"
// (credit notes too), so that no row keeps a provisional number. The
// numbering mode is held for a process: the run is a process of its own.
void invoice_post_protocol_block_run() {
  fixture::RunCompany company(company_text(), "inv-post-protocol-block", {"DA0651"});
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 3) << fixture::system_log_text();
  std::vector<std::string> numbers;
  for (const cevatreg_rec& row : fixture::rows_of<cevatreg_rec>(company.file("ce/cevatreg.m")))
    if (std::string(row.protno, 6) != "      " && row.protno[0] != '\0')
      numbers.push_back(std::string(row.tranno, 4) + std::string(row.protno, 6));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"CRN1000123", "INV1000121", "INV2000122"}));
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "00"), "000123");
  EXPECT_STREQ(SysKeyValue("SLLASTVPC", "00"), "000500");
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

TEST(InvoicePosting, DeferredProtocolNumbersTakeTheirBlockAtTheRunsEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(invoice_post_protocol_block_run(), testing::ExitedWithCode(0), "");
}

TEST(InvoicePosting, ItemAlreadyOnFileRefusesThatInvoiceOnly) {
  const std::string existing = "table slitem.m\nrow\n  0 \"C1      INV1\"\n  52 \"INV\"\n";
  fixture::RunCompany company(company_text("", "", existing), "inv-post-duplicate");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N");
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV2"), "Y");
  EXPECT_NE(fixture::system_log_text().find("Ledger item already on file"), std::string::npos) << fixture::system_log_text();
}

TEST(InvoicePosting, ZeroInvoiceIsClosedWithSlcloszero) {
  const std::string zero = posting_invoice_row("SI0001", "C2", "INV5", 0, {{"G", 0}});
  fixture::RunCompany company(company_text(zero, "system SLCLOSZERO \"YES\"\n"), "inv-post-zero");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  slitem_rec item{};
  ASSERT_TRUE(item_of(company, "C2", "INV5", &item));
  EXPECT_EQ(std::string(item.open_indicator, 1), "C");
  ASSERT_TRUE(item_of(company, "C1", "INV1", &item));
  EXPECT_EQ(std::string(item.open_indicator, 1), "O");
}

// The nominal ledger of cost centre 10 with the accounts the invoices and
// the customers' control record name.
const char* const nominal_ledger = R"(
system NL_INSTAL "YES"
system SLNLPOST "YES"
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system SLCURRTYPE "01"
system BASECURR "GBP"
system NLROUNDACC "10-9999-00"
system NLROUNDTOL "0.05"
system NLPERIOD "03"
system NLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLGROUPNO "0000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
system SLCONTPOST "INVOICE"
system SLCONTMETH "0"
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "        01"
  77 "Y"
table nltran.m
table nlcost.m
row
code "10"
currency "GBP"
table nlmast.m
row
code "10"
row
code "10-4000"
row
code "10-4000-20"
row
code "10-5000"
row
code "10-5000-20"
row
code "10-6000"
row
code "10-6000-20"
row
code "10-9999"
row
code "10-9999-00"
table nlacc.m
row
code "4000"
row
code "4000-20"
row
code "5000"
row
code "5000-20"
row
code "6000"
row
code "6000-20"
row
code "9999"
row
code "9999-00"
table nlcode.m
table cecont.m
row
  control_key "R         "
  control_account "10-6000-20"
)";

TEST(InvoicePosting, NominalLinesReachTheNominalLedger) {
  fixture::RunCompany company(company_text("", nominal_ledger), "inv-post-nominal");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y") << fixture::system_log_text();
  slitem_rec item{};
  ASSERT_TRUE(item_of(company, "C1", "INV1", &item));
  EXPECT_EQ(std::string(item.control_account, 10), "10-6000-20");
  const auto transactions = fixture::rows_of<std::array<char, 403>>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 8u) << fixture::system_log_text() << fixture::run_log_text();
}

// Tables the posting reads where the company has them: without the
// analysis file (made for the run) or the narrative types (the codes take
// their default format) the batch posts; one that is there but unreadable
// stops the run naming it, and the batch stays unposted.
TEST(InvoicePosting, AnUnreadableOptionalTableStopsTheRunAnAbsentOneDoesNot) {
  for (const std::string table : {"sl/slanal.m", "ce/cenatype.m"}) {
    SCOPED_TRACE(table);
    {
      fixture::RunCompany company(company_text("", nominal_ledger), "inv-post-optional-absent");
      fixture::remove_table(company.file(table));
      sl_invoice_post_run("SI0001", "", 0, "op", 1);
      EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y") << fixture::system_log_text();
    }
    fixture::RunCompany company(company_text("", nominal_ledger), "inv-post-optional-damaged");
    ASSERT_TRUE(fixture::damage_table(company.file(table)));
    EXPECT_EXIT(
        {
          sl_invoice_post_run("SI0001", "", 0, "op", 1);
          fixture::exit_child(0);
        },
        testing::ExitedWithCode(1), table.substr(3));
    ASSERT_TRUE(fixture::mend_table(company.file(table)));
    EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N");
  }
}

// Under conversion records a foreign invoice's nominal lines carry, on the
// " EMU" line after each, the rates of the invoice's own conversion kept in
// its extension, whatever conversion the caller was left with, which is
// its own again afterwards; an invoice in the base currency carries none.
TEST(InvoicePosting, UnderConversionRecordsTheNominalLinesCarryTheInvoicesRates) {
  setenv("DEBUG", "Y", 1);
  std::string ledger = nominal_ledger;
  ledger.insert(ledger.find("row\n  0 \"        01\""), "row\n  0 \"     USD  \"\n  79 2\n");
  const std::string rates =
      "table sliteme.m\ntable nltrane.m\ntable slinve.m\nrow\n  base_key \"SI0001C1      INV1      /001  \"\n  exrate1 3.0\n  exop1 \"/\"\n";
  const std::string invoice = posting_invoice_row("SI0001", "C1", "INV1", 120, {{"G", 100}, {"V", 20}}) +
                              "  currency \"USD\"\n";
  std::string text = company_text("", ledger + rates);
  const std::string plain = posting_invoice_row("SI0001", "C1", "INV1", 120, {{"G", 100}, {"V", 20}});
  text.replace(text.find(plain), plain.size(), invoice);
  fixture::RunCompany company(text, "inv-post-conversion", {"DA0659"});
  current_conversion = currency_conversion{};
  current_conversion.exchange_rate1 = 7.5;
  std::strcpy(current_conversion.operator1, "*");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  unsetenv("DEBUG");
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 7.5);  // the caller's, afterwards
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y") << fixture::system_log_text();
  // Each detail line as "reference rate operator" of its " EMU" line.
  std::vector<std::string> seen;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    if (entry.path().filename().string().rfind("sln", 0) != 0) continue;
    std::ifstream file(entry.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].rfind("HEADER", 0) == 0 || lines[i].rfind(" EMU", 0) == 0) continue;
      if (lines[i + 1].rfind(" EMU", 0) != 0) continue;
      const bool inv1 = lines[i].find("INV1") != std::string::npos;
      char text_line[64];
      std::snprintf(text_line, sizeof text_line, "%s %.4f %s", inv1 ? "INV1" : "other",
                    std::atof(lines[i + 1].substr(4, 20).c_str()), lines[i + 1].substr(44, 1).c_str());
      seen.push_back(text_line);
    }
  }
  ASSERT_FALSE(seen.empty());
  for (const std::string& line : seen)
    if (line.rfind("INV1", 0) == 0)
      EXPECT_EQ(line, "INV1 3.0000 /");
    else
      EXPECT_EQ(line.substr(0, 12), "other 0.0000");
}

// A nominal refusal (the control account is no nominal code) posts nothing
// to the nominal ledger; the ledger's own posting of the batch stands.
TEST(InvoicePosting, NominalRefusalLeavesTheLedgerPosting) {
  std::string ledger = nominal_ledger;
  ledger.replace(ledger.find("row\ncode \"10-6000-20\"\n"), std::strlen("row\ncode \"10-6000-20\"\n"), "");
  fixture::RunCompany company(company_text("", ledger), "inv-post-nominal-refused");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y");
  using transaction_row = std::array<char, 403>;
  EXPECT_TRUE(fixture::rows_of<transaction_row>(company.file("nl/nltran.m")).empty());
  EXPECT_NE(fixture::system_log_text().find("The nominal ledger refused"), std::string::npos)
      << fixture::system_log_text();
}

TEST(InvoicePosting, MissingCustomerIsReportedAndCounted) {
  const std::string stranger = posting_invoice_row("SI0001", "C9", "INV7", 10, {{"G", 10}});
  fixture::RunCompany company(company_text(stranger), "inv-post-missing");
  sl_invoice_post_run("SI0001", "", 0, "op", 1);
  EXPECT_EQ(posted_flag(company, "SI0001C9      INV7"), "Y") << "the invoice itself is posted";
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Customer not on file"), std::string::npos) << log;
  EXPECT_NE(log.find("C9"), std::string::npos);
}

// A customer another user holds at the turnover update is waited for a
// bounded while inside the run's transaction, asking nothing even at a
// terminal; the batch is then rolled back whole and the operator is told
// of the customer once the transaction is over.
TEST(InvoicePosting, CustomerHeldAtTheTurnoverUpdateAsksNothingInsideTheRun) {
  fixture::RunCompany company(company_text(), "inv-post-customer-held", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_for(company.file("sl/slcust.m"), "C1      ", 1500,
                              [] { sl_invoice_post_run("SI0001", "", 0, "op", 1); });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N") << "the batch given up is rolled back";
  EXPECT_EQ(posted_flag(company, "SI0001C2      CRN1"), "N");
  const std::string capture = company.capture();
  const std::size_t told = capture.find("Customer C1");
  ASSERT_NE(told, std::string::npos) << capture;
  EXPECT_EQ(capture.find("Customer C1", told + 1), std::string::npos) << "told once, after the run\n" << capture;
}

// Customer C3 with one open invoice item of 100 dated (and due) on the day.
std::string credit_company(const char* limit, const char* item_date, const char* days) {
  return std::string("system SLCREDDAYS \"") + days + "\"\nsystem SLCRCHECK \"I\"\n" +
         "system NL_INSTAL \"NO\"\nsystem SLNLPOST \"NO\"\n" + ledger +
         "table slcust.m\nrow\n  customer \"C3\"\n  credit_limit " + limit +
         "\ntable slitem.m\nrow\n  0 \"C3      OLD1\"\n  32 \"" + item_date + "\"\n  42 \"" + item_date +
         "\"\n  52 \"INV\"\n  56 100.0\n  72 100.0\n  96 \"O\"\n" + "table slinv.m\n" +
         posting_invoice_row("SI0001", "C3", "INV1", 120, {{"G", 100}, {"V", 20}}) +
         posting_invoice_row("SI0001", "C3", "CRN1", -10, {{"G", -10}});
}

TEST(InvoicePosting, CreditReportByLimitAndAge) {
  setenv("CYCLOR_NOW", "2025-03-20 10:00:00", 1);
  struct Case {
    const char* name;
    const char* limit;
    const char* item_date;
    const char* days;
    bool over_limit;
    bool overdue;
  };
  for (const Case& c : {Case{"stopped", "-1.0", "20/03/25", "30", true, false},
                        Case{"no-limit", "0.0", "20/03/25", "30", false, false},
                        Case{"not-checked", "-2.0", "01/01/20", "30", false, false},
                        Case{"over", "200.0", "20/03/25", "30", true, false},
                        Case{"within", "250.0", "20/03/25", "30", false, false},
                        Case{"overdue", "1000.0", "18/02/25", "29", false, true},
                        Case{"on-the-cut-off", "1000.0", "18/02/25", "30", false, false}}) {
    // 18/02/25 is 30 days before 20/03/25: on the cut-off day, not before it.
    fixture::RunCompany company(credit_company(c.limit, c.item_date, c.days), std::string("credit-") + c.name);
    sl_invoice_post_run("SI0001", "", 0, "op", 1);
    const std::string log = fixture::system_log_text();
    EXPECT_EQ(log.find("Over credit limit") != std::string::npos, c.over_limit) << c.name << "\n" << log;
    EXPECT_EQ(log.find("Overdue invoices") != std::string::npos, c.overdue) << c.name << "\n" << log;
    EXPECT_EQ(log.find("CRN1"), std::string::npos) << c.name << ": credit notes are never checked";
  }
}

// Under DA0417 a letter item ("COP") of C3 counts in the credit check as
// the customer's letter kind says, unless the kind leaves it out ("n"
// always, "c" as it is positive): its 80 takes the 100 of the old invoice
// and the 120 just posted over a limit of 250, and, dated long ago, it
// makes C3 a bad debtor under a limit of 1000.
TEST(InvoicePosting, UnderLettersTheLetterKindSaysWhichLetterItemsTheCreditCheckCounts) {
  setenv("CYCLOR_NOW", "2025-03-20 10:00:00", 1);
  struct Case {
    const char* kind;
    bool counted;
  };
  for (const Case& c : {Case{"d", true}, Case{" ", true}, Case{"n", false}, Case{"c", false}}) {
    for (const bool by_age : {false, true}) {
      const std::string name = std::string(c.kind[0] == ' ' ? "blank" : c.kind) + (by_age ? "-age" : "-limit");
      std::string text = credit_company(by_age ? "1000.0" : "250.0", "20/03/25", "30");
      const char* date = by_age ? "01/01/20" : "20/03/25";
      const std::string letter_item = std::string("row\n  0 \"C3      LET1\"\n  32 \"") + date + "\"\n  42 \"" + date +
                                      "\"\n  52 \"COP\"\n  56 80.0\n  72 80.0\n  96 \"O\"\n";
      text.insert(text.find("table slinv.m\n"), letter_item);
      text += std::string("table slinvc.m\ntable slitemc.m\ntable slcustc.m\nrow\n  base_key \"C3        \"\n"
                          "  cop_credit_check \"") + c.kind + "\"\n";
      fixture::RunCompany company(text, "credit-letters-" + name, {"DA0417"});
      sl_invoice_post_run("SI0001", "", 0, "op", 1);
      const std::string log = fixture::system_log_text();
      EXPECT_EQ(posted_flag(company, "SI0001C3      INV1"), "Y") << name << "\n" << log;
      EXPECT_EQ(log.find("Over credit limit") != std::string::npos, c.counted && !by_age) << name << "\n" << log;
      EXPECT_EQ(log.find("Overdue invoices") != std::string::npos, c.counted && by_age) << name << "\n" << log;
    }
  }
}

}  // namespace

// Job costing with its job J1 and revenue code R1.
const char* const job_costing = R"(
system JC_INSTAL "YES"
system SLJCPOST "YES"
system JCR "XXXXXXR"
system SLJCEXP "NO"
system JCFILESDD "jc/"
system JCUNIT "NO"
table jcsumm.m
table jcpert.m
table jcyert.m
table jcmast.m
row
code "J1"
table jcexps.m
row
code "R1"
type "R"
)";

TEST(InvoicePosting, JobCostingLinesReachJobCosting) {
  std::string rows = posting_invoice_row("SI0003", "C1", "INV5", 120, {{"G", 100}, {"V", 20}});
  rows += "  782 \"J1\"\n  662 \"R1\"\n";  // the goods entry's job and revenue code
  fixture::RunCompany company(company_text(rows, job_costing), "inv-post-jc");
  EXPECT_EQ(sl_invoice_post_run("SI0003", "", 0, "op", 1), 1) << fixture::system_log_text();
  EXPECT_EQ(posted_flag(company, "SI0003C1      INV5"), "Y");
  const auto period = fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m"));
  ASSERT_EQ(period.size(), 1u) << fixture::system_log_text();
  EXPECT_EQ(std::string(period[0].code, 4), "J1  ");
  EXPECT_DOUBLE_EQ(period[0].amount, 100);
}

// At the ledger's screen the start form says which ledgers the batch goes
// to as well and where their period differs, and the totals count the
// nominal distribution lines.
TEST(InvoicePosting, TheLedgersFormNamesTheOtherLedgersAndTheirLines) {
  std::string settings = std::string(nominal_ledger) + job_costing + "system JCPERIOD \"03\"\n";
  settings.replace(settings.find("NLPERIOD \"03\""), 13, "NLPERIOD \"04\"");
  fixture::RunCompany company(company_text("", settings), "inv-post-notes", {}, "<F9>\n<ENTER>\n");
  sl_invoice_post_run("SI0001", "", 0, "sl", 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The batch is also posted to the nominal ledger"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Nominal period 04 differs from sales-ledger period 03"), std::string::npos) << capture;
  EXPECT_NE(capture.find("The batch is also posted to job costing"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Job-costing period"), std::string::npos) << capture;
  // The three invoices' five entries.
  EXPECT_NE(capture.find("Nominal distribution lines             5"), std::string::npos) << capture;
}

// The project ledger: P2 lies below P1; LAB is an expense code.
const char* const project_ledger = R"(
system PR_INSTAL "YES"
system SLPRREMAP "NO"
system PRPERIOD "2503"
system PRSEQNUM "0000000010"
system PRTRANPOST "NO"
system PRGLRECON "YES"
system RLRATEDEC "2"
system RLFILESDD "rl/"
table prtr.m
table prsj.m
table prsg.m
table prst.m
table prse.m
table prpj.m
row
code "P1"
row
code "P2"
parent "P1"
table prer.m
row
code "LAB"
group "LABOUR"
)";

TEST(InvoicePosting, ProjectLinesReachTheProjectLedger) {
  const std::string projects = "table prsi.m\nrow\n  invoice_row_key \"SI0001C1      INV1      /001 \"\n"
                               "  29 \"P2\"\n  239 \"LAB\"\n";
  fixture::RunCompany company(company_text(projects, std::string(nominal_ledger) + project_ledger), "inv-post-pr");
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 3) << fixture::system_log_text();
  const auto transactions = fixture::rows_of<prtr_rec>(company.file("pr/prtr.m"));
  ASSERT_EQ(transactions.size(), 1u) << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(transactions[0].value, -100) << "the goods entry of INV1, credited";
  EXPECT_EQ(std::string(transactions[0].nominal_code, 10), "10-4000-20");
  EXPECT_EQ(std::string(transactions[0].source_ledger, 2), "SL");
  prsj_rec above{};
  ASSERT_TRUE(fixture::read_row(company.file("pr/prsj.m"), "P1                  202503", &above, sizeof above));
  EXPECT_DOUBLE_EQ(above.amounts[1], -100);
  EXPECT_STREQ(SysKeyValue("PRTRANPOST", "10"), "YES");
}

// With "SLPRREMAP" an invoice takes the accounts of its projects before it
// is posted; one whose project refuses the posting (P5 is suspended) stays
// unposted while the rest of the batch is posted.
TEST(InvoicePosting, RemappingRefusalLeavesThatInvoiceUnposted) {
  const std::string projects = "table prsi.m\nrow\n  invoice_row_key \"SI0001C1      INV1      /001 \"\n"
                               "  29 \"P5\"\n  239 \"E1-01\"\n"
                               "row\n  invoice_row_key \"SI0001C1      INV2      /001 \"\n"
                               "  29 \"P2\"\n  239 \"E1-01\"\n";
  const std::string settings = "system PR_INSTAL \"YES\"\nsystem SLPRREMAP \"YES\"\nsystem PRCURRSTAT \"NO\"\n" +
                               project_fixture::posting_fixture;
  fixture::RunCompany company(company_text(projects, settings), "inv-post-remap");
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 2) << fixture::system_log_text();
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N");
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV2"), "Y");
  EXPECT_EQ(posted_flag(company, "SI0001C2      CRN1"), "Y");
  slinv_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slinv.m"), "SI0001C1      INV2      /001  ", &row, sizeof row));
  EXPECT_STREQ(row.nominal_code[0], "500-10-0001");
}

// A row of an invoice that another user holds while the batch is remapped
// leaves that invoice unposted on the accounts it has, none of its rows
// remapped; the rest of the batch is remapped and posted.
TEST(InvoicePosting, RowHeldAtTheRemappingLeavesThatInvoiceUnposted) {
  std::string second_row = posting_invoice_row("SI0001", "C1", "INV1", 0, {{"G", 10}});
  second_row.replace(second_row.find("/001"), 4, "/002");
  std::string projects = "table prsi.m\n";
  for (const char* key : {"INV1      /001", "INV1      /002", "INV2      /001"})
    projects += std::string("row\n  invoice_row_key \"SI0001C1      ") + key + " \"\n  29 \"P2\"\n  239 \"E1-01\"\n";
  const std::string settings = "system PR_INSTAL \"YES\"\nsystem SLPRREMAP \"YES\"\nsystem PRCURRSTAT \"NO\"\n" +
                               project_fixture::posting_fixture;
  fixture::RunCompany company(company_text(second_row + projects, settings), "inv-post-remap-held");
  fixture::RowHeldElsewhere held(company.file("sl/slinv.m"), "SI0001C1      INV1      /002  ");
  ASSERT_TRUE(held.held());
  EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 2) << fixture::system_log_text();
  held.release();
  FileCloseAll();
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "N");
  EXPECT_EQ(posted_flag(company, "SI0001C1      INV2"), "Y");
  slinv_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slinv.m"), "SI0001C1      INV1      /001  ", &row, sizeof row));
  EXPECT_STREQ(row.nominal_code[0], "10-4000-20") << "not remapped";
  ASSERT_TRUE(fixture::read_row(company.file("sl/slinv.m"), "SI0001C1      INV2      /001  ", &row, sizeof row));
  EXPECT_STREQ(row.nominal_code[0], "500-10-0001");
  EXPECT_NE(fixture::system_log_text().find("INV1/002"), std::string::npos) << fixture::system_log_text();
}

namespace {

// Order ORD1 of C1 (INV1's order) carries an advance of 30.00 paid by the
// cash CASH1 of batch SC0001; used_slots of the cash line's allocations
// are taken already.
std::string advance_rows(int used_slots) {
  std::string text = "system OPCONINV \"NO\"\ntable ophead.m\nrow\n  order_no \"ORD1\"\n  customer \"C1\"\n"
                     "table ophadv.m\n"
                     "table opadvd.m\nrow\n  0 \"C1      ORD1      CASH1\"\n  amount 30.0\n"
                     "row\n  0 \"C1      ORD2      CASH9\"\n  amount 5.0\n"
                     "table slitema.m\ntable slcashb.m\ntable slxref.m\ntable slcash.m\nrow\n  0 \"SC0001C1      CASH1     /001\"\n";
  for (int i = 1; i <= used_slots; ++i) {
    char slot[96];
    std::snprintf(slot, sizeof slot, "  %d \"OLD%02d\"\n  %d 1.0\n", 162 + 12 * i, i, 534 + 8 * i);
    text += slot;
  }
  return text;
}

// The order's advance, stored with its header as order entry stores it.
void advance_on_order() {
  char key[121] = "ORD1      ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  extension.advance_amnt = 30;
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
}

const char* const advance_cash_item = "row\n  0 \"C1      CASH1\"\n  52 \"CSH\"\n  56 -30.0\n  64 -30.0\n  72 -30.0\n"
                                      "  80 -30.0\n  96 \"O\"\n";

}  // namespace

// An invoice whose order was paid in advance (DA0688) owes only the rest:
// the advance comes off its item, the advance's cash takes the invoice in
// its first free allocation (or, with all 30 used, keeps them) and its cash
// item is credited all the same; the advance row is gone, another order's
// stays.
TEST(InvoicePosting, OrderAdvanceIsTakenOffTheItemAndAllocatedFromItsCash) {
  for (const int used : {0, 30}) {
    SCOPED_TRACE(used);
    const std::string items = std::string("table slitem.m\n") + advance_cash_item;
    fixture::RunCompany company(company_text(advance_rows(used), "", items), "inv-post-advance", {"DA0688"});
    advance_on_order();
    EXPECT_EQ(sl_invoice_post_run("SI0001", "", 0, "op", 1), 3) << fixture::system_log_text();
    slitem_rec item{};
    ASSERT_TRUE(item_of(company, "C1", "INV1", &item));
    EXPECT_DOUBLE_EQ(item.outstanding_amount, 90);
    EXPECT_DOUBLE_EQ(item.original_amount, 90);
    EXPECT_DOUBLE_EQ(item.amount, 120);
    ASSERT_TRUE(item_of(company, "C1", "CASH1", &item));
    EXPECT_DOUBLE_EQ(item.outstanding_amount, 0);
    EXPECT_DOUBLE_EQ(item.original_amount, 0);
    ASSERT_TRUE(item_of(company, "C1", "INV2", &item));
    EXPECT_DOUBLE_EQ(item.outstanding_amount, 120) << "INV2 has the same order, its advance already taken";
    const auto advances = fixture::rows_of<opadvd_rec>(company.file("op/opadvd.m"));
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(std::string(advances[0].key, 12), "C1      ORD2");
    const auto lines = fixture::rows_of<slcash_rec>(company.file("sl/slcash.m"));
    ASSERT_EQ(lines.size(), 1u);
    const sl_journal_common& line = journal_fields(lines[0]);
    const auto xrefs = fixture::rows_of<slxref_rec>(company.file("sl/slxref.m"));
    if (used == 0) {
      EXPECT_STREQ(line.references[1], "INV1      ");
      EXPECT_DOUBLE_EQ(line.reference_amounts[1], 30);
      EXPECT_STREQ(line.references[2], "");
      ASSERT_EQ(xrefs.size(), 1u);
      EXPECT_EQ(std::string(xrefs[0].owner, 18), "C1      CASH1     ");
      EXPECT_STREQ(xrefs[0].settled_item, "INV1      ");
      EXPECT_DOUBLE_EQ(xrefs[0].amount, 30);
    } else {
      EXPECT_STREQ(line.references[1], "OLD01");
      EXPECT_STREQ(line.references[30], "OLD30");
      EXPECT_DOUBLE_EQ(line.reference_amounts[30], 1);
      EXPECT_TRUE(xrefs.empty());
    }
  }
}

// A cash line under DA0688 flags each item it cross-references: written
// twice, it cross-references its invoice once.
TEST(InvoicePosting, CashLineCrossReferencesEachItemOnce) {
  const std::string cash = std::string("table slitema.m\ntable slcashb.m\ntable slxref.m\ntable slcash.m\n") +
                           "row\n  0 \"SC0001C1      CASH1     /001\"\n  162 \"\"\n  174 \"INV7\"\n  542 10.0\n";
  const std::string items = "table slitem.m\nrow\n  0 \"C1      INV7\"\n  52 \"INV\"\n";
  fixture::RunCompany company(company_text(cash, "", items), "cash-xref-once", {"DA0688"});
  const int lines = FileHandle(slcash_file, 2);
  ASSERT_GE(lines, 0);
  for (int pass = 0; pass < 2; ++pass) {
    char key[] = "SC0001C1      CASH1     /001";
    EXPECT_EQ(journal_xref_write(lines, key), -1) << pass;
  }
  const auto xrefs = fixture::rows_of<slxref_rec>(company.file("sl/slxref.m"));
  ASSERT_EQ(xrefs.size(), 1u);
  EXPECT_EQ(std::string(xrefs[0].owner, 18), "C1      CASH1     ");
  EXPECT_DOUBLE_EQ(xrefs[0].amount, 10);
}

// Under DA0460 an invoice's sales-tax lines take their numbers as it is
// posted, and the totals keep its tax apart from the net amount.
TEST(InvoicePosting, SalesTaxLinesAreNumberedAndTheTaxTotalledApart) {
  const std::string taxed = posting_invoice_row("SI0003", "C1", "INV7", 125, {{"G", 100}, {"V", 20}, {"T", 5}}) +
                            "table slinva.m\nrow\n  base_key \"SI0003C1      INV7      /001  \"\n  38 \"ST1\"\n"
                            "table cestax\nrow\n  code \"ST1\"\n  52 \"State tax\"\ntable cestaxa\n";
  fixture::RunCompany company(company_text(taxed, "system CELASTSTAX \"0000000005\"\n"), "inv-post-tax", {"DA0460"});
  EXPECT_EQ(sl_invoice_post_run("SI0003", "", 0, "op", 1), 1) << fixture::system_log_text();
  char key[121] = "";
  cestaxa_rec line{};
  ASSERT_TRUE(FileRead(cestaxa_file, 1, "F", 1, key, 0, &line, 0));
  EXPECT_STREQ(line.line_number, "0000000006");
  EXPECT_DOUBLE_EQ(line.tax_amount, 5);
  EXPECT_STREQ(SysKeyValue("CELASTSTAX", "00"), "0000000006");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Sales tax                           5.00000"), std::string::npos) << log;
  EXPECT_NE(log.find("Invoice amount (net)              100.00000"), std::string::npos) << log;
  // The customer's turnover is the invoice net of its VAT and its sales tax.
  EXPECT_DOUBLE_EQ(turnover(company, "C1", 399), 100);
  EXPECT_DOUBLE_EQ(turnover(company, "C1", 415), 100);
}

// With EC trade in use, an invoice whose goods left our state for another
// EC state marks the run: "SLESLPOST" becomes "YES" with "SLINVPOST"; one
// to the non-EC state does not.
TEST(InvoicePosting, EcTradeInvoiceMarksTheEcPosting) {
  for (const char* arrival : {"FR", "US"}) {
    SCOPED_TRACE(arrival);
    const std::string header = std::string("table slinvhe.m\nrow\n  0 \"INV1\"\n  25 \"GB\"\n  29 \"") + arrival + "\"\n";
    ec_fixture::EcCompany company(company_text(header, "system SLESLPOST \"NO\"\n"), "inv-post-ec");
    sl_invoice_post_run("SI0001", "", 0, "op", 1);
    EXPECT_EQ(posted_flag(company, "SI0001C1      INV1"), "Y") << fixture::system_log_text();
    EXPECT_STREQ(SysKeyValue("SLESLPOST", "10"), std::string(arrival) == "FR" ? "YES" : "NO");
  }
}
