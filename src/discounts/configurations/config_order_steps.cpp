// The configured-product steps of order-line entry up to the check of the
// configuration's lines.
#include "src/discounts/configurations/config_order_steps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/configurations/config_context.h"
#include "src/discounts/configurations/config_line_rows.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/free_stock.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Takes an order line whose product is a configuration through its first steps: is_config_code
// recognises it, config_header_step locks the header, config_quantity_step asks how many, and
// config_check_step looks at each component and has the findings confirmed. The results stay in
// config_line_state: header, stock row and the two numbers of configurations. The header lock is
// held from one step to the next, and abandoning the quantities or the confirmation releases it. A
// step returns 1 to go on and a negative number to stop. The file also supplies the stock read and
// the free-stock sum used when the lines are made.
constexpr const char* config_order_steps_source = "conenter";
constexpr int config_order_steps_stock_instance = 1;

// Blank means zero bytes or spaces throughout, since a summary may have been cleared either way. A
// numeric field counts as blank only when its bytes do.
bool saved_line_blank(const line_ctx& line) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&line.summary);
  for (std::size_t i = 0; i < sizeof line.summary; ++i)
    if (bytes[i] != 0 && bytes[i] != ' ') return false;
  return true;
}

void unlock_header() { FileUnlock(ophdcon_file, config_header_instance); }

// The stock record of a configuration line into the state, with its
// extension columns (the reservations among them) when reservations are in
// use. False when it is not there.
bool read_component(const opdtcon_rec& row, config_line_state* state) {
  // The key built here stays in state->stock_key, where the messages and config_free_stock use it.
  set_stock_key(state->stock_key, row.warehouse, row.product);
  return config_stock_read(config_order_steps_stock_instance, state->stock_key, &state->stock, &state->stock_ext);
}

// The findings of the check, each shown once on the confirmation.
struct findings {
  bool not_free = false, no_stock = false, missing = false, not_installed = false;
};

// Looks at one component and records at most one finding for it; the findings collect over all
// lines. Comment lines have nothing to check. It also changes the quantity decimals of the order's
// currency and of the order line, which config_check_step clears afterwards for the line.
void check_line(order_ctx* order, line_ctx* line, config_line_state* state, const opdtcon_rec& row, findings* f) {
  // The warehouse is cut to its two characters before it is shown.
  putfield("config_display", "warehouse", std::string(row.warehouse, 2).c_str(), "product", row.product, 0);
  if (row.kind == 'S') {
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", row.product);
    opserv_rec service{};
    if (file_row_or_stop(FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0), "opserv.m")) return;
    f->missing = true;
    fpopmsg("service_missing", key, 0);
    return;
  }
  if (row.kind != 'P') return;
  if (!order->modules->stock) {
    f->not_installed = true;
    fpopmsg("st_not_installed", 0);
    return;
  }
  if (!file_row_or_stop(read_component(row, state), "stock.m")) {
    f->missing = true;
    fpopmsg("stock_missing", state->stock_key, 0);
    return;
  }
  opdet_rec& order_line = line->line;
  // The component's own decimals are needed first, so that the requirement is rounded as the
  // finished line will be.
  const int decimals = unit_decimals(order->unit_mode >= 1, state->stock.unit, nullptr, state->stock.qty_decimals,
                                     order->currency->stock_qty_decimals);
  order->currency->qty_decimals = decimals;
  std::snprintf(order_line.qty_dec, sizeof order_line.qty_dec, "%1d", decimals);
  std::snprintf(order_line.unit_qty_dec, sizeof order_line.unit_qty_dec, "%1d", decimals);
  // For 3 configurations to allocate and 2 of the product in each, 6 are required. With 4 free
  // that is a part, with 0 free it is no stock. When nothing is to be allocated the requirement is
  // 0 and neither is reported.
  const double required = vemoround(state->allocated * row.quantity, decimals, 0);
  const double free = config_free_stock(order, line, state);
  if (free <= 0 && required != 0) {
    f->no_stock = true;
    fpopmsg("no_stock", state->stock_key, 0);
  } else if (free > 0 && free < required) {
    f->not_free = true;
    fpopmsg("req_not_free", state->stock_key, 0);
  }
}

// The confirmation of the findings: the key that ended it.
int confirm_findings(const order_ctx* order, const findings& f) {
  // The form is shown even when nothing was found, so the user always confirms before lines are
  // made; a finding that did not occur leaves its message blank.
  openform("config_confirm");
  putfield("config_confirm", "req_not_free", f.not_free ? fmsg("req_not_free_msg", 0) : "", "no_stock_message",
           f.no_stock ? fmsg("no_stock_msg", 0) : "", "missing_message", f.missing ? fmsg("missing_msg", 0) : "",
           "instal_message", f.not_installed ? fmsg("instal_msg", 0) : "", 0);
  const bool offer_f6 = (order->mode & order_mode::allocates) != 0;
  fkeys(fmsg(offer_f6 ? "f1_f6_f9" : "f1_f9", 0), 0);
  int key = 0;
  // Other keys are ignored, and F6 ends the loop only where it was offered, in a mode that
  // allocates.
  while (key != fkey::abandon && key != fkey::accept && !(offer_f6 && key == fkey::f6)) {
    if (offer_f6)
      allowkey(fkey::abandon, fkey::f6, fkey::accept, 0);
    else
      allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", config_order_steps_source, __LINE__);
    key = getkey(1);
  }
  closform("config_confirm");
  return key;
}

}  // namespace

// Returns -1 for a configuration and 0 otherwise. A credit note never expands a configuration. The
// read takes no lock and uses instance 1, as this is only a question about the product.
int is_config_code(order_ctx* order, line_ctx* line) {
  if (order->mode & order_mode::credit_note) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", line->line.product);
  ophdcon_rec header{};
  // A company without configurations (no ophdcon.m) configures no product.
  return optional_file_row_or_stop(FileRead(ophdcon_file, 1, "D", 1, key, 0, &header, 0), ophdcon_file, 1,
                                   "ophdcon.m")
             ? -1
             : 0;
}

int config_header_step(order_ctx*, line_ctx* line, config_line_state* state) {
  // One configuration turns into several order lines, so it is accepted only where no saved line
  // would be in the way.
  if (!saved_line_blank(*line)) {
    fpopmsg("not_last_line", 0);
    return -1;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", line->line.product);
  // Read under lock, and the lock is kept on success for the steps that follow.
  if (FileRead(ophdcon_file, config_header_instance, "D", 1, key, 1, &state->header, 0)) return 1;
  stock_read_error(*Geterrcode());
  return -1;
}

int config_quantity_step(order_ctx* order, line_ctx*, config_line_state* state) {
  constexpr const char* form = "config_quantity";
  openform(form);
  putfield(form, "config_code", state->header.code, 0);
  // The header's decimals become part of the input format: "2" gives "N20.2", and an empty field
  // gives "N20.0".
  const std::string format = std::string("N20.") + (state->header.decimals[0] ? state->header.decimals[0] : '0');
  const bool despatch = (order->mode & order_mode::direct_invoice) != 0;
  const char back_to_back = order->header->back_to_back[0];
  // The second number is asked for only when the order may split: it allocates, back orders are
  // allowed, it is not back to back, its status does not begin with "1" and it is not a direct
  // invoice.
  const bool ask_allocated = !despatch && order->back_orders && (order->mode & order_mode::allocates) &&
                             back_to_back != 'y' && back_to_back != 'Y' && order->header->status[0] != '1';
  if (ask_allocated) putfield(form, "all_qty_prompt", fmsg("allocated_qty", 0), 0);
  char ordered[24] = "", allocated[24] = "";
  for (;;) {
    fkeys(fmsg("f1_f9", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GET", config_order_steps_source, __LINE__);
    if (despatch)
      getfield(form, 1, 1, "despatch_qty", ordered, format.c_str(), 0);
    else if (ask_allocated)
      getfield(form, 1, 1, "quantity", ordered, format.c_str(), "all_quantity", allocated, format.c_str(), 0);
    else
      getfield(form, 1, 1, "quantity", ordered, format.c_str(), 0);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      closform(form);
      unlock_header();
      return -2;
    }
    if (key != fkey::accept) continue;
    double ordered_count = 0, allocated_count = 0;
    numchk(ordered, &ordered_count, -1);
    // A blank allocated number means all of the ordered ones. On a direct invoice that field is
    // never shown, so it is always blank and takes the same path. Where neither case applies the
    // allocated number stays 0.
    if (ask_allocated || despatch) {
      if (blank_text(allocated, 20))
        allocated_count = ordered_count;
      else
        numchk(allocated, &allocated_count, -1);
    }
    // 5 ordered with 2 allocated passes; 3 ordered with 5 allocated, or 0 for both, is asked
    // again.
    if (allocated_count > ordered_count || (ordered_count == 0 && allocated_count == 0)) {
      fpopmsg("invalid_qty", 0);
      continue;
    }
    // These count configurations, not units of a product; each line's own quantity multiplies them
    // later.
    state->ordered = ordered_count;
    state->allocated = allocated_count;
    closform(form);
    return 1;
  }
}

// Returns 1 to make the lines or -3 when the user abandons. Findings do not stop it by themselves:
// accepting goes on, and lines without stock are refused or cut when their quantities are worked
// out.
int config_check_step(order_ctx* order, line_ctx* line, config_line_state* state) {
  constexpr const char* form = "config_display";
  openform(form);
  putfield(form, "config_code", state->header.code, "waiting_prompt", fmsg("checking_config", 0), 0);
  findings found;
  opdtcon_rec row{};
  opdtcon_xstruct ext{};
  for (bool more = config_line_first(config_search_instance, state->header.code, &row, &ext); more;
       more = config_line_next(config_search_instance, state->header.code, &row, &ext))
    check_line(order, line, state, row, &found);
  // The loop ends the same way after the last line and after a failed read, so the error is looked
  // for here.
  config_read_failed("opdtcon.m");
  const int key = confirm_findings(order, found);
  closform(form);
  // The line still holds the configuration's code and the decimals of the last component, so it is
  // emptied whichever key was pressed.
  line->line = opdet_new();
  if (key == fkey::abandon) {
    // Left before any line is made: the configuration is free again, as
    // after F1 on the numbers.
    unlock_header();
    return -3;
  }
  // F6 orders everything and allocates nothing. In config_line_quantities the allocated figure is
  // then 0, which free_stock_limit lets through even without stock, and a line with a quantity
  // ordered becomes a back order.
  if (key == fkey::f6) state->allocated = 0;
  return 1;
}

bool config_stock_read(int instance, const char* stock_key, stock_rec* stock, stock_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key);
  *ext = stock_xstruct{};
  // With both switches off the extension is not read and ext keeps its zeros, so config_free_stock
  // sees no reservations. Neither way of reading takes a lock.
  if (!UsingDA0481() && !UsingDA0558()) return FileRead(stock_file, instance, "D", 1, key, 0, stock, 0) != 0;
  FXSelect(stock_file, -1);
  return FileReadx(stock_file, instance, -1, "D", 1, key, 0, stock, ext, 0, 0, sizeof *ext) != 0;
}

// Stock held less allocations and reservations, with what is reserved for this line's own project
// added back, as the line may use it. Goods under inspection are taken off only for batch flag F.
// With 100 held, 30 allocated, a deduction of 10, 5 for the project and 20 under inspection the
// result is 45. It can be negative, which callers treat as no stock.
double config_free_stock(const order_ctx*, const line_ctx* line, const config_line_state* state) {
  const stock_rec& stock = state->stock;
  double free = stock.qty_in_stock - stock.allocated_qty;
  free -= free_stock_deduction(state->stock_ext.proj_res_qty, state->stock_ext.reserved_qty);
  free += oi_project_reserved(state->stock_key, oi_line_project(opdet_key_of(line->line).c_str()));
  if (stock.batch_flag[0] == 'F') free -= stock.inspection_qty;
  return free;
}

namespace {
// Provided to the order lines: whether a line's product is a configuration.
[[maybe_unused]] const bool is_config_code_provided_to_orderlines =
    orderlines_upper_calls().is_config_code.provide(is_config_code);
}  // namespace
