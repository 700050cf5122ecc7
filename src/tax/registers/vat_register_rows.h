// The VAT register (cevatreg.m): one row per company or branch, VAT code,
// transaction type and currency of a posted document, with its net and VAT
// amounts in base and transaction currency and its protocol number.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cevatreg_file = 10;
// Key 1 "%-2.2s%-2.2s%-8.8s%-3.3s%-2.2s%-3.3s%-10.10s%-8.8s%-3.3s".
inline constexpr int vat_register_key1_length = 41;

#pragma pack(push, 1)
struct cevatreg_rec {
  char year[2];  // key 1
  char period[2];
  char company[8];
  char vatcode[3];
  char source[2];
  char trantype[3];
  char tranno[10];  // also key 3
  char corscode[8];
  char tcurrcode[3];
  char key1_end;
  char key2_year[2];  // key 2
  char key2_period[2];
  char wdname[8];
  char key2_source[2];
  char key2_trantype[3];
  char defer;  // "Y" VAT due on payment
  char protno[6];
  char key2_end;
  char trannoind;
  std::int32_t trandate;  // day numbers
  std::int32_t regdate;
  char reserved[7];
  double vatrate;
  double netbase;
  double vatbase;
  double nettran;
  double vattran;
  char vattype;  // "N" normal, "S" or "C" a code with a substitute
  char batno[9];
  char tax_point[9];
};
#pragma pack(pop)
static_assert(sizeof(cevatreg_rec) == 142);
static_assert(offsetof(cevatreg_rec, key1_end) == vat_register_key1_length);
static_assert(offsetof(cevatreg_rec, key2_year) == 42);
static_assert(offsetof(cevatreg_rec, defer) == 59);
static_assert(offsetof(cevatreg_rec, protno) == 60);
static_assert(offsetof(cevatreg_rec, trannoind) == 67);
static_assert(offsetof(cevatreg_rec, regdate) == 72);
static_assert(offsetof(cevatreg_rec, vatrate) == 83);
static_assert(offsetof(cevatreg_rec, vattran) == 115);
static_assert(offsetof(cevatreg_rec, vattype) == 123);
static_assert(offsetof(cevatreg_rec, batno) == 124);
static_assert(offsetof(cevatreg_rec, tax_point) == 133);
