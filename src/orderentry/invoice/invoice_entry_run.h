// The run of invoice entry: its mode word, the invoice batch, and the
// settings held for the whole run.
#pragma once

#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/orderentry/invoice/invoice_credit_check.h"


// The mode word (order_mode bits) of the argument "I" (5), "C" (9) or "R"
// (521); 0 for any other argument.
unsigned invoice_entry_mode_of(const char* argument);

// The invoice batch of the setting "OPIBATCH": "user" gives "SI" and the
// first four characters of the user name.
std::string invoice_batch_of(const char* setting, const char* user);
// A batch begins "SI" and has at most 6 characters.
bool invoice_batch_valid(const std::string& batch);

// The posting periods of the sales ledger, checked when both the nominal
// and the sales ledger are installed (with intphase_check).
struct invoice_posting_periods {
  bool checked = false;       // "NL_INSTAL" and "SL_INSTAL" "YES"
  std::string allowed_range;  // "SLPERS" + the user group, empty when missing
  std::string period;         // "SLPERIOD"
  std::string year;           // "SLYEAR"
};

struct invoice_entry_settings {
  bool instant_invoicing = false;   // "OPINSTINV" "YES"
  std::string batch;                // the invoice batch when invoicing instantly
  bool stock_installed = true;      // "ST_INSTAL" not "NO"
  bool credit_moves_stock = false;  // "OPCNSTOCK" "YES"
  int multi_unit = 0;               // "OPMULTUNIT": -1 "SELL", 1 "MULTIPLE"/"YES", else 0
  bool mark_deleted = false;        // "OPMARKDEL" "YES"
  std::string cn_demand = "OFF";    // "OPCNDEMAND", "OFF" when missing or empty
  int same_warehouse = 0;           // "OPSAMEWH": 1 "COPY", 2 "SAME", else 0
  bool customer_warehouse = false;  // "OPCUSTWH" "YES"
  bool warehouse_prompt = false;    // the warehouse is entered on the header
  bool amend_customer = true;       // "OPAMENDCUS" not "NO"
  bool stop_over_limit = false;     // "OPCRLIMI" "NO"
  char price_date_rule = ' ';       // first character of "OPPRICEDAT"
  bool settlement_discount = false; // "OPSMTDISC" "YES"
  double settlement_pct = 0;        // "OPSMTPC" characters 1-5
  int settlement_days = 0;          // "OPSMTPC" characters 7-8
  bool consolidation = false;       // "OPCONINV" "YES"
  bool unlock_after = false;        // "OPSLPOST" "NO"
  char prefix[3] = "";              // "OPPREFIX", two characters
  bool prefix_after = false;        // "OPPSTPREFX" "YES"
  bool effective_date_blank = false;// "OPEFFDATE" "BLANK"
  bool intphase = false;            // intphase_check
  int first_code_check = -1;        // "OPTRANCO1" not "NO": -1, else 0
  char demand_mode = 'A';           // "OPINDEMAND": "U" update, "N" no update, "A" ask
  char price_point = ' ';           // first character of "OPPLPOINT"
  bool show_margin = false;         // "OPORDMARG" "YES"
  bool back_orders = false;         // "OPBACKORD" "YES"
  bool list_unit_price = false;     // "OPPLPRICE" "YES" with multiple units
  bool vat_amend = false;           // "OPVATAMEND" "YES"
  bool show_vat = false;            // "OPSHOWVAT" "YES"
  bool allow_conf = false;          // "OPALLCONF" "YES"
  bool weighted_cost = false;       // "OPWTCOST" "YES"
  bool same_site = false;           // "OPSAMESITE" "YES"
  invoice_credit_rules credit;      // "OPSTATORD", "OPOUTORD", "SLCRCHECK", "SLCREDDAYS"
  invoice_posting_periods posting;  // the periods an effective date may fall in
};

// Reads the settings of the run. The batch is formed but not checked.
void invoice_entry_settings_read(invoice_entry_settings* settings);

// What the run holds between documents.
struct invoice_entry_run {
  unsigned mode = 0;               // the mode word of the argument
  bool no_vpn = false;             // option "NO_VPN"
  invoice_entry_settings settings;
  char search_from[11] = "";       // where the blank-number search goes on
  bool main_open = false;          // form "main"
  bool line_form_open = false;     // the line form of the mode
  // The ledger-coding tables of line entry (opcos.m, jcmast.m, jcexps.m),
  // opened with the coding settings at the start of each cycle.
  order_files coding{};
};

// Where the blank-number search starts: "CR" reclaims, "CN" credit notes,
// the beginning for invoices.
const char* invoice_search_start(unsigned mode);
