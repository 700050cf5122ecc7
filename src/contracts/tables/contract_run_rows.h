// Rows of the contract tables kept beside the charge runs: invoice history,
// the warning log, posting rules, price-increase runs and renewal letters.
#pragma once

#include <cstddef>

inline constexpr int rbihist_file = 127;
inline constexpr int rbgar_file = 139;
inline constexpr int rbgasd_file = 142;
inline constexpr int rbwlog_file = 146;
inline constexpr int rbpcinc_file = 161;
inline constexpr int rbpbinc_file = 162;
inline constexpr int rbrlett_file = 163;

#pragma pack(push, 1)

// Invoice history; key 1 invoice number (10). Its extension columns follow
// in the table's extension record.
struct rbihist_rec {
  char invoice[11];
  char reserved_11[9];
  int invoice_date;
  char reserved_24[43];
};
static_assert(sizeof(rbihist_rec) == 67);
static_assert(offsetof(rbihist_rec, invoice_date) == 20);

// Ledger posting rule as the program sees it (the table row of 46 bytes and
// the "inv_only_browse" flag of its extension table); key 1 rule code (10).
struct rbgar_rec {
  char gl_rule_code[11];
  char criterion[3][11];
  char spread_method[2];
  char inv_only_browse[2];
};
static_assert(sizeof(rbgar_rec) == 48);
inline constexpr int rbgar_row_length = 46;

// Warning log; key 1 run number (10, right-justified) + sequence (6).
struct rbwlog_rec {
  char key[17];
  char reserved_17[128];
};
static_assert(sizeof(rbwlog_rec) == 145);

// Price-category increase run; key run (10) + contract (15) + group (10) +
// charge (10) + category (10) + day (6 digits).
struct rbpcinc_rec {
  char key[62];
};
static_assert(sizeof(rbpcinc_rec) == 62);

// Price-band increase run; the category increase key + band (3).
struct rbpbinc_rec {
  char key[65];
};
static_assert(sizeof(rbpbinc_rec) == 65);

// Renewal letter; key 1 letter code (10).
struct rbrlett_rec {
  char letter_code[11];
  char description[41];
  char reserved_52[126];
};
static_assert(sizeof(rbrlett_rec) == 178);

#pragma pack(pop)
