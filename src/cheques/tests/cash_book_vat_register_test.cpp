// The VAT register entries of a posted cash-book batch under the VAT
// registers (DA0370): each document's entry carries its register and the
// register's next protocol number.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Register R1 gives numbers; R2 gave its last number on a day after every
// document, so that in date order ("VATPROTSEQ" "YES") it gives none.
const char* const numbered_registers = R"(
system VATPROTSEQ "YES"
table workdir.m
table cbbatchg.m
table cevatrg.m
table cevatrgi.m
table ceregs.m
row
  register "R1"
  type "N"
row
  register "R2"
  type "N"
table cevprot.m
row
  register "R1"
  last_number "0000000099"
row
  register "R2"
  last_number "0000000007"
  last_day 999999
)";

// The register and protocol number of each document's rows.
std::map<std::string, std::string> register_numbers(const cash_book_fixture::CashBookCompany& company) {
  std::map<std::string, std::string> seen;
  const int handle = dbi_open(company.file("ce/cevatrg.m").c_str(), 0, 0, 0);
  if (handle < 0) return seen;
  cevatrg_rec row{};
  char key[200] = "";
  for (int status = dbi_read(handle, 4, key, 1, 0, &row, sizeof row); status >= 0;
       status = dbi_read(handle, 2, key, 1, 0, &row, sizeof row))
    seen[trimmed_right(std::string(row.tranno, 10))] =
        trimmed_right(std::string(row.register_code, 3)) + "/" + trimmed_right(std::string(row.reg_protno, 10));
  dbi_close(handle, 0);
  return seen;
}

// The company (made company 01, whose directories keep the registers'
// closing dates) and a posted batch of two documents, R1 on register R1 and
// R2 on R2.
fixture::ProgramRun post_two_documents(cash_book_fixture::CashBookCompany& company, const char* after_posting) {
  {
    const int handle = dbi_open(workdir_path(), 1, 0, 0);
    EXPECT_GE(handle, 0);
    workdir_rec row{};
    std::snprintf(row.code, sizeof row.code, "01");
    std::snprintf(row.path, sizeof row.path, ".");
    EXPECT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  return company.run("P", std::string("<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                      "R1\nS1\nSupplier One<F9>\n<F9>\n10.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nR1<F9>\n"
                                      "4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                      "R2\nS2\nSupplier Two<F9>\n<F9>\n5.00\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nR2<F9>\n"
                                      "4000\n<ENTER>\n5.00\nG\nZ<F9>\n<F1>\n"
                                      "<F4>\n<F9>\n700<F9>\n<F9>\n") +
                              after_posting + "<F1>\n<F1>\n");
}

TEST(CashBookVatRegister, EachDocumentTakesItsRegistersNextProtocolNumber) {
  cash_book_fixture::CashBookCompany company("cash_book_vat_protocol", numbered_registers, {"DA0370"});
  const fixture::ProgramRun run = post_two_documents(company, "");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  EXPECT_EQ(register_numbers(company),
            (std::map<std::string, std::string>{{"R1", "R1/0000000100"}, {"R2", "R2/"}}))
      << cash_book_fixture::screens_tail(run);
  EXPECT_NE(fixture::system_log_text().find("Document R2: VAT register R2 gave no protocol number"), std::string::npos)
      << fixture::system_log_text();
}

// Protocol numbers that cannot be read (their table damaged) are not taken
// for a register that gave none: no document gets an entry numbered wrongly,
// each is logged and the batch is told incomplete, nothing of its postings
// kept.
TEST(CashBookVatRegister, UnreadableProtocolNumbersWriteNoEntry) {
  cash_book_fixture::CashBookCompany company("cash_book_vat_protocol_unread", numbered_registers, {"DA0370"});
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cevprot.m")));
  const fixture::ProgramRun run = post_two_documents(company, "<ENTER>\n");
  EXPECT_TRUE(register_numbers(company).empty()) << cash_book_fixture::screens_tail(run);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Document R1: VAT register R1 or its protocol numbers cannot be read"), std::string::npos) << log;
  EXPECT_EQ(log.find("gave no protocol number"), std::string::npos) << log;
  EXPECT_NE(cash_book_fixture::screens_tail(run).find("could not all be written"), std::string::npos)
      << cash_book_fixture::screens_tail(run);
  EXPECT_TRUE(company.transfer_rows().empty());
  EXPECT_EQ(batch_marker_status("00000001"), ' ');
}

}  // namespace
