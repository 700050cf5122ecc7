// Rows of the contract tables: headers, authorised users, contract coverage
// groups, sections and covered equipment, usage history, actual charges.
#pragma once

#include <cstddef>

#include "src/contracts/tables/contract_period.h"

inline constexpr int rbconth_file = 105;
inline constexpr int rbcontu_file = 106;
inline constexpr int rbcontc_file = 107;
inline constexpr int rbcoveq_file = 115;
inline constexpr int rbconts_file = 116;
inline constexpr int rbuhist_file = 117;
inline constexpr int rbacchg_file = 126;
inline constexpr int rbprchg_file = 143;

#pragma pack(push, 1)

// Contract header; key 1 contract (15).
struct rbconth_rec {
  char contract[16];
  char customer_ref[31];
  char description[41];
  char customer[9];
  char default_bill_to[9];  // blank: the customer
  int effective_from;
  int effective_to;  // 0 open
  double maximum_usage;
  char maximum_usage_type[11];
  char maximum_usage_ind[2];
  char purchase_order[11];
  int po_date;
  char contract_type[2];  // a new header takes "S"
  char contact_name[33];
  char contact_tel[33];
  char contact_fax[33];
  int cancellation_date;
  int last_renewal_date;
  char renewal_method[2];  // "A" or "M"
  contract_period renewal_term;
  contract_period renewal_notice;
  char contract_status[2];  // "A", "S", "T"
  char status_reason[11];
  int signature_date;
  char estimates_allowed[2];
  char department[11];
  char analysis_code[3][11];
  double discount_percent;
  char discount_blank[2];
  char territory[11];
  char district[11];
  char administrator[11];
  char price_up_allowed[2];
  char gl_rule_code[11];
  char currency[4];  // blank: the customer's
  contract_period effective_term;
  char letter_code[11];
  char renewal_status[2];  // a new header takes "N"
};
static_assert(sizeof(rbconth_rec) == 433);
static_assert(offsetof(rbconth_rec, effective_from) == 106);
static_assert(offsetof(rbconth_rec, contract_type) == 150);
static_assert(offsetof(rbconth_rec, renewal_term) == 261);
static_assert(offsetof(rbconth_rec, contract_status) == 285);
static_assert(offsetof(rbconth_rec, discount_percent) == 348);
static_assert(offsetof(rbconth_rec, currency) == 404);
static_assert(offsetof(rbconth_rec, effective_term) == 408);
static_assert(offsetof(rbconth_rec, renewal_status) == 431);

// Authorised user of a contract; key 1 contract (15) + user (8), key 2 user.
struct rbcontu_rec {
  char key[24];
  char bill_to[9];
};
static_assert(sizeof(rbcontu_rec) == 33);

// Coverage group taken by a contract; key 1 contract (15) + group (10),
// key 2 the group alone.
struct rbcontc_rec {
  char key[26];
  char coverage_contract[16];  // blank for a shared group
  int effective_from;
  int effective_to;
  double maximum_usage;
  char maximum_usage_type[11];
  char maximum_usage_ind[2];
};
static_assert(sizeof(rbcontc_rec) == 71);
static_assert(offsetof(rbcontc_rec, effective_from) == 42);
static_assert(offsetof(rbcontc_rec, maximum_usage_ind) == 69);

// Contract section (a coverage group taken by an authorised user); key 1
// contract (15) + user (8) + group (10).
struct rbconts_rec {
  char key[34];
  char bill_to[9];
  int coverage_start;
  int coverage_end;
  double discount_percent;
  char discount_blank[2];
  char analysis_code[3][11];
  char estimates_allowed[2];
  char gl_rule_code[11];
  char price_category[11];
};
static_assert(sizeof(rbconts_rec) == 118);
static_assert(offsetof(rbconts_rec, discount_percent) == 51);
static_assert(offsetof(rbconts_rec, estimates_allowed) == 94);

// Covered equipment of a section; key 1 contract (15) + user (8) + group (10)
// + system (10) + component (10), key 2 system + component.
struct rbcoveq_rec {
  char key[54];
  int coverage_start;  // 0: from the section or contract start
  int coverage_end;    // 0: to the section or contract end
  char price_category[11];
  char reserved_73[16];
  double discount_percent;
  char discount_blank[2];
  contract_period buy_period;
  double buy_usage;
  char buy_usage_type[11];
  char analysis_code[3][11];
  char territory[11];
  char district[11];
  contract_period price_term;
  double number_of_periods;
  double minimum_quantity;
  double maximum_quantity;
  char usage_type[11];
  char bill_to[9];  // blank: the contract's
};
static_assert(sizeof(rbcoveq_rec) == 241);
static_assert(offsetof(rbcoveq_rec, discount_percent) == 89);
static_assert(offsetof(rbcoveq_rec, buy_period) == 99);
static_assert(offsetof(rbcoveq_rec, territory) == 163);
static_assert(offsetof(rbcoveq_rec, price_term) == 185);
static_assert(offsetof(rbcoveq_rec, usage_type) == 221);

// Usage history (readings); key 1 contract (15) + user (8) + group (10) +
// system (10) + component (10) + usage type (10) + sequence (6).
struct rbuhist_rec {
  char key[70];
  int effective_date;
  int reading_date;
  int entry_date;
  double reading_value;
  double quantity_used;
  double reserved_98;
  char unit_code_tran[9];
  double free_quantity;
  char value_status[2];  // "S" first reading; "E" skipped by the last-reading search
  char reserved_125[2];
  char product[21];
  char service[21];
  char reserved_169[21];
  char order_no[11];
  char order_line_no[16];
  char value_type[2];  // "S", "E"
  char listed[2];      // "Y": a listed reading
  char price_category[11];
  double reserved_232;
};
static_assert(sizeof(rbuhist_rec) == 240);
static_assert(offsetof(rbuhist_rec, value_status) == 123);
static_assert(offsetof(rbuhist_rec, order_no) == 190);
static_assert(offsetof(rbuhist_rec, listed) == 219);

// Actual charges (rbacchg.m) and proposed charges (rbprchg.m); key 1
// contract (15) + user (8) + group (10) + charge (10) + system (10) +
// equipment component (10) + component (10) + number (5), key 2 the
// usage-history key of the reading the charge was raised from.
struct rbacchg_rec {
  char key[79];
  char usage_key[70];
  char usage_seq_start[7];
  char invoice[11];
  char bill_to[9];
  char coverage_contract[16];
  int from_date;
  int to_date;
  int full_from_date;
  int full_to_date;
  int due_for_invoicing;
  int date_raised;
  char debit_or_credit[2];
  char charge_run_id[11];
  double charge_amount;
  double amount_posted;
  double discount_amount;
  char gl_rule_code[11];
  double price;
  double price_per;
  double actual_quantity;
  double allowance_taken;
  double discount_percent;
  char charge_reversal_id[11];
  int date_reversed;  // not 0: reversed
  char retro_number[6];
  char rev_actual_number[6];  // not blank: reversed
  char price_category[11];
  char defer_gl_post[2];
  char last_gl_period[3];
  char last_gl_year[3];
  char charge_type[11];
  double real_quantity;
};
static_assert(sizeof(rbacchg_rec) == 369);
static_assert(offsetof(rbacchg_rec, invoice) == 156);
static_assert(offsetof(rbacchg_rec, from_date) == 192);
static_assert(offsetof(rbacchg_rec, charge_amount) == 229);
static_assert(offsetof(rbacchg_rec, price) == 264);
static_assert(offsetof(rbacchg_rec, date_reversed) == 315);
static_assert(offsetof(rbacchg_rec, price_category) == 331);
static_assert(offsetof(rbacchg_rec, real_quantity) == 361);

#pragma pack(pop)
