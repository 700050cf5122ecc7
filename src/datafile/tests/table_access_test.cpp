// Tables by file number: directories, descriptions, opens on instances, and
// the row operations with their read modes and statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/tests/company_fixture.h"
#include "tools/stored_tables.h"

using fixture::Company;

// The prefix is the folder named by the table's system key, ending in one slash whether the key
// holds "op" or "op/". Table 0 has an empty prefix, and table 25 gets the company folder itself.
TEST(TableAccess, PrefixesOfTheDirectory) {
  Company company("TableAccessPrefix");
  company.build();
  EXPECT_STREQ(FileName(44), "ophead.m");
  EXPECT_STREQ(FileKeyDir(44), "OPFILESDD");
  EXPECT_STREQ(FilePrefix(44), "op/");
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "OPFILESDD", "op/"));
  EXPECT_STREQ(FilePrefix(44), "op/");
  EXPECT_STREQ(FilePrefix(0), "");
  EXPECT_EQ(FilePrefix(25), company.dir() + "/");
  *Geterrcode() = -4;
  // Finding a prefix may read a system key, but the status of the caller's last operation must
  // survive it.
  FilePrefix(44);
  EXPECT_EQ(*Geterrcode(), -4);
}

TEST(TableAccessDeathTest, FileNumberOutsideDirectoryEndsRun) {
  EXPECT_EXIT(FileName(1220), testing::ExitedWithCode(1),
              "Invalid call of FileName : file = 1220");
  EXPECT_EXIT(FilePrefix(-1), testing::ExitedWithCode(1),
              "Invalid call of FilePrefix : file = -1");
  // Instance 5 is one too many; instance 4 is still used by a test further down.
  EXPECT_EXIT(FileOpenClose(44, 5, 1, 1), testing::ExitedWithCode(1),
              "Invalid call of a table by file number");
  EXPECT_EXIT(FileOpenClose(-1, 0, 1, 1), testing::ExitedWithCode(1),
              "Invalid call of a table by file number");
}

TEST(TableAccess, DescriptionsAndTableNames) {
  Company company("TableAccessDescription");
  company.build();
  EXPECT_EQ(FileRecLen(0), 96);
  EXPECT_EQ(FileRecLen(44), fixture::kOpheadLength);
  EXPECT_EQ(FileDbt(44), FileDbt(44));
  EXPECT_EQ(TableFile(fixture::ophead_name().c_str(), 0), 44);
  // The repeated call must give the same number, whether it is looked up again or remembered.
  EXPECT_EQ(TableFile(fixture::ophead_name().c_str(), 0), 44);
  EXPECT_EQ(TableFile("sysdir", 1), 0);
  // With 0 as second argument an unknown table answers -1; with 1 it ends the run, as the test of
  // unknown tables shows.
  EXPECT_EQ(TableFile("nosuchtable", 0), -1);

  // The dictionary opens again after the platform closed every handle.
  const int dictionary = DbtHandle();
  EXPECT_GE(dictionary, 0);
  // -1 closes every handle, so the number held for the dictionary is no longer open and DbtHandle
  // has to open it again.
  dbi_close(-1, 0);
  EXPECT_GE(DbtHandle(), 0);
  EXPECT_EQ(TableFile(fixture::ophead_name().c_str(), 0), 44);
}

// A table is found by its dictionary name or by its table file, with or
// without the ".m"; a name that is neither has none.
TEST(TableAccess, DictionaryNamesOfTableFiles) {
  Company company("TableAccessNames");
  company.build();
  const std::string ophead = fixture::ophead_name();
  const struct {
    std::string given, name;
  } cases[] = {{ophead, ophead},      {"ophead.m", ophead}, {"ophead", ophead}, {"sysdir", "sysdir"},
               {"sysdir.m", "sysdir"}, {"opheadm", ""},      {"nosuchtable", ""}, {"", ""}};
  // Only a real ".m" ending is taken off, so "opheadm" has no name, and neither has an empty text.
  for (const auto& c : cases) EXPECT_EQ(DictionaryTableName(c.given), c.name) << c.given;
}

TEST(TableAccessDeathTest, UnknownTables) {
  Company company("TableAccessUnknown");
  company.build();
  EXPECT_EXIT(TableFile("nosuchtable", 1), testing::ExitedWithCode(1),
              "Invalid table name passed to TableFile");
  // 419 is a valid file number with a file name, but the dictionary of this company does not
  // describe the table.
  EXPECT_EXIT(FileDbt(419), testing::ExitedWithCode(1), "FileDbt can't find table for iecmcol.m");
  // The file name without its folder does not single out one table, so the open ends the run. If
  // the table cannot be made, the child leaves with 2, so a failed preparation cannot pass for the
  // expected exit with 1.
  EXPECT_EXIT(
      {
        std::filesystem::create_directories("elsewhere");
        if (dbi_create("elsewhere/prpj.m", 0, 20, 0, 1, 0, 10) < 0) std::exit(2);
        int handle = -1;
        AOpen("elsewhere/prpj.m", nullptr, 0, &handle, 0, 0);
      },
      testing::ExitedWithCode(1), "AOpen duplicate file name prpj.m");
}

// Each instance of a table has a handle of its own, opened at the first request and reused after
// that. Closing one sets its place back to -1 and leaves the others open, so -1 in filedef_state
// means not open.
TEST(TableAccess, InstancesOpenOnceAndCloseBackToMinusOne) {
  Company company("TableAccessInstances");
  company.build();
  const int first = FileHandle(44, 1);
  ASSERT_GE(first, 0);
  EXPECT_EQ(FileHandle(44, 1), first);
  const int second = FileHandle(44, 2);
  EXPECT_GE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_GE(FileCloseInstance(44, 1), 0);
  EXPECT_EQ(filedef_state[44].handles[1], -1);
  EXPECT_EQ(filedef_state[44].handles[2], second);
  EXPECT_GE(FileOpenInstanceZero(44, 0), 0);
  EXPECT_GE(filedef_state[44].handles[0], 0);
  EXPECT_GE(FileClose(44, 0), 0);
  EXPECT_EQ(filedef_state[44].handles[0], -1);
  EXPECT_GE(FileCloseAll(), 0);
  for (int instance = 0; instance < FILE_INSTANCES; ++instance)
    EXPECT_EQ(filedef_state[44].handles[instance], -1);
}

TEST(TableAccess, OpenOfMissingTableFailsAndShowsMessage) {
  Company company("TableAccessOpenMissing");
  company.build();
  fixture::Shown::capture();
  // Names the folder of the stock tables, so that the open fails because the table is missing from
  // it.
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "STFILESDD", "st"));
  // The third argument decides on the message: 0 fails silently, 1 shows one popup. Either way the
  // handle stays -1.
  EXPECT_LT(FileOpen(8, 1, 0), 0);
  EXPECT_TRUE(fixture::Shown::popups().empty());
  EXPECT_LT(FileOpen(8, 1, 1), 0);
  EXPECT_EQ(fixture::Shown::popups().size(), 1u);
  EXPECT_EQ(filedef_state[8].handles[1], -1);
  // A failed open of one table does not keep another from opening.
  EXPECT_GE(FileOpen(44, 3, 1), 0);
}

// A table the company does not have reads as none where the caller takes
// it for none; one that is there but cannot be opened (its file damaged)
// keeps the failure of its open, so that it is never read as a table without
// rows.
TEST(TableAccess, ATableThatCannotBeOpenedIsNoTableWithoutRows) {
  Company company("TableAccessDamagedFile");
  company.build();
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "STFILESDD", "st"));
  // 120 characters of key and the terminator, the longest key that is used.
  char key[121] = "";
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(44)));
  EXPECT_EQ(FileRead(8, 1, "F", 1, key, 0, row.data(), 0), 0);
  // -1 is the status of a table that does not exist. FileRead answers 0 for this as for a missing
  // row, so callers must look at the status.
  EXPECT_EQ(*Geterrcode(), -1);
  // It is given the 0 of the read and judges by the status left behind, so no other table call may
  // come in between.
  EXPECT_FALSE(optional_file_row_or_stop(0, 8, 1, "stock"));
  // Here the table is required, and the same missing table ends the run.
  EXPECT_EXIT(file_row_or_stop(FileRead(8, 1, "F", 1, key, 0, row.data(), 0), "stock.m"), testing::ExitedWithCode(1),
              "");

  // The damage is done before this test first opens table 44, so the read below meets it while
  // opening.
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(44)) + FileName(44)));
  EXPECT_EQ(FileRead(44, 1, "F", 1, key, 0, row.data(), 0), 0);
  const int status = *Geterrcode();
  // The status must be neither a "no row" status nor -1, as callers would take either for an empty
  // or absent table.
  EXPECT_TRUE(status < 0 && !dbstatus::no_row(status) && status != -1) << status;
  // Instance 2 opens the table on its own and must fail with the same status, not with one from
  // writing.
  EXPECT_EQ(FileWrite(44, 2, row.data(), 0), 0);
  EXPECT_EQ(*Geterrcode(), status);
  EXPECT_EXIT(file_row_or_stop(FileRead(44, 1, "F", 1, key, 0, row.data(), 0), "ophead.m"),
              testing::ExitedWithCode(1), "");
}

// The row calls answer 1 or 0 and leave the reason in the status: -3 for a key that is already
// there, -2 for a row not found.
TEST(TableAccess, WriteDuplicateReadDeleteOnSysdir) {
  Company company("TableAccessSysdirRows");
  company.build();
  sysdir_rec row{};
  std::strcpy(row.key_name, "NEWKEY");
  std::strcpy(row.value, "VALUE");
  EXPECT_EQ(FileWrite(0, 2, &row, 0), 1);
  EXPECT_EQ(FileWrite(0, 2, &row, 0), 0);
  EXPECT_EQ(*Geterrcode(), -3);

  char key[121] = "NEWKEY";
  sysdir_rec read{};
  // FileDelete is given no key: it erases the row that this read made current, so both must use
  // instance 2.
  EXPECT_EQ(FileRead(0, 2, "D", 1, key, 0, &read, 0), 1);
  EXPECT_STREQ(read.value, "VALUE");
  EXPECT_EQ(FileDelete(0, 2), 1);
  EXPECT_EQ(FileRead(0, 2, "D", 1, key, 0, &read, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

TEST(TableAccess, ReadModesAndKeyBuffer) {
  Company company("TableAccessModes");
  company.build();
  company.add_order("A1");
  company.add_order("B2");
  company.add_order("C3");
  std::vector<char> row(fixture::kOpheadLength);

  // Order numbers are keys stored blank-padded, as their key format builds them.
  char key[121] = "B2";
  ASSERT_EQ(FileRead(44, 1, "D", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(row.data(), "B2        ");
  // Reading on starts from the row read last, and the key buffer receives the key of the row
  // found.
  EXPECT_EQ(FileRead(44, 1, "N", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(key, "C3        ");
  EXPECT_EQ(FileRead(44, 1, "N", 1, key, 0, row.data(), 0), 0);
  // Past the last row the status is -4, not the -2 of a missing key, so a loop can tell its normal
  // end.
  EXPECT_EQ(*Geterrcode(), -4);
  // First and last work from any position, even after the end was reached, and whatever the key
  // buffer holds.
  EXPECT_EQ(FileRead(44, 1, "F", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(key, "A1        ");
  EXPECT_EQ(FileRead(44, 1, "L", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(key, "C3        ");
  EXPECT_EQ(FileRead(44, 1, "P", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(key, "B2        ");

  // A missing row: 0, -2, and the key buffer as it was.
  char missing[121] = "ZZ9";
  EXPECT_EQ(FileRead(44, 1, "D", 1, missing, 0, row.data(), 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_STREQ(missing, "ZZ9");

  // A key longer than 120 characters is cut before it is used.
  std::string long_key(130, 'A');
  EXPECT_EQ(FileRead(44, 1, "D", 1, long_key.data(), 0, row.data(), 0), 0);
  // The cut is made on a copy; the caller's 130 characters stay as they were.
  EXPECT_EQ(long_key, std::string(130, 'A'));

  // Positioning on a key, then reading on from there.
  char find[121] = "A1";
  // Only the position is set and no row is handed over, so the next read gives B2, the row after
  // A1.
  EXPECT_EQ(FileFindKey(44, 1, "D", 1, find), 1);
  EXPECT_EQ(FileRead(44, 1, "N", 1, find, 0, row.data(), 0), 1);
  EXPECT_STREQ(find, "B2        ");
}

TEST(TableAccess, RewriteAndRawHandleDropIns) {
  Company company("TableAccessRewrite");
  company.build();
  company.add_order("A1", "OLD");
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = "A1";
  // The read makes A1 the current row of instance 2. FileRewrite is given no key and changes that
  // row, so it must use the same instance.
  ASSERT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
  std::strcpy(row.data() + fixture::kOrderTextAt, "NEW");
  EXPECT_EQ(FileRewrite(44, 2, row.data()), 1);
  // Reading through another instance shows the stored row, not the buffer that was just changed.
  ASSERT_EQ(FileRead(44, 1, "D", 1, key, 0, row.data(), 0), 1);
  EXPECT_STREQ(row.data() + fixture::kOrderTextAt, "NEW");

  // An untracked handle goes straight to the platform; a short buffer gets
  // only its own length.
  const int handle = FileHandle(44, 3);
  char shortrow[5];
  std::memset(shortrow, 'x', sizeof shortrow);
  // A length of 3 copies "A1 " and no terminator; the two bytes behind it keep their x.
  EXPECT_GE(ARead(handle, 1, key, 1, 0, shortrow, 3), 0);
  EXPECT_EQ(std::string(shortrow, 5), std::string("A1 xx", 5));  // keys are stored blank-padded
  char first[121] = "";
  // Mode 4 is the first row. With no row buffer the call still fills in the key.
  EXPECT_GE(ARead(handle, 4, first, 1, 0, nullptr, 0), 0);
  EXPECT_STREQ(first, "A1        ");

  // Deleting after a confirmation: only a yes with the erase flag erases.
  const int update = FileHandle(44, 4);
  auto answer_no = [](int, const char*) { return 0; };
  auto answer_yes = [](int, const char*) { return 1; };
  // The erase works on the current row of this handle, so A1 is read before asking.
  ASSERT_GE(ARead(update, 1, key, 1, 0, nullptr, 0), 0);
  datafile_outside_calls().confirm_delete = answer_no;
  EXPECT_EQ(AConfDel(update, 1, "Delete?"), 0);
  datafile_outside_calls().confirm_delete = answer_yes;
  // The result is the user's answer when nothing is to be erased: 1 for yes, while the next read
  // still finds the row.
  EXPECT_EQ(AConfDel(update, 0, "Delete?"), 1);
  EXPECT_GE(ARead(update, 1, key, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(AConfDel(update, 1, "Delete?"), 1);
  EXPECT_EQ(ARead(update, 1, key, 1, 0, nullptr, 0), -2);
  // A yes whose erase fails (no row is current now) answers that nothing was erased.
  EXPECT_EQ(AConfDel(update, 1, "Delete?"), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

// The messages name the inner routines, FileReadDisk and HandleFileFindKey, where an unknown mode
// letter is refused.
TEST(TableAccessDeathTest, InvalidModesEndTheRun) {
  Company company("TableAccessInvalidMode");
  company.build();
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = "A1";
  // Each call ends the run: its result is never seen.
  EXPECT_EXIT((void)FileRead(44, 1, "X", 1, key, 0, row.data(), 0), testing::ExitedWithCode(1),
              "FileReadDisk : Invalid Mode");
  EXPECT_EXIT((void)FileFindKey(44, 1, "X", 1, key), testing::ExitedWithCode(1),
              "HandleFileFindKey : Invalid Mode");
}

// The letters D, N, P, F and L stand for the modes 1 to 5 in this order, the numbers that ARead
// takes. The text must be exactly one of them: "DN" gives 0 like an unknown letter, and a number
// outside 1 to 5 gives "?".
TEST(TableAccess, ModeLettersAndNumbers) {
  const char* letters[] = {"D", "N", "P", "F", "L"};
  for (int mode = 1; mode <= 5; ++mode) {
    EXPECT_EQ(ModeToDbi(letters[mode - 1]), mode);
    EXPECT_STREQ(DbiToMode(mode), letters[mode - 1]);
  }
  EXPECT_EQ(ModeToDbi("X"), 0);
  EXPECT_EQ(ModeToDbi("DN"), 0);
  EXPECT_EQ(ModeToDbi(""), 0);
  EXPECT_STREQ(DbiToMode(0), "?");
  EXPECT_STREQ(DbiToMode(6), "?");
}

TEST(TableAccess, WorkTablesAndTheHeldSysdirHandle) {
  Company company("TableAccessWorkTable");
  company.build();
  company.add_order("A1");
  const char* path = "op/ophead.m";
  int handle = -1;
  EXPECT_GE(WorkTableOpen(path, &handle, "O"), 0);
  const int opened = handle;
  // A table that is already open is not opened twice: the handle passed in comes back.
  EXPECT_EQ(WorkTableOpen(path, &handle, "O"), opened);
  EXPECT_EQ(WorkTableOpen(path, &handle, "C"), opened);
  // "C" empties the table but keeps it open on the same handle, so reading the first row now
  // fails.
  EXPECT_LT(dbi_read(handle, 4, nullptr, 1, 0, nullptr, 0), 0);
  // "D" closes the table and removes its file. The handle becomes -2, and asking again gives -2
  // without an error.
  EXPECT_EQ(WorkTableOpen(path, &handle, "D"), -2);
  EXPECT_EQ(handle, -2);
  EXPECT_EQ(WorkTableOpen(path, &handle, "D"), -2);
  EXPECT_FALSE(std::filesystem::exists(path));

  // The first argument is the action: 1 opens the table, 3 gives the held handle, 2 lets it go and
  // answers -1, and 4 holds the handle passed in.
  const int sysdir = SysDirHandle(1, 0);
  EXPECT_GE(sysdir, 0);
  EXPECT_EQ(SysDirHandle(3, 0), sysdir);
  EXPECT_EQ(SysDirHandle(2, 0), -1);
  EXPECT_GE(*Geterrcode(), 0);
  EXPECT_EQ(SysDirHandle(4, 17), 17);
  // 17 is only a number and not an open table, so it must not stay behind as the held handle.
  SysDirHandle(4, -1);
}

// The answer is asked once per run: the test runs in its own process.
TEST(TableAccess, CurrencyCodeTablesReplaceCencur) {
  Company company("TableAccessCurrencyCodes");
  const int result = fixture::in_child([&] {
    // The folder is named, so a missing folder key cannot be why table 66 does not open.
    company.build({{"CEFILESDD", "op"}});
    // The feature has to be in the file before the first call that asks for it, because the answer
    // then holds for the run.
    std::FILE* features = std::fopen("features", "w");
    std::fputs("DA0848\n", features);
    std::fclose(features);
    // Both the result and the stored handle must be -1; the 1 handed to the parent process stands
    // for success.
    return FileHandle(66, 1) == -1 && filedef_state[66].handles[1] == -1 ? 1 : 0;
  });
  EXPECT_EQ(result, 1);
}
