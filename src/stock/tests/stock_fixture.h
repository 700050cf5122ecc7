// A company database for the stock tests: sysdir.m with a workable set of
// stock keys, the stock directory "st" with the cost queue and stock tables,
// and helpers that write queue and stock rows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/features.h"
#include "platform/core/run/run_overrides.h"
#include "tools/test_rows.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/tests/company_fixture.h"
#include "src/stock/queues/queue_consistency.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/queue_sequence.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"

namespace stock_fixture {

using Keys = std::vector<std::pair<const char*, const char*>>;

// Keys that load: FIFO queues, no bins, no nominal check, no memo tables.
inline Keys workable_keys() {
  return {{"STFILESDD", "st"},   {"STQTYDEC", "2"},      {"STVALDEC", "2"},      {"STSNCHAR", "SN"},
          {"ST_INSTAL", "NO"},   {"NL_INSTAL", "NO"},    {"STBINCTRL", "NONE"},  {"STBINFMT", ""},
          {"STCOSTTYPE", "STANDARD"}, {"STWTAVCOST", "NO"}, {"STPERIOD", "3"},  {"STLIFOFIFO", "FIFO"},
          {"STBATINFO", "YES"},  {"STINSPECT", "NONE"},  {"BM_INSTAL", "NO"},    {"BMFILESDD", "bm"},
          {"BMWOBOMODE", "YES"}, {"BMREJCOST", "NO"},    {"OP_INSTAL", "NO"},    {"OPBACKORD", "YES"},
          {"STBATMAN", "L"},     {"POBATCHSEL", "YES"},  {"STWTCOST", "NO"},     {"STSTOCOST", "YES"}};
}

class StockCompany {
 public:
  explicit StockCompany(const char* test) : company_(test) {
    std::filesystem::create_directories(company_.dir() + "/st");
  }
  ~StockCompany() {
    FileCloseAll();
    dbi_close(-1, 0);
    ResetQueueSeqMode();
  }
  const std::string& dir() const { return company_.dir(); }
  std::string sysdir() const { return company_.sysdir(); }
  std::string stock_path(const char* table) const { return dir() + "/st/" + table; }

  // sysdir.m with the workable keys, changed by the given ones, and empty
  // stque.m and stock.m.
  void build(const Keys& changes = {}) {
    Keys keys = workable_keys();
    for (const auto& change : changes) {
      bool replaced = false;
      for (auto& key : keys)
        if (std::strcmp(key.first, change.first) == 0) key.second = change.second, replaced = true;
      if (!replaced) keys.push_back(change);
    }
    ASSERT_GE(dictionary::create_table("sysdir", sysdir().c_str()), 0);
    fixture::put_syskey(sysdir(), kTestCompanyKey, "YES");  // CYCLOR_USER and CYCLOR_NOW act
    for (const auto& [name, value] : keys) fixture::put_syskey(sysdir(), name, value);
    ASSERT_GE(dictionary::create_table("stque", stock_path("stque.m").c_str()), 0);
    ASSERT_GE(dbi_create(stock_path("stock.m").c_str(), 0, sizeof(stock_rec), 1, 0, 0, kStockKeyLength, 0, 0), 0);
  }

  void add_queue_row(const char* queue_key, double qty_remaining) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-28.28s", queue_key);
    row.qty_remaining = row.qty_free = qty_remaining;
    write(stock_path("stque.m"), &row, sizeof row);
  }

  void add_stock_row(const char* stock_key, double qty_in_stock) {
    stock_rec row{};
    set_stock_key(row, stock_key, stock_key + 2);
    row.qty_in_stock = qty_in_stock;
    write(stock_path("stock.m"), &row, sizeof row);
  }

  // Empty tables of the stock directory by their dictionary names.
  void create(std::initializer_list<const char*> tables) {
    for (const char* name : tables) {
      const auto* definition = dictionary::registered(name);
      ASSERT_NE(definition, nullptr) << name;
      ASSERT_GE(dictionary::create_table(name, stock_path(definition->file.c_str()).c_str()), 0) << name;
    }
  }

  // The feature items of the company (one a line), read again at once.
  void install(const char* features) {
    std::ofstream(dir() + "/features") << features;
    features_reload();
  }

  static void write(const std::string& path, const void* row, int length) {
    const int handle = dbi_open(path.c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    ASSERT_GE(dbi_write(handle, row, length, 0), 0);
    dbi_close(handle, 0);
  }

  // Every row of a table in the order of the key.
  template <class Row>
  std::vector<Row> rows(const char* table, int key_no = 1) const {
    std::vector<Row> found;
    const int handle = dbi_open(stock_path(table).c_str(), 0, 0, 0);
    if (handle < 0) return found;
    Row row{};
    char key[121] = {};
    for (int mode = readmode::first; dbi_read(handle, mode, key, key_no, lockflag::none, &row, sizeof row) >= 0;
         mode = readmode::next)
      found.push_back(row);
    dbi_close(handle, 0);
    return found;
  }

 private:

  fixture::Company company_;
};

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run that ended with a failure status.
inline bool ended_with_failure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

// The fifteen buffers LoadStockSettings fills.
struct SettingBuffers {
  char b[15][32] = {};
  void load() {
    LoadStockSettings(-1, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                      b[14]);
  }
};

using TableHeldElsewhere = fixture::TableHeldElsewhere;

}  // namespace stock_fixture
