// The works-order cost tables: one cost header per works order (bmwocst.m)
// recording the bill and route it was built from and its costs, and its cost
// lines (bmwocstln.m), one per bill line and letter. Cost groups are four
// doubles: first amount, labour, overhead, subcontract.
#pragma once

#include <cstddef>

#include "platform/core/values/unaligned.h"

inline constexpr int bmwocst_file = 446;
inline constexpr int bmwocstln_file = 1011;
inline constexpr int kCostGroup = 4;

// The material part of a group whose first amount is a total: what the
// labour, overhead and subcontract leave of it. The group may be a row's
// field: it is read as bytes.
inline double cost_material_part(const double* group) {
  return load_unaligned(group) - (load_unaligned(group + 1) + load_unaligned(group + 2) + load_unaligned(group + 3));
}

#pragma pack(push, 1)
struct bmwocst_rec {
  char order_number[11];  // key "%-10.10s"
  char warehouse[3];      // of the made product
  char product[21];
  int completion_day;     // set when the works order is complete
  char bom_kind;          // "N" own, "S" superseding, "A" alternative, "M" another product's, "L"
  double quantity_finished;
  double product_standard[kCostGroup];  // from the made product's stock row, times the costed quantity
  double own_bom[kCostGroup];
  double lines_issued[kCostGroup];
  char bom_ref1_product[21];
  char bom_ref1_warehouse[3];
  char bom_ref2_product[21];  // bill kinds "A" and "M" only
  char bom_ref2_warehouse[3];
  char route_ref1_product[21];
  char route_ref1_warehouse[3];
  char route_ref2_product[21];  // route kinds "A" and "M" only
  char route_ref2_warehouse[3];
  char route_kind;
  double own_route[kCostGroup];
  double used_bom[kCostGroup];
  double used_route[kCostGroup];
  int setup_minutes, run_minutes, first_time;
  double lines_required[kCostGroup];
  double operations_standard[kCostGroup];
  double operations_actual[kCostGroup];
  int actual_times[3];
  char unused_457[48];
};

struct bmwocstln_rec {
  char key[16];  // "%-10.10s%3.3d0%1.1c": works order, line number, "0", letter
  char component[23];  // warehouse and product or service
  char kind[2];        // "P" product, "S" service, "C" comment
  char unit[11];
  char decimals[2];    // one digit
  double quantity_issued;  // "W" lines
  double scrap_percentage;
  double scrap_quantity;
  double quantity_required;
  double quantity_per;
  double unit_cost[kCostGroup];  // material, labour, overhead, subcontract
  double m_costs[kCostGroup];
  double s_costs[kCostGroup];
  double a_costs[kCostGroup];
  double w_required_costs[kCostGroup];
  double w_issued_costs[kCostGroup];
  char unused_286[32];
};
#pragma pack(pop)
static_assert(sizeof(bmwocst_rec) == 505 && sizeof(bmwocstln_rec) == 318);
static_assert(offsetof(bmwocst_rec, bom_kind) == 39 && offsetof(bmwocst_rec, bom_ref1_product) == 144);
static_assert(offsetof(bmwocst_rec, route_kind) == 240 && offsetof(bmwocst_rec, setup_minutes) == 337);
static_assert(offsetof(bmwocst_rec, lines_required) == 349 && offsetof(bmwocst_rec, actual_times) == 445);
static_assert(offsetof(bmwocstln_rec, quantity_issued) == 54 && offsetof(bmwocstln_rec, unit_cost) == 94);
static_assert(offsetof(bmwocstln_rec, w_issued_costs) == 254);
