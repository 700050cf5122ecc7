// The purchase-order line row of podet.m (file 47) with its extension record
// (podetx1.m VAT analysis, podetpg.m analysis codes and tolerances, poddrw.m
// drawing number).
#pragma once

#include <cstddef>

inline constexpr int podet_file = 47;
inline constexpr int podetx1_file = 471;
inline constexpr int podetpg_file = 500;
inline constexpr int poddrw_file = 592;
inline constexpr std::size_t podet_size = 640;
inline constexpr std::size_t podet_xstruct_size = 309;

#pragma pack(push, 1)
struct podet_rec {
  char order_no[10];  // key 1: "%-10s%4d" of order number and line number
  char line_no[4];
  char key_end[2];
  char line_type;     // "C" comment; "B..." lines are not priced
  char filler_17;
  char warehouse[4];
  char product[20];
  char product_end[2];
  char description[22];
  char purchase_unit[12];   // 6 used
  char second_description[42];
  char nl_category[4];
  char due_date[10];        // dd/mm/yy
  char flag_text[2];
  char blank_136[10];
  char stock_flag[2];
  char blank_texts[3][21];
  char filler_211[2];
  double discount_pct;
  double qty_ordered;       // in the purchase unit
  double quantity_229;      // kept by the purchase-order programs
  double quantity_237;
  double weight;
  double base_price;        // per stock unit, base currency
  double amount_261;
  double amount_269;
  double currency_price;    // per stock unit, order currency
  double amount_285;
  double amount_293;
  double amount_301;
  double amount_309;
  double amount_317;
  char raised_by_mrp[2];    // "Y" or "N"
  double qty_copy;
  char blank_335[22];
  char unit_qty_decimals;   // one digit
  char filler_358;
  char qty_decimals;        // stock-quantity decimals, one digit
  char filler_360;
  char blank_361[2];
  char conv_operator[2];
  double conv_factor;       // purchase unit to stock unit
  double factor_373;
  double stock_qty;
  double stock_qty_outstanding;
  double qty_received;
  double qty_invoiced;
  double base_unit_price;   // per purchase unit, base currency
  double unit_price;        // per purchase unit, order currency
  char blank_429[2];
  char tran_codes[3][11];   // transaction codes A, B and C
  char grn_required[2];
  char invoice_by_qty[2];
  char flag_468[2];
  double amount_470;
  double amount;            // invoiced value
  double amount_486;
  char vat_code[4];
  char code_498[2];
  char price_search_text[2];
  char price_band[10];
  char price_unit[7];
  char price_operator[2];
  double price_factor;
  double price_discount;
  double list_price;
  double search_price_545;
  double search_price_553;
  double search_price_561;
  double price_discount2;
  double amount_577;
  double amount_585;
  char filler_593[10];
  char reference[6];
  char filler_609[31];
};

struct podet_xstruct {
  char vat_account[17];     // podetx1.m
  char debit_account[17];
  char credit_account[17];
  double vat_percent;
  double non_rec_percent;
  double vat_value;
  double non_recov_value;
  char analysis[6][11];     // podetpg.m: a to f
  char tolerances[4][31];   // delivery quantity, invoice price, quantity and value
  char drawing_number[22];  // poddrw.m
  char revision_number[12];
  char filler_307[2];
};
#pragma pack(pop)
static_assert(sizeof(podet_rec) == podet_size);

// A comment line of a purchase order over the same 640 bytes.
#pragma pack(push, 1)
struct podet_comment_rec {
  char order_no[10];
  char line_no[4];
  char key_end[2];
  char line_type;  // "C"
  char filler_17;
  char comment_code[4];
  char blank_texts[2][22];
  char text[41];
  char filler_107[533];
};
#pragma pack(pop)
static_assert(sizeof(podet_comment_rec) == podet_size);
static_assert(offsetof(podet_comment_rec, text) == 66);
static_assert(offsetof(podet_rec, line_type) == 16);
static_assert(offsetof(podet_rec, warehouse) == 18);
static_assert(offsetof(podet_rec, product) == 22);
static_assert(offsetof(podet_rec, description) == 44);
static_assert(offsetof(podet_rec, purchase_unit) == 66);
static_assert(offsetof(podet_rec, second_description) == 78);
static_assert(offsetof(podet_rec, nl_category) == 120);
static_assert(offsetof(podet_rec, due_date) == 124);
static_assert(offsetof(podet_rec, flag_text) == 134);
static_assert(offsetof(podet_rec, stock_flag) == 146);
static_assert(offsetof(podet_rec, blank_texts) == 148);
static_assert(offsetof(podet_rec, discount_pct) == 213);
static_assert(offsetof(podet_rec, qty_ordered) == 221);
static_assert(offsetof(podet_rec, quantity_229) == 229);
static_assert(offsetof(podet_rec, weight) == 245);
static_assert(offsetof(podet_rec, base_price) == 253);
static_assert(offsetof(podet_rec, currency_price) == 277);
static_assert(offsetof(podet_rec, raised_by_mrp) == 325);
static_assert(offsetof(podet_rec, qty_copy) == 327);
static_assert(offsetof(podet_rec, unit_qty_decimals) == 357);
static_assert(offsetof(podet_rec, qty_decimals) == 359);
static_assert(offsetof(podet_rec, conv_operator) == 363);
static_assert(offsetof(podet_rec, conv_factor) == 365);
static_assert(offsetof(podet_rec, stock_qty) == 381);
static_assert(offsetof(podet_rec, qty_received) == 397);
static_assert(offsetof(podet_rec, qty_invoiced) == 405);
static_assert(offsetof(podet_rec, base_unit_price) == 413);
static_assert(offsetof(podet_rec, unit_price) == 421);
static_assert(offsetof(podet_rec, tran_codes) == 431);
static_assert(offsetof(podet_rec, grn_required) == 464);
static_assert(offsetof(podet_rec, amount) == 478);
static_assert(offsetof(podet_rec, vat_code) == 494);
static_assert(offsetof(podet_rec, price_band) == 502);
static_assert(offsetof(podet_rec, price_unit) == 512);
static_assert(offsetof(podet_rec, price_factor) == 521);
static_assert(offsetof(podet_rec, list_price) == 537);
static_assert(offsetof(podet_rec, price_discount2) == 569);
static_assert(offsetof(podet_rec, reference) == 603);
static_assert(sizeof(podet_xstruct) == podet_xstruct_size);
static_assert(offsetof(podet_xstruct, vat_percent) == 51);
static_assert(offsetof(podet_xstruct, non_recov_value) == 75);
static_assert(offsetof(podet_xstruct, analysis) == 83);
static_assert(offsetof(podet_xstruct, tolerances) == 149);
static_assert(offsetof(podet_xstruct, drawing_number) == 273);
static_assert(offsetof(podet_xstruct, revision_number) == 295);

// Whether the purchase line is completed: its completion field (analysis
// code f, from 138 up to the stock flag) is not blank.
inline bool po_line_completion_set(const podet_rec& line) {
  constexpr std::size_t from = 138 - offsetof(podet_rec, blank_136);
  for (std::size_t i = from; i < sizeof line.blank_136 && line.blank_136[i] != '\0'; ++i)
    if (line.blank_136[i] != ' ') return true;
  return false;
}
