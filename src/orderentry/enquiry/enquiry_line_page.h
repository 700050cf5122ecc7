// One page of the order's lines on the detail form of the order enquiry,
// and the small routines it uses.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Shows the page of lines that follows the last line shown (at most the
// form's rows); a page that reaches the end of the order leaves the rows
// after it as they were.
void enquiry_line_page(enquiry_run* run);

// The decimals of a line quantity: the line's own decimals text when not
// blank; without stock the default; otherwise the unit's decimals, or those
// of the stock item when its unit is the line's and it has its own.
int line_qty_decimals(const char* warehouse, const char* product, const char* line_unit, const char* line_decimals,
                      int default_decimals, bool stock_installed, int multi_unit);

// True when the price audit (oppaud.m) holds a row of the line key.
bool line_price_changed(const char* line_key, int price_audit_handle);

// "T" when the line has extra texts (opxtxt.m, with the extra-text feature),
// else an empty text.
const char* extra_text_marker(const opdet_rec& line);

// The price audit table, opened once for the run (-1 when it cannot be).
int enquiry_price_audit_handle();

// The form of the toggled line views.
inline constexpr const char* toggle_form = "toggle_line_details";
// True when the analysis views of the lines can be toggled.
bool line_views_offered();
// Blanks the rows of the toggled view's form.
void enq_clear_toggle_rows();

// Blanks rows 1 to 8 of every line column of the detail form.
void enq_clear_line_rows(const char* form);

// The texts of a line as the screen, the print and the order lists show
// them.
struct enquiry_line_texts {
  std::string quantity, price, list_price, cost, tran_cost, line_cost;
  std::string vat, supvat, totvat, vat_rate, supp_vat_rate;
  std::string discount, margin, weight, unit_factor;
  std::string tran_price, tran_lprice, pricing_unit, orig_quantity;
};
enquiry_line_texts enquiry_line_texts_of(const enquiry_run& run, const opdet_rec& line, double quantity);
// The line's net price as the enquiry shows it: per pricing unit with
// pricing units, else per line unit; less the line's VAT when the price
// includes it.
double enquiry_net_price(const enquiry_run& run, const opdet_rec& line);
