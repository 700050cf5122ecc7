// The state of one print of a picking list: its spool file, the sorted work
// table, the group and list totals, and the buffers bound to the print fields.
#pragma once

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/despatch/picking/pick_row.h"
#include "src/orderlines/sections/order_sections.h"

inline constexpr int pick_sort_row_size = 68;
inline constexpr int pick_sort_prefix_length = 24;

struct pick_print_state {
  FILE* spool_handle = nullptr;
  int spool_no = 0;
  char paper_code[7] = "";     // zone of the current spool file (zone printing)
  std::string sort_table_name;  // the sorted work table while it exists
  int sort_handle = -1;         // -1: rows read straight from oppick.m
  int read_failure = 0;         // the status of a row read that failed, 0 none
  char sort_row[pick_sort_row_size] = {};
  int field_count = 0;
  int fixed_field_count = 0;
  int long_desc_on = 0;
  int group_lines = 0;          // rows of the product group since its total
  int rows_spooled = 0;
  int page_break = 0;           // -1: a new page before the row's line

  double comp_pick_total = 0.0;
  double comp_desp_total = 0.0;
  double comp_weight_total = 0.0;
  double comp_volume_total = 0.0;
  double line_weight = 0.0;
  double line_volume = 0.0;
  double list_weight_total = 0.0;
  double list_volume_total = 0.0;
  int comp_is_service = 0;
  int desp_decimals = 0;
  long required_day = 0;
  long expiry_day = 0;
  char last_bundle_mark = '\0';
  char last_order[11] = "";
  char this_order[11] = "";
  oppick_rec order_pick_row{};  // first row of the current order
  ophead_rec print_header{};    // header of the row's order, for the customer fields

  // One row's figures and the grouped line.
  int bo_pick_on = 0;
  char section_link[21] = "";
  char last_section_link[21] = "";
  opsect_rec section_row{};
  char group_line_no[5] = "";
  char group_status = '\0';
  double group_qty = 0.0;
  double group_trans = 0.0;
  double conv_qty = 0.0;
  int conv_decimals = 0;

  // Buffers of the print fields.
  char list_no[7] = "";
  char bin_location[11] = "";
  char seqno[5] = "";
  char sales_order[11] = "";
  char so_detail[5] = "";
  char warehouse[3] = "";
  char component[21] = "";
  char description[42] = "";
  char section[11] = "";
  char sect_desc[4][62] = {};
  char sect_status[2] = "";
  char sect_prom[11] = "";
  char sect_due[11] = "";
  char sect_ship[11] = "";
  char units[7] = "";
  char status[80] = "";
  char cust_code[9] = "";
  char cust_name[34] = "";
  char del_method[11] = "";
  char trans_unit[7] = "";
  char trans_qty[21] = "";
  char last_warehouse[3] = "";
  char last_bin[11] = "";
  char last_component[21] = "";
  char last_units[7] = "";
  char last_description[42] = "";
  char comp_total_pick[21] = "";
  char comp_total_desp[21] = "";
  char stock_long_desc[42] = "";
  char last_long_stdesc[42] = "";
  char weight[30] = "";
  char volume[30] = "";
  char pick_qty[21] = "";
  char bo_pick_msg[11] = "";
  char bo_pick_qty[21] = "";
  char serial_indicator[80] = "";
  char inspected[21] = "";
  char expiry_date[9] = "";    // the batch's fields, NUL-terminated for the print
  char batch[11] = "";
  char lot_no[11] = "";
  char serial_number[21] = "";
};
