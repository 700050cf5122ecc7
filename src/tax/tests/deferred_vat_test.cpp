// Release of deferred VAT on payments: the share each mode releases, what
// stays deferred, the one protocol number of a payment and the VAT to post.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tax/registers/deferred_vat.h"
#include "src/tax/registers/tax_register_rows.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_release_postings.h"
#include "platform/core/storage/dbi.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* deferred_company = R"(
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

// Invoice INV001 of CUST01: net 800 and VAT 200 deferred, register R01 with
// protocol number 0000000005.
void write_deferred_row(const char* currency = "", double exchange_rate = 1, double net = 800) {
  cevatrg_rec row{};
  char key1[vat_ext_key1_length + 1], key4[vat_ext_key4_length + 1];
  // Each part is padded to a fixed width because the key is compared as stored bytes: an empty
  // currency becomes three blanks, and the invoice and account keep their trailing blanks. The
  // register and protocol number at the end must match what the item's extension carries, or the
  // release finds no row.
  std::snprintf(key1, sizeof key1, "2401%-8.8sV20SLINVINV001    CUST01  %-3.3sR010000000005", Get_wdname(), currency);
  // The key's parts are the leading fields of the record, so one copy fills them. They carry no
  // terminator, which is why the checks below read them with an explicit length.
  std::memcpy(&row, key1, vat_ext_key1_length);
  // The fourth key is the first without the VAT code.
  std::snprintf(key4, sizeof key4, "2401%-8.8sSLINVINV001    CUST01  %-3.3sR010000000005", Get_wdname(), currency);
  std::memcpy(row.key4, key4, vat_ext_key4_length);
  std::memcpy(row.key2_year, "2401", 4);
  std::snprintf(row.wdname, sizeof row.wdname + 1, "%-8.8s", Get_wdname());
  std::memcpy(row.key2_source, "SLINV", 5);
  row.defer = 'Y';
  std::memcpy(row.protno, "000001", 6);
  row.vatrate = 20;
  // Net 800 and VAT 200 add up to the item's amount of 1000, so a payment of 250 stands for a
  // quarter of both.
  row.netbase = row.nettran = net;
  // The _first fields keep the VAT as first registered, while vatbase and vattran fall as VAT is
  // released. A PART share is taken of the former.
  row.vatbase = row.vattran = row.vatbase_first = row.vattran_first = 200;
  row.exchange_rate = exchange_rate;
  row.vattype = 'N';
  row.pair_flag[0] = 'N';
  cevatrg_xstruct extension{};
  std::strcpy(extension.trans_item, "ORD0000123");
  std::strcpy(extension.second_ref, "DESP000045");
  FXSelect(cevatrg_file, -1);
  // A failed ASSERT leaves only this helper: the caller runs on without a deferred row, and its
  // own checks then fail as well.
  ASSERT_EQ(FileWritex(cevatrg_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
}

// What one release left behind, gathered from the tables and the posting list. The amounts start
// at zero and stay there when no release row or posting entry is found, so the cases can expect 0
// for a payment that releases nothing.
struct outcome {
  int result;
  int error;
  double released;   // VAT of the release row
  double net;        // its net
  double left;       // VAT still deferred
  std::string last;  // the register's last protocol number
  double posted;     // VAT to post for V20
};

// Runs one payment against a newly built company, so no case sees the rows or the protocol number
// of the one before. The protocol argument is the number the item carries; another than the row's
// 0000000005 leaves the deferred row unmatched.
outcome release(const char* mode, double outstanding, double paid, const char* protocol = "0000000005") {
  fixture::RunCompany company(deferred_company, std::string("deferred-vat-") + mode, {"DA0370"});
  write_deferred_row();
  slitem_rec item{};
  std::memcpy(item.item_type, "INV", 4);
  item.amount = 1000;
  // The amount outstanding before this payment: paid equal to it means the payment settles the
  // item, as with 100 and 100.
  item.outstanding_amount = outstanding;
  // Year and period give the 2401 that the deferred row's key starts with. The payment itself is
  // posted in 2024 period 02.
  std::strcpy(item.year, "2024");
  std::strcpy(item.period, "01");
  slitem_xstruct extension{};
  std::strcpy(extension.vat_register, "R01");
  std::snprintf(extension.vat_protocol, sizeof extension.vat_protocol, "%s", protocol);
  LinkedList postings{};
  vat_posting_list_by_code_create(&postings);
  outcome o{};
  o.result = deferred_vat_release(&item, paid, "INV001", mode, "CUST01", "", "SL", 2, 2, 1, "15/02/24", "02",
                                  "2024", "2299", "NONE", &o.error, &postings, &extension, "B0S002");
  for (const cevatrg_rec& row : fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"))) {
    if (row.defer != 'Y') continue;
    // Both the original row and the release row are marked deferred, so the period tells them
    // apart: 2401 holds what is left, 2402 what this payment released.
    if (std::string(row.year, 4) == "2401") {
      o.left = row.vattran;
    } else {
      o.released = row.vattran;
      o.net = row.nettran;
      EXPECT_EQ(std::string(row.year, 4), "2402");
      EXPECT_EQ(std::string(row.reg_protno, 10), "0000000011");
      EXPECT_STREQ(row.tax_point, "15/02/24");
      // The release row's fourth key keeps the period of the deferred row, though its first key
      // has the payment's period.
      EXPECT_EQ(std::string(row.key4, 4), "2401");
    }
  }
  // The release row keeps the deferred row's extension texts.
  struct texts_row {
    char key[vat_ext_key1_length + 1];
    char trans_item[11];
    char second_ref[11];
  };
  const auto texts_rows = fixture::rows_of<texts_row>(company.file("ce/cevatrgi.m"));
  // The deferred row has one extension row from the start, and a release adds a second for its own
  // row.
  EXPECT_EQ(texts_rows.size(), o.result == 1 ? 2u : 1u);
  for (const texts_row& texts : texts_rows) {
    EXPECT_STREQ(texts.trans_item, "ORD0000123") << std::string(texts.key, vat_ext_key1_length);
    EXPECT_STREQ(texts.second_ref, "DESP000045");
  }
  cevprot_rec numbers{};
  fixture::read_row(company.file("ce/cevprot.m"), "R01", &numbers, sizeof numbers);
  o.last = numbers.last_number;
  vat_posting_entry entry{};
  // With nothing released the list is empty, the read fails and posted stays 0.
  if (list_read(&postings, "F", 0, nullptr, &entry)) {
    o.posted = entry.base_amount;
    // The deferred account is the one passed to the release; the VAT account comes from the V20
    // row of cevat.m.
    EXPECT_STREQ(entry.deferred_account, "2299");
    EXPECT_STREQ(entry.vat_account, "2200");
  }
  list_free(&postings);
  return o;
}

// Checks each mode with payments that do and do not release VAT, then the net share and a protocol
// number that matches no row.
void release_cases() {
  const struct {
    const char* mode;
    double outstanding, paid;
    int result;
    double released, left;
    const char* last;
  } cases[] = {
      {"PART", 1000, 250, 1, 50, 150, "0000000011"},  // a quarter of the VAT as first registered
      {"PART", 100, 100, 1, 200, 0, "0000000011"},    // the settling payment releases all that is left
      {"END", 1000, 250, 0, 0, 200, "0000000010"},    // nothing before the end, and no number taken
      {"END", 250, 250, 1, 200, 0, "0000000011"},
      {"ALL", 1000, 0, 0, 0, 200, "0000000010"},
      {"ALL", 1000, 1, 1, 200, 0, "0000000011"},
      {"NONE", 250, 250, 0, 0, 200, "0000000010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.paid));
    const outcome o = release(c.mode, c.outstanding, c.paid);
    // A result of 0 with error 0 means there was nothing to release, which is not a failure.
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.error, 0);
    EXPECT_DOUBLE_EQ(o.released, c.released);
    EXPECT_DOUBLE_EQ(o.left, c.left);
    EXPECT_DOUBLE_EQ(o.posted, c.released);
    EXPECT_EQ(o.last, c.last);
  }
  const outcome part = release("PART", 1000, 250);
  // 800 * 250 / 1000 = 200.
  EXPECT_DOUBLE_EQ(part.net, 200);  // a quarter of the net
  // ALL would release the whole 200 on any payment, as the case with 1 paid shows, so a result of
  // 0 here can only come from the unmatched protocol number.
  const outcome none = release("ALL", 1000, 250, "0000000099");
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.last, "0000000010");
  // Failed expectations in the child process do not reach the parent by themselves; the exit code
  // carries them, and EXPECT_EXIT accepts only 0.
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

// Which extension tables a table has is held for the run: a process of its own.
TEST(DeferredVat, EachModeReleasesItsShare) {
  // The threadsafe style starts the test program again for the child, so it does not inherit what
  // earlier tests loaded in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(release_cases(), testing::ExitedWithCode(0), "");
}

// A deferred row that another user holds past the wait is not passed over
// as if nothing were deferred: the payment's transaction fails, so that the
// payment is never posted with its VAT left deferred.
void held_row_case() {
  fixture::RunCompany company(deferred_company, "deferred-vat-held", {"DA0370"});
  write_deferred_row();
  slitem_rec item{};
  std::memcpy(item.item_type, "INV", 4);
  item.amount = item.outstanding_amount = 1000;
  std::strcpy(item.year, "2024");
  std::strcpy(item.period, "01");
  slitem_xstruct extension{};
  std::strcpy(extension.vat_register, "R01");
  std::strcpy(extension.vat_protocol, "0000000005");
  LinkedList postings{};
  vat_posting_list_by_code_create(&postings);
  char key1[vat_ext_key1_length + 1];
  // This must equal, byte for byte, the key that write_deferred_row stores for an empty currency:
  // the five blanks are two of the account's padding and three for the currency. Otherwise the
  // other process would not hold the row being released.
  std::snprintf(key1, sizeof key1, "2401%-8.8sV20SLINVINV001    CUST01     R010000000005", Get_wdname());
  // A short wait lets the release give up on the held row quickly. It is set only around this
  // call.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Starting at -1 shows that the 0 expected below was really returned by the release.
  int result = -1, error = 0;
  // The failure is recorded on an open transaction, so one must be begun before the release.
  EXPECT_EQ(dbi_beginx(), 0);
  fixture::while_row_held_elsewhere(company.file("ce/cevatrg.m"), key1, [&] {
    result = deferred_vat_release(&item, 250, "INV001", "ALL", "CUST01", "", "SL", 2, 2, 1, "15/02/24", "02",
                                  "2024", "2299", "NONE", &error, &postings, &extension, "B0S002");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0);
  // The result is 0 here as it is when nothing is deferred; only the error tells the two apart, so
  // a caller has to look at both.
  EXPECT_EQ(error, deferred_vat_error::not_stored);
  EXPECT_NE(dbi_failedx(), nullptr);
  // The failed transaction refuses to commit, and no VAT has been queued for posting either.
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(postings.record_count, 0);
  list_free(&postings);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(DeferredVat, ADeferredRowHeldElsewhereFailsThePayment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(held_row_case(), testing::ExitedWithCode(0), "");
}

// With conversions through the run's record, a row in another currency
// than the one given is still the item's: its net is rounded to the
// decimals of its own currency (3 for EUR here) and reaches base currency
// by the run's conversion (not the row's stored rate), and the VAT to post
// carries that conversion into its nominal lines.
void converted_case() {
  const std::string text = std::string(deferred_company) + R"(
table cevatrge.m
table cencur.m
row
  0 "     EUR  "
  79 3
)";
  fixture::RunCompany company(text, "deferred-vat-converted", {"DA0370", "DA0659"});
  // The row's own rate of 2 differs from the run's rate of 4, so the base amount shows which of
  // them was used.
  write_deferred_row("EUR", 2, 800.004);
  current_conversion = currency_conversion{};
  std::strcpy(current_conversion.target_currency, "GBP");
  current_conversion.target_decimals = 2;
  std::strcpy(current_conversion.source_currency, "EUR");
  // Two decimals here against three in the currency's row: the net keeps its third decimal only if
  // the row's currency is looked up.
  current_conversion.source_decimals = 2;
  current_conversion.exchange_rate1 = 4;
  std::strcpy(current_conversion.operator1, "/");
  const currency_conversion before = current_conversion;
  slitem_rec item{};
  std::memcpy(item.item_type, "INV", 4);
  item.amount = 1000;
  item.outstanding_amount = 1000;
  std::strcpy(item.year, "2024");
  std::strcpy(item.period, "01");
  slitem_xstruct extension{};
  std::strcpy(extension.vat_register, "R01");
  std::strcpy(extension.vat_protocol, "0000000005");
  LinkedList postings{}, nominal{};
  vat_posting_list_by_code_create(&postings);
  vat_nominal_list_create(&nominal);
  int error = 0;
  EXPECT_EQ(deferred_vat_release(&item, 250, "INV001", "PART", "CUST01", "", "SL", 2, 2, 1, "15/02/24", "02",
                                 "2024", "2299", "NONE", &error, &postings, &extension, "B0S002"),
            1);
  EXPECT_EQ(error, 0);
  // The release may work through the run's conversion record but has to leave it as it found it,
  // for whatever the run converts next.
  EXPECT_EQ(std::memcmp(&current_conversion, &before, sizeof before), 0);
  // Without this flag the loop would pass unnoticed when no release row was written.
  bool found = false;
  for (const cevatrg_rec& row : fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"))) {
    if (std::string(row.year, 4) != "2402") continue;
    found = true;
    // 800.004 * 250 / 1000 = 200.001; two decimals would give 200.00.
    EXPECT_DOUBLE_EQ(row.nettran, 200.001);
    // 200.001 / 4 = 50.00025, rounded to 50; the row's stored rate of 2 would give 100.
    EXPECT_DOUBLE_EQ(row.netbase, 50);
  }
  EXPECT_TRUE(found);
  vat_posting_lines(&nominal, &postings, "2024", "02", "15/02/24", "*", 1, "B0S002");
  vat_nominal_line line{};
  ASSERT_TRUE(list_read(&nominal, "F", 0, nullptr, &line));
  // The call above passes rate 1 and "*", yet the line has 4 and "/": the conversion kept with the
  // VAT entry goes before the arguments.
  EXPECT_DOUBLE_EQ(line.rate, 4);
  EXPECT_STREQ(line.rate_operator, "/");
  list_free(&postings);
  list_free(&nominal);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(DeferredVat, ARowInAnotherCurrencyIsReleasedThroughTheRunsConversion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(converted_case(), testing::ExitedWithCode(0), "");
}

TEST(DeferredVat, PostingLinesMoveTheVatOutOfTheDeferredAccount) {
  LinkedList vat{}, nominal{};
  vat_posting_list_by_code_create(&vat);
  vat_nominal_list_create(&nominal);
  vat_posting_add(&vat, "V20", 50, 60, "2299", "2200", "EUR");
  // A second entry for the same code is added to the first: base 50 + 10 = 60 and transaction 60 +
  // 12 = 72. The first entry's accounts and currency stay, so "other" and USD appear in neither
  // line.
  vat_posting_add(&vat, "V20", 10, 12, "other", "other", "USD");
  vat_posting_lines(&nominal, &vat, "2024", "02", "15/02/24", "/", 1, "B0S002");
  // Making the nominal lines empties the VAT list, so the same VAT cannot be posted from it twice.
  EXPECT_EQ(vat.record_count, 0);
  ASSERT_EQ(nominal.record_count, 2);
  vat_nominal_line line{};
  ASSERT_TRUE(list_read(&nominal, "F", 0, nullptr, &line));
  // The key holds a letter, the currency, the account padded to 16, year and period, then the
  // source. The line of the deferred account starts with N and is read before the P line of the
  // VAT account.
  EXPECT_EQ(std::string(line.key), "NEUR2299            202402B0S002    ");
  EXPECT_DOUBLE_EQ(line.base_amount, 60);
  EXPECT_DOUBLE_EQ(line.tran_amount, 72);
  ASSERT_TRUE(list_read(&nominal, "N", 0, nullptr, &line));
  EXPECT_EQ(std::string(line.key, 20), "PEUR2200            ");
  // The two lines cancel out, 60 on 2299 against -60 on 2200, so the VAT only moves between
  // accounts.
  EXPECT_DOUBLE_EQ(line.base_amount, -60);
  EXPECT_STREQ(line.date, "15/02/24");
  EXPECT_STREQ(line.rate_operator, "/");
  list_free(&vat);
  list_free(&nominal);
}

}  // namespace
