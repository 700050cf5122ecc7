// Remittance files: rows by print class and letter number, rewrites of
// equal rows, and the print class of an amount by the amount breaks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "tools/test_rows.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/remittance_files.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Exercises the storage of remittance rows in a fixture company's directories and, separately, the
// choice of a print class from twelve ascending limits. The storage tests create a file, open it
// through remit_file, write rows and read them back, and close it before it is dropped. row_of
// builds the rows, and letters_of gathers those of one class, so the checks see the order and
// content a reader gets. The limits below serve the amount tests only, one of which spoils a limit
// to see the run end.
constexpr const char* breaks = R"(
system CMBREAK01 "100"
system CMBREAK02 "200"
system CMBREAK03 "500"
system CMBREAK04 "1000"
system CMBREAK05 "2000"
system CMBREAK06 "3000"
system CMBREAK07 "4000"
system CMBREAK08 "5000"
system CMBREAK09 "6000"
system CMBREAK10 "7000"
system CMBREAK11 "8000"
system CMBREAK12 "9000"
)";

// The first 12 bytes form one key: the class right-aligned in 2, the letter number cut or
// blank-filled to 10. "03" and "000002" give "03000002    ", the key later passed to remit_read.
remit_rec row_of(const char* print_class, const char* letter) {
  remit_rec row{};
  char text[16];
  std::snprintf(text, sizeof text, "%2s%-10.10s", print_class, letter);
  // Copying exactly 12 bytes leaves the terminating NUL out of the record.
  std::memcpy(&row, text, 12);
  row.remit_code[0] = 'R';
  return row;
}

// The record carries the position: it starts with just the class filled in, and each call replaces
// it with the next row. A class without rows ends the loop at once and gives an empty vector.
std::vector<std::string> letters_of(const char* print_class) {
  std::vector<std::string> found;
  remit_rec row{};
  std::memcpy(row.print_class, print_class, 2);
  while (remit_next_of_class(remit_dir::op, print_class, lockflag::none, &row))
    found.push_back(std::string(row.letter_no, 6));
  return found;
}

}  // namespace

TEST(RemittanceFile, RowsComeByClassThenLetterNumber) {
  fixture::RunCompany run("", "remittance");
  std::filesystem::create_directory(run.file("op"));
  ASSERT_GE(remit_create(remit_dir::op, "pap1.t"), 0);
  ASSERT_GE(remit_file(remit_dir::op, "pap1.t", 1, 2), 0);
  // Written out of order, so the ascending result below must come from the key.
  for (const remit_rec& row : {row_of("13", "000007"), row_of("03", "000009"), row_of("03", "000002")})
    ASSERT_EQ(remit_write(remit_dir::op, row, '1'), 1);
  EXPECT_EQ(letters_of("03"), (std::vector<std::string>{"000002", "000009"}));
  EXPECT_EQ(letters_of("13"), (std::vector<std::string>{"000007"}));
  // Class 00 sorts before every stored row, so a search that ran on past its class would return
  // the rows of 03 here.
  EXPECT_TRUE(letters_of("00").empty());
  EXPECT_TRUE(letters_of("14").empty());
  // An equal row rewrites nothing; a changed one is stored; an erased one goes.
  remit_rec row = row_of("03", "000002");
  EXPECT_EQ(remit_write(remit_dir::op, row, '2'), 1);
  row.remit_code[0] = ' ';
  EXPECT_EQ(remit_write(remit_dir::op, row, '2'), 1);
  remit_rec stored{};
  ASSERT_TRUE(remit_read(remit_dir::op, "03000002    ", lockflag::none, &stored));
  EXPECT_EQ(stored.remit_code[0], ' ');
  EXPECT_EQ(remit_write(remit_dir::op, row, '3'), 1);
  EXPECT_EQ(letters_of("03"), (std::vector<std::string>{"000009"}));
  remit_file(remit_dir::op, "pap1.t", 2, 0);
  EXPECT_EQ(remit_drop(remit_dir::op, "pap1.t"), 0);
  EXPECT_LT(remit_file(remit_dir::op, "pap1.t", 1, 0), 0);
}

// Another user holds the file while a letter of an order is queued: inside
// the order's transaction nobody is asked; past the wait the open fails and
// the message follows the transaction.
TEST(RemittanceFile, HeldInsideATransactionAsksNobody) {
  fixture::RunCompany run("", "remittance");
  std::filesystem::create_directory(run.file("op"));
  ASSERT_GE(remit_create(remit_dir::op, "pap3.t"), 0);
  run.script("\r\r\r");
  const char* held = "The remittance file pap3.t is in use by another user";
  std::unique_ptr<fixture::TableHeldElsewhere> holder;
  // The result names the step that failed: 2 no transaction, 3 the open succeeded despite the
  // holder, 4 the message came inside the transaction, 5 it never came.
  const int result = fixture::with_row_held(
      [&] {
        // Held whole, as another user holds it for a clear-down.
        holder = std::make_unique<fixture::TableHeldElsewhere>(run.file("op/pap3.t"));
        ASSERT_TRUE(holder->held());
      },
      [](char) {},
      [&] {
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        set_run_attended(true);
        if (dbi_beginx() < 0) return 2;
        const int handle = remit_file(remit_dir::op, "pap3.t", 1, 2);
        // Taken before the abort, to tell output shown inside the transaction from output the
        // abort lets through.
        const std::string inside = run.capture();
        dbi_abortx();
        if (handle >= 0) return 3;
        if (inside.find(held) != std::string::npos) return 4;
        return run.capture().find(held) != std::string::npos ? 0 : 5;
      });
  EXPECT_EQ(result, 0);
}

TEST(RemittanceFile, EachDirectoryKeepsItsOwnFile) {
  fixture::RunCompany run("system RBFILESDD \"rb/\"\n", "remittance");
  std::filesystem::create_directory(run.file("op"));
  std::filesystem::create_directory(run.file("rb"));
  ASSERT_GE(remit_create(remit_dir::rb, "pap2.t"), 0);
  // The name exists under rb only, so op must not find it.
  EXPECT_LT(remit_file(remit_dir::op, "pap2.t", 1, 0), 0);
  EXPECT_GE(remit_file(remit_dir::rb, "pap2.t", 1, 0), 0);
  remit_file(remit_dir::rb, "pap2.t", 2, 0);
}

// A limit belongs to its own class: 100 is still 01, while 100.01 moves on to 02. Above the last
// limit, 9000, the result is an empty string.
TEST(AmountBreaks, ClassIsTheFirstBreakNotBelowTheAmount) {
  fixture::RunCompany run(breaks, "remittance");
  EXPECT_STREQ(amount_break_class(50), "01");
  EXPECT_STREQ(amount_break_class(100), "01");
  EXPECT_STREQ(amount_break_class(100.01), "02");
  EXPECT_STREQ(amount_break_class(9000), "12");
  EXPECT_STREQ(amount_break_class(9000.01), "");
}

// The amount 50 already fits the first limit of 100, yet the run ends over the second or third:
// limits beyond the matching one are read and checked too.
TEST(AmountBreaksDeathTest, MissingOrInvalidBreakEndsTheRun) {
  EXPECT_EXIT(
      {
        fixture::RunCompany run("system CMBREAK01 \"100\"\n", "remittance");
        amount_break_class(50);
      },
      testing::ExitedWithCode(1), "CMBREAK02");
  EXPECT_EXIT(
      {
        fixture::RunCompany run(std::string(breaks).replace(std::string(breaks).find("\"500\""), 5, "\"5x0\""),
                                "remittance");
        amount_break_class(50);
      },
      testing::ExitedWithCode(1), "CMBREAK03");
}
