// The total of an order's stored charges of the flagged charge codes.
#include "src/charges/repository/order_charges.h"

#include <gtest/gtest.h>

#include <string>

#include "src/charges/tests/repository_rows.h"
#include "tools/run_company.h"

namespace {

// The scheme passes through repository_rows::charge_code, so "AAAA" gives "AAAA0001", the same
// code repository_rows::text puts in the charge's second key. The two must agree, or a charge
// finds no flag.
std::string charge_code_row(const char* scheme, const char* flag) {
  return "row\ncharge_code \"" + repository_rows::charge_code(scheme) + "\"\nsplit_discount \"" + flag + "\"\n";
}

}  // namespace

TEST(OrderChargeTotal, SumsOnlyTheOrdersRowsWhoseChargeCodeIsFlagged) {
  using repository_rows::Charge;
  std::string text = "table cgchcode.m\n" + charge_code_row("AAAA", "Y") + charge_code_row("BBBB", "y") +
                     charge_code_row("CCCC", "N") + "table cgrepos.m\n";
  // For order 000043 the sum is 5.0 + 2.5 = 7.5, so a lower-case flag counts too. The amounts
  // differ so that a row wrongly added shows in the total, and the neighbouring orders show the
  // reading starting and stopping at the right key.
  const Charge charges[] = {
      {'Y', "DISC", "000043", 1, "AAAA", "O", 5.0},   {'Y', "DISC", "000043", 2, "BBBB", "O", 2.5},
      {'Y', "DISC", "000043", 3, "CCCC", "O", 100.0},  // flag "N"
      {'Y', "DISC", "000043", 4, "DDDD", "O", 7.0},    // no charge code row
      {'Y', "DISC", "000044", 1, "AAAA", "O", 50.0},   // another order
      {'Y', "DISC", "000042", 1, "AAAA", "O", 30.0},   // the order before it
  };
  for (const Charge& c : charges) text += repository_rows::text(c);
  const fixture::RunCompany company(text, "order-charge-total");
  EXPECT_DOUBLE_EQ(order_charge_total("000043"), 7.5);
  EXPECT_DOUBLE_EQ(order_charge_total("000044"), 50.0);
  // An order with no stored charges totals zero.
  EXPECT_DOUBLE_EQ(order_charge_total("000045"), 0.0);
}
