// The price stage of a service line added during a despatch.
#include "src/despatch/service_lines/service_price_stage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/discounts/tax/vat_details.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/excise/excise.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Takes the operator through list price and discount, then the net price, and keeps the line's
// value and tax in step with them. service_price_stage searches for a price and then moves between
// list_price_entry and net_price_entry: F1 on the net price goes back, F1 on the list price leaves
// the stage. The kind of discount accepted in the first decides how the second treats the typed
// price. After a price changes, the value and tax have to be brought up to date before
// show_prices, which shows the stored figures.
constexpr const char* service_price_stage_form = "add_service";

std::string amount_text(double amount, int decimals) {
  char text[32];
  // Trailing zeros are kept: 12.5 with two decimals becomes "12.50".
  std::snprintf(text, sizeof text, "%.*f", decimals, amount);
  return text;
}

void value_and_tax(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  // The basis flag has to be set before line_value_tax, which is handed this same header row.
  if (ctx.header_lp) ctx.header_lp->lp_flags = lp_basis_2(ctx.header_lp->lp_flags);
  line_value_tax(&line.value, line.unit_qty_ordered, line.unit_net_price, &line, ctx.value_decimals, ctx.line_lp,
                 ctx.header_lp, ctx.line_ext);
}

// The discount text the line's prices give.
std::string discount_text(const service_add_ctx& ctx) {
  const opdet_rec& line = *ctx.line;
  // The order of these tests matters: a 100% discount also gives a net price of 0 and must still
  // show as "100%", not as free of charge. The percentage is stored negated, so -10 shows as
  // "10%".
  if (line.discount < 0) return std::string(encnum(-line.unit_discount)) + "%";
  if (line.net_price == 0) return fmsg("free_of_charge", nullptr);
  if (line.net_price == line.list_price) return "";
  // Without the mark of an amount, a net price that differs from the list price is a special
  // price. With it the difference is shown: list 100 and net 85 give "15.00".
  if (line.abs_discount[0] == '\0' || line.abs_discount[0] == ' ') return fmsg("special_price", nullptr);
  return amount_text(line.list_price - line.net_price, ctx.price_decimals);
}

bool is_special(const std::string& text) { return text == fmsg("special_price", nullptr); }

// The text as the screen shows it: a special price as its percentage of the
// list price (DA0450), else as the short special-price text.
std::string discount_shown(const service_add_ctx& ctx) {
  const std::string text = discount_text(ctx);
  if (!is_special(text)) return text;
  char shown[32];
  oi_special_price_pct(shown, ctx.line->unit_list_price, ctx.line->unit_net_price, 1);
  return shown;
}

// The VAT details window beside the prices: VAT and supplementary VAT,
// gross, the legal-paper values and the Indian excise.
void show_vat_window(const service_add_ctx& ctx) {
  const opdet_rec& line = *ctx.line;
  const opdet_xstruct& ext = *ctx.line_ext;
  const int d = ctx.value_decimals;
  const double excise = LegalPaperIndia() ? excise_amount(line.value, &ext, d) : 0;
  const std::string vat = amount_text(line.vat_amount, d);
  // Excise comes on top of the taxes: a value of 100 with VAT 20, supplementary VAT 5 and excise
  // 10 gives a gross of 135.
  const std::string gross = amount_text(line.value + line.vat_amount + line.svat_amount + excise, d);
  const std::string vat_pc = amount_text(line.vat_rate, 2);
  const std::string svat = amount_text(line.svat_amount, d);
  const std::string svat_pc = amount_text(line.supp_vat_rate, 2);
  // Without a legal-paper row the two values are blank rather than 0.00.
  const std::string icms = ctx.line_lp ? amount_text(ctx.line_lp->icms_value, d) : "";
  const std::string icms_disc = ctx.line_lp ? amount_text(ctx.line_lp->icms_disc_value, d) : "";
  const std::string excise_rate = amount_text(ext.excise_rate, 2);
  const std::string excise_text = amount_text(excise, d);
  const std::string included = field_text(ext.excise_included, 1);
  const std::string assessed = amount_text(ext.assessed_value, d);
  show_svat_details(field_text(line.vat_ind, 1).c_str(), vat.c_str(), gross.c_str(), vat_pc.c_str(), svat.c_str(),
                    svat_pc.c_str(), "", "", icms.c_str(), icms_disc.c_str(), excise_rate.c_str(),
                    excise_text.c_str(), included.c_str(), assessed.c_str(), "");
}

void close_vat_window(service_add_ctx& ctx) {
  if (!ctx.vat_window) return;
  // The context records only that a window is shown, not on which form, so both are closed.
  closform("svat_details");
  closform("vat_details");
}

void show_prices(service_add_ctx& ctx) {
  if (ctx.vat_window) show_vat_window(ctx);
  const opdet_rec& line = *ctx.line;
  const int decimals = ctx.price_decimals;
  show_service_price_fields(ctx, amount_text(line.list_price, decimals).c_str(),
                            amount_text(line.net_price, decimals).c_str(),
                            amount_text(line.value, ctx.value_decimals).c_str(), discount_shown(ctx).c_str());
}

// The line's net price in both units, with its kept copy.
void set_net_price(service_add_ctx& ctx, double price) {
  opdet_rec& line = *ctx.line;
  line.unit_net_price = line.search_net_price = price;
  // The unit price has to be stored before this point, as line_price_convert is given the line and
  // not the price.
  if (ctx.multi_unit < 1)
    line.net_price = price;
  else
    line_price_convert(&line, field_text(line.unit, 6).c_str(), ctx.price_decimals);
}

void clear_discounts(opdet_rec& line) { line.discount = line.unit_discount = line.search_discount = 0; }

// Applies the typed discount to the line; false when it is refused.
bool take_discount(service_add_ctx& ctx, const std::string& typed, service_discount::kind_t* kind) {
  opdet_rec& line = *ctx.line;
  const std::string free_text = fmsg("free_of_charge", nullptr);
  const std::string special_text = fmsg("special_price", nullptr);
  const service_discount entry =
      service_discount_entry(typed, line.unit_list_price, ctx.price_decimals, free_text, special_text);
  *kind = entry.kind;
  switch (entry.kind) {
    case service_discount::invalid:
      fpopmsg("discount_invalid", 0);
      return false;
    case service_discount::amount:
      // The mark makes discount_text show the difference between the prices. The percentages have
      // to go, because a negative discount is tested first there and would be shown instead.
      line.abs_discount[0] = 'Y';
      clear_discounts(line);
      set_net_price(ctx, entry.price);
      break;
    case service_discount::percent:
      line.abs_discount[0] = ' ';
      line.unit_discount = line.search_discount = entry.unit_percent;
      line.discount = -1;  // marks the percentage as the line's own
      set_net_price(ctx, entry.price);
      break;
    case service_discount::special:
      break;  // the price stays
    case service_discount::free_of_charge:
      set_net_price(ctx, 0);
      // The zeros are written directly, because value_and_tax is skipped for this kind below.
      line.value = line.vat_amount = line.vat_rate = line.svat_amount = 0;
      if (LegalPaperIndia()) ctx.line_ext->excise_amount = 0;
      break;
    case service_discount::cleared:
    case service_discount::blank:
      // For both kinds entry.price is the list price, so the net price returns to it.
      clear_discounts(line);
      set_net_price(ctx, entry.price);
      break;
  }
  if (entry.kind != service_discount::free_of_charge) value_and_tax(ctx);
  // Worked out after the switch, as it needs the new net price: 4 at 12.50 is assessed at 50.00.
  if (LegalPaperIndia())
    ctx.line_ext->assessed_value = vemoround(line.unit_qty_ordered * line.unit_net_price, ctx.value_decimals, 0);
  line.search_list_price = line.unit_list_price;
  if (ctx.multi_unit < 1) line.list_price = line.unit_list_price;
  return true;
}

// List price and discount; -1 on F9, 0 on F1. The kind of the discount
// accepted goes into kind.
int list_price_entry(service_add_ctx& ctx, service_discount::kind_t* kind) {
  opdet_rec& line = *ctx.line;
  char list_text[21];
  std::snprintf(list_text, sizeof list_text, "%s", amount_text(line.unit_list_price, ctx.price_decimals).c_str());
  char discount[21];
  std::snprintf(discount, sizeof discount, "%s", discount_shown(ctx).c_str());
  // A special price left as it was shown stays a special price; with DA0450
  // its percentage becomes the line's discount.
  const bool special = is_special(discount_text(ctx));
  // Copied from the buffer and not from discount_shown, so a text cut to 20 characters still
  // compares equal when it is left alone.
  const std::string special_shown = discount;
  if (special && UsingDA0450()) {
    char text[32];
    line.discount = oi_special_price_pct(text, line.unit_list_price, line.unit_net_price, 1);
  }
  char list_format[16];
  std::snprintf(list_format, sizeof list_format, "N20.%d", ctx.price_decimals);
  fkeys(fmsg("list_en_3", nullptr), 0);
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(service_price_stage_form, 1, 1, "list_price", list_text, list_format, "discount", discount, "S20", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      putfield(service_price_stage_form, "list_price", "", "discount", "", "price", "", "value", "", 0);
      close_vat_window(ctx);
      return 0;
    }
    if (key != fkey::accept && key != fkey::f8) continue;
    char* end = nullptr;
    const double list_price = std::strtod(list_text, &end);
    // strtod leaves end at the start when it read no number, which tells a blank field from a
    // typed 0.
    if (end == list_text) {
      fpopmsg("list_price_invalid", 0);
      continue;
    }
    // Stored before take_discount, which measures the typed discount against the line's list
    // price.
    line.unit_list_price = vemoround(list_price, ctx.price_decimals, 0);
    // The screen may show a special price as a percentage. Read as typed, that would be taken for
    // an ordinary discount and the price worked out again, so an untouched text is turned back
    // into the special-price text.
    const std::string typed =
        special && trimmed_right(discount) == trimmed_right(special_shown) ? fmsg("special_price", nullptr) : discount;
    if (!take_discount(ctx, typed, kind)) continue;
    std::snprintf(ctx.discount_text, sizeof ctx.discount_text, "%s", discount_shown(ctx).c_str());
    // The field is filled again from what the line now gives, so with two decimals an accepted
    // "15" stands as "15.00".
    std::snprintf(discount, sizeof discount, "%s", ctx.discount_text);
    show_prices(ctx);
    if (key == fkey::accept) return -1;
  }
}

// The net price after a discount of that kind; -1 on F9 or F7, 0 on F1.
int net_price_entry(service_add_ctx& ctx, service_discount::kind_t discount_kind) {
  opdet_rec& line = *ctx.line;
  // Dereferenced without a test, so the context has to carry the cost settings by the time this
  // entry starts.
  despatch_cost_settings& settings = *ctx.cost_settings;
  const bool ledger_keys = settings.ledger_access != 0;
  fkeys(fmsg(ledger_keys ? "list_en_3.1" : "list_en_3", nullptr), 0);
  char price_text[21];
  std::snprintf(price_text, sizeof price_text, "%s", amount_text(line.unit_net_price, ctx.price_decimals).c_str());
  char format[16];
  std::snprintf(format, sizeof format, "N20.%d", ctx.price_decimals);
  // After these two kinds an untouched price must keep its discount; the other kinds have no
  // amount or percentage to keep.
  const bool after_discount =
      discount_kind == service_discount::amount || discount_kind == service_discount::percent;
  for (;;) {
    if (ledger_keys)
      setkeys(fkey::abandon, 1, fkey::f7, 1, fkey::f8, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(service_price_stage_form, 1, 1, "price", price_text, format, 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key != fkey::accept && key != fkey::f8 && key != fkey::f7) continue;
    char* end = nullptr;
    // Rounded to the decimals of the stored price, so an untouched field compares equal below and
    // is not taken for a change.
    const double price = vemoround(std::strtod(price_text, &end), ctx.price_decimals, 0);
    if (end == price_text) {
      fpopmsg("price_invalid", 0);
      continue;
    }
    if (after_discount) {
      // A changed price is a discount of its own amount.
      if (price != line.unit_net_price) {
        // At a list price of 100 with 10% off, the price stands at 90. Typing 88 drops the
        // percentage and leaves an amount of 12.00, while leaving 90 keeps the 10%.
        line.abs_discount[0] = 'Y';
        clear_discounts(line);
      }
      set_net_price(ctx, price);
    } else {
      // After a special price, free of charge or no discount: no percentage,
      // and a zero price with no discount text is the list price.
      clear_discounts(line);
      const bool blank_text = discount_kind == service_discount::blank || discount_kind == service_discount::cleared;
      // With a list price of 50 and no discount a typed 0 becomes 50; after free of charge the
      // same 0 stays 0.
      set_net_price(ctx, price == 0 && blank_text ? line.unit_list_price : price);
    }
    value_and_tax(ctx);
    // Has to follow the net price, because a negative cost is a percentage of it.
    line.cost = line.unit_cost = service_cost_from_margin(line.cost, line.unit_net_price);
    line_discount_pct(&line);
    show_prices(ctx);
    if (key == fkey::f8) continue;
    // F9 and F7 both end the stage with -1, and this choice is what tells them apart afterwards.
    // F7 is offered only with ledger access.
    settings.ledger_screen_choice = key == fkey::accept ? -1 : 0;
    // The F1 exit above leaves the window open, as list_price_entry goes on showing prices in it.
    close_vat_window(ctx);
    return -1;
  }
}

}  // namespace

void show_service_price_fields(const service_add_ctx&, const char* list_price, const char* price, const char* value,
                               const char* discount) {
  putfield(service_price_stage_form, "list_price", list_price, "price", price, "value", value, "discount", discount, 0);
}

int service_price_stage(service_add_ctx& ctx) {
  // Read before the first show_prices, which looks at it to decide on the VAT window.
  ctx.vat_window = SysKeyYes("OPSHOWVAT", "01") ? 1 : 0;
  // The search comes before the breaks, which belong to the discount row it found, and before the
  // value, which is worked out from its price.
  service_price_search(ctx);
  service_discount_breaks_show(ctx);
  value_and_tax(ctx);
  show_prices(ctx);
  for (;;) {
    service_discount::kind_t kind = service_discount::blank;
    if (!list_price_entry(ctx, &kind)) return 0;
    // A 0 from the net price starts the list price entry again, with its texts taken from the line
    // as it stands and the kind reset to blank.
    if (net_price_entry(ctx, kind)) return -1;
  }
}
