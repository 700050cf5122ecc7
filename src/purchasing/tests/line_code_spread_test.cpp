// Re-spreading a purchase line's codings over a new value or a new
// non-recoverable VAT total.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_code_spread.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* tables =
    "system POFILESDD \"po/\"\ntable ponlext.m\ntable ponlcode.m\ntable ponlcodg.m\ntable ponlcodrx.m\n";

struct stored {
  double value;
  double nonrec;
};

void write_line(char type, const char* reference, const std::vector<stored>& rows) {
  for (std::size_t n = 0; n < rows.size(); ++n) {
    ponlcode_rec row{};
    char key[64];
    std::snprintf(key, sizeof key, "%c%-22.22s%06d", type, reference, int(n));
    std::memcpy(row.type, key, ponlcode_key_length);
    std::snprintf(row.nominal_code, sizeof row.nominal_code, "%zu000", n + 4);
    row.value = rows[n].value;
    ponlcode_xstruct extension{};
    extension.non_recov_vat = rows[n].nonrec;
    FXSelect(ponlcode_file, ponlcodg_file);
    FXSelect(ponlcode_file, ponlcodrx_file);
    ASSERT_TRUE(FileWritex(ponlcode_file, 2, -1, &row, &extension, 1, unsigned(ponlcode_size),
                           unsigned(ponlcode_xstruct_size)));
  }
}

// The line's codings in key order: value, base value, non-recoverable VAT.
std::vector<std::vector<double>> line_rows(char type, const char* reference) {
  std::vector<std::vector<double>> rows;
  for (int n = 0; n < 6; ++n) {
    char key[121];
    std::snprintf(key, sizeof key, "%c%-22.22s%06d", type, reference, n);
    ponlcode_rec row{};
    ponlcode_xstruct extension{};
    FXSelect(ponlcode_file, ponlcodg_file);
    FXSelect(ponlcode_file, ponlcodrx_file);
    if (FileReadx(ponlcode_file, 1, -1, "D", 1, key, 0, &row, &extension, 0, unsigned(ponlcode_size),
                  unsigned(ponlcode_xstruct_size)))
      rows.push_back({row.value, row.base_value, extension.non_recov_vat});
  }
  return rows;
}

std::vector<double> values(const std::vector<std::vector<double>>& rows) {
  std::vector<double> result;
  for (const auto& row : rows) result.push_back(row[0]);
  return result;
}

TEST(LineCodeSpread, ReapportioningOverANewLineValue) {
  struct {
    const char* name;
    std::vector<stored> rows;
    double old_total, new_total;
    std::vector<double> expected;
  } cases[] = {
      {"remainder on the last row", {{33.33, 0}, {33.33, 0}, {33.34, 0}}, 100.00, 100.01, {33.33, 33.33, 33.35}},
      {"doubled", {{60, 0}, {40, 0}}, 100, 200, {120, 80}},
      {"new total 0: one row of 0", {{33.33, 0}, {33.33, 0}, {33.34, 0}}, 100, 0, {0}},
      {"old total 0: values kept", {{10, 0}, {20, 0}}, 0, 50, {10, 40}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    fixture::RunCompany company(tables, "po_coding_reapportion");
    po_nl_codes_set_rate(2);
    write_line('O', "PO1          1", entry.rows);
    EXPECT_TRUE(po_nl_codes_reapportion('O', "PO1          1", entry.new_total, entry.old_total, "", 2));
    const auto rows = line_rows('O', "PO1          1");
    EXPECT_EQ(values(rows), entry.expected);
    for (const auto& row : rows) EXPECT_NEAR(row[1], row[0] / 2, 0.0051);  // base value at rate 2
  }
}

TEST(LineCodeSpread, InvoiceLinesScaleTheirValueLessNonRecoverableVat) {
  fixture::RunCompany company(tables, "po_coding_reapportion_nonrec", {"DA0370"});
  po_nl_codes_set_rate(1);
  write_line('I', "INV1              1", {{110, 10}, {55, 5}});
  // Priced: 3 x 100.004 rounds to 300.01; the nets 100 and 50 scale by 2.0000667.
  const po_invoice_entry_line line{"INV1              1", 3, 100.004, 'N', 0, 'Y'};
  EXPECT_TRUE(po_invoice_line_reapportion(line, 150, 2));
  auto rows = line_rows('I', "INV1              1");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0][0], 210.01);
  EXPECT_DOUBLE_EQ(rows[1][0], 105.00 + 0.00 + 0.00);
  EXPECT_DOUBLE_EQ(rows[0][2], 10);
  // Not priced: the line value counts.
  const po_invoice_entry_line unpriced{"INV1              1", 3, 100, 'N', 150, 'N'};
  EXPECT_TRUE(po_invoice_line_reapportion(unpriced, 300.01, 2));
  rows = line_rows('I', "INV1              1");
  EXPECT_NEAR(rows[0][0] + rows[1][0] - rows[0][2] - rows[1][2], 150, 1e-9);
}

TEST(LineCodeSpread, SpreadingNonRecoverableVatByNetValue) {
  fixture::RunCompany company(tables, "po_coding_nonrec_spread", {"DA0370", "DA0361"});
  po_nl_codes_set_rate(1);
  write_line('I', "INV1              1", {{60, 0}, {40, 0}});
  write_line('I', "INV1              2", {{33.33, 0}, {33.33, 0}, {33.34, 0}});
  EXPECT_TRUE(po_nl_nonrec_spread("INV1              1", 10, 2));
  auto rows = line_rows('I', "INV1              1");
  EXPECT_EQ(values(rows), (std::vector<double>{66, 44}));
  EXPECT_DOUBLE_EQ(rows[0][2], 6);
  EXPECT_DOUBLE_EQ(rows[1][2], 4);
  EXPECT_DOUBLE_EQ(po_invoice_nonrec_total("INV1              1"), 10);
  // Spread again, the nets stay 60 and 40.
  EXPECT_TRUE(po_nl_nonrec_spread("INV1              1", 5, 2));
  EXPECT_EQ(values(line_rows('I', "INV1              1")), (std::vector<double>{63, 42}));
  // 1.00 over three equal nets: the last row takes the remainder.
  EXPECT_TRUE(po_nl_nonrec_spread("INV1              2", 1, 2));
  rows = line_rows('I', "INV1              2");
  EXPECT_DOUBLE_EQ(rows[0][2], 0.33);
  EXPECT_DOUBLE_EQ(rows[2][2], 0.34);
  EXPECT_NEAR(po_nl_nonrec_total("IINV1              2"), 1, 1e-9);
  // A total that rounds to nothing clears the shares.
  EXPECT_TRUE(po_nl_nonrec_spread("INV1              1", 0.0000001, 2));
  EXPECT_EQ(values(line_rows('I', "INV1              1")), (std::vector<double>{60, 40}));
  EXPECT_DOUBLE_EQ(po_invoice_nonrec_total("INV1              1"), 0);
}

TEST(LineCodeSpread, ARowHeldByAnotherUserLeavesTheWholeLineAsItWas) {
  // The first row is changed before the held second one is met; the
  // remainder of the new non-recoverable total would go to the held row.
  struct {
    const char* name;
    const char* held;
    std::function<bool()> spread;
  } cases[] = {
      {"re-apportioned, second row held", "000001",
       [] { return po_nl_codes_reapportion('I', "INV1              1", 200, 100, "", 2); }},
      {"re-apportioned to 0, the row to delete held", "000001",
       [] { return po_nl_codes_reapportion('I', "INV1              1", 0, 100, "", 2); }},
      {"non-recoverable VAT spread, second row held", "000001",
       [] { return po_nl_nonrec_spread("INV1              1", 10, 2); }},
  };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    fixture::RunCompany company(tables, "po_coding_spread_held", {"DA0370", "DA0361"});
    po_nl_codes_set_rate(1);
    write_line('I', "INV1              1", {{60, 0}, {40, 0}});
    char key[64];
    std::snprintf(key, sizeof key, "I%-22.22s%s", "INV1              1", entry.held);
    fixture::while_row_held_elsewhere(company.path() + "/po/ponlcode.m", key,
                                      [&] { EXPECT_FALSE(entry.spread()); });
    EXPECT_EQ(values(line_rows('I', "INV1              1")), (std::vector<double>{60, 40}));
    EXPECT_DOUBLE_EQ(po_invoice_nonrec_total("INV1              1"), 0);
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

TEST(LineCodeSpread, TheNonRecoverableTotalCountsACodingAnotherUserHolds) {
  fixture::RunCompany company(tables, "po_coding_nonrec_total_held", {"DA0370", "DA0361"});
  write_line('I', "INV1              1", {{66, 6}, {44, 4}});
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  char key[64];
  std::snprintf(key, sizeof key, "I%-22.22s%06d", "INV1              1", 0);
  fixture::while_row_held_elsewhere(company.path() + "/po/ponlcode.m", key,
                                    [&] { EXPECT_DOUBLE_EQ(po_invoice_nonrec_total("INV1              1"), 10); });
  unsetenv("CYCLOR_LOCKWAIT");
}

// The net total the shares are taken of counts every coding: a coding held
// while it is summed, and free again by the time the shares are written,
// leaves the line as it was (its shares once came of the other rows' net
// alone: 70 and 40 for a total of 10 over nets of 60 and 40).
TEST(LineCodeSpread, ACodingHeldWhileTheNetsAreSummedSpreadsNothing) {
  fixture::RunCompany company(tables, "po_coding_spread_held_sum", {"DA0370", "DA0361"});
  po_nl_codes_set_rate(1);
  write_line('I', "INV1              1", {{60, 0}, {40, 0}});
  char key[64];
  std::snprintf(key, sizeof key, "I%-22.22s%06d", "INV1              1", 1);
  setenv("CYCLOR_LOCKWAIT", "0.5", 1);
  fixture::while_row_held_for(company.path() + "/po/ponlcode.m", key, 800,
                              [&] { EXPECT_FALSE(po_nl_nonrec_spread("INV1              1", 10, 2)); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(values(line_rows('I', "INV1              1")), (std::vector<double>{60, 40}));
}

}  // namespace

namespace {

// A coding that cannot be read is not left out of the line's total: the run
// ends, rather than report the total of the other codings.
TEST(LineCodeSpread, AnUnreadableCodingEndsTheNonRecoverableTotal) {
  fixture::RunCompany company(tables, "po_coding_nonrec_total_unreadable", {"DA0370", "DA0361"}, "<ENTER>\n");
  write_line('I', "INV1              1", {{66, 6}, {44, 4}});
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(company.file("po/ponlcode.m"), "WHERE substr(CAST(k1 AS TEXT), 24, 6) = '000001'"),
            1);
  EXPECT_EXIT(
      {
        po_invoice_nonrec_total("INV1              1");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
