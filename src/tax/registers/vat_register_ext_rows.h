// The extended VAT register of DA0370 (cevatrg.m with its extension record)
// and the deferred VAT of purchase payment letters (cecpvat.m).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cevatrg_file = 224;
inline constexpr int cecpvat_file = 474;
// Key 1: the register key of cevatreg.m, the register (3) and its protocol
// number (10).
inline constexpr int vat_ext_key1_length = 54;
// Key 4: the transaction's own year and period, company, source, type,
// document, customer, currency, register and protocol number.
inline constexpr int vat_ext_key4_length = 51;

#pragma pack(push, 1)
struct cevatrg_rec {
  char year[2];  // key 1
  char period[2];
  char company[8];
  char vatcode[3];
  char source[2];
  char trantype[3];
  char tranno[10];  // also key 3
  char corscode[8];
  char tcurrcode[3];
  char register_code[3];
  char reg_protno[10];
  char key1_end;
  char key2_year[2];  // key 2
  char key2_period[2];
  char wdname[8];
  char key2_source[2];
  char key2_trantype[3];
  char defer;
  char protno[6];
  char key2_end;
  char trannoind;
  std::int32_t trandate;
  std::int32_t regdate;
  char reserved[7];
  double vatrate;
  double netbase;
  double vatbase;  // of a deferred row: what is still deferred
  double nettran;
  double vattran;
  char vattype;
  char batno[9];
  char tax_point[9];
  double nonrec;         // non-recoverable VAT (0 for source "SL")
  double vatbase_first;  // VAT as first registered
  double vattran_first;
  double exchange_rate;
  char second_register[4];
  char second_protno[11];
  char key4[vat_ext_key4_length];  // key 4
  char key4_end;
  char pair_flag[2];  // "C" or "N"
  char unused_256[24];
};
// The extension record: two texts (cevatrgi.m) and the rates of DA0659.
struct cevatrg_xstruct {
  char trans_item[11];
  char second_ref[11];
  double exrate1;
  double exrate2;
  char exop1[2];
  char exop2[2];
};
// The deferred VAT of one paying document, VAT code and ledger.
struct cecpvat_rec {
  char document_ref[10];  // key 1
  char vatcode[3];
  char ledger[2];
  char key_end;
  char invoice_ref[11];
  char trantype[4];
  double net_base;
  double net_tran;
  double vat_first_base;
  double vat_first_tran;
  double vat_left_base;
  double vat_left_tran;
};
#pragma pack(pop)
static_assert(sizeof(cevatrg_rec) == 280);
static_assert(offsetof(cevatrg_rec, key1_end) == vat_ext_key1_length);
static_assert(offsetof(cevatrg_rec, key2_year) == 55);
static_assert(offsetof(cevatrg_rec, defer) == 72);
static_assert(offsetof(cevatrg_rec, protno) == 73);
static_assert(offsetof(cevatrg_rec, trannoind) == 80);
static_assert(offsetof(cevatrg_rec, regdate) == 85);
static_assert(offsetof(cevatrg_rec, vatrate) == 96);
static_assert(offsetof(cevatrg_rec, vattype) == 136);
static_assert(offsetof(cevatrg_rec, tax_point) == 146);
static_assert(offsetof(cevatrg_rec, nonrec) == 155);
static_assert(offsetof(cevatrg_rec, vattran_first) == 171);
static_assert(offsetof(cevatrg_rec, exchange_rate) == 179);
static_assert(offsetof(cevatrg_rec, second_register) == 187);
static_assert(offsetof(cevatrg_rec, second_protno) == 191);
static_assert(offsetof(cevatrg_rec, key4) == 202);
static_assert(offsetof(cevatrg_rec, pair_flag) == 254);
static_assert(sizeof(cevatrg_xstruct) == 42);
static_assert(sizeof(cecpvat_rec) == 79);
static_assert(offsetof(cecpvat_rec, invoice_ref) == 16);
static_assert(offsetof(cecpvat_rec, net_base) == 31);
static_assert(offsetof(cecpvat_rec, vat_left_tran) == 71);
