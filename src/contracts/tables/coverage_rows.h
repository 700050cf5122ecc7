// Rows of the coverage-group tables: groups, their activities, charges,
// price categories with their price bands, and allowed price categories.
#pragma once

#include <cstddef>

#include "src/contracts/tables/contract_period.h"

inline constexpr int rbcovgp_file = 108;
inline constexpr int rbact_file = 109;
inline constexpr int rbcharg_file = 110;
inline constexpr int rbprcat_file = 111;
inline constexpr int rbprban_file = 112;
inline constexpr int rballpc_file = 119;

#pragma pack(push, 1)

// Coverage group; key 1 coverage contract (15, blank for a shared group) +
// group (10).
struct rbcovgp_rec {
  char key[26];
  char description[41];
  int effective_from;
  int effective_to;    // 0 open
  int available_from;  // shared groups only
  int available_to;
  char currency[4];
  char short_description[21];
};
static_assert(sizeof(rbcovgp_rec) == 108);
static_assert(offsetof(rbcovgp_rec, effective_from) == 67);
static_assert(offsetof(rbcovgp_rec, currency) == 83);

// Activity of a coverage group; key 1 coverage contract + group + activity (20).
struct rbact_rec {
  char key[46];
  char description[41];
  char usage_type[11];
  double quantity;
};
static_assert(sizeof(rbact_rec) == 106);

// Charge of a coverage group; key 1 coverage contract + group + charge (10).
struct rbcharg_rec {
  char key[36];
  char description[41];
  int effective_from;
  int effective_to;
  char debit_or_credit[2];  // "D" or "C"
  contract_period charge_lag;
  contract_period charge_term;
  contract_period charge_period;
  char cycle_date_type[2];  // "C", "S", "E"
  int charge_cycle_date;
  double charge_quantity;
  char charge_quantity_blank[2];
  double minimum_quantity;
  double maximum_quantity;
  char usage_type[11];
  char equip_related[2];
  char pool_usage[2];
  char average_usage[2];
  contract_period price_period;
  char def_price_category[11];
  double discount_percent;
  char discount_blank[2];
  char price_formula_code[4];
  char charge_type[11];
  contract_period invoice_lag;  // the count may be negative
  char invoice_rel_to[2];       // blank, "S", "E"
  char defer_gl_post[2];
  char analysis_code[3][11];
  char credit_charge_no[11];  // the charge of the same group this one credits
  char item_vat_type[11];
  char pro_rata[2];
  char pool_min_max[2];      // "Y", "N", "S"
  char pool_min_max_act[2];  // "1" to "4"
  char pool_allowance[2];    // "Y", "N", "S"
  char gl_rule_code[11];
};
static_assert(sizeof(rbcharg_rec) == 310);
static_assert(offsetof(rbcharg_rec, charge_lag) == 87);
static_assert(offsetof(rbcharg_rec, charge_period) == 111);
static_assert(offsetof(rbcharg_rec, charge_quantity) == 129);
static_assert(offsetof(rbcharg_rec, usage_type) == 155);
static_assert(offsetof(rbcharg_rec, price_period) == 172);
static_assert(offsetof(rbcharg_rec, discount_percent) == 195);
static_assert(offsetof(rbcharg_rec, invoice_lag) == 220);
static_assert(offsetof(rbcharg_rec, credit_charge_no) == 269);
static_assert(offsetof(rbcharg_rec, gl_rule_code) == 299);

// Price category of a charge by effective date; key 1 charge key (35) +
// category (10) + effective-from day as 6 digits.
struct rbprcat_rec {
  char key[52];
  int effective_to;
  char description[41];
  double free_allowance;
  char allowance_type[2];  // "%" or blank
  contract_period allow_period;
  char band_type[2];  // "B" or "C"
  char price_basis_code[4];
};
static_assert(sizeof(rbprcat_rec) == 125);
static_assert(offsetof(rbprcat_rec, free_allowance) == 97);
static_assert(offsetof(rbprcat_rec, allow_period) == 107);
static_assert(offsetof(rbprcat_rec, band_type) == 119);

// Price band of a price category; key 1 category key (51) + band (3,
// right-justified).
struct rbprban_rec {
  char key[55];
  double minimum_quantity;
  double price;
  double price_per;  // 0 is stored as 1
};
static_assert(sizeof(rbprban_rec) == 79);

// Price category allowed for a coverage group; key 1 coverage contract +
// group + category (10).
struct rballpc_rec {
  char key[36];
  char description[41];
};
static_assert(sizeof(rballpc_rec) == 77);

#pragma pack(pop)
