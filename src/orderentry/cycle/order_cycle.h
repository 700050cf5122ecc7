// The working state of one order in order entry, shared by its stages
// (header forms, credit, lines, completion, conversion, deletion), and the
// settings those stages hold for the run.
#pragma once

#include <vector>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderentry/frame/order_selection.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

// Settings read once at start-up.
struct order_cycle_settings {
  long today = 0;               // day number of the run's date
  long forward_limit = 0;       // today + "OPFWDDAYS"
  long oldest_credit_day = 0;   // today - "SLCREDDAYS"
  int quote_days = 0;           // "OPQUOTDAYS"
  bool credit_override = false;     // "OPCRLIM"
  bool instant_despatch = false;    // "OPINSTDN": F10 at completion
  bool mark_deleted = false;        // "OPMARKDEL"
  bool amend_customer = true;       // "OPAMENDCUS" not "NO"
  bool blank_required = false;      // "OPBLKREQDT"
  bool order_discount = false;      // "OPORDDISC"
  bool product_discount = false;    // "OPPRODDISC"
  bool statement_orders = false;    // "OPSTATORD"
  bool outstanding_orders = false;  // "OPOUTORD"
  bool folio = false;               // "OPFOLIO"
  bool labels = false;              // "OPLABELS"
  bool ship_totals = false;         // "OPSHIPTOT": packages and weight asked after the lines
  bool consolidated = false;        // "OPCONINV"
  bool credit_general = false;      // "SLCREDGEN" "YES"
  bool credit_in_customer_currency = false;  // "SLCREDCCY" "CUSTOMER"
  bool trelka = false;              // environment "TRELKA" set
  bool customer_warehouse = false;  // "OPCUSTWH"
  bool back_to_back = false;        // "OPPOBACK": back-to-back orders on
  bool settlement_discount = false; // "OPSMTDISC"
  double settlement_pct = 0;        // "OPSMTPC" (without INTPHASE)
  int settlement_days = 0;
  bool first_code_check = true;     // "OPTRANCO1" not "NO": code 1 must be in the transaction-code table
  int warehouse_mode = 0;           // "OPSAMEWH" with stock: 1 "COPY", 2 "SAME"
  char price_date_rule = ' ';       // first letter of "OPPRICEDAT"
  char std_allocation[8] = "";      // "OPSTDALL", "E" without back orders
  char credit_dating[8] = "";       // "SLCRCHECK"
  char demand_mode[8] = "ASK";      // "OPINDEMAND"
  char cost_types[32] = "";         // "OPCOSBRK"
  char cost_method[8] = "";         // "STLIFOFIFO"
  char inspection[8] = "";          // "STINSPECT"
  char order_dir[64] = "";          // "OPFILESDD"
  // What the line entry takes from the order context.
  int show_margin = 0;              // "OPORDMARG" "YES": -1
  int unit_mode = 0;                // "OPMULTUNIT" with stock: -1 "SELL", 1 "MULTIPLE"/"YES"
  int list_unit_price = 0;          // "OPPLPRICE" "YES" with a unit mode: 1
  int vat_amend = 0;                // "OPVATAMEND" "YES": -1
  int show_vat = 0;                 // "OPSHOWVAT" "YES": -1
  char price_point = ' ';           // first character of "OPPLPOINT"
  int same_site = 0;                // "OPSAMESITE" "YES": -1
  char free_qty_formula[2][32] = {};  // "OPCALCFQTY" parsed (sales orders, DA0283 with DA0546)
  bool sections = false;            // DA0277 in sales-order and quotation modes
  char section_format[32] = "";     // "OPSECFMT"
  char section_chars[32] = "";      // "OPSECCHAR"
  int sysdir = -1;                  // the system directory's handle, for the line's ledger coding
  order_files coding{};             // the coding tables of the lines (opcos.m, jcmast.m, jcexps.m)
  module_switches modules{0, 0, 0};
  currency_ctx currency{};
};

// Reads the settings; the run's date gives today. A free-quantity formula
// that does not parse ends the run ("bad_system_key").
void order_cycle_settings_read(order_cycle_settings* settings);

// The state of the order being entered or amended.
struct order_cycle {
  order_entry_run* run = nullptr;
  order_cycle_settings* settings = nullptr;
  selected_order* order = nullptr;  // header (locked), legal-paper row, number
  ophead_xstruct header_ext{};
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  bool amendment = false;
  bool converted = false;         // created by conversion in this cycle
  bool credit_stopped = false;
  bool credit_override_taken = false;
  bool customer_changed = false;
  bool back_orders = false;       // a back-to-back order takes back orders whatever "OPBACKORD" says
  bool header_from_lines = false; // DA0723: the line entry asked for the header; F1 there goes back
  bool partial_release_lines = false;  // the lines take the header's partial-release flag as it is written
  bool purchase_links_dropped = false; // without "OPPOBACK": the links of the order as read go with its header
  double counted_value = 0;       // the order's value already in the customer's order balance
  char counted_account[11] = "";  // the account whose order balance holds it
  double outstanding = 0;         // filled by the credit check
  char start_customer[11] = "";   // the customer the main form last started with
  char start_status = ' ';        // the status when the order was selected
  char partial_release_before[2] = "";  // the header's partial-release flag as the details began
  char order_type_before[12] = "";      // the order type and channel as the details began
  char channel_before[12] = "";
  char planning_level_before = ' ';     // the transport planning level as stored
  bool planning_level_pending = false;  // changed on the codes: the lines and plans follow with the header's write
  ophead_rec header_before{};           // the header as read or last stored
  char postcode_before[34] = "";        // and its postcode
  lp_change_memory legal_paper_keys{};  // the header's legal-paper tax codes as the details began
  std::int32_t back_order_lines = 0;
  std::int32_t open_lines = 0;
  order_totals totals{};
  currency_ctx currency{};
  rate_rec rate{};
  order_files files{};
  order_ctx context{};
};

// The mode tests of the run.
bool sales_mode(const order_cycle& cycle);        // sales orders or pick confirmation
bool pick_confirmation(const order_cycle& cycle);
bool standard_or_quotation(const order_cycle& cycle);
// Whether the order takes back orders: "OPBACKORD", or a back-to-back order.
bool order_back_orders(const order_cycle& cycle);

// Table handles of the cycle: the header on the instance the selection
// locks it on, the lines and the customers, all open for update.
int cycle_header_handle();
int cycle_line_handle();
int cycle_customer_handle();

// The lines of an order in key order. When status is given it receives 0,
// or the status of a read that failed (the lines then stop short).
std::vector<opdet_rec> cycle_order_lines(const char* order_no, int* status = nullptr);

// Reads a customer by its code (no lock); the read's status (negative
// when not read, dbstatus::missing when not on file).
int read_customer(const char* code, slcust_rec* customer);
// The same with the customer's active extension tables.
int read_customer_extended(const char* code, slcust_rec* customer, slcust_xstruct* extension);
