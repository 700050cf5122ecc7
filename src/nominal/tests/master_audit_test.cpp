// The element texts of a nominal code and the master audit row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/sysopen.h"
#include "tools/run_company.h"
#include "src/nominal/code_suffixes.h"
#include "src/nominal/master_audit.h"
#include "src/nominal/nominal_rows.h"
#include "tools/fixture.h"

namespace {

TEST(CodeSuffixes, EachTextFollowsTheFirstHyphenOfTheOneBefore) {
  // The code is first padded to 16 characters and each later text keeps the blanks at its end:
  // C1-ABC-DE gives 16, then 13, then 9 characters. Where no hyphen is left the text is a single
  // blank, but AB- still has its hyphen, so its second text is the 13 blanks after it.
  const struct {
    const char* code;
    const char* texts[5];
  } cases[] = {
      {"C1-ABC-DE", {"C1-ABC-DE       ", "ABC-DE       ", "DE       ", " ", " "}},
      {"C1", {"C1              ", " ", " ", " ", " "}},
      {"A-B-C-D-E", {"A-B-C-D-E       ", "B-C-D-E       ", "C-D-E       ", "D-E       ", "E       "}},
      {"AB-", {"AB-             ", "             ", " ", " ", " "}},
      {"1-2345678901234", {"1-2345678901234 ", "2345678901234 ", " ", " ", " "}},
  };
  for (const auto& c : cases) {
    // A text of 16 characters and its terminator fit in each row.
    char texts[5][18];
    nl_code_suffixes(c.code, texts[0], texts[1], texts[2], texts[3], texts[4]);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(texts[i], c.texts[i]) << c.code << " text " << i + 1;
  }
}

TEST(MasterAudit, TheRowIsStampedAndPrintedOnlyForSelector628) {
  fixture::RunCompany company("table nlamast.m\n", "nl_master_audit");
  const std::string log = system_log_path();
  const int handle = dbi_open("nl/nlamast.m", 1, 1, 0);
  ASSERT_GE(handle, 0);
  nlmast_rec master{};
  nominal_code_key(master.code, "C1-ABC");
  std::strcpy(master.description, "Cost one");
  // Each amount is its position plus one, so a value found in the audit row shows which amount it
  // came from.
  for (int i = 0; i < 119; ++i) master.amounts[i] = i + 1;
  master.tail[0] = 'X';
  // Without the print flag the row is written and the status stays 0, but the code must not reach
  // the system log. The log may not exist yet, so that is checked before it is read.
  nl_master_audit(handle, &master, 0, "P", "create");
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_FALSE(std::filesystem::exists(log) && fixture::read_file(log).find("C1-ABC") != std::string::npos);
  // With the flag a line is logged as well; of "Posting" the expected line shows just the P, after
  // the audit type.
  nl_master_audit(handle, &master, nl_audit_print, "Posting", "c");
  EXPECT_NE(fixture::read_file(log).find("C1-ABC                  c     P"), std::string::npos) << fixture::read_file(log);

  char key[121] = "";
  nlamast_rec row{};
  ASSERT_GE(dbi_read(handle, 4, key, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(std::string(row.master, 16), "C1-ABC          ");
  EXPECT_STREQ(row.master + 88, "Cost one");
  EXPECT_STREQ(row.audit_type, "c");
  double amounts[3];
  // The amounts lie inside a character field at byte 232, so they are copied out instead of being
  // read through a double pointer.
  std::memcpy(amounts, row.master + 232, sizeof amounts);
  EXPECT_EQ(amounts[0], 0.0);  // the opening balances are not carried
  EXPECT_EQ(amounts[1], 0.0);
  EXPECT_EQ(amounts[2], 3.0);
  // The last amount has index 118 and lies at 232 + 118 * 8 = 1176, hence the value 119. The tail
  // follows eight bytes later, at 1184.
  EXPECT_EQ(row.master_1176, 119.0);
  EXPECT_STREQ(row.master_1184, "X");
  EXPECT_STRNE(row.date, "");
  EXPECT_STRNE(row.user, "");
}

// A row that cannot be written (the table opened for reading only) leaves
// the failure in the status code and puts no line on the system log.
TEST(MasterAudit, AnAuditRowNotWrittenIsNotLogged) {
  fixture::RunCompany company("table nlamast.m\n", "nl_master_audit_unwritten");
  const std::string log = system_log_path();
  const int handle = dbi_open("nl/nlamast.m", 0, 1, 0);
  ASSERT_GE(handle, 0);
  nlmast_rec master{};
  nominal_code_key(master.code, "C1-ABC");
  nl_master_audit(handle, &master, nl_audit_print, "Posting", "c");
  // The audit call returns nothing here, so the status code is how a caller learns of the failure.
  // The read below confirms that the table is still empty.
  EXPECT_LT(*Geterrcode(), 0);
  char key[121] = "";
  nlamast_rec row{};
  EXPECT_LT(dbi_read(handle, 4, key, 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
  EXPECT_FALSE(std::filesystem::exists(log) && fixture::read_file(log).find("C1-ABC") != std::string::npos)
      << fixture::read_file(log);
}

}  // namespace
