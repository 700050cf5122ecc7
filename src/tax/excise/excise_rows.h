// Rows of the use and excise code tables, the excise codes and their
// surcharges, their class tables and matrices,
// the tax forms and the tax report rows written for invoices.
#pragma once

#include <cstddef>

inline constexpr int ceexcod_file = 191;

#pragma pack(push, 1)
struct ceexcod_rec {
  char excise_code[4];        // key 1, "%-3.3s"
  char description[21];
  char unused_25[17];
  char excise_disc_flag[2];   // "Y": the code's excise is off
  char unused_44[22];
  double excise_pct;
};
#pragma pack(pop)
static_assert(sizeof(ceexcod_rec) == 74);
static_assert(offsetof(ceexcod_rec, excise_disc_flag) == 42);
static_assert(offsetof(ceexcod_rec, excise_pct) == 66);

// The surcharge columns beside an excise code (cesurch.m, DA0690).
inline constexpr int cesurch_file = 868;

#pragma pack(push, 1)
struct ceexcod_xstruct {
  double surcharge;
  char description[31];
  char gl_code[17];
  char percent_kind[2];  // "y": the surcharge typed is an amount
};
#pragma pack(pop)
static_assert(sizeof(ceexcod_xstruct) == 58);

inline constexpr int ceusecod_file = 188;
inline constexpr int ceusetyp_file = 189;
inline constexpr int ceusemat_file = 190;
inline constexpr int ceextyp_file = 192;
inline constexpr int ceexmat_file = 193;
inline constexpr int ceforms_file = 227;
inline constexpr int cetaxrph_file = 249;
inline constexpr int cetaxrpd_file = 250;

inline constexpr int class_width = 10;        // an item or account class
inline constexpr int use_code_width = 10;
inline constexpr int excise_code_width = 3;
inline constexpr int tax_doc_type_width = 4;   // "SINV" for sales invoices
inline constexpr int tax_doc_number_width = 10;

// Kinds of class: of customers and suppliers, of stock items and services.
inline constexpr char account_class_kind = 'A';
inline constexpr char item_class_kind = 'I';

#pragma pack(push, 1)
struct ceusecod_rec {
  char use_code[11];      // key 1
  char description[31];
};
// A use or excise class: its kind letter and the class, "%c%.*s".
struct ce_class_rec {
  char key[12];           // key 1
  char description[31];
};
// A matrix row: item class (padded to 10) and account class, "%-*.*s%.*s".
struct ceusemat_rec {
  char key[21];           // key 1
  char description[31];
  char use_code[11];
};
struct ceexmat_rec {
  char key[21];           // key 1
  char description[31];
  char excise_code[4];
};
// A tax form: ledger indicator (1), form name (10), issue or collect (1).
struct ceforms_rec {
  char key[13];           // key 1
  char description[31];
};
// The tax report header of a document: type (4) and number (10).
struct cetaxrph_rec {
  char key[15];           // key 1
  char first_text[9];
  char second_text[9];
  double amount;
};
// A tax report line: type, number and a 3-digit sequence, "%-*.*s%-*.*s%03d".
struct cetaxrpd_rec {
  char key[18];           // key 1
  char stock_key[23];     // warehouse and product, "%-2.2s%-20.20s"
  char use_code[11];
  char vat_code[4];
  char excise_code[4];
  char unused_60[11];     // always empty
  char caller_text[4];
  char caller_code[3];
  char excise_included[2];
  char vat_included[2];
  double vat_amount;
  double excise_amount;
  double vat_per_unit;
  double excise_per_unit;
  double vat_rate;
  double excise_rate;
  double net_value;
};
#pragma pack(pop)
static_assert(sizeof(ceusecod_rec) == 42);
static_assert(sizeof(ce_class_rec) == 43);
static_assert(sizeof(ceusemat_rec) == 63);
static_assert(offsetof(ceusemat_rec, use_code) == 52);
static_assert(sizeof(ceexmat_rec) == 56);
static_assert(offsetof(ceexmat_rec, excise_code) == 52);
static_assert(sizeof(ceforms_rec) == 44);
static_assert(sizeof(cetaxrph_rec) == 41);
static_assert(offsetof(cetaxrph_rec, amount) == 33);
static_assert(sizeof(cetaxrpd_rec) == 138);
static_assert(offsetof(cetaxrpd_rec, caller_text) == 71);
static_assert(offsetof(cetaxrpd_rec, excise_included) == 78);
static_assert(offsetof(cetaxrpd_rec, vat_amount) == 82);
static_assert(offsetof(cetaxrpd_rec, net_value) == 130);
