// The cash history (slcashh.m, file 1159): one row per sales-ledger cash
// transaction, copied from its first cash row when feature DA0848 is
// installed. Fields are named after the cash-row offsets they come from.
#pragma once

#include <cstddef>

inline constexpr int slcashh_file = 1159;

#pragma pack(push, 1)
struct slcashh_rec {
  char key[24];          // the cash key without "/" and the row number, no end byte; key 1
  char fill_24[1];
  char cash_30[10];
  char cash_40[4];
  char cash_44[34];
  char cash_78[10];
  char currency[4];      // cash 88
  char cash_92[12];
  char cash_104[2];
  double cash_106[3];
  char fill_125[8];
  double cash_138[3];
  char cash_844[2];
  char cash_846[3][11];
  char cash_879[11];
  char cash_890[9];
  char cash_899[9];
  char cash_908[1];
  char code[4];          // cash 1467
  char text_8[9];
  char text_2[3];
  char text_4[5];
  char flag[1];
  double value;
  char closing_text[17];
};
#pragma pack(pop)
static_assert(sizeof(slcashh_rec) == 269);
static_assert(offsetof(slcashh_rec, cash_30) == 25);
static_assert(offsetof(slcashh_rec, cash_106) == 101);
static_assert(offsetof(slcashh_rec, cash_138) == 133);
static_assert(offsetof(slcashh_rec, cash_844) == 157);
static_assert(offsetof(slcashh_rec, cash_908) == 221);
static_assert(offsetof(slcashh_rec, value) == 244);
static_assert(offsetof(slcashh_rec, closing_text) == 252);

// When DA0848 is installed and the native cash row is the first of its
// transaction ("/001" at byte 24): builds the history row (every byte "0",
// then the key's 24 characters without end byte and the fields with theirs)
// and writes it new, or rewrites the one there. 0 (also when there is no
// history to keep), or the failure of the history table.
int slcash_history_write(const void* cash_row);
// Under the same conditions, erases the transaction's history row when there
// is one. 0, or the failure of the history table.
int slcash_history_delete(const void* cash_row);
