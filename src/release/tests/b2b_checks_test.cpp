// Purchase-order numbers of back-to-back orders and the tests made before
// back-to-back buying.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/run/sysrec.h"
#include "src/datafile/settings/syskeys.h"
#include "src/release/b2b/b2b_line_checks.h"
#include "src/release/b2b/po_numbers.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Checks purchase-order numbering and two back-to-back tests against small companies built from
// fixture text. This base fixture holds one supplier and the orders 000001 and 000043, which the
// numbering cases run into; each test adds the system records it needs.
constexpr const char* kPurchasing = R"(
system POFILESDD "po/"
system PLFILESDD "pl/"
table plsupp.m
row
supplier "SUPA"
table pohead.m
row
order_no "000001"
row
order_no "000043"
)";

}  // namespace

TEST(PoNumbers, NextFreeNumberPassesOverUsedOnesAndWraps) {
  // From 000042 the next number, 000043, is in use, so 000044 is given. From 999999 the count
  // wraps to 000001, also in use, and ends at 000002.
  const struct {
    const char* last;  // null: no record
    int taken;
    const char* number;
  } cases[] = {
      {"000041", 1, "000042    "},
      {"000042", 1, "000044    "},  // 000043 is taken
      {"999999", 1, "000002    "},  // after the last comes 000001, taken
      {nullptr, 0, ""},
  };
  for (const auto& k : cases) {
    std::string fixture = kPurchasing;
    // The record is the six digits followed by 24 spaces. Without a record the call answers 0 and
    // the number stays empty.
    if (k.last) fixture += std::string("system POLASTORD \"") + k.last + std::string(24, ' ') + "\"\n";
    fixture::RunCompany company(fixture, "po_numbers");
    char number[11] = "";
    EXPECT_EQ(next_po_number(number), k.taken) << (k.last ? k.last : "none");
    EXPECT_STREQ(number, k.number);
    if (k.taken) {
      // The number handed out also becomes the stored last number, with its padding kept.
      EXPECT_EQ(std::string(GetSysKeyQuiet("POLASTORD")), std::string(k.number, 6) + std::string(24, ' '));
    }
  }
}

// Without an operator a counter another user keeps holding is given up
// after the bound of such waits; the number is left as it was.
TEST(PoNumbers, ACounterHeldElsewhereIsGivenUpAfterTheWait) {
  fixture::RunCompany company(kPurchasing + std::string("system POLASTORD \"000041") + std::string(24, ' ') + "\"\n",
                              "po_numbers_held");
  // Shortens the lock wait for this test; it is unset afterwards so that later tests get the usual
  // bound.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "POLASTORD", [&] {
    char number[11] = "";
    EXPECT_EQ(next_po_number(number), 0);
    EXPECT_STREQ(number, "");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(std::string(GetSysKeyQuiet("POLASTORD")), "000041" + std::string(24, ' '));
}

TEST(B2bChecks, SupplierOfAStockItemAndActiveLinesOfAnOrder) {
  const struct {
    const char* selection;
    const char* supplier;
    bool valid;
  } cases[] = {{"P", "SUPA", true}, {"P", "NONE", false}, {"", "SUPA", false}, {"P", "", false}};
  // A valid answer needs both the selection "P" and a code found in plsupp.m: "NONE" is not there,
  // and an empty code fails too.
  for (const auto& k : cases) {
    fixture::RunCompany company(std::string(kPurchasing) + "system STSUPPSEL \"" + k.selection + "\"\n",
                                "b2b_supplier");
    stock_rec stock{};
    std::snprintf(stock.supplier_code, sizeof stock.supplier_code, "%s", k.supplier);
    EXPECT_EQ(stock_has_valid_supplier(stock), k.valid) << k.selection << " " << k.supplier;
  }

  // The "P" line of ORD1 carries no quantity, and the "S" line that does must not count. The "P"
  // line of ORD2 has one, which makes it active.
  fixture::RunCompany company(R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "S"
210 2.0
row
order_no "ORD1"
lineno "   2"
16 "P"
row
order_no "ORD2"
lineno "   1"
16 "P"
218 1.0
)",
                              "b2b_active");
  EXPECT_EQ(order_has_active_b2b_lines("ORD1"), 0);  // only a service is allocated
  EXPECT_EQ(order_has_active_b2b_lines("ORD2"), 1);  // despatched, nothing allocated
}
