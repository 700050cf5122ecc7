// The row of the picking-list table oppick.m: its packed layout and status
// values.
#pragma once

#include <cstddef>

inline constexpr int pick_row_size = 256;
inline constexpr int pick_key_length = 42;      // list, warehouse, bin, product, sequence
inline constexpr int pick_max_sequences = 62000;  // no row is written at or above this

#pragma pack(push, 1)
struct oppick_rec {
  char list_no[6];          // six digits
  char key_warehouse[2];    // blank unless warehouses are separated (service rows: the line's)
  char bin_location[10];    // blank on back-order rows
  char product[20];
  char seqno[4];            // see pick_sequence_text
  char key_end;             // NUL
  char filler;
  char line_ref[16];        // order line key "%-10.10s%4d"; key 2
  char queue_seq[8];        // batch's queue sequence; " " back-order row; "" otherwise
  double list_qty;
  double service_mark;      // -1.0 on service rows
  double back_order_qty;
  char qty_dp[2];
  double created_run;
  char stock_wh[22];
  char description[42];
  char pick_unit[12];
  char pick_status[2];      // see pick_status below
  double change_qty;
  char reserved[40];
  double conv_factor;
  double trans_qty;         // the row's quantity in the order line's unit
  char trans_unit[7];
  char conv_operator[2];
  char trans_dp[2];
  char bundle_mark;         // 'H' bundle line, 'D' bundle component, NUL otherwise
};
#pragma pack(pop)
static_assert(sizeof(oppick_rec) == pick_row_size);
static_assert(offsetof(oppick_rec, key_warehouse) == 6);
static_assert(offsetof(oppick_rec, bin_location) == 8);
static_assert(offsetof(oppick_rec, product) == 18);
static_assert(offsetof(oppick_rec, seqno) == 38);
static_assert(offsetof(oppick_rec, key_end) == 42);
static_assert(offsetof(oppick_rec, filler) == 43);
static_assert(offsetof(oppick_rec, line_ref) == 44);
static_assert(offsetof(oppick_rec, queue_seq) == 60);
static_assert(offsetof(oppick_rec, list_qty) == 68);
static_assert(offsetof(oppick_rec, service_mark) == 76);
static_assert(offsetof(oppick_rec, back_order_qty) == 84);
static_assert(offsetof(oppick_rec, qty_dp) == 92);
static_assert(offsetof(oppick_rec, created_run) == 94);
static_assert(offsetof(oppick_rec, stock_wh) == 102);
static_assert(offsetof(oppick_rec, description) == 124);
static_assert(offsetof(oppick_rec, pick_unit) == 166);
static_assert(offsetof(oppick_rec, pick_status) == 178);
static_assert(offsetof(oppick_rec, change_qty) == 180);
static_assert(offsetof(oppick_rec, reserved) == 188);
static_assert(offsetof(oppick_rec, conv_factor) == 228);
static_assert(offsetof(oppick_rec, trans_qty) == 236);
static_assert(offsetof(oppick_rec, trans_unit) == 244);
static_assert(offsetof(oppick_rec, conv_operator) == 251);
static_assert(offsetof(oppick_rec, trans_dp) == 253);
static_assert(offsetof(oppick_rec, bundle_mark) == 255);

// Values of pick_status.
namespace pick_status {
constexpr char on_new_list = 'O';
constexpr char added_by_update = 'N';
constexpr char back_order_with_pick = 'P';
constexpr char back_order_only = 'B';
constexpr char changed = 'C';
constexpr char finished = 'X';
}  // namespace pick_status
