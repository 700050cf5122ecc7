// The tables the MRP run leaves for the stock roll: the planned records of
// mrmrpr.m and the forecast groups (headers, periods and forecast rows).
#pragma once

#include <cstddef>

inline constexpr int mrgrph_file = 718;
inline constexpr int mrgrpd_file = 719;
inline constexpr int mrgrpr_file = 720;
inline constexpr int mrmrpr_file = 722;

#pragma pack(push, 1)
// One planned purchase or works order, requirement of a planned works order
// for a component, or message about an existing order. Key 1 is the first 35
// characters (type, stock key, record number); key 2 leads with the product.
struct mr_planned_record {
  char type;  // "P" purchase, "W" works order, "R" component requirement
  char warehouse[2];
  char product[20];
  char unused_23[5];
  char text_start;       // from here on the record's text as messages show it
  char record_number[6];
  char unused_35;
  char supplier[8];
  char order_number[10];
  char unused_54[4];
  char action;  // "N" new, "D" reduce, "U" increase, "C" cancel, "B"/"F" move
  char unused_59[3];
  int day;
  char alternative_warehouse[3];
  char unused_69;
  double order_quantity;
  char tag_reference[16];
  char unused_94[2];
  char tag_type[2];
  double tag_quantity;
  int tag_count;
  char hold_status[2];
  int order_day;
  double comparison_price;
  char unused_124[14];
  int move_days;
  double change_quantity;
  double stock_quantity;
  double base_price;
  double supplier_price;
  char unused_174[4];
  double further_quantity;
  char message_order[10];
  char message_line[4];
  char unused_200[32];
  char tag_text[35];
  char unused_267[7];
  char requisition_flag[2];
  char schedule_number[11];
};

struct mrgrph_rec {  // a forecast group
  char group_number[10];  // key 1
  char unused_10[34];
  char customer[10];
  char unused_54[182];
  char type;  // "M" MPS, "P" production, "S" sales, "X" spares forecast
  char unused_237[49];
};

struct mrgrpd_rec {  // a period of a forecast group
  char group_number[10];
  char warehouse[2];
  char product[20];  // key 2
  char day[6];       // day number as six digits
  char unused_38[44];
  double quantity;
  char unused_90[72];
  int period_days;
};

struct mrgrpr_rec {  // a forecast row
  char unused_0[4];
  char warehouse[2];
  char product[20];  // key 2
  char day[6];
  char group_number[10];
  char unused_42[48];
  double quantity;
  char flag;  // "R": left out
  char unused_99[87];
};
#pragma pack(pop)
static_assert(sizeof(mr_planned_record) == 287);
static_assert(offsetof(mr_planned_record, record_number) == 29);
static_assert(offsetof(mr_planned_record, supplier) == 36);
static_assert(offsetof(mr_planned_record, action) == 58);
static_assert(offsetof(mr_planned_record, day) == 62);
static_assert(offsetof(mr_planned_record, alternative_warehouse) == 66);
static_assert(offsetof(mr_planned_record, order_quantity) == 70);
static_assert(offsetof(mr_planned_record, tag_reference) == 78);
static_assert(offsetof(mr_planned_record, tag_type) == 96);
static_assert(offsetof(mr_planned_record, tag_count) == 106);
static_assert(offsetof(mr_planned_record, order_day) == 112);
static_assert(offsetof(mr_planned_record, move_days) == 138);
static_assert(offsetof(mr_planned_record, change_quantity) == 142);
static_assert(offsetof(mr_planned_record, stock_quantity) == 150);
static_assert(offsetof(mr_planned_record, further_quantity) == 178);
static_assert(offsetof(mr_planned_record, message_order) == 186);
static_assert(offsetof(mr_planned_record, tag_text) == 232);
static_assert(offsetof(mr_planned_record, requisition_flag) == 274);
static_assert(offsetof(mr_planned_record, schedule_number) == 276);
static_assert(sizeof(mrgrph_rec) == 286);
static_assert(offsetof(mrgrph_rec, customer) == 44);
static_assert(offsetof(mrgrph_rec, type) == 236);
static_assert(sizeof(mrgrpd_rec) == 166);
static_assert(offsetof(mrgrpd_rec, warehouse) == 10);
static_assert(offsetof(mrgrpd_rec, day) == 32);
static_assert(offsetof(mrgrpd_rec, quantity) == 82);
static_assert(offsetof(mrgrpd_rec, period_days) == 162);
static_assert(sizeof(mrgrpr_rec) == 186);
static_assert(offsetof(mrgrpr_rec, warehouse) == 4);
static_assert(offsetof(mrgrpr_rec, day) == 26);
static_assert(offsetof(mrgrpr_rec, group_number) == 32);
static_assert(offsetof(mrgrpr_rec, quantity) == 90);
static_assert(offsetof(mrgrpr_rec, flag) == 98);
