// A bundle of the order load whose deferred stock updates cannot be applied:
// with DA0651 the explosion's stock changes wait in the pending list, and a
// component's stock row held by another user past the run's bound refuses
// the list. The order is one transaction: it is rolled back whole, nobody
// is asked, its report line says why, and the other orders load.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/demo_kit.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/test_company.h"

namespace {

template <class Row>
bool held_component_row(const fixture::TestCompany& company, const char* table, const std::string& key, Row& found) {
  found = Row{};
  const int handle = dbi_open(company.file(table).c_str(), 0, 0, 0);
  const bool read =
      handle >= 0 && dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, &found, sizeof found) >= 0;
  if (handle >= 0) dbi_close(handle, 0);
  return read;
}

std::string held_component_stock_key(const char* product) {
  char key[32];
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  return key;
}

std::string held_component_report(const fixture::TestCompany& company) {
  std::stringstream text;
  const std::string directory = company.path() + "/spool";
  if (std::filesystem::exists(directory))
    for (const auto& entry : std::filesystem::directory_iterator(directory)) text << std::ifstream(entry.path()).rdbuf();
  return text.str();
}

}  // namespace

TEST(OrderLoadBundleDeferred, AComponentHeldWhileTheListIsAppliedRollsTheWholeOrderBack) {
  // CUST01's order: line 1 WIDGET (10), line 2, the KIT at line 3 (2 BOLT
  // and 1 NUT each); CUST02's order follows with 4 WIDGET.
  fixture::TestCompany company(demo_kit::demo_with(demo_kit::with_kit("50.0")), "load-bundle-deferred-held");
  std::ofstream(company.file("features")) << "DA0651\n";
  ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), held_component_stock_key("BOLT"), [&] {
    run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n",
                     "CYCLOR_NOW='2025-01-31 09:30:00' CYCLOR_LOCKWAIT=0.3");
  });
  EXPECT_EQ(run.status, 4) << run.output;  // the report holds the refusal
  // Nobody was asked: no pop-up stood in the unattended run.
  EXPECT_EQ(run.capture.find("in use by another user"), std::string::npos) << run.capture;
  const std::string report = held_component_report(company);
  // (The report's line is cut at the report's width.)
  EXPECT_NE(report.find("Order no. 000101 rolled back (transaction rolled back: A stock record is in use by another "
                        "user"),
            std::string::npos)
      << report;
  // Nothing of CUST01's order stands: its number went to CUST02's order,
  // which holds only its own lines.
  ophead_rec header{};
  ASSERT_TRUE(held_component_row(company, "op/ophead.m", ophead_key("000101"), header));
  EXPECT_EQ(std::string(header.customer, 6), "CUST02");
  ophead_rec none{};
  EXPECT_FALSE(held_component_row(company, "op/ophead.m", ophead_key("000102"), none));
  opdet_rec line{};
  for (int number = 1; number <= 6; ++number) {
    if (!held_component_row(company, "op/opdet.m", opdet_key("000101", number), line)) continue;
    const std::string product(line.product, 4);
    EXPECT_TRUE(product != "KIT " && product != "BOLT" && product.substr(0, 3) != "NUT") << number << " " << product;
  }
  // No stock of the rolled-back order moved: WIDGET holds CUST02's 4 alone,
  // the components nothing.
  stock_rec stock{};
  ASSERT_TRUE(held_component_row(company, "st/stock.m", held_component_stock_key("WIDGET"), stock));
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 4);
  for (const char* component : {"BOLT", "NUT"}) {
    ASSERT_TRUE(held_component_row(company, "st/stock.m", held_component_stock_key(component), stock)) << component;
    EXPECT_DOUBLE_EQ(stock.allocated_qty, 0) << component;
    EXPECT_DOUBLE_EQ(stock.back_order_qty, 0) << component;
  }
}
