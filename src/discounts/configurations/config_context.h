// The state of one run of the configuration program: its settings, the
// header being maintained, the current line and the page of lines shown.
#pragma once

#include "src/discounts/configurations/configuration_browse.h"
#include "src/discounts/configurations/config_lines_table.h"
#include "src/stock/rows/stock_table.h"

inline constexpr int config_max_rows = 20;
inline constexpr int config_header_instance = 2;
inline constexpr int config_line_instance = 2;
inline constexpr int config_search_instance = 1;

// Settings read once when the program starts.
struct config_settings {
  bool stock_installed = false;
  int multi_unit_mode = 0;  // -1 "SELL", 1 "MULTIPLE" or "YES", else 0
  int qty_decimals = 2;     // "STQTYDEC"
};

struct config_ctx {
  config_settings settings;
  ophdcon_rec header{};
  opdtcon_rec line{};
  opdtcon_xstruct line_ext{};
  opdtcon_rec kept{};            // the current line as read
  opdtcon_xstruct kept_ext{};
  stock_rec stock{};             // the stock record of the line being checked
  bool new_header = false;
  int rows = 0;                  // rows of a page of the form's line array
  int line_count = 0;
  int highest_line = 0;
  int page = 1;
  int pages = 1;
  int row = 1;
  char page_keys[config_max_rows + 1][config_key_length + 1] = {};  // slot 0 unused
  bool new_line = true;
  bool empty_page = true;
  int line_decimals = 2;
  char given_code[21] = "";
  char last_read[21] = "";       // the header an empty code stepped to
  bool maintenance = true;       // locks and changes allowed (no code given)
  bool shown = false;            // a configuration was read and shown
};

// The form of the program's header and line array.
inline constexpr const char* config_form = "main";

// The configuration program: a blank code maintains configurations (the
// run ends when the operator leaves); a code shows that configuration in
// enquiry mode and returns 0, or -1 when it could not be shown (not on
// file, a service's code, a table that failed: each told).
int config_maint(const char* code);

// The decimals of the current line's quantity, into line_decimals.
void config_line_decimals(config_ctx* ctx);

// Reads the settings of the program.
void config_settings_read(config_settings* settings);
