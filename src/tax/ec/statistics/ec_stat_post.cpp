// EC statistics rows of invoiced lines and of stock transfers.
#include "src/tax/ec/statistics/ec_stat_post.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/statistics/ec_stat_number.h"
#include "src/tax/ec/statistics/ec_stat_rows.h"
#include "src/tax/ec/ec_states.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Turns invoiced lines and stock transfers into EC statistics rows. Both entry points first ask
// ec_in_use, which also loads the settings that ec_state reads, so that call has to stay ahead of
// any state comparison. They then drop lines flagged out, movements within one state and movements
// with a non-EC state, work out mass and value, and pass an isstat_rec to write_stat_row. A return
// of 0 covers both a movement that needs no row and a row that could not be written; -1 means
// written.
bool left_out(const opdete_rec& line) { return line.stat_ind[0] == 'E' || line.stat_ind[0] == 'N'; }

// A std::string must not be built from a null pointer, so text arguments that may be null pass
// through here and become empty.
std::string ec_stat_post_text(const char* value) { return value ? value : ""; }

// An empty state stands for our own.
std::string state_or_own(const char* state) {
  // The text is copied out of ec_state's static buffer, so a later call cannot change it. Trailing
  // blanks may remain, which ec_same_state ignores. The result is still empty when our own state
  // is not set.
  return ec_state_empty(state) ? ec_state() : std::string(state).substr(0, 3);
}

// The weight and units of the quantity.
void quantity_mass(isstat_rec& row, double quantity, double unit_weight, double unit_units) {
  // The sign of the quantity is dropped, so a return has a positive mass: -4 at 2.346 with two
  // decimals gives 9.384, stored as 9.38.
  row.net_mass = vemoround(std::fabs(quantity) * unit_weight, ec_kg_decimals(), 0);
  row.supp_units = vemoround(std::fabs(quantity) * unit_units, ec_su_decimals(), 0);
}

// A value in the base currency: converted (DA0659) or divided by the rate.
double base_value(double value, const char* currency, double rate, int base_decimals) {
  // Without a currency the value is already in base currency and is returned unrounded.
  if (blank(currency)) return value;
  // The rate and decimals passed in are ignored on this path; the shared current_conversion
  // decides, so it has to describe this document before posting.
  if (UsingDA0659()) return currency_convert(value, &current_conversion, -1);
  // The rate is foreign units per base unit: 150 at 1.25 gives 120. It must not be zero, which
  // ec_stat_post_line ensures by turning 0 into 1.
  return vemoround(value / rate, base_decimals, 0);
}

// Writes the row to isstat.m, or numbered to isstatu.m; -1 when written. A
// row not written fails the document in hand (or is logged without one).
int write_stat_row(const isstat_rec& row, const char* period_date) {
  if (!ISUK2001())
    return row_changed(AWrite(FileHandle(isstat_file, 2), &row, sizeof row, 1), "isstat.m row") ? -1 : 0;
  isstatu_rec numbered{};
  // The row and its period date go in before numbering, because ec_stat_unique_number builds the
  // search keys from the state, commodity and dates found here.
  numbered.stat = row;
  ec_set(numbered.period_date, ec_stat_post_text(period_date));
  ec_set(numbered.flag_y, "Y");
  ec_set(numbered.flag_n, "N");
  // No row is written without a number, yet the summary key may already have been set to "NO" and
  // the counter raised, so numbers can have gaps.
  if (!ec_stat_unique_number(&numbered)) return 0;
  return row_changed(AWrite(FileHandle(isstatu_file, 2), &numbered, sizeof numbered, 1), "isstatu.m row") ? -1 : 0;
}

void set_key(isstat_rec& row, const std::string& state, const char* commodity) {
  // Fixed widths matter: numbering reads the commodity from the fourth character on. "GB" with
  // "12345678" gives "GB", one blank, the code and four blanks.
  std::snprintf(row.stat_key, sizeof row.stat_key, "%-3.3s%-12.12s", state.c_str(), commodity);
}

// A line's EC details as the statistics take them.
struct LineGoods {
  std::string our_state;
  // Twelve characters and the terminator, the width the statistics key gives the commodity.
  char commodity[13] = {};
  // Weight and units are per unit of quantity; quantity_mass multiplies them.
  double weight = 0;
  double units = 0;
};

// Finds the goods details in order of preference: the line itself when its item details are
// filled, otherwise the item for state and commodity, with the weight chosen by the kind of
// document.
LineGoods goods_of(const opdete_rec& line, bool line_found, bool sales, const char* warehouse, const char* item,
                   const char* order_line_key, double unit_weight) {
  LineGoods goods;
  if (line.item_filled[0] == '1') {
    goods.our_state = ec_text(line.our_ssd_state);
    ec_set(goods.commodity, ec_text(line.commodity_code));
    goods.weight = line.weight;
    goods.units = line.supp_units;
    return goods;
  }
  stocke_rec item_row{};
  char our_state[4] = {};
  // A warehouse means a stock product, looked up by warehouse and product; without one the item is
  // a service, looked up by its code alone.
  if (!blank(warehouse)) {
    char key[32];
    set_stock_key(key, warehouse, ec_stat_post_text(item).c_str());
    ec_item_ssd_state(&item_row, our_state, key, ec_kind::stock_product);
  } else {
    ec_item_ssd_state(&item_row, our_state, ec_stat_post_text(item).c_str(),
                      sales ? ec_kind::sales_service : ec_kind::purchase_service);
  }
  goods.our_state = our_state;
  ec_set(goods.commodity, ec_text(item_row.commodity_code));
  const double rounded_weight = vemoround(unit_weight, ec_kg_decimals(), 0);
  podete_rec order_line{};
  if (sales) {
    // A sales line that was found supplies its weight even if zero; the caller's unit weight
    // serves only when there is no line.
    goods.weight = line_found ? line.weight : rounded_weight;
    goods.units = line_found ? line.supp_units : 0;
  } else if (blank(order_line_key)) {
    // A purchase with no order behind it has just the item's standing weight and units to go by.
    goods.weight = item_row.weight;
    goods.units = item_row.su_scalar;
  } else if (ec_po_line_read(order_line_key, nullptr, nullptr, &order_line)) {
    goods.weight = order_line.weight;
    goods.units = order_line.supp_units;
  } else {
    // An order line was named but has no EC row, so the caller's weight is used and the units stay
    // 0.
    goods.weight = rounded_weight;
  }
  return goods;
}

}  // namespace

int ec_stat_post_line(const char* source, double quantity, const char* warehouse, const char* item,
                      const char* order_line_key, const char* invoice_line_key, const char* flow,
                      const char* document, const char* doc_date, int value_decimals, int base_decimals,
                      double amount, double exchange_rate, const char* currency, const char* account,
                      const char* line_type, double unit_weight, int, const char* period_date) {
  if (!ec_in_use()) return 0;
  const bool sales = ec_stat_post_text(source) == "OP";
  // Type "V" lines are skipped for purchases alone; a null type passes.
  if (!sales && line_type && line_type[0] == 'V') return 0;
  opdete_rec line{};
  const bool line_found =
      sales ? ec_detail_read(order_line_key, &line, ec_kind::order_line, -1, 0) != 0
            : ec_detail_read(invoice_line_key, &line, ec_kind::purchase_invoice_line, -1, 0) != 0;
  // A stat_ind of "E" or "N" keeps the line out, before any partner or item is looked up.
  if (left_out(line)) return 0;
  std::string partner;
  if (sales) {
    opheade_rec header{};
    ec_head_read(ec_stat_post_text(order_line_key).substr(0, 10).c_str(), &header, ec_kind::order_header, -1, 0);
    partner = state_or_own(header.client_ssd_state);
  } else {
    partner = state_or_own(line.client_ssd_state);
  }
  // The partner is tested before goods_of, which saves the item reads for non-EC trade.
  if (ec_ssd_state_non_ec(partner.c_str())) return 0;
  const LineGoods goods = goods_of(line, line_found, sales, warehouse, item, order_line_key, unit_weight);
  const std::string ours = state_or_own(goods.our_state.c_str());
  // A blank partner became our own state, so a blank one against goods held in our state ends here
  // as a domestic sale.
  if (ec_ssd_state_non_ec(ours.c_str()) || ec_same_state(ours.c_str(), partner.c_str())) return 0;

  // Sales order line keys beginning with "CN" reverse the values: 100 becomes -100. Purchases keep
  // the sign of their quantity and amount.
  const double sign = sales && ec_stat_post_text(order_line_key).rfind("CN", 0) == 0 ? -1 : 1;
  const double rate = exchange_rate == 0 ? 1 : exchange_rate;
  isstat_rec row{};
  // For sales the amount is the line's total; for purchases it is a unit price, so 3 at 12.50
  // gives 37.50.
  row.value = sales ? sign * amount : vemoround(quantity * amount, value_decimals, 0) * sign;
  row.value_base = base_value(row.value, currency, rate, base_decimals);
  row.process_value = sign * line.process_value;
  // Purchase lines already store the process value in base currency, so just the sales value is
  // converted.
  row.process_value_base =
      sales ? base_value(row.process_value, currency, rate, base_decimals) : line.process_value_base;
  quantity_mass(row, quantity, goods.weight, goods.units);
  set_key(row, ours, goods.commodity);
  ec_set(row.flow, ec_stat_post_text(flow));
  ec_set(row.source, ec_stat_post_text(source));
  ec_set(row.deliv_terms, ec_text(line.deliv_terms));
  ec_set(row.mode_of_transp, ec_text(line.mode_of_transp));
  ec_set(row.nat_of_tranac, ec_text(line.nat_of_tranac));
  ec_set(row.gfp_warehouse, ec_text(line.gfp_warehouse));
  ec_set(row.gfp_item, ec_text(line.gfp_item));
  ec_set(row.country_of_origin, ec_text(line.country_of_origin));
  ec_set(row.partner_state, partner);
  ec_set(row.document, ec_stat_post_text(document));
  ec_set(row.doc_date, ec_stat_post_text(doc_date));
  ec_set(row.warehouse, ec_stat_post_text(warehouse));
  ec_set(row.item, ec_stat_post_text(item));
  ec_set(row.currency, ec_stat_post_text(currency));
  ec_set(row.account, ec_stat_post_text(account));
  ec_set(row.posted, "1");
  row.value_decimals = value_decimals;
  return write_stat_row(row, period_date);
}

int ec_stat_post_transfer(const char* line_key, const char* from_warehouse, const char* to_warehouse,
                          const char* product, int value_decimals, const char* document, const char* doc_date,
                          double quantity, double value, int* despatch_flag, int* border_flag, double unit_weight) {
  if (!ec_in_use()) return 0;
  stkwhe_rec to{}, from{};
  // Both warehouses are read before the line, since the caller's flags depend on them even when
  // the line is left out.
  ec_wh_read(ec_stat_post_text(to_warehouse).c_str(), &to);
  ec_wh_read(ec_stat_post_text(from_warehouse).c_str(), &from);
  const std::string own = ec_state();
  const auto at_home = [&](const char* state) { return ec_state_empty(state) || ec_same_state(state, own.c_str()); };
  const bool leaves =
      at_home(from.our_ssd_state) && !at_home(to.our_ssd_state) && ec_ssd_state_is_ec(to.our_ssd_state);
  const bool arrives =
      at_home(to.our_ssd_state) && !at_home(from.our_ssd_state) && ec_ssd_state_is_ec(from.our_ssd_state);
  // Flags are raised from 0 and never cleared, so a caller can pass the same ones for all lines of
  // a document.
  if (*despatch_flag == 0 && leaves) *despatch_flag = -1;
  if (*border_flag == 0 && (leaves || arrives)) *border_flag = -1;

  opdete_rec line{};
  ec_transfer_read(line_key, &line, -1, 0);
  if (left_out(line)) return 0;
  const std::string destination = state_or_own(to.our_ssd_state), source = state_or_own(from.our_ssd_state);
  // Blank states have become our own by now, so a transfer between two home warehouses stops here.
  if (ec_same_state(destination.c_str(), source.c_str())) return 0;
  if (ec_ssd_state_non_ec(destination.c_str()) || ec_ssd_state_non_ec(source.c_str())) return 0;

  char key[32];
  set_stock_key(key, ec_stat_post_text(from_warehouse).c_str(), ec_stat_post_text(product).c_str());
  stocke_rec item{};
  const bool found = ec_item_read(key, &item, nullptr, nullptr, ec_kind::stock_product) != 0;
  isstat_rec row{};
  // The item's weight wins when its row is found, even if zero; otherwise the rounded unit weight
  // is used.
  quantity_mass(row, quantity, found ? item.weight : vemoround(unit_weight, ec_kg_decimals(), 0), item.su_scalar);
  // With GB as our state, FR to GB is an arrival: key state GB, partner FR, flow "A". GB to FR
  // gives key GB, partner FR, flow "D". FR to DE, with neither end at home, also counts as "D",
  // under FR.
  const bool arrival = ec_same_state(destination.c_str(), own.c_str());
  set_key(row, arrival ? destination : source, item.commodity_code);
  ec_set(row.partner_state, arrival ? source : destination);
  ec_set(row.flow, arrival ? "A" : "D");
  ec_set(row.source, "IN");
  ec_set(row.deliv_terms, ec_text(line.deliv_terms));
  ec_set(row.mode_of_transp, ec_text(line.mode_of_transp));
  ec_set(row.nat_of_tranac, ec_text(line.nat_of_tranac));
  ec_set(row.document, ec_stat_post_text(document));
  ec_set(row.doc_date, ec_stat_post_text(doc_date));
  // The sending warehouse is recorded for arrivals too, matching the key used to look up the item.
  ec_set(row.warehouse, ec_stat_post_text(from_warehouse));
  ec_set(row.item, ec_stat_post_text(product));
  ec_set(row.country_of_origin, ec_text(item.country_of_origin));
  ec_set(row.posted, "1");
  row.value_decimals = value_decimals;
  // Transfers carry no currency, so both values are the same.
  row.value = row.value_base = vemoround(value, value_decimals, 0);
  // A transfer has no separate period date; its document date serves for both search keys.
  return write_stat_row(row, doc_date);
}
