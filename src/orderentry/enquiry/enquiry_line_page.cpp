// The order enquiry's pages of lines and the texts of one line.
#include "src/orderentry/enquiry/enquiry_line_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/common/lines/line_texts.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_totals.h"
#include "src/orderlines/line_store/price_audit.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The instance number given to FileHandle for the original-order link table; section_text is where
// it is used.
constexpr int oporigx_instance = 1;

// The columns enq_clear_line_rows blanks. show_line and show_comment_line write over rows without
// clearing them first, and a comment line fills only a few columns, so a column newly written by
// either must be added here too, or a later page keeps its old text.
const char* const line_columns[] = {
    "lineno",      "section",        "warehouse",     "product",       "proj_code",   "quantity",
    "comment",     "description2",   "description",   "price",         "value",       "line_cost",
    "serial_ind",  "back_ind",       "orig_ordno",    "orig_quantity", "vat",         "crsd",
    "tpresent",    "supp_vat_rate",  "supp_vat_code", "totvat",        "supvat",      "partial_release",
    "weight",      "cost",           "margin",        "discount_pct",  "list_price",  "analysis_c",
    "analysis_b",  "analysis_a",     "nl_cat",        "disc_code",     "vat_code",    "bin",
    "unit",        "tran_cost",      "tran_lprice",   "price_per",     "unit_factor", "vat_rate",
    "unit_op",     "unit_group",     "vat_ind",       "nl_disc_ac",    "nl_cost_ac",  "nl_stock_ac",
    "nl_sales_ac", "dt_vehicle_ref", "dt_make_wo",
    // The page writes these too: a last page shorter than the one before
    // must not keep their texts on its empty rows.
    "changed_price", "tran_price", "pricing_unit", "project_code", "revenue_code", "attach_comment_to"};

// The caller's format must take exactly one double. The result is cut to 63 characters. For
// example "%.2f %%" with 12.5 gives "12.50 %", the doubled sign printing as one.
std::string fixed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The project and revenue codes of the line (opdetpr.m), blank without
// projects or row.
void project_codes(const enquiry_run& run, const opdet_rec& line, char* project, char* revenue) {
  // Both texts are emptied before the first return, so the caller can show them whether or not a
  // row is found. Each buffer must hold 21 bytes: twenty characters and the terminator.
  project[0] = revenue[0] = '\0';
  if (!run.project_codes) return;
  // The fourteen characters taken from order_no on run past the ten of the order into the four of
  // the line number, which together make the line's key. This relies on the two fields lying next
  // to each other in the row with no terminator between them; the same key is built this way
  // elsewhere in this file.
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  opdetpr_rec row{};
  if (!FileRead(opdetpr_file, 1, "D", 1, key, lockflag::none, &row, 0)) return;
  std::snprintf(project, 21, "%.20s", row.project_code);
  std::snprintf(revenue, 21, "%.20s", row.cost_code);
}

// The section of the line under the original-order feature: the section
// part of its original-order link (the original order has its own column).
std::string section_text(const opdet_rec& line) {
  // Without the feature, or when the line has no link, the section is an empty text, so the
  // callers can write the column without a test of their own.
  if (!UsingProject("DA0277")) return "";
  char key[16], link[21] = {};
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  if (!orig_link_of_line(FileHandle(oporigx_file, oporigx_instance), key, link)) return "";
  // The first ten characters of the link are the original order; the section starts after them,
  // and its trailing padding is dropped.
  return trimmed_right(link + 10);
}

// The columns enq_clear_toggle_rows blanks. They must cover what show_toggled_line writes for both
// kinds of line, since each kind leaves some of the other's columns untouched.
const char* const toggle_columns[] = {"warehouse",    "product",  "analysis_code",    "analysis_description",
                                      "description2", "tpresent", "attach_comment_to"};

// A line in the analysis view of code 1 to 3 (view 2 to 4).
void show_toggled_line(const enquiry_run& run, int row, const opdet_rec& line, const opdet_xstruct& extension) {
  // A comment line has no product or analysis code to show. Those columns are not written here, so
  // they are blank only because the rows were cleared before the page.
  if (opdet_comment(line)) {
    putarray(toggle_form, "warehouse", row, line.warehouse, "description2", row, line.description2, "attach_comment_to",
             row, UsingDA0431() ? extension.attach_comment_to : "", 0);
    return;
  }
  // View 2 shows code 1, taken from index 0 of the array, and view 4 shows code 3 from index 2.
  // The view must lie between 2 and 4, as any other value would index outside the array.
  const int code_number = run.line_view - 1;
  const char* codes[] = {line.analysis_code_1, line.analysis_code_2, line.analysis_code_3};
  // A code may fill its field without a terminator, so its length is bounded by the field size;
  // the size of the first code serves for all three.
  const std::string code(codes[code_number - 1], strnlen(codes[code_number - 1], sizeof line.analysis_code_1));
  char type[16];
  // The narrative type is "01" followed by the code's number, so view 3 looks up its description
  // under type "012".
  std::snprintf(type, sizeof type, "01%d", code_number);
  putarray(toggle_form, "warehouse", row, line.warehouse, "product", row, line.product, "analysis_code", row,
           code.c_str(), "analysis_description", row, narrative_description(type, code.c_str()), "tpresent", row,
           extra_text_marker(line), 0);
}

// The line's description2 goes to the "comment" column here, not to "description2" as on a product
// line. Prices, quantities and the other columns are not written, so the row must have been
// blanked beforehand.
void show_comment_line(const char* form, int row, const opdet_rec& line, const opdet_xstruct& extension,
                       const std::string& section) {
  char lineno[8];
  std::snprintf(lineno, sizeof lineno, "%.4s", line.lineno);
  putarray(form, "lineno", row, lineno, "section", row, section.c_str(), "warehouse", row, line.warehouse, "comment",
           row, line.description2, "attach_comment_to", row, UsingDA0431() ? extension.attach_comment_to : "", 0);
}

// The money columns of a line row that follow the currency view; those a
// bundle component leaves blank stay out.
void keep_currency_columns(const enquiry_run& run, int row, const opdet_rec& line, double value, bool bundle_part) {
  using enquiry_amount::money;
  using enquiry_amount::price;
  // The amounts given here are the numbers behind texts that show_line writes for the same row. A
  // change to how one of these is calculated belongs in enquiry_line_texts_of as well, or the two
  // will disagree.
  enquiry_currency_field(run, "price", row, enquiry_net_price(run, line), price);
  if (!bundle_part) enquiry_currency_field(run, "value", row, value, money);
  enquiry_currency_field(run, "line_cost", row, line.cost * line.qty_ordered, money);
  if (run.pricing_units) enquiry_currency_field(run, "tran_price", row, line.unit_list_price, price);
  // The source fields shift with pricing units: with them unit_list_price belongs to "tran_price"
  // and search_list_price to "tran_lprice"; without them unit_list_price is the "tran_lprice" and
  // "tran_price" is left out.
  enquiry_currency_field(run, "tran_lprice", row, run.pricing_units ? line.search_list_price : line.unit_list_price,
                         price);
  if (!bundle_part) {
    enquiry_currency_field(run, "supvat", row, line.svat_amount, money);
    enquiry_currency_field(run, "totvat", row, line.vat_amount + line.svat_amount, money);
  }
  enquiry_currency_field(run, "list_price", row, line.list_price, price);
  enquiry_currency_field(run, "cost", row, line.cost, price);
  enquiry_currency_field(run, "tran_cost", row, line.unit_cost, price);
}

void show_line(const enquiry_run& run, const char* form, int row, const opdet_rec& line, const opdet_xstruct& extension,
               const std::string& section) {
  // All texts are prepared first, for bundle parts too; which of them stay blank is decided
  // further down, when the columns are written.
  const enquiry_line_texts texts = enquiry_line_texts_of(run, line, enquiry_line_quantity(run.header, line, false));
  char project[21], revenue[21], lineno[8];
  project_codes(run, line, project, revenue);
  std::snprintf(lineno, sizeof lineno, "%.4s", line.lineno);
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
  // A bundle part shows its quantity, prices and costs, but its value, VAT amounts and VAT rate
  // are written as empty texts.
  const bool bundle_part = line.line_type[0] == opdet_line_type::bundle_alt || opdet_bundle_component(line);
  // The line's share of the charges is taken off once, and the same figure feeds both the currency
  // columns and the value text.
  const double value_shown = line.value - enquiry_line_charge_share(run, line);
  const std::string value = money_text(run, value_shown);
  keep_currency_columns(run, row, line, value_shown, bundle_part);
  putarray(form, "quantity", row, texts.quantity.c_str(), "value", row, bundle_part ? "" : value.c_str(), "price", row,
           texts.price.c_str(), "tran_price", row, texts.tran_price.c_str(), "tran_lprice", row,
           texts.tran_lprice.c_str(), "pricing_unit", row, texts.pricing_unit.c_str(), 0);
  putarray(form, "supvat", row, bundle_part ? "" : texts.supvat.c_str(), "totvat", row,
           bundle_part ? "" : texts.totvat.c_str(), "vat", row, bundle_part ? "" : texts.vat.c_str(), "supp_vat_code",
           row, line.supp_vat_code, "supp_vat_rate", row, texts.supp_vat_rate.c_str(), "vat_rate", row,
           bundle_part ? "" : texts.vat_rate.c_str(), 0);
  putarray(form, "orig_ordno", row, line.orig_ordno, "orig_quantity", row, texts.orig_quantity.c_str(), "list_price",
           row, texts.list_price.c_str(), "discount_pct", row, texts.discount.c_str(), "margin", row,
           texts.margin.c_str(), "weight", row, texts.weight.c_str(), "cost", row, texts.cost.c_str(), "tran_cost", row,
           texts.tran_cost.c_str(), "line_cost", row, texts.line_cost.c_str(), "unit_factor", row,
           texts.unit_factor.c_str(), 0);
  putarray(form, "changed_price", row, line_price_changed(line_key, enquiry_price_audit_handle()) ? "C" : " ", "crsd",
           row, run.ship_dates ? line.crsd : "", "proj_code", row, oi_line_project(line_key), "project_code", row,
           project, "revenue_code", row, revenue, 0);
  putarray(form, "lineno", row, lineno, "section", row, section.c_str(), "warehouse", row, line.warehouse, "product",
           row, line.product, "description2", row, line.description2, "description", row, line.description,
           "serial_ind", row, line.serial_ind, "tpresent", row, extra_text_marker(line), "back_ind", row,
           line.order_line_status, "dt_vehicle_ref", row, line.dt_vehicle_ref, "unit", row, line.unit, "bin", row,
           line.bin, 0);
  putarray(form, "vat_code", row, line.vat_code, "disc_code", row, line.disc_code, "nl_cat", row, line.nl_cat,
           "analysis_a", row, line.analysis_a, "analysis_b", row, line.analysis_b, "analysis_c", row, line.analysis_c,
           "dt_make_wo", row, line.dt_make_wo, "vat_ind", row, line.vat_ind, "unit_group", row, line.unit_group,
           "unit_op", row, line.conv_operator, "partial_release", row, OPPartRelease() ? extension.partial_release : "",
           0);
  // The account fields are cut at 18 characters because they may be unterminated. The temporary
  // strings live until the whole call ends, so their c_str() pointers stay valid while putarray
  // runs.
  putarray(form, "nl_sales_ac", row, std::string(line.nl_sales_ac, strnlen(line.nl_sales_ac, 18)).c_str(),
           "nl_stock_ac", row, std::string(line.nl_stock_ac, strnlen(line.nl_stock_ac, 18)).c_str(), "nl_cost_ac", row,
           std::string(line.nl_cost_ac, strnlen(line.nl_cost_ac, 18)).c_str(), "nl_disc_ac", row,
           std::string(line.nl_disc_ac, strnlen(line.nl_disc_ac, 18)).c_str(), 0);
}

}  // namespace

int line_qty_decimals(const char* warehouse, const char* product, const char* line_unit, const char* line_decimals,
                      int default_decimals, bool stock_installed, int multi_unit) {
  // The line's own setting wins before any table is read; a text that is not a number counts as 0
  // decimals.
  if (!blank_field(line_decimals)) return std::atoi(line_decimals);
  if (!stock_installed) return default_decimals;
  char decimals_text[4] = {};
  // This is the fallback for every later return: no stock row, a stock unit other than the line's,
  // or a stock item without decimals of its own.
  const int decimals = unit_decimals(multi_unit == 1, line_unit, decimals_text, "", default_decimals);
  char key[121];
  set_stock_key(key, warehouse, product);
  stock_rec stock{};
  if (!FileRead(stock_file, 1, "D", 1, key, lockflag::none, &stock, 0)) return decimals;
  // The stock item's decimals count its own unit, so they do not suit a line in another one: a
  // line in "BOX" of an item kept in "KG" with 3 decimals keeps the decimals of "BOX". Trailing
  // padding is ignored in the comparison.
  if (trimmed_right(stock.unit) != trimmed_right(line_unit)) return decimals;
  if (blank_field(stock.qty_decimals)) return decimals;
  return std::atoi(stock.qty_decimals);
}

// The handle is static, so it outlives the call and each later call passes the same variable to
// price_audit_open again.
int enquiry_price_audit_handle() {
  static int handle = -1;
  return price_audit_open(&handle);
}

// A negative handle means the audit table is not open, and the line then counts as unchanged. The
// key is padded or cut to exactly 14 characters for the exact read, which asks only whether a row
// exists and takes no data from it.
bool line_price_changed(const char* line_key, int price_audit_handle) {
  if (price_audit_handle < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  return ARead(price_audit_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0) >= 0;
}

const char* extra_text_marker(const opdet_rec& line) {
  if (!UsingDA0730()) return "";
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  opxtxt_rec row{};
  if (!FileReadFrom(opxtxt_file, 1, 1, key, &row)) return "";
  // The row read may belong to another line, so its owner is compared over the full 14-character
  // key; without this a line with no extra texts could be marked because of its neighbour's.
  return std::strncmp(row.owner_key, line.order_no, 14) == 0 ? "T" : "";
}

// Either feature is enough. The answer also decides whether enquiry_line_page remembers where a
// page began, which the change of view needs to show the same lines again.
bool line_views_offered() { return UsingDA0431() || UsingDA0730(); }

void enq_clear_toggle_rows() {
  for (const char* column : toggle_columns)
    for (int row = 1; row <= 8; ++row) putarray(toggle_form, column, row, "", 0);
}

// The eight rows are fixed here, while enquiry_line_page fills up to run->rows; the two have to
// agree for a short page to leave no old lines below it.
void enq_clear_line_rows(const char* form) {
  for (const char* column : line_columns)
    for (int row = 1; row <= 8; ++row) putarray(form, column, row, "", 0);
}

double enquiry_net_price(const enquiry_run& run, const opdet_rec& line) {
  double price = run.pricing_units ? line.search_net_price : line.unit_net_price;
  if (line.vat_ind[0] == 'Y') price -= line.vat_amount + line.svat_amount;
  return price;
}

// The quantity comes from the caller and is only formatted here. Texts that do not apply, such as
// tran_price and pricing_unit without pricing units, stay empty.
enquiry_line_texts enquiry_line_texts_of(const enquiry_run& run, const opdet_rec& line, double quantity) {
  enquiry_line_texts texts;
  const int decimals = line_qty_decimals(line.warehouse, line.product, line.unit, line.qty_dec, run.qty_decimals,
                                         run.stock_installed, run.multi_unit);
  texts.quantity = decimals_text(quantity, decimals);
  // Bytes 459 and 499 of the row hold the original quantity in the stock
  // unit and in the line's unit; above zero it is shown.
  if (line.tax_amount > 0) texts.orig_quantity = decimals_text(line.unit_tax_amount, decimals);
  texts.price = stock_value_text(run, enquiry_net_price(run, line));
  if (run.pricing_units) {
    texts.tran_price = stock_value_text(run, line.unit_list_price);
    texts.tran_lprice = stock_value_text(run, line.search_list_price);
    texts.pricing_unit = std::string(line.alt_unit, strnlen(line.alt_unit, sizeof line.alt_unit));
  } else {
    texts.tran_lprice = stock_value_text(run, line.unit_list_price);
  }
  texts.vat = money_text(run, line.vat_amount);
  texts.supvat = money_text(run, line.svat_amount);
  texts.totvat = money_text(run, line.vat_amount + line.svat_amount);
  texts.vat_rate = fixed("%.3f", line.vat_rate);
  texts.supp_vat_rate = fixed("%.3f", line.supp_vat_rate);
  texts.list_price = stock_value_text(run, line.list_price);
  // The discount is an amount of money when abs_discount is 'Y', otherwise a percentage, so 5
  // shows as "5.00 %".
  texts.discount = line.abs_discount[0] == 'Y' ? money_text(run, line.discount) : fixed("%.2f %%", line.discount);
  texts.margin = fixed("%.5f", line.margin);
  texts.weight = fixed("%.5f", line.weight);
  texts.cost = stock_value_text(run, line.cost);
  texts.tran_cost = stock_value_text(run, line.unit_cost);
  texts.line_cost = stock_value_text(run, line.cost * line.qty_ordered);
  texts.unit_factor = fixed("%.6f", line.conv_factor);
  return texts;
}

void enquiry_line_page(enquiry_run* run) {
  const char* form = run->detail_form.c_str();
  // This is the last line before the page, not the first one on it. It must be kept before the
  // loop moves last_line, because change_line_view puts it back to show the same page in another
  // view.
  if (line_views_offered()) run->page_first_line = run->last_line;
  run->line_currency_view = 1;
  const int handle = enquiry_line_handle();
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run->header.order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%-10s%4d", order, run->last_line);
  const bool display_order = UsingProject("DA0514") != 0;
  bool placed = true;  // a line table that failed shows no lines
  if (display_order)
    opdeth_display_position(key);
  else
    placed = position_enquiry_lines(key);
  // The row advances only after a line has been shown, so a skipped line leaves no gap. The loop
  // ends when the form is full or the order has no more lines.
  for (int row = 1; placed && row <= run->rows;) {
    opdet_rec line{};
    opdet_xstruct extension{};
    if (display_order) {
      // The lines in display order; a line gone from opdet.m takes no row.
      char line_key[16];
      if (!opdeth_display_step(order, "N", line_key)) break;
      std::snprintf(key, sizeof key, "%s", line_key);
      select_line_extensions();
      if (!readx(opdet_file, handle, "D", 1, key, lockflag::none, &line, &extension, 0, sizeof line,
                 sizeof extension)) {
        if (*Geterrcode() == dbstatus::missing) continue;
        break;  // a failed read ends the page as in key order
      }
    } else if (!next_enquiry_line(order, key, &line, &extension)) {
      break;
    }
    // Updated for each line shown, so the next page goes on after the last one that fitted.
    run->last_line = opdet_lineno(line);
    // The toggled view is tested first because show_toggled_line deals with comment lines itself,
    // on its own form; the other two write to the detail form.
    if (run->line_view > 1)
      show_toggled_line(*run, row, line, extension);
    else if (opdet_comment(line))
      show_comment_line(form, row, line, extension, section_text(line));
    else
      show_line(*run, form, row, line, extension, section_text(line));
    ++row;
  }
}
