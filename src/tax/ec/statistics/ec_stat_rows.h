// The EC statistics rows: isstat.m, and isstatu.m (with "ISUK2001" "YES")
// whose rows add a unique number and search keys.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int isstat_file = 42;
inline constexpr int isstatu_file = 1193;

#pragma pack(push, 1)
// One movement of goods across an EC border.
struct isstat_rec {
  char stat_key[16];          // our statistical state (3) and the commodity code (12)
  char flow[1];               // D despatch, A arrival, or the caller's flow code
  char source[3];             // "OP" sales, "PO" purchases, "IN" stock transfer
  char deliv_terms[4];
  char mode_of_transp[2];
  char nat_of_tranac[3];
  char partner_state[4];      // the customer's, supplier's or other warehouse's state
  char document[11];
  char account[9];            // empty for transfers
  char doc_date[9];
  char warehouse[3];
  char item[21];
  char currency[4];           // empty for transfers
  char posted[1];             // "1"
  char reserved_91[5];
  std::int32_t value_decimals;
  double net_mass;            // kilograms for the quantity
  double supp_units;
  double value_base;
  double value;
  double process_value_base;  // process value or statistical adjustment
  double process_value;
  char gfp_warehouse[3];
  char gfp_item[21];
  char country_of_origin[4];
};

// isstat_rec with its unique number and search keys.
struct isstatu_rec {
  isstat_rec stat;
  char unique_no[12];         // key 3
  char empty_188[4];
  char empty_192[4];
  char period_date[10];
  char flag_y[2];
  char flag_n[2];
  char empty_210[12];
  char empty_222[10];
  char commodity_8[9];
  char reserved_241[1];
  char date_key[24];          // our state, day number of doc_date "%08d", commodity code
  char period_key[24];        // the same with the day number of period_date
};
#pragma pack(pop)
static_assert(sizeof(isstat_rec) == 176);
static_assert(offsetof(isstat_rec, partner_state) == 29);
static_assert(offsetof(isstat_rec, document) == 33);
static_assert(offsetof(isstat_rec, item) == 65);
static_assert(offsetof(isstat_rec, posted) == 90);
static_assert(offsetof(isstat_rec, value_decimals) == 96);
static_assert(offsetof(isstat_rec, value) == 124);
static_assert(offsetof(isstat_rec, process_value) == 140);
static_assert(offsetof(isstat_rec, country_of_origin) == 172);
static_assert(sizeof(isstatu_rec) == 290);
static_assert(offsetof(isstatu_rec, unique_no) == 176);
static_assert(offsetof(isstatu_rec, period_date) == 196);
static_assert(offsetof(isstatu_rec, commodity_8) == 232);
static_assert(offsetof(isstatu_rec, date_key) == 242);
static_assert(offsetof(isstatu_rec, period_key) == 266);
