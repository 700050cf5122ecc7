// The component lines of a bundle line: collected by warehouse and product,
// a second component of the same stock refused, taken in key order, and the
// line cursor left where the line after the components follows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/despatch/picking/lines/bundle_stock_keys.h"
#include "src/despatch/tests/picking_fixture.h"

namespace {

using picking_fixture::PickingCompany;

// Rewrites the line most recently added through company.line with the given link, so it must be
// called straight after that line and before the next one replaces line_row.
void link_to(PickingCompany& company, const char* link) {
  opdet_rec& line = company.run().line_row;
  std::snprintf(line.bundle_link, sizeof line.bundle_link, "%s", link);
  char key[15];
  // The record's first 14 bytes are its key: the order number padded to ten, then the line number
  // right-aligned in four. The stored row is read locked by that key before it is rewritten.
  std::memcpy(key, &line, 14);
  key[14] = '\0';
  opdet_rec stored{};
  ASSERT_GE(dbi_read(company.run().opdet_handle, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored), 0);
  ASSERT_GE(dbi_rewrt(company.run().opdet_handle, &line, sizeof line, 0), 0);
}

TEST(BundleStockKeys, ComponentsByWarehouseAndProductThenTheNextLine) {
  PickingCompany company("bundle_stock_keys");
  company.line("SO1", 1, "B", "W1", "KIT", "", 1.0);
  // Copied now because each later company.line call replaces line_row.
  const opdet_rec bundle = company.run().line_row;
  company.line("SO1", 2, "P", "W2", "ZED", "", 1.0);
  link_to(company, "B   1");
  company.line("SO1", 3, "P", "W1", "ALPHA", "", 1.0);
  link_to(company, "B   1");
  company.line("SO1", 4, "P", "W1", "ALPHA", "", 1.0);  // the same stock again: refused
  link_to(company, "B   1");
  company.line("SO1", 5, "P", "W1", "AFTER", "", 1.0);
  pick_run& run = company.run();

  int open = 0;
  opdet_rec line = bundle;
  EXPECT_EQ(bundle_stock_keys(1, reinterpret_cast<char*>(&line), &open, run.opdet_handle), 1);
  EXPECT_EQ(open, 1);
  char key[15] = "";
  opdet_rec next{};
  ASSERT_GE(dbi_read(run.opdet_handle, readmode::next, key, 1, lockflag::none, &next, sizeof next), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&next), 14), "SO1          5");

  std::string taken;
  // Room for a 14-character line key and its terminator.
  char component[15];
  while (bundle_stock_keys(2, component, &open, 0)) taken += std::string(component) + "|";
  EXPECT_EQ(taken, "SO1          3|SO1          2|");
  EXPECT_EQ(open, 0);
}

TEST(BundleStockKeys, ABundleWithoutComponentsIsFollowedByTheNextLine) {
  PickingCompany company("bundle_stock_keys_none");
  company.line("SO1", 1, "B", "W1", "KIT", "", 1.0);
  const opdet_rec bundle = company.run().line_row;
  company.line("SO1", 2, "P", "W1", "PLAIN", "", 1.0);
  int open = 0;
  opdet_rec line = bundle;
  EXPECT_EQ(bundle_stock_keys(1, reinterpret_cast<char*>(&line), &open, company.run().opdet_handle), 0);
  char key[15] = "";
  opdet_rec next{};
  ASSERT_GE(dbi_read(company.run().opdet_handle, readmode::next, key, 1, lockflag::none, &next, sizeof next), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&next), 14), "SO1          2");
}

TEST(BundleStockKeys, ClearingEmptiesAnUnfinishedList) {
  PickingCompany company("bundle_stock_keys_clear");
  company.line("SO1", 1, "B", "W1", "KIT", "", 1.0);
  const opdet_rec bundle = company.run().line_row;
  company.line("SO1", 2, "P", "W1", "PART", "", 1.0);
  link_to(company, "B   1");
  int open = 0;
  opdet_rec line = bundle;
  bundle_stock_keys(1, reinterpret_cast<char*>(&line), &open, company.run().opdet_handle);
  ASSERT_EQ(open, 1);
  bundle_stock_keys_clear(&open);
  EXPECT_EQ(open, 0);
  char component[15];
  // Taking from the cleared list gives 0 although its one component was never taken.
  EXPECT_EQ(bundle_stock_keys(2, component, &open, 0), 0);
}

}  // namespace
