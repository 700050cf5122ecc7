// The settings and table handles of order entry's cycle and the mode tests
// its stages share.
#include "src/orderentry/cycle/order_cycle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/customer_read.h"
#include "src/stock/updates/free_qty_formula.h"
#include "src/tax/intphase.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/orderlines/coding/line_coding_settings.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

// A key without a value matches nothing. So a test for "YES" leaves a missing key off, while a
// negated test for "NO" leaves it on.
bool key_is(const char* name, const char* wanted) {
  const char* value = SysKeyValue(name, "10");
  return value && std::strcmp(value, wanted) == 0;
}

// N comes from the target array, so a value too long is cut to N - 1 characters and still
// terminated; a null value gives an empty string.
template <std::size_t N>
void copy_key(char (&target)[N], const char* name) {
  const char* value = SysKeyValue(name, "10");
  std::snprintf(target, N, "%s", value ? value : "");
}

// The settings the line entry reads from the order context.
void line_entry_settings_read(order_cycle_settings* s) {
  const bool stock = !key_is("ST_INSTAL", "NO");
  // Decided by the program's mode letter, not by the mode word that sales_mode tests.
  const bool sales = order_program_mode[0] == 'O' || order_program_mode[0] == 'Z';
  s->show_margin = key_is("OPORDMARG", "YES") ? -1 : 0;
  // Without stock, or with another value, the unit mode keeps its default of 0.
  if (stock && key_is("OPMULTUNIT", "SELL"))
    s->unit_mode = -1;
  else if (stock && (key_is("OPMULTUNIT", "MULTIPLE") || key_is("OPMULTUNIT", "YES")))
    s->unit_mode = 1;
  // Needs unit_mode settled above: with a unit mode of 0 the list unit price stays off whatever
  // the key says.
  s->list_unit_price = key_is("OPPLPRICE", "YES") && s->unit_mode != 0 ? 1 : 0;
  s->vat_amend = key_is("OPVATAMEND", "YES") ? -1 : 0;
  s->show_vat = key_is("OPSHOWVAT", "YES") ? -1 : 0;
  const char* point = SysKeyValue("OPPLPOINT", "10");
  s->price_point = point && *point ? point[0] : ' ';
  s->same_site = key_is("OPSAMESITE", "YES") ? -1 : 0;
  // The formula is parsed into its two parts once here, so a bad one stops the run at start-up and
  // not in the middle of an order.
  if (sales && UsingProject("DA0283") && UsingProject("DA0546")) {
    const char* formula = SysKeyValue("OPCALCFQTY", "10");
    if (!FreeQtyFormulaParse(formula ? formula : "", s->free_qty_formula[0], s->free_qty_formula[1]))
      aborterr(fmsg("bad_system_key", "OPCALCFQTY", formula ? formula : "", 0));
  }
  s->sections = (sales || order_program_mode[0] == 'Q') && UsingDA0277() != 0;
  // The format and characters are read only with sections on; otherwise both stay empty.
  if (s->sections) {
    copy_key(s->section_format, "OPSECFMT");
    copy_key(s->section_chars, "OPSECCHAR");
  }
}

}  // namespace

void order_cycle_settings_read(order_cycle_settings* s) {
  // The date comes first because the day limits derive from it: with today at day 1000, 30 forward
  // days and 60 credit days give a forward limit of 1030 and an oldest credit day of 940.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  s->today = datchk(Getsysdate());
  s->forward_limit = s->today + SysKeyInt("OPFWDDAYS", "10");
  s->oldest_credit_day = s->today - SysKeyInt("SLCREDDAYS", "10");
  s->quote_days = SysKeyInt("OPQUOTDAYS", "10");
  s->credit_override = key_is("OPCRLIM", "YES");
  s->instant_despatch = key_is("OPINSTDN", "YES");
  s->mark_deleted = key_is("OPMARKDEL", "YES");
  s->amend_customer = !key_is("OPAMENDCUS", "NO");
  s->blank_required = key_is("OPBLKREQDT", "YES");
  s->order_discount = key_is("OPORDDISC", "YES");
  s->product_discount = key_is("OPPRODDISC", "YES");
  s->statement_orders = key_is("OPSTATORD", "YES");
  s->outstanding_orders = key_is("OPOUTORD", "YES");
  s->folio = key_is("OPFOLIO", "YES");
  s->labels = key_is("OPLABELS", "YES");
  s->ship_totals = key_is("OPSHIPTOT", "YES");
  s->consolidated = key_is("OPCONINV", "YES");
  s->credit_general = key_is("SLCREDGEN", "YES");
  s->credit_in_customer_currency = key_is("SLCREDCCY", "CUSTOMER");
  // The variable's presence is what counts; even an empty value turns this on.
  s->trelka = std::getenv("TRELKA") != nullptr;
  s->customer_warehouse = key_is("OPCUSTWH", "YES");
  s->first_code_check = !key_is("OPTRANCO1", "NO");
  s->back_to_back = key_is("OPPOBACK", "YES");
  s->settlement_discount = key_is("OPSMTDISC", "YES");
  // When the check gives anything but 0, or the key does not exist, the percentage and days keep
  // their defaults of 0.
  if (intphase_check() == 0 && SysKeyExists("OPSMTPC"))
    settlement_key_terms(GetSysKeyQuiet("OPSMTPC"), &s->settlement_pct, &s->settlement_days);
  // With stock, "COPY" gives 1, "SAME" gives 2 and anything else 0; without stock the default of 0
  // stands.
  if (!key_is("ST_INSTAL", "NO")) s->warehouse_mode = key_is("OPSAMEWH", "COPY") ? 1 : key_is("OPSAMEWH", "SAME") ? 2 : 0;
  const char* price_date = SysKeyValue("OPPRICEDAT", "10");
  s->price_date_rule = price_date && *price_date ? price_date[0] : ' ';
  if (key_is("OPBACKORD", "YES"))
    copy_key(s->std_allocation, "OPSTDALL");
  else
    std::snprintf(s->std_allocation, sizeof s->std_allocation, "E");
  copy_key(s->credit_dating, "SLCRCHECK");
  if (key_is("OPINDEMAND", "UPDATE") || key_is("OPINDEMAND", "NOUPDATE"))
    copy_key(s->demand_mode, "OPINDEMAND");
  copy_key(s->cost_types, "OPCOSBRK");
  copy_key(s->cost_method, "STLIFOFIFO");
  copy_key(s->inspection, "STINSPECT");
  copy_key(s->order_dir, "OPFILESDD");
  line_entry_settings_read(s);
  // Stock and bills of material count as installed unless their key says "NO", whereas MRP needs
  // an explicit "YES".
  s->modules.stock = key_is("ST_INSTAL", "NO") ? 0 : -1;
  s->modules.bom = key_is("BM_INSTAL", "NO") ? 0 : -1;
  s->modules.mrp = key_is("MR_INSTAL", "YES") ? -1 : 0;
  // The ledger's year, period, currency type and base currency, which every
  // rate read and conversion of a foreign order needs (their rows are
  // checked where a rate is read, so a company trading only in its own
  // currency needs none of them).
  currency_ctx& money = s->currency;
  // money refers to the settings' own currency context, which run_order_cycle copies into each
  // order before setting that order's currency.
  currency_ctx_start(money, SysDirHandle(1, 2));
  // The coding load that ends this function takes this handle, the order directory and the filled
  // currency context, so it has to stay after all three.
  s->sysdir = SysDirHandle(0, 0);  // the handle held for the run
  std::snprintf(money.sl_period, sizeof money.sl_period, "%.2s", SysKeyValue("SLPERIOD", "10"));
  std::snprintf(money.sl_year, sizeof money.sl_year, "%.2s", SysKeyValue("SLYEAR", "10"));
  std::snprintf(money.sl_curr_type, sizeof money.sl_curr_type, "%.2s", SysKeyValue("SLCURRTYPE", "10"));
  std::snprintf(money.base_currency, sizeof money.base_currency, "%.3s", SysKeyValue("BASECURR", "10"));
  // The ledger and job coding of the lines, with their tables.
  nljc_settings_load(&money, s->sysdir, &s->coding, s->order_dir);
}

// Also decides whether an order's value touches the customer's balance, both when a change is
// settled and when an order is deleted.
bool sales_mode(const order_cycle& c) { return c.run->mode->word & order_mode_word::sales_order; }
bool pick_confirmation(const order_cycle& c) { return c.run->mode->word & order_mode_word::pick_confirmation; }
// Either the run's setting or the order's own flag is enough.
bool order_back_orders(const order_cycle& c) { return c.run->back_orders || c.back_orders; }
// Either bit is enough; a deletion asks no period demand question for these orders.
bool standard_or_quotation(const order_cycle& c) {
  return c.run->mode->word & (order_mode_word::standard_order | order_mode_word::quotation);
}

// Deletion reads part orders through the same table instance, which moves its current row; it
// therefore reads the order's own header again before rewriting or erasing it.
int cycle_header_handle() { return FileHandle(ophead_file, 2); }
int cycle_line_handle() { return FileHandle(opdet_file, 2); }
int cycle_customer_handle() { return FileHandle(slcust_file_no, 2); }

// The lines are copied out before the caller sees them, so a caller may erase rows while going
// through the list, as the deletion does.
std::vector<opdet_rec> cycle_order_lines(const char* order_no, int* status) {
  std::vector<opdet_rec> lines;
  // The callback always asks for the next line, so a walk that is not whole means a failed read,
  // not an early stop.
  const bool whole = each_order_line_on(cycle_line_handle(), order_no, [&lines](const opdet_rec& line) {
    lines.push_back(line);
    return true;
  });
  // Taking the lower of the two keeps a broken walk from being reported as ok when the status code
  // itself holds 0. Callers that erase or total must check it, since the list is then incomplete.
  if (status) *status = whole ? dbstatus::ok : std::min(*Geterrcode(), dbstatus::error);
  return lines;
}

// Calls the ledger's overload that takes a handle. The status code is shared, so it is picked up
// straight after the read, before another call can change it.
int read_customer(const char* code, slcust_rec* customer) {
  return read_customer(cycle_customer_handle(), code, customer) == CustomerRead::found ? dbstatus::ok : *Geterrcode();
}

// prepare_amendment depends on the status telling a missing customer from a failed read: the first
// leaves the order in the base currency, the second refuses the amendment.
int read_customer_extended(const char* code, slcust_rec* customer, slcust_xstruct* extension) {
  return read_customer(cycle_customer_handle(), code, customer, extension, -1) == CustomerRead::found ? dbstatus::ok
                                                                                                      : *Geterrcode();
}
