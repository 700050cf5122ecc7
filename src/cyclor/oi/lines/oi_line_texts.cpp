// The defaults of a new line, its quantity texts and the blanking of text groups.
#include "src/cyclor/oi/lines/oi_line_texts.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/prices/price_texts.h"
#include "src/datafile/settings/using_da.h"

namespace {

// bo_pick_qty holds two texts end to end. The front half belongs with the line's own quantity
// texts and the rear half with the stock-unit ones, so writes to the front must be limited to
// pick_half.
constexpr std::size_t pick_half = sizeof(line_ctx::bo_pick_qty) / 2;

// One line's three quantities, all in the same unit, so that fill_pair applies one set of rules to
// either unit.
struct Quantities {
  double ordered, allocated, despatched;
};

// Puts the ordered quantity in pair[0] and the moved one in pair[1]. With 12 ordered and 5
// allocated, a sales order that allocates and has back_orders at -1 shows 12 and 5; without either
// condition it shows 12 and a blank. Outside sales orders, 5 despatched shows as a blank and 5, or
// as 12 and 5 when ordered_qty_kept is -1. Both texts are cleared first because one of them may
// not be written. The format must take exactly one double.
void fill_pair(char (&pair)[2][30], const char* format, unsigned mode, int back_orders, int ordered_qty_kept,
               const Quantities& q) {
  std::memset(pair, 0, sizeof pair);
  if (mode & order_mode::sales_order) {
    std::snprintf(pair[0], sizeof pair[0], format, q.ordered);
    if (back_orders == -1 && (mode & order_mode::allocates))
      std::snprintf(pair[1], sizeof pair[1], format, q.allocated);
  } else {
    std::snprintf(pair[1], sizeof pair[1], format, q.despatched);
    if (ordered_qty_kept == -1) std::snprintf(pair[0], sizeof pair[0], format, q.ordered);
  }
}

Quantities stock_unit(const opdet_rec& line) { return {line.qty_ordered, line.qty_allocated, line.qty_despatched}; }

bool back_order_pick() { return UsingProject("DA0609") != 0; }

bool oi_line_texts_back_order_pick_lines() { return back_order_pick() && std::strcmp(SysKeyValue("OPBACKPICK", "10"), "LINES") == 0; }

}  // namespace

void oi_quantity_texts(int two_units, unsigned mode, int back_orders, int ordered_qty_kept, const currency_ctx* currency,
                       const opdet_rec* line, price_text_block* texts) {
  const Quantities q = two_units ? Quantities{line->unit_qty_ordered, line->unit_qty_allocated,
                                              line->unit_qty_despatched}
                                 : stock_unit(*line);
  // The main pair uses qty2_format whichever unit was chosen. The stock-unit pair is written only
  // for two units; otherwise stock_qty keeps its earlier contents.
  fill_pair(texts->qty, currency->qty2_format, mode, back_orders, ordered_qty_kept, q);
  if (two_units) oi_stock_qty_texts(mode, back_orders, ordered_qty_kept, currency, line, texts);
}

void oi_stock_qty_texts(unsigned mode, int back_orders, int ordered_qty_kept, const currency_ctx* currency,
                        const opdet_rec* line, price_text_block* texts) {
  fill_pair(texts->stock_qty, currency->qty_format, mode, back_orders, ordered_qty_kept, stock_unit(*line));
}

void oi_price_texts(int list_unit_price, int two_units, const currency_ctx* currency, const opdet_rec* line,
                    price_text_block* texts) {
  const char* format = currency->currency_cost_decimals ? currency->value_format : currency->stock_value_format;
  // The six prices are passed net before list within each unit, so a swapped pair would still
  // compile. special_pct goes in with them, which is why oi_line_price_show sets it before calling
  // here.
  price_texts_format(&texts->list_group, texts->special_pct, line->search_net_price, line->search_list_price,
                     line->unit_net_price, line->unit_list_price, line->net_price, line->list_price,
                     line->abs_discount, format, list_unit_price, two_units);
  if (two_units) {
    std::snprintf(texts->mult_unit[1], sizeof texts->mult_unit[1], format, line->unit_net_price);
    std::snprintf(texts->mult_unit[2], sizeof texts->mult_unit[2], format, line->unit_list_price);
  }
  // Both tests are case-sensitive: a lower-case b as line type, or a bundle link that starts with
  // a capital B. The value text is cleared for these lines so that an earlier amount does not stay
  // on show.
  const bool component = line->line_type[0] == 'b' || line->bundle_link[0] == 'B';
  if (component)
    std::memset(texts->value, 0, sizeof texts->value);
  else
    std::snprintf(texts->value, sizeof texts->value, currency->value_format, line->value);
  // Left-justified in 20 characters with five decimals: 2.5 becomes 2.50000 followed by 13 blanks.
  std::snprintf(texts->weight, sizeof texts->weight, "%-20.5f", line->weight);
}

void oi_clear_price_texts(line_ctx* line_ctx) {
  price_text_block& texts = line_price_texts(*line_ctx);
  std::memset(texts.qty, 0, sizeof texts.qty);
  std::memset(texts.weight, 0, sizeof texts.weight);
  std::memset(line_ctx->bo_pick_qty, 0, pick_half);
}

void oi_clear_unit_texts(line_ctx* line_ctx) {
  price_text_block& texts = line_price_texts(*line_ctx);
  std::memset(texts.stock_qty, 0, sizeof texts.stock_qty);
  std::memset(line_ctx->bo_pick_qty + pick_half, 0, pick_half);
}

void oi_clear_entry_texts(line_ctx* line_ctx) { oi_clear_unit_texts(line_ctx); }

void oi_new_line_defaults(order_ctx* order, line_ctx* line_ctx) {
  const bool order_types = UsingDA0476();
  opdet_rec& line = line_ctx->line;
  const ophead_xstruct* header_ext = order->header_ext;
  // The header extension may be null, and then the line's own partial_release and order_type are
  // left as they are. The order header is used without such a test, so it must be present unless
  // this is direct invoice entry.
  if (header_ext && OPPartRelease() && (order->mode & order_mode::sales_order))
    std::memcpy(line_ctx->line_ext.partial_release, header_ext->partial_release,
                sizeof line_ctx->line_ext.partial_release);
  if (order->mode & order_mode::direct_invoice)
    set_row_text(line.dt_make_wo, "N");
  else
    std::memcpy(line.dt_make_wo, order->header->hwo_make, sizeof line.dt_make_wo);
  oi_clear_price_texts(line_ctx);
  price_text_block& texts = line_price_texts(*line_ctx);
  std::memset(texts.value, 0, sizeof texts.value);
  std::memset(texts.weight, 0, sizeof texts.weight);
  std::memset(texts.cost, 0, sizeof texts.cost);
  if (header_ext && order_types)
    std::memcpy(line_ctx->line_ext.order_type, header_ext->order_type, sizeof line_ctx->line_ext.order_type);
  oi_clear_entry_texts(line_ctx);
}

void oi_line_price_show(order_ctx* order, line_ctx* line_ctx) {
  opdet_rec& line = line_ctx->line;
  price_text_block& texts = line_price_texts(*line_ctx);
  // The sign is turned round: a discount of -10 gives a special_pct of 10. Zero is handled apart
  // because negating a floating-point zero gives -0, which prints with a minus sign.
  texts.special_pct = line.discount == 0 ? 0 : -line.discount;
  oi_quantity_texts(line_ctx->two_units, order->mode, order->back_orders, line_ctx->ordered_qty_kept, order->currency,
                    &line, &texts);
  oi_price_texts(order->list_unit_price, line_ctx->two_units, order->currency, &line, &texts);
  // This writes to the line row itself, not just to a text, so showing a line can change what is
  // later stored. Only one character is taken from the status, hence the explicit terminator.
  if (line.dt_make_wo[0] == ' ' || line.dt_make_wo[0] == '\0') {
    line.dt_make_wo[0] = order->header->status[0];
    line.dt_make_wo[1] = '\0';
  }
  // Cleared unconditionally because the text is written only when back-order picking is set to
  // LINES; otherwise the previous line's figure would remain.
  std::memset(line_ctx->bo_pick_qty, 0, pick_half);
  if (oi_line_texts_back_order_pick_lines())
    std::snprintf(line_ctx->bo_pick_qty, pick_half, order->currency->qty_format, line_ctx->line_ext.dttrpick);
}

void oi_line_qty_texts(unsigned mode, line_ctx* line_ctx) {
  line_ctx->two_units = 0;
  // A non-zero reading tells oi_line_units that the row already exists, so it goes on to convert
  // the row's prices and quantities and to refresh the texts.
  line_ctx->reading = -1;
  line_ctx->line_dirty = 0;
  const opdet_rec& line = line_ctx->line;
  price_text_block& texts = line_price_texts(*line_ctx);
  std::memset(texts.qty, 0, sizeof texts.qty);
  if (back_order_pick()) std::memset(line_ctx->bo_pick_qty, 0, pick_half);
  // The test looks at the summary's type, not the row's, so the summary must be filled before this
  // call. For type C the texts stay as blanked above.
  if (line_ctx->summary.line_type[0] != 'C') {
    // These texts come from encnum and not from the currency's quantity formats, so they do not
    // follow the decimals set by oi_value_formats.
    std::snprintf(texts.qty[0], sizeof texts.qty[0], "%s", encnum(line.unit_qty_ordered));
    const bool order_entry = (mode & order_mode::sales_order) != 0;
    std::snprintf(texts.qty[1], sizeof texts.qty[1], "%s",
                  encnum(order_entry ? line.unit_qty_allocated : line.unit_qty_despatched));
    if (order_entry && back_order_pick())
      std::snprintf(line_ctx->bo_pick_qty, pick_half, "%s", encnum(line_ctx->line_ext.dttrpick));
  }
  // An allocated quantity of 4 gives -1, and fill_pair then shows the ordered quantity beside the
  // despatched one in invoice entry; 0 allocated gives 0. In other modes the flag keeps its value.
  if (mode & order_mode::direct_invoice) line_ctx->ordered_qty_kept = line.qty_allocated != 0 ? -1 : 0;
}
