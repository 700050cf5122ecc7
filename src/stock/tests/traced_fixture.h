// A company for the receipts of serial-numbered, palletised and lot-traced
// stock: one product, 01 P1, with nothing in stock, its stock row open with
// lock, the work directory "work" and the tables the receipts write.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"

namespace traced_fixture {

using stock_fixture::Keys;

class Company {
 public:
  // serial_flag and batch_flag of the product ("S" serial-numbered; "N" no
  // batch traceability).
  Company(const char* test, const Keys& keys, const char* features = "", const char* serial_flag = "",
          const char* batch_flag = "B")
      : company_(test) {
    Keys all = keys;
    all.push_back({"WORKDD", "work"});
    company_.build(all);
    std::filesystem::create_directories(company_.dir() + "/work");
    company_.create({"stkhst", "stkhstt", "stquea"});
    if (*features) company_.install(features);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    stock_rec row{};
    set_stock_key(row, "01", "P1");
    std::snprintf(row.serial_flag, sizeof row.serial_flag, "%s", serial_flag);
    std::snprintf(row.batch_flag, sizeof row.batch_flag, "%s", batch_flag);
    std::snprintf(row.unit, sizeof row.unit, "EACH");
    company_.write(company_.stock_path("stock.m"), &row, sizeof row);
    handle_ = dbi_open(company_.stock_path("stock.m").c_str(), 2, 0, 0);
    char key[121] = "01P1                  ";
    EXPECT_GE(dbi_read(handle_, readmode::exact, key, 1, lockflag::lock, &stock_, sizeof stock_), 0);
  }
  ~Company() { dbi_close(handle_, 0); }

  // Receives the quantity at a unit cost of 1; the quantity received.
  // source: the order the goods were sold on, for a customer return (R).
  double receive(const char* letter, double quantity, const char* module = "st", const char* reference = "REF0001",
                 const char* source = "") {
    stock_settings.move_value = quantity;
    stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
    char bin[11] = "";
    int abort_flag = 0;
    return QueueReceipt(letter, module, handle_, &stock_, quantity, "01/02/24", source, reference, "Recv", "Goods in",
                        bin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, "10:15:00", &abort_flag, nullptr, nullptr);
  }

  // Keys of the operator: the screen reads them from a script; captured
  // screens go beside it.
  std::string operator_keys(const char* keys) {
    const std::string script = company_.dir() + "/keys.txt";
    const std::string capture = company_.dir() + "/screens.txt";
    std::ofstream(script) << keys;
    std::string error;
    EXPECT_TRUE(screen_start({script, capture}, error)) << error;
    stock_settings.stock_run_mode = 0;
    return capture;
  }

  // The value of a system key as stored, without trailing blanks.
  std::string syskey(const char* name) const {
    const int handle = dbi_open(company_.sysdir().c_str(), 0, 0, 0);
    sysdir_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", name);
    const int status = dbi_read(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    dbi_close(handle, 0);
    if (status < 0) return "<missing>";
    std::string value(row.value, strnlen(row.value, sizeof row.value));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  }

  std::vector<stque_rec> queue() const { return company_.rows<stque_rec>("stque.m"); }
  std::vector<stquea_rec> attributes() const { return company_.rows<stquea_rec>("stquea.m"); }
  std::vector<stkhst_rec> history() const { return company_.rows<stkhst_rec>("stkhst.m"); }
  // Files left in the work directory.
  int work_files() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(company_.dir() + "/work")) ++count;
    return count;
  }

  stock_fixture::StockCompany company_;
  int handle_ = -1;
  stock_rec stock_{};
};

inline std::string serial_of(const stque_rec& row) {
  std::string serial(row.serial_no, strnlen(row.serial_no, sizeof row.serial_no));
  while (!serial.empty() && serial.back() == ' ') serial.pop_back();
  return serial;
}

}  // namespace traced_fixture
