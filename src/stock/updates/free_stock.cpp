// Free quantity of a stock row.
#include "src/stock/updates/free_stock.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/status_quantities.h"

namespace {

// Works out how much of a stock row can still be promised, starting from stock less allocations
// and taking off reservations, held stock and uninspected stock as the settings demand. The two
// row-level entry points fetch the reservation columns by key when reservations are in use and
// then share one calculation. They differ in whose quantities count: one uses the row as just read
// again, the other the caller's own figures. The text version formats the first of these.
constexpr int stockrs_file = 551;
constexpr int reread_instance = 3;  // the look-ups browse on instance 1

}  // namespace

double stock_row_free(const stock_rec& row, double project_reservation, double reservation) {
  // With 100 in stock, 30 allocated and a deduction of 10 this gives 60; 5 held then makes it 55,
  // and 8 awaiting inspection 47. The result may go below zero.
  double free = row.qty_in_stock - row.allocated_qty - free_stock_deduction(project_reservation, reservation);
  if (UsingDA0545()) free -= StatusQuantity(row.warehouse);
  if (SysKeyValue("STINSPECT", "10")[0] == 'F') free -= row.inspection_qty;
  return free;
}

double free_stock_deduction(double project_reservation, double reservation) {
  // The order matters when both settings are on: with reservations of 4 and 9 only the project
  // figure 4 is taken off.
  if (UsingDA0558()) return project_reservation;
  if (UsingDA0481()) return reservation;
  return 0;
}

bool stock_row_with_reservations(const stock_rec& row, stock_rec* current, stock_xstruct* reservations) {
  char key[121];
  set_stock_key(key, row.warehouse, row.product);
  FXSelect(stock_file, stockrs_file);
  FXSelect(stock_file, stockrv_file);
  return FileReadx(stock_file, reread_instance, -1, "D", 1, key, 0, current, reservations, 0, 0,
                   sizeof *reservations) != 0;
}

double stock_row_free_now(const stock_rec& row) {
  stock_rec current = row;
  stock_xstruct reservations{};
  // A row not written yet has no reservations; a read that fails ends the
  // run rather than show free stock that leaves them out.
  if ((UsingDA0481() || UsingDA0558()) &&
      !file_row_or_stop(stock_row_with_reservations(row, &current, &reservations), "stock.m")) {
    // Both structures are reset, so nothing a failed read left behind enters the sum.
    current = row;
    reservations = stock_xstruct{};
  }
  return stock_row_free(current, reservations.proj_res_qty, reservations.reserved_qty);
}

double stock_row_free_as_given(const stock_rec& row) {
  if (!UsingDA0481() && !UsingDA0558()) return stock_row_free(row, 0, 0);
  stock_rec current{};
  stock_xstruct reservations{};
  if (!file_row_or_stop(stock_row_with_reservations(row, &current, &reservations), "stock.m"))
    reservations = stock_xstruct{};
  return stock_row_free(row, reservations.proj_res_qty, reservations.reserved_qty);
}

void free_stock_figures(char* text, const stock_rec* row) {
  const bool by_unit = SysKeyYes("OPMULTUNIT", "10") != 0;
  const int decimals = unit_decimals(by_unit, row->unit, nullptr, row->qty_decimals, SysKeyInt("STQTYDEC", "10"));
  // The caller's buffer needs 21 bytes: 12.5 at 2 decimals becomes "12.50" and 15 blanks.
  std::snprintf(text, 21, "%-20.*f", decimals, vemoround(stock_row_free_now(*row), decimals, 0));
}
