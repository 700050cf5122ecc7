// The cash-book history of a posted batch ("CBTRHIST" "YES"): each
// transaction's distribution lines reach cbdisth.m through the distribution
// work table, whose rows the vote ledger's row builders also write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/cash_book_intercompany.h"
#include "src/cheques/cash_book/cash_book_projects.h"
#include "src/cheques/cheque_numbers/cash_history.h"
#include "src/cheques/cheque_numbers/distribution_work.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/vote/vote_cash_book_rows.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// Every row of the distribution history as "key code amount".
std::vector<std::string> history_lines(const fixture::RunCompany& company) {
  // An unopenable history file gives an empty list, so a comparison with expected rows fails with
  // a readable difference instead of stopping the test here.
  std::vector<std::string> lines;
  const int handle = dbi_open(company.file("cb/cbdisth.m").c_str(), 0, 0, 0);
  if (handle < 0) return lines;
  cbdisth_rec row{};
  char key[200] = "";
  // The read starts with mode 4 on an empty key and goes on with mode 2, which carries on from the
  // key and row just read. Any negative status ends the loop, so the end of the table and a failed
  // read look alike here.
  for (int status = dbi_read(handle, 4, key, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &row, sizeof row)) {
    char text[96];
    // The precision of 25 covers the whole history key: 16 characters of bank, two of year, two of
    // period and five of sequence, as in "BANK1           2503    7". The spaces inside the key
    // stay, so expected strings must keep its exact padding.
    std::snprintf(text, sizeof text, "%.25s %s %.2f %s", row.key, field_text(row.nominal_code, 17).c_str(),
                  row.local_amount, field_text(row.effective_year, 3).c_str());
    lines.push_back(text);
  }
  dbi_close(handle, 0);
  // Sorting makes the comparisons independent of the order in which the rows were written or read.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Runs a whole entry and posting from a key script and then reads the history file directly. The
// expected keys hold the bank right-aligned in its 16 characters, unlike the left-aligned "BANK1"
// that the row builder test below passes in itself.
TEST(CashBookHistory, APostedChequeKeepsEveryLineOfItsDistribution) {
  std::string more = "table cbtranh.m\n";  // cbdisth.m is made by the posting
  cash_book_fixture::CashBookCompany company("cash_book_history", more);
  ASSERT_EQ(SysKeyPut("CBTRHIST", "YES"), -1);
  // The two goods lines of 70.00 and 50.00 add up to the document's 120.00, so the document
  // balances and can go on to posting. Changing one amount in the script means changing the other,
  // or the total, and the expected history lines too.
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n"
                                              "120.00<F9>\n"
                                              "4000\n<ENTER>\n70.00\nG\nZ\n"
                                              "4100\n<ENTER>\n50.00\nG\nZ<F9>\n"
                                              "<F1>\n<F4>\n<F9>\n123456<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << cash_book_fixture::screens_tail(run);
  // Both lines under the transaction's history key (bank, year, period,
  // sequence); the bank side is no line of a document.
  EXPECT_EQ(history_lines(company), (std::vector<std::string>{"           BANK12501    1 4000 70.00 25",
                                                              "           BANK12501    1 4100 50.00 25"}));
  // The work table went with the posting.
  for (const auto& entry : std::filesystem::directory_iterator(company.file(".")))
    EXPECT_NE(entry.path().filename().string().rfind("cbx", 0), 0u) << entry.path();
}

// Makes the transfer row that the row builders take as input. The key is the bank and the nominal
// code, each padded to 16 characters, so the code starts at offset 16. Fields not set here stay
// zero.
cbnlpt_rec history_transfer_row(const char* code, double local, double bank) {
  cbnlpt_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-16.16s%-16.16s", "BANK1", code);
  row.local_amount = local;
  row.bank_amount = bank;
  std::snprintf(row.currency, sizeof row.currency, "USD");
  // The rate given here is 1 while the converted row is expected to hold 1.25, so a builder that
  // merely copied the rate would fail the test.
  row.rate = 1;
  std::snprintf(row.vat_code, sizeof row.vat_code, "Z  ");
  std::snprintf(row.effective_date, sizeof row.effective_date, "15/01/25");
  std::snprintf(row.effective_period, sizeof row.effective_period, "01");
  // The year goes in with four digits, and the history lines are expected to show it as 25.
  std::snprintf(row.effective_year, sizeof row.effective_year, "2025");
  return row;
}

// Calls the builders directly, without a program run. One row goes straight into the history as
// sequence 7; three go into the work table and are then copied to the history as sequences 3, 4
// and 5, which gives the seven lines compared below.
TEST(CashBookHistory, TheVoteLedgersRowBuildersFeedTheHistory) {
  fixture::RunCompany company("system CBFILESDD \"cb/\"\nsystem WORKDD \"\"\ntable cbdisth.m\ntable cbtranh.m\n",
                              "cash_book_history_rows", {"DA0659"});
  // A history row of its own sequence; under DA0659 the rate is the bank
  // amount over the local one.
  ASSERT_EQ(cbdisth_from_dist_row(history_transfer_row("4000", 80, 100), 7, "2503"), 1);

  // Work rows: a payment's key holds its payee, a receipt's none; the
  // line's project codes and type come with it.
  ASSERT_GE(cb_work_table(1), 0);
  cbbatch_rec payment{}, receipt{};
  // The key is batch (8), reference (10), account (8) and a number (6). The first 26 characters,
  // "00000005R1        S1      ", are what the later calls use to find this payment's work rows.
  std::snprintf(payment.key, sizeof payment.key, "%-8.8s%-10.10s%-8.8s%6d", "00000005", "R1", "S1", 1);
  payment.kind[0] = 'P';
  // The last argument of cb_work_row_from_dist_row picks the entry: 0 takes "G" for the 4000 row,
  // 1 takes "V" for the 2200 row.
  std::snprintf(payment.gorv[0], sizeof payment.gorv[0], "G");
  std::snprintf(payment.gorv[1], sizeof payment.gorv[1], "V");
  // The copy carries over the line types, so just the key and the kind have to be replaced for the
  // receipt.
  receipt = payment;
  std::snprintf(receipt.key, sizeof receipt.key, "%-8.8s%-10.10s%-8.8s%6d", "00000005", "C1", "CUST1", 1);
  receipt.kind[0] = 'R';
  prcb_rec allocation{};
  std::snprintf(allocation.projects[0], sizeof allocation.projects[0], "%-20.20s", "P2");
  std::snprintf(allocation.expenses[0], sizeof allocation.expenses[0], "%-20.20s", "E1-01");
  ASSERT_EQ(cb_work_row_from_dist_row(history_transfer_row("4000", 10, 10), payment, &allocation, 0), 1);
  // A null allocation is accepted: the row is still written, just without project codes from the
  // caller.
  ASSERT_EQ(cb_work_row_from_dist_row(history_transfer_row("2200", 2, 2), payment, nullptr, 1), 1);
  ASSERT_EQ(cb_work_row_from_dist_row(history_transfer_row("4100", -5, -5), receipt, nullptr, 0), 1);

  cbtranh_rec history{};
  // The history row lends its key to the copied lines; with year 25, period 01 and sequence 3 they
  // appear under "BANK1           2501    3".
  std::snprintf(history.key, sizeof history.key, "%-16.16s%s%s%5d", "BANK1", "25", "01", 3);
  // The key start decides which work rows are copied, and the result is their count: the payment
  // has two, 4000 and 2200.
  EXPECT_EQ(distribution_from_work(history, "00000005R1        S1      ", 'C'), 2);
  std::snprintf(history.key, sizeof history.key, "%-16.16s%s%s%5d", "BANK1", "25", "01", 4);
  // The receipt is found by batch and reference alone, with no payee after them, and has one row.
  EXPECT_EQ(distribution_from_work(history, "00000005C1", 'R'), 1);
  std::snprintf(history.key, sizeof history.key, "%-16.16s%s%s%5d", "BANK1", "25", "01", 5);
  // The batch number alone takes in the payment's two rows and the receipt's one, so 3. They had
  // already been copied under sequences 3 and 4, which shows that copying leaves the work rows in
  // place.
  EXPECT_EQ(distribution_from_work(history, "00000005", 'B'), 3);
  EXPECT_EQ(
      history_lines(company),
      (std::vector<std::string>{"BANK1           2501    3 2200 2.00 25", "BANK1           2501    3 4000 10.00 25",
                                "BANK1           2501    4 4100 -5.00 25", "BANK1           2501    5 2200 2.00 25",
                                "BANK1           2501    5 4000 10.00 25", "BANK1           2501    5 4100 -5.00 25",
                                "BANK1           2503    7 4000 80.00 25"}));
  cbdisth_rec converted{};
  char key[121] = "BANK1           2503    7";
  ASSERT_EQ(FileRead(cbdisth_file, 0, "D", 1, key, 0, &converted, 0), 1);
  // Bank amount 100 over local amount 80 gives 1.25.
  EXPECT_DOUBLE_EQ(converted.rate, 1.25);

  // The work row itself: key, project codes, type.
  const int handle = cb_work_table(3);
  cbdist_work_rec work{};
  char work_key[64] = "00000005R1        S1      ";
  // Both payment rows begin with this key. The one expected back is the 4000 row, since it was
  // built with the allocation that holds P2 and E1-01.
  ASSERT_GE(dbi_read(handle, 1, work_key, 1, 0, &work, sizeof work), 0);
  EXPECT_EQ(field_text(work.project, 21), "P2");
  EXPECT_EQ(field_text(work.expense, 21), "E1-01");
  EXPECT_EQ(work.gorv[0], 'G');
  cb_work_table(2);
}

}  // namespace

namespace {

// Two receipts of one period: posted item by item, each has its own bank
// side under its reference, and each is its own bank transaction.
TEST(CashBookItemPosting, EachReceiptHasItsOwnBankSide) {
  cash_book_fixture::CashBookCompany company("cash_book_item_posting");
  ASSERT_EQ(SysKeyPut("CBRECPOST", "YES"), -1);
  // Closes what the test itself opened to store the setting before the program runs on the same
  // company.
  FileCloseAll();
  // Two receipts, 40.00 for C1 and 60.00 for C2, go into one batch. The amounts differ so that a
  // combined bank side of 100.00, or one under the wrong reference, would show up.
  const fixture::ProgramRun run = company.run("R",
                                              "<F6>\n<F9>\n<F9>\nBANK1<F9>\n"
                                              "C1\nCUST1\nCustomer One<F9>\n40.00<F9>\n"
                                              "4000\n<ENTER>\n40.00\nG\nZ<F9>\n<F1>\n"
                                              "C2\nCUST2\nCustomer Two<F9>\n60.00<F9>\n"
                                              "4000\n<ENTER>\n60.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n"
                                              "I<F9>\n"  // item by item
                                              "<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  std::vector<std::string> bank_side;
  // The nominal code starts at offset 16 of the transfer key, after the bank. Keeping the rows on
  // 1200 leaves out the 4000 side of the receipts.
  for (const cbnlpt_rec& row : company.transfer_rows())
    if (field_text(row.key + 16, 16) == "1200")
      bank_side.push_back(field_text(row.reference, sizeof row.reference) + " " + std::to_string(row.local_amount));
  std::sort(bank_side.begin(), bank_side.end());
  EXPECT_EQ(bank_side, (std::vector<std::string>{"C1 40.000000", "C2 60.000000"}));
  std::vector<std::string> transactions;
  cbtran_rec transaction{};
  char key[121] = "";
  // This list is not sorted before it is compared, so the test also fixes the order in which the
  // transactions are read back: C1, then C2.
  for (bool more = FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0); more;
       more = FileRead(cbtran_file, 0, "N", 1, key, 0, &transaction, 0))
    transactions.push_back(field_text(transaction.reference, sizeof transaction.reference));
  EXPECT_EQ(transactions, (std::vector<std::string>{"C1", "C2"}));
}

}  // namespace

namespace {

// Companies AA and BB share inter-company accounts; CC has none with AA.
TEST(CashBookInterCompany, ALineOfAnotherCompanyNeedsItsPairWithTheBanks) {
  fixture::RunCompany company(R"(
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLMULTI "yes"
table nlcode.m
table nlintco.m
row
companies "AA              BB              "
first_account "AA-9000-00"
second_account "BB-9000-00"
)",
                              "cash_book_intercompany", {}, "<ENTER>\n");
  cash_book_run run;
  run.settings.nl_post = true;
  // The bank's nominal code is written by byte offset, 16 characters and a terminator, so this
  // number has to follow any change in the layout of the bank row. Its leading AA is the company
  // the lines are compared with.
  std::snprintf(reinterpret_cast<char*>(&run.bank) + 246, 17, "%-16.16s", "AA-1200-00");
  // AA is the bank's own company, BB has a pair with it in nlintco.m, and CC has neither.
  const struct {
    const char* code;
    bool allowed;
  } cases[] = {{"AA-4000-10", true}, {"BB-4000-10", true}, {"CC-4000-10", false}};
  for (const auto& c : cases) EXPECT_EQ(cash_book_intercompany_check(run, c.code), c.allowed) << c.code;
  // The refusal of CC must be reported on the screen as well as returned.
  EXPECT_NE(company.capture().find("cant_interco"), std::string::npos) << company.capture();
  run.settings.intphase4 = true;  // the check does not apply
  // The same code was refused above, so the setting alone makes the difference.
  EXPECT_TRUE(cash_book_intercompany_check(run, "CC-4000-10"));
}

}  // namespace

namespace {

// The history of a ledger's cheque registers it with its payee: the
// supplier of a purchase-ledger cheque, the customer of a sales-ledger one.
TEST(CashBookHistory, LedgerChequesAreRegisteredWithTheirPayee) {
  fixture::RunCompany company(R"(
system CBFILESDD "cb/"
system PLFILESDD "pl/"
table cbtranh.m
table cbchq.m
table plsupp.m
row
  supplier "SUPP01"
  name "Acme Supplies Ltd"
  address1 "1 High Street"
table slcust.m
row
  customer "CUST01"
  name "Customer One"
  )" + std::to_string(offsetof(slcust_rec, address)) +
                                  R"( "2 Low Road"
  )" + std::to_string(offsetof(slcust_rec, postcode)) +
                                  R"( "AB1 2CD"
)",
                              "cash_book_ledger_cheques");
  // The type sends the look-up to the supplier or the customer table. The supplier row has no
  // fifth address line, so address5 is empty there, while the customer's postcode is expected in
  // that place.
  const struct {
    const char* ledger;
    const char* account;
    const char* cheque;
    const char* name;
    const char* address1;
    const char* address5;
  } cases[] = {{"P/L", "SUPP01", "000777", "Acme Supplies Ltd", "1 High Street", ""},
               {"S/L", "CUST01", "000778", "Customer One", "2 Low Road", "AB1 2CD"}};
  for (const auto& c : cases) {
    cbtran_rec transaction{};
    std::snprintf(transaction.period_key, sizeof transaction.period_key, "2501C");
    std::snprintf(transaction.reference, sizeof transaction.reference, "%-10.10s", c.cheque);
    std::snprintf(transaction.type, sizeof transaction.type, "%s", c.ledger);
    std::snprintf(transaction.account, sizeof transaction.account, "%-8.8s", c.account);
    transaction.amount = 25;
    const cash_history_source source{"BANK1", "00000001", "R1", c.account, 'C', "", nullptr};
    // A result above zero means the history was written; zero is the failure result, as the next
    // test shows.
    ASSERT_GT(cash_history_write(transaction, source), 0) << c.ledger;
    cbchq_rec row{};
    char key[121];
    // The register key is the bank in 16 characters and the cheque number in ten, both
    // left-aligned, so the number needs the same padding as the transaction's reference.
    std::snprintf(key, sizeof key, "%-16.16s%-10.10s", "BANK1", c.cheque);
    ASSERT_EQ(cbchq_read(&row, 0, 0, 'D', 1, key), 1) << c.ledger;
    EXPECT_EQ(field_text(row.name, sizeof row.name), c.name);
    EXPECT_EQ(row.status[0], 'O');
    // The address lines: the supplier's five, the customer's four and postcode.
    EXPECT_EQ(field_text(row.address[0], sizeof row.address[0]), c.address1) << c.ledger;
    EXPECT_EQ(field_text(row.address[4], sizeof row.address[4]), c.address5) << c.ledger;
  }
}

// A cash-book cheque takes its payee and address from its document, each
// line whole; one whose document is not in the batch fails the history, and
// says so once the posting's transaction has ended, not while it holds the
// bank's rows.
TEST(CashBookHistory, CashBookChequesAreRegisteredFromTheirDocument) {
  // Comparing all 31 characters later shows up a line that lost even its last one on the way to
  // the register.
  const std::string address(31, 'A');
  // The document's key is stored with reference and account right-aligned, "        R1" and "
  // S1", while the source below passes plain "R1" and "S1". The look-up has to align them to find
  // the row.
  fixture::RunCompany company("system CBFILESDD \"cb/\"\ntable cbtranh.m\ntable cbchq.m\ntable cbbatch.m\nrow\n"
                              "  0 \"00000001        R1      S1     1\"\n  " +
                                  std::to_string(offsetof(cbbatch_rec, name)) + " \"Payee One\"\n  " +
                                  std::to_string(offsetof(cbbatch_rec, address)) + " \"" + address + "\"\n",
                              "cash_book_cheque_document");
  company.script("<ENTER>\n");
  cbtran_rec transaction{};
  std::snprintf(transaction.period_key, sizeof transaction.period_key, "2501C");
  std::snprintf(transaction.type, sizeof transaction.type, "C/B");
  std::snprintf(transaction.account, sizeof transaction.account, "%-8.8s", "S1");
  transaction.amount = 25;
  for (const char* document : {"R1", "R2"}) {
    // R1 is on file and gets cheque 000779; R2 is not and gets 000780, so the two cases cannot
    // meet in the register.
    std::snprintf(transaction.reference, sizeof transaction.reference, "%-10.10s", document[1] == '1' ? "000779" : "000780");
    const cash_history_source source{"BANK1", "00000001", document, "S1", 'C', "", nullptr};
    // The history is written inside an open transaction, as in a posting, so both outcomes must
    // end it: R1 by commit, R2 by abort.
    ASSERT_GE(dbi_beginx(), 0);
    const int sequence = cash_history_write(transaction, source);
    if (document[1] == '1') {
      EXPECT_GT(sequence, 0);
      EXPECT_GE(dbi_commitx(), 0);
      cbchq_rec row{};
      char key[121];
      std::snprintf(key, sizeof key, "%-16.16s%-10.10s", "BANK1", "000779");
      ASSERT_EQ(cbchq_read(&row, 0, 0, 'D', 1, key), 1);
      EXPECT_EQ(field_text(row.name, sizeof row.name), "Payee One");
      EXPECT_EQ(field_text(row.address[0], sizeof row.address[0]), address);
    } else {
      EXPECT_EQ(sequence, 0);
      // This check has to stand before dbi_abortx, because ending the transaction is what lets the
      // message out. The same text is then looked for again after the abort.
      EXPECT_EQ(company.capture().find("Unexpected status"), std::string::npos) << "asked inside the transaction";
      dbi_abortx();
      EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
    }
  }
}

}  // namespace
