// The header written back and locked again between lines, and the system-log
// entry of a locked stock row.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/sysopen.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/despatch_order_checks.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

TEST(DespatchSupport, HeaderWrittenBackAndLockedAgain) {
  DespatchCompany company("table ophead.m\nrow\n  0 \"0000000100\"\n  338 \"6\"\n", "desp_relock");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "I", "0000000100", "").has_value());
  ASSERT_EQ(lock_order_header("0000000100", &run.header, &run.header_lp), -1);
  std::strcpy(run.header.date_despatched, "03/04/26");
  order_header_relock(run);
  EXPECT_STREQ(run.header.date_despatched, "03/04/26");
  ophead_rec stored{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &stored, sizeof stored));
  EXPECT_STREQ(stored.date_despatched, "03/04/26");
  EXPECT_TRUE(despatch_fixture::row_locked_elsewhere(company.file("op/ophead.m"), "0000000100", sizeof stored));
}

TEST(DespatchSupport, LockedStockRowLogged) {
  DespatchCompany company("", "desp_stock_log");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
  opdet_rec line{};
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P1");
  stock_locked_log(line, "0000000100");
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  EXPECT_NE(text.str().find("Stock locked:"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("0000000100 01P1"), std::string::npos) << text.str();
}

}  // namespace
