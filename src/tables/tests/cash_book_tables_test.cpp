// The cash-book tables: key converters, the batch scan, the history write
// with its currency extension and the bank of a bank code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// Checks the cash-book tables at two levels: key converters on plain buffers, then scans, history
// writes and bank lookups against small companies built from fixture text. The converters are
// tested by packing short values and unpacking the result, which shows the padding that becomes
// part of each field. The table tests build their RunCompany first, because the table calls after
// it work on that company's data.
TEST(CashBookKeys, TextsAreRightJustifiedExceptInTheChequeRegister) {
  cbbatch_key1_fields batch{};
  std::strcpy(batch.batch, "A");
  std::strcpy(batch.reference, "B");
  std::strcpy(batch.third, "C");
  batch.line = 7;
  char key[121];
  cbbatch_key1_pack(key, &batch);
  // The widths are 8, 10, 8 and 6: seven blanks and A, nine blanks and B, seven blanks and C, then
  // five blanks and 7.
  EXPECT_STREQ(key, "       A         B       C     7");
  cbbatch_key1_fields back{};
  cbbatch_key1_unpack(key, &back);
  EXPECT_STREQ(back.batch, "       A");
  EXPECT_STREQ(back.reference, "         B");
  EXPECT_STREQ(back.third, "       C");
  EXPECT_EQ(int{back.line}, 7);
  cbbatch_key1_fields copy{};
  copy.line = 99;
  // The copy takes over the texts but leaves the target's line number alone, which is why 99 is
  // set beforehand and expected afterwards.
  cbbatch_key_copy(&copy, &back);
  EXPECT_STREQ(copy.third, "       C");
  EXPECT_EQ(int{copy.line}, 99);

  cbchq_key1_fields cheque{};
  std::strcpy(cheque.bank, "BANK1");
  std::strcpy(cheque.cheque, "100234");
  cbchq_key1_pack(key, &cheque);
  // Here the padding goes on the right: the cheque number 100234 gets four blanks to fill its 10
  // characters, and they remain after unpacking.
  EXPECT_STREQ(key, "BANK1           100234    ");
  cbchq_key1_fields cheque_back{};
  cbchq_key1_unpack(key, &cheque_back);
  EXPECT_STREQ(cheque_back.cheque, "100234    ");

  cbtranh_key1_fields history{};
  std::strcpy(history.bank, "BANK1");
  std::strcpy(history.year, "25");
  std::strcpy(history.period, "3");
  std::strcpy(history.number, "42");
  // Packed with the cbdisth routine and unpacked with the cbtranh one, so the two must agree on
  // the layout. There is no separator: BANK125 is bank BANK1 followed by year 25, then the period
  // in 2 characters and the number in 5.
  cbdisth_key1_pack(key, &history);
  EXPECT_STREQ(key, "           BANK125 3   42");
  cbtranh_key1_fields history_back{};
  cbtranh_key1_unpack(key, &history_back);
  EXPECT_STREQ(history_back.period, " 3");
  EXPECT_STREQ(history_back.number, "   42");

  cb_entry_key_fields entry{};
  // The slash separates the two parts and belongs to neither; packing puts it back.
  cb_entry_key_unpack("           BANK1/00042", &entry);
  EXPECT_STREQ(entry.first, "           BANK1");
  EXPECT_STREQ(entry.second, "00042");
  cb_entry_key_pack(key, &entry);
  EXPECT_STREQ(key, "           BANK1/00042");

  cb_dist_key_fields dist{};
  std::strcpy(dist.first, "X");
  std::strcpy(dist.second, "Y");
  cb_dist_key_pack(key, &dist);
  // Both parts are right-justified to 16 characters, so one letter follows 15 blanks.
  EXPECT_EQ(std::string(key), std::string(15, ' ') + "X" + std::string(15, ' ') + "Y");
  cb_dist_key_fields dist_back{};
  cb_dist_key_unpack(key, &dist_back);
  EXPECT_EQ(std::string(dist_back.second), std::string(15, ' ') + "Y");

  plcash_key1_fields cash{};
  // Cut by position into 6, 8 and 10 characters, then a slash and the row, whose text 012 becomes
  // the number 12.
  plcash_key1_unpack("PAY001SUPP0001INV-000001/012", &cash);
  EXPECT_STREQ(cash.prefix, "PAY001");
  EXPECT_STREQ(cash.supplier, "SUPP0001");
  EXPECT_STREQ(cash.reference, "INV-000001");
  EXPECT_EQ(int{cash.row}, 12);
}

// The batch key of a row: batch, reference and third code right-justified,
// then the line number.
std::string batch_key(const char* batch, const char* reference, int line) {
  // The third code stays empty from the zero initialisation, so it packs as blanks.
  cbbatch_key1_fields fields{};
  std::strcpy(fields.batch, batch);
  std::strcpy(fields.reference, reference);
  fields.line = line;
  char key[121];
  cbbatch_key1_pack(key, &fields);
  return key;
}

// Two rows in batch B1 and one in B2 let one scan end at a change of batch and the other at the
// end of the table.
TEST(CashBookTables, TheBatchScanStopsAtAnotherBatchAndAtTheEnd) {
  std::string fixture = "system CBFILESDD \"cb/\"\ntable cbbatch.m\n";
  for (const std::string& key : {batch_key("B1", "R1", 1), batch_key("B1", "R2", 1), batch_key("B2", "R1", 1)})
    fixture += "row\nbatch_key \"" + key + "\"\n";
  fixture::RunCompany company(fixture, "cb_batch_scan");
  const auto scan = [](const std::string& from) {
    std::vector<std::string> seen;
    // Starting a scan returns -1 and delivers no row; the first row comes from the first call of
    // the next routine.
    EXPECT_EQ(cbbatch_first_of_prefix(from.c_str(), 0, 3), -1);
    cbbatch_rec row{};
    while (cbbatch_next_of_prefix(&row) == 1) seen.push_back(std::string(row.key, 18));
    // The 18 characters kept from each row are the batch (8) and the reference (10), enough to
    // tell the three rows apart.
    return seen;
  };
  EXPECT_EQ(scan(batch_key("B1", "", 0)),
            (std::vector<std::string>{batch_key("B1", "R1", 1).substr(0, 18), batch_key("B1", "R2", 1).substr(0, 18)}));
  // This scan must come last: B2 is the last batch, so it runs off the end of the table and leaves
  // the status checked below, whereas the B1 scan stops on a B2 row.
  EXPECT_EQ(scan(batch_key("B2", "", 0)), std::vector<std::string>{batch_key("B2", "R1", 1).substr(0, 18)});
  EXPECT_EQ(*Geterrcode(), -4);  // the scan ended at the end of the table
}

// Writes the same currency values under three flag settings and reads them back, to show that
// either flag alone is enough for the extension row.
TEST(CashBookTables, HistoryCurrencyColumnsAreWrittenOnlyWhenFlagged) {
  fixture::RunCompany company("system CBFILESDD \"cb/\"\ntable cbtranh.m\ntable cbtrnhmc.m\n", "cb_history_writex",
                       {"DA0659", "DA0813"});
  const struct {
    const char* key;
    char transaction_flag, statement_flag;
    bool extension_row;
  } cases[] = {{"           BANK125 1    1", 'N', ' ', false},
               {"           BANK125 1    2", 'Y', ' ', true},
               {"           BANK125 1    3", ' ', 'Y', true}};
  for (const auto& c : cases) {
    cbtranh_rec row{};
    std::strcpy(row.key, c.key);
    cbtranh_xstruct currency{};
    // The amount is filled in for the unflagged case too, so a 0.0 read back later shows that the
    // flags decided, not missing input.
    currency.trn_mc_extension[0] = c.transaction_flag;
    currency.stat_mc_extension[0] = c.statement_flag;
    std::strcpy(currency.trn_currency, "EUR");
    currency.trn_amount = 12.5;
    EXPECT_EQ(cbtranh_writex(&row, &currency, 2, 0), 1) << c.key;
  }
  for (const auto& c : cases) {
    cbtranh_rec row{};
    // A fresh zeroed record for each read keeps the amount of one case from being mistaken for
    // that of the next.
    cbtranh_xstruct currency{};
    char key[121];
    std::strcpy(key, c.key);
    // The extension has to be selected before FileReadx, as the row routines take the selection
    // from this earlier call.
    FXSelect(cbtranh_file, cbtrnhmc_file);
    ASSERT_EQ(FileReadx(cbtranh_file, 1, -1, "D", 1, key, 0, &row, &currency, 0, 0, sizeof currency), 1);
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(double{currency.trn_amount}, c.extension_row ? 12.5 : 0.0) << c.key;
  }
}

// Follows a bank code through the system value CBBANK plus code to an account row, with one code
// that succeeds and two that fail at different steps.
TEST(CashBookTables, BankOfACode) {
  fixture::RunCompany company(R"(
system CBFILESDD "cb/"
system CBBANK01 "ACC-001   "
system CBBANK02 "ACC-999"
table cbbank.m
row
account_no "ACC-001"
account_name "Main account"
)",
                       "cb_bank_for_code");
  // The key presses are queued before the lookups, two of them for the two calls below that end in
  // a message.
  company.script("<ENTER>\n<ENTER>\n");
  cbbank_rec bank{};
  // Success is -1 and failure 0 here. The blanks after 01 do not stop the value CBBANK01 from
  // being found.
  EXPECT_EQ(cbbank_for_code("01  ", &bank), -1);

  EXPECT_STREQ(bank.name, "Main account");
  EXPECT_STREQ(Getsyrec() + 12, "ACC-001");  // the value, without its trailing blanks
  // Code 02 has a system value, but no row carries account ACC-999, so the lookup fails at the
  // table.
  EXPECT_EQ(cbbank_for_code("02", &bank), 0);
  EXPECT_NE(company.capture().find("Bank account not found"), std::string::npos) << company.capture();
  // Code 03 has no system value at all, so it fails a step earlier and with a different message.
  EXPECT_EQ(cbbank_for_code("03", &bank), 0);
  EXPECT_NE(company.capture().find("No bank account for this bank code"), std::string::npos);
}

}  // namespace
