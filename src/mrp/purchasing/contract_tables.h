// Purchase contracts: the contract header (posched.m) with its extension,
// the contract lines (poschedd.m) with theirs, the product index of the
// lines (poschddm.m) and the links of purchase-order lines to contract
// lines (poconpo.m).
#pragma once

#include <cstddef>

inline constexpr int posched_file = 414;
inline constexpr int poschdc_file = 552;
inline constexpr int poschede_file = 907;
inline constexpr int poschedd_file = 553;
inline constexpr int poschddc_file = 554;
inline constexpr int poschddm_file = 555;
inline constexpr int poconpo_file = 558;
inline constexpr std::size_t posched_size = 135;
inline constexpr std::size_t posched_xstruct_size = 346;
inline constexpr std::size_t poschedd_size = 180;
inline constexpr std::size_t poschedd_xstruct_size = 217;
inline constexpr std::size_t poschddm_size = 40;
inline constexpr std::size_t poconpo_size = 29;

#pragma pack(push, 1)
// Key 1 the contract number (10).
struct posched_rec {
  char contract[10];            // the contract or schedule number
  char unused_10;
  char type;                    // schedules: "B" with breaks
  char suspended;               // "Y" suspended
  char company[9];
  char reference[17];           // handed to the commitment routines
  char supplier[10];
  char unused_49[20];
  char description[21];
  char buyer[9];
  double contract_value;        // the value limit; 0 none
  double calloff_value_limit;   // per call-off; 0 none
  double value_called_off;
  int expiry_day;               // schedules; 0 never expires
  int contract_day;             // day number
  char unused_131[4];
};
struct posched_xstruct {
  char delivery_address[11];    // poschad.m: the general address (ceaddr.m) orders are delivered to
  char unused_11[18];
  char delivery_terms[11];
  char unused_40[55];
  char complete;                // "Y" or "N"
  char suspended_reason[11];
  char print_status;
  int last_activity_day;
  double contract_rate;
  double exrate1;
  double exrate2;
  char exop1[2];
  char exop2[2];
  char unused_140[206];
};
// Key 1 contract (10), day (6 digits: "000000" on contracts) and line (4):
// contract_line_key.
struct poschedd_rec {
  char contract[10];
  char day[6];
  char line_no[4];
  char unused_20;
  char line_type;               // "C" comment line
  char unused_22;
  char module[3];
  char unused_26[21];
  char unit[11];                // the unit the line is ordered in
  char nominal_code[20];
  char unused_78[17];
  char qty_decimals[2];         // one digit
  char unused_97[4];
  double contract_qty;
  double calloff_qty_limit;     // per call-off; 0 none
  double discount;              // percentage
  double qty_called_off;
  char unused_133[8];
  double price;
  char unused_149[31];
};
struct poschedd_xstruct {
  int first_day;                // valid days of the line; 0 open
  int last_day;
  char calloff_tolerance[31];
  char delivery_qty_tol[31];
  char invoice_price_tol[31];
  char invoice_quantity_tol[31];
  char invoice_value_tol[31];
  char suspended;               // "Y" suspended
  char complete;                // "Y" or "N"
  char status_reason[11];
  char description[41];         // a comment line's text
};
// Key 1 the first 37 characters; key 2 from byte 22: contract, type, line.
struct poschddm_rec {
  char warehouse[2];
  char product[20];
  char contract[10];
  char line_type;
  char line_no[4];
  char unused_37[3];
};
// Key 1 the 28 characters; key 2 from byte 14: order and order line.
struct poconpo_rec {
  char contract[10];
  char contract_line[4];
  char order[10];
  char order_line[4];
  char end;
};
#pragma pack(pop)
static_assert(sizeof(posched_rec) == posched_size);
static_assert(offsetof(posched_rec, type) == 11);
static_assert(offsetof(posched_rec, suspended) == 12);
static_assert(offsetof(posched_rec, company) == 13);
static_assert(offsetof(posched_rec, reference) == 22);
static_assert(offsetof(posched_rec, supplier) == 39);
static_assert(offsetof(posched_rec, contract_value) == 99);
static_assert(offsetof(posched_rec, calloff_value_limit) == 107);
static_assert(offsetof(posched_rec, value_called_off) == 115);
static_assert(offsetof(posched_rec, expiry_day) == 123);
static_assert(offsetof(posched_rec, contract_day) == 127);
static_assert(offsetof(posched_rec, description) == 69);
static_assert(offsetof(posched_rec, buyer) == 90);
static_assert(sizeof(posched_xstruct) == posched_xstruct_size);
static_assert(offsetof(posched_xstruct, delivery_terms) == 29);
static_assert(offsetof(posched_xstruct, complete) == 95);
static_assert(offsetof(posched_xstruct, contract_rate) == 112);
static_assert(offsetof(posched_xstruct, exop1) == 136);
static_assert(sizeof(poschedd_rec) == poschedd_size);
static_assert(offsetof(poschedd_rec, line_no) == 16);
static_assert(offsetof(poschedd_rec, line_type) == 21);
static_assert(offsetof(poschedd_rec, module) == 23);
static_assert(offsetof(poschedd_rec, unit) == 47);
static_assert(offsetof(poschedd_rec, nominal_code) == 58);
static_assert(offsetof(poschedd_rec, qty_decimals) == 95);
static_assert(offsetof(poschedd_rec, contract_qty) == 101);
static_assert(offsetof(poschedd_rec, calloff_qty_limit) == 109);
static_assert(offsetof(poschedd_rec, discount) == 117);
static_assert(offsetof(poschedd_rec, qty_called_off) == 125);
static_assert(offsetof(poschedd_rec, price) == 141);
static_assert(sizeof(poschedd_xstruct) == poschedd_xstruct_size);
static_assert(offsetof(poschedd_xstruct, calloff_tolerance) == 8);
static_assert(offsetof(poschedd_xstruct, suspended) == 163);
static_assert(offsetof(poschedd_xstruct, complete) == 164);
static_assert(offsetof(poschedd_xstruct, description) == 176);
static_assert(sizeof(poschddm_rec) == poschddm_size);
static_assert(offsetof(poschddm_rec, contract) == 22);
static_assert(sizeof(poconpo_rec) == poconpo_size);
static_assert(offsetof(poconpo_rec, order) == 14);

// Key 1 of a contract line: "%-10.10s000000%4.4s" of contract and line.
void contract_line_key(char* key, const char* contract, const char* line);
