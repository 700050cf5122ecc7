// The VAT code table cevat.m with its extension record, and the VAT matrix
// cevatmat.m that names the VAT code of a customer tax class and a product
// tax class.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int cevat_file = 3;
inline constexpr int cevatmat_file = 9;
inline constexpr int cevatg_file = 202;
inline constexpr int cevatrx_file = 473;
inline constexpr std::size_t cevat_size = 258;
inline constexpr std::size_t cevat_xstruct_size = 113;
inline constexpr std::size_t cevatmat_size = 56;
inline constexpr int vat_code_width = 3;
inline constexpr int vat_class_width = 10;

#pragma pack(push, 1)
struct cevat_rec {
  char vat_code[4];           // key 1, "%-3.3s"
  char description[32];
  double vat_rate;            // percent
  char unused_44[14];
  char io_type[1];            // "I" input VAT, "O" output VAT
  char unused_59[9];
  char nominal_account[18];   // posting account of the code
  char unused_86[132];
  char replacement_code[4];   // blank: the code stands
  char unused_222[36];
};

// The extension columns read beside a VAT code row.
struct cevat_xstruct {
  char round_rule[4];         // cevatg.m
  char line_code[4];
  char ledger[1];             // ledger the code may be used in; blank any
  char pending_account[17];
  char contra_account[17];
  double non_recov_rate;
  char podebit[17];           // cevatrx.m
  char pocredit[17];
  char vat_type[1];           // cevatcv.m
  double custom_perc;         // cevatmmi.m
  char gl_customs_acc[17];
  char inclusive[2];          // cevati.m
};

struct cevatmat_rec {
  char second_class[10];      // key 1: second class then first class
  char first_class[10];
  char unused_20[32];
  char vat_code[4];
};
#pragma pack(pop)

static_assert(sizeof(cevat_rec) == cevat_size);
static_assert(offsetof(cevat_rec, vat_rate) == 36);
static_assert(offsetof(cevat_rec, io_type) == 58);
static_assert(offsetof(cevat_rec, nominal_account) == 68);
static_assert(offsetof(cevat_rec, replacement_code) == 218);
static_assert(sizeof(cevat_xstruct) == cevat_xstruct_size);
static_assert(offsetof(cevat_xstruct, ledger) == 8);
static_assert(offsetof(cevat_xstruct, pending_account) == 9);
static_assert(offsetof(cevat_xstruct, non_recov_rate) == 43);
static_assert(offsetof(cevat_xstruct, podebit) == 51);
static_assert(offsetof(cevat_xstruct, vat_type) == 85);
static_assert(offsetof(cevat_xstruct, custom_perc) == 86);
static_assert(offsetof(cevat_xstruct, inclusive) == 111);
static_assert(sizeof(cevatmat_rec) == cevatmat_size);
static_assert(offsetof(cevatmat_rec, first_class) == 10);
static_assert(offsetof(cevatmat_rec, vat_code) == 52);
