// The order load's system keys and their defaults, read in one pass at the
// start of the run.
#include "src/cyclor/load/order_load_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/unaligned.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/stock/stock_settings.h"

namespace {

// A key's value into out (32 bytes); false when the key is missing.
bool read_key(int sysdir, const char* name, char (&out)[32]) {
  // The buffer starts as an empty text, so a read that leaves it untouched yields an empty value.
  out[0] = '\0';
  return t_rdsys(sysdir, name, out, 0, syskey_quiet) >= 0;
}

// The value alone cannot tell a missing key from a blank one; callers whose default depends on
// that difference pass found.
std::string key_text(int sysdir, const char* name, bool* found = nullptr) {
  char value[32];
  const bool present = read_key(sysdir, name, value);
  if (found) *found = present;
  return value;
}

// The two tests are not opposites: a missing or blank key is neither. A setting read with is_yes
// is therefore off by default, and one read with !is_no is on. The match is exact, so lower case
// or a trailing blank fails it.
bool is_yes(const std::string& value) { return value == "YES"; }
bool is_no(const std::string& value) { return value == "NO"; }

// The doubled percent sign leaves a single one in the result: 2 decimals give "%12.2f".
void number_format(char (&format)[8], int decimals) { std::snprintf(format, sizeof format, "%%12.%df", decimals); }

}  // namespace

// The stock test comes first, so without stock even "MULTIPLE" gives 0.
int load_unit_mode(const char* value, bool stock_installed) {
  if (!stock_installed || !value) return 0;
  if (std::strcmp(value, "SELL") == 0) return -1;
  if (std::strcmp(value, "MULTIPLE") == 0 || std::strcmp(value, "YES") == 0) return 1;
  return 0;
}

// The text "02.50 30" gives 2.5 percent and 30 days; the sixth character is skipped. A null or
// empty value gives 0 for both.
void settlement_key_terms(const char* value, double* percent, int* days) {
  char part[8] = "";
  std::snprintf(part, sizeof part, "%.5s", value ? value : "");
  store_unaligned(percent, std::atof(part));
  const std::size_t length = value ? std::strlen(value) : 0;
  // The length test keeps the read inside the text: a value of six characters or fewer has no days
  // part and gives 0 days.
  std::snprintf(part, sizeof part, "%.2s", length > 6 ? value + 6 : "");
  store_unaligned(days, std::atoi(part));
}

bool order_load_read_settings(order_load_state& run) {
  order_load_settings& s = run.settings;
  const int sysdir = run.sysdir;

  char qty_dec[32] = "", value_dec[32] = "", stock_dir[32] = "", bm_dir[32] = "", op_dir[32] = "";
  char batch_info[32] = "", cost_type[32] = "", wt_av_cost[32] = "", reject_cost[32] = "";
  char bin_control[32] = "", bin_format[32] = "", bin_chars[32] = "", serial_chars[32] = "";
  // Only the queue and inspection texts of this call are kept in the run's settings; the other
  // results go into local buffers that are dropped on return.
  LoadStockSettings(sysdir, qty_dec, value_dec, stock_dir, bm_dir, op_dir, s.lifo_fifo, batch_info, s.inspect,
                    cost_type, wt_av_cost, reject_cost, bin_control, bin_format, bin_chars, serial_chars);
  stock_settings.stock_run_mode = 1;  // the load's issues ask no stock question

  read_key(sysdir, "OPFILESDD", s.op_dir);
  read_key(sysdir, "SLFILESDD", s.sl_dir);
  read_key(sysdir, "STFILESDD", s.st_dir);
  s.back_orders = is_yes(key_text(sysdir, "OPBACKORD")) ? -1 : 0;
  read_key(sysdir, "STINSPECT", s.inspect);

  // The defaults differ: bills of material and stock count as installed unless their key says
  // "NO", while the module below needs an explicit "YES".
  run.modules.bom = is_no(key_text(sysdir, "BM_INSTAL")) ? 0 : -1;
  run.modules.mrp = is_yes(key_text(sysdir, "MR_INSTAL")) ? -1 : 0;
  run.modules.stock = is_no(key_text(sysdir, "ST_INSTAL")) ? 0 : -1;

  bool found = false;
  const std::string smt = key_text(sysdir, "OPSMTPC", &found);
  settlement_key_terms(found ? smt.c_str() : "", &s.smt_percent, &s.smt_days);
  s.smt_by_customer = is_yes(key_text(sysdir, "OPSMTDISC"));
  // The second key is read only when the first is missing, and found then tells about the second.
  // With both missing the discount is on; a first key that is present but blank also turns it on,
  // without a look at the second.
  std::string sett = key_text(sysdir, "CESETTDISC", &found);
  if (!found) sett = key_text(sysdir, "OPVATCALC", &found);
  s.sett_disc = !found || !is_no(sett);
  const std::string split = key_text(sysdir, "OPSPLITVAT", &found);
  s.split_vat = found && !blank(split) && !is_no(split);
  s.desp_hist = is_yes(key_text(sysdir, "OPDESPHIST"));

  s.qty_decimals = std::atoi(key_text(sysdir, "STQTYDEC").c_str());
  number_format(s.qty_format, s.qty_decimals);
  s.value_decimals = std::atoi(key_text(sysdir, "STVALDEC").c_str());
  number_format(s.value_format, s.value_decimals);
  // The currency context carries its own copy of both decimals, so a change to one place has to
  // reach the other.
  run.currency.stock_qty_decimals = s.qty_decimals;
  run.currency.stock_value_decimals = s.value_decimals;

  read_key(sysdir, "SLPERIOD", run.currency.sl_period);
  char year[32] = "", type[32] = "", base[32] = "";
  sl_currency_settings(sysdir, year, type, base);
  copy_text(run.currency.sl_year, year);
  copy_text(run.currency.sl_curr_type, type);
  copy_text(run.currency.base_currency, base);

  const std::string negative = key_text(sysdir, "STNEGSTK", &found);
  // A key that is present but blank allows negative stock; a missing one does not.
  s.negative_stock = found && !is_no(negative);
  const std::string queues = key_text(sysdir, "STLIFOFIFO", &found);
  // Here a missing key means the queues are on. Only a key that is present and blank turns them
  // off.
  s.cost_queues = !found || !blank(queues);
  const std::string demand = key_text(sysdir, "OPINDEMAND");
  copy_text(s.demand_mode, sizeof s.demand_mode,
            demand == "UPDATE" || demand == "NOUPDATE" ? demand : std::string("ASK"));

  currency_ctx_start(run.currency, sysdir);
  read_key(sysdir, "OPCOSBRK", s.cost_types);

  const std::string point = key_text(sysdir, "OPPLPOINT");
  // A missing key gives an empty string, which has no first character to take, so a blank stands
  // in for it.
  s.price_point = point.empty() ? ' ' : point[0];
  // This needs the stock module switch, which therefore has to be read earlier in the routine.
  s.unit_mode = load_unit_mode(key_text(sysdir, "OPMULTUNIT").c_str(), run.modules.stock != 0);
  // The test covers both 0 and the "SELL" value -1. Returning here leaves the settings below
  // unread, so the run must not go on with them after a false result.
  if (s.unit_mode < 1 && SysKeyYes("STPRODCONV", "00")) return false;
  // The unit mode must already be set here; -1 satisfies the test as well as 1.
  s.list_unit_price = is_yes(key_text(sysdir, "OPPLPRICE")) && s.unit_mode != 0 ? 1 : 0;
  s.folio = is_yes(key_text(sysdir, "OPFOLIO")) ? -1 : 0;
  s.order_discount = is_yes(key_text(sysdir, "OPORDDISC")) ? -1 : 0;

  const std::string epos = key_text(sysdir, "OPEPOSMISC");
  // Unlike the credit note demand key below, which falls back only when missing, this one also
  // takes its default when the key is blank.
  copy_text(s.epos_misc, blank(epos) ? std::string("*ALL*") : epos);
  s.product_label_qty = is_yes(key_text(sysdir, "OPPRODQLAB"));
  const std::string cn_demand = key_text(sysdir, "OPCNDEMAND", &found);
  copy_text(s.cn_demand, found ? cn_demand : std::string("OFF"));
  s.cn_stock = is_yes(key_text(sysdir, "OPCNSTOCK"));
  s.alloc_stock = !is_no(key_text(sysdir, "OLALLOCSTK"));
  s.alloc_batch = !is_no(key_text(sysdir, "OLALLOCBAT"));
  // A missing key reads as empty text, which atoi turns into 0 days; the credit days below behave
  // the same way.
  s.forward_days = std::atoi(key_text(sysdir, "OPFWDDAYS").c_str());
  read_key(sysdir, "SLCRCHECK", s.credit_check);
  s.credit_days = std::atoi(key_text(sysdir, "SLCREDDAYS").c_str());
  s.out_ord = is_yes(key_text(sysdir, "OPOUTORD"));
  s.stat_ord = is_yes(key_text(sysdir, "OPSTATORD"));
  s.using_da0370 = UsingDA0370() != 0;
  s.project_installed = SysKeyYes("PR_INSTAL", "00") != 0;
  return true;
}
