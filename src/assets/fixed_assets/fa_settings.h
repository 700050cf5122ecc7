// The fixed-asset integration settings: the context a program loads once
// from the system keys before it works on asset templates.
#pragma once

struct fa_context {
  int fardg = 0;             // "FARDG" "YES": -1
  int nl_installed = 0;      // "NL_INSTAL" "YES": -1
  int take_on = 0;           // "FATAKEON" "YES": -1
  int auto_numbers = 0;      // "FANUMBERS" "YES": -1, asset numbers given automatically
  int history = 0;           // "FAHISTORY" "YES": -1, changes write asset history
  int value_decimals = 0;    // "FAVALDEC"
  int periods_per_year = 0;  // "FAPERIODS"
  int gl_entries = 0;        // "FAIGLENT" "YES": 1, invoice postings write nominal transfers
  double current_period = 0;  // "FAPERIOD" pp/yy: the period
  double current_year = 0;    // and the two-digit year
  char money_format[10] = {};      // "%20.<decimals>f"
  char money_field_type[10] = {};  // "N20.<decimals>"
  char fa_dir[32] = {};            // "FAFILESDD"
  char work_dir[32] = {};          // "WORKDD"
  char pl_dir[32] = {};            // "PLFILESDD"
  char pl_integration[32] = {};    // "FAIPLINV"
  char analysis_headings[9][32] = {};  // "FAANAL1".."FAANAL9", 12 characters and a blank
  char dep_category[32] = {};      // "FADEPCAT", 3 characters
  char nl_category[32] = {};       // "FANLCAT", 4 characters
  char last_run[32] = {};          // "FALASTRUN"
  char fa_status[32] = {};         // "FASTATUS": "NOMA" while a fixed-asset run is in progress
  char period_text[12] = {};       // "FAPERIOD" pp/yy
  char period_key[12] = {};        // yy/pp
  char sl_dir[32] = {};            // "SLFILESDD"
  char op_dir[32] = {};            // "OPFILESDD"
  char sl_integration[4] = {};     // "FAISLINV" (DA0476 only)
};

// Fills the context from the system keys; a missing key leaves its field as
// it was. Returns 1.
int load_fa_settings(fa_context* context);
