// The order and line contexts shared by the order-input library and the
// order-line routines, and the records they point at: currency context, rate
// record, file table, totals and the library's work block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/cyclor/oi/standard_comment_row.h"

// Bits of order_ctx::mode; they may combine.
namespace order_mode {
constexpr std::uint32_t direct_invoice = 0x0001;    // entered as invoice or credit note
constexpr std::uint32_t sales_order = 0x0002;       // sales order entered on screen
constexpr std::uint32_t invoice = 0x0004;
constexpr std::uint32_t credit_note = 0x0008;       // stock comes back, movement letter "R"
constexpr std::uint32_t allocates = 0x0010;         // normal sales order: stock allocated on entry
constexpr std::uint32_t standard_order = 0x0020;    // recurring template
constexpr std::uint32_t quotation = 0x0040;
constexpr std::uint32_t pick_confirm = 0x0080;
constexpr std::uint32_t load_bundle = 0x0100;       // the load's bundle allocation is running
constexpr std::uint32_t returned_goods = 0x0200;    // credit note for returned goods ("CR")
constexpr std::uint32_t credits_invoice = 0x0800;   // credit note naming the invoice it credits
constexpr std::uint32_t names_document = 0x1000;    // invoice naming a reference document
constexpr std::uint32_t no_operator = 0x2000;       // unattended: nothing waits on an operator
// The mode words the order load gives its contexts.
constexpr std::uint32_t load_invoices = direct_invoice | invoice;  // 0x0005
constexpr std::uint32_t load_orders = sales_order | allocates;     // 0x0012
}  // namespace order_mode

// The rate of the order's currency, as the rate look-up leaves it. To turn an
// amount of the order's currency into local currency, operator "/" divides it
// by the rate and anything else multiplies; a rate of 0 counts as 1.
using rate_rec = exchange_rate_block;

// The customer's legal-paper row (60 bytes); only pointed at here.
struct slcustl_rec;

// Installed modules, each -1 when installed and 0 otherwise.
struct module_switches {
  std::int32_t stock;  // "ST_INSTAL" not "NO"
  std::int32_t bom;    // "BM_INSTAL" not "NO"
  std::int32_t mrp;    // "MR_INSTAL" "YES"
};

// Decimals, print formats ("%%20.%df") and form formats ("N20.%d") of an
// order program, with the order's currency and its line-coding settings.
struct currency_ctx {
  std::int32_t local_decimals;        // "LOCALDEC"
  std::int32_t stock_qty_decimals;    // "STQTYDEC", the default of unit look-ups
  std::int32_t qty_decimals;          // current line, stock unit
  std::int32_t qty2_decimals;         // current line, unit of sale
  std::int32_t stock_value_decimals;  // "STVALDEC"
  std::int32_t value_decimals;        // the order's currency
  char qty_format[8];
  char qty2_format[8];
  char stock_qty_format[8];
  char stock_value_format[8];
  char value_format[8];
  char stock_qty_field[8];
  char qty_field[8];
  char qty2_field[8];
  char stock_value_field[8];
  char value_field[8];
  char currency_code[4];              // empty for local currency
  char nl_disc[32];                   // "OPNLDISC"
  char nl_goods[32];                  // "OPNLGDS"
  char nl_sales[32];                  // "OPNLSALES"
  char nl_stock[32];                  // "OPNLSTOCK"
  char nl_cost[32];                   // "OPNLCOST"
  char sl_period[32];                 // "SLPERIOD"
  char sl_year[32];                   // "SLYEAR"
  char sl_curr_type[32];              // "SLCURRTYPE"
  char base_currency[32];             // "BASECURR"
  std::int32_t nl_access;             // "OPNLACCESS" "YES": -1
  std::int32_t cos_post;              // "OPCOS" "YES": -1
  std::int32_t service_cos;           // "OPSERVCOS" "YES": -1
  std::int32_t nl_installed;          // "NL_INSTAL" "YES": -1
  std::int32_t job_costing;           // "SLJCPOST" and "JC_INSTAL" "YES": -1
  std::int32_t line_coded;            // set by the line value step
  std::int32_t currency_cost_decimals;  // "OPCURECDEC" "YES": 1
};

// Table handles of an order program, 0 when not open.
struct order_files {
  int* sysdir;  // points at the program's sysdir.m handle
  int ophead;
  int opdet;
  int opdet2;   // a second handle of opdet.m
  int slcust;
  int slitem;
  int oplist;
  int opdscnt;
  int cencur;   // the currency table
  int stock;
  int opserv;
  int opcomm;
  int oppick;
  int slot_52;  // the order-entry program's own
  int stunitc;
  int opcos;    // open with "OPCOS" "YES"
  int jcmast;
  int jcexps;
  int stkwh;
  int slot_76;  // not used by the library
  int oppaud;
  int oporigx;
  int opsect;
};

// Totals of one order, counted from its lines.
struct order_totals {
  double cost;
  double weight;
  double margin_percent;
  double net_value;
  double gross_value;       // shown as "order_value_g"
  double allocated_qty;
  double legal_paper;
  double volume;
  double customs_duty;
  double adjusted_net;
  double surcharge;
};
static_assert(sizeof(order_totals) == 11 * sizeof(double));

// The order-input library's own work block, one per program.
struct oi_work {
  char comment_ext[2];        // extension of the last standard comment read
  char saved_keys[9][16];     // line keys of the array rows 1 to 8 (slot 0 unused)
  stock_rec stock;            // kept while supersession is followed
  stock_xstruct stock_ext;
  opcomm_rec comment;
  char origx_row[54];         // an original-order cross-reference row
};

// The program's one work block of the library.
oi_work& oi_work_block();

// State of the order being worked on, handed first to every library routine.
struct order_ctx {
  ophead_rec* header;
  slcust_rec* customer;
  rate_rec* rate;
  currency_ctx* currency;
  order_files* files;
  module_switches* modules;
  order_totals* totals;
  std::uint32_t mode;               // order_mode bits
  std::int32_t first_row;           // first row of the line array
  std::int32_t last_row;            // last row, at most 8
  std::int32_t show_margin;         // "OPORDMARG" "YES": -1
  std::int32_t unit_mode;           // "OPMULTUNIT": -1 "SELL", 1 "MULTIPLE"/"YES", else 0
  std::int32_t folio;               // "OPFOLIO" "YES": -1
  std::int32_t back_orders;         // "OPBACKORD" "YES": -1
  std::int32_t list_unit_price;     // "OPPLPRICE" "YES" with unit_mode not 0: 1
  std::int32_t vat_amend;           // "OPVATAMEND" "YES": -1
  std::int32_t show_vat;            // "OPSHOWVAT" "YES": -1
  std::int32_t order_discount;      // "OPORDDISC" "YES": -1
  std::int32_t stock_movement;      // invoice lines move stock: -1
  std::int32_t tranco_on[3];        // "OPTRANCO1".."3" not "NO": -1
  std::int32_t allow_over_despatch;
  std::int32_t* back_order_lines;   // shared count of lines with status "B"
  std::int32_t* open_lines;         // shared count of open lines
  std::int32_t* period_dates;       // period end day numbers, ended by INT32_MAX
  char* cost_method;                // "STLIFOFIFO": "F", "L", else average
  char* demand_mode;                // "OPINDEMAND": "U", "N", else ask
  char* cost_types;                 // "OPCOSBRK"
  char* inspection;                 // "STINSPECT"
  char* data_dir;                   // "OPFILESDD"
  std::int32_t same_wh;             // "OPSAMEWH": 1 "COPY", 2 "SAME", else 0
  std::int32_t project_switch;      // DA0418
  char price_point;                 // first character of "OPPLPOINT", else blank
  std::int32_t weighted_cost;       // "OPWTCOST" "YES": 1
  std::int32_t same_site;           // "OPSAMESITE" "YES": -1
  char tranco_kinds[5];
  ophead_xstruct* header_ext;
  opheadl_rec* header_lp;
  slcustl_rec* customer_lp;
  cestate_rec* state_lp;
  std::int32_t other_customer;      // invoice customer differs from the header's: -1
  char entry_time[11];
  std::int32_t order_type_changed;
  char fqty_calc[2][32];            // the two parts of "OPCALCFQTY"
  slcust_xstruct* customer_ext;
  std::int32_t lines_changed;       // -1: totals to be recounted
  std::int32_t line_entry_seen;
  std::int32_t orig_orders;
  std::int32_t sections;
  char section_format[32];          // "OPSECFMT"
  char section_chars[32];           // "OPSECCHAR"
  std::int32_t charges_on_entry;
  std::int32_t foc_back_order;      // 1: free-of-charge lines are created back-ordered
  std::int32_t ended_by_f11;        // -1: the operator left line entry with F11
  std::int32_t fixed_assets;        // set: the lines' fixed-asset template links are reset before line entry
  std::int32_t rewrite_lines_first; // set: line entry first rewrites the stored lines with fresh ledger codes
  struct nl_coding* nl_codes;       // the nominal coding context of line entry; null when not open
  std::int32_t split_recalculation; // asked before the caller's transaction: -1 the back order's
                                    // discounts are worked out again, 1 not, 0 not asked yet
};

// The summary of an existing line kept before it is changed. In order mode
// (order_mode::sales_order) the moved quantities are the allocated ones,
// otherwise the despatched ones.
#pragma pack(push, 1)
struct line_summary {
  double qty_ordered;
  double qty_moved;
  double cost;
  double value;
  double vat_amount;
  double svat_amount;
  double list_price;
  double net_price;
  double weight;
  double conv_factor;
  double unit_qty_ordered;
  double unit_qty_moved;
  double unit_list_price;
  double unit_net_price;
  double unit_cost;
  double search_list_price;
  double search_net_price;
  char qty_dec;
  char conv_operator;
  char unit[7];
  char line_type[2];
  char line_status[2];
  char stock_key[23];           // warehouse joined to product
  char receipt_ref[12];
  char bo_pick_flag[2];
  char bundle_link[6];
  double lp_difference;
  double lp_india_amount;
  double bo_pick_qty[2];
  char ship_date[10];
  char ext_text[2];                  // the line extension's text at 409
  unsigned char order_type_row[145];  // the line's opordtp.m row, zeros when none
  char unused_381[30];
};
#pragma pack(pop)
static_assert(sizeof(line_summary) == 411);

// The line's legal-paper record: the opdet.m legal-paper row and room after it.
struct line_lp_area {
  opdetl_rec row;
  char spare[294 - sizeof(opdetl_rec)];
};
static_assert(sizeof(line_lp_area) == 294);

// The cost of sales of the line: the rate from the warehouse's cost currency
// to the order's currency (rate-block route) and the warehouse's transfer
// look-up row, as the warehouse costing left them.
struct line_cos_data {
  exchange_rate_block rate;
  opwhlup_rec lookup;
};

// State of the line being entered or shown, handed second to every library
// routine that works on a line.
struct line_ctx {
  std::int32_t row;               // row of the line array of the current line
  std::int32_t page_change;
  std::int32_t page;
  std::int32_t pages;             // (lines - 1) / 8 + 1, at least 1
  std::int32_t hold_page;
  std::int32_t reading;           // -1 while existing lines are walked
  std::int32_t line_dirty;
  std::int32_t last_line;         // number of the order's last line
  std::int32_t demand_updated;
  std::int32_t locked_step;
  std::int32_t ordered_qty_kept;  // -1: ordered and allocated kept apart (invoice entry)
  std::int32_t demand_ask;
  std::int32_t two_units;         // 1: the line's two units both given and different
  std::int32_t unit_details;
  char item_text[58];             // key text (40), then the item's own unit (18)
  unsigned char price_texts[650];
  const char* mult_unit_names[2];
  char bo_pick_qty[60];
  line_summary summary;
  opdet_rec line;
  unsigned char step_area3[232];
  std::int32_t product_tax_flag;
  unsigned char step_area3b[8];
  double old_qty;
  char qty_work[8];
  std::int32_t service_detail;
  line_lp_area line_lp;
  opdet_xstruct line_ext;
  unsigned char step_area4[222];
  char ext_copy[2];
  std::int32_t toggle;
  line_cos_data cos_data;
  std::int32_t cost_decimals;
  unsigned char step_flags[48];
  currency_conversion cos_rate;   // the rate of the cost of sales (conversion-record route)
  unsigned char step_area5[111];
  char project_text[76];
  char section[12];
  char lp_preset[21];             // legal paper: the sales type typed for the row's product
  const char* details_form;       // the line-details form shown; null: "details"
  std::int32_t delete_mark;       // -1: the line is to be deleted when stored (invoice entry)
  // Set by the price steps: the list price or the price was changed, with
  // what it was before; the store writes a price-audit row.
  std::int32_t list_price_changed;
  std::int32_t price_changed;
  double list_price_before;
  double price_before;
  std::int32_t back_order;        // -1: the line was marked back-ordered
  std::int32_t alt_form;          // the alternative line form is in use
  std::int32_t not_totalled;      // -1: the store leaves the order totals alone
  char qty_text[21];              // the quantity typed on the details form
  double surcharge_unit;          // surcharge and assessable value per unit
  double assessable_unit;
  std::int32_t insert_pending;    // -1: an inserted empty line waits as the order's last line
  std::int32_t move_to_end;       // set: the row loop moves on without stopping
  std::int32_t field;             // the field of the line array input starts at
  std::int32_t new_pick_row;      // set: a new row in pick confirmation
  // Contract fields of the line (service contracts installed).
  std::int32_t contract_open;     // 1: the contract fields must be entered
  char usage_class[21];           // the class text of the line's usage type
  char contract_shown[16];        // the contract number when the details were shown
  char last_contracted[2];        // the contracted flag as last accepted
  struct equipment_list* equipment;  // the order's equipment lines
};

// The texts of line_ctx::price_texts: the special-price percentage
// (negated) and the texts the line form and the multiple-unit screen show.
#pragma pack(push, 1)
struct price_text_block {
  double special_pct;
  char qty[2][30];               // first and second quantity of the line form
  char list_group[3][30];        // price-list discount, price, list price
  char unit_group[3][30];        // unit-of-sale discount, price, list price
  char stock_group[3][30];       // stock-unit discount, price, list price
  char cost[30];
  char value[30];
  char weight[30];
  char stock_qty[2][30];         // the two stock-unit quantities
  char mult_unit[3][30];         // multiple-unit screen: quantity, price, list price
  char mult_discount[72];        // compared with the text of "special_price"
};
#pragma pack(pop)
static_assert(sizeof(price_text_block) == sizeof(line_ctx::price_texts));
// The three price groups follow each other: routines fill them as one array.
static_assert(offsetof(price_text_block, unit_group) == offsetof(price_text_block, list_group) + 90);
static_assert(offsetof(price_text_block, stock_group) == offsetof(price_text_block, unit_group) + 90);

// The price texts of a line context.
inline price_text_block& line_price_texts(line_ctx& line) {
  return *reinterpret_cast<price_text_block*>(line.price_texts);
}

// Where the item's own unit starts in line_ctx::item_text.
inline constexpr std::size_t item_unit_offset = 40;

// The item's own unit of a line (stock unit of a product, unit of a service).
inline const char* line_item_unit(const line_ctx& line) { return line.item_text + item_unit_offset; }

// Print format "%N.Df" of a number in 20 columns with the given decimals.
void oi_print_format(char (&format)[8], int decimals);
// Form format "N20.D" with the given decimals.
void oi_field_format(char (&format)[8], int decimals);

// Fills the decimals and formats of a currency context at program start from
// "LOCALDEC", "STQTYDEC" and "STVALDEC"; the order is in local currency.
void currency_ctx_start(currency_ctx& currency, int sysdir_handle);
