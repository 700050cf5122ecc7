// The run state of the order enquiry: the settings read at start, the
// selection, the order being shown with its totals and line page, and the
// texts every part of the enquiry formats the same way.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// Running totals of the order shown, worked out once when it is opened.
struct enquiry_totals {
  double value = 0, gross = 0, vat = 0, supvat = 0, excise = 0, legal_paper = 0;
  double cost = 0, weight = 0, customs_duty = 0;
  double lines_total = 0;   // the value of the order's lines, for the line tax
  double charge_total = 0;  // the order's flagged charges (charge engine)
  // Each line's share of the order's charges by line number, when the
  // charges are shared out by their schemes (DA0514 with DA0864).
  std::map<int, double> line_shares;
  // The order-discount figures, fixed per order. Shared out by schemes, both
  // are the header's amount plus the shares of all lines. Under the charge
  // engine alone the screen shows the header's amount (each line shows its
  // value less its share) and the print, whose lines carry no share, the
  // amount less the order's flagged charges.
  double shown_order_discount = 0;
  double order_discount = 0;  // as printed
  int line_count = 0;
  int pages = 0;
};

struct enquiry_run {
  // Settings held for the run.
  bool called = false;   // called by another program with an order
  bool archive = false;  // an archive set is shown
  bool direct = false;   // the argument named an order
  bool stock_installed = true;
  int multi_unit = 0;          // -1 selling units, 1 multiple units, 0 off
  bool pricing_units = false;  // prices per pricing unit
  int qty_decimals = 2;        // "STQTYDEC"
  int stock_value_decimals = 2;
  int local_decimals = 2;
  bool show_consolidation = false, money_prices = false, show_margin = false, show_settlement = false;
  bool ship_dates = false, project_codes = false, payment_terms = false, header_texts_on_delivery = false;
  char called_order[11] = {};

  // Selection.
  char mode = 'o';            // "o" order, "a" alpha, "c" customer, "p" product
  char captions[4][21] = {};  // the mode captions
  char key[24] = {};          // the entered key
  char current_key[24] = {};  // the key of the order (or line) shown
  bool exact_order = false;   // an alpha code chosen in the look-up
  char exact_order_no[11] = {};
  bool stay_in_mode = false;
  bool next_order = false;
  int orders_shown = 0;

  // The order shown.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  opheadl_rec header_lp{};
  int money_decimals = 2;
  char currency_code[4] = {};
  std::string currency_desc;
  std::string detail_form;  // the form the order is shown on
  enquiry_totals totals;
  int page = 1;
  int last_line = 0;        // the last line number shown
  int page_first_line = 0;  // the last line shown before this page
  int line_view = 1;        // 1 the lines; 2 to 4 analysis code 1 to 3
  int rows = 8;             // line rows of the detail form
  int last_key = 0;         // the key that ended the order's key loop
  // The currency view (1 own, 2 alternative) of the header's money fields
  // and of the line page's, and the currency they show.
  int currency_view = 1;
  int line_currency_view = 1;
  char shown_currency[4] = {};
};

// A row's text field as a string: up to its zero or its end.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
  return std::string(row_text(field));
}
// True for an empty text or one of blanks only.
bool blank_field(const char* text);

// The run's one state.
enquiry_run& enquiry();

// Reads the settings of the run.
void enquiry_settings(enquiry_run* run, const char* called_order);

// Money in the order's money format, stock values, quantities and rates;
// texts without leading blanks so that they fit the forms' fields.
std::string money_text(const enquiry_run& run, double amount);
std::string stock_value_text(const enquiry_run& run, double amount);
std::string decimals_text(double value, int decimals);

// The order-header and order-line handles of the enquiry (the first line
// handle serves pages and totals, the second the product selection).
int enquiry_header_handle();
int enquiry_line_handle();
int enquiry_product_line_handle();

// True for a set name that can only name a file of the set: 1 to 8
// letters and digits.
bool archive_set_name_safe(const char* set_name);
// Reads the order tables of the archive set instead of the live ones; false
// when the set name is not safe or a table does not open.
bool enquiry_use_archive(const char* directory, const char* set_name);

// Reads a header in the read mode by the key number with its extension and
// legal-paper row; true when found (the key found copied back).
bool read_enquiry_header_by(const char* mode, int key_no, char* key, ophead_rec* header, ophead_xstruct* extension,
                            opheadl_rec* lp_header);
// Reads the header of an order by key 1 with its extension and legal-paper
// row; true when found.
bool read_enquiry_header(const char* order_no, ophead_rec* header, ophead_xstruct* extension, opheadl_rec* lp_header);
// Selects the extension tables of the header before a read.
void select_enquiry_header_extensions();
// Selects the extension tables of a line before a read.
void select_line_extensions();
// Places the first line handle at the key (the lines that follow it);
// false when the line table failed.
bool position_enquiry_lines(char* key);
// Reads the next line of the order after the key (mode "N" by key 1 on the
// first line handle) with its extension; false at the order's end or when
// the read fails.
bool next_enquiry_line(const char* order, char* key, opdet_rec* line, opdet_xstruct* extension);
// Visits every line of the order in key order with its extension.
template <class Visit>
void each_enquiry_line(const char* order_no, Visit visit) {
  char order[11], key[121];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  std::snprintf(key, sizeof key, "%s", order);
  if (!position_enquiry_lines(key)) return;
  opdet_rec line{};
  opdet_xstruct extension{};
  while (next_enquiry_line(order, key, &line, &extension)) visit(line, extension);
}

// Reads the line's legal-paper row.
void read_line_legal_paper(const opdet_rec& line, opdetl_rec* lp_line);

// -1 when ophead.m has the order, else 0.
int order_exists(const char* order_no);
// -1 for a blank code or a customer on file; otherwise pop-up
// "invalid_cust_code" and 0.
int customer_code_valid(const char* code);

// The currency of the order's customer: its code, description and the
// money decimals of the order.
void enquiry_currency_setup(enquiry_run* run);

// The quantity of a line that the enquiry shows, in the line's unit or in
// stock units: ordered for forward orders, quotations, standard orders and
// back-ordered lines; allocated for open lines; despatched otherwise.
double enquiry_line_quantity(const ophead_rec& header, const opdet_rec& line, bool stock_units);

// 1 for a status that is a forward order or a quotation or standard order.
bool status_forward_or_template(char status);
