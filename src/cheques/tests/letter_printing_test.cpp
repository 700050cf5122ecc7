// Letter printing: the remittance file printed class by class into spool
// jobs (or the caller's spool), and dropped afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/spool.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_printing.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/remittance_files.h"
#include "tools/run_company.h"

namespace {

// The letters these tests write carry order ORD1 and customer C1, so the rows here must keep
// matching write_letter_row. The text is run with and without DA0417, which is why sllett.m stands
// beside cmletts.m and cmlettc.m.
constexpr const char* letter_printing_company = R"(
system CMFILESDD "cm/"
system COMPADDR1 "Cyclor Trading"
system CMLCSRCLOC "Leeds"
system CMSEPLETT "NO"
table sllett.m
table cmletts.m
table cmlettc.m
table ophead.m
row
order_no "ORD1"
table slcust.m
row
customer "C1"
name "Smith Ltd"
)";

// Adds a letter ('1' adds one, '2' rewrites one on file) in a session that ends with the helper. A
// failed ASSERT leaves this helper alone, and the calling test runs on.
void write_letter_row(const char* number, double amount) {
  letters_session table;
  letter_rec row{};
  letter_ext extension{};
  std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", number);
  std::snprintf(row.cust_invoice, sizeof row.cust_invoice, "%-8.8s%-10.10s", "C1", "INV0001");
  std::snprintf(row.document, sizeof row.document, "ORD1");
  std::snprintf(row.due_date, sizeof row.due_date, "14/04/21");
  row.amount = amount;
  ASSERT_EQ(write_letter(&row, &extension, '1'), 1);
}

// Opens the remittance file, adds one line and closes it again, so remit_create must have made the
// file first and the print run does not find it still open from here.
void queue(const char* name, const char* print_class, const char* number) {
  ASSERT_GE(remit_file(remit_dir::op, name, 1, 2), 0);
  remit_rec row{};
  char text[16];
  // Class 03 and letter 000002 give the twelve characters "03000002    ", which are copied without
  // the terminator onto the class and letter number at the head of the row.
  std::snprintf(text, sizeof text, "%2s%-10.10s", print_class, number);
  std::memcpy(&row, text, 12);
  ASSERT_EQ(remit_write(remit_dir::op, row, '1'), 1);
  remit_file(remit_dir::op, name, 2, 0);
}

// A job that does not exist gives an empty text, so a check that something is absent needs another
// check that the job holds what it should.
std::string spool_text(int number) {
  std::ifstream in(spool_path(number));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(LetterPrinting, OneSpoolJobAClassInLetterOrderAndTheFileDropped) {
  fixture::RunCompany run(std::string(letter_printing_company) + std::string(ledger_currency), "letter_printing");
  for (const char* number : {"000001", "000002", "000003"}) write_letter_row(number, 250.5);
  remit_create(remit_dir::op, "pap9.t");
  // Class 03 gets letter 2 before letter 1, so printing in the order of queueing would fail the
  // order check below.
  queue("pap9.t", "03", "000002");
  queue("pap9.t", "13", "000003");
  queue("pap9.t", "03", "000001");
  queue("pap9.t", "03", "000009");  // no such letter: skipped
  // -1 says the file was printed, although letter 000009 was skipped; the 0 passed as spool number
  // asks for jobs of the run's own.
  EXPECT_EQ(bill_letter_spool_jobs("pap9.t", 'I', 0), -1);
  const std::string first = spool_text(1);
  ASSERT_NE(first.find("000001"), std::string::npos);
  EXPECT_LT(first.find("000001"), first.find("000002"));
  EXPECT_EQ(first.find("000003"), std::string::npos);
  EXPECT_NE(first.find("Smith Ltd"), std::string::npos);
  EXPECT_NE(first.find("Cyclor Trading"), std::string::npos);
  EXPECT_NE(first.find("Leeds"), std::string::npos);
  EXPECT_NE(first.find("250.50"), std::string::npos);
  EXPECT_NE(first.find("INV0001"), std::string::npos);
  EXPECT_NE(spool_text(2).find("000003"), std::string::npos);
  EXPECT_TRUE(spool_path(3).empty());
  EXPECT_LT(remit_file(remit_dir::op, "pap9.t", 1, 0), 0);
}

TEST(LetterPrinting, EveryLetterNotPrintedLeavesALogLine) {
  fixture::RunCompany run(std::string(letter_printing_company) + std::string(ledger_currency), "letter_printing");
  write_letter_row("000001", 10.0);
  write_letter_row("000002", 20.0);
  {
    letters_session table;
    letter_rec row{};
    letter_ext extension{};
    ASSERT_EQ(read_letter("000002    ", 1, 1, &row, &extension), 1);
    std::snprintf(row.document, sizeof row.document, "ORD404");  // an order no longer on file
    ASSERT_EQ(write_letter(&row, &extension, '2'), 1);
  }
  remit_create(remit_dir::op, "pap6.t");
  queue("pap6.t", "03", "000001");
  queue("pap6.t", "03", "000002");
  queue("pap6.t", "13", "000009");
  // Two of the three letters fail and the run still counts as done: it returns -1 and drops the
  // file, so the log is what remains of them.
  EXPECT_EQ(bill_letter_spool_jobs("pap6.t", 'I', 0), -1);
  EXPECT_NE(spool_text(1).find("000001"), std::string::npos);
  EXPECT_EQ(spool_text(1).find("000002"), std::string::npos);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Letter 000002 not printed: order ORD404 cannot be read"), std::string::npos) << log;
  EXPECT_NE(log.find("Letter 000009 not printed: it is not on file"), std::string::npos) << log;
  EXPECT_EQ(log.find("000001"), std::string::npos) << log;
  EXPECT_LT(remit_file(remit_dir::op, "pap6.t", 1, 0), 0);
}

TEST(LetterPrinting, AClassThatCannotBeSpooledKeepsTheFileAndIsLogged) {
  fixture::RunCompany run(std::string(letter_printing_company) + std::string(ledger_currency), "letter_printing");
  write_letter_row("000001", 10.0);
  remit_create(remit_dir::op, "pap7.t");
  queue("pap7.t", "03", "000001");
  // No directory can be made under a name that a plain file holds, so the job cannot be opened.
  // The temporary stream closes at once and leaves the empty file behind.
  std::ofstream("spool") << "";  // a plain file where the spool directory goes
  EXPECT_EQ(bill_letter_spool_jobs("pap7.t", 'I', 0), 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Letters of class 03 not printed: remittance file pap7.t kept"), std::string::npos) << log;
  ASSERT_GE(remit_file(remit_dir::op, "pap7.t", 1, 0), 0);
  remit_rec row{};
  std::memcpy(row.print_class, "03", 2);
  EXPECT_TRUE(remit_next_of_class(remit_dir::op, "03", 0, &row));
  EXPECT_EQ(std::string(row.letter_no, 6), "000001");
  remit_file(remit_dir::op, "pap7.t", 2, 0);
}

// An empty name and a name with no file behind it both end with 0 and no spool job.
TEST(LetterPrinting, EmptyFileNameDoesNothing) {
  fixture::RunCompany run(letter_printing_company, "letter_printing");
  EXPECT_EQ(bill_letter_spool_jobs("", 'I', 0), 0);
  EXPECT_EQ(bill_letter_spool_jobs("pap404.t", 'I', 0), 0);
  EXPECT_TRUE(spool_path(1).empty());
}

TEST(LetterPrinting, CashTablesPrintIntoTheCallersSpoolWhenLettersAreNotSeparate) {
  fixture::RunCompany run(letter_printing_company, "letter_printing", {"DA0417"});
  for (const char* number : {"000001", "000002"}) write_letter_row(number, 10.0);
  remit_create(remit_dir::op, "pap8.t");
  queue("pap8.t", "01", "000001");
  queue("pap8.t", "13", "000002");
  FILE* spool = nullptr;
  int number = 0;
  ASSERT_EQ(spoolopn(29, "invoices", &spool, &number, ""), 0);
  // The open spool's number, in place of 0, sends both classes, 01 and 13, into the caller's job.
  EXPECT_EQ(bill_letter_spool_jobs("pap8.t", 'I', number), -1);
  // Closed before it is read, since text written through a FILE may still sit in its buffer.
  spoolcl(spool, number);
  const std::string text = spool_text(number);
  EXPECT_NE(text.find("000001"), std::string::npos);
  EXPECT_NE(text.find("000002"), std::string::npos);
  EXPECT_TRUE(spool_path(number + 1).empty());
}

TEST(LetterPrinting, LegalPaperLettersCarryTheOrdersOperation) {
  // Fields 64 and 66 of the opheadl.m row hold 5 and 10, the transit_digit and use_code of the
  // ceopcod.m row, whose nature_of_op is the text looked for in the letter.
  fixture::RunCompany run(std::string(letter_printing_company) + R"(
system LEGALPAPER "INVOICE"
table opheadl.m
row
order_no "ORD1"
64 "5"
66 "10"
230 "Road"
table ceopcod.m
row
transit_digit "5"
use_code "10"
description "Sale"
nature_of_op "Sale of goods"
)",
                          "letter_printing");
  write_letter_row("000001", 10.0);
  remit_create(remit_dir::op, "pap7.t");
  queue("pap7.t", "01", "000001");
  EXPECT_EQ(bill_letter_spool_jobs("pap7.t", 'I', 0), -1);
  const std::string text = spool_text(1);
  EXPECT_NE(text.find("Sale of goods"), std::string::npos);
  EXPECT_NE(text.find("Road"), std::string::npos);
}
