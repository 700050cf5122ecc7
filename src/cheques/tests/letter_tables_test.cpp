// The letters library's further tables and look-ups: the walk over the
// letters of an invoice, the supplier's default payment type, the check of
// forbidden-date codes, and due dates by payment method and category.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/cheques/details/payment_categories.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr const char* letter_tables_company = R"(
system CMFILESDD "cm/"
system PLFILESDD "pl/"
system SLYEAR "21"
table sllett.m
table cmletts.m
table cmlettc.m
table cmlette.m
table cmforbid.m
row
code "FA"
year "21"
row
code "FB"
year "20"
table cmpaycat.m
row
category "KE"
due_date_kind "E"
row
category "KT"
letters_flag "Y"
due_date_kind "I"
table cmpayt.m
row
set_key "KT  CLASS1  S1"
term_no "001"
terms "45"
table plsupp.m
row
supplier "S1"
pay_type "G"
row
supplier "S2"
pay_type "H"
table cmpaytyp.m
row
pay_type "PT1"
row
pay_type "PT2"
row
pay_type "PT3"
table cmptypex2.m
row
base_key "PT1"
payment_group "G"
group_default "n"
row
base_key "PT2"
payment_group "H"
group_default "y"
row
base_key "PT3"
payment_group "G"
group_default "y"
)";

// The letter is added through the table the caller's letters_session has open, so a session must
// exist before the call.
void write_invoice_letter(const char* number, const char* invoice) {
  letter_rec row{};
  letter_ext extension{};
  std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", number);
  std::snprintf(row.cust_invoice, sizeof row.cust_invoice, "%-8.8s%-10.10s", "C1", invoice);
  ASSERT_EQ(write_letter(&row, &extension, '1'), 1);
}

// Collects the letter numbers in the order the walk gives them, rewriting each letter before
// asking for the next. The key is the customer in eight places and the invoice in ten, plus the
// terminator.
std::vector<std::string> invoice_letters_walked(const char* invoice) {
  char key[19];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", invoice);
  std::vector<std::string> found;
  letter_rec row{};
  letter_ext extension{};
  // first is 1 for the opening call, which finds the invoice's first letter, and 0 from then on,
  // which goes on from the last one; leaving it at 1 would start the walk again.
  for (int first = 1; next_letter_of_invoice(key, 0, &row, &extension, first); first = 0) {
    found.push_back(std::string(row.letter_no, 6));
    // The walk goes on after the caller rewrote the letter.
    row.amount += 1;
    // EXPECT rather than ASSERT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(write_letter(&row, &extension, '2'), 1);
  }
  return found;
}

}  // namespace

TEST(LetterTables, LettersOfAnInvoiceOneByOneWhileTheCallerRewritesThem) {
  // The same walk must hold with and without DA0417, and each pass gets a fresh company so that
  // the letters of the first do not show up in the second.
  for (const char* feature : {"", "DA0417"}) {
    fixture::RunCompany run(letter_tables_company, "letter_tables",
                            feature[0] ? std::vector<std::string>{feature} : std::vector<std::string>{});
    letters_session letters;
    write_invoice_letter("000001", "INV1");
    write_invoice_letter("000002", "INV2");
    write_invoice_letter("000003", "INV1");
    write_invoice_letter("000004", "INV1");
    // Letter 000002 belongs to INV2 and lies between the letters of INV1, so the walk must step
    // over it without ending there.
    EXPECT_EQ(invoice_letters_walked("INV1"), (std::vector<std::string>{"000001", "000003", "000004"})) << feature;
    EXPECT_EQ(invoice_letters_walked("INV2"), (std::vector<std::string>{"000002"})) << feature;
    EXPECT_TRUE(invoice_letters_walked("NONE").empty()) << feature;
  }
}

// A letter another user holds while it is rewritten inside a transaction
// (a document's postings): nobody is asked; past the wait the rewrite fails
// and the message follows the transaction.
TEST(LetterRows, AHeldLetterInsideATransactionAsksNobody) {
  fixture::RunCompany run(letter_tables_company, "letter_tables", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const char* held = "is in use by another user";
  std::unique_ptr<letters_session> holder;
  // The first function writes and locks the letter, the last tries to rewrite it while it is held.
  // The number the last one returns tells which step went wrong: 2 the transaction did not begin,
  // 3 the rewrite did not fail, 4 the message came too early, 5 it did not come at all, and 0 is
  // success.
  const int result = fixture::with_row_held(
      [&] {
        // Kept in the outer pointer, because a session local to this function would end with it
        // while the lock is still needed.
        holder = std::make_unique<letters_session>();
        write_invoice_letter("000001", "INV1");
        letter_rec row{};
        letter_ext extension{};
        ASSERT_TRUE(read_letter("000001    ", 1, lockflag::lock, &row, &extension));
      },
      [](char) {},
      [&] {
        // A short wait, so that the rewrite gives up soon on the held row.
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        set_run_attended(true);
        letters_session letters;
        letter_rec row{};
        letter_ext extension{};
        std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", "000001");
        if (dbi_beginx() < 0) return 2;
        const int written = write_letter(&row, &extension, '2');
        // The screen is captured while the transaction is still open, and again after the abort:
        // the message must be missing from the first text and present in the second.
        const std::string inside = run.capture();
        dbi_abortx();
        if (written != 0) return 3;
        if (inside.find(held) != std::string::npos) return 4;
        return run.capture().find(held) != std::string::npos ? 0 : 5;
      });
  holder.reset();
  EXPECT_EQ(result, 0);
}

TEST(LetterRows, NextLetterEndsAtTheInvoiceOrTheTableAndAMissingTypesSummary) {
  fixture::RunCompany run(letter_tables_company, "letter_tables");
  letters_session letters;
  write_invoice_letter("000001", "INV1");
  write_invoice_letter("000002", "INV1");
  letter_rec row{};
  letter_ext extension{};
  ASSERT_EQ(read_letter("C1      INV1      ", 2, 0, &row, &extension), 1);
  // Index 2 walks by customer and invoice, index 1 by letter number. The first letter was read by
  // the same key just before, so this call gives the second.
  EXPECT_EQ(next_letter("C1      INV1      ", 2, 0, &row, &extension), 1);
  EXPECT_EQ(std::string(row.letter_no, 6), "000002");
  // Past the invoice's last letter (the table's last): 0, -4, back at the start.
  EXPECT_EQ(next_letter("C1      INV1      ", 2, 0, &row, &extension), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  // Gives the first letter, which shows that the failed step above left the table at its start and
  // not behind its last row.
  EXPECT_EQ(next_letter_here(1, 0, &row, &extension), 1);
  EXPECT_EQ(std::string(row.letter_no, 6), "000001");
  EXPECT_EQ(next_letter("000001    ", 1, 0, &row, &extension), 1);
  EXPECT_EQ(std::string(row.letter_no, 6), "000002");
  paytype_summary_rec summary{};
  // A missing type returns 0 but still fills in the summary, with sign "D" and maximum 0, so a
  // caller has to look at the result to tell it from a type on file.
  EXPECT_EQ(paytype_summary("NONE", &summary), 0);
  EXPECT_STREQ(summary.sign, "D");
  EXPECT_DOUBLE_EQ(summary.maximum, 0);
}

TEST(LetterTables, KeyReadsOfTheSmallTablesWalkOnAndRewindAtTheEnd) {
  // Rows are given for the tables that are read by key straight away; slletaud.m and slrem.m start
  // empty and are filled by the test itself.
  fixture::RunCompany run(std::string(letter_tables_company) +
                              "table slletaud.m\n"
                              "table slpayt.m\nrow\nset_key \"M1CLASS1  S1\"\nterm_no \"001\"\nrow\n"
                              "set_key \"M1CLASS1  S1\"\nterm_no \"002\"\n"
                              "table slpaym.m\nrow\nmethod \"M1\"\ndescription \"Bills\"\nrow\nmethod \"M2\"\n"
                              "table slrem.m\n"
                              "table cmcharge.m\nrow\ncharge_code \"C1\"\ndescription \"Bank charge\"\n",
                          "letter_tables");
  // The handle calls follow one pattern for these tables: a first argument of 1 opens the table, 0
  // gives the handle of the open one and 2 closes it.
  letter_audit_handle(1, 1);
  letter_audit_rec audit{};
  for (const char* number : {"000001", "000002"}) {
    std::snprintf(audit.letter_status, sizeof audit.letter_status, "%-10.10s%c", number, 'A');
    ASSERT_EQ(AWrite(letter_audit_handle(0, 0), &audit, sizeof audit, 0), 0);
  }
  // The key is the letter number in ten places followed by the status, so the A comes after four
  // blanks.
  ASSERT_EQ(read_letter_audit("000001    A", 1, 0, &audit), 1);
  EXPECT_EQ(next_letter_audit(0, &audit), 1);
  EXPECT_EQ(std::string(audit.letter_status, 6), "000002");
  // Past the last row: 0 with end of file, and the table is at its start again.
  EXPECT_EQ(next_letter_audit(0, &audit), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  EXPECT_EQ(position_letter_audit("000002    A", 1), 1);
  // Clearing keeps the key of the record and empties the other fields; clear_paymeth below does
  // the same with its code.
  clear_letter_audit(&audit);
  EXPECT_EQ(std::string(audit.letter_status, 6), "000002");
  EXPECT_EQ(audit.cust_invoice[0], '\0');
  letter_audit_handle(2, 0);

  payterms_handle(1, 1);
  payterms_rec term{};
  // The set key "M1CLASS1  S1" and term number 001 run together into one key, so the next row is
  // term 002 of the same set.
  ASSERT_EQ(read_payterms("M1CLASS1  S1001", 1, 0, &term), 1);
  EXPECT_EQ(next_payterms(0, &term), 1);
  EXPECT_EQ(std::string(term.term_no), "002");
  EXPECT_EQ(next_payterms(0, &term), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  payterms_handle(2, 0);

  paycat_handle(1, 1);
  paymeth_rec method{};
  ASSERT_EQ(read_paycat_key("M1", 1, 0, &method), 1);
  EXPECT_STREQ(method.description, "Bills");
  EXPECT_EQ(next_paycat(0, &method), 1);
  EXPECT_STREQ(method.code, "M2");
  clear_paymeth(&method);
  EXPECT_STREQ(method.code, "M2");
  EXPECT_EQ(method.description[0], '\0');
  paycat_handle(2, 0);

  remit_batch_handle(1, 1);
  remit_batch_rec batch{};
  std::snprintf(batch.key, sizeof batch.key, "B1");
  ASSERT_EQ(AWrite(remit_batch_handle(0, 0), &batch, sizeof batch, 0), 0);
  EXPECT_EQ(read_remit_batch("B1", 0, &batch), 1);
  // The batch just written is the one row of slrem.m, so the first step past it is already the end
  // of the table.
  EXPECT_EQ(next_remit_batch(0, &batch), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  remit_batch_handle(2, 0);

  charge_handle(1, 0);
  charge_rec charge{};
  EXPECT_EQ(read_charge("C1", 0, &charge), 1);
  EXPECT_STREQ(charge.description, "Bank charge");
  charge_handle(2, 0);
}

TEST(LetterTables, AKeyWalkOverADamagedTableIsNotTheEndOfTheTable) {
  fixture::RunCompany run(std::string(letter_tables_company) +
                              "table slpayt.m\nrow\nset_key \"M1CLASS1  S1\"\nterm_no \"001\"\n",
                          "letter_tables");
  // The damage is done before the table is opened, so the walk below is what meets it.
  ASSERT_TRUE(fixture::damage_table(run.file("sl/slpayt.m")));
  payterms_handle(1, 1);
  payterms_rec term{};
  std::memcpy(term.set_key, "M1CLASS1  S1", 12);
  EXPECT_EQ(next_payterms_sl("M1CLASS1  S1", 0, &term), 0);
  // A result of 0 alone does not tell the end of the table from a failed read. The code does: -4
  // is the end, and here it is neither that nor 0.
  EXPECT_NE(*Geterrcode(), -4);
  EXPECT_NE(*Geterrcode(), 0);
  payterms_handle(2, 0);
}

TEST(LetterTables, LookUpsOfLettersChargesAndForbiddenCodesChooseWithF9) {
  // The keys are used up in order: F9 takes the first letter, the next F9 the first charge, then
  // DOWN and F9 take the second forbidden code, FB after FA. A look-up added or moved here needs
  // its keys at the same place.
  fixture::RunCompany run(std::string(letter_tables_company) + "table cmcharge.m\nrow\ncharge_code \"C1\"\n"
                                                               "description \"Bank charge\"\n",
                          "letter_tables", {"DA0417"}, "<F9>\n<F9>\n<DOWN>\n<F9>\n");
  {
    // The session ends with this block, before the look-up is called.
    letters_session letters;
    write_invoice_letter("000001", "INV1");
  }
  letter_rec chosen{};
  EXPECT_EQ(letter_browse("", &chosen), 1);
  EXPECT_EQ(std::string(chosen.letter_no, 6), "000001");
  char charge[3] = "";
  EXPECT_EQ(charge_browse(charge), 1);
  EXPECT_STREQ(charge, "C1");
  char forbid[3] = "";
  EXPECT_EQ(forbid_code_browse(forbid), 1);
  EXPECT_STREQ(forbid, "FB");
  const std::string screens = run.capture();
  EXPECT_NE(screens.find("Not yet posted"), std::string::npos) << screens;  // the status column
  EXPECT_NE(screens.find("Bank charge"), std::string::npos) << screens;
}

TEST(LetterTables, SupplierDefaultPaymentTypeOfItsGroup) {
  fixture::RunCompany run(letter_tables_company, "letter_tables", {"DA0417", "DA0995"});
  // S1 is of group G, which has PT1 with group_default "n" and PT3 with "y". S9 below is not on
  // file and gives an empty text, which is an answer, unlike the nullopt of an unreadable table.
  EXPECT_EQ(supplier_default_paytype("S1"), "PT3");  // PT1 of the group is no default
  EXPECT_EQ(supplier_default_paytype("S2"), "PT2");
  EXPECT_EQ(supplier_default_paytype("S9"), "");
}

// A table that cannot be read (its file damaged) is no supplier without a
// default type: the caller is told there is no answer, and the log names it.
TEST(LetterTables, SupplierDefaultPaymentTypeOfAnUnreadableTableIsNoAnswer) {
  // The supplier table and the payment type extension are damaged one at a time, each in a fresh
  // company, so both reads are shown to report their own failure.
  for (const char* table : {"pl/plsupp.m", "cm/cmptypex2.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany run(letter_tables_company, "letter_tables", {"DA0417", "DA0995"});
    ASSERT_TRUE(fixture::damage_table(run.file(table)));
    EXPECT_EQ(supplier_default_paytype("S1"), std::nullopt);
    const std::string base = std::filesystem::path(table).filename().string();
    EXPECT_NE(fixture::system_log_text().find("The rows could not be read: " + base), std::string::npos)
        << fixture::system_log_text();
  }
}

TEST(ForbiddenCodes, CodeOnFileForAnyYearOrTheLedgersCurrentYear) {
  fixture::RunCompany run(letter_tables_company, "letter_tables", {"DA0417"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  // With an empty ledger and flag a row of any year will do, so FB passes on its row for year 20.
  // With "SL" and "Y" the year is taken from SLYEAR, 21, and FB fails under the name FB21, the
  // code and year together.
  EXPECT_EQ(forbid_code_check("FA", "", ""), 1);
  EXPECT_EQ(forbid_code_check("FB", "", ""), 1);
  EXPECT_EQ(forbid_code_check("FA", "SL", "Y"), 1);
  EXPECT_EQ(forbid_code_check("FB", "SL", "Y"), 0);  // only for 2020
  EXPECT_EQ(forbid_code_check("FC", "", ""), 0);
  EXPECT_NE(run.capture().find("Forbidden dates code FB21 is not on file"), std::string::npos);
}

TEST(ForbiddenCodes, ACodeWithoutRowsForTheYearLeavesTheOtherCodeInForce) {
  fixture::RunCompany run(R"(
system CMFILESDD "cm/"
table cmforbid.m
row
code "FB"
year "21"
35 "01/09/21"
125 "02/09/21"
)",
                          "letter_tables", {"DA0417"});
  char date[9] = "01/09/21";
  // FA has no rows at all, so FB alone decides: 1 and 2 September are both taken, and the date
  // moves on to the 3rd. -1 tells the caller that the date was changed in place.
  EXPECT_EQ(forbidden_date_skip(date, "FA", "FB"), -1);
  EXPECT_STREQ(date, "03/09/21");
}

// A forbidden-dates table that cannot be read (here its rows are shorter
// than a forbidden-dates row) is told as such: the code is neither called
// missing nor taken, and a due date is not moved in silence.
TEST(ForbiddenCodes, AnUnreadableTableIsToldNotTakenForNoRows) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\n", "letter_tables", {"DA0417"},
                          "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  char path[512];
  evalpath(path, SysKeyValue("CMFILESDD", "10"), "cmforbid.m");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The table is made by hand with rows of 100, too short for a forbidden-dates row, so it exists
  // and opens but its rows cannot be read as such.
  ASSERT_GE(dbi_create(path, 0, 100, -1, 1, 0, 4, 0, 0), 0);
  const std::string unread = "The rows could not be read: cmforbid.m";
  std::size_t seen = 0;
  // The captured screen keeps the earlier messages, so the search starts behind the last one
  // found; true therefore means the message was shown once more since the previous call.
  const auto told_again = [&] {
    const std::string shown = run.capture();
    const std::size_t at = shown.find(unread, seen);
    if (at == std::string::npos) return false;
    seen = at + unread.size();
    return true;
  };
  // 0 is also the result for a code that is missing, so the message is what tells the two apart.
  EXPECT_EQ(forbid_code_check("FA", "", ""), 0);
  EXPECT_TRUE(told_again());
  EXPECT_EQ(forbid_code_check("FA", "SL", "Y"), 0);
  EXPECT_TRUE(told_again());
  char date[9] = "15/08/21";
  // The date is left as it was and the result is 0, with the message telling the user that nothing
  // could be checked.
  EXPECT_EQ(forbidden_date_skip(date, "FA", ""), 0);
  EXPECT_STREQ(date, "15/08/21");
  EXPECT_TRUE(told_again());
  EXPECT_EQ(run.capture().find("is not on file"), std::string::npos);
}

TEST(LetterDates, DueDateByMethodAndByCategory) {
  fixture::RunCompany run(letter_tables_company, "letter_tables", {"DA0417"});
  // 15/03/21 plus 30 days is 14/04/21, and kind E moves that on to the end of its month, 30/04/21.
  EXPECT_STREQ(method_due_date("KE", "", "15/03/21", 30, 0), "30/04/21");
  EXPECT_STREQ(method_due_date("", "KE", "15/03/21", 30, 0), "30/04/21");  // the default method's
  char out[9] = {};
  // The category asks for terms: the days of its first term.
  EXPECT_STREQ(category_due_date("15/03/21", out, "KT", ""), "29/04/21");
  EXPECT_STREQ(category_due_date("15/03/21", out, "", "KE"), "31/03/21");  // no days, the month's end
  // Without a document date there is nothing to count from, and the result is eight blanks and not
  // an empty text.
  EXPECT_STREQ(category_due_date("", out, "KE", ""), "        ");
}

// A payment-category table that cannot be read (rows shorter than a
// category) is told; the due date then counts the days alone.
TEST(LetterDates, AnUnreadableCategoryTableIsTold) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\n", "letter_tables", {"DA0417"}, "<ENTER>\n<ENTER>\n");
  char path[512];
  evalpath(path, SysKeyValue("CMFILESDD", "10"), "cmpaycat.m");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 4, 0, 0), 0);
  const std::string unread = "The rows could not be read: cmpaycat.m";
  // 14/04/21 is the plain 30 days; with the category readable, kind E would have given 30/04/21.
  EXPECT_STREQ(method_due_date("KE", "", "15/03/21", 30, 0), "14/04/21");
  const std::size_t first = run.capture().find(unread);
  ASSERT_NE(first, std::string::npos);
  char out[9] = {};
  EXPECT_STREQ(category_due_date("15/03/21", out, "KE", ""), "15/03/21");
  // Searched from behind the first message, so that the second call is shown to report the table
  // again.
  EXPECT_NE(run.capture().find(unread, first + unread.size()), std::string::npos);
}

TEST(LetterDates, DueDateByMethodWithoutCashTablesReadsTheMethodAsTermsText) {
  fixture::RunCompany run("", "letter_tables");
  // The letter and the days both come from the text: E30 is 30 days, 14/04/21, then the month's
  // end, although the days argument is 0.
  EXPECT_STREQ(method_due_date("E30", "", "15/03/21", 0, 0), "30/04/21");
  char out[9] = "kept";
  // Without DA0417 the category is not looked up, and the caller's buffer keeps what it held.
  EXPECT_STREQ(category_due_date("15/03/21", out, "KE", ""), "kept");
}

TEST(LetterCodes, PackAndSpread) {
  char codes[8][2] = {};
  // Four characters for eight places: the blank inside the text stays a code of its own at place
  // 2, and the places after the text are filled with blanks.
  spread_codes(codes, "AB C");
  EXPECT_STREQ(codes[0], "A");
  EXPECT_STREQ(codes[2], " ");
  EXPECT_STREQ(codes[3], "C");
  EXPECT_STREQ(codes[7], " ");
  char text[9];
  pack_codes(text, codes);
  EXPECT_STREQ(text, "AB C    ");
  char empty[8][2] = {};
  // An empty place packs as a blank, so the text is eight characters long even when no code is
  // set, and its buffer needs nine.
  pack_codes(text, empty);
  EXPECT_STREQ(text, "        ");
}
