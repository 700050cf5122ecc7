// Whether a warehouse may be costed from, the rate from its currency, and
// the transfer price lists of another company's warehouse.
#include "src/pricing/costing/warehouse_costing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/warehouse_table.h"

using currency_text::padded;

namespace {

// Decides whether a warehouse may be costed from, finds the rate out of its currency and prices
// products from its transfer lists. warehouse_cost_rate runs the steps in order: the warehouse is
// checked, the rate is searched by record or by table, and the transfer lists are checked when the
// warehouse belongs to another company. list_price_at_date later works from the look-up row this
// yields. Both checks produce a refusal text, empty when there is none, and repeat for as long as
// retry_prompt reports a retry.
const dictionary::Registration opwhlup_table({kOpwhlupFile, "opwhlup", "opwhlup.m", "OPFILESDD",
                                              "Warehouse transfer lists", 'S', int(sizeof(opwhlup_rec)),
                                              {DICTIONARY_FIELD_CHARS("warehouse", 1, opwhlup_rec, warehouse),
                                               {"warehouse_end", 1, 2, 1},
                                               DICTIONARY_FIELD("list_a", 1, opwhlup_rec, list_a),
                                               DICTIONARY_FIELD("list_b", 1, opwhlup_rec, list_b),
                                               DICTIONARY_FIELD("company", 1, opwhlup_rec, company),
                                               DICTIONARY_FIELD("account", 1, opwhlup_rec, account),
                                               DICTIONARY_FIELD("value", 5, opwhlup_rec, value)},
                                              {{"opwhlup_key", {"warehouse"}, true}},
                                              {}});

// The last warehouse accepted, of the company whose data directory it came
// from.
struct WarehouseCache {
  // Set once a warehouse has passed every check. Refusals are not stored, so a refused warehouse
  // is read again on the next call.
  bool valid = false;
  std::string data_path;
  std::string warehouse;
  stkwh_xstruct extension{};
};
WarehouseCache& warehouse_cache() {
  static WarehouseCache cache;
  return cache;
}

// Both names are brought to 8 characters, so trailing spaces in a stored company field do not make
// it differ.
bool current_company(const char* company) { return padded(company, 8) == padded(Get_wdname(), 8); }

// The message that keeps the warehouse from being used, empty when none.
std::string warehouse_refusal(const std::string& warehouse, stkwh_xstruct& x) {
  stkwh_rec row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", warehouse.c_str());
  // Cleared on each attempt, so that a retry starts without fields left from the one before.
  std::memset(&x, 0, sizeof x);
  FXSelect(stkwh_file, stkwhmt_file);
  // A warehouse that cannot be read is not missing: costing it at the base
  // currency would write a wrong cost. The run ends instead.
  if (!file_row_or_stop(
          FileReadx(stkwh_file, 1, -1, "D", 1, key, 0, &row, &x, 0, unsigned(stkwh_size), unsigned(sizeof x)),
          FileName(stkwh_file)))
    return fmsg("warehouse_missing", warehouse.c_str(), 0);
  const bool multi_company = SysKeyYes("STMULTCOMP", "00");
  if (!multi_company) {
    // Without multi-company stock, whatever the row holds is replaced by a blank company and a "C"
    // mark. Later code, such as the other-company test in warehouse_cost_rate, then treats the
    // warehouse as the current company's.
    currency_text::put(x.company, sizeof x.company, "");
    currency_text::put(x.central_local, sizeof x.central_local, "C");
  }
  // Without multi-currency stock the row's currency is dropped, and a blank is read as the base
  // currency by the callers.
  if (!SysKeyYes("STMULTCURR", "00")) currency_text::put(x.currency, sizeof x.currency, "");
  const bool central = x.central_local[0] == 'C' || x.central_local[0] == 'c';
  // A warehouse marked "C" may be used from any company; one with another mark only from the
  // company it names.
  if (multi_company && !central && !current_company(x.company))
    return fmsg("no_access_warehouse", warehouse.c_str(), 0);
  // Where warehouses have currencies of their own, a blank one would pass for the base currency
  // and give a wrong cost, so it is refused.
  if (SysKeyYes("STMULTCURR", "00") && blank(x.currency)) return fmsg("currency_blank", warehouse.c_str(), 0);
  return "";
}

// The sales price lists of a company: the current company's shared handle,
// or another company's table opened for the holder's life.
TableHandle company_price_lists(const std::string& company) {
  // A blank company stands for the current one and so uses the shared handle.
  const bool other = !blank(company.c_str()) && !current_company(company.c_str());
  return CompanyTableForRead(other, company.c_str(), "oplist.m", oplist_file_no);
}

// The year, type and period of a costing rate: the purchase ledger's when
// "OPCOSTSRC" is "PL", else the given ones.
struct RateTerms {
  std::string year, type, period;
};
RateTerms rate_terms(const char* year, const char* type, const char* period) {
  // The three terms are replaced together, so that a year of one ledger is not paired with a
  // period of the other.
  if (std::string(SysKeyValue("OPCOSTSRC", "00")) == "PL")
    return {padded(SysKeyValue("PLYEAR", "00"), 2), padded(SysKeyValue("PLCURRTYPE", "00"), 2),
            padded(SysKeyValue("PLPERIOD", "00"), 2)};
  return {padded(year, 2), padded(type, 2), padded(period, 2)};
}

}  // namespace

// Answers from the cache when the last accepted warehouse is asked for again, else reads and
// checks it until it passes or no retry is wanted. Returns -1 when accepted and 0 when refused; a
// refusal leaves both the caller's extension and the cached warehouse unchanged.
int warehouse_costing_read(const char* warehouse_code, stkwh_xstruct* extension, int retry_mode,
                           char* message_out) {
  WarehouseCache& cache = warehouse_cache();
  const std::string warehouse = padded(warehouse_code, 2);
  // The data path is part of the test because the same two-character code can mean a different
  // warehouse in another company's directory.
  if (!(cache.valid && cache.warehouse == warehouse && cache.data_path == Get_wdpath())) {
    stkwh_xstruct x{};
    for (;;) {
      const std::string refusal = warehouse_refusal(warehouse, x);
      if (refusal.empty()) break;
      if (retry_prompt(refusal.c_str(), retry_mode, message_out) != -1) return 0;
    }
    cache = {true, Get_wdpath(), warehouse, x};
  }
  if (extension) *extension = cache.extension;
  return -1;
}

// Returns -1 when every step passes, else 0. The extension and cost currency are written before
// the rate is searched, so they may be filled even when the result is 0; lookup_out is written
// only on success. Only the active route's output is used, record or block, so that one must be
// supplied.
int warehouse_cost_rate(const char* warehouse, const char* base, const char* target, exchange_rate_block* block,
                        const char* year, const char* type, const char* period, const char* date,
                        opwhlup_rec* lookup_out, stkwh_xstruct* extension_out, char* cost_currency_out,
                        int retry_mode, char* message_out, currency_conversion* record) {
  stkwh_xstruct x{};
  if (!warehouse_costing_read(warehouse, &x, retry_mode, message_out)) return 0;
  if (extension_out) *extension_out = x;
  const std::string cost_currency = blank(x.currency) ? padded(base, 3) : padded(x.currency, 3);
  // The buffer must hold 4 bytes: three for the code and one for the terminator.
  if (cost_currency_out) std::snprintf(cost_currency_out, 4, "%s", cost_currency.c_str());
  const RateTerms terms = rate_terms(year, type, period);
  const std::string to = blank(target) ? padded(base, 3) : padded(target, 3);
  const bool found =
      UsingDA0659()
          ? cost_rate_by_record(cost_currency.c_str(), base, to.c_str(), record, terms.year.c_str(),
                                terms.type.c_str(), terms.period.c_str(), date, retry_mode, message_out) == 1
          : cost_rate_by_table(cost_currency.c_str(), base, to.c_str(), block, terms.year.c_str(),
                               terms.type.c_str(), terms.period.c_str(), date, retry_mode, message_out) == -1;
  if (!found) return 0;
  // For a warehouse of the current company this row goes back zeroed, with a percentage of 0.
  opwhlup_rec lookup{};
  // A warehouse with no company of its own belongs to the current one.
  const bool other_company = !blank(x.company) && !current_company(x.company);
  if (other_company && !transfer_lists_check(warehouse, &lookup, retry_mode, message_out)) return 0;
  if (lookup_out) *lookup_out = lookup;
  return -1;
}

namespace {

// The message that keeps the transfer lists from being used, empty when none.
std::string transfer_refusal(const std::string& warehouse, opwhlup_rec& lookup) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", warehouse.c_str());
  if (!file_row_or_stop(FileRead(kOpwhlupFile, 1, "D", 1, key, 0, &lookup, 0), FileName(kOpwhlupFile))) {
    std::memset(&lookup, 0, sizeof lookup);
    return fmsg("wh_look_up_missing", warehouse.c_str(), 0);
  }
  // Only the preferred list is checked: list_b when it is filled, else list_a, the order in which
  // list_price_at_date searches them.
  const std::string list = !blank(lookup.list_b) ? field_text(lookup.list_b, 3) : field_text(lookup.list_a, 3);
  // Having no list is not a refusal, since costs can still be worked out from the row's value.
  if (blank(list.c_str())) return "";
  const TableHandle lists = company_price_lists(field_text(lookup.company, 8));
  // A price table that cannot be opened gives the same refusal as a missing list, and the handle
  // is tested first so that the code check never gets a negative one.
  if (lists.handle() < 0 || price_list_code_check(lists.handle(), 0, list.c_str(), "", 1, 0) != -1)
    return fmsg("price_list_missing", list.c_str(), warehouse.c_str(), 0);
  return "";
}

}  // namespace

int transfer_lists_check(const char* warehouse_code, opwhlup_rec* lookup_out, int retry_mode, char* message_out) {
  opwhlup_rec lookup{};
  // Without "OPTRCOST" nothing is read: the check passes and the caller gets a zeroed row.
  if (SysKeyYes("OPTRCOST", "00")) {
    const std::string warehouse = padded(warehouse_code, 2);
    for (;;) {
      const std::string refusal = transfer_refusal(warehouse, lookup);
      if (refusal.empty()) break;
      if (retry_prompt(refusal.c_str(), retry_mode, message_out) != -1) return 0;
    }
  }
  if (lookup_out) *lookup_out = lookup;
  return -1;
}

// Returns the price of the first entry found for the day, or 0 when there is none. Each list is
// searched first for the look-up row's account and then without an account. A general entry in
// list_b therefore wins over an account entry in list_a.
double list_price_at_date(const opwhlup_rec* lookup, const stock_rec* stock, const char* date, int warn_unit) {
  if (blank(lookup->list_a) && blank(lookup->list_b)) return 0;
  // The holder must stay in scope until the searches are done, since it may own the open table
  // behind the handle.
  const TableHandle lists = company_price_lists(field_text(lookup->company, 8));
  const int handle = lists.handle();
  if (handle < 0) return 0;
  long day = datchk(date);
  // A date that gives no positive day number is replaced by the system date.
  if (day <= 0) day = datchk(Getsysdate());
  const std::string product = field_text(stock->product, 20);
  const std::string account = field_text(lookup->account, 8);
  price_list_rec entry{};
  bool found = false;
  for (const char* list : {lookup->list_b, lookup->list_a}) {
    if (found || blank(list)) continue;
    if (!blank(account.c_str()))
      found = price_list_entry_on_day(handle, 0, list, product.c_str(), account.c_str(), day, &entry) == 1;
    if (!found) found = price_list_entry_on_day(handle, 0, list, product.c_str(), "", day, &entry) == 1;
  }
  if (!found) return 0;
  // Only a warn_unit of -1 asks for the unit warning. It informs the operator and does not change
  // the price returned.
  if (warn_unit == -1 && padded(entry.unit, 6) != padded(stock->unit, 6)) {
    // The pop-up takes a key of its own, so the caller's key state is saved here and put back
    // afterwards.
    const int saved_fnkey = *Getfnkey(), saved_gotkey = *Getgotkey();
    const std::string list = field_text(entry.key, 3);
    const std::string product_line = fmsg("product_unit", product.c_str(), field_text(stock->unit, 6).c_str(), 0);
    const std::string list_line = fmsg("price_list_unit", list.c_str(), field_text(entry.unit, 6).c_str(), 0);
    const std::string press = fmsg("press_return", 0);
    allowkey(fkey::confirm, 0);
    poplist(fmsg("different_unit", 0), product_line.c_str(), list_line.c_str(), press.c_str(), nullptr);
    *Getfnkey() = saved_fnkey;
    *Getgotkey() = saved_gotkey;
  }
  return entry.price;
}
