// The rows of the cash-book tables (directory "CBFILESDD"): batches,
// transaction and distribution history, the cheque register and the bank
// accounts. Each row begins with its key 1 text; the rest is kept whole.
#pragma once

#include <cstddef>

inline constexpr int cbbatch_file = 200;
inline constexpr int cbbank_file = 233;
inline constexpr int cbtranh_file = 406;
inline constexpr int cbdisth_file = 407;
inline constexpr int cbchq_file = 408;
inline constexpr int cbtrnhmc_file = 989;  // currency extension of cbtranh.m

#pragma pack(push, 1)
struct cbbatch_rec {
  char key[34];                 // batch, reference, third code, line number (32 characters)
  char kind[2];                 // "P" a payment, anything else a receipt
  char bank_account[18];
  char rest[1053];
};
struct cbtranh_rec {
  char key[26];                 // bank (16), year (2), period (2), number (5)
  char rest[199];
};
// The extension record of cbtranh.m: the currency columns of cbtrnhmc.m.
struct cbtranh_xstruct {
  char trn_mc_extension[2];     // "Y": the transaction's currency columns are kept
  char trn_currency[4];
  double trn_amount;
  char stat_mc_extension[2];    // "Y": the statement's currency columns are kept
  char stat_trn_currency[4];
  double stat_trn_amount;
};
struct cbdisth_rec {
  char key[26];                 // the transaction key, as cbtranh.m's
  char rest[109];
};
struct cbchq_rec {
  char key[27];                 // bank (16), cheque number (10), both left-justified
  char rest[229];
};
struct cbbank_rec {
  char account[18];             // the bank account number (17); key 1
  char name[32];
  char rest[792];
};
#pragma pack(pop)
static_assert(sizeof(cbbatch_rec) == 1107);
static_assert(offsetof(cbbatch_rec, kind) == 34);
static_assert(offsetof(cbbatch_rec, bank_account) == 36);
static_assert(sizeof(cbtranh_rec) == 225);
static_assert(sizeof(cbtranh_xstruct) == 28);
static_assert(offsetof(cbtranh_xstruct, stat_mc_extension) == 14);
static_assert(sizeof(cbdisth_rec) == 135);
static_assert(sizeof(cbchq_rec) == 256);
static_assert(sizeof(cbbank_rec) == 842);
static_assert(offsetof(cbbank_rec, name) == 18);
