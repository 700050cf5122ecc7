// The system-log entry of a locked stock row.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/sysopen.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

// Starts a run, logs one locked stock row through stock_locked_log and reads the system log back
// as a whole. The entry must give the order number, a space, then warehouse and product run
// together, as in "0000000100 01P1". Only the start of the padded product is matched, so blanks
// may follow it.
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
