// The customer's defaults in an order header and the statistical and
// invoice customers it names.
#include "src/orderentry/header/customer_defaults.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/cyclor/oi/totals/oi_recount.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/header/order_ec_details.h"
#include "src/orderentry/invoice/header/header_tax_details.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/settlement/settlement.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/intphase.h"
#include "src/tax/legal_paper/legal_paper_customer.h"

namespace {

// Fills an order header from its customer's row and settles which invoice and statistical
// customers it names. customer_defaults_to_header copies the plain codes first, then sets the
// currency, the extension and the settlement terms, and after that renews the EC details, which
// read the statistical customer just copied. invoice_customer_check completes blank customer codes
// and passes the credit limit through credit_limit_in_order_currency, which works from the cycle's
// currency and the shared current rate or conversion record.
constexpr int customer_defaults_header_text_type = 5;

// These pin the layout of the customer row at compile time. The address copy in
// customer_defaults_to_header steps through the row by byte offset from name, so a field moved or
// resized before it must stop the build rather than shift the texts.
static_assert(offsetof(slcust_rec, name) == 20);
static_assert(offsetof(slcust_rec, vat_code) == 224);
static_assert(offsetof(slcust_rec, payment_category) == 226);
static_assert(offsetof(slcust_rec, discount_code) == 228);
static_assert(offsetof(slcust_rec, currency) == 234);
static_assert(offsetof(slcust_rec, territory) == 238);
static_assert(offsetof(slcust_rec, customer_inv) == 262);
static_assert(offsetof(slcust_rec, price_list) == 381);
static_assert(offsetof(slcust_rec, credit_limit) == 391);
static_assert(offsetof(slcust_rec, direct_debit) == 455);
static_assert(offsetof(slcust_rec, warehouse) == 634);
static_assert(offsetof(slcust_rec, tax_class) == 647);
static_assert(offsetof(slcust_rec, language_code) == 658);
static_assert(offsetof(slcust_rec, ship_901) == 901);
static_assert(offsetof(slcust_rec, ship_codes) == 954);
static_assert(offsetof(slcust_rec, ship_note) == 998);

// Copies a text of the customer row (width bytes, not always ended) into a
// header text, ended within its size.
template <std::size_t N>
void take(char (&target)[N], const char* source, std::size_t width) {
  // One place is kept for the terminator: a width of 8 into a char[7] copies 6 characters. memcpy
  // does not stop at an end mark in the source, so the source must have n readable bytes.
  const std::size_t n = width < N - 1 ? width : N - 1;
  std::memcpy(target, source, n);
  target[n] = '\0';
}

// Reads a customer the order names; a missing one shows its message, a
// failed read the system error. False when not read.
bool related_customer_read(const char* code, const char* missing_message, slcust_rec* row) {
  const int status = read_customer(code, row);
  // Zero and positive statuses both count as read.
  if (status >= 0) return true;
  if (status == dbstatus::missing)
    fpopmsg(missing_message, code, 0);
  else
    oi_system_error(status);
  return false;
}

void take_upper(char (&target)[2], char source) {
  // The cast matters for characters above 127: as a negative char they would be outside the range
  // toupper accepts.
  target[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(source)));
  target[1] = '\0';
}

}  // namespace

// The header's customer number must be set before the call: it is not copied here, yet the EC
// details and the legal-paper tax operations are worked out from it. The tax operations come last,
// so a false result leaves all the other defaults in the header.
bool customer_defaults_to_header(order_cycle* c, const slcust_rec& customer, bool replace_alpha) {
  ophead_rec& h = c->order->header;
  const char* lines = reinterpret_cast<const char*>(&customer) + offsetof(slcust_rec, name);
  for (int line = 0; line < 5; ++line) take(h.address[line], lines + 34 * line, 34);
  if (replace_alpha || h.cust_alpha[0] == '\0' || h.cust_alpha[0] == ' ') take(h.cust_alpha, customer.alpha, 10);
  take(h.territory, customer.territory, 8);
  take(h.class_, customer.class_, 8);
  take(h.region, customer.grid, 8);
  // The field names differ on the two sides: the row's payment_category goes to vat_exemption, and
  // its vat_code to credit_cat. With DA0417 credit_cat keeps what it held.
  take(h.vat_exemption, customer.payment_category, 2);
  if (!UsingDA0417()) take(h.credit_cat, customer.vat_code, 2);
  take(h.discount_code, customer.discount_code, 6);
  take(h.customer_inv, customer.customer_inv, 10);
  take(h.customer_stat, customer.customer_stat, 10);
  take(h.customer_grp, customer.customer_third, 10);
  take(h.language_code, customer.language_code, 11);
  take(h.delmeth_code, customer.delmeth_code, 11);
  take(h.carrier_code, customer.carrier_code, 11);
  take(h.vat_type, customer.tax_class, 11);
  take(h.customer_code_901, customer.ship_901, 11);
  take(h.customer_code_912, customer.ship_912, 11);
  take(h.ship_flag, customer.ship_note, 2);
  for (int n = 0; n < 4; ++n) take(h.customer_codes[n], customer.ship_codes[n], 11);
  take(h.price_list, customer.price_list, 4);
  take_upper(h.direct_debit, customer.direct_debit[0]);
  take_upper(h.comment_only, customer.comment_only[0]);
  take_upper(h.produce_invs, customer.produce_invs[0]);
  take_upper(h.consol_flag, customer.consolidation[0]);
  if (c->settings->warehouse_mode != 0 && c->settings->customer_warehouse) take(h.warehouse, customer.warehouse, 3);
  char currency[4];
  // The three characters need not be ended in the row, so an ended copy is passed on.
  take(currency, customer.currency, 3);
  oi_order_currency(&c->currency, currency, 0);
  customer_extension_defaults(c, customer);
  if (intphase_check() != 0)
    settlement_category_defaults(&h, customer);
  else
    settlement_key_defaults(*c->settings, customer, &h);
  // Must follow the copy of customer_stat, or the details would be made for the statistical
  // customer the header held before.
  order_ec_details_renew(*c);
  if (UsingProject("DA0720")) {
    const std::string order = trimmed_right(c->order->number);
    // Deleted before the copy, so that the text of a customer chosen earlier does not stay with
    // the order.
    xtext_delete(customer_defaults_header_text_type, order.c_str());
    char code[9];
    std::snprintf(code, sizeof code, "%.8s", customer.customer);
    xtext_default_copy(customer_defaults_header_text_type, order.c_str(), code);
  }
  char kinds[8] = "";
  oi_tran_code_kinds(kinds);
  oi_tran_code_defaults(&h, nullptr, &customer, "header_details", kinds);
  if (UsingProject("DA0418")) aus_header_reg(&h, aus_row::get, nullptr, 0, "");
  return lp_customer_tax_operations(c->order->header.customer, &c->order->header_lp);
}

void settlement_category_defaults(ophead_rec* h, const slcust_rec& customer) {
  take(h->sett_terms, customer.sett_code, 2);
  cesett_rec row{};
  const bool found = sett_disc_read(h->sett_terms, FileHandle(kCesettFile, 1), &row) == 1;
  h->smt_disc = found ? row.rates[0] : 0;
  h->smt_days = found ? row.days[0] : 0;
  for (int tier = 0; tier < 3; ++tier) {
    // The row's first rate and days are the main terms, so the tiers are shifted by one: tier 0
    // takes rates[1] and days[1], tier 2 takes rates[3] and days[3].
    h->sett_days[tier] = found ? row.days[tier + 1] : 0;
    h->sett_pct[tier] = found ? row.rates[tier + 1] : 0;
  }
}

void settlement_key_defaults(const order_cycle_settings& settings, const slcust_rec& customer, ophead_rec* h) {
  // The general terms are set first and stand when the scheme is off, the category is blank or its
  // key does not exist.
  h->smt_disc = settings.settlement_pct;
  h->smt_days = settings.settlement_days;
  char category[3];
  take(category, customer.sett_code, 2);
  if (!settings.settlement_discount || category[0] == '\0' || category[0] == ' ') return;
  char name[16];
  // Category "A1" reads the key "OPSMTPCA1".
  std::snprintf(name, sizeof name, "OPSMTPC%s", category);
  if (SysKeyExists(name)) settlement_key_terms(GetSysKeyQuiet(name), &h->smt_disc, &h->smt_days);
}

void customer_extension_defaults(order_cycle* c, const slcust_rec& customer) {
  ophead_xstruct& ext = c->header_ext;
  const slcust_xstruct& customer_ext = c->customer_ext;
  // The common part is filled first, so the fields set below under their features have the last
  // word.
  header_extension_from_customer(customer, customer_ext, &ext);
  if (UsingDA0417()) take(ext.payment_category, customer_ext.payment_category, 4);
  if (UsingProject("DA0476")) take(ext.channel_number, customer_ext.channel_number, 11);
  if (UsingProject("DA0746") && UsingProject("DA0820")) take(ext.planning_level, customer_ext.def_plan_level, 1);
}

double credit_limit_in_order_currency(const order_cycle& c, double limit) {
  // The markers must leave before any arithmetic: at a rate of 2 with operator "/", -1 would turn
  // into -2, the other marker.
  if (limit == -1 || limit == -2) return limit;
  const bool general_control = c.settings->credit_general || (UsingDA0417() && UsingDA0799());
  if (general_control && c.settings->credit_in_customer_currency) return limit;
  if (pick_confirmation(c) || c.currency.currency_code[0] == '\0') return limit;
  if (UsingDA0659()) return currency_unconvert(limit, &current_conversion, c.currency.value_decimals);
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  // At a rate of 2 a limit of 1000 becomes 2000 with operator "/" and 500 with any other.
  const double converted = current_rate.currency_operator[0] == '/' ? limit * rate : limit / rate;
  return vemoround(converted, c.currency.value_decimals, 0);
}

int invoice_customer_check(order_cycle* c, const slcust_rec* codes_from) {
  ophead_rec& h = c->order->header;
  if (codes_from) {
    take(h.customer_inv, codes_from->customer_inv, 10);
    take(h.customer_stat, codes_from->customer_stat, 10);
    take(h.customer_grp, codes_from->customer_third, 10);
  }
  // The invoice customer is completed first because the statistical one falls back on it: with
  // both blank and customer "C100", both become "C100".
  if (h.customer_inv[0] == '\0' || h.customer_inv[0] == ' ') take(h.customer_inv, h.customer, 10);
  if (h.customer_stat[0] == '\0' || h.customer_stat[0] == ' ') take(h.customer_stat, h.customer_inv, 10);
  slcust_rec other{};
  if (!related_customer_read(h.customer_stat, "stat_add_not_found", &other)) return 0;
  // Must come before the next read, which puts the invoice customer's row into the same buffer.
  if (!pick_confirmation(*c)) h.customer_amount = credit_limit_in_order_currency(*c, other.credit_limit);
  if (!related_customer_read(h.customer_inv, "inv_add_not_found", &other)) return 0;
  return -1;
}
