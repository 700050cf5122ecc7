// The run state of the picking-list program: the tables, rows, settings and
// counters its steps share, and the statics that outlive one run.
#pragma once

#include <string>

#include "src/cyclor/load/gosub.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/picking/pick_row.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

struct pick_run {
  gosub_stack gosub;

  // Tables.
  int ophead_handle = -1;
  int opdet_handle = -1;
  int opserv_handle = -1;
  int stock_handle = -1;
  int oppick_handle = -1;
  int stque_handle = -1;    // opened with stalloc_handle when batches are shown
  int stalloc_handle = -1;

  // Rows.
  ophead_rec header_row{};
  ophead_xstruct header_ext{};
  opdet_rec line_row{};
  opdet_xstruct line_ext{};
  stock_rec stock_row{};
  opserv_rec service_row{};
  stque_rec queue_row{};
  stalloc_rec alloc_row{};
  oppick_rec pick_row{};     // row buffer and key buffer of oppick.m

  // Settings.
  std::string stock_dir;
  int qty_decimals = 0;
  int multi_unit = 0;         // -1 "SELL", 1 "MULTIPLE"/"YES", 0 otherwise
  char qty_format[8] = "";    // "%-20.<d>f"
  char weight_format[8] = "";  // only with weights and volumes in use
  char volume_format[8] = "";
  char batch_info_mode = 'A';  // 'N', 'S', 'T' or 'A'
  char sequence = 'o';        // print sequence
  double run_number = 0.0;
  std::string back_pick_rule;  // "OPBACKPICK": "LINES", "ORDER" or another value
  bool back_orders_on = false;  // DA0609: back orders on pick lists

  // List being written.
  std::string list_no;        // six digits
  int next_seq = 0;
  int row_count = 0;
  int separate_wh_flag = -1;
  int update_mode = 0;
  char show_batches = 'x';    // 'x' not known yet, 'y', 'n'
  int status = 0;             // the shared status code
  int fnkey = 0;              // the shared function-key value

  // Current line.
  std::string warehouse;      // warehouse part of the row key being built
  std::string alloc_ref;      // "S" and the line key
  double qty_allocated = 0.0;
  double pick_qty = 0.0;
  double back_pick_qty = 0.0;
};

// Statics shared with other routines and kept from run to run.
struct pick_statics {
  int zones_on = 0;
  int da0771_on = 0;
  char zone[2] = "";
  int include_backs_flag = 0;
  std::string delivery_method_st;
  std::string delivery_method_end;
  char browse_last_list[7] = "";
};
pick_statics& picking_statics();
