// The stages of one order: main form, details, lines and completion, with
// the conversion and the deletion the main form leads to.
#include "src/orderentry/cycle/order_cycle_run.h"

#include <cctype>
#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/totals/oi_recount.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/orderentry/completion/order_completion.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/conversion/order_conversion.h"
#include "src/orderentry/deletion/order_deletion.h"
#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/header/order_header_main.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/orderlines/order_status_text.h"
#include "src/release/transport/transport_plan_lock.h"

namespace {

// The header as the order was read or begun, for what the main form's
// checks and the header's write compare with it: the back-to-back flag,
// the required date, the address and postcode. Kept
// across every return to the main form, so that a change made before a
// detour is still seen as a change.
void remember_header_as_read(order_cycle* c) {
  c->header_before = c->order->header;
  std::snprintf(c->postcode_before, sizeof c->postcode_before, "%s", c->header_ext.postcode);
}

// The back-to-back flag in lower case.
char back_to_back_letter(const ophead_rec& h) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(h.back_to_back[0])));
}

// Without back-to-back orders ("OPPOBACK") an order keeps no links to
// purchase orders: its flag becomes "N", and its cross references and links
// are erased with the header that stores it, so that an amendment left
// unstored keeps both.
void back_to_back_without_purchasing(order_cycle* c) {
  ophead_rec& h = c->order->header;
  const char flag = back_to_back_letter(h);
  c->purchase_links_dropped = !c->settings->back_to_back && (flag == 'y' || flag == 'c');
  if (c->purchase_links_dropped) std::snprintf(h.back_to_back, sizeof h.back_to_back, "N");
}

// An existing order (or one just created by conversion) prepared for
// amendment: its header with its extension tables, its customer and
// currency, its status and the value already in the customer's balance.
// False when it is not to be amended (held by a planning batch in progress,
// or unreadable: told); its locks are then given back.
bool prepare_amendment(order_cycle* c) {
  ophead_rec& h = c->order->header;
  c->amendment = true;
  release_order_locks();
  if (const int status = lock_order_header(c); status < 0) {
    oi_system_error(status);
    return false;
  }
  if (UsingDA0746And0820()) {
    if (const int held = transport_plan_in_progress(c->order->number, c->header_ext); held != 0) {
      if (held < 0)
        oi_system_error(held);
      else
        fpopmsg("tplan_in_prog", trimmed_right(c->order->number).c_str(), 0);
      release_order_locks();
      return false;
    }
  }
  // The customer with its extension rows (its location among them); a
  // missing one leaves the order in the base currency; one that cannot be
  // read is no missing one.
  if (const int status = read_customer_extended(h.customer, &c->customer, &c->customer_ext); status < 0) {
    if (status != dbstatus::missing) {
      oi_system_error(status);
      release_order_locks();
      return false;
    }
    c->customer.currency[0] = '\0';
  }
  char currency[4];
  std::snprintf(currency, sizeof currency, "%.3s", c->customer.currency);
  oi_order_currency(&c->currency, currency, 0);
  order_header_details_show_currency(*c);
  // The recount stores its totals in the header as it stands: the header
  // as read, before the flags below change it, which only the header's
  // own write stores.
  order_totals_recount(c);
  c->counted_value = c->totals.net_value;
  std::snprintf(c->counted_account, sizeof c->counted_account, "%.8s",
                order_balance_account(h, c->settings->statement_orders));
  if (h.hwo_make[0] == '\0' || h.hwo_make[0] == ' ')
    ask_works_order_flag(h.hwo_make);
  else
    normalise_works_order_flag(h.hwo_make);
  const char b2b = back_to_back_letter(h);
  if (b2b != 'y' && b2b != 'c' && b2b != 'n') std::snprintf(h.back_to_back, sizeof h.back_to_back, "N");
  back_to_back_without_purchasing(c);
  if (c->settings->back_to_back)
    putfield("main", "make_prompt", fmsg("wo_btb_title", 0), "back_to_back", h.back_to_back, 0);
  else
    putfield("main", "make_prompt", fmsg("wo_title", 0), 0);
  show_main_warehouse(*c);
  c->start_status = h.status[0];
  show_order_status("main", h.status, c->run->mode->word, h.hold_indicator);
  if (c->run->mode->program_mode == 'O')
    putfield("main", "picking_status", picked_flag_text(h.picking_status, false), 0);
  putfield("main", "customer_number", h.customer, "cust_alpha", h.cust_alpha, 0);
  order_lines_first_page(c);
  return true;
}

// The lines, then completion. False when under DA0723 the line entry asked
// for the header: the order is prepared for amendment again, and F1 on its
// main form comes back to the lines.
bool lines_and_completion(order_cycle* c) {
  c->header_from_lines = false;
  switch (order_lines_stage(c)) {
    case lines_stage_result::back_to_header:
      c->header_from_lines = true;
      return !prepare_amendment(c);
    case lines_stage_result::restart:
      return true;
    case lines_stage_result::complete:
      break;
  }
  order_completion(c);
  return true;
}

// An order just created by conversion and left at its main form or
// details: completed as it stands.
void complete_converted(order_cycle* c) {
  if (const int status = read_customer(c->order->header.customer, &c->customer);
      status < 0 && status != dbstatus::missing) {
    oi_system_error(status);
    return;
  }
  if (const int status = lock_order_header(c); status < 0) {
    oi_system_error(status);
    return;
  }
  order_completion(c);
}

}  // namespace

void run_order_cycle(order_entry_run* run, order_cycle_settings* settings, selected_order* order, bool new_order) {
  order_cycle c;
  c.run = run;
  c.settings = settings;
  c.order = order;
  c.currency = settings->currency;
  oi_order_currency(&c.currency, "", 0);
  if (new_order)
    new_order_defaults(&c);
  else if (!prepare_amendment(&c))
    return;
  remember_header_as_read(&c);
  for (;;) {
    switch (order_header_main(&c)) {
      case main_form_result::abandon:
        if (c.header_from_lines) {
          if (lines_and_completion(&c)) return;
          continue;
        }
        if (c.converted) complete_converted(&c);
        return;
      case main_form_result::restart:
        return;
      case main_form_result::remove:
        if (delete_order(&c) == deletion_result::declined) continue;
        return;
      case main_form_result::convert:
        if (convert_order(&c) == 0) {
          if (!prepare_amendment(&c)) return;
          remember_header_as_read(&c);
        }
        continue;
      case main_form_result::details:
        break;
    }
    const details_result details = order_header_details(&c);
    if (details == details_result::restart) return;
    if (details == details_result::back_to_main) {
      if (!c.converted) continue;
      complete_converted(&c);
      return;
    }
    if (lines_and_completion(&c)) return;
  }
}
