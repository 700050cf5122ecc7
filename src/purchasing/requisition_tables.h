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
  char unused_19[69];
  char supplier[8];
  char unused_96[10];
  char text[20];
  char unused_126;
  char currency[4];             // blank: the local currency
  char supplier_name[32];
  char unused_163[391];
  double exchange_rate;
  char unused_562[19];
  char price_list_currency[4];  // the purchase price list its lines are searched in
  char own_price_list[4];
  char unused_589[6];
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
  char unused_114[45];
  char rate_decimals;           // one digit
  char unused_160[3];
  char conv_operator[2];
  double discount;
  double quantity;              // in stock units
  char unused_181[8];
  double list_base_price;       // per stock unit, base currency, as priced
  double gross_amount;          // the line's value including its VAT
  double list_currency_price;   // per stock unit, the requisition's currency, as priced
  char unused_213[8];
  double conv_factor;           // purchase unit to stock unit
  double list_base_unit_price;  // per purchase unit, base currency, as priced
  char unused_237[8];
  double list_unit_price;       // per purchase unit, the requisition's currency, as priced
  char unused_253[4];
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
