// The mode word, the invoice batch and the settings of invoice entry.
#include "src/orderentry/invoice/invoice_entry_run.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cctype>

#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/tax/intphase.h"

namespace {

// A null from SysKeyValue becomes empty text, so callers can compare, index or cut the result
// without testing for null.
std::string key_text(const char* name) {
  const char* value = SysKeyValue(name, "10");
  return value ? value : "";
}

// The comparison is exact, case included: "yes" or "YES " does not count as "YES".
bool invoice_entry_run_key_is(const char* name, const char* wanted) { return key_text(name) == wanted; }

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which accented letters can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Returns 0 for a null, empty or unknown argument, on which invoice_entry ends the run. "R" sets
// the credit_note bit as well, so code that tells the two apart must test returned_goods first.
unsigned invoice_entry_mode_of(const char* argument) {
  const std::string given = argument ? argument : "";
  if (given == "I") return order_mode::direct_invoice | order_mode::invoice;
  if (given == "C") return order_mode::direct_invoice | order_mode::credit_note;
  if (given == "R") return order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods;
  return 0;
}

// Only the exact word "user" builds a batch from the user's name: user "maria" gives "SImari".
// Cutting the name at four characters keeps the result within the six that invoice_batch_valid
// accepts.
std::string invoice_batch_of(const char* setting, const char* user) {
  const std::string value = setting ? setting : "";
  if (value != "user") return value;
  return "SI" + std::string(user ? user : "").substr(0, 4);
}

// An empty or one-character batch fails the comparison without an error, while "SI" alone passes.
bool invoice_batch_valid(const std::string& batch) { return batch.compare(0, 2, "SI") == 0 && batch.size() <= 6; }

// start_cycle calls this for each cycle on the same struct. Fields set inside an if keep their
// earlier value when the condition is false, so intphase and the other flags are set before what
// depends on them.
void invoice_entry_settings_read(invoice_entry_settings* settings) {
  invoice_entry_settings& s = *settings;
  s.intphase = intphase_check() != 0;
  s.effective_date_blank = s.intphase && invoice_entry_run_key_is("OPEFFDATE", "BLANK");
  s.posting.checked = s.intphase && invoice_entry_run_key_is("NL_INSTAL", "YES") && invoice_entry_run_key_is("SL_INSTAL", "YES");
  if (s.posting.checked) {
    char group[32] = "";
    current_user_group(group);
    // The key's name ends in the user's group: group "AB" reads "SLPERSAB".
    s.posting.allowed_range = key_text((std::string("SLPERS") + group).c_str());
    s.posting.period = key_text("SLPERIOD");
    s.posting.year = key_text("SLYEAR");
  }
  s.instant_invoicing = invoice_entry_run_key_is("OPINSTINV", "YES");
  if (s.instant_invoicing) s.batch = invoice_batch_of(key_text("OPIBATCH").c_str(), ch_getuser());
  // On unless the key is exactly "NO", so an empty value counts as installed.
  s.stock_installed = !invoice_entry_run_key_is("ST_INSTAL", "NO");
  s.credit_moves_stock = invoice_entry_run_key_is("OPCNSTOCK", "YES");
  if (s.stock_installed) {
    const std::string units = key_text("OPMULTUNIT");
    // Both non-zero values turn on list_unit_price below, but settings_checks treats -1 like 0
    // when it refuses STPRODCONV.
    s.multi_unit = units == "SELL" ? -1 : (units == "MULTIPLE" || units == "YES") ? 1 : 0;
    const std::string same = upper(key_text("OPSAMEWH"));
    // Taken in either case, unlike the other keys: "copy" also gives 1.
    s.same_warehouse = same == "COPY" ? 1 : same == "SAME" ? 2 : 0;
  }
  s.customer_warehouse = invoice_entry_run_key_is("OPCUSTWH", "YES");
  s.warehouse_prompt = s.same_warehouse != 0 && !s.customer_warehouse;
  s.mark_deleted = invoice_entry_run_key_is("OPMARKDEL", "YES");
  s.cn_demand = key_text("OPCNDEMAND");
  if (blank_text(s.cn_demand.c_str(), static_cast<int>(s.cn_demand.size()))) s.cn_demand = "OFF";
  s.amend_customer = !invoice_entry_run_key_is("OPAMENDCUS", "NO");
  // The sense is reversed: "NO" in the key turns the stop on.
  s.stop_over_limit = invoice_entry_run_key_is("OPCRLIMI", "NO");
  const std::string price_date = key_text("OPPRICEDAT");
  s.price_date_rule = price_date.empty() ? ' ' : price_date[0];
  s.settlement_discount = invoice_entry_run_key_is("OPSMTDISC", "YES");
  if (!s.intphase && s.settlement_discount) {
    settlement_key_terms(key_text("OPSMTPC").c_str(), &s.settlement_pct, &s.settlement_days);
  }
  s.consolidation = invoice_entry_run_key_is("OPCONINV", "YES");
  s.first_code_check = invoice_entry_run_key_is("OPTRANCO1", "NO") ? 0 : -1;
  // Any value but the two words, empty included, gives 'A'.
  s.demand_mode = invoice_entry_run_key_is("OPINDEMAND", "UPDATE") ? 'U' : invoice_entry_run_key_is("OPINDEMAND", "NOUPDATE") ? 'N' : 'A';
  const std::string price_point = key_text("OPPLPOINT");
  s.price_point = price_point.empty() ? ' ' : price_point[0];
  s.show_margin = invoice_entry_run_key_is("OPORDMARG", "YES");
  s.back_orders = invoice_entry_run_key_is("OPBACKORD", "YES");
  s.list_unit_price = s.multi_unit != 0 && invoice_entry_run_key_is("OPPLPRICE", "YES");
  s.vat_amend = invoice_entry_run_key_is("OPVATAMEND", "YES");
  s.show_vat = invoice_entry_run_key_is("OPSHOWVAT", "YES");
  s.allow_conf = invoice_entry_run_key_is("OPALLCONF", "YES");
  s.weighted_cost = invoice_entry_run_key_is("OPWTCOST", "YES");
  s.same_site = invoice_entry_run_key_is("OPSAMESITE", "YES");
  // Reversed too: "NO" makes enter_document unlock the header and its legal-paper row after the
  // completion menu.
  s.unlock_after = invoice_entry_run_key_is("OPSLPOST", "NO");
  std::snprintf(s.prefix, sizeof s.prefix, "%.2s", key_text("OPPREFIX").c_str());
  s.prefix_after = invoice_entry_run_key_is("OPPSTPREFX", "YES");
  s.credit.statistical_orders = invoice_entry_run_key_is("OPSTATORD", "YES");
  s.credit.outstanding_orders = invoice_entry_run_key_is("OPOUTORD", "YES");
  s.credit.by_invoice_date = key_text("SLCRCHECK").compare(0, 1, "I") == 0;
  gettime(nullptr, nullptr, Getsysdate());
  // A day number: with SLCREDDAYS at 30, the limit lies 30 days before the system date.
  s.credit.overdue_before = datchk(Getsysdate()) - SysKeyInt("SLCREDDAYS", "10");
}

const char* invoice_search_start(unsigned mode) {
  // Tested before credit_note because mode "R" carries both bits and would otherwise start at
  // "CN".
  if (mode & order_mode::returned_goods) return "CR";
  if (mode & order_mode::credit_note) return "CN";
  return "";
}
