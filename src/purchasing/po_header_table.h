// The purchase-order header row of pohead.m (file 48) and its extension
// record: the fields purchasing, the stock variance rows and the back-to-back
// orders of sales orders read and write.
#pragma once

#include <cstddef>

inline constexpr int pohead_file = 48;

#pragma pack(push, 1)
struct pohead_rec {
  char order_no[10];  // key 1
  char filler_10[2];
  char alpha[10];     // the supplier's alpha code
  char supplier[8];
  char filler_30[2];
  char address[5][34];  // supplier name and four address lines
  char order_date[9];
  char filler_211[1];
  char price_date[10];  // dd/mm/yy: the due date; the day its lines are priced at
  char filler_222[10];
  char text[20];
  char filler_252[2];
  char currency[3];
  char filler_257[1];
  char status[2];
  char held[2];
  double exchange_rate;
  char mrp_reference[12];
  char include_in_mrp[2];  // "Y" or "N"
  char filler_284[16];
  char nominal_text[17];  // fills the first segment of its lines' codes
  char company[9];        // its first three characters name the company
  char filler_326[4];
  char requisition[10];  // blank: not raised from a requisition
  char filler_340[32];
  char tran_codes[3][11];  // transaction codes A, B and C
  char filler_405[22];
  char last_received_date[9];  // dd/mm/yy of the last goods received
  char filler_436[9];
  char tax_class[11];
  char price_list_currency[4];  // the purchase price list its lines are searched in
  char own_price_list[6];
  char authoriser[9];
  char delivery[6][34];  // delivery name and five lines
  char flag_679[2];
};

// The header's extension record (144 bytes) over its extension tables.
struct pohead_xstruct {
  char fax[31];               // poheadx1.m
  char contract_no[11];       // pohdct.m
  char delivery_terms[11];
  char rate_source[1];
  char sales_order_type[22];  // pohdrt.m: type and purchase-order number
  char type_description[42];
  double exrate1;             // poheadeu.m
  double exrate2;
  char exop1[2];
  char exop2[2];
  char commitment_year[3];    // poheadc.m
  char commitment_period[3];
};
#pragma pack(pop)
static_assert(offsetof(pohead_rec, nominal_text) == 300);
static_assert(offsetof(pohead_rec, tax_class) == 445);
static_assert(offsetof(pohead_rec, price_list_currency) == 456);
static_assert(offsetof(pohead_rec, own_price_list) == 460);
static_assert(offsetof(pohead_rec, price_date) == 212);
static_assert(sizeof(pohead_rec) == 681);
static_assert(offsetof(pohead_rec, supplier) == 22);
static_assert(offsetof(pohead_rec, order_date) == 202);
static_assert(offsetof(pohead_rec, text) == 232);
static_assert(offsetof(pohead_rec, currency) == 254);
static_assert(offsetof(pohead_rec, exchange_rate) == 262);
static_assert(offsetof(pohead_rec, company) == 317);
static_assert(offsetof(pohead_rec, alpha) == 12);
static_assert(offsetof(pohead_rec, address) == 32);
static_assert(offsetof(pohead_rec, status) == 258);
static_assert(offsetof(pohead_rec, mrp_reference) == 270);
static_assert(offsetof(pohead_rec, include_in_mrp) == 282);
static_assert(offsetof(pohead_rec, authoriser) == 466);
static_assert(offsetof(pohead_rec, last_received_date) == 427);
static_assert(offsetof(pohead_rec, delivery) == 475);
static_assert(sizeof(pohead_xstruct) == 144);
static_assert(offsetof(pohead_xstruct, sales_order_type) == 54);
static_assert(offsetof(pohead_xstruct, exrate1) == 118);
static_assert(offsetof(pohead_rec, requisition) == 330);
static_assert(offsetof(pohead_rec, tran_codes) == 372);
