// Purchase requisitions (poreq.m headers, poreqd.m lines): the fields the
// requisitioned quantity of a product and the pricing of a line read.
#pragma once

#include <cstddef>

inline constexpr int poreq_file = 70;
inline constexpr int poreqd_file = 256;

#pragma pack(push, 1)
struct poreq_rec {
  char status[1];               // "0" to "4" while the requisition stands
  char buyer[8];
  char requisition_number[10];  // key 1
  char unused_19[12];
  char approval[8];             // the caller's text, then the approving buyer
  char unused_39[23];
  char company[8];
  char unused_70[18];
  char supplier[8];
  char unused_96;
  char supplier_alpha[8];
  char unused_105;
  char text[20];
  char unused_126;
  char currency[4];             // blank: the local currency
  char supplier_name[32];       // the first of six address lines
  char unused_163;
  char address[5][33];
  char analysis[3][11];         // one holds the buyer's department
  char first_delivery[9];       // date text of the earliest delivery day
  char authorised_by[8];
  char unused_379[143];
  int earliest_delivery_day;
  int caller_number;
  int requisition_day;
  char unused_534[20];
  double exchange_rate;
  double total_value;
  char unused_570[11];
  char price_list_currency[4];  // the purchase price list its lines are searched in
  char own_price_list[4];
  char unused_589[2];
  char flag_591[2];
  char flag_593[2];
};
struct poreqd_rec {
  char requisition_number[10];  // key 1 with the line number
  char line_number[5];
  char line_kind[2];
  char warehouse[3];
  char product[21];             // key 2
  char description[21];
  char unit[11];                // 6 used
  char second_text[41];
  char class_code[7];           // 3 used
  char analysis[3][11];
  char flag_154[2];
  char flag_156[2];
  char unused_158;
  char rate_decimals;           // one digit
  char unused_160[3];
  char conv_operator[2];
  double discount;
  double quantity;              // in stock units
  double weight;
  double list_base_price;       // per stock unit, base currency, as priced
  double gross_amount;          // the line's value including its VAT
  double list_currency_price;   // per stock unit, the requisition's currency, as priced
  double currency_value;
  double conv_factor;           // purchase unit to stock unit
  double list_base_unit_price;  // per purchase unit, base currency, as priced
  double purchase_quantity;     // in purchase units
  double list_unit_price;       // per purchase unit, the requisition's currency, as priced
  int delivery_day;
  char vat_code[4];
  char unused_261[2];
  double base_price;            // per stock unit, base currency
  double currency_price;        // per stock unit, the requisition's currency
  double base_unit_price;       // per purchase unit, base currency
  double unit_price;            // per purchase unit, the requisition's currency
  char price_status[2];         // " ", "S", "%", "0", "V"
  char vat_inclusive[2];
  char unused_299[17];
};
#pragma pack(pop)
static_assert(sizeof(poreq_rec) == 595);
static_assert(offsetof(poreq_rec, requisition_number) == 9);
static_assert(offsetof(poreq_rec, supplier) == 88);
static_assert(offsetof(poreq_rec, text) == 106);
static_assert(offsetof(poreq_rec, supplier_name) == 131);
static_assert(offsetof(poreq_rec, currency) == 127);
static_assert(offsetof(poreq_rec, exchange_rate) == 554);
static_assert(offsetof(poreq_rec, approval) == 31);
static_assert(offsetof(poreq_rec, company) == 62);
static_assert(offsetof(poreq_rec, supplier_alpha) == 97);
static_assert(offsetof(poreq_rec, address) == 164);
static_assert(offsetof(poreq_rec, analysis) == 329);
static_assert(offsetof(poreq_rec, first_delivery) == 362);
static_assert(offsetof(poreq_rec, authorised_by) == 371);
static_assert(offsetof(poreq_rec, earliest_delivery_day) == 522);
static_assert(offsetof(poreq_rec, requisition_day) == 530);
static_assert(offsetof(poreq_rec, total_value) == 562);
static_assert(offsetof(poreq_rec, flag_591) == 591);
static_assert(offsetof(poreq_rec, flag_593) == 593);
static_assert(offsetof(poreq_rec, price_list_currency) == 581);
static_assert(sizeof(poreqd_rec) == 316);
static_assert(offsetof(poreqd_rec, warehouse) == 17);
static_assert(offsetof(poreqd_rec, unit) == 62);
static_assert(offsetof(poreqd_rec, second_text) == 73);
static_assert(offsetof(poreqd_rec, rate_decimals) == 159);
static_assert(offsetof(poreqd_rec, conv_operator) == 163);
static_assert(offsetof(poreqd_rec, discount) == 165);
static_assert(offsetof(poreqd_rec, list_base_price) == 189);
static_assert(offsetof(poreqd_rec, list_currency_price) == 205);
static_assert(offsetof(poreqd_rec, conv_factor) == 221);
static_assert(offsetof(poreqd_rec, list_base_unit_price) == 229);
static_assert(offsetof(poreqd_rec, list_unit_price) == 245);
static_assert(offsetof(poreqd_rec, vat_code) == 257);
static_assert(offsetof(poreqd_rec, base_price) == 263);
static_assert(offsetof(poreqd_rec, unit_price) == 287);
static_assert(offsetof(poreqd_rec, price_status) == 295);
static_assert(offsetof(poreqd_rec, product) == 20);
static_assert(offsetof(poreqd_rec, quantity) == 173);
static_assert(offsetof(poreqd_rec, class_code) == 114);
static_assert(offsetof(poreqd_rec, analysis) == 121);
static_assert(offsetof(poreqd_rec, flag_154) == 154);
static_assert(offsetof(poreqd_rec, flag_156) == 156);
static_assert(offsetof(poreqd_rec, weight) == 181);
static_assert(offsetof(poreqd_rec, currency_value) == 213);
static_assert(offsetof(poreqd_rec, purchase_quantity) == 237);
static_assert(offsetof(poreqd_rec, delivery_day) == 253);
