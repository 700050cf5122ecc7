// The extension record of a sales-ledger cash line (slcash.m, and slrefd.m
// for refunds): 1000 bytes, read and written with the line, each part kept
// in its own extension table. The EMU parts are those of slcashe.m (the
// line's two conversion rates and operators) and, with the multi-currency
// tables, slcashmc.m (the transaction currency, its amounts, the account
// and bank conversions). The tables' dictionary definitions come from the
// same extension definitions as this record's mapping, so each column is
// written down once.
#pragma once

#include <cstddef>

inline constexpr int slcashe_file_no = 902;
inline constexpr int slcashmc_file_no = 990;
inline constexpr int slcash_alloc_slots = 31;  // slot 0 unused, allocations 1 to 30

#pragma pack(push, 1)
struct slcash_xstruct {
  char receipt_type[11];          // slcashpt.m
  char wtax_doc_ref[36];          // slcasha.m (withholding tax)
  char wtax_code[12];
  double wtax_amount[3];
  char advance_xref[62];          // slcashb.m (advance receipts)
  double wtax_amount_currency[3]; // slcashw.m
  double wtax_exchange[3];
  double exrate1;                 // slcashe.m: the line's conversion
  double exrate2;
  char exop1[2];
  char exop2[2];
  char trn_currency[4];           // slcashmc.m: the transaction currency
  double trn_amount;
  double trn_alloc;
  double trn_unalloc;
  double trn_discount;
  double trn_charge;
  double trn_write_off;
  double trn_withhold_tax[3];
  double acc_alloc;
  double acc_write_off;
  char alloc_currency[4];
  double alloc_trn[slcash_alloc_slots];
  double alloc_orig[slcash_alloc_slots];
  char item_currency[slcash_alloc_slots][4];
  double trn_acc_rate1;
  double trn_acc_rate2;
  char trn_acc_op1[2];
  char trn_acc_op2[2];
  char bank_account[17];
  char bank_currency[4];
  double bank_amount;
  char calc_bank_amount[2];
  double trn_bank_rate1;
  double trn_bank_rate2;
  char trn_bank_op1[2];
  char trn_bank_op2[2];
};
#pragma pack(pop)
static_assert(sizeof(slcash_xstruct) == 1000);
static_assert(offsetof(slcash_xstruct, wtax_doc_ref) == 11);
static_assert(offsetof(slcash_xstruct, wtax_amount) == 59);
static_assert(offsetof(slcash_xstruct, advance_xref) == 83);
static_assert(offsetof(slcash_xstruct, wtax_amount_currency) == 145);
static_assert(offsetof(slcash_xstruct, wtax_exchange) == 169);
static_assert(offsetof(slcash_xstruct, exrate1) == 193);
static_assert(offsetof(slcash_xstruct, exrate2) == 201);
static_assert(offsetof(slcash_xstruct, exop1) == 209);
static_assert(offsetof(slcash_xstruct, exop2) == 211);
static_assert(offsetof(slcash_xstruct, trn_currency) == 213);
static_assert(offsetof(slcash_xstruct, trn_amount) == 217);
static_assert(offsetof(slcash_xstruct, trn_unalloc) == 233);
static_assert(offsetof(slcash_xstruct, trn_withhold_tax) == 265);
static_assert(offsetof(slcash_xstruct, acc_alloc) == 289);
static_assert(offsetof(slcash_xstruct, alloc_currency) == 305);
static_assert(offsetof(slcash_xstruct, alloc_trn) == 309);
static_assert(offsetof(slcash_xstruct, alloc_orig) == 557);
static_assert(offsetof(slcash_xstruct, item_currency) == 805);
static_assert(offsetof(slcash_xstruct, trn_acc_rate1) == 929);
static_assert(offsetof(slcash_xstruct, trn_acc_op1) == 945);
static_assert(offsetof(slcash_xstruct, bank_account) == 949);
static_assert(offsetof(slcash_xstruct, bank_currency) == 966);
static_assert(offsetof(slcash_xstruct, bank_amount) == 970);
static_assert(offsetof(slcash_xstruct, calc_bank_amount) == 978);
static_assert(offsetof(slcash_xstruct, trn_bank_rate1) == 980);
static_assert(offsetof(slcash_xstruct, trn_bank_op1) == 996);
static_assert(offsetof(slcash_xstruct, trn_bank_op2) == 998);

// The stored rows of the two EMU tables: the cash line's key (30
// characters as text), then the columns.
#pragma pack(push, 1)
struct slcashe_rec {
  char base_key[30];
  double exrate1;
  double exrate2;
  char exop1[2];
  char exop2[2];
};
struct slcashmc_rec {
  char base_key[30];
  char trn_currency[4];
  double trn_amount;
  double trn_alloc;
  double trn_unalloc;
  double trn_discount;
  double trn_charge;
  double trn_write_off;
  double trn_withhold_tax[3];
  double acc_alloc;
  double acc_write_off;
  char alloc_currency[4];
  double alloc_trn[slcash_alloc_slots];
  double alloc_orig[slcash_alloc_slots];
  char item_currency[slcash_alloc_slots][4];
  double trn_acc_rate1;
  double trn_acc_rate2;
  char trn_acc_op1[2];
  char trn_acc_op2[2];
  char bank_account[17];
  char bank_currency[4];
  double bank_amount;
  char calc_bank_amount[2];
  double trn_bank_rate1;
  double trn_bank_rate2;
  char trn_bank_op1[2];
  char trn_bank_op2[2];
};
#pragma pack(pop)
static_assert(sizeof(slcashe_rec) == 50);
static_assert(offsetof(slcashe_rec, exrate2) == 38);
static_assert(offsetof(slcashe_rec, exop1) == 46);
static_assert(offsetof(slcashe_rec, exop2) == 48);
static_assert(sizeof(slcashmc_rec) == 817);
static_assert(offsetof(slcashmc_rec, trn_amount) == 34);
static_assert(offsetof(slcashmc_rec, trn_withhold_tax) == 82);
static_assert(offsetof(slcashmc_rec, acc_alloc) == 106);
static_assert(offsetof(slcashmc_rec, alloc_currency) == 122);
static_assert(offsetof(slcashmc_rec, alloc_trn) == 126);
static_assert(offsetof(slcashmc_rec, alloc_orig) == 374);
static_assert(offsetof(slcashmc_rec, item_currency) == 622);
static_assert(offsetof(slcashmc_rec, trn_acc_rate1) == 746);
static_assert(offsetof(slcashmc_rec, bank_account) == 766);
static_assert(offsetof(slcashmc_rec, bank_currency) == 783);
static_assert(offsetof(slcashmc_rec, bank_amount) == 787);
static_assert(offsetof(slcashmc_rec, trn_bank_rate1) == 797);
static_assert(offsetof(slcashmc_rec, trn_bank_op2) == 815);
