// Letter status postings: the accounts of the posting matrix, its roles and
// defaults and the bank's accounts; the posting list; the transfer file and
// its posting to the nominal ledger; the "letters wait" record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/postings/posting_matrix.h"
#include "src/cheques/letters/postings/status_postings.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "tools/other_process.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Type BILL: accepted letters go to account 4100, presented ones to the
// role "presented" of the bank with the second account 4900, unaccepted
// ones are not posted, discounted ones name no account. Bank 01 is row
// BANK-1.
constexpr const char* letter_postings_company = R"(
system CMFILESDD "cm/"
system CBFILESDD "cb/"
system CBBANK01 "BANK-1"
system CBSUSPENSE "NO"
table cmpaytyp.m
row
pay_type "BILL"
table cmptypex.m
table cmmatrix.m
row
pay_type "BILL"
status "A"
first_account "4100"
document_kind "C"
row
pay_type "BILL"
status "P"
first_account "Bank presented"
second_account "4900"
row
pay_type "BILL"
status "U"
no_posting "n"
row
pay_type "BILL"
status "d"
table cbbank.m
table cbbanke.m
table cbbankc.m
)";

// Writes bank BANK-1, the row that CBBANK01 names, with a different account for each use so that a
// test can tell which field was read. Codes are placed by byte offset, each with room for 16
// characters and a terminator.
void write_bank() {
  cbbank_rec bank{};
  std::snprintf(bank.account, sizeof bank.account, "%-17.17s", "BANK-1");
  char* row = reinterpret_cast<char*>(&bank);
  std::snprintf(row + 246, 17, "1200");  // the bank's own account
  // Fields not filled below stay empty. The tests count on that: the receipts suspense field and
  // the one for status L must be found blank.
  char extension[199] = {};
  std::snprintf(extension + 0, 17, "1210");   // letters presented
  std::snprintf(extension + 31, 17, "1220");  // letters dishonoured
  std::snprintf(extension + 82, 17, "1240");  // letters discounted
  FXSelect(cbbank_file, -1);
  ASSERT_TRUE(FileWritex(cbbank_file, 2, -1, &bank, extension, 0, 0, sizeof extension));
}

}  // namespace

// Asks for the account of each status under one payment type, so that all the ways to an answer
// are met: a code in the matrix, a role resolved through the bank, a row without an account, and
// no row at all.
TEST(LetterPostings, AccountsOfTheMatrixItsRolesAndTheDefaults) {
  fixture::RunCompany run(letter_postings_company, "letter_postings", {"DA0417"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  write_bank();
  const letter_party party;
  struct Case {
    char status;
    int result;
    const char* account;
  };
  // The status is case-sensitive: 'd' finds the matrix row with a blank account and gives 0, while
  // 'D' has no row and falls to the bank's default. 'X' gives -1 with an empty account, so a
  // caller must look at the account as well as the result.
  for (const Case& c : {Case{'A', -1, "4100"},   // an account code
                        Case{'P', -1, "1210"},   // a role: the bank's presented letters
                        Case{'d', 0, ""},        // a row with a blank account
                        Case{'D', -1, "1220"},   // no row: the bank's dishonoured letters
                        Case{'H', -1, "1200"},   // no row: the bank's own account
                        Case{'X', -1, ""}}) {    // no row and no default
    // The text is filled beforehand so that an empty answer proves the function cleared it and did
    // not just leave it alone.
    std::string account = "unchanged";
    EXPECT_EQ(posting_account_for_status("BILL", c.status, 'R', party, "01", account), c.result) << c.status;
    EXPECT_EQ(account, c.account) << c.status;
  }
  std::string second;
  EXPECT_EQ(second_account_for_status("BILL", 'P', 'R', party, "01", second), -1);
  EXPECT_EQ(second, "4900");
  EXPECT_EQ(second_account_for_status("BILL", 'H', 'R', party, "01", second), -1);
  EXPECT_EQ(second, "1220") << "without a row an honoured letter's second account is the dishonour account";
  // Status L has no matrix row and no default second account, so the result is 0 and the text that
  // held 1220 is emptied.
  EXPECT_EQ(second_account_for_status("BILL", 'L', 'R', party, "01", second), 0);
  EXPECT_EQ(second, "");

  // Only the A row has document kind "C", which gives COP. The P row leaves it blank and H has no
  // row, and both give INV.
  EXPECT_STREQ(status_document_type("BILL", 'A'), "COP");
  EXPECT_STREQ(status_document_type("BILL", 'P'), "INV");
  EXPECT_STREQ(status_document_type("BILL", 'H'), "INV");
  // Posting is the default: only the row with no_posting set stops it, and H, which has no row, is
  // still posted.
  EXPECT_EQ(matrix_posts_status("BILL", 'U'), 0);
  EXPECT_EQ(matrix_posts_status("BILL", 'A'), -1);
  EXPECT_EQ(matrix_posts_status("BILL", 'H'), -1);
  EXPECT_EQ(matrix_has_second_account("BILL", 'P'), -1);
  EXPECT_EQ(matrix_has_second_account("BILL", 'A'), 0);
  // H has no row but does have a default second account, so it counts as having one; D has
  // neither.
  EXPECT_EQ(matrix_has_second_account("BILL", 'H'), -1);
  EXPECT_EQ(matrix_has_second_account("BILL", 'D'), 0);
  // Keys were queued for three messages, yet none of these lookups may put one on the screen, not
  // even those that end without an account.
  EXPECT_EQ(run.capture(), "");
}

// Covers the bank lookup when something is missing: a blank field gives 0, and so does a bank that
// cannot be found, but the latter also shows a message. The extra record CBBANK02 names BANK-9,
// for which no bank row is written.
TEST(LetterPostings, HonouredLettersThroughSuspenseAndAMissingBank) {
  fixture::RunCompany run(std::string(letter_postings_company) + "system CBBANK02 \"BANK-9\"\n", "letter_postings",
                          {"DA0417"}, "<ENTER>\n<ENTER>\n");
  write_bank();
  // The company starts with suspense off. Switched on, an honoured letter looks for the bank's
  // receipts suspense account before the bank's own.
  ASSERT_EQ(SysKeySet("CBSUSPENSE", "YES"), -1);
  std::string account;
  // The receipts suspense field of the bank is blank: the bank's own account serves.
  EXPECT_EQ(bank_account_for_letter("01", 'H', account), 1);
  EXPECT_EQ(account, "1200");
  EXPECT_EQ(bank_account_for_letter("01", 'L', account), 0);  // a blank field
  EXPECT_EQ(bank_account_for_letter("02", 'P', account), 0);
  EXPECT_NE(run.capture().find("BANK-9"), std::string::npos) << run.capture();
  // Here the system record itself is absent, so the message names CBBANK03 and not a bank.
  EXPECT_EQ(bank_account_for_letter("03", 'P', account), 0);
  EXPECT_NE(run.capture().find("CBBANK03"), std::string::npos) << run.capture();
  // Customer letters honoured pass through the receipts suspense account ('X').
  EXPECT_EQ(account_of_role(6, 'R', letter_party{}, "01", account), 0);
  EXPECT_EQ(account, "");
}

// Inside the document's transaction a missing bank is told once the
// transaction has ended; a bank that cannot be read fails the document.
TEST(LetterPostings, ABankInsideTheDocumentIsToldAfterOrFailsIt) {
  fixture::RunCompany run(std::string(letter_postings_company) + "system CBBANK02 \"BANK-9\"\n", "letter_postings",
                          {"DA0417"}, "<ENTER>\n<ENTER>\n");
  write_bank();
  std::string account;
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(bank_account_for_letter("02", 'P', account), 0);
  // Captured while the transaction is still open; the same text is looked for again after
  // dbi_abortx has ended it.
  const std::string inside = run.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("BANK-9"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("BANK-9"), std::string::npos) << run.capture();

  // The files are closed first so that the next lookup opens the damaged table afresh instead of
  // using a handle from before.
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(run.file("cb/cbbank.m")), 1);
  ASSERT_EQ(dbi_beginx(), 0);
  // The result is 0, just as for a missing bank. What differs is that the transaction is now
  // marked failed, so the commit is refused and the document cannot be stored without the account.
  EXPECT_EQ(bank_account_for_letter("01", 'P', account), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
}

// Each call adds a debit to the first account and a credit to the second. Postings with the same
// status, currency, letter and account are added into one entry, so three calls give four entries
// and not six.
TEST(LetterPostings, EqualPostingsAddUpInOneDebitAndOneCredit) {
  fixture::RunCompany run(letter_postings_company, "letter_postings");
  LinkedList list{};
  posting_list_create(&list);
  posting_list_add(&list, 'A', "L00001", "4100", "1100", 100.0, "EUR", 110.0);
  posting_list_add(&list, 'A', "L00001", "4100", "1100", 50.0, "EUR", 55.0);
  posting_list_add(&list, 'P', "L00001", "1210", "4100", 20.0, "", 0.0);
  status_posting_rec record{};
  char key[40] = {};
  std::vector<std::string> keys;
  std::vector<double> amounts;
  // The list is read with "F" for the first entry and "N" for each one after it, until the read
  // returns zero.
  for (const char* mode = "F"; list_read(&list, mode, 0, key, &record); mode = "N") {
    // The key is taken by length: one character of status, three of currency, ten of letter and
    // sixteen of account make 30.
    keys.emplace_back(record.key, 30);
    amounts.push_back(double{record.amount});
    // The second entry is the debit to 4100, where the currency amounts 110 and 55 have become
    // 165.
    if (keys.size() == 2) {
      EXPECT_EQ(double{record.currency_amount}, 165.0);
    }
  }
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0], "AEURL00001    1100            ");
  EXPECT_EQ(keys[1], "AEURL00001    4100            ");
  // Entries come in key order, not in the order they were added: account 1100 sorts before 4100,
  // so the credit of -150 precedes its debit, while for P the debit to 1210 comes first.
  EXPECT_EQ(amounts, (std::vector<double>{-150.0, 150.0, 20.0, -20.0}));
  list_free(&list);
}

// Checks the transfer text by column, once without and once with DA0659, which adds an EMU line to
// every posting line: two lines become four.
TEST(LetterPostings, TransferFileHeaderAndLines) {
  for (const bool emu : {false, true}) {
    fixture::RunCompany run(std::string(letter_postings_company) + std::string(ledger_currency) +
                                "system NLYEAR \"25\"\nsystem NLPERIOD \"04\"\n",
                            "letter_postings", emu ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{});
    LinkedList list{};
    posting_list_create(&list);
    // An empty list must give no text at all, not a header without lines.
    EXPECT_EQ(status_transfer_text('R', &list, "BATCH00001", "15/01/25"), "") << "nothing to post";
    posting_list_add(&list, 'A', "L00001", "4100", "1100", 100.0, "", 0.0);
    const std::string text = status_transfer_text('R', &list, "BATCH00001", "15/01/25");
    char header[80];
    std::snprintf(header, sizeof header, "HEADER          %-8.8s%-20.20sN Y BATCH00001\n", Getsysdate(),
                  "SL period 01");
    ASSERT_EQ(text.substr(0, std::strlen(header)), header);
    char first[120];
    // The credit to 1100 comes first because of the list's order. These fields fill 92 characters,
    // and the next seven are read from there: "Y", the ledger "SL", its period 01 and the nominal
    // period 04 from NLPERIOD.
    std::snprintf(first, sizeof first, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-18s", "1100", "L00001", "15/01/25",
                  "Letter accepted", -100.0, "");
    const std::string lines = text.substr(std::strlen(header));
    EXPECT_EQ(lines.substr(0, std::strlen(first)), first);
    EXPECT_EQ(lines.substr(std::strlen(first), 7), "YSL0104") << "the ledger's period, then the nominal one";
    int line_count = 0;
    for (const char c : lines) line_count += c == '\n';
    EXPECT_EQ(line_count, emu ? 4 : 2) << lines;
    EXPECT_EQ(lines.find(" EMU") != std::string::npos, emu);
    if (emu) {
      EXPECT_NE(lines.find(" EMU         1.000000000         0.000000000* "), std::string::npos) << lines;
    }
    list_free(&list);
  }
}

// The company has no CMLETTPOST record, so the first call has to create it; the second finds it at
// NO and has to change it. Both answer -1 for success.
TEST(LetterPostings, MarkLettersToPostMakesOrSetsTheRecord) {
  fixture::RunCompany run(letter_postings_company, "letter_postings");
  EXPECT_EQ(mark_letters_to_post(), -1);
  EXPECT_STREQ(SysKeyValue("CMLETTPOST", "00"), "YES");
  ASSERT_EQ(SysKeySet("CMLETTPOST", "NO"), -1);
  EXPECT_EQ(mark_letters_to_post(), -1);
  EXPECT_STREQ(SysKeyValue("CMLETTPOST", "00"), "YES");
}

// Another user holds the record: at a terminal the hold is said before each
// new try (the child runs out of keys waiting there); unattended, or inside
// a caller's transaction, the wait ends within its bound and nothing is
// written.
TEST(LetterPostings, AHeldPostingFlagIsSaidWhileWaitedFor) {
  fixture::RunCompany run(std::string(letter_postings_company) + "system CMLETTPOST \"NO\"\n", "letter_postings",
                          {}, "<ENTER>\n");
  fixture::while_row_held_elsewhere(run.file("sysdir.m"), "CMLETTPOST", [&] {
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    // The attended runs happen in a child process, so the attended setting and the used-up keys do
    // not touch this one. The 3 is the child's ending when no key is left, not a result of
    // mark_letters_to_post.
    EXPECT_EQ(fixture::in_child([] {
                set_run_attended(true);
                return mark_letters_to_post();
              }),
              3)
        << "out of keys at the message";
    // This process is unattended, so nobody is asked: the wait runs out and the call answers 0.
    EXPECT_EQ(mark_letters_to_post(), 0);
    // Inside a caller's transaction nobody is asked: the wait is bounded.
    EXPECT_EQ(fixture::in_child([] {
                set_run_attended(true);
                if (dbi_beginx() < 0) return 2;
                const int marked = mark_letters_to_post();
                // The child ends with 0 only if the record was not marked and the caller's
                // transaction was failed too; otherwise the document could be committed without
                // its letters being marked to post. A 2 means the transaction did not even begin.
                return marked == 0 && dbi_failedx() != nullptr ? 0 : 1;
              }),
              0);
    unsetenv("CYCLOR_LOCKWAIT");
  });
  EXPECT_NE(run.capture().find("System record CMLETTPOST is in use by another user"), std::string::npos)
      << run.capture();
  // None of the three attempts may have changed the record once the other user lets go of it.
  EXPECT_STREQ(SysKeyValue("CMLETTPOST", "00"), "NO");
}

namespace {

// A nominal ledger of cost centre 10 with accounts 4000 and 5000.
constexpr const char* letter_postings_ledger = R"(
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "10-4000-20"
system NLROUNDTOL "0.05"
system NLPERIOD "01"
system NLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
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
table nlacc.m
row
code "4000"
row
code "4000-20"
row
code "5000"
row
code "5000-20"
table nlcode.m
)";

// Opens the nominal accounts afresh for each reading, so it sees what is stored. A missing account
// fails the check without stopping the test, and the cleared row then gives a balance of 0.
double letter_postings_balance(const char* code) {
  nlmast_rec row{};
  const int handle = dbi_open("nl/nlmast.m", 1, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0) << code;
  dbi_close(handle, 0);
  double balance = 0;
  // The balance is copied out by its byte offset, because a double at an arbitrary place in the
  // row may not be aligned for a direct read.
  std::memcpy(&balance, reinterpret_cast<const char*>(&row) + 256, sizeof balance);  // this period's balance
  return balance;
}

// Looks for any file ending in ".t" in the working directory, where a transfer file would remain
// if the posting did not remove it.
bool letter_postings_transfer_file_left() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".t") return true;
  return false;
}

}  // namespace

// Posts one good list and one with an unknown account, and compares the balances: the first moves
// 100 from 10-5000-20 to 10-4000-20, the second must move nothing.
TEST(LetterPostings, PostedToTheNominalLedgerOrNothingAtAll) {
  fixture::RunCompany run(std::string(letter_postings_company) + std::string(ledger_currency) +
                              letter_postings_ledger,
                          "letter_postings");
  LinkedList list{};
  posting_list_create(&list);
  EXPECT_EQ(post_status_list('R', &list, "BATCH00001", ""), -1) << "an empty list posts nothing";
  posting_list_add(&list, 'A', "L00001", "10-4000-20", "10-5000-20", 100.0, "", 0.0);
  EXPECT_EQ(post_status_list('R', &list, "BATCH00001", ""), -1) << fixture::system_log_text();
  EXPECT_EQ(letter_postings_balance("10-4000-20"), 100.0) << fixture::system_log_text();
  EXPECT_EQ(letter_postings_balance("10-5000-20"), -100.0);
  EXPECT_FALSE(letter_postings_transfer_file_left());

  posting_list_create(&list);
  // The debit account is valid and sorts before the unknown one, so a posting made line by line
  // would already have raised it to 140. The balance has to stay at 100.
  posting_list_add(&list, 'P', "L00002", "10-4000-20", "10-9999-99", 40.0, "", 0.0);  // no such account
  EXPECT_EQ(post_status_list('R', &list, "BATCH00002", ""), 0);
  EXPECT_EQ(letter_postings_balance("10-4000-20"), 100.0) << "nothing of a refused file is posted";
  list_free(&list);
}
