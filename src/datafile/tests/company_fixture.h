// A company database in a temporary directory for data file layer tests:
// sysdir.m with chosen keys and the order header table in "op" (a second
// process for a piece of a test: tools/other_process.h).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/datafile/outside_calls.h"
#include "tools/other_process.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace fixture {

constexpr int kOpheadLength = 1059;
// Where the tests keep a text of their own in a header row: a column that
// is part of no key, so that it is stored as written.
constexpr int kOrderTextAt = 40;

// The order header as the dictionary knows it here: order number first.
inline void register_ophead() {
  if (dictionary::registered_file(44)) return;
  dictionary::TableDefinition d;
  d.file_number = 44;
  d.name = "ophead";
  d.file = "ophead.m";
  d.directory_key = "OPFILESDD";
  d.description = "Order headers";
  d.record_length = kOpheadLength;
  d.columns = {{"order_no", 1, 0, 11}, {"customer", 1, 11, 11}, {"rest", 1, 22, 1037}};
  d.keys = {{"ophead_key", {"order_no"}, true}, {"ophead_cust", {"customer"}, false}};
  dictionary::register_table(d);
}

// The dictionary name file 44 is registered under.
inline std::string ophead_name() {
  register_ophead();
  return dictionary::registered_file(44)->name;
}

// A company directory that is the working and master data directory while
// the test runs. The tables are made by build(), so that a test can fork
// before anything is opened.
class Company {
 public:
  explicit Company(const char* test) : folder_(std::string("access-") + test), dir_(folder_.path()) {
    std::filesystem::create_directories(dir_ + "/op");
    storage::Database::create(dir_);
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    std::strcpy(Get_mdpath(), dir_.c_str());
    register_ophead();
  }
  ~Company() {
    std::filesystem::current_path(old_cwd_);
  }
  const std::string& dir() const { return dir_; }
  std::string sysdir() const { return dir_ + "/sysdir.m"; }

  // sysdir.m with OPFILESDD "op" and the given keys, and an empty ophead.m.
  void build(const std::vector<std::pair<const char*, const char*>>& keys = {}) {
    ASSERT_GE(dictionary::create_table("sysdir", sysdir().c_str()), 0);
    ASSERT_TRUE(put_syskey(sysdir(), "OPFILESDD", "op"));
    for (const auto& [name, value] : keys) ASSERT_TRUE(put_syskey(sysdir(), name, value)) << name;
    ASSERT_GE(dictionary::create_table(ophead_name(), (dir_ + "/op/ophead.m").c_str()), 0);
  }

  void add_order(const char* order_no, const char* customer = "C1") {
    int handle = dbi_open((dir_ + "/op/ophead.m").c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    std::vector<char> row(kOpheadLength, '\0');
    std::strncpy(row.data(), order_no, 10);
    std::strncpy(row.data() + kOrderTextAt, customer, 10);
    ASSERT_GE(dbi_write(handle, row.data(), kOpheadLength, 0), 0);
    dbi_close(handle, 0);
  }

 private:
  fixture::TempDir folder_;
  std::string dir_;
  std::string old_cwd_;
};

// Pop-ups and log lines the layer would have shown, for tests to look at.
struct Shown {
  static std::vector<std::vector<std::string>>& popups() {
    static std::vector<std::vector<std::string>> all;
    return all;
  }
  static std::vector<std::string>& log() {
    static std::vector<std::string> all;
    return all;
  }
  static std::vector<int>& answers() {  // keys to press, in order; then RETURN
    static std::vector<int> keys;
    return keys;
  }
  static int pop(const std::vector<std::string>& lines, bool) {
    popups().push_back(lines);
    if (answers().empty()) return 31;
    int key = answers().front();
    answers().erase(answers().begin());
    return key;
  }
  static void log_lines(const char* first, const char* second) {
    log().push_back(first);
    log().push_back(second);
  }
  static void capture() {
    popups().clear();
    log().clear();
    answers().clear();
    datafile_outside_calls().pop_lines = pop;
    datafile_outside_calls().log_lines = log_lines;
    datafile_outside_calls().sleep_seconds = [](int) {};
  }
};

}  // namespace fixture
