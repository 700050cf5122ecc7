// The print run of a payment batch end to end: the specimen before it, the
// remittance question, the cheque's digit words, and printing again from
// "check_prints".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/cheque_print_forms.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/schedules/payment_schedule_tables.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The keys of one payment line of a batch: its reference, supplier (with
// the first line of its address, when given) and amount, the amount taken
// whole on the account 4000.
std::string payment_keys(const char* reference, const char* supplier, const char* name, const char* amount,
                         const std::string& address = "") {
  return std::string(reference) + "\n" + supplier + "\n" + name + "<F9>\n" + (address.empty() ? "" : address + "\n") +
         "<F9>\n" + amount + "<F9>\n4000\n<ENTER>\n" + amount + "\nG\nZ<F9>\n<F1>\n";
}

// A manual payment of 10.00 to S1 of 1 High Street, printed with its
// remittance advice.
std::string manual_payment_keys() {
  return "<F6>\nM<F9>\n<F9>\nBANK1<F9>\n" + payment_keys("R1", "S1", "Supplier One", "10.00", "1 High Street") +
         "<F4>\n<F9>\nY<F9>\n<F9>\n<F1>\n<F1>\n";
}

// A copy of the shipped resources for the company, with its payment print
// definitions edited as given; the run takes it through CYCLOR_RESOURCES.
template <typename Edit>
std::filesystem::path resources_with_prints(const cash_book_fixture::CashBookCompany& company, Edit edit) {
  const std::filesystem::path resources = company.file("resources");
  std::filesystem::copy(std::string(CYCLOR_SOURCE_DIR) + "/resources", resources,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path prints = resources / "prints/cb/pay_receipt_entry.prt";
  std::string text;
  {
    std::ifstream in(prints);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  edit(text);
  std::ofstream(prints) << text;
  return resources;
}

TEST(ChequePrintRun, SpecimenRemittanceQuestionAndPrintingAgain) {
  cash_book_fixture::CashBookCompany company("cheque_print_run_again");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", "B"), -1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "120.00") +
                                              "<F4>\n"
                                              "<F10>\n"  // a specimen first
                                              "<F9>\n"
                                              "N\n100<F9>\n"  // no remittances, cheque 100
                                              "<F10>\n"       // printed again ...
                                              "200<F9>\n"     // ... from 200, still without remittances
                                              "<F9>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 3u);
  const auto holding = [&](const std::string& text) {
    return std::count_if(spools.begin(), spools.end(),
                         [&](const std::string& spool) { return spool.find(text) != std::string::npos; });
  };
  EXPECT_EQ(holding("**********"), 1);         // the specimen
  EXPECT_EQ(holding("000100"), 1);             // the first print, ...
  EXPECT_EQ(holding("000200"), 1);             // ... then the second
  EXPECT_EQ(holding("Remittance advice"), 1);  // the specimen's alone
  // Without words the cheque carries the digits' words: 0000000120.00.
  for (const std::string& spool : spools) {
    if (spool.find("000200") == std::string::npos) continue;
    for (const char* text : {"Zero", "One", "Two", "120.00"}) EXPECT_NE(spool.find(text), std::string::npos) << spool;
  }
  // The posting took the numbers of the second print.
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_EQ(field_text(transaction.reference, sizeof transaction.reference), "000200");
}

}  // namespace

namespace {

// Payment-schedule cheques (type "P"): the cheque numbers carry their check
// digit, and the batch's cheques become one payment schedule, a line a
// cheque of its payee's documents.
TEST(ChequePrintRun, ScheduleChequesBecomeAPaymentSchedule) {
  cash_book_fixture::CashBookCompany company("cheque_print_schedule",
                                             "system PGFILESDD \"pg/\"\nsystem PG_INSTAL \"YES\"\nsystem PGNEXTSCHD "
                                             "\"7\"\ntable pmgodet.m\ntable pmgohead.m\n");
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nP<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              payment_keys("R2", "S1", "Supplier One", "15.00") +
                                              payment_keys("R3", "S2", "Supplier Two", "7.00") +
                                              "<F4>\n<F9>\n123456<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::vector<pmgohead_rec> headers = fixture::rows_of<pmgohead_rec>(company.file("pg/pmgohead.m"));
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(trimmed_right(std::string(headers[0].code)), "BANK1");
  EXPECT_STREQ(headers[0].source, "CB");
  std::vector<std::string> lines;
  for (const pmgodet_rec& line : fixture::rows_of<pmgodet_rec>(company.file("pg/pmgodet.m"))) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6s %.7s %s %.2f", line.number, line.first_text,
                  trimmed_right(std::string(line.third_text, strnlen(line.third_text, 32))).c_str(), line.amount);
    lines.push_back(text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"000007 1234565 Supplier One 25.00", "000007 1234576 Supplier Two 7.00"}));
}

}  // namespace

namespace {

// A cheque that does not come out whole (here its form's page holds one
// cheque and no more) is voided and printed again on the next number.
TEST(ChequePrintRun, AChequeThatDidNotComeOutIsVoidedAndPrintedOnTheNextNumber) {
  cash_book_fixture::CashBookCompany company("cheque_print_void");
  const std::filesystem::path resources = resources_with_prints(company, [](std::string& text) {
    text.replace(text.find("form cheque_form\n"), 17, "form cheque_form\npage 20\n");
  });
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              payment_keys("R2", "S2", "Supplier Two", "7.00") +
                                              "<F4>\n<F9>\n100<F9>\n<F9>\n<F1>\n<F1>\n",
                                              "CYCLOR_RESOURCES='" + resources.string() + "'");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("**********"), std::string::npos) << spools[0];  // the void cheque
  EXPECT_NE(spools[0].find("000102"), std::string::npos) << spools[0];
  std::vector<std::string> references;
  cbtran_rec transaction{};
  char key[121] = "";
  for (bool more = FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0); more;
       more = FileRead(cbtran_file, 0, "N", 1, key, 0, &transaction, 0))
    references.push_back(field_text(transaction.reference, sizeof transaction.reference));
  EXPECT_EQ(references, (std::vector<std::string>{"000100", "000102"}));  // 000101 was voided
}

}  // namespace

namespace {

// A manual payment takes no cheque, but its payee still gets the
// remittance advice the operator asked for.
TEST(ChequePrintRun, AManualPaymentPrintsItsRemittanceAdvice) {
  cash_book_fixture::CashBookCompany company("cheque_print_manual");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", " "), -1);  // cheques and remittances
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P", manual_payment_keys());
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(spools[0].find("Remittance advice"), std::string::npos) << spools[0];
  EXPECT_NE(spools[0].find("Supplier One"), std::string::npos) << spools[0];
  // The payee's address heads the advice and stands again under its total.
  const std::size_t header = spools[0].find("1 High Street"), total = spools[0].find("Total");
  ASSERT_NE(total, std::string::npos) << spools[0];
  EXPECT_LT(header, total) << spools[0];
  EXPECT_NE(spools[0].find("1 High Street", total), std::string::npos) << spools[0];
}

// The advice's company lines are printed blank without "CBREMPRINT": the
// payee's part stands on the same line of the page either way.
TEST(ChequePrintRun, TheRemittanceHeaderKeepsItsPlaceWithoutTheCompanyAddress) {
  std::vector<std::size_t> lines_before;
  for (const char* printed : {"YES", "NO"}) {
    SCOPED_TRACE(printed);
    cash_book_fixture::CashBookCompany company((std::string("cheque_print_header_") + printed).c_str());
    ASSERT_EQ(SysKeyPut("CBCHEQREM", " "), -1);
    ASSERT_EQ(SysKeyPut("CBREMPRINT", printed), -1);
    ASSERT_EQ(SysKeyPut("COMPADDR1", "Our Company Ltd"), -1);
    FileCloseAll();
    const fixture::ProgramRun run = company.run("P", manual_payment_keys());
    ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
    const std::vector<std::string> spools = company.texts_of("spool", ".spl");
    ASSERT_EQ(spools.size(), 1u);
    const std::size_t at = spools[0].find("Remittance advice");
    ASSERT_NE(at, std::string::npos) << spools[0];
    EXPECT_EQ(spools[0].find("Our Company Ltd") != std::string::npos, std::string(printed) == "YES") << spools[0];
    lines_before.push_back(static_cast<std::size_t>(std::count(spools[0].begin(), spools[0].begin() + at, '\n')));
  }
  ASSERT_EQ(lines_before.size(), 2u);
  EXPECT_EQ(lines_before[0], lines_before[1]);
}

}  // namespace

namespace {

// An advice that runs over its page (here the form's page holds the header
// and one line) goes on: the page ends with the total so far, the cheque
// meant for it is voided on its number, and the next page repeats the
// header; the cheque and the posting take the next number.
TEST(ChequePrintRun, ARemittanceOverItsPageGoesOnAfterAVoidedCheque) {
  cash_book_fixture::CashBookCompany company("cheque_print_remittance_pages");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", " "), -1);  // cheques and remittances
  FileCloseAll();
  const std::filesystem::path resources = resources_with_prints(company, [](std::string& text) {
    text.replace(text.find("form remittance_form\n"), 21, "form remittance_form\npage 19\nfoot 6\n");
    text.replace(text.find("block total\n"), 12, "block total foot\n");
  });
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              payment_keys("R2", "S1", "Supplier One", "15.00") +
                                              "<F4>\n<F9>\nY\n100<F9>\n<F9>\n<F1>\n<F1>\n",
                                              "CYCLOR_RESOURCES='" + resources.string() + "'");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  std::string remittances, cheques;
  for (const std::string& spool : spools)
    (spool.find("Remittance advice") != std::string::npos ? remittances : cheques) += spool;
  std::size_t advices = 0;
  for (std::size_t at = remittances.find("Remittance advice"); at != std::string::npos;
       at = remittances.find("Remittance advice", at + 1))
    ++advices;
  EXPECT_EQ(advices, 2u) << remittances;
  for (const char* printed : {"R1", "R2", "10.00", "25.00", "000100", "000101"})
    EXPECT_NE(remittances.find(printed), std::string::npos) << printed << "\n" << remittances;
  EXPECT_NE(cheques.find("**********"), std::string::npos) << cheques;  // 000100, voided
  EXPECT_NE(cheques.find("000101"), std::string::npos) << cheques;
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_EQ(field_text(transaction.reference, sizeof transaction.reference), "000101");
}


// A form whose page holds the advice's header but not one line below it
// prints no advice without its lines: the print is refused as a spool that
// failed, and nothing is posted.
TEST(ChequePrintRun, ARemittanceLineThatFitsNoPageRefusesThePrint) {
  cash_book_fixture::CashBookCompany company("cheque_print_remittance_no_room");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", " "), -1);  // cheques and remittances
  FileCloseAll();
  const std::filesystem::path resources = resources_with_prints(company, [](std::string& text) {
    text.replace(text.find("form remittance_form\n"), 21, "form remittance_form\npage 18\nfoot 6\n");
    text.replace(text.find("block total\n"), 12, "block total foot\n");
  });
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              "<F4>\n<F9>\nY\n100<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n",
                                              "CYCLOR_RESOURCES='" + resources.string() + "'");
  EXPECT_NE(run.capture.find("The cheques cannot be spooled"), std::string::npos)
      << cash_book_fixture::screens_tail(run);
  cbtran_rec transaction{};
  char key[121] = "";
  EXPECT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 0);
}

}  // namespace

namespace {

// The starting cheque number: text and 0 are refused with the same
// message, a number takes no more digits than the cheque numbers have, and
// without the transaction history (which keeps the register of used
// numbers) the register is not asked about the range.
TEST(ChequePrintRun, TheStartingNumberIsAPositiveNumberCheckedOnlyWithHistory) {
  cash_book_fixture::CashBookCompany company("cheque_print_start");
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "NO"), -1);
  cbchq_rec issued{};
  std::snprintf(issued.key, sizeof issued.key, "%-16.16s%-10.10s", "BANK1", "100100");
  ASSERT_NE(cbchq_write(&issued, 0, 0), 0);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              "<F4>\n<F9>\n"
                                              "abc<F9>\n<ENTER>\n"  // text
                                              "0<F9>\n<ENTER>\n"    // nought
                                              "1001000<F9>\n<F9>\n<F1>\n<F1>\n");  // one digit too many
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  EXPECT_NE(run.capture.find("must be more than zero"), std::string::npos) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(run.capture.find("must be a whole number"), std::string::npos) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(run.capture.find("has already been issued"), std::string::npos) << cash_book_fixture::screens_tail(run);
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_EQ(field_text(transaction.reference, sizeof transaction.reference), "100100")
      << "the number as long as the cheque numbers";
}

}  // namespace

namespace {

// A payee's giro form carries its bank and, beside it, the branch.
TEST(ChequePrintRun, TheGiroFormNamesThePayeesBankAndBranch) {
  fixture::RunCompany company("system COMPADDR1 \"Our Company Ltd\"\n", "cheque_print_giro");
  setapp("cb", "pay_receipt_entry", 10);
  cash_book_run run;
  run.settings.base_currency = "GBP";
  std::snprintf(run.bank.name, sizeof run.bank.name, "Main account");
  cbbatch_rec document{};
  std::snprintf(document.name, sizeof document.name, "Supplier One");
  std::snprintf(document.bank_details, sizeof document.bank_details, "First Bank");
  std::snprintf(document.bank_name, sizeof document.bank_name, "Leeds Branch");
  std::snprintf(document.sort_code, sizeof document.sort_code, "20-00-00");
  std::snprintf(document.payee_account, sizeof document.payee_account, "12345678");
  cheque_print_item item;
  item.documents.push_back(document);
  item.amount = 40;
  OpenSpool spool;
  ASSERT_TRUE(spool.open(19, "giro_form"));
  useprint("giro_form", spool.stream);
  giro_print_one(run, item);
  endprint("giro_form");
  const int number = spool.number;
  ASSERT_TRUE(spool.close());
  std::ifstream in(spool_path(number));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* printed : {"First Bank", "Leeds Branch", "20-00-00", "12345678", "40.00", "Our Company Ltd"})
    EXPECT_NE(text.find(printed), std::string::npos) << printed << "\n" << text;
}

}  // namespace

namespace {

// An amount whose words cannot be made (no language file for them) goes to
// the system log with the batch, payee, amount and bank account, and the
// cheque still prints.
TEST(ChequePrintRun, AmountInWordsThatFailIsLoggedAndTheChequePrints) {
  cash_book_fixture::CashBookCompany company("cheque_print_words_failed");
  ASSERT_EQ(SysKeyPut("CHEQLANG", "YES"), -1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              "<F4>\n<F9>\n100<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  const std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("000100"), std::string::npos) << spools[0];
  const std::string log = fixture::system_log_text();
  const std::size_t at = log.find("Cheque amount in words failed");
  ASSERT_NE(at, std::string::npos) << log;
  for (const char* logged : {"S1", "10.00", "BANK1"}) EXPECT_NE(log.find(logged, at), std::string::npos) << logged << "\n" << log;
}

}  // namespace

namespace {

// A remittance line names its cheque by the number alone: a schedule
// cheque's check digit stands only on the cheque and the advice's total.
TEST(ChequePrintRun, RemittanceLinesNameTheChequeWithoutItsCheckDigit) {
  cash_book_fixture::CashBookCompany company("cheque_print_schedule_advice",
                                             "system PGFILESDD \"pg/\"\nsystem PG_INSTAL \"YES\"\nsystem PGNEXTSCHD "
                                             "\"7\"\ntable pmgodet.m\ntable pmgohead.m\n");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", " "), -1);  // cheques and remittances
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              std::string("<F6>\nP<F9>\n<F9>\nBANK1<F9>\n") +
                                              payment_keys("R1", "S1", "Supplier One", "10.00") +
                                              "<F4>\n<F9>\nY\n123456<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  std::string advice;
  for (const std::string& spool : company.texts_of("spool", ".spl"))
    if (spool.find("Remittance advice") != std::string::npos) advice = spool;
  const std::size_t line = advice.find("R1");
  ASSERT_NE(line, std::string::npos) << advice;
  const std::string detail = advice.substr(advice.rfind('\n', line) + 1, advice.find('\n', line) - advice.rfind('\n', line));
  EXPECT_NE(detail.find("123456 "), std::string::npos) << detail;
  EXPECT_NE(advice.find("1234565"), std::string::npos) << "the total's cheque number\n" << advice;
}

}  // namespace
