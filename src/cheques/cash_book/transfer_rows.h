// The rows of a cash-book batch's transfer: the nominal transfer row
// (cbnlpt.m, or numbered in cbnlptx.m) and the distribution work row that
// carries a transfer row with its project codes to the cash-book history.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct cbnlpt_rec {
  char key[34];  // "%-16.16s%-16.16s" bank account and nominal code
  char reference[12];
  char date[10];
  char narrative[22];
  double local_amount;
  double bank_amount;
  char currency[4];
  char rate_operator[2];
  double rate;
  char vat_code[4];
  char period[3];
  char effective_date[9];
  char effective_period[3];
  char effective_year[5];
};
// The transfer row with its euro block (cbnlpte.m, DA0659): the rates of
// the conversion the row's local amount was made by.
struct cbnlpte_rec {
  cbnlpt_rec row;
  double rate;
  char rate_operator[2];
  double cross_rate;
  char cross_operator[2];
};
// The transfer row numbered per bank and nominal code ("CBNLEXT" "YES").
struct cbnlptx_rec {
  char key[38];  // "%-32.32s%-6.6s": bank account, nominal code, sequence "%06.0f"
  char pad_38[2];
  char body[98];  // the transfer row from its reference (byte 34) on
  double rate;
  char rate_operator[2];
  double cross_rate;
  char cross_operator[2];
  char analysis[3][11];
};
// A transfer row of a document in the distribution work table "cbx<n>t"
// (work directory), on its way to the distribution history (cbdisth.m).
struct cbdist_work_rec {
  char key[26];  // batch (8), reference (10), payee (8; blank for a receipt)
  char nominal_code[17];
  double local_amount;
  double currency_amount;
  char currency[4];
  double rate;
  char vat_code[4];
  char effective_date[9];
  char effective_period[3];
  char effective_year[3];  // two digits of the four
  char project[21];
  char expense[21];
  char gorv[2];  // "G" or "V"
  char rest[28];
};
#pragma pack(pop)
static_assert(sizeof(cbdist_work_rec) == 162);
static_assert(offsetof(cbdist_work_rec, nominal_code) == 26);
static_assert(offsetof(cbdist_work_rec, project) == 90);
static_assert(offsetof(cbdist_work_rec, expense) == 111);
static_assert(offsetof(cbdist_work_rec, gorv) == 132);
static_assert(sizeof(cbnlptx_rec) == 191);
static_assert(offsetof(cbnlptx_rec, body) == 40);
static_assert(offsetof(cbnlptx_rec, rate) == 138);
static_assert(offsetof(cbnlptx_rec, analysis) == 158);
static_assert(sizeof(cbnlpt_rec) == 132);
static_assert(sizeof(cbnlpte_rec) == 152);
static_assert(offsetof(cbnlpte_rec, rate) == 132);
static_assert(offsetof(cbnlpte_rec, cross_rate) == 142);
static_assert(offsetof(cbnlpte_rec, cross_operator) == 150);
static_assert(offsetof(cbnlpt_rec, reference) == 34);
static_assert(offsetof(cbnlpt_rec, narrative) == 56);
static_assert(offsetof(cbnlpt_rec, local_amount) == 78);
static_assert(offsetof(cbnlpt_rec, rate) == 100);
static_assert(offsetof(cbnlpt_rec, vat_code) == 108);
static_assert(offsetof(cbnlpt_rec, effective_date) == 115);
static_assert(offsetof(cbnlpt_rec, effective_year) == 127);
