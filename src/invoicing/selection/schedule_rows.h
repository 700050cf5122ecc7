// The delivery-schedule tables of the scheduled-orders module that invoicing
// updates: schedule headers (sohead.m), their details (sodet.m, row in
// src/common/lines/schedule_line_values.h) and the link rows between a
// schedule detail and the orders called off against it (sosdet.m).
#pragma once

#include <cstddef>

inline constexpr int sohead_file = 73;
inline constexpr int sosdet_file = 75;
inline constexpr int sohead_key_length = 15;
inline constexpr int sodet_key_length = 18;
inline constexpr int sosdet_order_key_length = 11;

#pragma pack(push, 1)
struct sohead_rec {
  char key[16];                 // key 1: the schedule, 15 characters
  char unused_16[90];
  char last_despatch_date[10];  // latest despatch invoiced against the schedule
  char unused_116[556];
};

struct sosdet_rec {
  char detail_key[18];          // schedule detail; its first 15 characters the schedule
  char link_ref[30];            // with the detail key, key 1
  char delivery_point[10];
  char status[2];               // "O" open, "I" invoiced
  char unused_60[14];
  char invoice_date[10];
  char unused_84[2];
  char order_no[12];            // key 2 (11 characters); the invoice number once invoiced
  char unused_98[22];
  double requested_qty;
  char unused_128[8];
  double invoiced_tu_total;     // invoiced quantity in the transaction unit
};
#pragma pack(pop)

static_assert(sizeof(sohead_rec) == 672);
static_assert(offsetof(sohead_rec, last_despatch_date) == 106);
static_assert(sizeof(sosdet_rec) == 144);
static_assert(offsetof(sosdet_rec, delivery_point) == 48);
static_assert(offsetof(sosdet_rec, status) == 58);
static_assert(offsetof(sosdet_rec, invoice_date) == 74);
static_assert(offsetof(sosdet_rec, order_no) == 86);
static_assert(offsetof(sosdet_rec, requested_qty) == 120);
static_assert(offsetof(sosdet_rec, invoiced_tu_total) == 136);
