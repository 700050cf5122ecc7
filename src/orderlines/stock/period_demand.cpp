// Period demand of an order line's product, and its entry in the system log.
#include "src/orderlines/stock/period_demand.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/periods/periods.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/intphase.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Changes the demand of one stock period and writes the change to the system log.
// update_period_demand settles an answer key from the demand letter, a preset or a question,
// stores it in the got-key value, applies the quantity and then logs. demand_change_log reads that
// shared got-key value, so it has to be set before the log is written. ask_demand_update leaves
// its answer in the same place but touches no row. The due period from due_period_of serves the
// log entry and does not steer the update.
constexpr int answer_update = fkey::f4;
constexpr int answer_keep = fkey::f8;

// The period the due date falls in, as text ("??" when outside the known
// periods), and its number (the table's count, or the largest int, then).
struct due_period_rec {
  std::string text = "??";
  long number = period_dates_end;
};

due_period_rec due_period_of(const char* due_date, const std::int32_t* period_dates) {
  due_period_rec due;
  if (intphase_check()) {
    char period[3] = {}, year[3] = {};
    if (period_of_date(due_date, period, year)) {
      due.text = period;
      due.number = std::atoi(period);
    }
    return due;
  }
  if (!period_dates) return due;
  const long day = datchk(due_date);
  int index = 0;
  while (period_dates[index] != period_dates_end && period_dates[index] <= day) ++index;
  due.number = index;
  if (period_dates[index] != period_dates_end) due.text = std::to_string(index);
  return due;
}

}  // namespace

void demand_change_log(const char* line_key, const stock_rec* stock, double quantity, int decimals, int period,
                       const char* due_date, const std::int32_t* period_dates) {
  const due_period_rec due = due_period_of(due_date ? due_date : "", period_dates);
  // The doubled percent sign survives this first pass: 2 decimals give "%20.2f", which then
  // formats both quantities.
  char format[16], qty_text[40], demand_text[40];
  std::snprintf(format, sizeof format, "%%20.%df", decimals);
  std::snprintf(qty_text, sizeof qty_text, format, quantity);
  std::snprintf(demand_text, sizeof demand_text, format, *Getgotkey() == answer_keep ? 0.0 : quantity);
  const std::string key(line_key ? line_key : "");
  // The first 10 characters of the key are the order number and the next 4 the line number; a key
  // of 10 or fewer leaves the line number empty.
  const std::string order = key.substr(0, 10);
  const std::string line_no = key.size() > 10 ? key.substr(10, 4) : "";
  char product[23];
  // Reads 22 characters from the start of warehouse, the same span that serves as the stock key
  // when the row is read again.
  std::snprintf(product, sizeof product, "%-22.22s", stock->warehouse);
  const std::string period_text = std::to_string(period);
  // The extra text appears only when the demand period and the due period differ.
  const std::string unique = period == due.number ? "" : fmsg("unique_string", 0);

  FILE* log = sysopen();
  // Without a log the entry is dropped silently and the caller carries on.
  if (!log) return;
  useprint("syslog_form", log);
  // Must come before the block is printed, which takes its date and time from these buffers.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  print_block("sys_demand", {{"date", 0, Getsysdate()},
                             {"time", 0, Getsystime()},
                             {"order_no", 0, order.c_str()},
                             {"line_no", 0, line_no.c_str()},
                             {"prod_code", 0, product},
                             {"qty_change", 0, qty_text},
                             {"dem_change", 0, demand_text},
                             {"actual_period", 0, period_text.c_str()},
                             {"due_date", 0, due_date ? due_date : ""},
                             {"due_period", 0, due.text.c_str()},
                             {"unique_string", 0, unique.c_str()}});
  endprint("syslog_form");
  sysclose(log);
}

int update_period_demand(const char* line_key, int stock_handle, stock_rec* stock, int period, int ask, int update,
                         double quantity, int decimals, const char* demand_mode, const char* due_date, int no_ask,
                         const std::int32_t* period_dates, int preset, bool asked) {
  // Returns before the got-key value is touched, so a caller still finds the earlier key there.
  if (quantity == 0) return 0;
  const char own_decimals = stock->qty_decimals[0];
  if (own_decimals >= '0' && own_decimals <= '9') decimals = own_decimals - '0';
  auto log = [&] {
    if (!UsingDA0729()) demand_change_log(line_key, stock, quantity, decimals, period, due_date, period_dates);
  };
  // With F8 stored first, the entry shows the quantity change but a demand change of 0.
  if (!update) {
    *Getgotkey() = answer_keep;
    log();
    return 0;
  }
  const char letter = demand_mode ? demand_mode[0] : ' ';
  // 0 means that nobody was asked. It still updates below, because only F8 holds the update back,
  // but the function then returns 0, not -1.
  int answer = 0;
  // With no_ask set, both letters are passed over and the ask flag alone decides whether there is
  // a question.
  if (letter == 'U' && !no_ask) {
    answer = answer_update;
  } else if (letter == 'N' && !no_ask) {
    answer = answer_keep;
  } else if (ask) {
    // A preset of 0 counts as no answer, so the question is still put.
    if ((DeferStockUpdates() || asked) && preset != 0) {
      answer = preset;
    } else {
      const std::string product = trimmed_right(std::string_view(stock->warehouse, 22));
      allowkey(fkey::f4, fkey::f8, 0);
      answer = poplist(fmsg("list_48", product.c_str(), 0), nullptr);
      allowkey(0);
    }
  }
  *Getgotkey() = answer;
  // The range also guards the array index below; a period outside it leaves the demand alone,
  // though the call is still logged.
  if (answer != answer_keep && period >= 1 && period <= 28) {
    // In deferred operation the change is only queued here, and the row in the buffer keeps its
    // old demand.
    if (DeferStockUpdates() && StockUpdatesStarted()) {
      AddStockDemandUpdate(stock, 0, 0, quantity, period, decimals);
    } else {
      // Periods count from 1 and the array from 0: period 3 is entry 2, where 10 with a change of
      // -4 becomes 6.
      stock->period_demand[period - 1] = vemoround(stock->period_demand[period - 1] + quantity, decimals, 0);
      // The rewrite and the read can alter the shared error code, so the caller's value is put
      // back afterwards.
      const int saved = *Geterrcode();
      // The stock row is held again for the caller; one that cannot be
      // rewritten or read again ends the run, as a stock failure does.
      if (ARewrite(stock_handle, stock, sizeof *stock, 1) < 0) stock_error_exit(*Geterrcode());
      char key[121];
      std::snprintf(key, sizeof key, "%-22.22s", stock->warehouse);
      const int again = ARead(stock_handle, 1, key, 1, 1, stock, sizeof *stock);
      if (again < 0) stock_error_exit(again);
      *Geterrcode() = saved;
    }
  }
  // Runs after the got-key value is set, whichever way the change was applied.
  log();
  return answer == answer_update ? -1 : 0;
}

int ask_demand_update(const char* demand_mode) {
  const char letter = demand_mode ? demand_mode[0] : ' ';
  int answer = answer_keep;
  // A null mode counts as a blank letter and therefore asks.
  if (letter == 'U') {
    answer = answer_update;
  } else if (letter != 'N') {
    allowkey(fkey::f4, fkey::f8, 0);
    answer = poplist(fmsg("list_48d", 0), nullptr);
    // Lifts the limit to F4 and F8, so that it does not carry over to later input.
    allowkey(0);
  }
  *Getgotkey() = answer;
  return answer == answer_update ? -1 : 0;
}

namespace {
// Provided to the order-input library: the period demand of a stock row.
[[maybe_unused]] const bool update_period_demand_provided_to_oi =
    oi_upper_calls().update_period_demand.provide(update_period_demand);
}  // namespace
