// The stock row of stock.m (warehouse and product): the cost fields and
// quantity decimals that pricing and costing read.
#pragma once

#include <cstddef>

inline constexpr int stock_file = 8;
inline constexpr std::size_t stock_size = 1734;

#pragma pack(push, 1)
struct stock_rec {
  char stock_key[23];          // warehouse (2) and product (20), key 1
  char unused_23[473];
  char qty_decimals[2];        // one digit; blank none
  char unused_498[176];
  double standard_cost;
  double current_cost;
  double cost_type_e;          // cost used by cost type "E"
  char unused_698[424];
  double std_labour;
  double std_overhead;
  double std_material;
  double std_subcontract;
  char unused_1154[96];
  double cur_material;
  double cur_labour;
  double cur_overhead;
  double cur_subcontract;
  char unused_1282[128];
  double purchase_lead_time;
  char unused_1418[316];
};
#pragma pack(pop)

static_assert(sizeof(stock_rec) == stock_size);
static_assert(offsetof(stock_rec, qty_decimals) == 496);
static_assert(offsetof(stock_rec, standard_cost) == 674);
static_assert(offsetof(stock_rec, current_cost) == 682);
static_assert(offsetof(stock_rec, cost_type_e) == 690);
static_assert(offsetof(stock_rec, std_labour) == 1122);
static_assert(offsetof(stock_rec, std_overhead) == 1130);
static_assert(offsetof(stock_rec, std_material) == 1138);
static_assert(offsetof(stock_rec, std_subcontract) == 1146);
static_assert(offsetof(stock_rec, cur_material) == 1250);
static_assert(offsetof(stock_rec, cur_labour) == 1258);
static_assert(offsetof(stock_rec, cur_overhead) == 1266);
static_assert(offsetof(stock_rec, cur_subcontract) == 1274);
static_assert(offsetof(stock_rec, purchase_lead_time) == 1410);
