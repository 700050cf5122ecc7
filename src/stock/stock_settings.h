// The stock settings of a run: the stock system keys, checked and loaded
// once at the start of every program that moves stock, and the figures of
// the movement in progress that the stock routines hand to each other.
#pragma once

struct stock_settings_rec {
  int qty_dec;               // "STQTYDEC"
  char qty_dec_char;
  char stock_dir[32];        // "STFILESDD"
  char bm_dir[32];           // "BMFILESDD"
  char op_dir[32];           // "OPFILESDD"
  int value_dec;             // "STVALDEC"
  char value_dec_char;
  char queue_method;         // "L" LIFO, "F" FIFO, NUL no cost queues
  char batch_info;           // "Y" or "N"
  char inspection;           // "N" none, "W" warning, "F" forbidden
  char cost_type;            // "S" standard, "C" current, "E" expected
  char wt_av_cost;           // "Y" or "N"
  int period;                // "STPERIOD"
  char reject_cost;          // "BMREJCOST", "Y" or "N"
  char bin_control;          // "N" none, "W" warning, "F" full
  char bin_create;           // "C" when bins may be created, else NUL
  char bin_format[12];       // "STBINFMT"
  char bin_chars[4];         // "STBINCHAR", no terminator
  char serial_chars[2];      // "STSNCHAR"
  // The movement in progress: its value over all cost elements and parts.
  double move_value;
  double move_labour;
  double move_overhead;
  double move_outwork;
  int cost_mode;             // 1 weighted average kept, 2 standard kept, else 0
  int stock_run_mode;        // 0 an operator, 1 order load, 2 despatch from a file
  // Posting scratch: the legal-paper tax part of the movement, then the
  // cost-of-sales context the stock history rows of sales read.
  double lp_tax_part;
  int cos_prepared;
  char cos_company[9];
  double cos_rate;
  double cos_cross_rate;
  char cos_base_currency[4];
  char cos_supplier_currency[4];
  double cos_price;
  char cos_operator[2];
  int cos_price_given;
  int cos_decimals;
  double cos_value;
  char order_ref[11];        // order number of the movement
  char line_ref[5];          // line number of the movement
  int po_batch_select;       // 0 when "POBATCHSEL" is "YES", else -1
  // The project that receives the movement, its expense heads and accounts.
  char receiving_project[22];
  char material_head[22];
  char overhead_head[22];
  char labour_head[22];
  char outwork_head[22];
  char material_account[18];
  char overhead_account[18];
  char labour_account[18];
  char outwork_account[18];
};

extern stock_settings_rec stock_settings;

struct stock_rec;
// The quantity decimals of a stock item: its own digit, else "STQTYDEC".
int StockQtyDecimals(const stock_rec* stock);

// Reads and checks the stock system keys and fills stock_settings and the
// fifteen 32-byte buffers ("STQTYDEC", "STVALDEC", "STFILESDD", "BMFILESDD",
// "OPFILESDD", "STLIFOFIFO", "STBATINFO", "STINSPECT", "STCOSTTYPE",
// "STWTAVCOST", "BMREJCOST", the first word of "STBINCTRL", "STBINFMT",
// "STBINCHAR", "STSNCHAR"). The handle is not used. Returns only when every
// value is acceptable: a bad value, combination or missing table ends the run.
void LoadStockSettings(int sysdir_handle, char* qty_dec, char* value_dec, char* stock_dir, char* bm_dir,
                       char* op_dir, char* lifo_fifo, char* batch_info, char* inspect, char* cost_type,
                       char* wt_av_cost, char* reject_cost, char* bin_control, char* bin_format,
                       char* bin_chars, char* serial_chars);
