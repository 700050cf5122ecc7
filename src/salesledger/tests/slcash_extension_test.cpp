// The extension record of a cash line maps onto the EMU tables' rows: a
// line written with its record stores the EMU fields in slcashe.m and
// slcashmc.m at their row columns, and reads and rewrites carry them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "src/datafile/access/file_open.h"
#include "src/salesledger/tables/slcash_extension.h"
#include "src/tables/cash_book/sales_cash_layout.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

// Writes one cash line with its extension record through slcash_AWrite, checks the rows this
// leaves in slcashe.m and slcashmc.m, then reads the line back and rewrites it through the same
// handle. The exchange rates and their operators are looked for in slcashe.m, the currencies,
// amounts and bank fields in slcashmc.m. The steps build on one another, so an ASSERT ends the
// test where a later step would have no row to work on.
TEST(SlcashExtension, TheEmuFieldsOfACashLineGoToTheirTablesAndComeBack) {
  fixture::RunCompany company("table slcash.m\ntable slcashh.m\ntable slcashe.m\ntable slcashmc.m\n", "slcash-emu",
                              {"DA0659", "DA0814"});
  const int cash = FileHandle(slcash_file, 2);
  ASSERT_GE(cash, 0);
  slcash_rec line{};
  std::snprintf(line.common.key, sizeof line.common.key, "SC0001C1      CASH1     /001");
  slcash_xstruct extension{};
  extension.exrate1 = 1.95583;
  extension.exrate2 = 0.5;
  std::snprintf(extension.exop1, sizeof extension.exop1, "*");
  std::snprintf(extension.exop2, sizeof extension.exop2, "/");
  std::snprintf(extension.trn_currency, sizeof extension.trn_currency, "DEM");
  extension.trn_amount = 195.58;
  // An element far past the first shows whether the arrays are carried beyond their start.
  extension.alloc_trn[30] = 7.5;
  std::snprintf(extension.item_currency[30], sizeof extension.item_currency[30], "FRF");
  std::snprintf(extension.bank_account, sizeof extension.bank_account, "10-1200-20");
  std::snprintf(extension.bank_currency, sizeof extension.bank_currency, "EUR");
  extension.bank_amount = 100;
  extension.trn_bank_op2[0] = '/';
  ASSERT_GE(slcash_AWrite(cash, &line, &extension, 0), 0);

  const auto rates = fixture::rows_of<slcashe_rec>(company.file("sl/slcashe.m"));
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_DOUBLE_EQ(rates[0].exrate1, 1.95583);
  EXPECT_DOUBLE_EQ(rates[0].exrate2, 0.5);
  EXPECT_EQ(rates[0].exop2[0], '/');
  const auto amounts = fixture::rows_of<slcashmc_rec>(company.file("sl/slcashmc.m"));
  ASSERT_EQ(amounts.size(), 1u);
  EXPECT_STREQ(amounts[0].trn_currency, "DEM");
  EXPECT_DOUBLE_EQ(amounts[0].trn_amount, 195.58);
  EXPECT_DOUBLE_EQ(amounts[0].alloc_trn[30], 7.5);
  EXPECT_STREQ(amounts[0].item_currency[30], "FRF");
  EXPECT_STREQ(amounts[0].bank_account, "10-1200-20");
  EXPECT_STREQ(amounts[0].bank_currency, "EUR");
  EXPECT_DOUBLE_EQ(amounts[0].bank_amount, 100);
  EXPECT_EQ(amounts[0].trn_bank_op2[0], '/');

  char key[121];
  // The same text as the key written above, so the read must find that one line.
  std::snprintf(key, sizeof key, "SC0001C1      CASH1     /001");
  slcash_rec read{};
  slcash_xstruct read_extension{};
  ASSERT_GE(slcash_AReadD(cash, key, 1, &read, &read_extension, 0), 0);
  // A comparison of the whole record also covers what the row checks above leave out, such as
  // exop1 and the fields left at zero.
  EXPECT_EQ(std::memcmp(&read_extension, &extension, sizeof extension), 0);
  // trn_unalloc was zero in the record first written, so 12.5 in slcashmc.m can only come from the
  // rewrite.
  read_extension.trn_unalloc = 12.5;
  ASSERT_GE(slcash_ARewrite(cash, &read, &read_extension, 0), 0);
  EXPECT_DOUBLE_EQ(fixture::rows_of<slcashmc_rec>(company.file("sl/slcashmc.m")).at(0).trn_unalloc, 12.5);
}
