// The order's lines in the array of rows on the line form.
#include "src/cyclor/oi/lines/oi_line_array.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/salesledger/customer_internal.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderlines/original_orders/original_order_link_rows.h"

namespace {

constexpr int opxtxt_file = 975;
constexpr int opdetc_file = 307;   // the line a comment is attached to
constexpr int opdttp_file = 1033;  // transport planning of the line

// The fields a row of the line form shows, blanked together.
constexpr const char* row_fields[] = {"warehouse", "product",  "quantity", "description", "description2",
                                      "value",     "margin",   "serial_ind", "back_ind",  "price",
                                      "weight",    "unit",     "line_cost", "lineno",     "section",
                                      "long_description"};

void put(int row, const char* field, const std::string& text) {
  putarray(oi_line_form(), field, row, text.c_str(), 0);
}

// The form of the alternative row set of a toggle above 1 ("toggle_%1d"
// with the toggle less 1); empty when the line form's own set applies.
std::string alternative_form(int toggle) {
  if (!UsingDA0431() || toggle <= 1) return "";
  char name[24];
  std::snprintf(name, sizeof name, "toggle_%1d", toggle - 1);
  return name;
}

void put_on(const std::string& form, int row, const char* field, const std::string& text) {
  putarray(form.c_str(), field, row, text.c_str(), 0);
}

std::string number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool bundle_component(const opdet_rec& line) { return line.line_type[0] == 'b' || line.bundle_link[0] == 'B'; }

// The line's quantity decimals in its unit of sale, and the quantity
// formats rebuilt from them.
void set_line_decimals(int unit_mode, const opdet_rec& line, currency_ctx* currency) {
  char decimals_text[2] = "";
  if (line.unit_qty_dec[0] >= '0' && line.unit_qty_dec[0] <= '9')
    currency->qty2_decimals = line.unit_qty_dec[0] - '0';
  else
    currency->qty2_decimals = unit_decimals(unit_mode >= 1, line.unit, decimals_text, line.unit_qty_dec,
                                            currency->stock_qty_decimals);
  oi_print_format(currency->qty2_format, currency->qty2_decimals);
  oi_field_format(currency->qty2_field, currency->qty2_decimals);
}

// The section of the line with order sections in use: the part of its
// original-order link after the original order number.
std::string line_section(const opdet_rec& line) {
  if (!UsingDA0277()) return "";
  char link[21];
  char key[opdet_key_length + 1];
  fill_fixed_field(key, sizeof key, "%s", opdet_key_of(line).c_str());
  oi_upper_calls().orig_link_of_line(FileHandle(oporigx_file, 1), key, link);
  return field_text(link + 10, 10);
}

void show_comment_row(const opdet_rec& line, int row, const opdet_xstruct* line_ext, int toggle) {
  const std::string alternative = alternative_form(toggle);
  const std::string form = alternative.empty() ? oi_line_form() : alternative;
  const bool attached = UsingDA0431() && line_ext;
  put_on(form, row, "warehouse", std::string(row_text(line.warehouse)));
  put_on(form, row, "description2", std::string(row_text(line.description2)));
  put_on(form, row, "attach_comment_to", attached ? std::string(row_text(line_ext->attach_comment_to)) : "");
  if (!alternative.empty()) return;
  put(row, "lineno", std::string(line.lineno, sizeof line.lineno));
  put(row, "section", line_section(line));
}

// The extension tables a row of the array shows: the line a comment is
// attached to (DA0431) and the transport-planning columns (DA0746, DA0820).
void select_row_extensions() {
  if (UsingDA0431()) FXSelect(opdet_file, opdetc_file);
  if (UsingDA0746And0820()) FXSelect(opdet_file, opdttp_file);
}

// Reads a line of the array with its extension and legal-paper record: the
// next line after the handle's position (mode "N"), or the line of the key
// (mode "D"); false when there is none, it belongs to another order or it
// could not be read (said).
bool read_row_line(int line_handle, const char* mode, const char* order, const char* line_key, opdet_rec* line,
                   opdet_xstruct* line_ext, line_lp_area* line_lp) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  select_row_extensions();
  if (!readx(opdet_file, line_handle, mode, 1, key, 0, line, line_ext, 0, 0, sizeof *line_ext)) {
    // A line that cannot be read is said, never passed over as the end of
    // the order's lines.
    oi_row_read(*Geterrcode(), "order line");
    return false;
  }
  if (std::strncmp(line->order_no, order, 10) != 0) return false;
  char read_key[16];
  std::snprintf(read_key, sizeof read_key, "%s", opdet_key_of(*line).c_str());
  lp_read(1, 0, read_key, 0, &line_lp->row, lp_record::order_line);
  return true;
}

bool readx_line(int line_handle, char* key, opdet_rec* line, opdet_xstruct* line_ext) {
  FXSelect(opdet_file, -1);
  return readx(opdet_file, line_handle, "D", 1, key, 0, line, line_ext, 0, 0, sizeof *line_ext) != 0;
}

// The line's original line summed over its parts (the first part's key
// into key): -1 summed; 0 when the line has no link or the original line no
// part; the status of a link or part that could not be read. The line in
// hand changes only once the sum is whole.
int sum_original_line(order_ctx* order, int line_handle, char* key, opdet_rec* line, opdet_xstruct* line_ext,
                      char* marker) {
  char link_key[21];
  std::snprintf(link_key, sizeof link_key, "%.14s", key);
  oporigx_rec link{};
  *Geterrcode() = dbstatus::ok;
  if (oi_upper_calls().origx_read(origx_type::exact, 1, order->files->oporigx, link_key, &link) != -1)
    return read_failed(*Geterrcode()) ? *Geterrcode() : 0;
  char part_key[opdet_key_length + 1], next_key[opdet_key_length + 1];
  opdet_rec summed{};
  opdet_xstruct summed_ext{};
  if (!oi_upper_calls().orig_line_sum(link.original_line, order->files->oporigx, line_handle, &summed, part_key,
                                      next_key, marker, &summed_ext)) {
    *marker = ' ';
    return read_failed(*Geterrcode()) ? *Geterrcode() : 0;
  }
  *line = summed;
  *line_ext = summed_ext;
  std::snprintf(key, opdet_key_length + 1, "%s", part_key);
  return -1;
}

}  // namespace

bool oi_row_read(int status, const char* what) {
  if (row_read(status, what)) return true;
  if (!dbi_in_transaction()) oi_system_error(status);
  return false;
}

void oi_line_ctx_init(line_ctx* line_ctx, int line_handle, const ophead_rec* header) {
  line_ctx->pages = oi_upper_calls().order_line_pages("main", line_handle, header);
  line_ctx->row = 0;
  line_ctx->page = 0;
  line_ctx->reading = -1;
  line_ctx->line_dirty = 0;
  line_ctx->last_line = 0;
}

void oi_show_row(int unit_mode, opdet_rec* line, currency_ctx* currency, int row, int show_margin,
                 char header_status, const line_lp_area* line_lp, int toggle, const opdet_xstruct* line_ext, int,
                 int current_cost) {
  if (line->line_type[0] == ' ' || line->line_type[0] == '\0') {
    const std::string alternative = alternative_form(toggle);
    put_on(alternative.empty() ? oi_line_form() : alternative, row, "description2", "");
    return;
  }
  if (line->line_type[0] == 'C') {
    show_comment_row(*line, row, line_ext, toggle);
    return;
  }
  set_line_decimals(unit_mode, *line, currency);

  const bool despatched_view = header_status >= '7' && header_status <= '9';
  const double unit_qty = despatched_view ? line->unit_qty_despatched : line->unit_qty_ordered;
  const double stock_qty = despatched_view ? line->qty_despatched : line->qty_ordered;
  std::string quantity, weight;
  if (unit_qty != 0) {
    quantity = number(currency->qty2_format, unit_qty);
    weight = number("%-20.5f", line->weight * stock_qty);
  }
  const std::string line_cost = number(currency->value_format, line->cost * stock_qty);
  std::string value = bundle_component(*line) ? "" : number(currency->value_format, line->value);
  const std::string margin = show_margin ? number("%20.5f", line->margin) : " ";

  std::string warehouse(row_text(line->warehouse));
  std::string product(row_text(line->product));
  if (LegalPaperMode() && line_lp) {
    const char* code = line_lp->row.legal_product;
    const std::string legal(code, strnlen(code, sizeof line_lp->row.legal_product - 1));
    if (legal.find_first_not_of(' ') != std::string::npos) {
      product = legal;
      warehouse = "";
    }
  }

  // An order valued at cost shows the ordered quantity at cost.
  if (current_cost) {
    const char type = line->line_type[0];
    value = type == 'b' || type == 'B'
                ? ""
                : number(currency->value_format,
                         vemoround(line->unit_qty_ordered * line->cost, currency->value_decimals, 0));
  }

  std::string present;
  if (UsingDA0730()) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", opdet_key_of(*line).c_str());
    present = FileFindKey(opxtxt_file, 1, "D", 1, key) ? "T" : "";
  }

  if ((UsingDA0431() || UsingDA0730()) && toggle > 1) {
    // The alternative set: the line's analysis code of the toggle and its
    // narrative description.
    char form[24];
    std::snprintf(form, sizeof form, "toggle_%1d", toggle - 1);
    char(opdet_rec::*codes[])[11] = {&opdet_rec::analysis_code_1, &opdet_rec::analysis_code_2,
                                      &opdet_rec::analysis_code_3};
    const int index = toggle - 2;
    const std::string code = index < 3 ? std::string(row_text(line->*codes[index])) : "";
    char narrative_type[24];
    std::snprintf(narrative_type, sizeof narrative_type, "01%d", toggle - 1);
    put_on(form, row, "warehouse", warehouse);
    put_on(form, row, "product", product);
    put_on(form, row, "analysis_code", code);
    put_on(form, row, "analysis_description", index < 3 ? narrative_description(narrative_type, code.c_str()) : "");
    put_on(form, row, "tpresent", present);
    return;
  }
  put(row, "warehouse", warehouse);
  put(row, "product", product);
  put(row, "proj_code", oi_line_project(opdet_key_of(*line).c_str()));
  put(row, "quantity", quantity);
  put(row, "description", std::string(row_text(line->description)));
  put(row, "value", value);
  put(row, "margin", margin);
  put(row, "serial_ind", std::string(row_text(line->serial_ind)));
  put(row, "back_ind", std::string(row_text(line->order_line_status)));
  put(row, "weight", weight);
  put(row, "unit", std::string(row_text(line->unit)));
  put(row, "line_cost", line_cost);
  put(row, "tpresent", present);
  put(row, "lineno", std::string(line->lineno, sizeof line->lineno));
  put(row, "section", line_section(*line));
  put(row, "long_description", std::string(row_text(line->description2)));
}

void oi_clear_row(int row, int toggle) {
  const std::string alternative = alternative_form(toggle);
  if (!alternative.empty()) {
    for (const char* field : {"warehouse", "product", "analysis_code", "analysis_description", "description2"})
      put_on(alternative, row, field, "");
    return;
  }
  for (const char* field : row_fields) put(row, field, "");
}

void oi_clear_rows(int first, int last, int toggle) {
  for (int row = first; row <= last; ++row) oi_clear_row(row, toggle);
}

void oi_show_rows(int first, int last, int show_margin, int line_handle, char header_status,
                  const ophead_rec* header, currency_ctx* currency, char* key_text, int after_line,
                  int unit_mode, int toggle, int orig_orders, int current_cost) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header->order_no);
  char start[121];
  std::snprintf(start, sizeof start, "%-10s%4d", order, after_line);
  if (key_text) std::memcpy(key_text, start, opdet_key_length + 1);
  // Lines that cannot be read are not shown as none: the failure is the
  // order's (its transaction is failed) and is logged.
  if (!row_read(dbi_read(line_handle, 1, start, 1, 0, nullptr, 0), "order lines")) return;
  oi_saved_fields(0, nullptr, 0);
  const bool display_order = UsingProject("DA0514") || UsingDA0619();
  if (display_order) opdeth_display_position(start);
  for (int row = first; row <= last;) {
    opdet_rec line{};
    opdet_xstruct line_ext{};
    line_lp_area line_lp{};
    if (display_order) {
      char line_key[opdet_key_length + 1];
      if (!opdeth_display_step(order, "N", line_key)) break;
      // A history row whose line is gone leaves the row to the next line.
      if (!read_row_line(line_handle, "D", order, line_key, &line, &line_ext, &line_lp)) continue;
    } else if (!read_row_line(line_handle, "N", order, "", &line, &line_ext, &line_lp)) {
      break;
    }
    if (line.line_type[0] == 'C')
      show_comment_row(line, row, &line_ext, toggle);
    else
      oi_show_row(unit_mode, &line, currency, row, show_margin, header_status, &line_lp, toggle, &line_ext,
                  orig_orders, current_cost);
    char saved[17];
    std::snprintf(saved, sizeof saved, "%s", opdet_key_of(line).c_str());
    oi_saved_fields(row, saved, 2);
    ++row;
  }
  row_read(dbi_read(line_handle, 1, start, 1, 0, nullptr, 0), "order lines");
}

void oi_next_page(order_ctx* order, line_ctx* line_ctx) {
  line_ctx->page_change = 0;
  ++line_ctx->page;
  if (line_ctx->pages < line_ctx->page) line_ctx->pages = line_ctx->page;
  if (!line_ctx->hold_page) {
    oi_clear_rows(order->first_row, order->last_row, line_ctx->toggle);
    oi_upper_calls().show_page_count("main", line_ctx->page, line_ctx->pages);
    if (order->orig_orders)
      oi_upper_calls().orig_lines_page(order->first_row, order->last_row, order->show_margin, order->files->opdet,
                                       order->header->status[0], order->header, order->currency, line_ctx->item_text,
                                       line_ctx->last_line, order->unit_mode, line_ctx->toggle, order->files->oporigx,
                                       customer_internal(order->customer_ext));
    else
      oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet,
                   order->header->status[0], order->header, order->currency, line_ctx->item_text,
                   line_ctx->last_line, order->unit_mode, line_ctx->toggle, order->orig_orders,
                   customer_internal(order->customer_ext));
  }
  line_ctx->hold_page = 0;
}

void oi_next_row(order_ctx* order, line_ctx* line_ctx) {
  ++line_ctx->row;
  if (line_ctx->row > order->last_row) line_ctx->row = order->first_row;
  if (line_ctx->row == order->first_row || (UsingDA0282() && *Getfnkey() == fkey::f8))
    oi_next_page(order, line_ctx);
}

void oi_reload_row(int unit_mode, int line_handle, opdet_rec* line, opdet_xstruct* line_ext,
                   currency_ctx* currency, const char* stock_key, int row, int show_margin, char header_status,
                   order_ctx* order, int toggle) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", opdet_key_of(*line).c_str());
  char marker = ' ';
  int status = dbstatus::ok;
  if (order->orig_orders) {
    const int summed = sum_original_line(order, line_handle, key, line, line_ext, &marker);
    if (summed != -1) status = summed == 0 ? dbstatus::missing : summed;
  } else if (!readx_line(line_handle, key, line, line_ext)) {
    status = *Geterrcode() < 0 ? *Geterrcode() : dbstatus::missing;
  }
  if (status != dbstatus::ok) {
    // A line (or its original-order link) that cannot be read is said, and
    // the line in hand stays as it was: zeroed, it would stand for the line
    // from then on.
    if (!oi_row_read(status, order->orig_orders ? "original-order link" : "order line")) return;
    std::memset(line, 0, sizeof *line);
    std::memset(line_ext, 0, sizeof *line_ext);
  }
  line_lp_area line_lp{};
  if (LegalPaperMode()) {
    lp_read(1, 0, key, 0, &line_lp.row, lp_record::order_line);
    if (std::strncmp(line->warehouse, stock_key, 2) != 0 && std::strncmp(line->product, stock_key + 2, 20) != 0)
      std::memset(line_lp.row.legal_product, 0, sizeof line_lp.row.legal_product - 1);
  }
  std::snprintf(line->warehouse, sizeof line->warehouse, "%.2s", stock_key);
  std::snprintf(line->product, sizeof line->product, "%.20s", stock_key + 2);
  oi_show_row(unit_mode, line, currency, row, show_margin, header_status, &line_lp, toggle, line_ext,
              order->orig_orders, customer_internal(order->customer_ext));
  if (marker != ' ') put(row, "back_ind", std::string(1, marker));
}
