// A stock row held by another user: the release's read gives up by its
// settings instead of waiting on an operator who is not there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/printlog.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/release/stock_record_lock.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

const std::string stock_row = R"(
table stock.m
row
warehouse "W1"
product "BOLT"
)";

constexpr const char* bolt = "W1BOLT                ";

// Locks the BOLT row here, lets a second process run lock_stock_record on it
// and answers that process's exit code: 1 given up, 2 locked, and 3 when it
// gave up with the refusal in its log.
int answer_of_second_user(const char* interact) {
  const int answer = fixture::with_row_held(
      [] {
        char key[121];
        std::snprintf(key, sizeof key, "%s", bolt);
        stock_rec held{};
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [interact] {
        stock_rec stock{};
        if (lock_stock_record(FileHandle(stock_file, 2), bolt, &stock, interact) == -1) return 2;
        std::stringstream log;
        log << std::ifstream(printlog_path()).rdbuf();
        return log.str().find("release_stopped_ords :") != std::string::npos ? 3 : 1;
      });
  FileUnlock(stock_file, 2);
  return answer;
}

}  // namespace

TEST(StockRecordLock, GivesUpAfterItsTriesWhileAnotherUserHoldsTheRow) {
  fixture::RunCompany company("system OPRELLOCK \"-1\"\n" + stock_row, "stock_lock_tries");
  EXPECT_EQ(answer_of_second_user("y"), 1);
}

TEST(StockRecordLock, WithoutAnOperatorTheRefusalGoesToTheLog) {
  fixture::RunCompany company("system OPRELLOCK \"0\"\n" + stock_row, "stock_lock_log");
  EXPECT_EQ(answer_of_second_user("n"), 3);
}

// Inside a transaction the operator is not asked (the script has no key for
// a pop-up): the read gives up at the bound and the transaction is failed
// with the row's name, for its owner to tell once it is rolled back.
TEST(StockRecordLock, InsideATransactionAnOperatorIsNotAsked) {
  fixture::RunCompany company("system OPRELLOCK \"0\"\n" + stock_row, "stock_lock_in_transaction", {},
                              "<ENTER>\n<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const int answer = fixture::with_row_held(
      [] {
        char key[121];
        std::snprintf(key, sizeof key, "%s", bolt);
        stock_rec held{};
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [] {
        if (dbi_beginx() < 0) return 5;
        stock_rec stock{};
        const int read = lock_stock_record(FileHandle(stock_file, 2), bolt, &stock, "y");
        const char* failure = dbi_failedx();
        const bool named = failure && std::string(failure).find("stock row W1BOLT") != std::string::npos;
        dbi_abortx();
        return read == -1 ? 2 : named ? 4 : 1;
      });
  unsetenv("CYCLOR_LOCKWAIT");
  FileUnlock(stock_file, 2);
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(company.capture().find("W1BOLT"), std::string::npos) << company.capture();
}

TEST(StockRecordLock, AFreeRowIsReadAndLocked) {
  fixture::RunCompany company(stock_row, "stock_lock_free");
  stock_rec stock{};
  EXPECT_EQ(lock_stock_record(FileHandle(stock_file, 2), bolt, &stock, "n"), -1);
  EXPECT_STREQ(stock.product, "BOLT                ");
}
