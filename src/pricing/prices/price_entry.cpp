// Parsing the price and discount typed on an order line.
#include "src/pricing/prices/price_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/prices/price_search.h"

namespace {

// Typed price and discount text becomes the prices of an order line. line_price_entry points a
// price_entry at the line's own fields, and price_entry_parse reads the list price first, because
// each form of discount is worked out from it. The discount text is then tried as blank, as a
// word, as an amount and last as a percentage. Results go straight into the line, so a refusal
// leaves in place what was written before it.
constexpr int word_length = 4;
// A line priced specially shows the special-price word cut to three letters
// (oi_special_price_pct).
constexpr int shown_special_length = 3;
// Passed to numchk in place of the price decimals, so a percentage may be finer than a price.
constexpr int percentage_decimals = 9;

// The first four characters of a message in upper case.
std::string word(const char* key) {
  // A message shorter than four characters is used whole. A text "Special price" would give
  // "SPEC", to be matched against input that is already in upper case.
  std::string text = std::string(fmsg(key, 0)).substr(0, word_length);
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // such as accented letters can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The special-price word, or the three letters of it a specially priced
// line shows, which the operator accepts by leaving it as it is.
bool special_price_word(const std::string& entered) {
  const std::string full = word("special_price");
  return !entered.empty() && (entered == full || entered == full.substr(0, shown_special_length));
}

std::string trailing_trimmed(std::string text) {
  // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Returns 0 so that callers can refuse and leave in one statement. Nothing here resets error_out
// on success; the caller has to clear it beforehand.
int refuse(price_entry* e, const char* message) {
  fpopmsg(message, 0);
  if (e->error_out) *e->error_out = 2;
  return 0;
}

void clear_discounts(price_entry* e) {
  *e->disc_pu = *e->disc_lu = *e->disc_su = 0;
  *e->disc_pct = 0;
}

int percentage(price_entry* e, std::string text) {
  text = trailing_trimmed(text);
  if (text.empty() || text.back() != '%') return refuse(e, "disc_invalid_format");
  text.pop_back();
  double pct = 0;
  if (numchk(text.c_str(), &pct, percentage_decimals) != 0 || pct > 100) return refuse(e, "discount_invalid");
  *e->disc_pct = pct;
  // This must be a one-character string: the flag has room for that and its terminator.
  if (e->abs_disc_flag[0] != 'M') std::strcpy(e->abs_disc_flag, " ");
  if (amount_is_zero(pct)) {
    e->disc_text[0] = '\0';
    return 1;
  }
  const int d = e->price_decimals;
  *e->disc_pu = *e->disc_lu = *e->disc_su = -pct;
  // The rounded discount is added to each unit's own list price: 15% on a list price of 80.00
  // gives -12.00 and a net of 68.00. The stored discount is the negative percentage, -15, and not
  // the amount.
  for (auto [list, net] : {std::pair{e->list_su, e->net_su}, {e->list_pu, e->net_pu}, {e->list_lu, e->net_lu}})
    *net = vemoround(*list + vemoround(-pct * *list / 100, d, 0), d, 0);
  return 1;
}

int amount_off(price_entry* e) {
  const int d = e->price_decimals;
  // Set before the cascade, which converts the discount as an amount only when it finds this flag.
  std::strcpy(e->abs_disc_flag, "Y");
  *e->net_pu = vemoround(*e->list_pu - *e->disc_pu, d, 0);
  if (e->keep_price_unit) {
    cascade_unit_prices(e->price_unit, e->stock_unit, e->list_su, e->net_su, e->disc_su, *e->list_pu, *e->net_pu,
                        *e->disc_pu, e->list_lu, e->net_lu, e->disc_lu, d, e->line_factor, e->line_op,
                        e->price_factor, e->price_op, e->abs_disc_flag);
  } else {
    *e->disc_lu = *e->disc_pu;
    *e->disc_su = factor_unconvert_b(*e->disc_lu, d, e->line_factor, e->line_op);
  }
  // The check is made in stock units, after the conversion; amounts_differ keeps a mere rounding
  // difference from refusing a discount equal to the price.
  if (*e->disc_su > *e->list_su && amounts_differ(*e->disc_su, *e->list_su)) return refuse(e, "disc_greater_price");
  *e->net_lu = vemoround(*e->list_lu - *e->disc_lu, d, 0);
  *e->net_su = vemoround(*e->list_su - *e->disc_su, d, 0);
  e->disc_text[0] = '\0';
  // Has to come after the subtractions above, which still read the amounts; from here on the
  // amount shows only in the net prices.
  clear_discounts(e);
  return 1;
}

}  // namespace

int price_entry_parse(price_entry* e) {
  const int d = e->price_decimals;
  if (numchk(e->list_text, e->list_pu, d) != 0) {
    fpopmsg("list_price_invalid", 0);
    return 0;
  }
  *e->list_lu = *e->list_pu;
  // Here the cascade serves to derive the other two list prices. It also rewrites the line-unit
  // and stock-unit nets from the present price-unit net, which the special-price branch below then
  // leaves standing.
  if (e->multi_unit && e->keep_price_unit)
    cascade_unit_prices(e->price_unit, e->stock_unit, e->list_su, e->net_su, e->disc_su, *e->list_pu, *e->net_pu,
                        *e->disc_pu, e->list_lu, e->net_lu, e->disc_lu, d, e->line_factor, e->line_op,
                        e->price_factor, e->price_op, e->abs_disc_flag);
  else if (e->multi_unit)
    *e->list_su = factor_unconvert_b(*e->list_lu, d, e->line_factor, e->line_op);
  else
    *e->list_su = *e->list_lu;

  // Working on a copy lets the shortened text be written back over its own buffer; it can't grow,
  // so it fits.
  std::string typed = e->disc_text + std::strspn(e->disc_text, " ");
  for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::strcpy(e->disc_text, typed.c_str());
  const std::string entered = trailing_trimmed(typed);

  if (entered.empty()) {
    *e->net_pu = *e->list_pu;
    *e->net_lu = *e->list_lu;
    *e->net_su = *e->list_su;
    clear_discounts(e);
    return 1;
  }
  // The words are tested before numchk, which would otherwise send them on to be refused as
  // percentages. The net prices stay as they are.
  if (special_price_word(entered)) {
    clear_discounts(e);
    return 1;
  }
  if (entered == word("free_of_charge")) {
    *e->net_pu = *e->net_lu = *e->net_su = 0;
    *e->line_value = *e->line_vat_amount = *e->line_vat_rate = 0;
    clear_discounts(e);
    return 1;
  }
  // Text that is a number is an amount off; what numchk refuses gets its second chance as a
  // percentage.
  if (numchk(entered.c_str(), e->disc_pu, d) != 0) return percentage(e, entered);
  return amount_off(e);
}

int line_price_entry(opdet_rec* line, const char* list_text, char* disc_text, double* disc_pct,
                     const char* stock_unit, int price_decimals, int multi_unit, int keep_price_unit,
                     int* error_out) {
  // The braces zero the whole entry, which also supplies the terminator of line_op when its single
  // character is set below.
  price_entry e{};
  e.list_text = list_text;
  e.disc_text = disc_text;
  e.disc_pct = disc_pct;
  e.disc_pu = &line->search_discount;
  e.disc_lu = &line->unit_discount;
  e.disc_su = &line->discount;
  e.list_pu = &line->search_list_price;
  e.list_lu = &line->unit_list_price;
  e.list_su = &line->list_price;
  e.net_pu = &line->search_net_price;
  e.net_lu = &line->unit_net_price;
  e.net_su = &line->net_price;
  e.line_value = &line->value;
  e.line_vat_amount = &line->vat_amount;
  e.line_vat_rate = &line->vat_rate;
  // The precision limits the read to one character, so the field in the line needs no terminator.
  std::snprintf(e.abs_disc_flag, sizeof e.abs_disc_flag, "%.1s", line->abs_discount);
  e.price_decimals = price_decimals;
  e.multi_unit = multi_unit;
  e.keep_price_unit = keep_price_unit;
  e.error_out = error_out;
  e.price_factor = line->alt_conv_factor;
  std::snprintf(e.price_op, sizeof e.price_op, "%.1s", line->alt_conv_operator);
  const opdet_conversion unit = opdet_unit_conversion(*line);  // a factor of 0 is 1 with "*"
  e.line_factor = unit.factor;
  e.line_op[0] = unit.conv_operator;
  std::snprintf(e.stock_unit, sizeof e.stock_unit, "%.6s", stock_unit ? stock_unit : "");
  std::snprintf(e.price_unit, sizeof e.price_unit, "%.6s", line->alt_unit);
  const int taken = price_entry_parse(&e);
  // Copied back after a refusal too; both bytes go, the flag and its terminator.
  std::memcpy(line->abs_discount, e.abs_disc_flag, sizeof e.abs_disc_flag);
  return taken;
}
