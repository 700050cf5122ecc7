// Loading and checking the stock settings at the start of a stock run.
#include "src/stock/stock_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/cost_elements.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_lock.h"
#include "src/stock/rows/stock_table.h"

// Reads the stock system keys, ends the run on a value or combination it does not accept, and
// leaves the result both in the caller's text buffers and in this shared record. LoadStockSettings
// takes the keys one by one, tests them against each other, passes the stock lock check, and then
// fills in the decimals, directories and method letters. Last it proves that the tables of the
// installed modules open. StockQtyDecimals falls back on the record, so the settings must be
// loaded before it is asked.
stock_settings_rec stock_settings{};

namespace {

// The size each caller's buffer must have; copy_out gets a bare pointer and cannot check it. A
// longer value is cut to 31 characters.
constexpr std::size_t kBufferSize = 32;

// The key's value, without trailing blanks.
std::string key_value(const char* name, const char* options) { return trimmed_right(SysKeyValue(name, options)); }

void copy_out(char* buffer, const std::string& value) { std::snprintf(buffer, kBufferSize, "%s", value.c_str()); }

// Callers rely on this not coming back: checked() has no value to return after it.
[[noreturn]] void bad_key(const char* name, const std::string& value) {
  aborterr(fmsg("bad_system_key", name, value.c_str(), 0));
}

// The value must be one of the texts (blank allowed only when listed).
std::string checked(const char* name, const char* options, std::initializer_list<const char*> allowed) {
  // The comparison is exact, so lower case or a leading blank is refused; trailing blanks are
  // already gone.
  std::string value = key_value(name, options);
  for (const char* text : allowed)
    if (value == text) return value;
  bad_key(name, value);
}

// The two key names go into the message, so the operator sees which settings contradict each
// other.
void refuse_combination(bool refused, const char* first, const char* second) {
  if (refused) aborterr(fmsg("bad_key_combo", first, second, 0));
}

// An empty value gives NUL, which is how a blank "STLIFOFIFO" becomes the "no cost queues" mark in
// queue_method.
char first_char(const std::string& value) { return value.empty() ? '\0' : value[0]; }

// Opens a table in a directory and closes it again, ending the run with the
// message key when it does not open. A table found once is not looked for
// again by the process: a run that takes the stock settings for each
// document (despatch by pick list, an order at a time) would otherwise open
// and close each memo table, its log and shared-memory files, per document.
void require_table(const char* directory_key, const char* table, const char* message_key) {
  static std::set<std::string> found;  // by absolute path: another company's is looked for
  const std::string path = buildpath(directory_key, table);
  // When the absolute path cannot be formed, the set is neither consulted nor extended, and the
  // table is opened on each call.
  std::error_code unknown;
  const std::string where = std::filesystem::absolute(path, unknown).string();
  if (!unknown && found.count(where)) return;
  int handle = -1;
  if (AOpen(path.c_str(), table, 1, &handle, 0, 0) < 0 || handle < 0)
    aborterr(fmsg(message_key, table, 0));
  // The open was just a test; the handle is given back at once.
  dbi_close(handle, 0);
  if (!unknown) found.insert(where);
}

}  // namespace

void LoadStockSettings(int, char* qty_dec, char* value_dec, char* stock_dir, char* bm_dir, char* op_dir,
                       char* lifo_fifo, char* batch_info, char* inspect, char* cost_type, char* wt_av_cost,
                       char* reject_cost, char* bin_control, char* bin_format, char* bin_chars,
                       char* serial_chars) {
  // Taken before StockAppScope makes "st" the current module. Read later, it would be "st" for
  // every caller, and the stock tables would be required even where stock is not installed.
  const std::string saved_module(Get_module(), strnlen(Get_module(), 3));
  const StockAppScope stock_app;

  const std::string batch_manage = key_value("STBATMAN", "00");
  // The empty test must come first: strchr also finds the terminating NUL, and blank is allowed
  // here. Just the first letter is checked.
  if (!batch_manage.empty() && !std::strchr("LESB", batch_manage[0])) bad_key("STBATMAN", batch_manage);

  const std::string st_installed = key_value("ST_INSTAL", "01");
  copy_out(stock_dir, key_value("STFILESDD", "01"));
  copy_out(qty_dec, key_value("STQTYDEC", "01"));
  copy_out(value_dec, key_value("STVALDEC", "01"));
  copy_out(serial_chars, key_value("STSNCHAR", "01"));

  CheckPostingAccountKeys();

  // One key holds two words: "FULL CREATE" gives bin_word "FULL" and create_word "CREATE", and the
  // caller's buffer receives "FULL". A blank key leaves bin_word empty and is refused below.
  const std::string bin_setting = key_value("STBINCTRL", "01");
  std::istringstream words(bin_setting);
  std::string bin_word, create_word;
  words >> bin_word >> create_word;
  // Without bin control a second word has no meaning, so it is dropped before the "CREATE" test
  // and cannot end the run.
  if (bin_word == "NONE") create_word.clear();
  if (bin_word != "NONE" && bin_word != "WARNING" && bin_word != "FULL") bad_key("STBINCTRL", bin_setting);
  if (bin_word == "NONE" && UsingDA0771())
    aborterr(fmsg("bad_system_key_0771", "STBINCTRL", bin_setting.c_str(), 0));
  if (!create_word.empty() && create_word != "CREATE") bad_key("STBINCTRL", bin_setting);
  copy_out(bin_control, bin_word);

  const std::string bin_layout = key_value("STBINFMT", "00");
  std::string bin_allowed;
  // The allowed characters are read, and required, only when a bin layout is set; otherwise both
  // buffers end up empty.
  if (!bin_layout.empty()) {
    bin_allowed = key_value("STBINCHAR", "01");
    if (bin_allowed.empty()) bad_key("STBINCHAR", bin_allowed);
  }
  copy_out(bin_format, bin_layout);
  copy_out(bin_chars, bin_allowed);

  const std::string costing = checked("STCOSTTYPE", "01", {"STANDARD", "CURRENT", "EXPECTED"});
  const std::string weighted = checked("STWTAVCOST", "01", {"YES", "NO"});
  const int period = SysKeyInt("STPERIOD", "11");
  // Blank is a valid answer here and means that no cost queues are kept; the combination checks
  // below build on it.
  const std::string method = checked("STLIFOFIFO", "01", {"LIFO", "FIFO", ""});
  const std::string batches = checked("STBATINFO", "01", {"YES", "NO"});
  const std::string inspection = checked("STINSPECT", "01", {"NONE", "WARNING", "FORBIDDEN"});
  copy_out(cost_type, costing);
  copy_out(wt_av_cost, weighted);
  copy_out(lifo_fifo, method);
  copy_out(batch_info, batches);
  copy_out(inspect, inspection);

  const std::string bm_installed = key_value("BM_INSTAL", "01");
  copy_out(bm_dir, key_value("BMFILESDD", "01"));
  const std::string works_order_mode = key_value("BMWOBOMODE", "01");
  copy_out(reject_cost, checked("BMREJCOST", "01", {"YES", "NO"}));
  const std::string op_installed = key_value("OP_INSTAL", "01");
  copy_out(op_dir, key_value("OPFILESDD", "01"));
  const std::string back_orders = key_value("OPBACKORD", "01");

  // Cost queues cannot go with a works order or back order mode starting with "N", while
  // inspection and batch information both need them. Inspection needs batch information as well.
  // For example, a blank "STLIFOFIFO" with "STINSPECT" at "WARNING" ends the run.
  const bool queues = !method.empty();
  refuse_combination(first_char(works_order_mode) == 'N' && queues, "STLIFOFIFO", "BMWOBOMODE");
  refuse_combination(first_char(back_orders) == 'N' && queues, "STLIFOFIFO", "OPBACKORD");
  refuse_combination(first_char(inspection) != 'N' && !queues, "STLIFOFIFO", "STINSPECT");
  refuse_combination(first_char(batches) == 'Y' && !queues, "STLIFOFIFO", "STBATINFO");
  refuse_combination(first_char(batches) == 'N' && first_char(inspection) != 'N', "STINSPECT", "STBATINFO");

  stock_settings_rec& s = stock_settings;
  s.po_batch_select = key_value("POBATCHSEL", "00") == "YES" ? 0 : -1;
  // The costing method decides which key is looked at: with "STWTAVCOST" at "NO", "STSTOCOST" at
  // "YES" gives 2 and "STWTCOST" is not read.
  if (first_char(weighted) == 'Y')
    s.cost_mode = key_value("STWTCOST", "00") == "YES" ? 1 : 0;
  else
    s.cost_mode = key_value("STSTOCOST", "00") == "YES" ? 2 : 0;

  // Runs while the stock application is still current, as its form and messages are looked up
  // there. The operator may end the run here, before the fields below are filled.
  CheckStockLock();

  // atoi turns a blank or non-numeric value into 0 decimals, while the character beside it keeps
  // the first byte of the text as it stood.
  s.qty_dec = std::atoi(qty_dec);
  s.qty_dec_char = qty_dec[0];
  std::snprintf(s.stock_dir, sizeof s.stock_dir, "%s", stock_dir);
  std::snprintf(s.bm_dir, sizeof s.bm_dir, "%s", bm_dir);
  std::snprintf(s.op_dir, sizeof s.op_dir, "%s", op_dir);
  s.value_dec = std::atoi(value_dec);
  s.value_dec_char = value_dec[0];
  s.queue_method = first_char(method);
  s.batch_info = first_char(batches);
  s.inspection = first_char(inspection);
  s.cost_type = first_char(costing);
  s.wt_av_cost = first_char(weighted);
  s.period = period;
  s.reject_cost = reject_cost[0];
  s.bin_control = first_char(bin_word);
  s.bin_create = create_word == "CREATE" ? 'C' : '\0';
  // At most ten characters are kept, which leaves room for the terminator in the 12 bytes.
  std::snprintf(s.bin_format, sizeof s.bin_format, "%.10s", bin_layout.c_str());
  // The field has no terminator when all four bytes are used, so readers must bound it by its
  // size. Clearing it first makes a shorter value end in NULs.
  std::memset(s.bin_chars, 0, sizeof s.bin_chars);
  std::memcpy(s.bin_chars, bin_allowed.c_str(), std::min(bin_allowed.size(), sizeof s.bin_chars));
  std::memset(s.serial_chars, 0, sizeof s.serial_chars);
  // Two bytes, again without a terminator when both are used; the length is bounded by the field
  // and not by the buffer.
  std::memcpy(s.serial_chars, serial_chars, strnlen(serial_chars, sizeof s.serial_chars));
  // Loading puts the run back to operator mode and clears what an earlier movement left in the
  // posting fields. A caller that needs another run mode has to set it after this call.
  s.stock_run_mode = 0;
  s.lp_tax_part = 0;
  s.cos_prepared = 0;
  s.cos_company[0] = '\0';
  s.cos_rate = s.cos_cross_rate = s.cos_price = s.cos_value = 0;
  s.cos_base_currency[0] = s.cos_supplier_currency[0] = s.cos_operator[0] = '\0';
  s.cos_price_given = s.cos_decimals = 0;
  s.order_ref[0] = '\0';
  s.line_ref[0] = '\0';
  ClearProjectPostingFields(&s);

  // A program started from the stock module needs these tables even when "ST_INSTAL" is not "YES".
  if (st_installed == "YES" || saved_module == "st") {
    require_table("STFILESDD", "stmem.m", "no_memo_file");
    require_table("STFILESDD", "stkhst.m", "no_hist_file");
  }
  if (op_installed == "YES") require_table("OPFILESDD", "opmem.m", "no_memo_file");
  if (bm_installed == "YES") require_table("BMFILESDD", "bmmem.m", "no_memo_file");
}

int StockQtyDecimals(const stock_rec* stock) {
  // A digit "0" is an answer of its own and gives no decimals; a blank or any other character
  // takes the run's default.
  const char digit = stock->qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : stock_settings.qty_dec;
}
