// The cash-book payment and receipt entry end to end: "cb:pay_receipt_entry"
// of the suite run from keystroke scripts on a company made for the test,
// and the rows, spools and logs it leaves read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_transfer.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/cheques/vat_register_close.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/pricing/periods/periods.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_register_rows.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"
#include "tools/test_rows.h"

namespace {

using cash_book_fixture::CashBookCompany;
using cash_book_fixture::screens_tail;
using cash_book_fixture::cash_book_nominal_ledger;
using cash_book_fixture::dollar_tables;

// The bank's current balance, as the cash-book posting left it.
double bank_balance(const char* account) {
  char key[121];
  std::snprintf(key, sizeof key, "%-17.17s", account);
  cbbank_rec bank{};
  EXPECT_EQ(FileRead(cbbank_file, 0, "D", 1, key, 0, &bank, 0), 1) << account;
  return bank.current_balance;
}

// A new batch, one cheque document of 120.00 on nominal 4000, printed from
// cheque 123456 and posted.
const char* const one_cheque_keys =
    "<F6>\n"       // a new batch
    "C<F9>\n"      // cheques
    "<F9>\n"       // no default effective date
    "BANK1<F9>\n"  // the bank account
    "R1\nS1\nSupplier One<F9>\n<F9>\n"
    "120.00<F9>\n"  // the amount; the dates are the batch's
    "4000\n<ENTER>\n120.00\nG\nZ<F9>\n"
    "<F1>\n"        // the document is left: its lines equal its amount
    "<F4>\n"        // post
    "<F9>\n"        // no specimen: the cheques
    "123456<F9>\n"  // the starting cheque
    "<F9>\n"        // the cheques came out right
    "<F1>\n"        // leave the batch prompt
    "<F1>\n";

TEST(PayReceiptEntry, ANewChequeBatchIsPrintedAndPosted) {
  CashBookCompany company("pay_receipt_one_cheque");
  const fixture::ProgramRun run = company.run("P", one_cheque_keys);
  ASSERT_EQ(run.status, 0) << run.output << screens_tail(run);

  EXPECT_STREQ(SysKeyValue("CBLASTPAY", "00"),
               "00000001");  // past 99,999,999 the numbers start again
  bool logged = false;
  for (const std::string& log : company.texts_of(".", ".log"))
    logged = logged || log.find("New payment batch 00000001") != std::string::npos;
  EXPECT_TRUE(logged);

  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("123456"), std::string::npos) << spools[0];
  EXPECT_NE(spools[0].find("Supplier One"), std::string::npos) << spools[0];

  const std::vector<cbnlpt_rec> rows = company.transfer_rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const cbnlpt_rec& row : rows) {
    const std::string code = field_text(row.key + 16, 16);
    EXPECT_EQ(field_text(row.key, 16), "BANK1");
    if (code == "4000") {
      EXPECT_DOUBLE_EQ(row.local_amount, 120.0);
      EXPECT_EQ(field_text(row.reference, sizeof row.reference), "123456");
    } else {
      EXPECT_EQ(code,
                "1200");  // the bank's nominal account takes the other side
      EXPECT_DOUBLE_EQ(row.local_amount, -120.0);
      EXPECT_EQ(field_text(row.narrative, sizeof row.narrative), "Cash book:00000001");
    }
  }

  // The cash-book posting read the transfer text: the bank's transaction
  // carries the cheque number, and the cheque leaves the bank.
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_EQ(field_text(transaction.reference, sizeof transaction.reference), "123456");
  EXPECT_DOUBLE_EQ(transaction.amount, -120.0);
  EXPECT_DOUBLE_EQ(bank_balance("BANK1"), -120.0);

  EXPECT_EQ(batch_marker_status("00000001"), 'y');
  cbbataud_rec audit{};
  char audit_key[121] = "00000001";
  ASSERT_EQ(FileRead(cbbataud_file, 0, "D", 1, audit_key, 0, &audit, 0), 1);
  EXPECT_EQ(audit.action[0], 'P');
}

}  // namespace

namespace {

// Two receipts: 120.00 gross with VAT at 20% effective in January, 50.00
// without VAT effective in February.
const char* const two_receipts_keys =
    "<F6>\n"
    "<F9>\n"  // the batch date: today
    "<F9>\n"  // no default effective date
    "BANK1<F9>\n"
    "C1\nCUST1\nCustomer One<F9>\n"
    "120.00<F9>\n"
    "4000\n<ENTER>\n120.00\nG\nV20<F4>\n"  // the net amounts
    "<ENTER>\n"
    "<F9>\n"
    "<F1>\n"
    "C2\nCUST2\nCustomer Two<F9>\n"
    "50.00\n<ENTER>\n<ENTER>\n<ENTER>\n15/02/25<F9>\n"
    "4100\n<ENTER>\n50.00\nG\nZ<F9>\n"
    "<F1>\n"
    "<F4>\n"
    "<F9>\n"  // the batch list is printed: go on
    "<F1>\n";

// A batch deleted while its audit row cannot be written is gone all the
// same, and the lost row ("D") is told in the log.
TEST(PayReceiptEntry, ABatchDeletedWhileItsAuditRowFailsIsGoneAndItIsLogged) {
  CashBookCompany company("pay_receipt_audit_delete_fails");
  const fixture::ProgramRun entered = company.run(
      "P",
      "<F6>\nC<F9>\n<F9>\nBANK1<F9>\nR1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
      "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
      "<F1>\n"  // the batch is left unposted
      "<F1>\n");
  ASSERT_EQ(entered.status, 0) << entered.output << screens_tail(entered);
  ASSERT_TRUE(fixture::damage_table(company.file("cb/cbbataud.m")));
  const fixture::ProgramRun deleted = company.run("P", "00000001<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(deleted.status, 0) << deleted.output << screens_tail(deleted);
  std::string logs;
  for (const std::string& log : company.texts_of(".", ".log")) logs += log;
  EXPECT_NE(logs.find("Batch 00000001 deleted"), std::string::npos) << logs;
  EXPECT_NE(logs.find("The audit event D of 00000001 could not be written"), std::string::npos) << logs;
}

// The batch is entered and posted even when its audit row cannot be
// written, and each lost row (the entry "E", the posting "P") is told in the
// log.
TEST(PayReceiptEntry, ABatchWhoseAuditRowsFailIsPostedAndTheyAreLogged) {
  CashBookCompany company("pay_receipt_audit_fails");
  ASSERT_TRUE(fixture::damage_table(company.file("cb/cbbataud.m")));
  const fixture::ProgramRun run = company.run("P", one_cheque_keys);
  ASSERT_EQ(run.status, 0) << run.output << screens_tail(run);
  std::string logs;
  for (const std::string& log : company.texts_of(".", ".log")) logs += log;
  for (const char* event : {"E", "P"})
    EXPECT_NE(logs.find(std::string("The audit event ") + event + " of 00000001 could not be written"),
              std::string::npos)
        << event << "\n" << logs;
  EXPECT_EQ(batch_marker_status("00000001"), 'y');
}

TEST(PayReceiptEntry, ReceiptsAreNegatedAndTheBankSideIsOneRowAPeriod) {
  // The user may post to the current period and the next.
  CashBookCompany company("pay_receipt_two_periods", "system CBPRINTBAT \"YES\"\nsystem CBPERS \"0 0 1\"\n");
  const fixture::ProgramRun run = company.run("R", two_receipts_keys);
  ASSERT_EQ(run.status, 0) << run.output << screens_tail(run);
  EXPECT_STREQ(SysKeyValue("CBLASTREC", "00"), "00000001");
  // F4 showed the gross line of 120.00 without its VAT until a key.
  const std::size_t net = run.capture.find("The amounts without their VAT");
  ASSERT_NE(net, std::string::npos);
  const std::size_t screen = run.capture.rfind("--- wait", net);
  EXPECT_NE(run.capture.substr(screen, net - screen).find(" 100.00 "), std::string::npos)
      << run.capture.substr(screen, net - screen);
  EXPECT_NE(run.capture.find(" 120.00 ", net), std::string::npos);  // and then the amount as entered
  std::vector<std::string> seen;
  for (const cbnlpt_rec& row : company.transfer_rows()) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %s/%s %s", field_text(row.key + 16, 16).c_str(), row.local_amount,
                  field_text(row.effective_year, sizeof row.effective_year).c_str(),
                  field_text(row.effective_period, sizeof row.effective_period).c_str(),
                  field_text(row.vat_code, sizeof row.vat_code).c_str());
    seen.push_back(text);
  }
  std::sort(seen.begin(), seen.end());
  // The gross line gives its VAT to the VAT code's account; the bank takes
  // the negated total of each period.
  EXPECT_EQ(seen, (std::vector<std::string>{"1200 120.00 2025/01 ", "1200 50.00 2025/02 ", "2201 -20.00 2025/01 V20",
                                            "4000 -100.00 2025/01 V20", "4100 -50.00 2025/02 Z"}));
  // The receipts come into the bank, as the bank's nominal side says.
  std::vector<double> moved;
  cbtran_rec transaction{};
  char transaction_key[121] = "";
  for (bool more = FileRead(cbtran_file, 0, "F", 1, transaction_key, 0, &transaction, 0); more;
       more = FileRead(cbtran_file, 0, "N", 1, transaction_key, 0, &transaction, 0))
    moved.push_back(double{transaction.amount});
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<double>{50.0, 120.0}));
  EXPECT_DOUBLE_EQ(bank_balance("BANK1"), 170.0);
  EXPECT_EQ(batch_marker_status("00000001"), 'y');
  // One VAT register entry a document: ledger "CB", type "REC".
  std::vector<std::string> entries;
  const int register_handle = dbi_open(company.file("ce/cevatreg.m").c_str(), 0, 0, 0);
  ASSERT_GE(register_handle, 0);
  cevatreg_rec entry{};
  char entry_key[200] = "";
  for (int status = dbi_read(register_handle, 4, entry_key, 1, 0, &entry, sizeof entry); status >= 0;
       status = dbi_read(register_handle, 2, entry_key, 1, 0, &entry, sizeof entry)) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2s%.3s %.10s %.3s %.2f %.2f", entry.source, entry.trantype, entry.tranno,
                  entry.vatcode, entry.netbase, entry.vatbase);
    entries.push_back(trimmed_right(text));
  }
  dbi_close(register_handle, 0);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"CBREC C1         V20 100.00 20.00", "CBREC C2         Z   50.00 0.00"}));
  const std::vector<std::string> lists = company.texts_of("spool", ".spl");
  ASSERT_EQ(lists.size(), 1u);
  for (const char* text : {"Cash-book receipts batch 00000001", "Customer Two", "4100", "Batch total", "170.00"})
    EXPECT_NE(lists[0].find(text), std::string::npos) << text << "\n" << lists[0];
}

TEST(PayReceiptEntry, RefusalsReturnToTheirField) {
  {
    CashBookCompany company("pay_receipt_bad_mode");
    const fixture::ProgramRun run = company.run("X", "<ENTER>\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.capture.find("must be called with P (payments) or R (receipts)"), std::string::npos);
  }
  // A receipts batch and a posted batch are refused to the payments
  // program; then a manual payment of a negative amount is taken with a
  // warning, and lines that do not add up keep the document open.
  CashBookCompany company("pay_receipt_refusals", R"(
row
  batch_key "00000007                        "
  kind "R"
  status "n"
row
  batch_key "00000008                        "
  kind "P"
  status "y"
)");
  const fixture::ProgramRun run = company.run("P",
                                              "00000007<F9>\n"
                                              "<ENTER>\n"
                                              "00000008<F9>\n"
                                              "<ENTER>\n"
                                              "00000009<F9>\n"
                                              "M<F9>\n"
                                              "<F9>\n"  // no default effective date
                                              "BANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "-5.00<F9>\n"
                                              "<ENTER>\n"  // the warning
                                              "4000\n<ENTER>\n-4.00\nG\nZ<F9>\n"
                                              "<F1>\n"  // -4.00 is not -5.00
                                              "<ENTER>\n"
                                              "<ENTER>\n<ENTER>\n-5.00<F9>\n"
                                              "<F1>\n"
                                              "<F1>\n"
                                              "<F1>\n");
  EXPECT_EQ(run.status, 0) << screens_tail(run);
  for (const char* text : {"Batch 00000007 is a receipts batch", "Batch 00000008 has already been posted",
                           "Warning: the amount is zero or less", "The lines total -4.00, not the document's amount"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text;
  char key[121];
  cash_book_fixture::document_key(key, "00000009", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1);
  EXPECT_DOUBLE_EQ(header.amount, -5.0);
  EXPECT_DOUBLE_EQ(header.amounts[0], -5.0);
  EXPECT_EQ(header.payment_type[0], 'M');
}

}  // namespace

namespace {

// Two documents of payee S1 and one of S2 in a cheque batch.
std::string cheque_batch_keys(const std::string& print_keys) {
  return "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
         "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
         "R2\nS1\nSupplier One<F9>\n<F9>\n15.00<F9>\n4000\n<ENTER>\n15.00\nG\nZ<F9>\n<F1>\n"
         "R3\nS2\nSupplier Two<F9>\n<F9>\n7.00<F9>\n4000\n<ENTER>\n7.00\nG\nZ<F9>\n<F1>\n"
         "<F4>\n<F9>\n" +
         print_keys + "<F1>\n<F1>\n";
}

// The cash-book transactions' references and amounts, in key order.
std::vector<std::string> bank_transactions() {
  std::vector<std::string> seen;
  cbtran_rec row{};
  char key[121] = "";
  for (bool more = FileRead(cbtran_file, 0, "F", 1, key, 0, &row, 0); more;
       more = FileRead(cbtran_file, 0, "N", 1, key, 0, &row, 0)) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %.2f", field_text(row.reference, sizeof row.reference).c_str(), row.amount);
    seen.push_back(text);
  }
  return seen;
}

TEST(PayReceiptEntry, AdjacentDocumentsOfAPayeeShareACheque) {
  // Cheque 000101 is issued already: with the history's cheque register
  // under "WARN" F1 refuses the range 000100-000101 and the starting number
  // is asked again.
  CashBookCompany company("pay_receipt_shared_cheque", "table cbtranh.m\n");
  ASSERT_EQ(SysKeyPut("CBTRHIST", "YES"), -1);
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "WARN"), -1);
  ASSERT_EQ(SysKeyPut("CBCHEQREM", "B"), -1);
  cbchq_rec issued{};
  std::snprintf(issued.key, sizeof issued.key, "%-16.16s%-10.10s", "BANK1", "000101");
  ASSERT_EQ(cbchq_write(&issued, 0, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run =
      company.run("P", cheque_batch_keys("<ENTER>\n100<F9>\n<F1>\n<ENTER>\n102<F9>\n<F9>\n"));
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("Cheque 000101 has already been issued"), std::string::npos);
  // "B": the cheques and the remittances on one spool.
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  const std::string& printed = spools[0];
  for (const char* text : {"000102", "000103", "25.00", "Remittance advice", "R1", "R2", "R3"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
  EXPECT_EQ(printed.find("000104"), std::string::npos) << printed;
  EXPECT_EQ(bank_transactions(), (std::vector<std::string>{"000102 -10.00", "000102 -15.00", "000103 -7.00"}));
}

TEST(PayReceiptEntry, RemittancesOnlyStillNumberTheDocuments) {
  CashBookCompany company("pay_receipt_remittances_only");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", "R"), -1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P", cheque_batch_keys("<ENTER>\n500<F9>\n<F9>\n"));
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("Remittance advice"), std::string::npos) << spools[0];
  EXPECT_EQ(bank_transactions(), (std::vector<std::string>{"000500 -10.00", "000500 -15.00", "000501 -7.00"}));
}

}  // namespace

namespace {

TEST(PayReceiptEntry, TheNominalTransferIsPostedToTheNominalLedger) {
  CashBookCompany company("pay_receipt_nominal", cash_book_nominal_ledger);
  ASSERT_NO_FATAL_FAILURE(cash_book_fixture::post_bank_to_nominal_ledger());
  std::string keys = one_cheque_keys;
  keys.replace(keys.find("4000\n"), 5, "10-4000-20\n");
  const fixture::ProgramRun run = company.run("P", keys);
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_EQ(batch_marker_status("00000001"), 'y') << screens_tail(run);
  const int handle = FileHandle(nltran_file, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(dbi_nrecords(handle), 2);
  EXPECT_TRUE(company.texts_of(".", ".t").empty());  // the posting files are gone

  // The bank's transaction names the nominal group its batch was posted
  // under: both nominal lines carry it, and no other group was taken.
  char nominal[1024] = "";
  char nominal_key[121] = "";
  ASSERT_GE(dbi_read(handle, 4, nominal_key, 1, 0, nominal, nltran_row_size), 0);
  const std::string group = trimmed_right(std::string(nominal + nltran_group_at, 10));
  EXPECT_FALSE(group.empty());
  ASSERT_GE(dbi_read(handle, 2, nominal_key, 1, 0, nominal, nltran_row_size), 0);
  EXPECT_EQ(trimmed_right(std::string(nominal + nltran_group_at, 10)), group);
  cbtran_rec transaction{};
  char transaction_key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, transaction_key, 0, &transaction, 0), 1);
  EXPECT_EQ(trimmed_right(field_text(transaction.further_code, sizeof transaction.further_code)), group);
}

}  // namespace

namespace {

// Each document posts to the nominal period its effective date lies in,
// the bank side with it: a receipt dated in the next period does not post
// to the batch's period.
TEST(PayReceiptEntry, TheNominalLedgerTakesEachDocumentInItsEffectivePeriod) {
  CashBookCompany company("pay_receipt_nominal_periods",
                          std::string(cash_book_nominal_ledger) + "system CBPERS \"0 0 1\"\n");
  ASSERT_NO_FATAL_FAILURE(cash_book_fixture::post_bank_to_nominal_ledger());
  const fixture::ProgramRun run = company.run("R",
                                              "<F6>\n<F9>\n<F9>\nBANK1<F9>\n"
                                              "C1\nCUST1\nCustomer One<F9>\n120.00<F9>\n"
                                              "10-4000-20\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                              "C2\nCUST2\nCustomer Two<F9>\n50.00\n<ENTER>\n<ENTER>\n<ENTER>\n15/02/25<F9>\n"
                                              "10-4000-20\n<ENTER>\n50.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  ASSERT_EQ(batch_marker_status("00000001"), 'y') << screens_tail(run);
  const int handle = FileHandle(nltran_file, 0);
  ASSERT_GE(handle, 0);
  std::vector<std::string> seen;
  char nominal[1024] = "";
  char nominal_key[121] = "";
  for (int status = dbi_read(handle, 4, nominal_key, 1, 0, nominal, nltran_row_size); status >= 0;
       status = dbi_read(handle, 2, nominal_key, 1, 0, nominal, nltran_row_size))
    seen.push_back(trimmed_right(std::string(nominal + 2, 16)) + " " + std::string(nominal + 18, 2));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"10-4000-20 01", "10-4000-20 02", "10-6000-20 01", "10-6000-20 02"}))
      << screens_tail(run);
}

TEST(PayReceiptEntry, APayeeOfThePurchaseLedgerGivesNameAndAddress) {
  CashBookCompany company("pay_receipt_supplier", R"(
system PL_INSTAL "YES"
system PLFILESDD "pl/"
table plsupp.m
row
  supplier "S1"
  name "Acme Supplies Ltd"
  address1 "1 High Street"
  address2 "Newtown"
)");
  // S1 is found: its name needs no typing, its address is changed on the
  // second line. S9 is not on file and has no name: refused.
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R9\nS9<F9>\n<ENTER>\n"
                                              "R1\nS1<F9>\n"
                                              "<ENTER>\nOld Town<F9>\n"
                                              "10.00<F9>\n4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("Enter the payee's or payer's name"), std::string::npos);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1);
  EXPECT_EQ(field_text(header.name, sizeof header.name), "Acme Supplies Ltd");
  EXPECT_EQ(field_text(header.address[0], sizeof header.address[0]), "1 High Street");
  EXPECT_EQ(field_text(header.address[1], sizeof header.address[1]), "Old Town");
}

}  // namespace

namespace {

TEST(PayReceiptEntry, NumberedTransferRowsCountPerBankAndNominalCode) {
  CashBookCompany company("pay_receipt_numbered_transfer", "system CBNLEXT \"YES\"\n");
  const fixture::ProgramRun run = company.run("P", cheque_batch_keys("200<F9>\n<F9>\n"));
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  std::vector<std::string> keys;
  const int handle = dbi_open(company.file("cb/cbnlptx.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  cbnlptx_rec row{};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &row, sizeof row)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.38s %.10s", row.key, row.body);
    keys.push_back(trimmed_right(text));
  }
  dbi_close(handle, 0);
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "BANK1           1200            000001 00000001", "BANK1           4000            000001 000200",
                "BANK1           4000            000002 000200", "BANK1           4000            000003 000201"}));
}

}  // namespace

namespace {

TEST(PayReceiptEntry, TheHistoryRegistersTheChequeAgainstItsNextUse) {
  CashBookCompany company("pay_receipt_history", "system CBDUPCHEQ \"NO\"\ntable cbtranh.m\ntable cbtrnhmc.m\n");
  ASSERT_EQ(SysKeyPut("CBTRHIST", "YES"), -1);
  const fixture::ProgramRun first_run = company.run("P", one_cheque_keys);
  ASSERT_EQ(first_run.status, 0) << screens_tail(first_run);
  cbchq_rec cheque{};
  char key[121] = "BANK1           123456    ";
  ASSERT_EQ(cbchq_read(&cheque, 0, 0, 'D', 1, key), 1);
  EXPECT_EQ(field_text(cheque.name, sizeof cheque.name), "Supplier One");
  EXPECT_EQ(cheque.status[0], 'O');
  cbtranh_rec history{};
  char history_key[121];
  std::snprintf(history_key, sizeof history_key, "%.25s", cheque.history_key);
  ASSERT_EQ(cbtranh_read(&history, 0, 0, 'D', 1, history_key), 1);
  EXPECT_EQ(history.type[0], 'C');
  EXPECT_EQ(field_text(history.batch, sizeof history.batch), "00000001");
  EXPECT_DOUBLE_EQ(history.amount, -120.0);  // the cheque left the bank
  cbtran_rec transaction{};
  char first[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, first, 0, &transaction, 0), 1);
  EXPECT_EQ(trimmed_left(field_text(transaction.history_number, sizeof transaction.history_number)), "1");
  FileCloseAll();

  // The next batch may not print cheque 123456 again: its range is refused
  // and the posting stopped.
  std::string again = one_cheque_keys;
  again.replace(again.find("123456<F9>\n<F9>\n"), 16, "123456<F9>\n<ENTER>\n<F1>\n");
  again.replace(again.find("120.00<F9>\n"), 11, "120.00<F9>\n<F9>\n");  // kept although in the VAT register
  const fixture::ProgramRun run = company.run("P", again);
  EXPECT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("Cheque 123456 has already been issued"), std::string::npos) << screens_tail(run);
  EXPECT_EQ(batch_marker_status("00000002"), ' ');  // left unposted, its marker gone
}

}  // namespace

namespace {

TEST(PayReceiptEntry, ARunThatEndsInsideABatchLeavesItWholeAndFree) {
  CashBookCompany company("pay_receipt_run_ends");
  // The first document is saved; the run ends while the second one's lines
  // are typed (its script runs out).
  const fixture::ProgramRun ended = company.run("P",
                                                "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                                "4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                                "R2\nS2\nSupplier Two<F9>\n<F9>\n20.00<F9>\n"
                                                "4000\n");
  ASSERT_EQ(ended.status, 3) << screens_tail(ended);
  EXPECT_EQ(batch_marker_status("00000001"), 'n');  // still marked, by a run that is gone

  // The next run opens the batch: one document of 10.00; it deletes that
  // document, then the batch.
  const fixture::ProgramRun next = company.run("P",
                                               "00000001<F9>\n"
                                               "R1\nS1<F5>\n<F9>\n"  // delete the document
                                               "<F1>\n"
                                               "00000001<F5>\n<F9>\n"  // delete the batch
                                               "<F1>\n");
  ASSERT_EQ(next.status, 0) << screens_tail(next);
  EXPECT_NE(next.capture.find("Documents             1"), std::string::npos);
  EXPECT_NE(next.capture.find("Documents             0"), std::string::npos);
  cbbatch_rec row{};
  char key[121] = "";
  EXPECT_EQ(cbbatch_read(&row, 0, 0, 'F', 1, key), 0);  // nothing is left of the batch
  cbbataud_rec audit{};
  char audit_key[121] = "00000001";
  ASSERT_EQ(FileRead(cbbataud_file, 0, "D", 1, audit_key, 0, &audit, 0), 1);
  EXPECT_EQ(audit.action[0], 'D');
}

}  // namespace

namespace {

// VAT register R1 is closed up to 14/01/25.
const char* const closed_register = R"(
table workdir.m
table cbbatchg.m
table ceregs.m
row
  register "R1"
  type "N"
table cevregc.m
row
  register_code "R1"
  closing_date "14/01/25"
)";

// The VAT registers are kept in company 01's directories: the company of
// the test is entered as company 01.
void register_as_company_01() {
  const int handle = dbi_open(workdir_path(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  workdir_rec row{};
  std::snprintf(row.code, sizeof row.code, "01");
  std::snprintf(row.path, sizeof row.path, ".");
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(PayReceiptEntry, AClosedVatRegisterTakesNoDocumentOfItsDates) {
  CashBookCompany company("pay_receipt_vat_register", closed_register, {"DA0370", "DA0789"});
  // The registers are kept in company 01's directories: this company is 01.
  register_as_company_01();
  const fixture::ProgramRun entered = company.run("P",
                                                  "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                  "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                                  "120.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n14/01/25\nR1<F9>\n"
                                                  "<ENTER>\n"  // closed for 14/01/25
                                                  "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n15/01/25<F9>\n"
                                                  "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << screens_tail(entered);
  EXPECT_NE(entered.capture.find("is closed for the document date"), std::string::npos);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  cbbatch_xstruct extension{};
  ASSERT_EQ(batch_row_read(key, &header, &extension, 0), 1);
  EXPECT_EQ(field_text(extension.vat_register, sizeof extension.vat_register), "R1");
  EXPECT_EQ(field_text(header.effective_date, sizeof header.effective_date), "15/01/25");

  // Closed meanwhile up to the document's date: the posting is refused.
  cevregc_rec closing{};
  char code[121] = "R1 ";
  ASSERT_EQ(FileRead(cevregc_file, 0, "D", 1, code, 1, &closing, 0), 1);
  std::snprintf(closing.closing_date, sizeof closing.closing_date, "15/01/25");
  ASSERT_EQ(FileRewrite(cevregc_file, 0, &closing), 1);
  FileCloseAll();
  const fixture::ProgramRun posting = company.run("P", "00000001<F9>\n<F4>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(posting.status, 0) << screens_tail(posting);
  EXPECT_NE(posting.capture.find("is closed for the document date"), std::string::npos);
  EXPECT_EQ(batch_marker_status("00000001"), ' ');  // not posted, and left
  EXPECT_TRUE(company.transfer_rows().empty());
}

}  // namespace

namespace {

// With the VAT registers of DA0789 a cheque's lines post under the batch
// ("CBCHQBTCH" "BATCH", the default) with the cheque number after the first
// ten characters of their narrative; "CHEQUE" keeps the cheque number as
// their reference.
TEST(PayReceiptEntry, UnderVatRegistersAChequePostsUnderItsBatchWithTheNumberInItsNarrative) {
  const struct {
    const char* setting;
    const char* reference;
    const char* narrative;
  } cases[] = {{"", "00000001", "Cheque pay123456"}, {"system CBCHQBTCH \"CHEQUE\"\n", "123456", "Cheque payment"}};
  for (const auto& c : cases) {
    const std::string open_register = std::string(c.setting) + R"(
table workdir.m
table cbbatchg.m
table ceregs.m
row
  register "R1"
  type "N"
table cevregc.m
row
  register_code "R1"
  closing_date "01/01/20"
table cevatrg.m
table cevatrgi.m
table cevprot.m
row
  register "R1"
  last_number "0000000099"
)";
    CashBookCompany company(*c.setting ? "pay_receipt_cheque_own" : "pay_receipt_cheque_batch", open_register,
                            {"DA0370", "DA0789"});
    register_as_company_01();
    const fixture::ProgramRun run = company.run("P",
                                                "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                                "120.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n15/01/25\nR1<F9>\n"
                                                "4000\nCheque payment\n120.00\nG\nZ<F9>\n<F1>\n"
                                                "<F4>\n<F9>\n123456<F9>\n<F9>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << screens_tail(run);
    EXPECT_EQ(batch_marker_status("00000001"), 'y') << screens_tail(run);
    bool line_seen = false;
    for (const cbnlpt_rec& row : company.transfer_rows()) {
      if (field_text(row.key + 16, 16) != "4000") continue;
      line_seen = true;
      EXPECT_EQ(field_text(row.reference, sizeof row.reference), c.reference) << c.setting;
      EXPECT_EQ(trimmed_right(field_text(row.narrative, sizeof row.narrative)), c.narrative) << c.setting;
    }
    EXPECT_TRUE(line_seen) << c.setting;
  }
}

}  // namespace

namespace {

// A cheque may not be of a negative amount; a VAT line without a code of
// its own is posted to the VAT code's account.
TEST(PayReceiptEntry, AChequeRefusesANegativeAmountAndAVatLineTakesItsCodesAccount) {
  CashBookCompany company("pay_receipt_vat_line");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "-5.00<F9>\n<ENTER>\n"  // refused
                                              "12.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "<ENTER>\n<ENTER>\n2.00\nV\nV20<F9>\n"
                                              "<F1>\n<F4>\n<F9>\n300<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("The amount must be more than zero"), std::string::npos);
  std::vector<std::string> seen;
  for (const cbnlpt_rec& row : company.transfer_rows()) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", field_text(row.key + 16, 16).c_str(), row.local_amount);
    seen.push_back(text);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"1200 -12.00", "2201 2.00", "4000 10.00"}));
}

}  // namespace

namespace {

TEST(PayReceiptEntry, ADocumentAlreadyInTheVatRegisterIsQuestioned) {
  CashBookCompany company("pay_receipt_vat_duplicate");
  ASSERT_EQ(company.run("P", one_cheque_keys).status, 0);
  // The same reference and payee again in the next batch: F1 returns to the
  // amount, the document is then abandoned.
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "120.00<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("already holds document R1 of this payee"), std::string::npos) << screens_tail(run);
  batch_summary summary;
  ASSERT_EQ(batch_summarise("00000002", &summary), -1);
  EXPECT_EQ(summary.documents, 0);
}

// A register that is there but cannot be read is no register without the
// document: the document is refused, naming it, rather than taken in.
TEST(PayReceiptEntry, ADocumentIsRefusedWhenTheVatRegisterCannotBeRead) {
  CashBookCompany company("pay_receipt_vat_unreadable");
  ASSERT_EQ(company.run("P", one_cheque_keys).status, 0);
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cevatreg.m")));
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "120.00<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_NE(run.capture.find("The VAT register cannot be read for document R1"), std::string::npos)
      << screens_tail(run);
  ASSERT_TRUE(fixture::mend_table(company.file("ce/cevatreg.m")));
  batch_summary summary;
  ASSERT_EQ(batch_summarise("00000002", &summary), -1);
  EXPECT_EQ(summary.documents, 0);
}

// Under the VAT registers of DA0370 the rows are in the extended register:
// a row there of document R1 of payee S1 in this period questions it too.
TEST(PayReceiptEntry, ADocumentInTheExtendedVatRegisterIsQuestioned) {
  CashBookCompany company("pay_receipt_vat_duplicate_ext", "table cbbatchg.m\ntable cevatrg.m\n", {"DA0370"});
  {
    cevatrg_rec row{};
    char company_code[9];
    std::snprintf(company_code, sizeof company_code, "%-8.8s", Get_wdname());
    std::memcpy(row.year, "2501", 4);  // year and period
    std::memcpy(row.company, company_code, sizeof row.company);
    std::memcpy(row.source, "CBPMT", 5);  // source and type
    std::memcpy(row.tranno, "R1        S1      ", 18);  // document and payee
    const int handle = dbi_open(company.file("ce/cevatrg.m").c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "120.00<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("already holds document R1 of this payee"), std::string::npos) << screens_tail(run);
}

}  // namespace

namespace {



TEST(PayReceiptEntry, ABankInAnotherCurrencyPostsItsAmountsAtTheRate) {
  CashBookCompany company("pay_receipt_dollars", dollar_tables);
  cbbank_rec dollars{};
  std::snprintf(dollars.account, sizeof dollars.account, "%-17.17s", "BANK2");
  std::snprintf(dollars.name, sizeof dollars.name, "Dollar account");
  std::snprintf(dollars.currency, sizeof dollars.currency, "USD");
  std::snprintf(reinterpret_cast<char*>(&dollars) + 246, 17, "%-16.16s", "1210");
  ASSERT_EQ(cbbank_write(&dollars, 0, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK2<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n100.00<F9>\n"
                                              "4000\n<ENTER>\n100.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n<F9>\n700<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  std::vector<std::string> seen;
  for (const cbnlpt_rec& row : company.transfer_rows()) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %.2f %s %s%.2f", field_text(row.key + 16, 16).c_str(), row.local_amount,
                  row.bank_amount, field_text(row.currency, sizeof row.currency).c_str(),
                  field_text(row.rate_operator, sizeof row.rate_operator).c_str(), row.rate);
    seen.push_back(text);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"1210 -200.00 -100.00 USD *2.00", "4000 200.00 100.00 USD *2.00"}));
  EXPECT_EQ(bank_transactions(), std::vector<std::string>{"000700 -100.00"});  // in the bank's currency
}

}  // namespace

namespace {

TEST(PayReceiptEntry, ATransferBatchPrintsGiroFormsWithoutChequeNumbers) {
  CashBookCompany company("pay_receipt_giro");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", "C"), -1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nT<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n40.00<F9>\n"
                                              "4000\n<ENTER>\n40.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("Supplier One"), std::string::npos) << spools[0];
  EXPECT_NE(spools[0].find("40.00"), std::string::npos) << spools[0];
  EXPECT_EQ(bank_transactions(), std::vector<std::string>{"R1 -40.00"});  // the document's own reference
}

}  // namespace

namespace {

TEST(PayReceiptEntry, UnderSuspenseTheBankSideGoesToThePaymentSuspenseCode) {
  CashBookCompany company("pay_receipt_suspense");
  ASSERT_EQ(SysKeyPut("CBSUSPENSE", "YES"), -1);
  cbbank_rec bank{};
  char key[121] = "BANK1            ";
  ASSERT_EQ(cbbank_read(&bank, 1, 0, 'D', 1, key), 1);
  std::snprintf(bank.payment_suspense, 17, "%-16.16s", "1290");
  std::snprintf(bank.receipt_suspense, 17, "%-16.16s", "1295");
  ASSERT_EQ(cbbank_rewrite(&bank, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P", one_cheque_keys);
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  std::vector<std::string> codes;
  for (const cbnlpt_rec& row : company.transfer_rows()) codes.push_back(field_text(row.key + 16, 16));
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"1290", "4000"}));
}

}  // namespace

namespace {

// A document's effective period must be one the user may post to ("CBPERS"
// and the user group; none: the current period only), and with
// "CBTAXCHECK" "YES" a tax period ("TAXPERCAL") of another number is
// pointed out and the document taken all the same.
TEST(PayReceiptEntry, TheEffectivePeriodIsCheckedAndATaxPeriodOfAnotherNumberShown) {
  const struct {
    const char* tag;
    const char* settings;
    const char* effective;
    const char* shown;
    bool kept;
  } cases[] = {
      {"pay_receipt_period_refused", "", "15/02/25", "Periods from 2501 to 2501 may be posted", false},
      {"pay_receipt_period_next", "system CBPERS \"0 0 1\"\n", "15/02/25", "", true},
      {"pay_receipt_tax_period", "system CBTAXCHECK \"YES\"\nsystem TAXPERCAL \"TAX\"\n", "15/01/25",
       "The tax period of the date is 02, its financial period 01", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    CashBookCompany company(c.tag, c.settings);
    {
      // The tax calendar's second period runs from 10/01/25 to 09/02/25.
      const int handle = dbi_open(company.file("ce/cecaldr.m").c_str(), 1, 0, 0);
      ASSERT_GE(handle, 0);
      for (const auto& [period, start] : {std::pair{"01", "20241201"}, std::pair{"02", "20250110"}, std::pair{"03", "20250210"}}) {
        cecaldr_rec row{};
        std::snprintf(reinterpret_cast<char*>(&row), 17, "%-10.10s%4s%2s", "TAX", "2025", period);
        std::memcpy(row.calendar2, "TAX       ", 10);
        std::memcpy(row.start_date, start, 8);
        ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
      }
      dbi_close(handle, 0);
    }
    const fixture::ProgramRun run =
        company.run("R", std::string("<F6>\n<F9>\n<F9>\nBANK1<F9>\nC2\nCUST2\nCustomer Two<F9>\n50.00\n<ENTER>\n<ENTER>\n<ENTER>\n") + c.effective +
                             "<F9>\n" + (c.kept ? "" : "<ENTER>\n<F1>\n") + (c.shown[0] && c.kept ? "<ENTER>\n" : "") +
                             (c.kept ? "4100\n<ENTER>\n50.00\nG\nZ\n<F1>\n" : "") + "<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << screens_tail(run);
    if (c.shown[0]) {
      EXPECT_NE(run.capture.find(c.shown), std::string::npos) << screens_tail(run);
    }
    EXPECT_EQ(run.capture.find("may be posted") != std::string::npos, !c.kept) << screens_tail(run);
    char key[121];
    cash_book_fixture::document_key(key, "00000001", "C2", 1, "CUST2");
    cbbatch_rec header{};
    EXPECT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), c.kept ? 1 : 0) << screens_tail(run);
  }
}

}  // namespace

namespace {

// With "CBNEXTPOST" "YES" a new batch's posting period is asked beside its
// payment type: 03 is neither the current period (01) nor the next and is
// refused; 02 goes to the batch's documents.
TEST(PayReceiptEntry, ANextPeriodPostingIsTheCurrentPeriodOrTheNext) {
  CashBookCompany company("pay_receipt_next_period", "system CBNEXTPOST \"YES\"\n");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC\n03<F9>\n<ENTER>\n"
                                              "C\n02<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n<F1>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("The posting period must be the current period or the next"), std::string::npos)
      << screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << screens_tail(run);
  EXPECT_EQ(field_text(header.period, sizeof header.period), "02");
  // Once the cash book is in period 04, the batch of period 02 is refused.
  ASSERT_EQ(SysKeyPut("CBPERIOD", "04"), -1);
  FileCloseAll();
  const fixture::ProgramRun later = company.run("P", "00000001<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(later.status, 0) << screens_tail(later);
  EXPECT_NE(later.capture.find("The posting period must be the current period or the next"), std::string::npos)
      << screens_tail(later);
  EXPECT_EQ(later.capture.find("Supplier One"), std::string::npos) << screens_tail(later);
}

}  // namespace

namespace {

// A new batch asks a default effective date for its documents: one in no
// period of the calendar is refused ("out_of_range"); 20/01/25 is shown
// with its year and period and becomes the effective date of a new
// document whose own is left empty.
TEST(PayReceiptEntry, ANewBatchsDefaultEffectiveDateGoesToItsDocuments) {
  CashBookCompany company("pay_receipt_default_effective");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n01/01/30<F9>\n<ENTER>\n20/01/25<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n<F1>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("The date lies in no period of the financial calendar"), std::string::npos)
      << screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << screens_tail(run);
  EXPECT_EQ(field_text(header.effective_date, sizeof header.effective_date), "20/01/25");
  EXPECT_EQ(field_text(header.effective_period, sizeof header.effective_period), "01");
}

}  // namespace

namespace {

// With "INTPHASE" 4 a receipts batch's date must lie in its posting period
// by the "PERDATE" keys: 15/02/25 is past period 01 (01/01/25 to 31/01/25)
// and refused, 15/01/25 taken; a period without its start date ends the run.
TEST(PayReceiptEntry, AReceiptsBatchDateLiesInItsPeriodByTheOldPeriodDates) {
  CashBookCompany company("pay_receipt_entry_per_date",
                          "system PERDATE01 \"01/01/25\"\nsystem PERDATE02 \"01/02/25\"\n");
  const fixture::ProgramRun run = company.run("R",
                                              "<F6>\n15/02/25<F9>\n<ENTER>\n"  // refused: period 02
                                              "15/01/25<F9>\n<F9>\nBANK1<F9>\n<F1>\n<F1>\n<F1>\n",
                                              "INTPHASE=4");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  EXPECT_NE(run.capture.find("The date does not lie in period 01"), std::string::npos) << screens_tail(run);
  EXPECT_NE(run.capture.find("BANK1"), std::string::npos) << screens_tail(run);

  CashBookCompany undated("pay_receipt_entry_no_per_date");
  const fixture::ProgramRun ended = undated.run("R", "<F6>\n15/01/25<F9>\n<ENTER>\n", "INTPHASE=4");
  EXPECT_NE(ended.status, 0);
  EXPECT_NE(ended.capture.find("A period has no start date"), std::string::npos) << screens_tail(ended);
}

}  // namespace

namespace {

// The analysis codes are entered with the document's header and kept on
// every page; a new document starts from those of the one before.
TEST(PayReceiptEntry, AnalysisCodesAreKeptAndANewDocumentStartsFromTheLastOnes) {
  CashBookCompany company("pay_receipt_analysis");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "10.00\n<ENTER>\nPROJ1\n<ENTER>\nDEPT3<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                              "R2\nS1\nSupplier One<F9>\n<F9>\n"
                                              "15.00<F9>\n"
                                              "4000\n<ENTER>\n15.00\nG\nZ<F9>\n<F1>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  for (const char* reference : {"R1", "R2"}) {
    char key[121];
    cash_book_fixture::document_key(key, "00000001", reference);
    cbbatch_rec header{};
    ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << reference;
    EXPECT_EQ(std::string(header.analysis[0], 10), "PROJ1     ") << reference;
    EXPECT_EQ(std::string(header.analysis[1], 10), "          ") << reference;
    EXPECT_EQ(std::string(header.analysis[2], 10), "DEPT3     ") << reference;
  }
}

}  // namespace


namespace {

// A batch whose documents carry payment type "S" was made by another
// program: here it is shown, listed and posted, never changed. Its
// documents keep F5 (delete) and F9 (edit) from doing anything.
TEST(PayReceiptEntry, ABatchMadeElsewhereIsOnlyShownListedAndPosted) {
  CashBookCompany company("pay_receipt_foreign_batch");
  const fixture::ProgramRun entered = company.run("P",
                                                  "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                  "R1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
                                                  "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << screens_tail(entered);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 1, 0, 'D', 1, key), 1);
  header.payment_type[0] = 'S';
  ASSERT_EQ(cbbatch_rewrite(&header, 0), 1);

  const fixture::ProgramRun viewed = company.run("P",
                                                 "00000001<F9>\n"
                                                 "R1\nS1<F5>\n<F9>\n"  // neither deletes nor edits
                                                 "<F1>\n<F1>\n");
  ASSERT_EQ(viewed.status, 0) << screens_tail(viewed);
  EXPECT_NE(viewed.capture.find("F1 leave  F4 post  F10 list"), std::string::npos) << screens_tail(viewed);
  cash_book_fixture::document_key(key, "00000001", "R1");
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << screens_tail(viewed);
  EXPECT_DOUBLE_EQ(header.amount, 120.0);
  EXPECT_EQ(header.payment_type[0], 'S');
}

// F9 with neither reference nor payee opens the batch's next document: the
// first, then the one after it.
TEST(PayReceiptEntry, AnEmptyDocumentChoiceStepsThroughTheBatch) {
  CashBookCompany company("pay_receipt_step_documents");
  const fixture::ProgramRun entered = company.run("P",
                                                  "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                  "R1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
                                                  "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                                  "R2\nS1\nSupplier One<F9>\n<F9>\n30.00<F9>\n"
                                                  "4000\n<ENTER>\n30.00\nG\nZ<F9>\n<F1>\n"
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << screens_tail(entered);
  const fixture::ProgramRun stepped = company.run("P",
                                                  "00000001<F9>\n"
                                                  "<F9>\n<F9>\n<F1>\n"  // R1: its address, its header left
                                                  "<F9>\n<F9>\n<F1>\n"  // R2 likewise
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(stepped.status, 0) << screens_tail(stepped);
  const std::size_t first = stepped.capture.find("120.00");
  const std::size_t second = stepped.capture.find("30.00");
  ASSERT_NE(first, std::string::npos) << screens_tail(stepped);
  ASSERT_NE(second, std::string::npos) << screens_tail(stepped);
  EXPECT_LT(first, second);
}

}  // namespace

namespace {

// With receipt types a receipt's header asks for its type (a narrative of
// "023"): the document keeps it and the cash book's transaction takes it as
// its extra code.
// A gross line posts the VAT amount kept for it, not one its rate would
// give: a receipt of 120.00 at 20% that keeps 15.00 of VAT posts 105.00 to
// its account and 15.00 to the VAT code's, and its VAT register line the same.
TEST(PayReceiptEntry, AGrossLinePostsTheVatItKeeps) {
  CashBookCompany company("pay_receipt_kept_vat", "table cbbatchg.m\ntable cevatrg.m\ntable cevatrgi.m\n", {"DA0370"});
  const fixture::ProgramRun entered = company.run("R",
                                                  "<F6>\n<F9>\n<F9>\nBANK1<F9>\n"
                                                  "C1\nCUST1\nCustomer One<F9>\n120.00<F9>\n"
                                                  "4000\n<ENTER>\n120.00\nG\nV20<F9>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << screens_tail(entered);
  {
    char key[121];
    cash_book_fixture::document_key(key, "00000001", "C1", 1, "CUST1");
    cbbatch_rec row{};
    cbbatch_xstruct extension{};
    ASSERT_EQ(batch_row_read(key, &row, &extension, 1), 1) << screens_tail(entered);
    extension.vat_amounts[0] = 15;
    ASSERT_EQ(batch_row_store(&row, &extension), 1);
    FileCloseAll();
  }
  const fixture::ProgramRun posted = company.run("R,00000001", "<F4>\n<F9>\n<F1>\n");
  ASSERT_EQ(posted.status, 0) << screens_tail(posted);
  std::vector<std::string> seen;
  for (const cbnlpt_rec& row : company.transfer_rows()) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", field_text(row.key + 16, 16).c_str(), row.local_amount);
    seen.push_back(text);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"1200 120.00", "2201 -15.00", "4000 -105.00"})) << screens_tail(posted);
  std::vector<std::string> entries;
  const int register_handle = dbi_open(company.file("ce/cevatrg.m").c_str(), 0, 0, 0);
  ASSERT_GE(register_handle, 0);
  cevatrg_rec entry{};
  char entry_key[200] = "";
  for (int status = dbi_read(register_handle, 4, entry_key, 1, 0, &entry, sizeof entry); status >= 0;
       status = dbi_read(register_handle, 2, entry_key, 1, 0, &entry, sizeof entry)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.2f %.2f", entry.vatcode, entry.nettran, entry.vattran);
    entries.push_back(text);
  }
  dbi_close(register_handle, 0);
  EXPECT_EQ(entries, std::vector<std::string>{"V20 105.00 15.00"});
}

TEST(PayReceiptEntry, AReceiptsTypeIsEnteredAndReachesTheCashBook) {
  CashBookCompany company("pay_receipt_types", "system CBPRINTBAT \"YES\"\ntable cbbatchp.m\ntable cbtrpt.m\n",
                          {"DA0235"});
  const fixture::ProgramRun run = company.run("R",
                                              "<F6>\n<F9>\n<F9>\nBANK1<F9>\n"
                                              "C1\nCUST1\nCustomer One<F9>\n"
                                              "120.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nCHQ<F9>\n"
                                              "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << screens_tail(run);
  EXPECT_NE(run.capture.find("Receipt type"), std::string::npos) << screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "C1", 1, "CUST1");
  cbbatch_rec document{};
  cbbatch_xstruct document_extension{};
  ASSERT_EQ(batch_row_read(key, &document, &document_extension, 0), 1) << screens_tail(run);
  EXPECT_EQ(field_text(document_extension.receipt_type, sizeof document_extension.receipt_type), "CHQ");
  char first[121] = "";
  cbtran_rec transaction{};
  cbtran_xstruct transaction_extension{};
  FXSelect(cbtran_file, -1);
  ASSERT_TRUE(FileReadx(cbtran_file, 2, -1, "F", 1, first, 0, &transaction, &transaction_extension, 0, 0,
                        sizeof transaction_extension))
      << screens_tail(run);
  EXPECT_EQ(field_text(transaction_extension.extra_code, sizeof transaction_extension.extra_code), "CHQ");
}

}  // namespace

namespace {

// The batch list (F10) prints each document with its analysis codes.
TEST(PayReceiptEntry, TheBatchListShowsEachDocumentsAnalysisCodes) {
  CashBookCompany company("pay_receipt_list_analysis");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "10.00\n<ENTER>\nPROJ1\n<ENTER>\nDEPT3<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                              "<F10>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << screens_tail(run);
  const std::vector<std::string> lists = company.texts_of("spool", ".spl");
  ASSERT_EQ(lists.size(), 1u);
  for (const char* text : {"Supplier One", "PROJ1", "DEPT3"})
    EXPECT_NE(lists[0].find(text), std::string::npos) << text << "\n" << lists[0];
}

}  // namespace
