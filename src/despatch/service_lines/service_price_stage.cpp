// The price stage of a service line added during a despatch.
#include "src/despatch/service_lines/service_price_stage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* form = "add_service";

std::string amount_text(double amount, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, amount);
  return text;
}

void value_and_tax(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  if (ctx.header_lp) ctx.header_lp->lp_flags = lp_basis_2(ctx.header_lp->lp_flags);
  line_value_tax(&line.value, line.unit_qty_ordered, line.unit_net_price, &line, ctx.value_decimals, ctx.line_lp,
                 ctx.header_lp, ctx.line_ext);
}

// The discount text the line's prices give.
std::string discount_shown(const service_add_ctx& ctx) {
  const opdet_rec& line = *ctx.line;
  if (line.discount < 0) return std::string(encnum(-line.unit_discount)) + "%";
  if (line.net_price == 0) return fmsg("free_of_charge", nullptr);
  if (line.net_price == line.list_price) return "";
  if (line.abs_discount[0] == '\0' || line.abs_discount[0] == ' ') return fmsg("special_price", nullptr);
  return amount_text(line.list_price - line.net_price, ctx.price_decimals);
}

void show_prices(service_add_ctx& ctx) {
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
  if (ctx.multi_unit < 1)
    line.net_price = price;
  else
    line_price_convert(&line, field_text(line.unit, 6).c_str(), ctx.price_decimals);
}

void clear_discounts(opdet_rec& line) { line.discount = line.unit_discount = line.search_discount = 0; }

// Applies the typed discount to the line; false when it is refused.
bool take_discount(service_add_ctx& ctx, const std::string& typed) {
  opdet_rec& line = *ctx.line;
  const service_discount entry =
      service_discount_entry(typed, line.unit_list_price, ctx.price_decimals, fmsg("free_of_charge", nullptr));
  switch (entry.kind) {
    case service_discount::invalid:
      fpopmsg("discount_invalid", 0);
      return false;
    case service_discount::amount:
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
    case service_discount::free_of_charge:
      set_net_price(ctx, 0);
      line.value = line.vat_amount = line.vat_rate = line.svat_amount = 0;
      break;
    case service_discount::cleared:
    case service_discount::blank:
      clear_discounts(line);
      set_net_price(ctx, entry.price);
      break;
  }
  if (entry.kind != service_discount::free_of_charge) value_and_tax(ctx);
  line.search_list_price = line.unit_list_price;
  if (ctx.multi_unit < 1) line.list_price = line.unit_list_price;
  return true;
}

// Step 5: list price and discount; -1 on F9, 0 on F1.
int list_price_entry(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  char list_text[21];
  std::snprintf(list_text, sizeof list_text, "%s", amount_text(line.unit_list_price, ctx.price_decimals).c_str());
  char discount[21];
  std::snprintf(discount, sizeof discount, "%s", discount_shown(ctx).c_str());
  char list_format[16];
  std::snprintf(list_format, sizeof list_format, "N20.%d", ctx.price_decimals);
  fkeys(fmsg("list_en_3", nullptr), 0);
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "list_price", list_text, list_format, "discount", discount, "S20", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key != fkey::accept && key != fkey::f8) continue;
    char* end = nullptr;
    const double list_price = std::strtod(list_text, &end);
    if (end == list_text) {
      fpopmsg("list_price_invalid", 0);
      continue;
    }
    line.unit_list_price = vemoround(list_price, ctx.price_decimals, 0);
    if (!take_discount(ctx, discount)) continue;
    std::snprintf(ctx.discount_text, sizeof ctx.discount_text, "%s", discount_shown(ctx).c_str());
    std::snprintf(discount, sizeof discount, "%s", ctx.discount_text);
    show_prices(ctx);
    if (key == fkey::accept) return -1;
  }
}

// Step 6: the net price; -1 on F9, 0 on F1.
int net_price_entry(service_add_ctx& ctx) {
  opdet_rec& line = *ctx.line;
  despatch_cost_settings& settings = *ctx.cost_settings;
  const bool ledger_keys = settings.ledger_access != 0;
  fkeys(fmsg(ledger_keys ? "list_en_3.1" : "list_en_3", nullptr), 0);
  char price_text[21];
  std::snprintf(price_text, sizeof price_text, "%s", amount_text(line.unit_net_price, ctx.price_decimals).c_str());
  char format[16];
  std::snprintf(format, sizeof format, "N20.%d", ctx.price_decimals);
  for (;;) {
    if (ledger_keys)
      setkeys(fkey::abandon, 1, fkey::f7, 1, fkey::f8, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "price", price_text, format, 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key != fkey::accept && key != fkey::f8 && key != fkey::f7) continue;
    char* end = nullptr;
    const double price = vemoround(std::strtod(price_text, &end), ctx.price_decimals, 0);
    if (end == price_text) {
      fpopmsg("price_invalid", 0);
      continue;
    }
    if (price != line.unit_net_price) {
      // A changed price is a discount of its own amount.
      line.abs_discount[0] = 'Y';
      clear_discounts(line);
    }
    set_net_price(ctx, price == 0 && line.abs_discount[0] != 'Y' ? line.unit_list_price : price);
    value_and_tax(ctx);
    line.cost = line.unit_cost = service_cost_from_margin(line.cost, line.unit_net_price);
    line_discount_pct(&line);
    show_prices(ctx);
    if (key == fkey::f8) continue;
    settings.ledger_screen_choice = key == fkey::accept ? -1 : 0;
    return -1;
  }
}

}  // namespace

void show_service_price_fields(const service_add_ctx&, const char* list_price, const char* price, const char* value,
                               const char* discount) {
  putfield(form, "list_price", list_price, "price", price, "value", value, "discount", discount, 0);
}

int service_price_stage(service_add_ctx& ctx) {
  service_price_search(ctx);
  value_and_tax(ctx);
  show_prices(ctx);
  for (;;) {
    if (!list_price_entry(ctx)) return 0;
    if (net_price_entry(ctx)) return -1;
  }
}
