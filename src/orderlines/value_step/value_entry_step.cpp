// The value step of line entry.
#include "src/orderlines/value_step/value_entry_step.h"

#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_cost.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/contracts/line_component_entry.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/price_steps/price_alt_currency.h"
#include "src/orderlines/price_steps/price_show_steps.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/orderlines/price_steps/price_vat_details.h"
#include "src/orderlines/product_steps/line_tax_operation.h"
#include "src/orderlines/upper_calls.h"
#include "src/orderlines/value_step/value_surcharge.h"
#include "src/salesledger/customer_internal.h"
#include "src/orderlines/wait_sources.h"

namespace {

constexpr int notes_text_kind = 7;  // the notes of an order line

// What the step offers, by switches.
struct value_keys {
  bool last_prices;        // F2
  bool codes;              // F7: the ledger codes screen
  bool codes_in_legend;
  bool price_key;          // F8
  bool alternative_currency;  // F14
  bool notes;              // F13
  bool tax_comments;       // F3: legal paper's tax comments of the line
};

// Ledger codes are always shown with projects installed under DA0588.
bool codes_always() { return UsingDA0588() && SysKeyYes("PR_INSTAL", "10"); }

// F7 may work without being in the legend: codes_in_legend drops it when the ledger codes are
// shown anyway. F13 gives way to F14, so the two are never offered together.
value_keys keys_of(const order_ctx* order) {
  value_keys k{};
  k.last_prices = orderlines_upper_calls().last_price_on();
  k.codes = order->currency->nl_access && !(order->mode & order_mode::pick_confirm);
  k.codes_in_legend = k.codes && !codes_always();
  k.price_key = !UsingDA0514();
  k.alternative_currency = UsingDA0659() != 0;
  k.notes = !k.alternative_currency && UsingDA0720();
  k.tax_comments = LegalPaperMode() != 0;
  return k;
}

const char* legend_of(const value_keys& k) {
  if (k.last_prices) {
    if (k.codes_in_legend) return k.price_key ? "list_12789" : "list_1279";
    return k.price_key ? "list_1289" : "list_129";
  }
  if (k.codes_in_legend) return k.price_key ? "f1_f7_f8c_f9" : "f1_f7_f9";
  return k.price_key ? "f1_f8c_f9" : "f1_f9";
}

// The allowed keys and their legends come from the same value_keys, so a new key needs an entry in
// both lists. The last three legends are added one by one because legend_of does not cover them.
void offer_keys(const value_keys& k) {
  std::vector<int> keys{fkey::abandon, fkey::accept};
  if (k.last_prices) keys.push_back(fkey::lookup);
  if (k.codes) keys.push_back(fkey::f7);
  if (k.price_key) keys.push_back(fkey::f8);
  if (k.alternative_currency) keys.push_back(fkey::f14);
  if (k.notes) keys.push_back(fkey::f13);
  if (k.tax_comments) keys.push_back(fkey::f3);
  keys.push_back(0);
  allowkey_list(keys);
  std::vector<const char*> legends{fmsg(legend_of(k), 0)};
  if (k.tax_comments) legends.push_back(fmsg("f3_comments", 0));
  if (k.alternative_currency) legends.push_back(fmsg("f14_currtoggle", 0));
  if (k.notes) legends.push_back(fmsg("f13_Notes", 0));
  fkeys_list(legends);
}

// Each return of linestep_value_entry after its key loop must pass through here, or the VAT
// details and this step's keys would stay on for the next step.
void leave_step() {
  price_vat_details_close();
  allowkey(0);
  fkeys(0);
}

// A higher price than the one before is refused on a credit note that names
// the invoice it credits.
bool price_rise_refused(const order_ctx* order, double entered, double before) {
  // Only a strict rise is refused: with 10.00 before, 10.00 and 9.50 pass and 10.01 does not.
  return (UsingProject("DA0611") || UsingDA0263()) && (order->mode & order_mode::credits_invoice) && entered > before;
}

// The typed price becomes the line's price per pricing unit, with the
// prices in its unit and in stock units derived from it; the discount
// worked out before no longer applies.
void price_replaces_discount(order_ctx* order, line_ctx* line, double entered) {
  // The special percentage and the three discounts are cleared before oi_line_net_price runs, so
  // that it works from the entered price without the old reductions.
  opdet_rec& row = line->line;
  line_price_texts(*line).special_pct = 0;
  row.discount = row.unit_discount = row.search_discount = 0;
  row.search_net_price = entered;
  oi_line_net_price(order, line);
}

// With DA0476 a credited product line names the installed component it
// returns (a returned main component, "00001", needs another to take its
// place); false when the operator leaves that entry.
bool returned_component_refused(const order_ctx* order, line_ctx* line) {
  // True means refused, which is any answer of line_component_entry other than 1. Orders that are
  // not credit notes and lines that are not stock lines give false without asking anything.
  if (!UsingDA0476() || !(order->mode & order_mode::credit_note)) return false;
  if (line->line.line_type[0] != opdet_line_type::stock) return false;
  return line_component_entry(line, "00001") != 1;
}

}  // namespace

// Shows the line's value, takes a price or a key, and stores the result in the line. Returns 1
// when the value is accepted and -2 on F1. It returns 0 when the price, surcharge or returned
// component is refused, after F14, and after a key that leaves the loop without accepting, such as
// F8.
int linestep_value_entry(order_ctx* order, line_ctx* line, stock_context* work) {
  line->price_changed = 0;
  opdet_rec& row = line->line;
  const value_keys keys = keys_of(order);
  const bool at_cost = customer_internal(order->customer_ext) != 0;
  const bool entry = line_entry_state().price_entry != 0;
  // Without a price field to fill, or under DA0514, the step waits for a bare key, and the price
  // text stays as shown.
  const bool single_key = UsingDA0514() || !entry;
  const int decimals = order_price_decimals(order);
  const double quantity = price_value_quantity(order, line, work);
  const char* form = oi_details_form(line);
  price_text_block& texts = line_price_texts(*line);

  char shown[sizeof texts.list_group[1]];
  const bool surcharges = UsingDA0690() != 0;
  char surcharge_text[11] = {};
  if (surcharges) line_surcharge_text(line, surcharge_text, sizeof surcharge_text);
  int key = fkey::none;
  for (;;) {
    offer_keys(keys);
    oi_line_value_show(order, line, work);
    if (!UsingDA0514() && !at_cost) price_breaks_show(order, line);
    price_vat_details_show(order, line);
    // Copied after the display calls and before any input, so the later comparison sees what the
    // operator typed and not what the display filled in.
    std::memcpy(shown, texts.list_group[1], sizeof shown);
    if (!at_cost) {
      putfield(form, "discprice_prompt", fmsg("discprice_prompt", 0), 0);
      if (!entry) putfield(form, "price", texts.list_group[1], 0);
    }
    // An internal customer's line is accepted without waiting for a key, yet still runs through
    // the cost, refresh and change checks below.
    if (at_cost) {
      key = fkey::accept;
    } else if (!entry && line_entry_state().value_entry_behind) {
      // With no price to enter and value_entry_behind set, the step answers F1 for itself and
      // returns -2, so the operator is not stopped here.
      key = fkey::abandon;
    } else if (single_key) {
      WRecordSourceLocation("GETKEY", wait_source::lines, __LINE__);
      key = getkey(0);
    } else {
      WRecordSourceLocation("GETFIELD", wait_source::lines, __LINE__);
      // The surcharge percentage is a second field of the same entry, so both texts come back
      // under one function key.
      if (surcharges)
        getfield(form, 1, 1, "price", texts.list_group[1], price_field_format(order), "surcharge_perc",
                 surcharge_text, "S10", 0);
      else
        getfield(form, 1, 1, "price", texts.list_group[1], price_field_format(order), 0);
      key = *Getfnkey();
    }
    work->return_field = 1;
    if (key == fkey::lookup) {
      if (keys.last_prices)
        orderlines_upper_calls().last_price_browse(order->header->customer, row.product, decimals);
      else
        bell();
    } else if (key == fkey::f3 && keys.tax_comments) {
      line_tax_comments_entry(order, line);
    } else if (key == fkey::f13 && keys.notes) {
      // A new line's notes under the key its store gives it, not the price
      // check's (into an insert, another line's).
      xtext_maintain(notes_text_kind, line_store_key_of(*order, *line).c_str(), 0);
    } else if (key == fkey::f14 && !keys.alternative_currency) {
      bell();
    } else {
      // Look-up, comments and notes go round the loop again with the display redrawn; a key not
      // handled above ends it.
      break;
    }
  }
  // Abandoning puts the amounts in work->show_values_amounts back into the row, and skips the
  // price check and everything after it.
  if (key == fkey::abandon) {
    oi_put_line_amounts(&row, &work->show_values_amounts);
    leave_step();
    return -2;
  }

  double entered = 0, before = 0;
  if (numchk(texts.list_group[1], &entered, decimals) != 0) {
    fpopmsg("price_invalid", 0);
    leave_step();
    return 0;
  }
  numchk(shown, &before, decimals);
  oi_line_cost(order, line);
  // The numbers are compared, not the texts, so 12.5 typed over 12.50 is no change and the line
  // keeps its discount.
  if (entered != before) {
    if (price_rise_refused(order, entered, before)) {
      // The earlier text goes back into the line's price texts, so the refused price does not
      // remain there.
      std::memcpy(texts.list_group[1], shown, sizeof shown);
      fpopmsg("price_exceeded", 0);
      leave_step();
      return 0;
    }
    price_replaces_discount(order, line, entered);
  }
  // This follows the price change because the surcharge is worked out with the entered price.
  if (surcharges && !line_surcharge_apply(line, surcharge_text, entered, decimals, form)) {
    leave_step();
    return 0;
  }

  const bool alternative_view = key == fkey::f14;
  const bool accepted = key == fkey::accept || key == fkey::f7 || alternative_view;
  // F7 gives 0, as does any accepting key when codes are always shown; a plain accept or F14 gives
  // -1. A key that does not accept leaves line_coded as it was.
  if (accepted) order->currency->line_coded = key == fkey::f7 || codes_always() ? 0 : -1;
  // Runs before the accepted test, so a price typed and ended with F8 also reaches the line's
  // values although the step returns 0.
  price_value_refresh(order, line, quantity);
  leave_step();
  if (!accepted) return 0;
  if (returned_component_refused(order, line)) return 0;
  // Compared with price_before, not with the text shown in this pass, and after rounding: at 2
  // decimals 12.504 against 12.50 is no change. The flag was cleared on entry, so an earlier run's
  // mark does not linger.
  if (vemoround(entered, decimals, 0) != vemoround(line->price_before, decimals, 0)) line->price_changed = 1;
  // F14 first accepts the price like F9 and only then switches currency; returning 0 instead of 1
  // keeps the step from counting as finished.
  if (alternative_view) {
    line_price_alt_currency(order, line);
    return 0;
  }
  return 1;
}
