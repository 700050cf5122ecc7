// Creating the order-processing tables: record lengths and keys of the stored
// tables, tables that exist or are held, and names not in the list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/create_op_files.h"
#include "tools/stored_tables.h"

namespace fs = std::filesystem;

namespace {

// CreateOPFiles is run in an empty temporary database and the tables it makes are compared with a
// list of expected record lengths and keys. The comparison goes through the storage calls alone:
// expect_layout writes a patterned row and reads it back by each key, so it tests what was stored
// and not what a definition claims. Other tests cover tables that exist, are replaced, are unknown
// or are held by another process, judged by return value, printed text and error code. The last
// one looks only at the registered table definitions.
struct Expected {
  const char* file;
  int record_length;
  // Each pair is the offset and length of a key in the row. The position in the vector plus one is
  // the key number given to dbi_read, so the order must match the table's.
  std::vector<std::pair<int, int>> keys;
};

// The replace test picks opcos.m as element 1, so entries must not be put in front of it. Every
// key must end at least one byte before the end of its record, because expect_layout also takes
// the key's bytes one place further on; opmem.m just fits with 192 + 11 + 1 = 204.
const std::vector<Expected> expected_tables = {
    {"opcomm.m", 292, {{0, 6}}},
    {"opcos.m", 152, {{0, 6}}},
    {"opsahist.m", 283, {{0, 8}}},
    {"opsasumm.m", 88, {{0, 30}}},
    {"ophead.m", 1059, {{0, 10}, {12, 8}, {22, 8}, {282, 20}, {338, 1}}},
    {"opdet.m", 899, {{0, 14}, {22, 20}}},
    {"oplist.m", 120, {{0, 33}}},
    {"opmem.m", 204, {{0, 34}, {48, 14}, {192, 11}}},
    {"opserv.m", 204, {{0, 20}}},
    {"opspec.m", 38, {{0, 28}}},
    {"oppick.m", 256, {{0, 42}, {44, 14}}},
    {"opdscnt.m", 165, {{0, 17}}},
    {"oplttrm.m", 26, {{0, 13}}},
};

// A working directory of its own with its company database, left again at
// the end.
class CreateOPFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembered before anything can fail, since TearDown runs even after a fatal failure in
    // SetUp.
    home_ = fs::current_path();
    // The process id and the test name keep runs side by side apart, and remove_all clears what an
    // earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("create_op_files_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(storage::Database::create(dir_.string()), 0);
    fs::current_path(dir_);
  }
  void TearDown() override {
    dbi_close(-1, 0);
    // The process leaves the directory before it is deleted.
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static bool made(const char* file) { return fixture::table_exists(file); }

  fs::path home_;
  fs::path dir_;
};

// Writes a row whose every byte differs from its neighbours' and finds it
// again through each key by that key's bytes only.
void expect_layout(const std::string& path, const Expected& table) {
  SCOPED_TRACE(path);
  int handle = dbi_open(path.c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  std::vector<char> row(table.record_length);
  for (int i = 0; i < table.record_length; ++i) row[i] = static_cast<char>('A' + i % 26);
  // Refusing one byte more while taking the exact length pins the record length from above.
  EXPECT_EQ(dbi_write(handle, row.data(), table.record_length + 1, 0), -1) << "longer row refused";
  ASSERT_GE(dbi_write(handle, row.data(), table.record_length, 0), 0);
  // One byte larger than the row, because the last read asks for a longer record.
  std::vector<char> back(table.record_length + 1);
  for (std::size_t k = 0; k < table.keys.size(); ++k) {
    auto [offset, length] = table.keys[k];
    std::string key(row.data() + offset, length);
    EXPECT_GE(dbi_read(handle, 1, key.c_str(), static_cast<int>(k + 1), 0, back.data(), table.record_length), 0)
        << "key " << k + 1;
    // The same length read one byte later must not be found, which shows the key starts exactly at
    // its offset. For opcomm.m the key is "ABCDEF" and the shifted one "BCDEFG"; for the one-byte
    // key of ophead.m at 338 they are "A" and "B", as 338 is 13 times 26.
    std::string shifted(row.data() + offset + 1, length);
    EXPECT_EQ(dbi_read(handle, 1, shifted.c_str(), static_cast<int>(k + 1), 0, back.data(), table.record_length),
              -2)
        << "key " << k + 1;
  }
  // Any failure will do here; only a successful read would mean the table has a key more than
  // expected.
  EXPECT_EQ(dbi_read(handle, 1, "", static_cast<int>(table.keys.size() + 1), 0, back.data(), table.record_length) >= 0,
            false)
      << "no key beyond the last";
  EXPECT_EQ(dbi_read(handle, 4, nullptr, 1, 0, back.data(), table.record_length + 1), -1) << "record length";
  dbi_close(handle, 0);
}

TEST_F(CreateOPFilesTest, CreatesEveryTableWithItsLengthAndKeys) {
  ::testing::internal::CaptureStdout();
  // Empty names ask for the whole list, and -1 means success. The fourth argument turns on the
  // printed progress.
  EXPECT_EQ(CreateOPFiles("", "", 0, 1, 0), -1);
  std::string out = ::testing::internal::GetCapturedStdout();
  // Finding the heading at position 0 means that the output begins with it.
  EXPECT_EQ(out.rfind("\nSales Order Processing files\n\n", 0), 0u) << out;
  EXPECT_NE(out.find("Standard Comments              - opcomm.m   ...created\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sales Order Letter Terms       - oplttrm.m  ...created\n"), std::string::npos) << out;
  for (const Expected& table : expected_tables) expect_layout(table.file, table);
}

TEST_F(CreateOPFilesTest, PassesOverTablesThatExistUnlessReplaced) {
  // The path is null in one call and empty in the next; both make the table under its own name in
  // the working directory.
  ASSERT_EQ(CreateOPFiles("opcos.m", nullptr, 0, 0, 0), -1);
  ASSERT_EQ(CreateOPFiles("ophead.m", "", 0, 0, 0), -1);
  ::testing::internal::CaptureStdout();
  // A run over the whole list succeeds even though it skips two tables, unlike the single named
  // table at the end, which is refused with 0.
  EXPECT_EQ(CreateOPFiles(nullptr, nullptr, 0, 1, 0), -1);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Sales Codes                    - opcos.m    ...already exists\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sales Order Headers            - ophead.m   ...already exists\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sales Order Details            - opdet.m    ...created\n"), std::string::npos) << out;
  for (const Expected& table : expected_tables) EXPECT_TRUE(made(table.file)) << table.file;

  // One named table that exists: refused without the replace flag.
  EXPECT_EQ(CreateOPFiles("opcos.m", nullptr, 0, 0, 0), 0);
}

TEST_F(CreateOPFilesTest, ReplacesANamedTableAtAGivenPath) {
  fs::create_directories("op");
  ASSERT_EQ(CreateOPFiles("opcos.m", "op/codes.m", 0, 0, 0), -1);
  EXPECT_FALSE(made("opcos.m"));
  int handle = dbi_open("op/codes.m", 2, 0, 0);
  ASSERT_GE(handle, 0);
  // The size is opcos.m's record length, and the bytes after the code are zero.
  char row[152] = "SC0001";
  ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);

  // The third argument -1 is the replace flag; without it an existing named table is refused.
  EXPECT_EQ(CreateOPFiles("opcos.m", "op/codes.m", -1, 0, 1), -1);
  // The path is not in the expected list, so the layout of opcos.m is named by its index.
  expect_layout("op/codes.m", expected_tables[1]);  // empty again: the old row is gone
}

TEST_F(CreateOPFilesTest, AnUnknownNameCreatesNothing) {
  ::testing::internal::CaptureStdout();
  // The result is -1 as for a success, so a caller cannot tell from it that the name was unknown.
  // Nothing is printed either, although progress is turned on.
  EXPECT_EQ(CreateOPFiles("opnone.m", "x.m", -1, 1, 1), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(fixture::TableDatabase("x.m").tables_named("*").empty());
}

TEST_F(CreateOPFilesTest, RefusesATableAnotherUserHolds) {
  ASSERT_EQ(CreateOPFiles("opcos.m", nullptr, 0, 0, 0), -1);
  fixture::TableHeldElsewhere held("opcos.m");  // a clear-down begun
  ASSERT_TRUE(held.held());

  ::testing::internal::CaptureStdout();
  // Replace is set, so the refusal comes from the other holder and not from the table merely
  // existing.
  EXPECT_EQ(CreateOPFiles("opcos.m", nullptr, -1, 1, 0), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Sales Codes                    - opcos.m    ...File in use - abort \n");

  // With the force flag the create is tried, but storage never replaces a
  // table under another user: it fails, and says so.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(CreateOPFiles("opcos.m", nullptr, -1, 1, 1), 0);
  EXPECT_EQ(*Geterrcode(), -3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Sales Codes                    - opcos.m    ...File in use - abort \nfailed\n");
}

TEST(OrderTableDefinitions, AreRegisteredByNameAndFileNumber) {
  struct Case {
    int file_number;
    const char* name;
  };
  const Case cases[] = {{44, "sop_order_header"}, {45, "sop_order_detail"}, {12, "sop_price_list"},
                        {46, "sop_movement"},     {79, "sop_cost_of_sale"}, {7, "sop_service"}};
  for (const Case& c : cases) {
    const dictionary::TableDefinition* d = dictionary::registered_file(c.file_number);
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->name, c.name);
    EXPECT_EQ(d->directory_key, "OPFILESDD");
  }
  EXPECT_NE(dictionary::registered("sop_sales_history"), nullptr);
  // A table opspec.m is created all the same; it just has no definition registered under that
  // name.
  EXPECT_EQ(dictionary::registered("opspec"), nullptr);
}

}  // namespace
