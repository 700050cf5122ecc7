// The manual apportionment of a payment: amounts within each line's
// maximum by absolute value, the total kept, the changes kept or put back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/nominal/vote/vote_apportion_screen.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "tools/run_company.h"

namespace {

// Lines of maxima 0, 60 and -60, apportioned 0, 60 and -60.
void vote_screen_rows(int handle) {
  const double maxima[] = {0, 60, -60};
  for (int n = 0; n < 3; ++n) {
    vl_apportion_rec row{};
    std::snprintf(row.sequence, sizeof row.sequence, "%010d", n);
    std::snprintf(row.vote_code, sizeof row.vote_code, "V%d", n);
    std::snprintf(row.code, sizeof row.code, "4000-10");
    std::snprintf(row.invoice_key, sizeof row.invoice_key, "B00001SUPP0001INV0000001");
    row.amount = row.original = row.maximum = maxima[n];
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  }
}

std::vector<double> vote_screen_amounts(int handle) {
  std::vector<double> amounts;
  char key[121] = "";
  vl_apportion_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = readmode::next)
    amounts.push_back(row.amount);
  return amounts;
}

TEST(VoteApportionScreen, AmountsWithinTheirMaximaAndTheTotalKept) {
  // 5 on a line of maximum 0 is refused; F6 on the only page rings the bell;
  // -50 is accepted against 60; F1 with the sum off the control total is
  // refused; 50 against -60 makes it agree; F9 keeps the changes.
  fixture::RunCompany company("", "vote_apportion_screen", {},
                              "5<F8>\n<ENTER>\n<F8>\n<F6>\n-50<F8>\n<F1>\n<ENTER>\n50<F7>\n<F1>\n<F9>\n");
  setapp("vl", "vl_posting", 0);
  int handle = -1;
  std::string path;
  ASSERT_TRUE(vl_apportion_work_open(handle, path));
  vote_screen_rows(handle);
  openform("apportion");
  EXPECT_EQ(vl_apportion_screen(handle), fkey::accept) << company.capture();
  closform("apportion");
  EXPECT_EQ(vote_screen_amounts(handle), (std::vector<double>{0, -50, 50})) << company.capture();
  EXPECT_NE(company.capture().find("greater than"), std::string::npos);
  EXPECT_NE(company.capture().find("do not add up"), std::string::npos);
  // The header names the invoice's account and reference.
  EXPECT_NE(company.capture().find("SUPP0001"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("INV0000001"), std::string::npos) << company.capture();
  vl_apportion_restore(handle);
  EXPECT_EQ(vote_screen_amounts(handle), (std::vector<double>{0, 60, -60}));
  vl_apportion_work_close(handle, path);
}

}  // namespace
