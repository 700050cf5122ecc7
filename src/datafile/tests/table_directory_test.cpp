// Look-ups by file number and by name, and the end of the run on a number
// outside the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/directory/table_directory.h"

// Checks the table directory in both directions: a file number gives a name, a key directory, an
// archive prefix or a message key, and a name gives back its file numbers. Numbers 0 to 1219 are
// valid. Inside that range a missing key directory or archive prefix is answered with nullptr,
// while a number outside it ends the process, so callers must test for the first and rule out the
// second beforehand. Message keys are returned in shared, rotating buffers, which limits how long
// a caller may hold one.
TEST(TableDirectory, LooksUpByFileNumber) {
  EXPECT_STREQ(FileName(44), "ophead.m");
  EXPECT_STREQ(FileKeyDir(44), "OPFILESDD");
  EXPECT_STREQ(FileName(18), "slcust.m");
  EXPECT_STREQ(FileName(0), "sysdir.m");
  EXPECT_EQ(FileKeyDir(0), nullptr);
  EXPECT_EQ(FileKeyDir(25), nullptr);
  EXPECT_STREQ(ArchivePrefix(909), "rbie");
  EXPECT_EQ(ArchivePrefix(44), nullptr);
  EXPECT_EQ(FileNoValid(0), 1);
  EXPECT_EQ(FileNoValid(1219), 1);
  EXPECT_EQ(FileNoValid(1220), 0);
  EXPECT_EQ(FileNoValid(-1), 0);
}

// The status code is shared state that callers may read after a look-up. It starts at a non-zero
// value so that both a reset to 0 and a new error would show.
TEST(TableDirectory, LooksUpLeaveStatusCode) {
  *Geterrcode() = -8;
  FileInit();
  FileName(8);
  FileKeyDir(8);
  ArchivePrefix(8);
  FileMsgName(8, "key");
  FileNoOfName("stock.m");
  EXPECT_EQ(*Geterrcode(), -8);
  *Geterrcode() = 0;
}

// Each call runs in a child process, because it exits with code 1. The anchored patterns require
// the message to be the whole error output.
TEST(TableDirectoryDeathTest, NumberOutsideDirectoryEndsRun) {
  struct Case { const char* (*routine)(int); int file; const char* text; };
  const Case cases[] = {
      {FileName, 1220, "Invalid call of FileName : file = 1220"},
      {FileName, -1, "Invalid call of FileName : file = -1"},
      {FileKeyDir, 5000, "Invalid call of FileKeyDir : file = 5000"},
      {ArchivePrefix, -7, "Invalid call of ArchivePrefix : file = -7"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(c.routine(c.file), testing::ExitedWithCode(1),
                std::string("^") + c.text + "\n$")
        << c.text;
  EXPECT_EXIT(FileMsgName(1220, "key"), testing::ExitedWithCode(1),
              "^Invalid call of FileMsgName : file = 1220\n$");
  // CheckFileNo reports the routine name it is handed, so the message points at the caller rather
  // than at the check itself.
  EXPECT_EXIT(CheckFileNo(2000, "FileDbt"), testing::ExitedWithCode(1),
              "^Invalid call of FileDbt : file = 2000\n$");
}

// A key holds at most 20 characters. With "descr" the prefix "file_descr_" takes 11, leaving nine
// for the name, so "ieauhdrx1.m" loses its ".m". A null or empty kind drops its underscore too.
TEST(TableDirectory, MessageKeyNames) {
  struct Case { int file; const char* kind; const char* expected; };
  const Case cases[] = {
      {44, "key", "file_key_ophead.m"},
      {44, "", "file_ophead.m"},
      {44, nullptr, "file_ophead.m"},
      {583, "", "file_ieauhdrx1.m"},             // 11 of 15 characters
      {583, "key", "file_key_ieauhdrx1.m"},      // exactly 20 characters
      {583, "descr", "file_descr_ieauhdrx1"},    // the name is cut at 15 minus the kind
      {1011, "descr", "file_descr_bmwocstln"},   // cut at 20 characters, never past the buffer
      {44, "averyveryverylongkind", "file_averyveryverylo"},  // a kind longer than 15
  };
  for (const Case& c : cases) {
    // Copied at once, since later calls reuse the buffer.
    const std::string got = FileMsgName(c.file, c.kind);
    EXPECT_EQ(got, c.expected) << c.file << " " << (c.kind ? c.kind : "(null)");
    EXPECT_LE(got.size(), 20u);
  }
}

// A table no message file describes is called by its name in messages, never
// by the "%%" mark of a missing key ("%%file_ophdrpc.m is not available").
TEST(TableDirectory, DescriptionFallsBackToTheTableName) {
  struct Case { int file; const char* kind; };
  for (const Case& c : {Case{1026, ""}, Case{1026, "key"}, Case{1219, ""}, Case{583, "descr"}}) {
    // The fallback is only exercised while no message exists under the key, so that is established
    // first.
    ASSERT_FALSE(message_exists(FileMsgName(c.file, c.kind))) << c.file << " " << c.kind;
    EXPECT_EQ(FileDescription(c.file, c.kind), FileName(c.file)) << c.file << " " << c.kind;
  }
  EXPECT_EQ(FileDescription(44, "key"), "Order") << "a table the messages describe";
}

TEST(TableDirectory, MessageKeyNamesRotateFiveBuffers) {
  std::vector<const char*> results;
  const int files[] = {0, 8, 18, 44, 45};
  for (int file : files) results.push_back(FileMsgName(file, "key"));
  // The set compares addresses, not texts: five results in a row stay usable together, and the
  // sixth call overwrites the first.
  EXPECT_EQ(std::set<const char*>(results.begin(), results.end()).size(), 5u);
  EXPECT_STREQ(results[0], "file_key_sysdir.m");
  EXPECT_STREQ(results[4], "file_key_opdet.m");
  const char* sixth = FileMsgName(82, "");
  EXPECT_EQ(sixth, results[0]);
  EXPECT_STREQ(sixth, "file_cetaxop.m");
  EXPECT_STREQ(results[1], "file_key_stock.m");
}

TEST(TableDirectory, NamesToNumbers) {
  // Names match exactly, including case and dot. Several tables may share one, as 339 and 596
  // share "prpj.m"; FileNoOfName then answers the first, and -1 when there is none.
  struct Case { const char* name; std::vector<int> files; };
  const Case cases[] = {
      {"ophead.m", {44}},       {"sysdir.m", {0}},         {"slinvsag.m", {1219}},
      {"prpj.m", {339, 596}},   {"prpjx1.m", {578, 597}},  {"wpfilesdd", {1097}},
      {"opheadm", {}},          {"", {}},                  {"OPHEAD.M", {}},
  };
  for (const Case& c : cases) {
    const std::span<const int> found = FileNosOfName(c.name);
    EXPECT_EQ(std::vector<int>(found.begin(), found.end()), c.files) << c.name;
    EXPECT_EQ(FileNoOfName(c.name), c.files.empty() ? -1 : c.files.front()) << c.name;
  }
  // Every table is found under its own name.
  for (const FileDef& entry : filedef) {
    const std::span<const int> found = FileNosOfName(entry.name);
    ASSERT_NE(std::find(found.begin(), found.end(), entry.file_no), found.end()) << entry.name;
  }
}

TEST(TableDirectory, DottedTableNames) {
  // The dot goes before the last character unless the name already has one; an empty name stays
  // empty.
  struct Case { const char* base; const char* expected; };
  const Case cases[] = {
      {"opheadm", "ophead.m"}, {"ophead.m", "ophead.m"}, {"stockm", "stock.m"},
      {"m", ".m"},             {"", ""},                 {"wpfilesdd", "wpfilesd.d"},
  };
  for (const Case& c : cases) EXPECT_EQ(DottedTableName(c.base), c.expected) << c.base;
}
