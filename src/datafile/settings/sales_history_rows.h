// The rows of the sales history (opsahist.m) and its summary (opsasumm.m),
// which the invoice run writes and the data file layer creates.
#pragma once

#include <cstddef>

inline constexpr int opsasumm_file = 158;

#pragma pack(push, 1)
// A history row of opsahist.m (283 bytes).
struct opsahist_rec {
  char customer[10];
  char warehouse[4];
  char product[22];
  char invoice_no[12];
  char invoice_date[10];
  double quantity;
  double value;             // home currency
  double cost;              // home currency
  double list_value;
  double unused_90;         // always 0
  char invoice_account[10];
  char statement_account[10];
  char third_account[10];
  char header_text[10];
  char header_codes[3][8];
  char line_codes[3][12];
  char order_anal[3][11];
  char line_anal[3][11];
  char unit[8];
  char factor_operator[2];
  double unit_factor;
  char bundle_flag[1];      // "Y" a bundle component, else "N"
};
// A summary row of opsasumm.m (88 bytes): both totals of each pair receive
// the same additions here.
struct opsasumm_rec {
  char key[32];             // customer, warehouse and product joined
  double value[2];
  double quantity[2];
  double cost[2];
  double unused_80;
};
#pragma pack(pop)
static_assert(sizeof(opsahist_rec) == 283);
static_assert(offsetof(opsahist_rec, invoice_no) == 36);
static_assert(offsetof(opsahist_rec, invoice_date) == 48);
static_assert(offsetof(opsahist_rec, quantity) == 58);
static_assert(offsetof(opsahist_rec, invoice_account) == 98);
static_assert(offsetof(opsahist_rec, header_text) == 128);
static_assert(offsetof(opsahist_rec, header_codes) == 138);
static_assert(offsetof(opsahist_rec, line_codes) == 162);
static_assert(offsetof(opsahist_rec, order_anal) == 198);
static_assert(offsetof(opsahist_rec, line_anal) == 231);
static_assert(offsetof(opsahist_rec, unit) == 264);
static_assert(offsetof(opsahist_rec, factor_operator) == 272);
static_assert(offsetof(opsahist_rec, unit_factor) == 274);
static_assert(offsetof(opsahist_rec, bundle_flag) == 282);
static_assert(sizeof(opsasumm_rec) == 88);
static_assert(offsetof(opsasumm_rec, value) == 32);
static_assert(offsetof(opsasumm_rec, quantity) == 48);
static_assert(offsetof(opsasumm_rec, cost) == 64);
