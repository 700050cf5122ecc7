// Posting a journal batch (or a cash batch) with VAT registers: an invoice
// whose VAT is due on payment releases its share of deferred VAT when a
// journal or a receipt settles part of it, and a journal refused by its
// checks releases nothing.
// Extension tables are held for the run: one company a test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/salesledger/cash_posting/cash_post_run.h"
#include "src/salesledger/journals/journal_batch_post.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/tax/registers/tax_register_rows.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/salesledger/tests/journal_nominal_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// C1's invoice INV17 of 100, all outstanding; the register R01 and its
// numbers; VAT code V20.
const char* const vat_company = R"(
system SLJRNPOST "NO"
system VATREGPART "PART"
system CEPENDVAT "2299"
table slcust.m
row
  customer "C1"
table slitem.m
row
  0 "C1      INV17"
  52 "INV"
  56 100.0
  64 100.0
  72 100.0
  80 100.0
  96 "O"
  337 "01"
  340 "2024"
table slitemg.m
table slxref.m
table ceregs.m
row
  register "R01"
  type "N"
table cevprot.m
row
  register "R01"
  last_number "0000000010"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
table cevatrg.m
table cevatrgi.m
table cecpvat.m
)";

// The item's VAT is due on payment (its register, protocol 0000000005), and
// its 20 of VAT were deferred when the invoice was registered.
void write_deferred_row_of(const char* item, const char* vat_register) {
  char key[121];
  std::snprintf(key, sizeof key, "C1      %-10.10s", item);
  slitem_rec invoice{};
  slitem_xstruct invoice_extension{};
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 1, &invoice, &invoice_extension, 0, 0, 0));
  std::snprintf(invoice_extension.vat_register, sizeof invoice_extension.vat_register, "%s", vat_register);
  std::snprintf(invoice_extension.vat_basis, sizeof invoice_extension.vat_basis, "P");
  std::snprintf(invoice_extension.vat_protocol, sizeof invoice_extension.vat_protocol, "0000000005");
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileRewritex(slitem_file_no, 2, -1, &invoice, &invoice_extension, nullptr, 0, 0));

  cevatrg_rec row{};
  char key1[vat_ext_key1_length + 1], key4[vat_ext_key4_length + 1];
  std::snprintf(key1, sizeof key1, "2401%-8.8sV20SLINV%-10.10sC1         %-3.3s0000000005", Get_wdname(), item,
                vat_register);
  std::memcpy(&row, key1, vat_ext_key1_length);
  std::snprintf(key4, sizeof key4, "2401%-8.8sSLINV%-10.10sC1         %-3.3s0000000005", Get_wdname(), item,
                vat_register);
  std::memcpy(row.key4, key4, vat_ext_key4_length);
  std::memcpy(row.key2_year, "2401", 4);
  std::snprintf(row.wdname, sizeof row.wdname + 1, "%-8.8s", Get_wdname());
  std::memcpy(row.key2_source, "SLINV", 5);
  row.defer = 'Y';
  std::memcpy(row.protno, "000001", 6);
  row.vatrate = 20;
  row.netbase = row.nettran = 80;
  row.vatbase = row.vattran = row.vatbase_first = row.vattran_first = 20;
  row.exchange_rate = 1;
  row.vattype = 'N';
  row.pair_flag[0] = 'N';
  cevatrg_xstruct extension{};
  FXSelect(cevatrg_file, -1);
  ASSERT_EQ(FileWritex(cevatrg_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
}

void write_deferred_row() { write_deferred_row_of("INV17", "R01"); }

// Row n of C1's journal SJ0042/001 taking the amount off the item, posted
// on 15/02/24 in period 02 of 2024.
slcash_rec journal_vat_release_journal_row(int row_number, const char* item, double amount) {
  slcash_rec row{};
  sl_journal_common& fields = journal_fields(row);
  std::snprintf(fields.key, sizeof fields.key, "%-6.6s%-8.8s%-10.10s/%03d", "SJ0042", "C1", "SJ0042/001", row_number);
  std::snprintf(fields.date, sizeof fields.date, "15/02/24");
  std::snprintf(fields.posted, sizeof fields.posted, "N");
  std::snprintf(fields.references[1], sizeof fields.references[1], "%s", item);
  fields.reference_amounts[1] = amount;
  std::snprintf(row.tail.text_8, sizeof row.tail.text_8, "15/02/24");
  std::snprintf(row.tail.text_2, sizeof row.tail.text_2, "02");
  std::snprintf(row.tail.text_4, sizeof row.tail.text_4, "2024");
  return row;
}

void journal_vat_release_batch_tables(const fixture::RunCompany& company, const std::vector<slcash_rec>& rows) {
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, sizeof(slcash_rec), 1, 1, 0, 30), 0);
  ASSERT_GE(dbi_create(company.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  ASSERT_GE(dbi_beginx(), 0);
  for (slcash_rec row : rows) EXPECT_GE(slcash_AWrite(journal, &row, nullptr, 0), 0);
  ASSERT_GE(dbi_commitx(), 0);
  dbi_close(journal, 0);
}

struct register_state {
  double deferred = 0;  // VAT still deferred on the invoice's row
  double released = 0;  // VAT of the release row
  std::string last_number;
};

register_state register_after(const fixture::RunCompany& company) {
  register_state state;
  for (const cevatrg_rec& row : fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"))) {
    if (std::string(row.year, 4) == "2401") {
      state.deferred = row.vattran;
    } else {
      state.released = row.vattran;
      EXPECT_EQ(std::string(row.year, 4), "2402");
      EXPECT_STREQ(row.tax_point, "15/02/24");
    }
  }
  cevprot_rec numbers{};
  fixture::read_row(company.file("ce/cevprot.m"), "R01", &numbers, sizeof numbers);
  state.last_number = numbers.last_number;
  return state;
}

class JournalVatRelease : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2024-02-15 09:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

void journal_vat_release_post() {
  setapp("sl", "journal_entry", 10);
  sl_journal_batch_post("SJ0042");
}

}  // namespace

// A quarter of the invoice paid releases a quarter of its VAT under one
// new protocol number.
TEST_F(JournalVatRelease, APartPaymentReleasesItsShare) {
  fixture::RunCompany company(vat_company, "jrn-vat-part", {"DA0370"}, "<F9>\n<ENTER>\n");
  write_deferred_row();
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0)});
  journal_vat_release_post();
  const register_state state = register_after(company);
  EXPECT_DOUBLE_EQ(state.released, 5);
  EXPECT_DOUBLE_EQ(state.deferred, 15);
  EXPECT_EQ(state.last_number, "0000000011");
}

// The journal's second row names an item that is not open: the journal is
// refused and the invoice's VAT stays deferred, no number taken.
TEST_F(JournalVatRelease, ARefusedJournalReleasesNothing) {
  fixture::RunCompany company(vat_company, "jrn-vat-refused", {"DA0370"}, "<F9>\n<ENTER>\n");
  write_deferred_row();
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0), journal_vat_release_journal_row(2, "NOPE", 1.0)});
  journal_vat_release_post();
  const register_state state = register_after(company);
  EXPECT_DOUBLE_EQ(state.released, 0);
  EXPECT_DOUBLE_EQ(state.deferred, 20);
  EXPECT_EQ(state.last_number, "0000000010");
}

// Protocol numbers in date order, the register's last one dated after the
// posting: no number, so the journal is refused, logged and left unposted.
TEST_F(JournalVatRelease, NoProtocolNumberRefusesTheJournal) {
  std::string company_rows = std::string("system VATPROTSEQ \"YES\"\n") + vat_company;
  const std::string last = "last_number \"0000000010\"\n";
  company_rows.insert(company_rows.find(last) + last.size(), "  last_day 99999999\n");
  fixture::RunCompany company(company_rows, "jrn-vat-no-number", {"DA0370"}, "<F9>\n<ENTER>\n");
  write_deferred_row();
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0)});
  journal_vat_release_post();
  const register_state state = register_after(company);
  EXPECT_DOUBLE_EQ(state.deferred, 20);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", "INV17");
  slitem_rec invoice{};
  ASSERT_TRUE(FileRead(slitem_file_no, 4, "D", 1, key, 0, &invoice, 0));
  EXPECT_DOUBLE_EQ(invoice.original_amount, 100);
  EXPECT_NE(fixture::system_log_text().find("No VAT protocol number could be taken"), std::string::npos);
}

// The journal's second row pays INV18, whose register R02 gives no number
// for the posting date: the journal is refused, and the release its first
// row made for INV17 goes with it (the batch is abandoned), so that INV17's
// VAT is not released for a payment never posted, and again when the
// journal is posted later.
TEST_F(JournalVatRelease, AJournalRefusedAfterAReleaseKeepsNoneOfIt) {
  std::string company_rows = std::string("system VATPROTSEQ \"YES\"\n") + vat_company;
  const std::string item = "table slitemg.m\n";
  company_rows.insert(company_rows.find(item),
                      "row\n  0 \"C1      INV18\"\n  52 \"INV\"\n  56 100.0\n  64 100.0\n  72 100.0\n  80 100.0\n"
                      "  96 \"O\"\n  337 \"01\"\n  340 \"2024\"\n");
  const std::string numbers = "table cevat.m\n";
  company_rows.insert(company_rows.find(numbers),
                      "row\n  register \"R02\"\n  last_number \"0000000020\"\n  last_day 99999999\n");
  const std::string registers = "table cevprot.m\n";
  company_rows.insert(company_rows.find(registers), "row\n  register \"R02\"\n  type \"N\"\n");
  fixture::RunCompany company(company_rows, "jrn-vat-refused-after", {"DA0370"}, "<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  write_deferred_row_of("INV17", "R01");
  write_deferred_row_of("INV18", "R02");
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0),
                                             journal_vat_release_journal_row(2, "INV18", 25.0)});
  journal_vat_release_post();
  std::vector<double> left;
  for (const cevatrg_rec& row : fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"))) {
    EXPECT_EQ(std::string(row.year, 4), "2401");
    left.push_back(row.vattran);
  }
  EXPECT_EQ(left, (std::vector<double>{20, 20}));
  cevprot_rec r01{};
  fixture::read_row(company.file("ce/cevprot.m"), "R01", &r01, sizeof r01);
  EXPECT_STREQ(r01.last_number, "0000000010");
}

namespace {

// The nominal ledger of period 02 of 2024 with the VAT account 10-2200-20
// and the deferred-VAT account 10-2299-20; the register company's VAT code
// and deferred-VAT account moved to them.
std::string journal_vat_nominal_company() {
  std::string ledger = journal_nominal_ledger_fixture;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"NLPERIOD \"03\"", "NLPERIOD \"02\""},
                                 {"NLYEAR \"25\"", "NLYEAR \"24\""},
                                 {"SLPERIOD \"03\"", "SLPERIOD \"02\""},
                                 {"SLYEAR \"25\"", "SLYEAR \"24\""},
                                 {"table nlacc.m\n", "row\ncode \"10-2200\"\nrow\ncode \"10-2200-20\"\nrow\ncode \"10-2299\"\n"
                                                    "row\ncode \"10-2299-20\"\ntable nlacc.m\nrow\ncode \"2200\"\n"
                                                    "row\ncode \"2200-20\"\nrow\ncode \"2299\"\nrow\ncode \"2299-20\"\n"}})
    ledger.replace(ledger.find(from), from.size(), to);
  std::string rows = vat_company;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"CEPENDVAT \"2299\"", "CEPENDVAT \"10-2299-20\""},
                                 {"nominal_account \"2200\"", "nominal_account \"10-2200-20\""}})
    rows.replace(rows.find(from), from.size(), to);
  return ledger + rows;
}

int journal_vat_lines_on(const std::vector<std::array<char, 403>>& transactions, const char* account) {
  int found = 0;
  for (const auto& row : transactions)
    if (std::string(row.data(), row.size()).find(account) != std::string::npos) ++found;
  return found;
}

}  // namespace

// The VAT a posted journal releases reaches the nominal ledger with the
// journal's own lines: off the deferred-VAT account onto the VAT account.
TEST_F(JournalVatRelease, ReleasedVatReachesTheNominalLedger) {
  fixture::RunCompany company(journal_vat_nominal_company(), "jrn-vat-nominal", {"DA0370"},
                              "<F9>\n<ENTER>\n<ENTER>\n");
  write_deferred_row();
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0)});
  journal_vat_release_post();
  EXPECT_DOUBLE_EQ(register_after(company).released, 5);
  const auto transactions = fixture::rows_of<std::array<char, 403>>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 4u) << company.capture() << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(journal_vat_lines_on(transactions, "10-2200-20"), 1);
  EXPECT_EQ(journal_vat_lines_on(transactions, "10-2299-20"), 1);
}

// A receipt of 25 for INV17 releases a quarter of its VAT as a journal
// does, and the release reaches the nominal ledger with the receipt's
// control and bank lines; the cash item itself defers no VAT.
TEST_F(JournalVatRelease, AReceiptReleasesItsShareToo) {
  const std::string receipt =
      "system SLNLBANK01 \"10-4000-20\"\nsystem SLCSHPOST \"NO\"\ntable slcash.m\nrow\n"
      "  0 \"SC0001C1      CASH1     /001\"\n  30 \"15/02/24\"\n  40 \"01\"\n  106 25.0\n  154 1.0\n"
      "  174 \"INV17\"\n  542 25.0\n  844 \"N\"\n  1471 \"15/02/24\"\n  1480 \"02\"\n  1483 \"2024\"\n";
  fixture::RunCompany company(journal_vat_nominal_company() + receipt, "cash-vat", {"DA0370"});
  write_deferred_row();
  ASSERT_GE(dbi_create(company.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
  sl_cash_posting("SC0001", "C", FileHandle(slcash_file, 2));
  const register_state state = register_after(company);
  EXPECT_DOUBLE_EQ(state.released, 5) << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(state.deferred, 15);
  EXPECT_EQ(state.last_number, "0000000011");
  const auto transactions = fixture::rows_of<std::array<char, 403>>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 4u) << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_EQ(journal_vat_lines_on(transactions, "10-2200-20"), 1);
  EXPECT_EQ(journal_vat_lines_on(transactions, "10-2299-20"), 1);
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", "CASH1");
  slitem_rec item{};
  slitem_xstruct extension{};
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, &item, &extension, 0, 0, 0));
  EXPECT_EQ(extension.vat_basis[0], 'N');
}

// A journal whose control record is missing is passed over before its items
// are looked at: the invoice's VAT stays deferred and the journal unposted,
// to be taken again once the record is there.
TEST_F(JournalVatRelease, AJournalWithoutAControlRecordReleasesNothing) {
  std::string rows = journal_vat_nominal_company();
  const std::string record = "control_key \"R         \"";
  rows.replace(rows.find(record), record.size(), "control_key \"X         \"");
  fixture::RunCompany company(rows, "jrn-vat-no-record", {"DA0370"}, "<F9>\n<ENTER>\n<ENTER>\n");
  write_deferred_row();
  journal_vat_release_batch_tables(company, {journal_vat_release_journal_row(1, "INV17", 25.0)});
  journal_vat_release_post();
  const register_state state = register_after(company);
  EXPECT_DOUBLE_EQ(state.released, 0) << company.capture() << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(state.deferred, 20);
  EXPECT_EQ(state.last_number, "0000000010");
  using transaction_row = std::array<char, 403>;
  EXPECT_TRUE(fixture::rows_of<transaction_row>(company.file("nl/nltran.m")).empty());
}
