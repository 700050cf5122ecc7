// The project posting interface line: its columns and their reading back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "src/salesledger/project_postings/project_posting_line.h"

namespace {

// Writes project posting records to a temporary file, checks the exact columns of the resulting
// line, and reads a line back into a fresh record. The tests hand a record to the helper below,
// which returns the bytes that reached the file, so the assertions work on file content and not on
// the writer's own report. A line is 432 bytes, newline included, and every field has a fixed
// place in it; that is why an amount too wide for its columns has to be refused whole.
std::string cbe_written(project_posting_rec* posting) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int written = write_cbe_line(file, posting);
  // Going from writing to reading on one stream needs a repositioning call in between; this one
  // also returns to the start.
  std::rewind(file);
  char buffer[1024] = "";
  const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  EXPECT_EQ(written, static_cast<int>(read));
  return std::string(buffer, read);
}

TEST(ProjectPostingLine, AnEmptyRecordWritesBlanksAndZeroAmounts) {
  project_posting_rec posting{};
  const std::string line = cbe_written(&posting);
  ASSERT_EQ(line.size(), 432u);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.substr(0, 220), std::string(220, ' '));
  EXPECT_EQ(line.substr(220, 20), std::string(12, ' ') + "0.000000");
  EXPECT_EQ(line.substr(240, 20), std::string(12, ' ') + "0.000000");
  EXPECT_EQ(line.substr(260, 20), std::string(13, ' ') + "0.00000");
  EXPECT_EQ(line.substr(280, 2), "  ");
  // The writer changes the caller's record: flags that were zero bytes come back as blanks.
  EXPECT_EQ(posting.flag1, ' ');
  EXPECT_EQ(posting.flag2, ' ');
  EXPECT_EQ(line.substr(401, 20), std::string(12, ' ') + "0.000000");
  EXPECT_EQ(line.substr(421, 10), std::string(10, ' '));
}

TEST(ProjectPostingLine, FieldsKeepTheirColumnsAndReadBack) {
  project_posting_rec posting{};
  // The text runs past the 20 columns, so the writer must stop at the column width and cannot look
  // for a terminator.
  std::memcpy(posting.project, "PROJECT-CODE-OF-MORE-THAN", sizeof posting.project);  // no terminator
  std::snprintf(posting.expense_code, sizeof posting.expense_code, "%s", "LAB-01");
  std::snprintf(posting.period, sizeof posting.period, "%s", "2505");
  std::snprintf(posting.source_ledger, sizeof posting.source_ledger, "%s", "NL");
  std::snprintf(posting.extra_code, sizeof posting.extra_code, "%s", "EXTRA");
  posting.value = -1234.5;
  posting.flag1 = 'Y';
  const std::string line = cbe_written(&posting);
  EXPECT_EQ(line.substr(0, 20), "PROJECT-CODE-OF-MORE");
  EXPECT_EQ(line.substr(20, 6), "LAB-01");
  EXPECT_EQ(line.substr(40, 4), "2505");
  EXPECT_EQ(line.substr(160, 2), "NL");
  EXPECT_EQ(line.substr(260, 20), std::string(9, ' ') + "-1234.50000");
  EXPECT_EQ(line.substr(280, 2), "Y ");
  EXPECT_EQ(line.substr(421, 10), "EXTRA     ");

  project_posting_rec back{};
  read_cbe_line(line.c_str(), &back);
  EXPECT_STREQ(back.project, "PROJECT-CODE-OF-MORE");
  // Text is read back at full column width, so LAB-01 returns with 14 trailing blanks.
  EXPECT_STREQ(back.expense_code, "LAB-01              ");
  EXPECT_STREQ(back.period, "2505");
  EXPECT_DOUBLE_EQ(back.value, -1234.5);
  EXPECT_EQ(back.flag1, 'Y');
  EXPECT_STREQ(back.extra_code, "EXTRA     ");
}

TEST(ProjectPostingLine, AnAmountWiderThanItsColumnsIsRefusedAndNothingWritten) {
  // Each amount in turn: a wider one would shift every later column.
  for (double project_posting_rec::*amount : {&project_posting_rec::quantity, &project_posting_rec::rate,
                                               &project_posting_rec::value, &project_posting_rec::alternative_amount}) {
    project_posting_rec posting{};
    // 1e15 has 16 digits; with the point and five decimals that makes 22 characters, two more than
    // the 20 columns.
    store_unaligned(&(posting.*amount), 1e15);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_LT(write_cbe_line(file, &posting), 0);
    // A position of 0 shows that the refusal comes before any output, leaving no partial line.
    EXPECT_EQ(std::ftell(file), 0L);
    std::fclose(file);
  }
  project_posting_rec widest{};
  widest.value = -9999999999999.0;   // "%20.5f" fills the 20 columns exactly
  EXPECT_EQ(cbe_written(&widest).size(), 432u);
}

}  // namespace
