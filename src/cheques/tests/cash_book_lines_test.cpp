// The distribution lines of a cash-book document entered without projects:
// F5 removes the line the cursor is on; under the VAT registers a VAT line
// is rounded by its code's rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_vat_lines.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

TEST(CashBookLines, F5RemovesTheLineOfTheCursor) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_remove");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "4100\n<ENTER>\n5.00\nG\nZ<F5>\n"  // the second line goes
                                              "<F1>\n"                           // the lines equal the amount
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1);
  EXPECT_EQ(field_text(header.codes[0], 17), "4000");
  EXPECT_DOUBLE_EQ(header.amounts[0], 10.0);
  EXPECT_TRUE(blank(header.codes[1], 16));
  EXPECT_DOUBLE_EQ(header.amounts[1], 0.0);
}

// Rule R1 rounds up to 0.05 in the document's currency: a VAT line of 2.01
// on code V20 is taken as 2.05, so that the lines equal an amount of 12.05.
TEST(CashBookLines, AVatLineIsRoundedByItsCodesRule) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_vat_rounding", R"(
system CEVATROUND "TRANSACTION"
table cbbatchg.m
table cevatg.m
table cerrule.m
row
  round_rule "R1"
  round_method "0"
  smallest_unit 0.05
)",
                                             {"DA0370"});
  {
    char key[121] = "V20";
    cevat_rec code{};
    cevat_xstruct code_ext{};
    FXSelect(cevat_file, cevatg_file);
    ASSERT_EQ(FileReadx(cevat_file, 2, -1, "D", 1, key, 1, &code, &code_ext, 0, 0, sizeof code_ext), 1);
    std::snprintf(code_ext.round_rule, sizeof code_ext.round_rule, "R1 ");
    FXSelect(cevat_file, cevatg_file);
    ASSERT_EQ(FileRewritex(cevat_file, 2, -1, &code, &code_ext, key, 0, sizeof code_ext), 1);
    FileUnlock(cevat_file, 2);
    FileCloseAll();
  }
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n12.05<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "<ENTER>\n<ENTER>\n2.01\nV\nV20<F9>\n"
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_DOUBLE_EQ(header.amounts[1], 2.05);
  EXPECT_NE(run.capture.find("2.05"), std::string::npos);
}

}  // namespace

namespace {

// A manual cheque's reference is its number: an empty one, or one the
// register holds already ("CBDUPCHEQ" "NO"), is refused.
TEST(CashBookLines, AManualChequeNeedsANumberNotIssuedYet) {
  cash_book_fixture::CashBookCompany company("cash_book_manual_cheque",
                                             "system CBDUPCHEQ \"NO\"\ntable cbtranh.m\ntable cbdisth.m\n");
  ASSERT_EQ(SysKeyPut("CBTRHIST", "YES"), -1);
  cbchq_rec issued{};
  std::snprintf(issued.key, sizeof issued.key, "%-16.16s%-10.10s", "BANK1", "000555");
  ASSERT_EQ(cbchq_write(&issued, 0, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nM<F9>\n<F9>\nBANK1<F9>\n"
                                              "<ENTER>\nS1\nSupplier One<F9>\n"  // no number
                                              "<ENTER>\n"
                                              "000555\nS1\nSupplier One<F9>\n"  // issued already
                                              "<ENTER>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  for (const char* text : {"The cheque number must be a whole number", "Cheque 000555 has already been issued"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text;
  cbbatch_rec row{};
  char key[121] = "00000001";
  EXPECT_EQ(cbbatch_read(&row, 0, 0, 'N', 1, key), 0);  // no document was made
}

}  // namespace

namespace {

// F12 sets the VAT of each code that the goods lines call for against the
// VAT lines; F11 makes the VAT lines again from the goods lines: a VAT line
// of 19.99 beside goods of 100.00 at 20% becomes one of 20.00 on the VAT
// code's account, and the lines then equal the amount of 120.00.
TEST(CashBookLines, F11MakesTheVatLinesAgainAndF12ChecksThem) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_vat_calc");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
                                              "4000\n<ENTER>\n100.00\nG\nV20\n"
                                              "<ENTER>\n<ENTER>\n19.99\nV\nV20<F12>\n<ENTER>\n"
                                              "<F1>\n<ENTER>\n"  // 119.99: not yet equal
                                              "<F11>\n<F9>\n"
                                              "<F12>\n<ENTER>\n"
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::size_t differs = run.capture.find("The VAT of code V20 does not agree with its goods");
  ASSERT_NE(differs, std::string::npos) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(run.capture.find("VAT entered      19.99, VAT calculated      20.00", differs), std::string::npos);
  EXPECT_NE(run.capture.find("The VAT agrees with the goods of every VAT code", differs), std::string::npos)
      << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_DOUBLE_EQ(header.amount, 120.0);
  EXPECT_EQ(field_text(header.codes[0], 17), "4000");
  EXPECT_DOUBLE_EQ(header.amounts[0], 100.0);
  EXPECT_EQ(field_text(header.codes[1], 17), "2201");
  EXPECT_EQ(field_text(header.gorv[1], 2), "V");
  EXPECT_EQ(field_text(header.vat_codes[1], 4), "V20");
  EXPECT_DOUBLE_EQ(header.amounts[1], 20.0);
  EXPECT_TRUE(blank(header.codes[2], 16));
  // Only the saved document: the rebuild's own rows were rolled back.
  char next[121];
  cash_book_fixture::document_key(next, "00000001", "R1", 2);
  cbbatch_rec page{};
  EXPECT_EQ(cbbatch_read(&page, 0, 0, 'D', 1, next), 0);
}

}  // namespace

namespace {

// A VAT line entered without a nominal code takes its VAT code's account
// when the page is taken, so that the VAT routines count it as a line.
TEST(CashBookLines, AVatLineWithoutACodeTakesItsVatCodesAccount) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_vat_account");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n12.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "<ENTER>\n<ENTER>\n2.00\nV\nV20<F9>\n"
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(field_text(header.codes[1], 17), "2201");
  EXPECT_DOUBLE_EQ(header.amounts[1], 2.0);
}

}  // namespace

namespace {

// F6 on the last page goes on to a new page only once every line of it has
// a code ("page_incomplete"); F1 pressed on a line without an amount
// blanks that line, and the document is left with the lines before it.
TEST(CashBookLines, LeavingAPageBlanksALineWithoutAmountAndANewPageNeedsAFullOne) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_leaving");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "4100<F6>\n<ENTER>\n"  // refused: lines 3 to 10 are empty
                                              "4100\n<F1>\n"         // on line 2, no amount: it goes
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(run.capture.find("Every line of this page needs a nominal code before the next page"), std::string::npos)
      << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(field_text(header.codes[0], 17), "4000");
  EXPECT_TRUE(blank(header.codes[1], 16));
  char next[121];
  cash_book_fixture::document_key(next, "00000001", "R1", 2);
  cbbatch_rec page{};
  EXPECT_EQ(cbbatch_read(&page, 0, 0, 'D', 1, next), 0);
}

}  // namespace

namespace {

// F4 shows each line net of the VAT kept for it (the extension's line VAT
// amounts): the gross line of 120.00 that keeps 15.00 shows 105.00, the
// VAT line of 10.00 that keeps 5.00 shows 15.00; then the amounts again.
TEST(CashBookLines, F4ShowsTheLinesNetOfTheVatTheyKeep) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_net", "table cbbatchg.m\n", {"DA0370"});
  const fixture::ProgramRun first = company.run("P",
                                                "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                "R1\nS1\nSupplier One<F9>\n<F9>\n130.00<F9>\n"
                                                "4000\n<ENTER>\n120.00\nG\nV20\n"
                                                "4100\n<ENTER>\n10.00\nV\nV20<F9>\n"
                                                "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(first.status, 0) << cash_book_fixture::screens_tail(first);
  {
    char key[121];
    cash_book_fixture::document_key(key, "00000001", "R1");
    cbbatch_rec row{};
    cbbatch_xstruct extension{};
    ASSERT_EQ(batch_row_read(key, &row, &extension, 1), 1);
    extension.vat_amounts[0] = 15;
    extension.vat_amounts[1] = 5;
    ASSERT_EQ(batch_row_store(&row, &extension), 1);
    FileCloseAll();
  }
  const fixture::ProgramRun run = company.run("P",
                                              "00000001<F9>\nR1\nS1\n<F9>\n<F9>\n<F9>\n"
                                              "<F4>\n<ENTER>\n"
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::size_t shown = run.capture.find("The amounts without their VAT: press a key");
  ASSERT_NE(shown, std::string::npos) << cash_book_fixture::screens_tail(run);
  const std::size_t screen = run.capture.rfind("--- wait", shown);
  const std::string net = run.capture.substr(screen, shown - screen);
  EXPECT_NE(net.find("105.00"), std::string::npos) << net;
  EXPECT_NE(net.find("15.00"), std::string::npos) << net;
  EXPECT_EQ(net.find("120.00"), std::string::npos) << net;
  EXPECT_NE(run.capture.find("120.00", shown), std::string::npos);
}

}  // namespace

namespace {

// With the nominal ledger installed a line's code must be one of its codes:
// 4000 does not fit the structure 2-4-2 and 99-4000-20 is not on file; the
// line is refused and the abandoned document leaves nothing.
TEST(CashBookLines, WithTheNominalLedgerALinesCodeMustBeANominalCode) {
  const char* const codes[] = {"4000", "99-4000-20"};
  const char* const shown[] = {"Nominal code 4000 does not fit the code structure", "Nominal code 99-4000-20"};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(codes[c]);
    cash_book_fixture::CashBookCompany company(c == 0 ? "cash_book_lines_nl_structure" : "cash_book_lines_nl_missing",
                                               cash_book_fixture::cash_book_nominal_ledger);
    ASSERT_EQ(SysKeyPut("NL_INSTAL", "YES"), -1);
    FileCloseAll();
    const fixture::ProgramRun run = company.run("P", std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                                 "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n") +
                                                         codes[c] + "\n<ENTER>\n10.00\nG\nZ\n<F1>\n<ENTER>\n<F10>\n"
                                                                    "<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
    EXPECT_NE(run.capture.find(shown[c]), std::string::npos) << cash_book_fixture::screens_tail(run);
    char key[121];
    cash_book_fixture::document_key(key, "00000001", "R1");
    cbbatch_rec header{};
    EXPECT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 0);
  }
}

}  // namespace

namespace {

// F8 on a line's code with the nominal ledger: a short code stays as its
// ten characters and its description is shown; any other code goes through
// the nominal ledger's check (4000 does not fit the structure 2-4-2).
TEST(CashBookLines, F8TakesAShortCodeAndChecksAnyOtherCode) {
  const std::string short_codes = std::string(cash_book_fixture::cash_book_nominal_ledger) +
                                  "row\ncode_line \"SC1          1\"\ndescription \"Stationery\"\n";
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"SC1", "Stationery"}, Case{"4000", "Nominal code 4000 does not fit the code structure"}}) {
    SCOPED_TRACE(c.typed);
    cash_book_fixture::CashBookCompany company("cash_book_lines_short_code", short_codes);
    ASSERT_EQ(SysKeyPut("NL_INSTAL", "YES"), -1);
    FileCloseAll();
    const fixture::ProgramRun run = company.run("P", std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                                 "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n") +
                                                         c.typed + "<F8>\n<ENTER>\n<F10>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
    const std::size_t shown = run.capture.find(c.shown);
    EXPECT_NE(shown, std::string::npos) << cash_book_fixture::screens_tail(run);
    EXPECT_NE(run.capture.find("F8 short code"), std::string::npos);
  }
}

}  // namespace

namespace {

// F2 on a line's VAT code browses the VAT codes (F9 takes the first, V20);
// on its narrative there is no look-up.
TEST(CashBookLines, F2OnTheVatCodeBrowsesTheVatCodes) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_browse");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n12.00<F9>\n"
                                              "4000<ENTER>\n<F2>\n<ENTER>\n"  // the narrative: none
                                              "<ENTER>\n12.00\nG\n<F2>\n<F9>\n"  // the VAT code: V20
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(run.capture.find("No look-up for this field"), std::string::npos) << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(field_text(header.vat_codes[0], 4), "V20");
  EXPECT_DOUBLE_EQ(header.amounts[0], 12.0);
}

}  // namespace

// The VAT routines take "no row" for the end of the document: a page that
// cannot be read must fail their transaction instead, and the end of the
// table must not.
TEST(CashBookLines, APageThatCannotBeReadFailsTheVatRoutinesTransaction) {
  cash_book_fixture::CashBookCompany company("cash_book_vat_unreadable_page");
  const int handle = dbi_open(company.file("cb/cbbatch.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  vat_doc_row record{};
  char key[121] = "";
  cbbatch_rec page{};
  ASSERT_LT(dbi_read(handle, readmode::first, key, 1, lockflag::none, &page, sizeof page), 0);  // no pages
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(cb_vat_line_next(handle, &record, "00000001R1"), 0);
  EXPECT_EQ(dbi_failedx(), nullptr);
  dbi_close(handle, 0);
  EXPECT_EQ(cb_vat_line_next(handle, &record, "00000001R1"), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
}

namespace {

// Under the VAT registers a VAT code kept for the sales ledger is refused on
// a payment's line ("invalid_vat_ledger"), the cursor back on the code; a
// code for any ledger is taken.
TEST(CashBookLines, AVatCodeOfAnotherLedgerIsRefused) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_vat_ledger", "table cbbatchg.m\ntable cevatg.m\n",
                                             {"DA0370"});
  {
    char key[121] = "V20";
    cevat_rec code{};
    cevat_xstruct code_ext{};
    FXSelect(cevat_file, cevatg_file);
    ASSERT_EQ(FileReadx(cevat_file, 2, -1, "D", 1, key, 1, &code, &code_ext, 0, 0, sizeof code_ext), 1);
    code_ext.ledger[0] = 'R';
    FXSelect(cevat_file, cevatg_file);
    ASSERT_EQ(FileRewritex(cevat_file, 2, -1, &code, &code_ext, key, 0, sizeof code_ext), 1);
    FileUnlock(cevat_file, 2);
    FileCloseAll();
  }
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nV20<F9>\n<ENTER>\n"  // refused
                                              "Z<F9>\n"
                                              "<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(run.capture.find("VAT code V20 cannot be used in this ledger"), std::string::npos)
      << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(field_text(header.vat_codes[0], 4), "Z");
  EXPECT_DOUBLE_EQ(header.amounts[0], 10.0);
}

}  // namespace
