// Archive sets of a module and archive runs of a table: file names, the
// module's settings, the operator's choice of a set, complete sets, set
// codes and the latest archive run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "src/audit/archive/archive_history.h"
#include "src/audit/archive/archive_sets.h"
#include "src/audit/archive/module_archive.h"
#include "src/audit/tests/audit_company.h"
#include "src/audit/tests/test_tables.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/access/row_access.h"
#include "tools/capture_screens.h"
#include "tools/run_company.h"

namespace {

using fixture::capture_waits;
using fixture::shows;

// An archive file of the set JAN in the directory for each code, made as
// its table (the marker "t" is a plain file).
void make_set_files(const std::string& directory, const std::vector<const char*>& codes) {
  std::filesystem::create_directories(directory);
  for (const char* code : codes) {
    const std::string path = ArchiveFileName((directory + "/").c_str(), "JAN", code);
    if (std::strcmp(code, "t") == 0) {
      std::ofstream(path) << "";
      continue;
    }
    const char* table = ArchiveTableName(code);
    ASSERT_NE(table, nullptr) << code;
    if (!dictionary::registered(table)) audit_test::define_keyed_table(table, 1, 1);
    ASSERT_EQ(dictionary::create_table(table, path.c_str()), 0) << path;
  }
}

}  // namespace

TEST(ArchiveSets, FileNamesAndTheirTables) {
  fixture::RunCompany company("system PR_INSTAL \"NO\"\n", "archive_names");
  EXPECT_STREQ(ArchiveFileName("/arch/", "JAN", "t"), "/arch/JANat");
  EXPECT_STREQ(ArchiveFileName("/arch/", "JAN", "o"), "/arch/JANao");
  const struct {
    const char* code;
    const char* table;
  } cases[] = {{"o", "sop_order_header"}, {"l", "sop_order_detail"}, {"s8", "works_op_sc"},
               {"x", "works_op_desc"},    {"t", nullptr},             {"q", nullptr},
               {"zz", nullptr}};
  for (const auto& c : cases) {
    const char* table = ArchiveTableName(c.code);
    EXPECT_STREQ(table ? table : "", c.table ? c.table : "") << c.code;
  }
}

// The set named on the form (the directory relative to the company): the
// directory gets its "/"; without its order lines the set is refused with
// "set_not_found" and the cursor back on the set name; complete, it is
// accepted.
TEST(ArchiveSets, TheOperatorNamesTheSet) {
  fixture::RunCompany company("", "archive_ask");
  make_set_files(company.path() + "/arch", {"t", "o"});
  company.script("arch\nJAN<F9>\n<ENTER>\nXY<F9>\n<ENTER>\n<F1>\narch\nJAN<F9>\n");
  char folder[ARCHIVE_DIRECTORY_SIZE] = "";
  char set[ARCHIVE_SET_NAME_SIZE] = "*";
  EXPECT_EQ(AskArchiveSet("op", folder, set, 1), 0);
  make_set_files(company.path() + "/arch", {"l"});
  std::strcpy(set, "*");
  EXPECT_NE(AskArchiveSet("op", folder, set, 1), 0);
  EXPECT_STREQ(folder, "arch/");
  EXPECT_STREQ(set, "JAN");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 8u) << company.capture();
  setapp("op", "archive", 10);
  EXPECT_TRUE(shows(waits[2], fmsg("set_not_found", "JAN", 0))) << waits[2];
  // What is typed next goes to the set name: a set XY has no marker file.
  EXPECT_TRUE(shows(waits[4], fmsg("file_name_invalid", "XY", 0))) << waits[4];
  // A set named already is taken as it stands.
  std::strcpy(set, "FEB");
  EXPECT_NE(AskArchiveSet("op", folder, set, 0), 0);
}

// The module's settings: a set name of 8 characters passes, of 9 ends the
// run with "archive_set_error".
TEST(ArchiveSets, SettingsOfAModule) {
  const std::string keys = "system OPARCHIVE \"YES\"\nsystem OPARCHDD \"arch\"\n";
  {
    fixture::RunCompany company(keys + "system OPARCHSET \"ABCDEFGH\"\n", "archive_settings");
    std::filesystem::create_directories(company.path() + "/arch");
    std::ofstream(company.path() + "/arch/ABCDEFGHat") << "";
    char directory[ARCHIVE_DIRECTORY_SIZE], set[ARCHIVE_SET_NAME_SIZE];
    EXPECT_NE(ArchiveSettings("op", directory, set), 0);
    EXPECT_STREQ(directory, "arch/");
    EXPECT_STREQ(set, "ABCDEFGH");
  }
  EXPECT_EXIT(
      {
        fixture::RunCompany company(keys + "system OPARCHSET \"ABCDEFGHI\"\n", "archive_settings_long");
        char directory[ARCHIVE_DIRECTORY_SIZE];
        char set[ARCHIVE_SET_NAME_SIZE];
        ArchiveSettings("op", directory, set);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "OPARCHSET");
}

// A purchasing set needs its receipts file "3", or "8" when any of the
// feature items DA0262, DA0526 or DA0615 is on (the answer is held for the
// run: one test each).
void purchasing_set(bool item) {
  fixture::RunCompany company("", item ? "archive_po_item" : "archive_po",
                              item ? std::vector<std::string>{"DA0526"} : std::vector<std::string>{});
  const std::string directory = company.path() + "/arch/";
  make_set_files(company.path() + "/arch", {"2", "b", "i", "j", "k", "n", "3"});
  EXPECT_EQ(ArchiveSetComplete("po", directory.c_str(), "JAN") != 0, !item);
  make_set_files(company.path() + "/arch", {"8"});
  EXPECT_NE(ArchiveSetComplete("po", directory.c_str(), "JAN"), 0);
}

TEST(ArchiveSets, APurchasingSetNeedsReceiptsThree) { purchasing_set(false); }
TEST(ArchiveSets, APurchasingSetWithTheItemNeedsReceiptsEight) { purchasing_set(true); }

TEST(ArchiveSets, SetCodes) {
  const struct {
    const char* code;
    bool valid;
  } cases[] = {{"", true}, {"A1", true}, {"JAN", true}, {"A-1", false}, {"a/", false}, {"AB1-", true}};
  for (const auto& c : cases) EXPECT_EQ(ArchiveSetValid(c.code, 0) != 0, c.valid) << c.code;
}

// Of two runs on a table's latest date the one with the greater number is
// the latest; runs of other tables and earlier dates do not count.
TEST(ArchiveSets, TheLatestArchiveRun) {
  fixture::RunCompany company(audit_test::audit_tables() + "table cearc.m\n", "archive_latest");
  const struct {
    const char* number;
    const char* table;
    int date;
  } runs[] = {{"     1", "sop_order_header", 9000}, {"     3", "sop_order_header", 9100},
              {"     2", "sop_order_header", 9100}, {"     4", "sop_order_detail", 9200},
              {"     5", "sop_order_header", 8000}};
  for (const auto& run : runs) {
    ArchiveSetRecord record{};
    std::snprintf(record.archive_number, sizeof record.archive_number, "%s", run.number);
    std::snprintf(record.table_name, sizeof record.table_name, "%s", run.table);
    record.archive_date = run.date;
    ASSERT_EQ(FileWrite(ARCHIVE_SET_FILE, 2, &record, 0), 1) << run.number;
  }
  ArchiveSetRecord latest{};
  ASSERT_NE(LatestArchiveOf("sop_order_header", &latest), 0);
  EXPECT_STREQ(latest.archive_number, "     3");
  EXPECT_EQ(latest.archive_date, 9100);
  EXPECT_EQ(LatestArchiveOf("works_order", &latest), 0);
}

// The enquiry of an archive run: a path that does not exist is refused;
// F9 browses the archive file's rows by a key the operator chooses, F10
// prints them, F1 ends.
TEST(ArchiveSets, TheArchiveHistoryBrowsesAndPrintsTheFile) {
  fixture::RunCompany company(audit_test::audit_tables() + "table cearc.m\n", "archive_history");
  std::filesystem::create_directories(company.path() + "/moved");
  const std::string file = company.path() + "/moved/JANr";
  ASSERT_EQ(dictionary::create_table("sop_order_header", file.c_str()), 0);
  DbTable* table = db_describe("sop_order_header", file.c_str());
  ASSERT_NE(table, nullptr);
  const int handle = dbi_genopen(file.c_str(), "sop_order_header", 2, 1, 0);
  std::vector<char> row(static_cast<std::size_t>(table->record_length), '\0');
  std::snprintf(row.data(), row.size(), "%-10s", "A7");
  ASSERT_GE(dbi_write(handle, row.data(), table->record_length, 0), 0);
  dbi_close(handle, 0);
  db_undescribe(table);
  ArchiveSetRecord record{};
  std::snprintf(record.archive_number, sizeof record.archive_number, "     1");
  std::snprintf(record.table_name, sizeof record.table_name, "sop_order_header");
  std::snprintf(record.archive_file, sizeof record.archive_file, "JANr");
  std::snprintf(record.archive_path, sizeof record.archive_path, "gone");
  // The table has several keys: the browse asks for one (by_order_no is
  // the fourth in name order).
  company.script("<F9>\n<ENTER>\nmoved<F9>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n<F1>\n<F10>\n<F1>\n");
  ShowArchiveHistory(&record);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 10u) << company.capture();
  setapp("au", "tables", 0);
  EXPECT_TRUE(shows(waits[1], fmsg("bad_path", "gone", 0))) << waits[1];
  EXPECT_TRUE(shows(waits[7], fmsg("browse_archive_file", "sop_order_header", "JANr", "moved", 0)) &&
              shows(waits[7], ">A7"))
      << waits[7];
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_TRUE(shows(spools[0], "A7") && shows(spools[0], fmsg("comment_archive_file", "JANr", "moved", 0)))
      << spools[0];
}

// The order of the archive browse: the first element is the table name
// (key 3), then set, number and file; F1 chooses none.
TEST(ArchiveSets, TheOrderOfTheArchiveBrowse) {
  fixture::RunCompany company("", "archive_order", {}, "<F9>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n<UP>\n<F9>\n<F1>\n");
  int element = 0;
  EXPECT_EQ(ArchiveBrowseKeyChoice(&element), 3);
  EXPECT_EQ(ArchiveBrowseKeyChoice(&element), 5);
  EXPECT_EQ(element, 3);
  EXPECT_EQ(ArchiveBrowseKeyChoice(&element), 1);
  EXPECT_EQ(ArchiveBrowseKeyChoice(&element), 0);
}
