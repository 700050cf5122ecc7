// The price-entry step of line entry.
#include "src/orderlines/price_steps/price_entry_step.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/price_steps/cost_entry.h"
#include "src/orderlines/price_steps/price_alt_currency.h"
#include "src/orderlines/price_steps/price_show_steps.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/orderlines/price_steps/price_vat_details.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/prices/price_entry.h"
#include "src/salesledger/customer_internal.h"
#include "src/orderlines/wait_sources.h"

namespace {

// The keys of the entry and their legend.
void entry_keys(bool alternative_currency, bool last_prices, bool schemes) {
  // Runs the operator's price entry as a loop that shows the line, reads fields or a key, prices
  // the line from the typed texts and then offers the cost. Refused texts, the last-price lookup
  // and the alternative-currency view lead back to the top, where keys and fields are set up
  // afresh. F1 restores the amounts kept by the price check, so that step has to run first. With
  // discount schemes on, the discounts are worked out between two pricing passes, and only an
  // accepted key leaves the loop.
  std::vector<int> keys{fkey::abandon};
  if (last_prices) keys.push_back(fkey::lookup);
  if (schemes) keys.push_back(fkey::f4);
  keys.push_back(fkey::f8);
  keys.push_back(fkey::accept);
  if (alternative_currency) keys.push_back(fkey::f14);
  keys.push_back(0);
  allowkey_list(keys);
  // The legend has to match the keys allowed above: F2 and F4 each have their own variants, while
  // F14 is added as a second text.
  const char* legend = last_prices ? (schemes ? "f1_f2_f4d_f8_f9" : "list_1289")
                                   : (schemes ? "f1_f4d_f8_f9" : "f1_f8c_f9");
  if (alternative_currency)
    fkeys(fmsg(legend, 0), fmsg("f14_currtoggle", 0), 0);
  else
    fkeys(fmsg(legend, 0), 0);
}

bool price_entry_step_bundle_line(const opdet_rec& row) {
  return row.line_type[0] == 'B' || row.line_type[0] == 'b' || row.bundle_link[0] == 'B';
}

// A line of a type that discount schemes leave to the ordinary entry.
bool plain_price_line(const opdet_rec& row) {
  const char type = row.line_type[0];
  return type == 'b' || type == 'C' || type == 'S';
}

// The list-price change mark: the entered list price differs from the one
// kept before entry, both at the price decimals.
void mark_list_price_change(order_ctx* order, line_ctx* line) {
  const int decimals = order_price_decimals(order);
  double entered = 0;
  numchk(line_price_texts(*line).list_group[2], &entered, decimals);
  // Both sides are rounded first, so at two decimals an entered 10.00 and a kept 10.004 count as
  // the same price and set no mark.
  if (vemoround(entered, decimals, 0) != vemoround(line->list_price_before, decimals, 0))
    line->list_price_changed = 1;
}

}  // namespace

int line_price_search(order_ctx* order, line_ctx* line, stock_context* work, int quantity_zero) {
  opdet_rec& row = line->line;
  price_text_block& texts = line_price_texts(*line);
  double percentage = 0;
  int error = 0;
  // The typed list price and discount go in as texts, and the row takes the result. On refusal the
  // function stops before the value is refreshed.
  const int taken = line_price_entry(&row, texts.list_group[2], texts.list_group[0], &percentage, line_item_unit(*line),
                                     order_price_decimals(order), order->unit_mode > 0, order->list_unit_price, &error);
  if (!taken) return 0;
  // Quantity zero is for the first pass with discount schemes, where the texts are taken before
  // the discounts are known; a second call then values the line on its real quantity.
  const double quantity = quantity_zero ? 0 : price_value_quantity(order, line, work);
  price_value_refresh(order, line, quantity);
  return 1;
}

int linestep_price_entry(order_ctx* order, line_ctx* line, stock_context* work) {
  line->list_price_changed = line->price_changed = 0;
  opdet_rec& row = line->line;
  const bool schemes = UsingDA0514() != 0;
  // With schemes on, bundle lines are accepted as they are, before any field is shown or key set.
  if (schemes && price_entry_step_bundle_line(row)) return 1;
  // Worked out once for the whole step and used again for the valuation after the cost entry.
  const double quantity = price_value_quantity(order, line, work);
  const bool alternative_currency = UsingDA0659() != 0;
  const bool last_prices = orderlines_upper_calls().last_price_on();
  const bool at_cost = customer_internal(order->customer_ext) != 0;
  const bool entry = line_entry_state().price_entry != 0;
  const char* form = oi_details_form(line);
  price_text_block& texts = line_price_texts(*line);
  // Without schemes the discount can be typed unless the customer is charged at cost; with schemes
  // only lines of type S have the field.
  const bool discount_field = (!schemes && !at_cost) || (schemes && row.line_type[0] == 'S');

  for (;;) {
    // Set again on each pass, because the cost entry and the currency window clear the allowed
    // keys and the legend when they end.
    entry_keys(alternative_currency, last_prices, schemes);
    oi_line_value_show(order, line, work);
    if (!schemes && !at_cost) price_breaks_show(order, line);
    price_vat_details_show(order, line);
    // Stays empty when price entry is off; the prices are then only displayed and a single key is
    // read instead of fields.
    std::vector<screen_detail::Arg> fields;
    if (!at_cost) {
      putfield(form, "list_price_prompt", fmsg("list_price_prompt", 0), 0);
      if (entry)
        fields.insert(fields.end(), {screen_detail::to_arg("list_price"), screen_detail::to_arg(texts.list_group[2]),
                                     screen_detail::to_arg(price_field_format(order))});
      else
        putfield(form, "list_price", texts.list_group[2], 0);
    }
    // A special price is offered as its percentage; left as it is, the
    // special-price word stays.
    char special_word[sizeof texts.list_group[0]];
    char special_shown[sizeof texts.list_group[0]];
    const bool special = UsingDA0450() && is_special_price_text(texts.list_group[0]);
    if (special) {
      std::memcpy(special_word, texts.list_group[0], sizeof special_word);
      char percentage[32];
      oi_special_price_pct(percentage, row.list_price, row.net_price, 1);
      std::snprintf(texts.list_group[0], sizeof texts.list_group[0], "%.29s", percentage);
      // A copy of the percentage as offered, the only way to tell later whether the operator
      // changed it.
      std::memcpy(special_shown, texts.list_group[0], sizeof special_shown);
    }
    if (discount_field) {
      putfield(form, "discount_prompt", fmsg("discount_prompt", 0), 0);
      if (entry)
        fields.insert(fields.end(), {screen_detail::to_arg("discount"), screen_detail::to_arg(texts.list_group[0]),
                                     screen_detail::to_arg("S20")});
      else
        putfield(form, "discount", texts.list_group[0], 0);
    }

    int key = fkey::none;
    if (at_cost) {
      // A customer charged at cost has no price to enter, so the pass goes on to the cost without
      // waiting for a key.
      key = fkey::accept;
    } else if (fields.empty() && line_entry_state().price_entry_behind) {
      // With nothing to enter and price_entry_behind set, the step acts as if F1 had been pressed
      // and hands control back with -2.
      key = fkey::abandon;
    } else if (!entry) {
      WRecordSourceLocation("GETKEY", wait_source::lines, __LINE__);
      key = getkey(0);
    } else {
      // The field list is variable in length and ends with a null argument.
      fields.push_back(screen_detail::to_arg(nullptr));
      WRecordSourceLocation("GETFIELD", wait_source::lines, __LINE__);
      getfield_list(form, 1, 1, fields);
      key = *Getfnkey();
      // If "12.50" was offered and comes back as "12.50", the special-price word is restored and
      // the line stays a special price; if "10" was typed, that text is priced as the discount.
      if (special && std::strncmp(texts.list_group[0], special_shown, sizeof special_shown) == 0)
        std::memcpy(texts.list_group[0], special_word, sizeof special_word);
    }

    if (key == fkey::abandon) {
      // Earlier passes may already have priced the row from typed texts, so the kept amounts are
      // put back before leaving.
      oi_put_line_amounts(&row, &work->price_check_amounts);
      if (schemes) orderlines_upper_calls().disc_recalc_switch(0);
      price_vat_details_close();
      allowkey(0);
      fkeys(0);
      return -2;
    }
    if (key == fkey::lookup) {
      if (last_prices)
        orderlines_upper_calls().last_price_browse(order->header->customer, row.product, order_price_decimals(order));
      else
        bell();
      continue;
    }
    if (key == fkey::f14 && !alternative_currency) {
      bell();
      continue;
    }
    const bool alternative_view = key == fkey::f14;
    // F14 is remembered and then handled as F9, so what was just typed is priced before it is
    // shown in the other currency.
    if (alternative_view) key = fkey::accept;
    if (!at_cost) {
      if (!schemes || plain_price_line(row)) {
        if (!line_price_search(order, line, work, 0)) continue;
        // Without schemes, or for plain line types, F8 and other remaining keys accept the line
        // just as F9 does once the texts are taken.
        key = fkey::accept;
      } else {
        if (!line_price_search(order, line, work, 1)) continue;
        // The line's scheme discounts worked out again (F4 through the
        // manual window, F9 accepted: in line entry stored with the line),
        // then its prices from them.
        if (key == fkey::f8 || key == fkey::accept || key == fkey::f4) {
          *Getfnkey() = key;
          // Discounts that could not be stored leave the operator at the price.
          if (!orderlines_upper_calls().line_discount_calc(order, line) || !line_price_search(order, line, work, 0))
            key = fkey::none;
        }
        // F8 and F4 only work the discounts out and show the line again. F9 goes on, unless the
        // calculation failed and cleared the key.
        if (key != fkey::accept) continue;
      }
    }
    mark_list_price_change(order, line);
    // The result is held back, because the valuation and the clearing of window and keys must
    // happen after F1 in the cost entry too.
    const int result = line_cost_entry(line, order);
    price_value_refresh(order, line, quantity);
    price_vat_details_close();
    allowkey(0);
    fkeys(0);
    if (alternative_view) {
      line_price_alt_currency(order, line);
      // The currency view is not an end of the step: the cost result of this pass is dropped and
      // the entry is offered again.
      continue;
    }
    return result;
  }
}
