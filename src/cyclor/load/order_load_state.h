// The order load's run: settings read at the start, open tables, the load
// report, the current work-file line and the order being built. One record
// per run; every step of the load works on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/written_rows.h"
#include "src/cyclor/load/gosub.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/load/work_file.h"
#include "src/stock/rows/stock_table.h"

// System keys of the run (see order_load_read_settings).
struct order_load_settings {
  char op_dir[32];               // "OPFILESDD"
  char sl_dir[32];               // "SLFILESDD"
  char st_dir[32];               // "STFILESDD"
  std::int32_t back_orders;      // "OPBACKORD" "YES": -1
  char inspect[32];              // "STINSPECT"
  double smt_percent;            // "OPSMTPC" characters 1-5
  std::int32_t smt_days;         // "OPSMTPC" characters 7-8
  bool smt_by_customer;          // "OPSMTDISC" "YES"
  bool sett_disc;                // "CESETTDISC", else "OPVATCALC": not "NO"
  bool split_vat;                // "OPSPLITVAT" present, not blank, not "NO"
  bool desp_hist;                // "OPDESPHIST" "YES"
  int qty_decimals;              // "STQTYDEC"
  int value_decimals;            // "STVALDEC"
  char qty_format[8];            // "%12.Nf" with the quantity decimals
  char value_format[8];          // "%12.Nf" with the value decimals
  bool negative_stock;           // "STNEGSTK" present and not "NO"
  bool cost_queues;              // "STLIFOFIFO" missing or not blank
  char lifo_fifo[32];            // "STLIFOFIFO" as the stock settings read it
  char demand_mode[10];          // "OPINDEMAND": "UPDATE", "NOUPDATE" or "ASK"
  char cost_types[32];           // "OPCOSBRK"
  char price_point;              // first character of "OPPLPOINT", else blank
  std::int32_t unit_mode;        // "OPMULTUNIT" with stock: -1 "SELL", 1 "MULTIPLE"/"YES"
  std::int32_t list_unit_price;  // "OPPLPRICE" "YES" with unit_mode not 0: 1
  std::int32_t folio;            // "OPFOLIO" "YES": -1 (the bundle routines' price search)
  std::int32_t order_discount;   // "OPORDDISC" "YES": -1
  char epos_misc[9];             // "OPEPOSMISC", "*ALL*" when missing or blank
  bool product_label_qty;        // "OPPRODQLAB" "YES"
  char cn_demand[32];            // "OPCNDEMAND", "OFF" when missing
  bool cn_stock;                 // "OPCNSTOCK" "YES"
  bool alloc_stock;              // "OLALLOCSTK" not "NO"
  bool alloc_batch;              // "OLALLOCBAT" not "NO"
  int forward_days;              // "OPFWDDAYS"
  char credit_check[32];         // "SLCRCHECK"
  int credit_days;               // "SLCREDDAYS"
  bool out_ord;                  // "OPOUTORD" "YES"
  bool stat_ord;                 // "OPSTATORD" "YES"
  bool using_da0370;             // the line tax's switch
  bool project_installed;        // "PR_INSTAL" "YES": lines' project codes are checked
};

// Largest number of periods of the period-date table, and its end marker.
inline constexpr int load_period_count = 52;

struct order_load_state {
  // The run.
  char load_mode = 'O';          // "O" orders, "I" invoices and credit notes
  char work_file[22] = "";       // the work file name, trailing blanks removed
  order_load_settings settings{};
  gosub_stack gosub;

  // sysdir.m while the settings are read (-1 otherwise; the file table
  // points at it), and the report. The other tables are in files.
  int sysdir = -1;
  FILE* spool = nullptr;
  int spool_number = 0;

  // The tables the order's steps keep open for the run (load_line_table),
  // by load_table; -1 until opened, dbstatus::missing for a table missing.
  mutable int line_tables[6] = {-1, -1, -1, -1, -1, -1};

  // The current work-file line.
  work_fields fields;
  char order_no[11] = "";        // its order; after numbering the new order's number
  bool number_taken = false;     // the series gave order_no for this standard order
  bool number_free = false;      // and found no header of it in this order's transaction

  // The standard order of the order being built, claimed in the order's
  // transaction: its row as read with its lock through its own handle, so
  // that no other step lets the lock go before the commit advances it.
  int templates = -1;
  ophead_rec standard_order{};
  bool in_transaction = false;
  std::int32_t orders_before = 0;  // the counters as the order began, for a roll-back
  std::int32_t lines_before = 0;

  // Grouping and the order being built.
  char prev_template[11] = "";
  char prev_customer[11] = "";
  char current_order[11] = "~~~~~~~~~~";
  bool order_open = false;
  bool order_had_error = false;
  bool credit_note = false;
  std::int32_t line_no = 0;
  double order_total = 0;
  std::vector<double> balance_lines;  // the loaded lines' values, for the customer's order balance
  WrittenRows written_lines;          // the order's lines as written, for its recount and its block
  // The stock row the order's last stock line changed, held (locked in the
  // order's transaction) and not yet rewritten: the next line of the same
  // item goes on from it, and it is rewritten once, before any other step.
  bool stock_pending = false;
  std::string stock_pending_key;
  stock_rec stock_pending_row{};

  // Run counters.
  std::int32_t orders_loaded = 0;
  std::int32_t lines_loaded = 0;
  std::int32_t errors = 0;

  // Rows of the order being built.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  opdet_rec line{};
  opdet_xstruct line_ext{};

  // Order-input state of the run.
  currency_ctx currency{};
  int order_currency_decimals = 0;  // the value decimals of the order's currency, as its header set them
  module_switches modules{};
  order_files files{};
  order_totals totals{};
  std::int32_t back_order_lines = 0;
  std::int32_t open_lines = 0;
  std::int32_t period_dates[load_period_count + 1]{};
  std::uint32_t mode_word = 0;   // order_mode::load_orders or load_invoices
  // The operator's answer (F4 update, F8 not) to whether the stock issued
  // through the cost queues books the period demand, asked once before the
  // run's first order; 0 when it is not asked.
  int demand_answer = 0;
};

// The order context of the order being built, as the order-input library's
// bundle routines take it: the run's rows, currency context, file table,
// module switches, a zeroed totals record, the mode word, the load's
// switches and texts. The rate is left unset.
order_ctx load_order_context(order_load_state& run);
