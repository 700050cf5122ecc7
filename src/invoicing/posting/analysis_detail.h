// Two row writers of the invoice document: the sales-analysis detail rows of
// opsadet.m, which hold the history row with a day number and a sequence
// number per customer, warehouse, product and day, and the legal-paper
// register rows of cerephl.m and cerepdl.m.
#pragma once

#include <cstddef>

#include "src/invoicing/posting/sales_history.h"

struct invoice_run;

inline constexpr int opsadet_file = 157;

#pragma pack(push, 1)
// A detail row of opsadet.m (417 bytes); texts are zero-terminated and every
// byte no field covers is zero.
struct opsadet_rec {
  char customer[10];
  char warehouse[4];
  char product[22];
  int day;                  // invoice date as a day number
  char sequence[7];         // six digits, right-justified
  char invoice_no[12];
  double quantity, value, cost, list_value, unused_91;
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
  char bundle_flag[1];
  char contract_number[16];
  char coverage_group[11];
  char model_number[11];
  char serial_number[21];
  char usage_type[11];
  char unused_354[11];
  char planning_codes[3][12];
  double surcharge[2];
};
#pragma pack(pop)
static_assert(sizeof(opsadet_rec) == 417);
static_assert(offsetof(opsadet_rec, day) == 36);
static_assert(offsetof(opsadet_rec, sequence) == 40);
static_assert(offsetof(opsadet_rec, invoice_no) == 47);
static_assert(offsetof(opsadet_rec, quantity) == 59);
static_assert(offsetof(opsadet_rec, invoice_account) == 99);
static_assert(offsetof(opsadet_rec, header_codes) == 139);
static_assert(offsetof(opsadet_rec, line_codes) == 163);
static_assert(offsetof(opsadet_rec, order_anal) == 199);
static_assert(offsetof(opsadet_rec, line_anal) == 232);
static_assert(offsetof(opsadet_rec, unit) == 265);
static_assert(offsetof(opsadet_rec, factor_operator) == 273);
static_assert(offsetof(opsadet_rec, unit_factor) == 275);
static_assert(offsetof(opsadet_rec, bundle_flag) == 283);
static_assert(offsetof(opsadet_rec, contract_number) == 284);
static_assert(offsetof(opsadet_rec, coverage_group) == 300);
static_assert(offsetof(opsadet_rec, serial_number) == 322);
static_assert(offsetof(opsadet_rec, usage_type) == 343);
static_assert(offsetof(opsadet_rec, planning_codes) == 365);
static_assert(offsetof(opsadet_rec, surcharge) == 401);

// The history row in the detail layout (date as its day number).
void opsadet_pack(const opsahist_rec& history, opsadet_rec& detail);
// The reverse; a day number 0 gives a blank date.
opsahist_rec& opsadet_unpack(const opsadet_rec& detail, opsahist_rec& history);
// The row of the highest sequence number under the row's customer,
// warehouse, product and day: -1 and the row copied, else 0.
int opsadet_last(int instance, opsadet_rec& row, int* first);
// The next free sequence number of the row's group.
double opsadet_next_seq(const opsadet_rec& row);
// Numbers and writes the row as a new row of opsadet.m.
int opsadet_write(int instance, opsadet_rec& row);

// The register header row of the current document (cerephl.m).
void lp_header_row_write(invoice_run& run, double lp_line_total);
// The register detail row of the current line (cerepdl.m); adds its amount
// to *lp_line_total.
void lp_detail_row_write(invoice_run& run, double* lp_line_total);
