// The line details step.
#include "src/datafile/access/told_after.h"
#include "src/orderlines/detail_steps/details_step.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/charges/rules/rule_cache.h"
#include "src/common/general_text.h"
#include "src/common/lines/line_texts.h"
#include "src/cyclor/oi/lines/oi_line_prompts.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/contracts/line_contract_details.h"
#include "src/orderlines/detail_steps/details_accept.h"
#include "src/orderlines/detail_steps/details_keys.h"
#include "src/orderlines/detail_steps/details_prompts.h"
#include "src/orderlines/detail_steps/details_transport.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/pricing/prices/discount_display.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"

namespace {

int line_kind_bits(const opdet_rec& l) { return opdet_stock(l) ? 0x02 : 0x01; }

bool contract_line(const line_ctx& line) {
  const char flag = line.line_ext.contracted[0];
  return flag == 'E' || flag == 'C' || flag == 'S' || !blank_text(line.line_ext.contract_number, 15);
}

// Quantity breaks of the product at the line's quantity.
void show_breaks(const order_ctx& order, const opdet_rec& l) {
  if (UsingDA0514()) return;
  const bool ordered = order.mode & order_mode::sales_order;
  const double unit_qty = ordered ? l.unit_qty_ordered : l.unit_qty_despatched;
  const double stock_qty = ordered ? l.qty_ordered : l.qty_despatched;
  discount_breaks_display(unit_qty, stock_qty, unit_qty, stock_qty, l.unit_list_price);
}

void show_legend(const order_ctx& order, const line_ctx& line, int kind, bool quantity) {
  const bool contract = RBInstalled() && (order.mode & order_mode::sales_order) && contract_line(line);
  oi_line_fkeys(order.mode, static_cast<unsigned>(kind), order.modules, order.unit_mode, quantity,
                line.line.load_mark[0] == 'B', line.unit_details, 1, 0, contract, 1, order.header->status);
}

// With the cross-reference, an order despatched or beyond (not a quotation)
// lets only F1 leave the form.
bool order_closed_to_change(const order_ctx& order) {
  return order.orig_orders && order.header->status[0] >= '7' && order.header->status[0] <= '9' &&
         !(order.mode & order_mode::quotation);
}

// The EC trade row of an existing line as the details form found it.
struct kept_ec_row {
  bool found = false;
  opdete_rec row{};
};

kept_ec_row ec_row_kept(const line_ctx& line) {
  kept_ec_row kept;
  if (ec_trade_active() != -1 || line.reading != -1 || opdet_comment(line.line)) return kept;
  kept.found = ec_detail_read(opdet_key_of(line.line).c_str(), &kept.row, ec_line_kind::sales_order, -1, 0) == -1;
  return kept;
}

// F1: a new line loses its extended text, EC trade row and transport plan;
// a comment its EC trade row; an existing line whose product changed gets
// its EC trade row back (a row that cannot be put back is told).
void abandon_line(details_session& s, const kept_ec_row& kept) {
  const line_ctx& line = *s.line;
  // A new line's rows are under the key its store gives it, not the one the
  // price check may since have given it (into an insert, another line's).
  const std::string key = line_store_key_of(*s.order, line);
  // A text left behind would be the next new line's, which takes the key.
  if (UsingDA0720() && line.reading != -1 && !opxtxt_delete_all(key.c_str())) tell_system_error_after_transaction(*Geterrcode());
  details_transport_plan_abandoned(*s.order, line);
  if (ec_trade_active() != -1) return;
  if (line.reading != -1 || opdet_comment(line.line)) {
    ec_extension_delete(key.c_str(), ec_line_kind::sales_order, -1, 0, "");
  } else if (kept.found && line_stock_key_changed(&line) &&
             !ec_detail_write(&kept.row, "R", ec_line_kind::sales_order, -1, 0) &&
             !ec_detail_write(&kept.row, "W", ec_line_kind::sales_order, -1, 0)) {
    // The line would keep the details of the product it no longer has.
    tell_system_error_after_transaction(*Geterrcode());
  }
}

void accepted(details_session& s) {
  line_ctx& line = *s.line;
  if (!RBInstalled()) return;
  if (blank_text(line.line_ext.contract_number, 15)) line.contract_open = 0;
  line_contract_entry(&line, s.form);
}

// The form's input until F9 with the line valid (1) or F1 (-2).
int details_input(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  details_session s{order, line, work, line_kind_bits(l), oi_details_form(line), {}, {}, {}};
  std::snprintf(s.previous_vat, sizeof s.previous_vat, "%.3s", l.vat_code);
  line->list_price_changed = line->price_changed = 0;

  show_breaks(*order, l);
  if (!work->details_prepared) line_details_prompts(order, line, work);
  else oi_line_value_show(order, line, work);
  if (UsingDA0514()) CGFilterByProduct(l.warehouse, l.product, "");
  if (order->mode & order_mode::direct_invoice) set_row_text(l.dt_make_wo, "N");
  std::snprintf(s.texts.number_in_pack, sizeof s.texts.number_in_pack, "%d", line->line_ext.number_in_pack);

  const char back_to_back = ophead_back_to_back(*order->header);
  const kept_ec_row kept_ec = ec_row_kept(*line);
  const char plan_flag_before = line->line_ext.planning_required[0];
  for (;;) {
    s.fields = details_fields(s.form, order, line, s.kind, &s.texts);
    const bool quantity = details_field_number(s.fields, "quantity") || details_field_number(s.fields, "despatch_quantity");
    show_legend(*order, *line, s.kind, quantity);
    setkeys(0);
    const int count = bind_details_fields(s.fields);
    WRecordSourceLocation("GET", "src/V4op/enh/opdet", work->return_field);
    get(count, work->return_field > 0 ? work->return_field : 1, 1);
    const int key = *Getfnkey();
    work->return_field = *Getfieldnum();
    if (order_closed_to_change(*order) && key != fkey::abandon) continue;
    if (back_to_back == 'y' || back_to_back == 'c') set_row_text(l.dt_make_wo, "N");
    if (key == fkey::abandon) {
      abandon_line(s, kept_ec);
      return -2;
    }
    if (key != fkey::accept) {
      details_key(s, key, work->return_field);
      continue;
    }
    const int field = details_accept_check(order, line, work, s.fields, &s.texts, s.previous_vat);
    if (field) {
      work->return_field = field;
      continue;
    }
    if (!line_fa_templates_step(order, line)) continue;
    accepted(s);
    if (!details_transport_plan_accepted(order, line, plan_flag_before)) {
      work->return_field = 1;
      continue;
    }
    work->return_field = 1;
    return 1;
  }
}

}  // namespace

int linestep_details(order_ctx* order, line_ctx* line, stock_context* work) {
  const int result = details_input(order, line, work);
  allowkey(0);  // the form's keys end with it
  return result;
}
