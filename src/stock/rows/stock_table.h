// The stock item row of stock.m: one product in one warehouse, with its
// units, quantities, costs and period figures.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int stock_file = 8;
inline constexpr const char* stock_table = "stock.m";
inline constexpr const char* stock_directory_key = "STFILESDD";
inline constexpr std::size_t stock_size = 1734;

#pragma pack(push, 1)
struct stock_rec {
  char warehouse[2];              // key 1 "%-2.2s%-20.20s" with the product
  char product[21];               // key 2
  char unused_23[1];
  char alpha_code[11];            // key 3
  char unused_35[1];
  char description[21];
  char unused_57[1];
  char superseding_key[24];       // warehouse and product of the superseding item
  char supersession_date[10];
  char alternative_keys[10][24];  // warehouse and product of each alternative
  char unit[7];                   // stock unit
  char unused_339[5];
  char stock_bin[11];
  char unused_355[1];
  char last_movement_date[9];
  char unused_365[11];
  char delivery_date[9];
  char unused_385[1];
  char long_description[46];
  char analysis_d[10];
  char analysis_e[8];
  char serial_flag[2];            // "S" serial-numbered, "P" numbers entered on lines
  char analysis_a[12];
  char analysis_b[12];
  char analysis_c[12];
  char unused_488[8];
  char qty_decimals[2];           // one digit; blank: "STQTYDEC"
  char unused_498[6];
  char purchase_unit[12];
  char selling_unit[12];
  char bulk_issue[1];             // "y" issued in bulk, not kitted
  char unused_529[54];
  char authoriser[9];             // buyer who authorises its purchase orders
  char supplier_code[10];
  char batch_flag[2];             // "N" no batch traceability, "B" or "F"
  char supplier_code2[12];
  char unused_616[2];
  double qty_in_stock;
  double allocated_qty;
  double back_order_qty;
  double forward_order_qty;
  double on_order_qty;
  double selling_price;           // list price
  double weight;                  // net kilograms per unit
  double average_cost;            // standard cost
  double current_cost;
  double expected_cost;
  double low_weight;              // the second unit weight ("L" of "STWEIGHT")
  char unused_706[8];
  double reorder_level;
  char unused_722[8];
  double movement_qty_a[10];
  double movement_qty_b[10];
  char unused_890[24];
  double period_slot_qty[13];
  double period_slot_value[13];
  double average_labour;
  double average_overhead;
  double average_material;
  double average_subcontract;
  char unused_1154[8];
  double purchase_factor;
  double selling_factor;
  char unused_1178[40];
  double shelf_life;              // not 0: expiry matters
  double dimensions[3];           // length, width and height of one unit
  double current_material;
  double current_labour;
  double current_overhead;
  double current_subcontract;
  double inspection_qty;          // awaiting inspection
  double period_demand[28];       // the demand of period n lies at 1282 + 8n
  double y_percentage;
  char unused_1522[8];
  std::int32_t inspection_frequency;
  std::int32_t receipts_since_inspection;
  char unused_1538[48];
  double wholesale_value;
  double worder_allocations;      // special allocations to works orders
  char unused_1602[48];
  char nl_ref_code[4];
  char tax_class[2];
  char product_tax_class[11];
  char buyer[9];                  // buyer of its purchases (MRP's automatic authorisation)
  char unused_1676[12];
  char despatch_unit[7];          // packs despatched; blank: the stock unit
  char unused_1695[5];
  char unit_kind[2];              // "D", "P" or "B" for despatch conversion
  char stock_type[2];             // "B" bundle product, "b" bundle component
  char unused_1704[11];
  char shipping_category[19];
};
#pragma pack(pop)

static_assert(sizeof(stock_rec) == stock_size);
static_assert(offsetof(stock_rec, product) == 2);
static_assert(offsetof(stock_rec, alpha_code) == 24);
static_assert(offsetof(stock_rec, description) == 36);
static_assert(offsetof(stock_rec, superseding_key) == 58);
static_assert(offsetof(stock_rec, alternative_keys) == 92);
static_assert(offsetof(stock_rec, unit) == 332);
static_assert(offsetof(stock_rec, stock_bin) == 344);
static_assert(offsetof(stock_rec, long_description) == 386);
static_assert(offsetof(stock_rec, serial_flag) == 450);
static_assert(offsetof(stock_rec, analysis_c) == 476);
static_assert(offsetof(stock_rec, qty_decimals) == 496);
static_assert(offsetof(stock_rec, purchase_unit) == 504);
static_assert(offsetof(stock_rec, selling_unit) == 516);
static_assert(offsetof(stock_rec, batch_flag) == 602);
static_assert(offsetof(stock_rec, authoriser) == 583);
static_assert(offsetof(stock_rec, buyer) == 1667);
static_assert(offsetof(stock_rec, qty_in_stock) == 618);
static_assert(offsetof(stock_rec, selling_price) == 658);
static_assert(offsetof(stock_rec, average_cost) == 674);
static_assert(offsetof(stock_rec, low_weight) == 698);
static_assert(offsetof(stock_rec, reorder_level) == 714);
static_assert(offsetof(stock_rec, movement_qty_b) == 810);
static_assert(offsetof(stock_rec, period_slot_qty) == 914);
static_assert(offsetof(stock_rec, average_labour) == 1122);
static_assert(offsetof(stock_rec, purchase_factor) == 1162);
static_assert(offsetof(stock_rec, selling_factor) == 1170);
static_assert(offsetof(stock_rec, shelf_life) == 1218);
static_assert(offsetof(stock_rec, dimensions) == 1226);
static_assert(offsetof(stock_rec, current_material) == 1250);
static_assert(offsetof(stock_rec, inspection_qty) == 1282);
static_assert(offsetof(stock_rec, y_percentage) == 1514);
static_assert(offsetof(stock_rec, inspection_frequency) == 1530);
static_assert(offsetof(stock_rec, wholesale_value) == 1586);
static_assert(offsetof(stock_rec, worder_allocations) == 1594);
static_assert(offsetof(stock_rec, nl_ref_code) == 1650);
static_assert(offsetof(stock_rec, product_tax_class) == 1656);
static_assert(offsetof(stock_rec, despatch_unit) == 1688);
static_assert(offsetof(stock_rec, unit_kind) == 1700);
static_assert(offsetof(stock_rec, stock_type) == 1702);
static_assert(offsetof(stock_rec, shipping_category) == 1715);
