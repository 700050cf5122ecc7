// The works-order header row of bmwoh.m as far as the order programs read it,
// with the extension record that names the sales-order line it serves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int bmwoh_file = 837;
inline constexpr int bmwohso_file = 1038;  // extension: the sales-order line served
// The look-up keys of the headers beside the number (1) and the warehouse
// and product (2).
inline constexpr int bmwoh_alpha_key = 3;
inline constexpr int bmwoh_customer_key = 4;
inline constexpr int bmwoh_product_part_key = 5;  // the product alone, every warehouse together

#pragma pack(push, 1)
struct bmwoh_rec {
  char order_number[12];     // key 1
  char warehouse[2];         // key 2 is warehouse and product
  char product[22];
  char alpha_code[12];       // the works order's reference
  char customer[12];         // 8 characters
  char description[180];
  char date_required[10];    // dd/mm/yy
  char status[2];
  char trial_kit[2];         // "N": no trial kit
  char unused_254[322];
  double quantity_required;
  char unused_584[8];
  double reject_percentage;
  double quantity_rejected;
  char unused_608[104];
  double quantity_finished;
  char unused_720[100];
};
struct bmwoh_xstruct {
  // bmwohpr.m: the works order's project and its expense codes.
  char project[22];
  char header_flag[2];  // "A": the lines follow the header's codes
  char material_code[22];
  char overhead_code[22];
  char labour_code[22];
  char outwork_code[22];
  char sales_order_line[16];  // bmwohso.m: the line key of the sales line
};
#pragma pack(pop)
static_assert(sizeof(bmwoh_rec) == 820);
static_assert(offsetof(bmwoh_rec, warehouse) == 12);
static_assert(offsetof(bmwoh_rec, product) == 14);
static_assert(offsetof(bmwoh_rec, alpha_code) == 36);
static_assert(offsetof(bmwoh_rec, customer) == 48);
static_assert(offsetof(bmwoh_rec, description) == 60);
static_assert(offsetof(bmwoh_rec, date_required) == 240);
static_assert(offsetof(bmwoh_rec, status) == 250);
static_assert(offsetof(bmwoh_rec, quantity_required) == 576);
static_assert(offsetof(bmwoh_rec, reject_percentage) == 592);
static_assert(offsetof(bmwoh_rec, quantity_rejected) == 600);
static_assert(offsetof(bmwoh_rec, quantity_finished) == 712);
static_assert(sizeof(bmwoh_xstruct) == 128);
static_assert(offsetof(bmwoh_xstruct, sales_order_line) == 112);

extern const dictionary::TableDefinition bmwoh_definition;
