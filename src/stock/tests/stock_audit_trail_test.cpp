// The stock audit trail in its single and split layouts: rows written and
// read back whole, a header without supplement, and the preparation of the
// split layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/stock/audit_trail/stock_audit_trail.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The row is zeroed first and the key padded to ten characters, so whole rows can be compared byte
// by byte. The fill letter tells rows apart, and the Z at the very end shows whether the tail
// survives a split into two tables.
stkaud_rec audit_row(const char* key, char fill) {
  stkaud_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-10.10s", key);
  std::memset(row.content, fill, sizeof row.content);
  row.content[sizeof row.content - 1] = 'Z';  // the supplement's last byte
  return row;
}

// Without STAUDITNT the trail is the one table stkaud.m, and a row must come back byte for byte.
TEST(StockAuditTrail, SingleLayoutKeepsWholeRows) {
  fixture::RunCompany company("table stkaud.m\n", "audit_single");
  EXPECT_EQ(STAuditNTConverted(), 0);
  const int handle = OpenStockAudit((company.path() + "/st").c_str(), 2);
  ASSERT_GE(handle, 0);
  stkaud_rec first = audit_row("A000000001", 'a');
  stkaud_rec second = audit_row("A000000002", 'b');
  EXPECT_GE(StockAuditAccess(stock_audit_op::write, handle, nullptr, 0, &first, nullptr), 0);
  EXPECT_GE(StockAuditAccess(stock_audit_op::write, handle, nullptr, 0, &second, nullptr), 0);
  char key[121] = "A000000001";
  stkaud_rec read{};
  ASSERT_GE(StockAuditAccess(stock_audit_op::read, handle, key, 1, &read, nullptr), 0);
  EXPECT_EQ(std::memcmp(&read, &first, sizeof read), 0);
  read.content[5] = 'X';
  ASSERT_GE(StockAuditAccess(stock_audit_op::rewrite, handle, key, 0, &read, nullptr), 0);
  // The rewrite must not lose the place in the table: the next row after the rewritten A000000001
  // is still A000000002.
  ASSERT_GE(StockAuditAccess(stock_audit_op::read_next, handle, key, 0, &read, nullptr), 0);
  EXPECT_EQ(std::memcmp(&read, &second, sizeof read), 0);
  dbi_close(handle, 0);
}

TEST(StockAuditTrail, SplitLayoutReadsBackWholeRows) {
  fixture::RunCompany company("system STAUDITNT \"CONVERTED\"\ntable stkaudh.m\ntable stkauds.m\n", "audit_split");
  EXPECT_EQ(STAuditNTConverted(), 1);
  const int handle = OpenStockAudit((company.path() + "/st").c_str(), 2);
  ASSERT_GE(handle, 0);
  stkaud_rec first = audit_row("B000000001", 'a');
  stkaud_rec second = audit_row("B000000002", 'b');
  // One write through the open trail fills both tables, the header and the supplement, and a read
  // joins them again. The caller handles whole rows just as in the single layout.
  ASSERT_GE(StockAuditAccess(stock_audit_op::write, handle, nullptr, 0, &first, nullptr), 0);
  ASSERT_GE(StockAuditAccess(stock_audit_op::write, handle, nullptr, 0, &second, nullptr), 0);

  char key[121] = "B000000001";
  stkaud_rec read{};
  ASSERT_GE(StockAuditAccess(stock_audit_op::read, handle, key, 0, &read, nullptr), 0);
  EXPECT_EQ(std::memcmp(&read, &first, sizeof read), 0);
  ASSERT_GE(StockAuditAccess(stock_audit_op::read_next, handle, key, 0, &read, nullptr), 0);
  EXPECT_EQ(std::memcmp(&read, &second, sizeof read), 0);

  // The supplement table is opened directly to see what the split stored: a row under the same
  // key, whose last byte is the Z that closes the whole row.
  const int supplements = dbi_open((company.path() + "/st/stkauds.m").c_str(), 2, 0, 0);
  stkauds_rec supplement{};
  char supplement_key[121] = "B000000002";
  ASSERT_GE(dbi_read(supplements, readmode::exact, supplement_key, 1, 1, &supplement, sizeof supplement), 0);
  EXPECT_STREQ(supplement.key, "B000000002");
  EXPECT_EQ(supplement.supplement[sizeof supplement.supplement - 1], 'Z');

  // Without its supplement the row is not found and the caller's row stays.
  ASSERT_GE(dbi_erase(supplements, 0), 0);
  dbi_close(supplements, 0);
  // The fill letter u occurs in no stored row, so even a partial copy into the caller's row would
  // show in the comparison below.
  stkaud_rec untouched = audit_row("UNTOUCHED", 'u');
  stkaud_rec before = untouched;
  std::snprintf(key, sizeof key, "B000000002");
  // The header of B000000002 still exists, but a row counts as found only when both halves are
  // there.
  EXPECT_EQ(StockAuditAccess(stock_audit_op::read, handle, key, 0, &untouched, nullptr), dbstatus::missing);
  EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
  dbi_close(handle, 0);
}

TEST(StockAuditTrail, SplitTablesPrepared) {
  {
    fixture::RunCompany company("table stkaud.m\n", "audit_prepare");
    // The answer is 1 when the split tables were made. The company starts with stkaud.m alone, so
    // both tables found afterwards come from this call.
    EXPECT_EQ(PrepareSplitStockAudit((company.path() + "/st").c_str()), 1);
    EXPECT_TRUE(fixture::table_exists(company.path() + "/st/stkaudh.m"));
    EXPECT_TRUE(fixture::table_exists(company.path() + "/st/stkauds.m"));
    const int sysdir = dbi_open((company.path() + "/sysdir.m").c_str(), 0, 0, 0);
    sysdir_rec row{};
    char key[121] = "STAUDITNT";
    ASSERT_GE(dbi_read(sysdir, readmode::exact, key, 1, 0, &row, sizeof row), 0);
    // The preparation also records the new layout in the system keys, where STAUDITNT decides
    // which layout is used.
    EXPECT_STREQ(row.value, "CONVERTED");
    dbi_close(sysdir, 0);
  }
}

// The layout is asked once per run: a converted trail in a process of its own.
TEST(StockAuditTrail, ConvertedTrailIsLeftAsItIs) {
  fixture::RunCompany company("system STAUDITNT \"CONVERTED\"\ntable stkaudh.m\ntable stkauds.m\n", "audit_converted");
  const int handle = OpenStockAudit((company.path() + "/st").c_str(), 2);
  stkaud_rec row = audit_row("C000000001", 'c');
  ASSERT_GE(StockAuditAccess(stock_audit_op::write, handle, nullptr, 0, &row, nullptr), 0);
  // On a trail already converted the answer is 0 and nothing is made anew. The row written just
  // before proves it: had the tables been created again, the read below would not find it.
  EXPECT_EQ(PrepareSplitStockAudit((company.path() + "/st").c_str()), 0);
  char key[121] = "C000000001";
  stkaud_rec read{};
  EXPECT_GE(StockAuditAccess(stock_audit_op::read, handle, key, 0, &read, nullptr), 0);
  dbi_close(handle, 0);
}

}  // namespace

namespace {

TEST(StockAuditTrail, RowsWithTheirTimeExtension) {
  fixture::RunCompany company("system STAUDITNT \"CONVERTED\"\ntable stkaudh.m\ntable stkauds.m\ntable stkaudt.m\n",
                              "audit_extension", {"DA0526"});
  // The extension counts as active on the header file, here with DA0526 on and the table stkaudt.m
  // present.
  EXPECT_EQ(FXActiveCount(stkaudh_file), 1);
  const int handle = OpenStockAudit((company.path() + "/st").c_str(), 2);
  ASSERT_GE(handle, 0);
  stkaud_rec row = audit_row("D000000001", 'd');
  char extension[stock_audit_extension_size] = {};
  // The time takes at most ten characters and a terminator; the rest of the extension stays zero,
  // so the whole buffer can be compared after reading.
  std::snprintf(extension, 11, "%s", "10:15:00");  // the transaction time
  // The operations ending in _x carry the extension along with the row, while the plain ones above
  // pass null for it.
  ASSERT_GE(StockAuditAccess(stock_audit_op::write_x, handle, nullptr, 0, &row, extension), 0);
  char key[121] = "D000000001";
  stkaud_rec read{};
  char read_extension[stock_audit_extension_size] = {};
  ASSERT_GE(StockAuditAccess(stock_audit_op::read_x, handle, key, 1, &read, read_extension), 0);
  EXPECT_EQ(std::memcmp(&read, &row, sizeof row), 0);
  EXPECT_EQ(std::memcmp(read_extension, extension, sizeof extension), 0);
  // The erase needs no extension buffer. A plain read afterwards must report the row as missing.
  ASSERT_GE(StockAuditAccess(stock_audit_op::erase_x, handle, key, 0, &read, nullptr), 0);
  EXPECT_EQ(StockAuditAccess(stock_audit_op::read, handle, key, 0, &read, nullptr), dbstatus::missing);
  dbi_close(handle, 0);
}

}  // namespace
