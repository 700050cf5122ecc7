// The run state of the picking-list program: the tables, rows, settings and
// counters its steps share, and the statics that outlive one run.
#pragma once

#include <string>
#include <vector>

#include "src/cyclor/load/gosub.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/picking/print/pick_despatch_notes.h"
#include "src/despatch/picking/print/pick_print_state.h"
#include "src/orderlines/despatch_hold.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct pick_run {
  gosub_stack gosub;

  // The caller: empty for an interactive run, else order entry's program
  // name and its buffer (the order number).
  std::string caller_name;
  std::string caller_buffer;
  int close_stock = 0;        // -1: the entry closes stock_handle at the end
  int auto_result = 0;        // what an automatic run returns
  int passes_failed = 0;      // passes and orders rolled back: the run ends with status 4
  bool in_transaction = false;  // between pick_begin and pick_end
  // Messages kept while a transaction was open (key and texts), told by pick_end.
  std::vector<std::vector<std::string>> messages_kept;

  // Tables.
  int ophead_handle = -1;
  int opdet_handle = -1;
  int opserv_handle = -1;
  int stock_handle = -1;
  int oppick_handle = -1;
  int stque_handle = -1;    // opened with stalloc_handle when batches are shown
  int stalloc_handle = -1;
  int oporigx_handle = -1;  // with links_on
  int opsect_handle = -1;   // with sections_on
  despatch_hold_ctx hold_check{};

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

  // Switches.
  int da0349_on = 0;
  int da0450_on = 0;
  int links_on = 0;
  int sections_on = 0;

  // Settings.
  std::string op_dir;
  std::string stock_dir;
  std::string queue_method;   // "LIFO", "FIFO" or empty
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
  char batch_mode = 'b';      // first letters of the three mode messages
  char range_mode = 'r';
  char individual_mode = 'i';
  std::string screen_title;

  // Menu and create options.
  char action = '\0';         // 'C', 'D' or 'R', either case
  int first_input = 0;        // 1 at the first input of a form visit
  std::string start_warehouse, end_warehouse;
  std::string start_assembly, end_assembly;
  std::string start_analysis[3], end_analysis[3];
  char all_or_selected = '\0';  // creation mode letter
  char separate_wh = '\0';       // 'y' or 'n', either case: separate_wh_flag follows it
  char include_services = 'y';
  char include_backs = 'N';      // with back orders picked: include_backs_flag follows it
  char req_type = '\0';          // 'E', 'I', 'B' or another letter (no test)
  char print_list = 'n';
  char print_despatch = 'n';
  char unallocate = '\0';      // a delete's allocations: 'n' kept, any other (empty too) released
  char held_order_no[11] = "";  // an individual create's order, let go while a list is deleted
  std::string start_prod_group, end_prod_group;
  std::string start_location, end_location;
  std::string start_order, end_order;
  std::string start_date, end_date;    // required-date texts
  int start_day = 0, end_day = 999999;  // their day numbers (empty: 0, 999999)
  std::string start_customer_order, end_customer_order;
  std::string start_order_alpha, end_order_alpha;
  std::string start_customer, end_customer;
  std::string start_territory, end_territory;
  std::string start_indclass, end_indclass;
  std::string start_region, end_region;
  // Transport-planning selection: carrier and delivery-method code ranges,
  // transport batch and load ranges.
  struct transport_ranges {
    std::string carrier_from, carrier_to, delivery_from, delivery_to;
    std::string batch_from, batch_to, load_from, load_to;
  } tp_ranges;

  // Order selection.
  int selection_result = 0;   // 0 the order qualifies, -1 not or none left
  std::string filter_text;    // the range walk's condition: set on a server table, else shown only
  char batch_orders[20][12] = {};
  int batch_first = 1;
  int batch_rows = 0;
  int batch_count = 0;
  int lock_tries = 0;

  // The order being picked.
  int order_lines_picked = 0;
  int service_lines = 0;
  int bundle_list_open = 0;
  char bundle_line_key[15] = "";
  double qty_difference = 0.0;
  bool repick_line = false;   // the line's rows were cancelled: pick it anew

  // List being written.
  std::string list_no;        // six digits
  int next_seq = 0;
  int row_count = 0;
  std::string row_count_text;
  std::string rows_spooled_text;  // rows the last print spooled
  int separate_wh_flag = -1;
  int update_mode = 0;
  char show_batches = 'x';    // 'x' not known yet, 'y', 'n'
  char show_batches_saved = '\0';  // show_batches while a list is replaced
  int list_first_input = 0;   // 1 until a number is issued on "list_key"
  int status = 0;             // the shared status code

  // Current line.
  std::string warehouse;      // warehouse part of the row key being built
  std::string alloc_ref;      // "S" and the line key
  double qty_allocated = 0.0;
  double pick_qty = 0.0;
  double back_pick_qty = 0.0;

  // The line display of one chosen order on the form "individual": the line
  // key and product of each row, the rows of a page (from rows_low to
  // rows_high, from 0), the lines placed, the last row filled (-1: none) and
  // the highlighted row.
  char line_keys[20][29] = {};
  char line_products[20][23] = {};
  int rows_low = 0;
  int rows_high = 0;
  int line_row_no = 0;
  int last_row = -1;
  int chosen_row = 0;

  // Print options and the print.
  char sep_by_order = 'n';     // 'y': each order on its own pages (with DA0450)
  char services = '\0';        // 'y': service rows appear on the printed list
  char analysis_order[3] = {};  // analysis-code order handed to the note printer
  int opts_field = 1;           // field of "print_options" at which input resumes

  // The automatic creation's form "auto_options".
  int auto_field = 0;           // fields bound
  int auto_start_field = 1;     // where input starts: 4 after a refused print option
  int auto_first_input = 1;
  pick_print_state print;

  // The despatch-note hand-over.
  despatch_note_printer despatch_notes;  // the printer the lists are handed to
  std::string tp_ranges_text;
  opheadl_rec lp_header{};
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
