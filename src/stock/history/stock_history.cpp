// Stock history rows: the row built from the movement, its extension
// columns, the next free counter of the day, a retry when another user took
// it, and the failures that never stop a movement.
#include "src/stock/history/stock_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/history/history_cost_of_sales.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

constexpr int key_length = 34;      // stock key 22, day 6, counter 6
constexpr int day_key_length = 28;  // the part shared by the rows of a day
constexpr int last_counter = 999999;
constexpr int history_instance = 2;  // the writers' instance

bool failure_shown = false;
char history_line_key[15];

void show_end_of_run_note() {
  StockAppScope scope;
  StockShow("onfinish_mesg");
}

// The first failure of a run is shown and noted for the end of the run;
// every write failure is logged.
void history_failure(const char* key, const char* text, const char* stock_key, int open_flag) {
  if (!failure_shown) {
    failure_shown = true;
    StockShow(key, text);
    onfinish(1, show_end_of_run_note);
    LogHistoryError(stock_key, open_flag);
  } else if (!open_flag) {
    LogHistoryError(stock_key, open_flag);
  }
}

template <std::size_t N>
void put_text(char (&field)[N], const char* text, int width) {
  std::snprintf(field, N, "%-*.*s", width, width, text ? text : "");
}

// The unit cost of the row. In legal-paper mode a receipt's tax deduction
// comes off it, spread over the whole units of the quantity (at least one).
double history_unit_cost(double unit_cost, double quantity) {
  if (!LegalPaperMode() || vemoround(unit_cost, 6, 0) == 0) return unit_cost;
  double units = std::trunc(quantity);
  if (vemoround(quantity, 6, 0) == 0 || units == 0) units = 1;
  return unit_cost - stock_settings.lp_tax_part / units;
}

stkhst_rec history_row(const char* date, const char* reference, const char* history_type,
                       const char* narrative, double quantity, const stque_rec* queue,
                       const stock_rec* stock) {
  stkhst_rec row{};
  put_text(row.reference, reference, 10);
  put_text(row.blank_48, "", 10);
  if (date && datchk(date) > 0) {
    put_text(row.movement_date, date, 8);
  } else {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    put_text(row.movement_date, Getsysdate(), 8);
  }
  put_text(row.history_type, history_type, 4);
  put_text(row.narrative, narrative, 60);
  const char* bin = queue ? queue->bin : "";
  put_text(row.bin_from, quantity < 0 ? bin : "", 10);
  put_text(row.bin_to, quantity > 0 ? bin : "", 10);
  if (queue) {
    put_text(row.batch, queue->batch, 10);
    put_text(row.lot_no, queue->lot_no, 10);
    put_text(row.expiry_date, queue->expiry_date, 8);
    put_text(row.serial_no, queue->serial_no, 20);
  }
  put_text(row.blank_196, "", 3);
  put_text(row.user, ch_getuser(), 8);
  row.quantity = quantity;
  if (quantity != 0) {
    if (queue) {
      row.unit_cost = history_unit_cost(queue->unit_cost, quantity);
      row.unit_labour = queue->unit_labour;
      row.unit_overhead = queue->unit_overhead;
      row.unit_outwork = queue->unit_outwork;
    } else if (stock) {
      row.unit_cost = stock->average_cost;
      row.unit_labour = stock->average_labour;
      row.unit_overhead = stock->average_overhead;
      row.unit_outwork = stock->average_subcontract;
    }
  }
  put_text(row.space_280, " ", 1);
  put_text(row.spaces_282, "", 46);
  return row;
}

// The figures of the order line the movement belongs to: the caller's
// reference, or for a return under the order number the line key kept for
// it. A line that has no quantity left to compare leaves its shares at 0.
void order_line_figures(const char* reference, double quantity, char letter, double* figures) {
  static const bool returns_by_line = SysKeyYes("STBATCHRET", "10") != 0;
  char key[121];
  if (quantity > 0 && !returns_by_line)
    std::snprintf(key, sizeof key, "%s", history_line_key);
  else
    std::snprintf(key, sizeof key, "%.14s", reference ? reference : "");
  opdet_rec line{};
  if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) return;
  const double q = line.qty_despatched, x = quantity;
  const double u = line.unit_net_price, v = line.vat_amount, w = line.svat_amount;
  figures[0] = u;
  figures[2] = v;
  figures[4] = w;
  if (letter == 'V') {
    figures[2] = q != 0 ? v / q * (q - x) : 0;
    figures[4] = q != 0 ? w / q * (q - x) : 0;
  } else {
    figures[3] = line.vat_rate;
    figures[5] = line.supp_vat_rate;
  }
  if (x != 0 && q != x) figures[1] = figures[2] / (q - x) + u;
  figures[6] = figures[2] + figures[4];
}

// The key of the row with the counter; the day is that of the row's date.
void history_key(char* key, const char* stock_key, const stkhst_rec& row, int counter) {
  fill_fixed_field(key, key_length + 1, "%-22.22s%06ld%06d", stock_key, datchk(row.movement_date), counter);
}

}  // namespace

void LogHistoryError(const char* stock_key, int open_flag) {
  FILE* log = sysopen();
  if (!log) return;
  StockAppScope scope;  // the form and the texts of the stock routines
  const std::string text = open_flag ? fmsg("hist_open_error", stkhst_table, 0)
                                     : fmsg("hist_write_error", stock_key ? stock_key : "", 0);
  useprint("sys_form", log);
  printfld("sys_line", "error", text.c_str(), 0);
  endprint("sys_form");
  sysclose(log);
}

int WriteStockHistory(const char* stock_key, const char* date, const char* reference, const char* history_type,
                      const char* narrative, double quantity, const stque_rec* queue, const char* letter,
                      const stock_rec* stock, const char* transaction_time, const char* pallet,
                      const char* project) {
  StockAppScope scope;  // the stock messages
  const bool second_set = letter && letter[0] == 'x';
  // Each history (the company's, the second set's) is opened once a run.
  const int handle = FileHandle(second_set ? schst_file : stkhst_file, history_instance);
  if (handle < 0) {
    if (!failure_shown) history_failure("hist_open_error", stkhst_table, stock_key, 1);
    return -1;
  }
  stkhst_rec row = history_row(date, reference, history_type, narrative, quantity, queue, stock);
  stkhst_xstruct extension{};
  const bool cost_of_sales = HistoryHasCostOfSales(letter);
  if (cost_of_sales) HistoryCostOfSales(row, stock, &extension);
  if (UsingDA0526())
    std::snprintf(extension.txntime, sizeof extension.txntime, "%.10s", transaction_time ? transaction_time : "");
  if (UsingDA0405())
    std::snprintf(extension.pallet_number, sizeof extension.pallet_number, "%.20s", pallet ? pallet : "");
  const bool line_figures = UsingDA0702() != 0;
  if (line_figures) order_line_figures(reference, quantity, letter ? letter[0] : '\0', extension.line_figures);
  const bool projects = UsingDA0558() != 0;
  if (projects) std::snprintf(extension.project, sizeof extension.project, "%.20s", project ? project : "");
  for (;;) {
    char key[121] = {};
    history_key(key, stock_key, row, last_counter);
    const int last = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
    if (last >= 0) {
      StockShow("no_more_history", stock_key);
      break;
    }
    char day_key[key_length + 1];
    std::memcpy(day_key, key, sizeof day_key);
    int counter = 0;
    stkhst_rec previous{};
    const int before = ARead(handle, readmode::previous, key, 1, lockflag::none, &previous, sizeof previous);
    // A table that cannot be read gives no counter to go on from: taking 0
    // would meet the day's first row again and again.
    if ((last < 0 && !dbstatus::no_row(last)) || (before < 0 && !dbstatus::no_row(before))) {
      history_failure("hist_write_error", stock_key, stock_key, 0);
      break;
    }
    if (before >= 0 && std::strncmp(previous.stock_key, day_key, day_key_length) == 0)
      counter = std::atoi(std::string(previous.counter, sizeof previous.counter).c_str()) + 1;
    history_key(day_key, stock_key, row, counter);
    std::memcpy(row.stock_key, day_key, key_length);
    row.key_end[0] = '\0';
    FXSelect(stkhst_file, stkhstt_file);
    if (cost_of_sales) FXSelect(stkhst_file, stkhstc_file);
    if (line_figures) FXSelect(stkhst_file, sthsts_file);
    if (projects) FXSelect(stkhst_file, stkhstsr_file);
    const bool written = writex(stkhst_file, handle, &row, &extension, 0, sizeof row, sizeof extension) != 0;
    const int status = written ? 0 : std::min(*Geterrcode(), -1);
    if (status == dbstatus::duplicate) continue;
    if (status < 0) history_failure("hist_write_error", stock_key, stock_key, 0);
    break;
  }
  return 0;
}

void HistoryLineKey(int mode, char* text) {
  if (mode == 2) std::snprintf(history_line_key, sizeof history_line_key, "%.14s", text);
  if (mode == 1) std::snprintf(text, sizeof history_line_key, "%s", history_line_key);
}
