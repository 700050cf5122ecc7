// Creating the order-processing tables: record lengths and keys of the real
// table files, tables that exist or are held, and names not in the list.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/create_op_files.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  const char* file;
  int record_length;
  std::vector<std::pair<int, int>> keys;
};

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

// A working directory of its own, left again at the end.
class CreateOPFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("create_op_files_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    dbi_close(-1, 0);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static bool made(const char* file) { return fs::exists(file); }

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
  EXPECT_EQ(dbi_write(handle, row.data(), table.record_length + 1, 0), -1) << "longer row refused";
  ASSERT_GE(dbi_write(handle, row.data(), table.record_length, 0), 0);
  std::vector<char> back(table.record_length + 1);
  for (std::size_t k = 0; k < table.keys.size(); ++k) {
    auto [offset, length] = table.keys[k];
    std::string key(row.data() + offset, length);
    EXPECT_GE(dbi_read(handle, 1, key.c_str(), static_cast<int>(k + 1), 0, back.data(), table.record_length), 0)
        << "key " << k + 1;
    std::string shifted(row.data() + offset + 1, length);
    EXPECT_EQ(dbi_read(handle, 1, shifted.c_str(), static_cast<int>(k + 1), 0, back.data(), table.record_length),
              -2)
        << "key " << k + 1;
  }
  EXPECT_EQ(dbi_read(handle, 1, "", static_cast<int>(table.keys.size() + 1), 0, back.data(), table.record_length) >= 0,
            false)
      << "no key beyond the last";
  EXPECT_EQ(dbi_read(handle, 4, nullptr, 1, 0, back.data(), table.record_length + 1), -1) << "record length";
  dbi_close(handle, 0);
}

TEST_F(CreateOPFilesTest, CreatesEveryTableWithItsLengthAndKeys) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(CreateOPFiles("", "", 0, 1, 0), -1);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\nSales Order Processing files\n\n", 0), 0u) << out;
  EXPECT_NE(out.find("Standard Comments              - opcomm.m   ...created\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sales Order Letter Terms       - oplttrm.m  ...created\n"), std::string::npos) << out;
  for (const Expected& table : expected_tables) expect_layout(table.file, table);
}

TEST_F(CreateOPFilesTest, PassesOverTablesThatExistUnlessReplaced) {
  ASSERT_EQ(CreateOPFiles("opcos.m", nullptr, 0, 0, 0), -1);
  ASSERT_EQ(CreateOPFiles("ophead.m", "", 0, 0, 0), -1);
  ::testing::internal::CaptureStdout();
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
  char row[152] = "SC0001";
  ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);

  EXPECT_EQ(CreateOPFiles("opcos.m", "op/codes.m", -1, 0, 1), -1);
  expect_layout("op/codes.m", expected_tables[1]);  // empty again: the old row is gone
}

TEST_F(CreateOPFilesTest, AnUnknownNameCreatesNothing) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(CreateOPFiles("opnone.m", "x.m", -1, 1, 1), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(fs::is_empty("."));
}

// Another process holds the table (a clear-down begun) until told to end.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const char* path) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release_), 0);
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release_[1]);
      int handle = dbi_genbeginclrdwn(path, nullptr, (std::string(path) + ".cd").c_str(), 0, 0);
      char answer = handle >= 0 ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      char end;
      (void)!read(release_[0], &end, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char answer = 'n';
    (void)!read(ready[0], &answer, 1);
    close(ready[0]);
    holding_ = answer == 'y';
  }
  ~HeldElsewhere() {
    close(release_[1]);
    waitpid(child_, nullptr, 0);
  }
  bool holding() const { return holding_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holding_ = false;
};

TEST_F(CreateOPFilesTest, RefusesATableAnotherUserHolds) {
  ASSERT_EQ(CreateOPFiles("opcos.m", nullptr, 0, 0, 0), -1);
  HeldElsewhere held("opcos.m");
  ASSERT_TRUE(held.holding());

  ::testing::internal::CaptureStdout();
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
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->name, c.name);
    EXPECT_EQ(d->directory_key, "OPFILESDD");
  }
  EXPECT_NE(dictionary::registered("sop_sales_history"), nullptr);
  EXPECT_EQ(dictionary::registered("opspec"), nullptr);
}

}  // namespace
