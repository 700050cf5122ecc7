// Key functions of the row-key tables, the defaults of new extension rows and
// the cecuraud.m hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "src/datafile/extensions/extension_initialisers.h"
#include "src/datafile/extensions/rowkey_keys.h"

namespace {

// The terminating null is copied too and nothing checks the room, so the buffer must hold the
// offset, the text and one byte more.
void put(char* record, int offset, const char* text) { std::strcpy(record + offset, text); }

}  // namespace

// In the record each text keeps a byte for its terminator, hence the offsets 0, 21 and 42. The key
// has no gaps: 20 + 20 + 3 = 43 characters, each part padded with blanks.
TEST(RowKeyKeys, BuildAndSplitTextKeys) {
  char x[128] = {}, row[128] = {};
  put(x, 0, "A");
  put(x, 21, "B");
  put(x, 42, "C");
  KeysCURRF(row, x, 'O', 0);
  EXPECT_EQ(std::string(row), std::string("A") + std::string(19, ' ') + "B" + std::string(19, ' ') + "C  ");
  char back[128] = {};
  KeysCURRF(row, back, 'I', 0);
  // Splitting does not trim: "A" comes back as the full 20 characters, blanks included.
  EXPECT_STREQ(back, std::string("A" + std::string(19, ' ')).c_str());
  EXPECT_STREQ(back + 42, "C  ");

  char cm[128] = {}, cm_row[128] = {};
  put(cm, 0, "S");
  put(cm, 2, "CUST01");
  put(cm, 12, "LETTER123456");  // cut to 10
  put(cm, 24, "ab");
  // The parts are 1, 8, 10 and 3 characters wide, which makes a key of 22.
  KeysCMILT(cm_row, cm, 'O', 1);
  EXPECT_STREQ(cm_row, "SCUST01  LETTER1234ab ");

  char op[16] = {}, op_row[16] = {};
  put(op, 0, "GBP");
  put(op, 4, "EU");
  EXPECT_EQ(KeysCUOP(op_row, op, 'O', 7), op_row);  // any index
  EXPECT_STREQ(op_row, "GBPEU ");
}

// The key is 8 + 2 + 20 + 6 + 2 = 38 characters. The number is binary in the record and
// zero-filled digits in the key, so 42 becomes 000042 and splits back to 42.
TEST(RowKeyKeys, SalesAnalysisKeyHoldsANumberOfSixDigits) {
  char x[417] = {}, row[361] = {};
  put(x, 0, "CUST1");
  put(x, 10, "01");
  put(x, 14, "WIDGET");
  const std::int32_t number = 42;
  std::memcpy(x + 36, &number, sizeof number);
  put(x, 40, "AB");
  KeysSAD(row, x, 'O', 0);
  EXPECT_EQ(std::string(row), "CUST1   01WIDGET              000042AB");
  char back[417] = {};
  KeysSAD(row, back, 'I', 0);
  std::int32_t split;
  std::memcpy(&split, back + 36, sizeof split);
  EXPECT_EQ(split, 42);
  EXPECT_STREQ(back + 14, "WIDGET              ");
}

TEST(RowKeyKeys, CurrencyAuditKeyKeepsTheHookText) {
  char x[305] = {}, row[320] = {};
  put(x, 21, "COLUMN");
  // No null ends the description, and the hook text follows directly at 170, so a copy that looks
  // for a terminator would run on into it.
  std::memset(x + 70, 'd', 100);  // the description fills its 100 bytes
  put(x, 170, "hook text");
  // The result points at the key asked for inside the same row: index 2 begins at offset 65.
  char* second = KeysCURRA(row, x, 'O', 2);
  EXPECT_EQ(second, row + 65);
  EXPECT_EQ(std::string(row + 65, 20), "COLUMN" + std::string(14, ' '));
  fx_hook_cecuraud(row, x, 'O');
  EXPECT_STREQ(row + 185, "hook text");

  char back[305] = {};
  KeysCURRA(row, back, 'I', 0);
  fx_hook_cecuraud(row, back, 'I');
  EXPECT_EQ(std::string(back + 70, 100), std::string(100, 'd'));
  EXPECT_STREQ(back + 170, "hook text");
}

TEST(RowKeyKeys, BadIndexOrModeEndsTheRun) {
  char x[128] = {}, row[128] = {};
  EXPECT_EXIT(KeysSAD(row, x, 'O', 2), testing::ExitedWithCode(1), "Invalid index for KeysSAD");
  EXPECT_EXIT(KeysCURRA(row, x, 'O', 3), testing::ExitedWithCode(1), "Invalid index for KeysCURRA");
  EXPECT_EXIT(KeysCURRC(row, x, 'X', 0), testing::ExitedWithCode(1), "Invalid mode for KeysCURRC");
  KeysCMILT(row, x, 'X', 0);  // the others treat any direction but 'I' as 'O'
  // The record is all nulls, so the key is nothing but padding: 1 + 8 + 10 + 3 blanks.
  EXPECT_EQ(std::strlen(row), 22u);
}

TEST(ExtensionInitialisers, SetTheirDefaults) {
  // The row is cleared again before each initialiser, so that no default seen below can be left
  // over from the one before.
  char row[400] = {};
  fx_init_opdett(row);
  EXPECT_STREQ(row + 31, "N");
  EXPECT_STREQ(row + 33, "N");
  std::memset(row, 0, sizeof row);
  fx_init_plinvg(row);
  EXPECT_STREQ(row + 30, "n");
  EXPECT_STREQ(row + 48, "n");
  EXPECT_EQ(row[50], '\0');
  std::memset(row, 0, sizeof row);
  fx_init_stkwhmt(row);
  EXPECT_STREQ(row + 4, "   ");
  EXPECT_STREQ(row + 8, "        ");
  EXPECT_STREQ(row + 17, " ");
  std::memset(row, 0, sizeof row);
  fx_init_exch_rate_one(row);
  double rate;
  std::memcpy(&rate, row + 40, sizeof rate);
  EXPECT_EQ(rate, 1.0);
  std::memset(row, 0, sizeof row);
  fx_init_stauds(row);
  EXPECT_EQ(std::string(row + 12, 10), std::string(10, 'C'));
  EXPECT_EQ(row[22], '\0');
}

// The account is padded to 20 characters and each reference to 10, giving a key of 40.
TEST(ExtensionInitialisers, NominalTransactionKeyJoinsThreeTexts) {
  char row[403] = {};
  put(row, 0, "ACCOUNT");
  put(row, 371, "REF1");
  put(row, 381, "REF2");
  EXPECT_EQ(nltran_base_key(row), "ACCOUNT" + std::string(13, ' ') + "REF1      REF2      ");
}
